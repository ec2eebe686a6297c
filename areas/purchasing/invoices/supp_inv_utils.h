#pragma once
// The supplier-invoice query holder: the shared operations on the payables (EXPENSEHEAD, EXPENSEDETL,
// EXPENSEPAID) and on the recurring invoices (SEXPENSE). Every operation runs in the caller's transaction on
// JOBDATA2 and lets database errors pass.
#include <functional>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"

namespace purchasing {

class TSuppInvUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSuppInvUtils"; }
  static TSuppInvUtils& Instance();

  // The payments, the lines (also lines without a key, whichever invoice they belong to) and the header.
  static void DeleteExpense(double expenseNo);
  // The supplier matched exactly, the number trimmed and upper-cased.
  static bool InvoiceExists(const std::string& supplier, const std::string& invoiceNo);
  static bool HasPostedPayments(double expenseNo);
  // Raises and reads SETUP.UNIQUENO in one statement, so two workstations never draw one number.
  static double NextRecurringInvRefNo();
  static void ResetRecurringInv();
  // Bits: 0 all flagged rows transferred, 1 none flagged, 2 a date the ledger refuses, 4 a duplicate number.
  static int TransferRecurringInv();
  // One invoice and its one line from a row with the SEXPENSE columns; the bank code may be empty. Without
  // splitTax the whole amount is net and the tax 0 (money moved between the company's own accounts).
  static void InsertRecurringInv(db::TDataSet& row, const std::string& bankCode, bool splitTax = true);
  // Weekly, Monthly, Quarterly, Yearly (the day clamped to the target month); any other text keeps the date.
  // A zero date counts from today.
  static base::TDateTime NextRecurringDate(const std::string& frequency, base::TDateTime date);
};

// Runs the writes in one transaction on JOBDATA2 (or in the caller's, when one is open): a failure rolls back,
// is shown in an error box and gives false.
bool WriteInOneTransaction(const std::function<void()>& write);
// A posting that must be whole: a transaction already open refuses it (shown) and is left alone; any failure
// rolls back and shows `failure`, a line break and the error. True when committed.
bool PostInOwnTransaction(const std::function<void()>& write, const std::string& failure);
// Why the ledger refuses the date as a GL transaction date; empty when it accepts it.
std::string GlDateReason(base::TDateTime date);

// Invoice date + days; from month end, one month after the invoice date, less its day of month, plus days.
base::TDateTime CalcDueDate(bool fromMonthEnd, int days, base::TDateTime invoiceDate);

}  // namespace purchasing
