#pragma once
// The "Cost Rollup" screen: the tree of bill parents opened through their default revisions, the cost-class
// breakdown of the focused branch's parent, and the single and batch roll-ups.
#include <memory>
#include <string>

#include "areas/bom/editor/bom_node_loaders.h"
#include "areas/bom/prog_msg.h"
#include "core/ui/grid/form_outputer.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"

namespace bom {

class TfrmBomRollup : public ui::TForm {
 public:
  explicit TfrmBomRollup(ui::TComponent* owner);
  ~TfrmBomRollup() override;

  db::TQuery qrySQL, qryItemCost, qryOutCols;
  db::TDataSource dsItemCost;
  ui::TTreeList* trLstBom;
  ui::TDBGrid* grdCostElements;
  ui::TStatusBar* sbStatus;
  ui::TCheckBox* chxRoots;
  ui::TEdit* edtSearch;
  ui::TLabel *lblBomParent, *lblEstCost, *lblLastUpdate, *lblRevision, *lblBatchSize, *lblRunSize;
  ui::TButton *btnSingleRollup, *btnBatchRollup, *btnLinks, *btnClose;
  ui::TPopupMenu* pmLinks;
  ui::TMenuItem *miBom, *miBreakdown, *miRollupDetails, *miMultiLevelReport, *miCostedReport;
  // The tree's right-button menu, the cost grid's, and the legend of the tree's glyphs.
  ui::TPopupMenu *pmTree, *pmCostGrid, *pmIconKey;
  ui::TMenuItem *miFullExpand, *miFullCollapse, *miFullDetails, *miComponentDetails, *miRevisionDetails,
      *miPrintTree;
  ui::TMenuItem *miViewCostClass, *miPrintCostGrid;
  ui::TMenuItem *miIconFixed, *miIconUnknown;
  ui::TButton *btnIconKey, *edtRunSize;
  coreui::TFormOutputer* Outputer;
  // Whether rows of those item kinds were shown since the last load.
  bool FixedShown = false, UnknownShown = false;
  bool ShowBatch = true, ShowOutputs = true, ShowProgress = false;

  void SetDefaults();
  void LoadTree();
  void FocusChanged();
  void LoadCostPanel(ui::TTreeListNode* node);
  // Returns the select-list additions of the columns it made.
  std::string BuildOutputColumns(const std::string& item, const std::string& revision);
  void btnSingleRollupClick();
  void btnBatchRollupClick();
  TBomNdLdr* FocusedLoader() const;
  // Expands the row and its descendants down to `levels` tree levels; false, after a warning naming the
  // item path, when that is not deep enough (a circular structure never ends).
  bool FullExpandNode(ui::TTreeListNode* node, int levels);
  static std::string BuildItemPath(ui::TTreeListNode* node, int& itemRows);
  void miFullExpandClick();
  void miFullCollapseClick();
  // The right button on the tree: the entries that fit the focused row, captioned for it, at the mouse.
  void trLstBomMouseDown(ui::TMouseButton button, int x, int y);
  void PrepareTreeMenu();
  void PrepareCostGridMenu();
  // The detail of the focused row as its menu entry asks for it.
  void ShowFocusedDetail(ui::TMenuItem* entry);
  void edtRunSizeButtonClick();
  void btnIconKeyClick();
  // Starts the report runner with the code and the BOM number of the focused item's default revision or the
  // focused revision; false when there is none or the runner is missing.
  bool StartReportRunner(const std::string& code);
  TBomRootNdLdr* RootLoader() const { return root_.get(); }
  int OutputColumnCount() const { return static_cast<int>(grdCostElements->ColumnCount()) - designColumns_; }

  static void ShowCostRollup();
  static bool ShowCostRollupFor(const std::string& itemCode);
  static TfrmBomRollup* Instance();
  // The batch's progress window, made on first use.
  TfrmProgMsg* Progress();

 private:
  void TreeExpanded(ui::TTreeListNode* node);
  void UpdateActions(TBomNdLdr* loader);
  void ReloadKeepingFocus();
  std::unique_ptr<TBomRootNdLdr> root_;
  TfrmProgMsg* progress_ = nullptr;
  bool running_ = false, cancelRequested_ = false;
  int designColumns_ = 0;
  std::string panelSql_;
};

// The main menu's "Cost Rollup" and the item links to it.
void InstallCostRollupCommands();

}  // namespace bom
