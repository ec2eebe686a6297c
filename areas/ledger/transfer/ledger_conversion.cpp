/*
 * Selects the documents that a change of accounting configuration affects, reports on them and
 * carries out the change. The four Where functions are the core: the counts, summaries, printed
 * lists and the conversion itself all build on them, and each caller must supply the table aliases
 * I, POI or H that they mention. RunLedgerConversion either stamps documents as transferred or
 * posts payments for what is still open, name by name, through PayCustomer and PaySupplier. It
 * then adjusts the settings that go with the new configuration, all in one transaction.
 */
#include "areas/ledger/transfer/ledger_conversion.h"

#include "areas/ledger/transfer/ap_ar_inv_trans.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace ledger {

namespace {

// The columns are From, To, Title, MarksPaid, Receivables and Payables, in the order of the
// struct. The third row, for instance, goes from 1 to 2 and pays off supplier documents only,
// leaving receivables alone.
const TLedgerConversion kLedgerConversions[] = {
    {2, 0, "Legacy Financials to Financial Transfer", false, true, true},
    {0, 2, "Financial Transfer to Legacy Financials", true, true, true},
    {1, 2, "Financial Transfer(AR) to Legacy Financials", true, false, true},
    {1, 0, "Financial Transfer(AR) to Financial Transfer", false, true, false},
};

// Stored as PAYREF on each payment posted here, for customers and suppliers alike, so it
// identifies the payments of a conversion.
const char* const kConversionPayRef = "ML to AR Conversion";

// Builds a scalar subquery on a database procedure; the callers read 0 as equal and anything else
// as different. Both arguments are pasted in as SQL text, so pass expressions, not values typed by
// a user.
std::string CompareCurrency(const std::string& a, const std::string& b) {
  return "(SELECT COMPARE_RESULT FROM COMPARE_CURRENCY(" + a + ", " + b + "))";
}

// What the customer paid on the invoice of alias I, and what was paid on the expense head of alias H (live
// payments with their discounts); null when nothing.
const char* const kCustomerPayments = "(SELECT SUM(P.AMOUNT) FROM PAYMENT P WHERE P.REFNO = I.REFNO)";
// A discount counts as paid: a payment of 95 with a discount of 5 settles 100. REVERSED is tested
// for null separately because a null compared with 'T' is neither true nor false, and the payment
// would drop out of the sum.
const char* const kSupplierPayments =
    "(SELECT SUM(COALESCE(EP.TOTAL, 0) + COALESCE(EP.PDISCOUNT, 0)) FROM EXPENSEPAID EP WHERE EP.EXPENSEHEADNO = "
    "H.EXPENSENO AND EP.PAID = 'T' AND (EP.REVERSED IS NULL OR EP.REVERSED <> 'T'))";

// Without the COALESCE, an amount minus the payments of an unpaid document would be null instead
// of the full amount.
std::string CustomerPaid() { return std::string("COALESCE(") + kCustomerPayments + ", 0)"; }
std::string SupplierPaid() { return std::string("COALESCE(") + kSupplierPayments + ", 0)"; }

const char* const kInvoiceHasStatus = "COALESCE(TRIM(I.STATUS), '') <> ''";

// An expense head of the supplier invoice POI that counts as paid, fully or in part.
std::string HeadToMark() {
  // The second half serves supplier invoices of amount 0. Such a head may have no payment at all,
  // so FULLPAYDATE is what shows that it was settled.
  return "(" + CompareCurrency(SupplierPaid(), "0") + " <> 0 OR (" + CompareCurrency("POI.AMOUNT", "0") +
         " = 0 AND H.FULLPAYDATE IS NOT NULL))";
}

void CountFullAndPartial(const std::string& sql, int& fully, int& partially) {
  auto q = core::OpenRoutineQuery(sql);
  // SUM over no rows still returns one row, holding nulls, so the null test is what turns an empty
  // selection into 0.
  fully = q->Eof() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
  partially = q->Eof() || q->Fields(1).IsNull() ? 0 : q->Fields(1).AsInteger();
}

std::vector<std::string> NamesOf(const std::string& summarySql) {
  // The names are collected before any payment is posted. Each payment changes which documents are
  // open, so the summary must not be read while paying.
  std::vector<std::string> names;
  auto q = core::OpenRoutineQuery(summarySql);
  for (; !q->Eof(); q->Next()) names.push_back(q->FieldByName("NAME").AsString());
  return names;
}

// An empty name is sent as null. The queries compare with IS NOT DISTINCT FROM, which lets null
// match rows without a name, where a plain equals sign would match none.
base::Variant NameParam(const std::string& name) {
  return name.empty() ? base::Variant::Null() : base::Variant(name);
}

// Tax of a payment at the document's own tax rate (its tax in percent of its amount).
double PaymentTax(double balance, double tax, double amount) {
  // With tax 10 on an amount of 110 and a balance of 55, the rate is about 9.09 percent and the
  // tax 5.00. An amount of 0 gives rate 0, which avoids a division by zero.
  const double rate = amount == 0 ? 0 : 100 * tax / amount;
  return core::RoundTo2Decimals(balance * rate / 100);
}

// Posts one PAYMASTER row for the customer's whole balance and one PAYMENT row per open invoice
// beneath it. It opens no transaction of its own and relies on the one begun by
// RunLedgerConversion.
void PayCustomer(const std::string& name, base::TDateTime when) {
  struct TInvoice {
    double RefNo, Balance, Tax, Amount;
    std::string JobNo;
  };
  // All invoices are read before the first insert, because the selection depends on the PAYMENT
  // rows written below and the master row needs the total first.
  std::vector<TInvoice> invoices;
  double total = 0;
  {
    auto q = core::OpenRoutineQuery("SELECT I.REFNO, I.JOBNO, I.SUBNO, COALESCE(I.AMOUNT, 0) AMOUNT, "
                                    "COALESCE(I.TAX, 0) TAX, " +
                                        CustomerPaid() + " PAID FROM INVOICE I WHERE " + ReceivablesToPayWhere() +
                                        " AND I.CUSTNAME IS NOT DISTINCT FROM :NAME ORDER BY I.INVDATE, I.REFNO",
                                    {{"NAME", NameParam(name)}});
    for (; !q->Eof(); q->Next()) {
      TInvoice inv;
      inv.RefNo = q->FieldByName("REFNO").AsFloat();
      inv.Amount = q->FieldByName("AMOUNT").AsFloat();
      inv.Tax = q->FieldByName("TAX").AsFloat();
      // The selection asks for a difference, not for a positive one. An invoice of 100 with 120
      // paid has a balance of -20, and a payment of -20 brings the sum back to 100.
      inv.Balance = inv.Amount - q->FieldByName("PAID").AsFloat();
      inv.JobNo = base::Trim(q->FieldByName("JOBNO").AsString());
      const std::string sub = base::Trim(q->FieldByName("SUBNO").AsString());
      // Job 1234 with sub number 2 becomes 1234-2; a blank sub number adds no dash.
      if (!sub.empty()) inv.JobNo += "-" + sub;
      total += inv.Balance;
      invoices.push_back(inv);
    }
  }
  const double master = core::GetNextUniqueRefNo();
  // The payments below use up the whole amount, so it is entered as matched with nothing left to
  // match. Balances of 30 and 70 give AMOUNT 100, AMTMATCHED 100 and AMTTOMATCH 0.
  core::ExecRoutineSql(
      "INSERT INTO PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, AMTTOMATCH, AMTMATCHED) VALUES "
      "(:NO, :CUSTOMER, :PAYREF, :PAYDATE, :AMOUNT, 'CASH', 0, :AMOUNT)",
      {{"NO", master},
       {"CUSTOMER", NameParam(name)},
       {"PAYREF", std::string(kConversionPayRef)},
       {"PAYDATE", base::DateOf(when)},
       {"AMOUNT", total}});
  const double group = core::GetNextUniqueRefNo();
  for (const TInvoice& inv : invoices) {
    // Only the tax is rounded. NETT is the balance minus that tax, so the two parts add up to the
    // payment.
    const double tax = PaymentTax(inv.Balance, inv.Tax, inv.Amount);
    core::ExecRoutineSql(
        "INSERT INTO PAYMENT (PAYMENTNO, REFNO, JOBNO, DESCRIPT, PAYREF, PAYDATE, CREATEDATE, AMOUNT, TYPES, TAX, "
        "NETT, PGROUP, PAYMASTNO, DISCOUNTREF, BEGBAL) VALUES (:NO, :REFNO, :JOBNO, 'Customer Payment', :PAYREF, "
        ":PAYDATE, :PAYDATE, :AMOUNT, 'CASH', :TAX, :NETT, :PGROUP, :MASTER, 'CASH', 'T')",
        {{"NO", core::GetNextUniqueRefNo()},
         {"REFNO", inv.RefNo},
         {"JOBNO", inv.JobNo},
         {"PAYREF", std::string(kConversionPayRef)},
         {"PAYDATE", base::DateOf(when)},
         {"AMOUNT", inv.Balance},
         {"TAX", tax},
         {"NETT", inv.Balance - tax},
         {"PGROUP", group},
         {"MASTER", master}});
  }
}

// Posts one EXPENSEPAID row per open expense head. Unlike the customer side there is no master
// row, and each payment gets an EGROUP number of its own.
void PaySupplier(const std::string& name, base::TDateTime when) {
  struct THead {
    double ExpenseNo, Balance, Tax, Total;
    base::Variant OrdDate, DueDate, Supplier, InvoiceNo;
  };
  std::vector<THead> heads;
  {
    auto q = core::OpenRoutineQuery(
        "SELECT H.EXPENSENO, H.ORDDATE, H.DUEDATE, H.SUPPLIER, H.SINVOICENO, COALESCE(H.TOTAL, 0) TOTAL, "
        "COALESCE(H.TAX, 0) TAX, " +
            SupplierPaid() + " PAID FROM EXPENSEHEAD H JOIN SUPPINV POI ON (POI.UNO = H.SUPPINVUNO) WHERE " +
            PayablesToPayWhere() + " AND H.SUPPLIER IS NOT DISTINCT FROM :NAME ORDER BY H.DUEDATE, H.EXPENSENO",
        {{"NAME", NameParam(name)}});
    for (; !q->Eof(); q->Next()) {
      THead h;
      h.ExpenseNo = q->FieldByName("EXPENSENO").AsFloat();
      h.Total = q->FieldByName("TOTAL").AsFloat();
      h.Tax = q->FieldByName("TAX").AsFloat();
      h.Balance = h.Total - q->FieldByName("PAID").AsFloat();
      // Dates, supplier and invoice number are carried as variants so that a null in the head is
      // copied as null into the payment.
      h.OrdDate = q->FieldByName("ORDDATE").Value();
      h.DueDate = q->FieldByName("DUEDATE").Value();
      h.Supplier = q->FieldByName("SUPPLIER").Value();
      h.InvoiceNo = q->FieldByName("SINVOICENO").Value();
      heads.push_back(h);
    }
  }
  for (const THead& h : heads) {
    const double tax = PaymentTax(h.Balance, h.Tax, h.Total);
    core::ExecRoutineSql(
        "INSERT INTO EXPENSEPAID (EXPENSEHEADNO, EXPENSENO, EGROUP, ORDDATE, DUEDATE, PDDATE, SUPPLIER, SINVOICENO, "
        "PAYTYPE, REMAINAMT, SELECTAMT, TOTAL, DISCPERCENT, DISCOUNTDUE, PDISCOUNT, TAX, NETT, PAYREF, PAID, BEGBAL) "
        "VALUES (:HEADNO, :NO, :EGROUP, :ORDDATE, :DUEDATE, :PDDATE, :SUPPLIER, :SINVOICENO, 'CASH', :BALANCE, "
        ":BALANCE, :BALANCE, 0, 0, 0, :TAX, :NETT, :PAYREF, 'T', 'T')",
        {{"HEADNO", h.ExpenseNo},
         {"NO", core::GetNextUniqueRefNo()},
         {"EGROUP", core::GetNextUniqueRefNo()},
         {"ORDDATE", h.OrdDate},
         {"DUEDATE", h.DueDate},
         {"PDDATE", when},
         {"SUPPLIER", h.Supplier},
         {"SINVOICENO", h.InvoiceNo},
         {"BALANCE", h.Balance},
         {"TAX", tax},
         {"NETT", h.Balance - tax},
         {"PAYREF", std::string(kConversionPayRef)}});
    // The head keeps its own running totals, which must move with the payment just inserted.
    // COALESCE matters for a head never paid before: null plus 40 would stay null.
    core::ExecRoutineSql(
        "UPDATE EXPENSEHEAD SET AMOUNTPAID = COALESCE(AMOUNTPAID, 0) + :BALANCE, FINALPAID = COALESCE(FINALPAID, 0) + "
        ":BALANCE WHERE EXPENSENO = :NO",
        {{"BALANCE", h.Balance}, {"NO", h.ExpenseNo}});
  }
}

}  // namespace

