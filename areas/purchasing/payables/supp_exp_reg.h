#pragma once
// "Payment Register": the supplier payments the check run posted, one line per payment, and the voiding of
// chosen payments, which opens their invoices for payment again.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmSuppExpReg : public coreui::TVyxForm {
 public:
  explicit TfrmSuppExpReg(ui::TComponent* owner = nullptr);
  ~TfrmSuppExpReg() override;

  static void ShowPaymentRegister();

  ui::TEdit *edtFrom, *edtThru, *edtTransDate;
  ui::TComboBox* cbBankAcct;
  ui::TButtonEdit* edtSupp;
  ui::TButton *btnRefresh, *btnPostVoids, *btnOutput, *btnClose;
  ui::TDBGrid* dxDBGrid1;
  db::TMemData memRegister;
  db::TDataSource dsRegister;

  void LoadList();
  void OptionChanged();  // a date or the bank account changed: "Refresh List" is offered
  void SupplierChanged();
  // Ticks or unticks "Void Now" on the current line through the grid's own rules.
  void SetVoidNow(bool on);
  // False when a check stopped the voiding or it failed.
  bool btnPostVoidsClick();

 private:
  void CheckVoidNow(db::TDataSet& d);
  bool loading_ = false;
};

}  // namespace purchasing
