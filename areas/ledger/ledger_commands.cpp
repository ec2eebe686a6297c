/*
 * Connects the ledger's menu commands to the functions that open their screens, reports and data
 * views. InstallLedgerCommands registers one handler under each command name and does nothing
 * else, so no screen is created until a command runs. Almost all handlers take no arguments; the
 * tax activity report is the exception, because it needs to know which menu item started it.
 */
#include "areas/ledger/ledger_commands.h"

#include <functional>

#include "areas/ledger/banking/bank_acct.h"
#include "areas/ledger/banking/bank_inquiry.h"
#include "areas/ledger/banking/bank_trans.h"
#include "areas/ledger/banking/merch_tsfr.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/ledger/currency/fx_currency.h"
#include "areas/ledger/journal/gl_journal.h"
#include "areas/ledger/journal/payroll_import.h"
#include "areas/ledger/posting/generate_gl_screen.h"
#include "areas/ledger/posting/ledger_posting_hist.h"
#include "areas/ledger/reports/gl_absorbed_costs.h"
#include "areas/ledger/reports/gl_analysis.h"
#include "areas/ledger/reports/gl_rpt_select.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "areas/ledger/reports/gl_statements.h"
#include "areas/ledger/setup/fsetup.h"
#include "areas/ledger/setup/gl_acct_assign.h"
#include "areas/ledger/setup/gl_acct_type.h"
#include "areas/ledger/setup/gl_chart_of_acct.h"
#include "areas/ledger/setup/gl_mass_change.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/ledger/setup/gl_zero_balance.h"
#include "areas/ledger/tax/sales_tax_dv.h"
#include "areas/ledger/tax/tax_activity.h"
#include "areas/ledger/tax/tax_auth.h"
#include "areas/ledger/tax/tax_codes.h"
#include "areas/ledger/tax/tax_defaults.h"
#include "areas/ledger/tax/tax_matrix.h"
#include "areas/ledger/tax/tax_summary.h"
#include "areas/ledger/transfer/ap_ar_inv_trans.h"
#include "areas/ledger/transfer/gl_transfer.h"
#include "areas/ledger/transfer/gl_trf_settings.h"
#include "areas/ledger/transfer/ledger_conv_wiz.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace ledger {