// Returns a pointer into the static table, so it may be kept but must not be freed. Direction
// counts: 1 to 0 has an entry, 0 to 1 has none.
const TLedgerConversion* FindLedgerConversion(int from, int to) {
  for (const TLedgerConversion& c : kLedgerConversions)
    if (c.From == from && c.To == to) return &c;
  return nullptr;
}

// Takes invoices whose payments differ from 0, whether paid in part or in full. The TRANSFER_DT
// test leaves out those already marked, so an earlier date is not overwritten.
std::string ReceivablesToMarkWhere() {
  return std::string(kInvoiceHasStatus) + " AND " + CompareCurrency(kCustomerPayments, "0") +
         " <> 0 AND I.TRANSFER_DT IS NULL";
}

// The date sits on the supplier invoice but payment is judged per expense head, so one qualifying
// head is enough to mark the whole invoice.
std::string PayablesToMarkWhere() {
  return "POI.TRANSFER_DT IS NULL AND EXISTS (SELECT 1 FROM EXPENSEHEAD H WHERE H.SUPPINVUNO = POI.UNO AND " +
         HeadToMark() + ")";
}

// The mirror image of the marking rule: the invoice has been transferred and its amount still
// differs from its payments.
std::string ReceivablesToPayWhere() {
  return std::string(kInvoiceHasStatus) + " AND " + CompareCurrency("I.AMOUNT", kCustomerPayments) +
         " <> 0 AND I.TRANSFER_DT IS NOT NULL";
}

