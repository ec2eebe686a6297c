#pragma once
// The bill-of-material print window (codes BOM and CBOM): one parent item at a chosen revision, a range of
// parent items or all of them, restricted by item category; the print options with saved layouts; and the
// pick dialog of parent bills and revisions.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/bom_report.h"
#include "apps/brulrpt/rpt_frame.h"
#include "apps/brulrpt/rpt_layouts.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace brulrpt {

struct TBOMParentRec {
  bool Chosen = false;
  std::string ItemCode, ItemDescription, Revision, RevisionDescription;
};

class TfrmSelBOML : public ui::TForm {
 public:
  TfrmSelBOML(db::TDatabase& database, bool currentOnly, ui::TComponent* owner = nullptr);
  // The dialog positioned on `fieldText`; the result's Chosen flag says whether a row was confirmed.
  static void Execute(db::TDatabase& database, bool currentOnly, TBOMParentRec& result, const std::string& fieldText);

  void Search();
  void ClearSearch();
  void Confirm();
  bool Locate(const std::string& itemCode);
  TBOMParentRec Result;

  ui::TEdit* edtSearch;
  ui::TButton *btnSearch, *btnClear, *btnOk, *btnCancel;
  ui::TDBGrid* grdBills;
  db::TDataSource dsBills;

 private:
  db::TQuery& Statement(bool withSearch);
  db::TDatabase& database_;
  bool currentOnly_;
  std::unique_ptr<db::TQuery> statements_[2];  // without and with a search text, for this dialog's flag
  db::TQuery* open_ = nullptr;
};

class TfrmMainBOM : public TfrmReportWindow {
 public:
  explicit TfrmMainBOM(ui::TComponent* owner = nullptr, std::string code = "BOM");
  ~TfrmMainBOM() override;

  void SetReportMode(const std::string& code);
  bool Costed() const { return mode_ == "CBOM"; }
  TBomOptions Options() const;
  void PrintReport() override;
  void PickFrom();
  void PickThru();
  TBomReport* Report() const { return report_.get(); }
  const std::string& ChosenRevision() const { return revision_; }

  ui::TGroupBox *gbParents, *gbCategories, *gbOptions;
  ui::TRadioButton *rbOne, *rbSome, *rbAll, *rbCatAll, *rbCatSome, *rbInclude, *rbExclude;
  ui::TPanel* pnlIncludeExclude;
  ui::TEdit *edtFrom, *edtThru, *edtQtyDecimals;
  ui::TSpeedButton *btnFrom, *btnThru;
  ui::TLabel *lblFrom, *lblThru;
  ui::TCheckListBox* clbCategories;
  ui::TCheckBox *chkMultiLevels, *chkBOMNotes, *chkBOMRevisionNotes, *chkLineNotes, *chkAlternates, *chkReferences;
  ui::TRadioGroup *rgSuppliers, *rgManufacturers;
  std::unique_ptr<TReportLayouts> Layouts;

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  void ShowSelection();
  std::string mode_, revision_;
  std::unique_ptr<TBomReport> report_;
  std::unique_ptr<db::TQuery> qryParents_;
};

void RegisterBomPrintWindow();

}  // namespace brulrpt
