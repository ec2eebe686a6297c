#include "areas/receivables/receivables_commands.h"

#include <functional>

#include "areas/receivables/ar_payment_types.h"
#include "areas/receivables/cust_deposit.h"
#include "areas/receivables/cust_his.h"
#include "areas/receivables/cust_trans_report.h"
#include "areas/receivables/invoice_print.h"
#include "areas/receivables/new_misc.h"
#include "areas/receivables/pay_report.h"
#include "areas/receivables/pay_with_deposit.h"
#include "areas/shell/mainwin/menu_commands.h"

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
  InstallInvoicePrint();
}

}  // namespace receivables