// A head of a supplier invoice of amount 0 is taken whatever its own balance, so PaySupplier can
// post a payment of 0 for it.
std::string PayablesToPayWhere() {
  return "POI.TRANSFER_DT IS NOT NULL AND (" + CompareCurrency("H.TOTAL", kSupplierPayments) + " <> 0 OR " +
         CompareCurrency("POI.AMOUNT", "0") + " = 0)";
}

void CountReceivablesToMark(int& fully, int& partially) {
  // An invoice of 100 with 100 paid counts as fully paid, and one with 40 paid as partially. The
  // second sum takes everything the first does not, so each selected invoice is counted once.
  const std::string full = CompareCurrency("I.AMOUNT", kCustomerPayments) + " = 0";
  CountFullAndPartial("SELECT SUM(IIF(" + full + ", 1, 0)), SUM(IIF(" + full + ", 0, 1)) FROM INVOICE I WHERE " +
                          ReceivablesToMarkWhere(),
                      fully, partially);
}

void CountPayablesToMark(int& fully, int& partially) {
  // Here FULLPAYDATE decides between full and partial, not a comparison of amounts as for
  // receivables. HeadToMark is the same test that PayablesToMarkWhere applies.
  CountFullAndPartial(
      "SELECT SUM(IIF(H.FULLPAYDATE IS NOT NULL, 1, 0)), SUM(IIF(H.FULLPAYDATE IS NULL, 1, 0)) FROM SUPPINV POI JOIN "
      "EXPENSEHEAD H ON (H.SUPPINVUNO = POI.UNO) WHERE POI.TRANSFER_DT IS NULL AND " +
          HeadToMark(),
      fully, partially);
}

