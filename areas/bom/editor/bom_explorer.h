#pragma once
// "BOM Explorer": bills of material browsed read-only with their costs. The bill tree on the left, restricted
// by the item criteria; on the right a header naming the bill, revision and component or sequence of the
// focused node, and either every field of one row or the rows of one list, read through a bill data module
// that adds work-centre rates and set-up, labour, overhead, subcontract, material and estimated costs scaled
// by the quantity of the focused tree row.
#include <array>
#include <memory>
#include <string>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/editor/bom_tree_frames.h"
#include "areas/bom/editor/dm_bom.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/actions.h"

namespace coreui {
class TFrmGridSettingsLimited;
}

namespace bom {

class TfrmDrpDwnItmCritBom;

// The bill data module with cost columns. Run size and parent cost are those of the bill level's current row
// and ParentQty the quantity of the focused tree row; all three are written into a level's statement when it
// is built, so a level opened again follows the selection.
class TDmBomExpl : public TDmBomUtil {
 public:
  TDmBomExpl();
  double ParentQty = 1;
  // STDCOSTQTY and COST of the bill level's current row; 0 when there is none.
  double GetRunSize();
  double GetParentCost();

  void BuildBomSelect(core::TSelectBuilder &builder) override;
  void BuildStageSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder) override;
  void BuildComponentSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder) override;
  void BuildOutputSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder) override;
  void DefineBomColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings) override;
  void DefineStageColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings) override;
  void DefineComponentColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings) override;
  void DefineOutputColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings) override;
};

// The bill editor locked for viewing, opened on its indented or its tree page.
class TfrmBOMView : public TfrmBOM {
 public:
  explicit TfrmBOMView(ui::TComponent *owner = nullptr);
  bool OpenIndented(double bomLno) { return Open(bomLno, tbsIndentView); }
  bool OpenTree(double bomLno) { return Open(bomLno, tbsTreeView); }

 private:
  bool Open(double bomLno, ui::TTabSheet *page);
};

class TFrmBomExplorer : public coreui::TVyxForm {
 public:
  explicit TFrmBomExplorer(ui::TComponent *owner = nullptr);
  ~TFrmBomExplorer() override;

  // The open explorer, else a new one with its tree loaded; shown modeless.
  static void ShowBomExplorer();
  static TFrmBomExplorer *Instance();

  TDmBomExpl &Dm() { return *dm_; }
  TFraBomTree *FraBomTree = nullptr;
  ui::TPanel *pnlLeft = nullptr, *pnlFilter = nullptr, *pnlChx = nullptr, *pnlCounter = nullptr,
             *pnlRight = nullptr, *pnlHeader = nullptr, *pnlDisplay = nullptr, *pnlTools = nullptr;
  ui::TButtonEdit *edtTextSearch = nullptr;
  ui::TLabel *lblCounter = nullptr, *lblType = nullptr;
  ui::TButton *btnCriteria = nullptr, *btnNext = nullptr, *btnDisplaySettings = nullptr, *btnOtherViews = nullptr,
             *btnOutputGrid = nullptr, *btnCustomizeGrid = nullptr;
  ui::TInspector *inspHeader = nullptr, *inspRow = nullptr;
  ui::TActionList *ActionList1 = nullptr;
  ui::TAction *actDisplaySettings = nullptr, *actOtherViews = nullptr, *actOutputGrid = nullptr,
              *actCustomizeGrid = nullptr;
  TfrmDrpDwnItmCritBom *CriteriaDropDown = nullptr;

  void ReloadTree();
  // The tree's top-level select restricted to the bills the criteria find.
  void AddListCriteria(TBomsRootLink &link, core::TSelectBuilder &builder);
  void TreeChange(ui::TTreeNode *node);
  coreui::TObjNode *FocusedNode() const { return focused_; }
  void UpdateActions();
  void SearchAndApply();
  void ClearSearch();
  void btnCriteriaClick();
  void actDisplaySettingsExecute();
  void actOtherViewsExecute();
  void actOutputGridExecute();
  void actCustomizeGridExecute();
  // The bill of the focused bill row or of the focused component's own bill; -1 when there is none.
  double FocusedViewBom() const;
  void ShowIndentedView();
  void ShowTreeView();
  void ShowJobDays();
  TfrmBOMView *BomView();
  // The grid of a list level, made on first use.
  ui::TDBGrid *GetLevelGrid(TBomLevel level);
  ui::TDBGrid *VisibleGrid() const;
  const base::TStringList &HiddenColumns(TBomLevel level) const { return hidden_[static_cast<size_t>(level)]; }

 private:
  void BuildLayout();
  void BuildActions();
  void SetUpCriteria();
  void RefreshCriteriaText();
  void ShowHeader(coreui::TObjNode *node);
  void Position(coreui::TObjNode *node);
  void ShowRowInspector(TBomLevel level);
  void ShowView(bool tree);
  void ShowOnly(ui::TControl *control);
  std::unique_ptr<TDmBomExpl> dm_;
  std::array<ui::TDBGrid *, coreui::BomLevelCount> grids_{};
  std::array<base::TStringList, coreui::BomLevelCount> hidden_;
  std::array<std::vector<std::string>, coreui::BomLevelCount> hiddenNames_;
  std::unique_ptr<coreui::TGridColDefs> rowDefs_;
  coreui::TObjNode *focused_ = nullptr;
  TfrmBOMView *bomView_ = nullptr;
  coreui::TFrmGridSettingsLimited *gridSettings_ = nullptr;
  ui::TDBGrid *settingsGrid_ = nullptr;
};

}  // namespace bom
