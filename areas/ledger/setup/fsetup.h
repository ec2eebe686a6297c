#pragma once
// "Financial Cutoff Date": the date before which invoices and payments may not be posted and the number of
// days they may be dated ahead (FSETUP, one row).
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace ledger {

class TFrmFSetup : public coreui::TVyxForm {
 public:
  explicit TFrmFSetup(ui::TComponent* owner = nullptr);
  ~TFrmFSetup() override;

  void btnOKClick();
  void btnCancelClick();

  db::TTable tblFSetup;
  db::TDataSource dsFSetup;
  ui::TLabel *lblFDate, *lblForwardDays, *lblFDateHint, *lblForwardHint, *lblNoPeriods1, *lblNoPeriods2;
  ui::TDBDateEdit* dxDBDateEditFDate;
  ui::TSpinEdit* edtFORWARDDAYS;
  ui::TButton *btnOK, *btnCancel;
};

// Brings an open screen to the front, else opens one.
void ShowFinancialCutoffDate();

}  // namespace ledger
