/*
 * Connects the receivables screens to the rest of the program. A single installer registers
 * handlers under the names of menu commands and fills hooks in the shell and the job print
 * services, so that code there can open these screens through a function object. It has to run
 * before a command is looked up by name, as the ageing screen's test does. Customer history and
 * invoice printing are wired by installers of their own, called from here.
 */
#include "areas/receivables/receivables_commands.h"

#include <functional>

#include "areas/receivables/ar_aging_dv.h"
#include "areas/receivables/ar_payment_types.h"
#include "areas/receivables/bank_deposit.h"
#include "areas/receivables/credit_manager.h"
#include "areas/receivables/cust_deposit.h"
#include "areas/receivables/cust_his.h"
#include "areas/receivables/cust_payments_dv.h"
#include "areas/receivables/cust_trans_report.h"
#include "areas/receivables/cust_statement.h"
#include "areas/receivables/invoice_print.h"
#include "areas/receivables/new_misc.h"
#include "areas/receivables/pay_report.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/users/user_object.h"
#include "core/ui/jobs/job_print_services.h"

namespace receivables {

void InstallReceivablesCommands() {
  shell::RegisterMenuCommand("PaymentTypes1", std::function<void()>(ShowARPaymentTypes));
  shell::RegisterMenuCommand("CustomerPayments1", std::function<void()>(TfrmPayWithDeposit::ShowCustomerPayments));
  shell::RegisterMenuCommand("CustomerDeposit1", std::function<void()>(ShowCustomerDeposits));
  shell::RegisterMenuCommand("mnuPaymentReportMM", std::function<void()>(TfrmPayReport::ShowPaymentReport));
  shell::RegisterMenuCommand("CustomerTransaction1",
                             std::function<void()>(TfrmCustomerTransactionRep::ShowCustomerTransactionReport));
  shell::ShellHooks().ShowARBeginningBalances = [] { TfrmNewMisc::ShowARBeginningBalances(); };
  InstallCustomerHistory();
  shell::RegisterMenuCommand("miCreditManager", std::function<void()>(ShowCreditManager));
  shell::RegisterMenuCommand("Deposit1", std::function<void()>(ShowBankDeposits));
  shell::RegisterMenuCommand("miEditBankDepositSlip", std::function<void()>(EditBankDepositSlip));
  // Both statement entries and the job print hook below end in the same function; only the flag
  // they pass differs.
  shell::RegisterMenuCommand("mnuStatementMM", std::function<void()>([] { ShowCustStatement(false); }));
  shell::RegisterMenuCommand("mnuEditStatement", std::function<void()>([] { ShowCustStatement(true); }));
  coreui::JobPrintServices().ShowCustStatement = [](bool edit) { ShowCustStatement(edit); };
  // The order form's entry opens the report only while the main menu's "Payment Report" is the user's.
  coreui::JobPrintServices().ShowPaymentReport = [] {
    // With no main form there is no menu to ask, so the check is skipped and the report opens.
    if (shell::TfrmAppMain* main = shell::AppMain()) {
      ui::TMenuItem* item = main->MenuItem("mnuPaymentReportMM");
      // A menu without this item counts like a hidden one: the hook returns and shows nothing.
      if (!item || !shell::IsMenuItemShown(item)) return;
    }
    TfrmPayReport::ShowPaymentReport();
  };
  InstallInvoicePrint();
  shell::RegisterMenuCommand("mnuARAgingDataView", std::function<void()>(TfrmARAgingDataView::ShowARAgingDataView));
  shell::RegisterMenuCommand("miCustPaymentsDV",
                             std::function<void()>(TfrmCustPaymentsDView::ShowCustPaymentsDataView));
}

}  // namespace receivables
