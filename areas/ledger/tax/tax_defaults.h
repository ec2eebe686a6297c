#pragma once
// "Tax Defaults": the default sales and purchase tax codes, the sales tax basis, the tax name and number for
// printed forms, the tax group matrix and the non-taxable shipping code; and "Changing Tax Default", which
// lists the customers and delivery addresses a new default sales code makes default before it is set.
#include <string>

#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmTaxDefaults : public coreui::TVyxForm {
 public:
  enum TCloseMode { cmNone, cmSave, cmCancel };
  explicit TfrmTaxDefaults(ui::TComponent* owner = nullptr);

  void FormCreate();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void UpdateSaveButton();
  bool Changed() const;
  bool SaveSettings();
  void btnSaveClick();
  void btnCancelClick();

  ui::TGroupBox *gbSales, *gbForms, *gbOptions, *gbPurchase, *gbShipping;
  ui::TButtonEdit *edtSales, *edtPurch, *edtNonTaxShip;
  ui::TRadioButton *rbDelivery, *rbBilling;
  ui::TEdit *edtTaxName, *edtTaxIDNo;
  ui::TCheckBox* chkMatrix;
  ui::TButton *btnSave, *btnCancel;
  coreui::TFrmPopDrpTaxCodeLook *lkpSales, *lkpPurch, *lkpNonTaxShip;
  TCloseMode CloseMode = cmNone;
};

// The menu command: the screen modally; afterwards the open order form shows the tax name in its columns.
void ShowTaxDefaults();

class TfrmTaxDefaultChange : public coreui::TVyxForm {
 public:
  enum TAnswer { anNone, anYes, anNo };
  explicit TfrmTaxDefaultChange(ui::TComponent* owner = nullptr);

  // True when the change of the default to the code may go ahead (at once when it rewrites nothing).
  static bool ConfirmTaxDefaultChange(bool purchase, const std::string& newCode);

  void SetKind(bool purchase);
  void SetNewCode(const std::string& code);
  void ShowDetails(bool shown);
  void btnYesClick();
  void btnNoClick();
  void btnDetailsClick() { ShowDetails(!detailsShown_); }

  ui::TLabel *lblText, *lblQuestion, *lblDefault, *lblKind, *lblFrom, *lblFromCode, *lblTo, *lblToCode, *lblRecords;
  ui::TButton *btnYes, *btnNo, *btnDetails;
  ui::TDBGrid* gridDetails;
  db::TMemData memRecords{"memRecords"};
  db::TDataSource dsRecords;
  int Count = 0;
  TAnswer Answer = anNone;
  bool Purchase = false;

 private:
  bool detailsShown_ = false;
};

}  // namespace ledger