// NamesOf reads the NAME column, so that alias must stay. BALANCE uses the same terms as
// PayCustomer, so it equals the payment posted as long as the documents don't change in between.
std::string ReceivablesToPaySummarySql() {
  return "SELECT I.CUSTNAME NAME, COUNT(*) INVOICES, SUM(COALESCE(I.AMOUNT, 0) - " + CustomerPaid() +
         ") BALANCE FROM INVOICE I WHERE " + ReceivablesToPayWhere() + " GROUP BY I.CUSTNAME ORDER BY I.CUSTNAME";
}

std::string PayablesToPaySummarySql() {
  return "SELECT H.SUPPLIER NAME, COUNT(*) INVOICES, SUM(COALESCE(H.TOTAL, 0) - " + SupplierPaid() +
         ") BALANCE FROM EXPENSEHEAD H JOIN SUPPINV POI ON (POI.UNO = H.SUPPINVUNO) WHERE " + PayablesToPayWhere() +
         " GROUP BY H.SUPPLIER ORDER BY H.SUPPLIER";
}

namespace {

// The sort goes by column position, so name and invoice number must remain the first two columns.
std::string ReceivablesReportSql(const std::string& where) {
  return "SELECT I.CUSTNAME NAME, " + ArInvoiceNumberSql() + " INVNO, I.AMOUNT TOTAL_AMT, " + CustomerPaid() +
         " PAID_AMT, COALESCE(I.AMOUNT, 0) - " + CustomerPaid() + " BALANCE_AMT FROM INVOICE I WHERE " + where +
         " ORDER BY 1, 2";
}

}  // namespace

