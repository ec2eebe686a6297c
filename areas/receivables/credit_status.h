#pragma once
// The "Credit Status" window: a customer's credit limit against its unpaid invoices, uninvoiced orders and
// open deposits, its blocks and its order warning; opened by the credit check in the mode of its refusal,
// and in mode 1 (limit exceeded) it records a credit alert for the credit manager.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace receivables {

class TfrmCreditStatus : public coreui::TVyxForm {
 public:
  explicit TfrmCreditStatus(ui::TComponent* owner = nullptr);

  // Creates the window, loads the customer, shows it modally and frees it.
  static void ShowStatus(const std::string& customer, unsigned char mode);
  void LoadStatus(const std::string& customer, unsigned char mode);

  int AccountingConfig = 0;
  double AvailableCredit = 0;

  ui::TPanel *pnlCustomer, *pnlCredit, *pnlBlocks, *pnlWarning, *pnlButtons;
  ui::TEdit* edtCustomer;
  ui::TCurrencyEdit *edtCreditLimit, *edtOpenInvoiceTot, *edtOpenSOTot, *edtOpenDepositTot, *edtAvailableCredit;
  ui::TLabel *lblCreditLimit, *lblOpenInvoiceTot, *lblOpenSOTot, *lblOpenDepositTot, *lblAvailableCredit;
  ui::TLabel *lblNoLimit1, *lblNoLimit2, *lblOverLimit;
  ui::TLabel *lblSOEntry, *lblSOEntryValue, *lblOrderPicking, *lblOrderPickingValue;
  ui::TLabel* lblWarning;
  ui::TMemo* memoSOWarning;
  ui::TButton* btnClose;

 private:
  void HidePanel(ui::TPanel* panel);
};

// Makes the credit check show this window.
void InstallCreditStatusWindow();

}  // namespace receivables