// The handlers hold no state and no references to locals, so they stay valid after this function
// returns. The command names are plain strings, so the compiler won't notice a misspelt one.
void InstallLedgerCommands() {
  // The wrapper states which kind of handler is meant: one without arguments, as opposed to a
  // TMenuCommand, which receives the sender. It fits a function callable with no arguments and
  // drops any return value. A function with default parameters doesn't fit, as defaults are not
  // part of its type; it would need a lambda.
  shell::RegisterMenuCommand("mnuGLPeriod", std::function<void()>(ShowAccountingPeriods));
  shell::RegisterMenuCommand("FinancialDateSetup1", std::function<void()>(ShowFinancialCutoffDate));
  shell::RegisterMenuCommand("SetAccountType1", std::function<void()>(ShowAccountClassesAndGroups));
  shell::RegisterMenuCommand("ChartofAccount1", std::function<void()>(ShowChartOfAccounts));
  shell::RegisterMenuCommand("mnuCOAConversion", std::function<void()>(ShowCOAConversion));
  shell::RegisterMenuCommand("AccountAssignments1", std::function<void()>(ShowAccountAssignments));
  // Command names and function names often differ, here and below: GLGeneration1 opens batch
  // posting, BatchEntry1 journal entry, BusinessCashbook1 the account reconciliation and
  // GeneralLedger1 the transaction listing. Search for the command string, not the function, when
  // tracing a menu item.
  shell::RegisterMenuCommand("GLGeneration1", std::function<void()>(ShowBatchPosting));
  shell::RegisterMenuCommand("PostingHistory1", std::function<void()>(ShowBatchHistory));
  shell::RegisterMenuCommand("BatchEntry1", std::function<void()>(ShowJournalEntry));
  // Opens the payroll form modally, so the command returns only when that form has closed.
  shell::RegisterMenuCommand("mnuNewPayrollImport", std::function<void()>(ShowPayrollImport));
  shell::RegisterMenuCommand("ClearGLAccountBalances1", std::function<void()>(ShowClearAccountBalances));
  shell::RegisterMenuCommand("BusinessBankAccounts1", std::function<void()>(ShowBankAccounts));
  shell::RegisterMenuCommand("BusinessAccountTransfer1", std::function<void()>(ShowBankTransfer));
  shell::RegisterMenuCommand("miCreditCardPayment", std::function<void()>(ShowCreditCardPayment));
  shell::RegisterMenuCommand("miMerchantAccountTransfer", std::function<void()>(ShowMerchantAcctTsfr));
  shell::RegisterMenuCommand("BusinessCashbook1", std::function<void()>(ShowAccountReconciliation));
  shell::RegisterMenuCommand("BankInquiry1", std::function<void()>(ShowAccountBalancesInquiry));
  shell::RegisterMenuCommand("mnuGLTransferDefaults", std::function<void()>(ShowGLTransferSettings));
  shell::RegisterMenuCommand("mnuAPTransfer", std::function<void()>(ShowAPVoucherTransfer));
  shell::RegisterMenuCommand("mnuARTransfer", std::function<void()>(ShowARVoucherTransfer));
  shell::RegisterMenuCommand("BankDepositTransfer1", std::function<void()>(ShowBankDepositTransfer));
  shell::RegisterMenuCommand("mnuGLTransfer", std::function<void()>(ShowGLSummaryTransfer));
  shell::RegisterMenuCommand("mnuAccountingConfiguration", std::function<void()>(ShowAccountingConfiguration));
  // A class member can stand here without an object only because it is static; an ordinary method
  // would need a lambda holding an instance.
  shell::RegisterMenuCommand("miCurrencyTable", std::function<void()>(TfrmFXCurrency::ShowCurrencyTable));
  shell::RegisterMenuCommand("mnuTaxDefaults", std::function<void()>(ShowTaxDefaults));
  shell::RegisterMenuCommand("TaxAuthorities1", std::function<void()>(ShowTaxAuthorities));
  shell::RegisterMenuCommand("TaxCodes1", std::function<void()>(ShowTaxCodes));
  shell::RegisterMenuCommand("TaxCodeMatrix1", std::function<void()>(ShowTaxMatrix));
  shell::RegisterMenuCommand("mnuSalesTaxDetailDV", std::function<void()>(ShowSalesTaxDetailDataView));
  shell::RegisterMenuCommand("mnuSalesTaxSummaryDV", std::function<void()>(ShowSalesTaxSummaryDataView));
  shell::RegisterMenuCommand("mnuSalesTaxAuthInvDV", std::function<void()>(ShowSalesTaxAuthInvDataView));
  shell::RegisterMenuCommand("mnuSalesTaxAuthSummaryDV", std::function<void()>(ShowSalesTaxAuthSumDataView));
  // Another menu item running this command (a report set-up's "Design") opens the report's design mode.
  shell::RegisterMenuCommand("mnuBAReportMM", shell::TMenuCommand([](ui::TComponent* sender) {
                               // The cast gives null for a null sender and for one that isn't a
                               // menu item; both then open the report normally.
                               auto* item = dynamic_cast<ui::TMenuItem*>(sender);
                               // The argument is true only for a menu item with another name. The
                               // item mnuBAReportMM itself passes false, while an item named, say,
                               // Design1 passes true. Renaming the main item without changing both
                               // strings would make it open design mode.
                               ShowTaxActivityReport(item && item->Name() != "mnuBAReportMM");
                             }));
  // Registered without a sender, so this report can't tell which item ran it and opens the same
  // way from each. Giving it a design mode would take a TMenuCommand as for mnuBAReportMM.
  shell::RegisterMenuCommand("mnuTaxSummaryMM", std::function<void()>(ShowTaxSummaryReport));
  shell::RegisterMenuCommand("GeneralLedger1", std::function<void()>(ShowTransactionListing));
  shell::RegisterMenuCommand("TrialBalance1", std::function<void()>(ShowTrialBalance));
  shell::RegisterMenuCommand("BalanceSheet1", std::function<void()>(ShowBalanceSheet));
  shell::RegisterMenuCommand("IncomeStatement1", std::function<void()>(ShowIncomeStatement));
  shell::RegisterMenuCommand("miAbsorbedMfgCosts", std::function<void()>(ShowAbsorbedMfgCosts));
  shell::RegisterMenuCommand("GLAnalysis1", std::function<void()>(ShowGLAnalysis));
}

}  // namespace ledger