std::string ReceivablesToMarkReportSql() { return ReceivablesReportSql(ReceivablesToMarkWhere()); }
std::string ReceivablesToPayReportSql() { return ReceivablesReportSql(ReceivablesToPayWhere()); }

std::string PayablesToMarkReportSql() {
  // This list has one line per supplier invoice, so payments are summed over all its heads: 30 on
  // one and 20 on another show as 50. The test for live payments must stay the same as in
  // kSupplierPayments.
  const std::string paid =
      "COALESCE((SELECT SUM(COALESCE(EP.TOTAL, 0) + COALESCE(EP.PDISCOUNT, 0)) FROM EXPENSEPAID EP JOIN EXPENSEHEAD H "
      "ON (EP.EXPENSEHEADNO = H.EXPENSENO) WHERE H.SUPPINVUNO = POI.UNO AND EP.PAID = 'T' AND (EP.REVERSED IS NULL "
      "OR EP.REVERSED <> 'T')), 0)";
  return "SELECT POI.SUPPNAME NAME, POI.INVNO INVNO, POI.AMOUNT TOTAL_AMT, " + paid +
         " PAID_AMT, COALESCE(POI.AMOUNT, 0) - " + paid + " BALANCE_AMT FROM SUPPINV POI WHERE " +
         PayablesToMarkWhere() + " ORDER BY 1, 2";
}

// One line per expense head, so an invoice number can appear more than once, each time with the
// amounts of its own head.
std::string PayablesToPayReportSql() {
  return "SELECT H.SUPPLIER NAME, POI.INVNO INVNO, H.TOTAL TOTAL_AMT, " + SupplierPaid() +
         " PAID_AMT, COALESCE(H.TOTAL, 0) - " + SupplierPaid() +
         " BALANCE_AMT FROM EXPENSEHEAD H JOIN SUPPINV POI ON (POI.UNO = H.SUPPINVUNO) WHERE " + PayablesToPayWhere() +
         " ORDER BY 1, 2";
}

