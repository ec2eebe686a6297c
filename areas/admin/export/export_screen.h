#pragma once
// The export screen ("Vyx Export"): the user picks one of the master-data exports and the file format,
// previews (and may edit) the rows, and writes them to an Excel book or a CSV file, which the desktop then
// opens. Preview edits reach the file only, never the database.
#include <memory>
#include <string>
#include <vector>

#include "areas/admin/export/export_obj.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_view.h"

namespace admin {

class TfrmExport : public coreui::TVyxForm {
 public:
  explicit TfrmExport(ui::TComponent* owner = nullptr);
  ~TfrmExport() override;
  std::string ClassName() const override { return "TfrmExport"; }

  ui::TPageControl* pcMain = nullptr;
  ui::TTabSheet* tsSource = nullptr;
  ui::TTabSheet* tsPreview = nullptr;
  ui::TLabel* lblSource = nullptr;
  ui::TTreeView* tvExportList = nullptr;
  ui::TLabel* lblFormat = nullptr;
  ui::TRadioButton* rbExcel = nullptr;
  ui::TRadioButton* rbCSV = nullptr;
  ui::TDBGrid* grdPreview = nullptr;
  ui::TPanel* pnlBottom = nullptr;
  ui::TButton* btnBack = nullptr;
  ui::TButton* btnNext = nullptr;
  ui::TButton* btnCancel = nullptr;

  // The current export and the in-memory table the preview shows (the export's own when it has one).
  TExportObj* ExportObj() const { return export_.get(); }
  db::TMemData* Preview() const { return preview_; }
  ui::TTreeNode* CurrentNode() const { return currentNode_; }

  void FormCreate();
  void tvExportListChange(ui::TTreeNode* node);
  void tvExportListCollapsed(ui::TTreeNode* node);
  void tvExportListCustomDrawItem(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw);
  void btnBackClick();
  void btnNextClick();
  void btnCancelClick();

  void BuildExportList();
  // The export of the tree entry (1 to 19 in the tree's order), null for a group.
  std::unique_ptr<TExportObj> ExportClassOfSelection() const;
  void CreateSelectedExport();
  void PreparePreview();
  std::string AskFileName();
  void WriteOutput();
  void UpdateButtons();

 private:
  std::unique_ptr<TExportObj> export_;
  std::unique_ptr<db::TMemData> copy_;  // the preview's copy of an export whose rows are a query
  db::TMemData* preview_ = nullptr;
  db::TDataSource dsPreview_;
  ui::TTreeNode* currentNode_ = nullptr;
  std::vector<ui::TTreeNode*> groups_, entries_;
  bool changing_ = false;
};

void ShowExport();

}  // namespace admin
