#pragma once
// "Recurring Invoices": the templates of supplier invoices that come back (rent, leases, subscriptions), and
// their transfer into supplier invoices when marked. The marks, numbers and dates of the next transfer are
// working values: they are reset whenever the screen opens and after every transfer.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmStandExpense : public coreui::TVyxForm {
 public:
  explicit TfrmStandExpense(ui::TComponent* owner = nullptr);
  ~TfrmStandExpense() override;

  static void ShowRecurringInvoices();

  db::TMemData memRecurring;
  db::TDataSource dsRecurring;
  ui::TDBGrid* dxDBGrid1;
  ui::TDBEdit *edtREFID, *edtDESCRIPT, *edtSUPPLIER, *edtFULL_ACCOUNT, *edtTAXACTC, *edtAMOUNT, *edtLTRADATE,
      *edtNEDATE, *edtPAYMENT_REF;
  ui::TComboBox* cbFREQUE;
  ui::TLabel* lblTaxSource;
  ui::TMemo* memNOTES;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnSave, *btnTransfer, *btnClose;

  // Resets every template for its next transfer and reads them again.
  void ResetAndLoad();
  void btnNewClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnTransferClick();
  void UpdateButtons();
  // The supplier chosen in its lookup: the tax code of the supplier.
  void SupplierChosen();
  void FrequencyChosen();

 private:
  void Load(double expenseNo);
  void BeforePost(db::TDataSet& d);
  void Store(db::TDataSet& d);
  void FormCloseQuery(bool& canClose);
  bool loading_ = false;
};

}  // namespace purchasing
