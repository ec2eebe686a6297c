#pragma once
// A change of accounting configuration and what it does to the open documents: a ledger that leaves the
// program has its paid and partly paid documents marked transferred; one that comes back has its transferred
// documents paid off, so neither shows open what the other system settled. No GL row is written.
#include <string>
#include <vector>

namespace ledger {

struct TLedgerConversion {
  int From = 0, To = 0;
  std::string Title;
  bool MarksPaid = false;  // else marks transferred
  bool Receivables = false, Payables = false;
};

// The conversion from one configuration to another; null when there is none (the same configuration, or
// to configuration 1).
const TLedgerConversion* FindLedgerConversion(int from, int to);

// The documents each step changes, as conditions: receivables on INVOICE I, payables to mark on SUPPINV POI,
// payables to pay on EXPENSEHEAD H joined to its SUPPINV POI.
std::string ReceivablesToMarkWhere();
std::string PayablesToMarkWhere();
std::string ReceivablesToPayWhere();
std::string PayablesToPayWhere();

// The fully and partly paid documents to mark (one per expense head for payables).
void CountReceivablesToMark(int& fully, int& partially);
void CountPayablesToMark(int& fully, int& partially);
// One line per customer or supplier to pay: NAME, INVOICES, BALANCE, by name.
std::string ReceivablesToPaySummarySql();
std::string PayablesToPaySummarySql();
// The printed lists: NAME, INVNO, TOTAL_AMT, PAID_AMT, BALANCE_AMT, by name and invoice number.
std::string ReceivablesToMarkReportSql();
std::string PayablesToMarkReportSql();
std::string ReceivablesToPayReportSql();
std::string PayablesToPayReportSql();

// The whole conversion in one transaction on the company database ("There is currently a pending
// transaction." when one is active); any failure rolls it back and passes on.
void RunLedgerConversion(const TLedgerConversion& conversion);

}  // namespace ledger
