#pragma once
// "Payment Processing": open supplier invoices are ticked for payment, with the discount of their terms, and
// "Pay" writes them as the user's payment run (EXPENSEPAID_TEMP under a new session number) for the check run.
// Nothing is posted here. One screen per running program.
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmSuppExpPay : public coreui::TVyxForm {
 public:
  explicit TfrmSuppExpPay(ui::TComponent* owner = nullptr);
  ~TfrmSuppExpPay() override;

  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnUpDatePay, *nfBtn1, *bbnCancel, *bbnOk;
  ui::TRadioGroup* rgSelection;  // 0 "Display All", 1 "Pay Selections Only"
  ui::TEdit *DueDate, *PaymentDate, *SelectAmount;
  ui::TButtonEdit* PaymentType;  // drops down the payment types with their descriptions and methods
  ui::TButtonEdit* CashAccount;  // drops down the bank or card accounts
  coreui::TFrmPopDrpSQLLookup *PaymentTypeLookup = nullptr, *BankLookup = nullptr;
  ui::TButtonEdit* edtSupp;  // lookup button, and a button that clears it
  ui::TCheckBox* ckDiscount;
  db::TMemData memExpense;
  db::TDataSource dsExpense;

  std::string Mode;  // "", "SINGLE" or "BANKTRANS"
  double ExpenseNo = 0;
  double SessionNo = 0;  // of the last "Pay"
  double NetPayTotal = 0;

  // Menu entry: every unpaid invoice, the system's default bank account and payment type.
  static void ShowPaymentProcessing();
  // One invoice ("SINGLE"); card terms bring their own bank account and payment type.
  static void ShowPaymentForInvoice(const std::string& mode, double expenseNo);
  // One invoice just made by the card-payment screen, paid from the given account ("BANKTRANS").
  static void ShowPaymentForBankTransfer(const std::string& mode, const std::string& bankCode, double expenseNo);

  void LoadList();            // "Display All" and the single modes
  void LoadSelectionsOnly();  // "Pay Selections Only"
  void rgSelectionClick();
  void DueDateChanged();
  void ckDiscountClick();
  void PaymentDateChanged();
  void SupplierChanged();

  // The current row ticked or not, its amounts and the running total following.
  void SelectCurrent(bool selected);
  // The current row's pay amount or discount typed.
  void SetCurrentAmount(double amount);
  void SetCurrentDiscount(double discount);
  void CancelCurrentEdit();
  void DeleteCurrent();

  // Validates, writes the run and hands over to the check run; false when a check stopped it.
  bool btnUpDatePayClick();
  void nfBtn1Click();

  base::TDateTime PayDate() const;
  bool HasDueCutoff(base::TDateTime& cutoff) const;
  // Whether the current row's invoice is inside its discount window at the payment date.
  bool InDiscountWindow() const;

 private:
  void AppendRow(db::TDataSet& head, double remaining);
  void ApplyPayAmount(double payAmount);
  void ShowTotal();
  void SelectWhere(const std::function<bool()>& test, bool selected);
  void ApplyMode();
};

}  // namespace purchasing