void RunLedgerConversion(const TLedgerConversion& c) {
  db::TDatabase& database = core::getDatabase(nullptr);
  // Begun outside the try block. If another transaction is already active this call fails, and the
  // handler below must not roll back work that belongs to someone else.
  core::BeginQueryTransaction();
  try {
    // Documents are selected inside the transaction, so they are converted as they stand now.
    std::vector<std::string> customers, suppliers;
    // Guards only the work on invoices and payments. The settings further down change even when
    // there is no document to convert.
    bool anything = false;
    if (!c.MarksPaid) {
      anything = (c.Receivables && core::RoutineHasRow("SELECT FIRST 1 1 FROM INVOICE I WHERE " +
                                                       ReceivablesToMarkWhere())) ||
                 (c.Payables &&
                  core::RoutineHasRow("SELECT FIRST 1 1 FROM SUPPINV POI WHERE " + PayablesToMarkWhere()));
    } else {
      if (c.Receivables) customers = NamesOf(ReceivablesToPaySummarySql());
      if (c.Payables) suppliers = NamesOf(PayablesToPaySummarySql());
      anything = !customers.empty() || !suppliers.empty();
    }
    base::TDateTime when;
    // Read once, so all payments of one run carry the same date even if it passes midnight.
    if (anything) when = core::GetServerTimestamp();
    if (anything && !c.MarksPaid) {
      // Firebird turns the text 'NOW' into the current date and time when it stores it in a date
      // column.
      if (c.Receivables)
        core::ExecRoutineSql("UPDATE INVOICE I SET I.TRANSFER_DT = 'NOW' WHERE " + ReceivablesToMarkWhere());
      if (c.Payables)
        core::ExecRoutineSql("UPDATE SUPPINV POI SET POI.TRANSFER_DT = 'NOW' WHERE " + PayablesToMarkWhere());
    }
    if (anything && c.MarksPaid) {
      // The payments use the type CASH, so it must exist first. RDB$DATABASE has exactly one row,
      // so this inserts one record, or none when the type is already there.
      core::ExecRoutineSql(
          "INSERT INTO PAYTYPES (PTYPE, DESCRIP, METHOD) SELECT 'CASH', 'Cash', 'MANUAL' FROM RDB$DATABASE WHERE NOT "
          "EXISTS (SELECT 1 FROM PAYTYPES WHERE PTYPE = 'CASH')");
      for (const std::string& name : customers) {
        try {
          PayCustomer(name, when);
        } catch (const std::exception& e) {
          // The new error names the customer whose documents failed and keeps the original
          // message. It still reaches the outer handler, so customers already paid in this run are
          // rolled back too.
          throw core::EVyxError("An unexpected error occurred while converting transferred invoices for customer " +
                                name + ".\r\n" + e.what());
        }
      }
      for (const std::string& name : suppliers) {
        try {
          PaySupplier(name, when);
        } catch (const std::exception& e) {
          throw core::EVyxError("An unexpected error occurred while converting transferred invoices for supplier " +
                                name + ".\r\n" + e.what());
        }
      }
    }
    // These updates depend on the direction alone, not on which ledgers the conversion covers.
    if (c.MarksPaid) {
      core::ExecRoutineSql("UPDATE SUPPINV_REV POR SET POR.TRANSFER_DT = 'NOW' where POR.TRANSFER_DT is null ");
    } else {
      // Has no WHERE clause: each customer loses the credit limit and its check, and nothing here
      // keeps the former values.
      core::ExecRoutineSql("update CUST set CREDITLIMIT = 0, CHECK_CREDIT_LIMIT = 'F' ");
      core::ExecRoutineSql(
          "UPDATE CUSTTERMS SET CTERMS_CCARD = 'F', CTERMS_BANKCODE = '', CTERMS_PTYPE = '' WHERE CTERMS_CCARD = 'T'");
      core::ExecRoutineSql(
          "UPDATE SUPPTERMS SET STERMS_CCARD = 'F', STERMS_BANKCODE = '', STERMS_PTYPE = '' WHERE STERMS_CCARD = 'T'");
    }
    // Both branches set GLMETHODCHGD, but only a change to configuration 0 resets ML_AR_OPTION;
    // otherwise it keeps its value.
    if (c.To == 0)
      core::ExecRoutineSql("UPDATE GLSETUP SET GLMETHODCHGD = 'T', LEDGERTYPE = 'M', ML_AR_OPTION = 'F'");
    else
      core::ExecRoutineSql("UPDATE GLSETUP SET GLMETHODCHGD = 'T', LEDGERTYPE = 'G'");
    database.Commit();
  } catch (...) {
    // A failed commit also lands here, so the test avoids a rollback when no transaction is left.
    // The bare throw passes the original error on with its type intact.
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

}  // namespace ledger
