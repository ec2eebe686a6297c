#pragma once
// "Tax Authorities": the bodies that levy part of a tax code's tax, with the supplier each one's tax is paid
// to and whether printed documents show its tax on a line of its own.
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmTaxAu : public ui::TForm {
 public:
  explicit TfrmTaxAu(ui::TComponent* owner = nullptr);
  ~TfrmTaxAu() override;

  void FormClose();
  void nfBtn1Click();
  void bbnDeleteClick();
  void btnCancelClick();
  void tblTaxAu_NewRecord();
  void tblTaxAu_AfterInsert();
  void tblTaxAu_AfterEdit();
  void tblTaxAu_BeforePost();
  void tblTaxAu_AfterPost();

  db::TTable tblTaxAu{"tblTaxAu"};
  db::TDataSource dsTaxAu;
  ui::TPanel* pnlButtons;
  ui::TButton *nfBtn1, *bbnDelete, *btnCancel, *bbnOk;
  ui::TDBGrid* dbgActivity;
  ui::TGridColumn *colTaxAuth, *colPod, *colSuppName, *colUid;
  coreui::TFrmPopDrpSuppLook* SuppLookup;

 private:
  void SetEditing(bool editing);
};

// The menu command: the screen modally.
void ShowTaxAuthorities();

}  // namespace ledger
