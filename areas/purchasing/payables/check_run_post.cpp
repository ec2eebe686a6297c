/*
 * Turns a session's payment work rows into checks and posts them. ReadCheckRunRows loads the rows,
 * BuildCheckLines merges them into one line per supplier, NumberChecks assigns numbers by page
 * count and PostThruCheckNo marks what was printed. PostCheckRunData then writes the marked lines
 * in one transaction and clears the session's work rows, so the numbers and marks must be settled
 * before it is called.
 */
#include "areas/purchasing/payables/check_run_post.h"

#include <cmath>
#include <exception>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/format_float.h"

namespace purchasing {

// Fractions are cut off, so 12.7 gives 12, while 0.5 becomes 0 and falls back to 9 like a negative
// value.
int LinesPerStub(double linesOfPaper) {
  const int n = static_cast<int>(linesOfPaper);
  return n <= 0 ? 9 : n;
}

std::vector<TCheckRunRow> ReadCheckRunRows(double sessionNo) {
  std::vector<TCheckRunRow> rows;
  auto q = core::OpenRoutineQuery(
      "select SUPPLIER, coalesce(TOTAL, 0) from EXPENSEPAID_TEMP where SESSIONID = :S order by SUPPLIER, SINVOICENO",
      {{"S", sessionNo}});
  for (; !q->Eof(); q->Next()) rows.push_back({q->Fields(0).AsString(), q->Fields(1).AsFloat()});
  return rows;
}

// Lines keep the order in which suppliers first appear. Rows A 100, B 40, A 25 with first number
// 500 give A 500 with 125 on 2 lines and B 501 with 40. When not printing, the numbers are all 0.
std::vector<TCheckLine> BuildCheckLines(const std::vector<TCheckRunRow>& rows, bool printing, double firstNo) {
  std::vector<TCheckLine> lines;
  double current = printing ? firstNo : 0;
  for (const TCheckRunRow& row : rows) {
    TCheckLine* found = nullptr;
    for (TCheckLine& l : lines)
      if (l.Supplier == row.Supplier) found = &l;
    if (found) {
      found->PayAmount += row.Total;
      ++found->Lines;
      continue;
    }
    lines.push_back({current, row.Supplier, row.Total, false, 1});
    if (printing) current += 1;
  }
  return lines;
}

// Each page uses up a check form, and the check carries the number of its last page. With 9 lines
// per stub and first number 100, a supplier with 20 lines needs 3 pages and gets 102; the next
// starts at 103. The result is the first number left unused.
double NumberChecks(std::vector<TCheckLine>& lines, double firstNo, int linesPerStub) {
  const int n = linesPerStub <= 0 ? 9 : linesPerStub;
  double current = firstNo;
  for (TCheckLine& l : lines) {
    const int pages = std::max(1, (l.Lines + n - 1) / n);
    l.CheckNo = current + pages - 1;
    current += pages;
  }
  return current;
}

// Zero leaves the marks untouched. Any other number sets them afresh: with checks 102, 103 and
// 105, passing 103 marks the first two and clears the third.
void PostThruCheckNo(std::vector<TCheckLine>& lines, double checkNo) {
  if (checkNo == 0) return;
  for (TCheckLine& l : lines) l.Posted = l.CheckNo <= checkNo;
}

void PostCheckRunData(const TCheckRunValues& run, const std::vector<TCheckLine>& lines) {
  core::BeginQueryTransaction();
  try {
    auto rows = core::NewRoutineQuery(
        "select EXPENSEHEADNO, EXPENSENO, ORDDATE, DUEDATE, PDDATE, SUPPLIER, SINVOICENO, BANKCODE, PAYTYPE, PAYREF, "
        "REMAINAMT, SELECTAMT, DISCPERCENT, DISCOUNTDUE, PDISCOUNT, NETT, TAX, TOTAL, EXPT_PAY_METHOD "
        "from EXPENSEPAID_TEMP where SESSIONID = :S and SUPPLIER = :SUPP order by SUPPLIER, SINVOICENO");
    auto insert = core::NewRoutineQuery(
        "insert into EXPENSEPAID (EXPENSEHEADNO, EXPENSENO, ORDDATE, DUEDATE, PDDATE, SUPPLIER, SINVOICENO, BANKCODE, "
        "PAYTYPE, PAYREF, REMAINAMT, SELECTAMT, DISCPERCENT, DISCOUNTDUE, PDISCOUNT, NETT, TAX, TOTAL, PAID, EGROUP, "
        "CHECKNO, EXPP_PAY_METHOD) values (:EXPENSEHEADNO, :EXPENSENO, :ORDDATE, :DUEDATE, :PDDATE, :SUPPLIER, "
        ":SINVOICENO, :BANKCODE, :PAYTYPE, :PAYREF, :REMAINAMT, :SELECTAMT, :DISCPERCENT, :DISCOUNTDUE, :PDISCOUNT, "
        ":NETT, :TAX, :TOTAL, 'T', :EGROUP, :CHECKNO, :EXPP_PAY_METHOD)");
    auto paid = core::NewRoutineQuery(
        "update EXPENSEHEAD set AMOUNTPAID = coalesce(AMOUNTPAID, 0) + :V where EXPENSENO = :NO");
    auto final = core::NewRoutineQuery(
        "update EXPENSEHEAD set FINALPAID = coalesce(FINALPAID, 0) + :V where EXPENSENO = :NO");
    auto discount = core::NewRoutineQuery(
        "update EXPENSEHEAD set PDISCOUNT = coalesce(PDISCOUNT, 0) + :V where EXPENSENO = :NO");
    const char* const copied[] = {"EXPENSEHEADNO", "EXPENSENO", "ORDDATE",   "DUEDATE",     "PDDATE",
                                  "SUPPLIER",      "SINVOICENO", "BANKCODE", "PAYTYPE",     "PAYREF",
                                  "REMAINAMT",     "SELECTAMT",  "DISCPERCENT", "DISCOUNTDUE", "PDISCOUNT",
                                  "NETT",          "TAX",        "TOTAL"};
    // A null amount is added as 0, because adding NULL in SQL would make the invoice's running
    // total NULL.
    auto add = [](db::TQuery& q, const base::Variant& value, const base::Variant& invoice) {
      q.ParamByName("V").Value = value.IsNull() ? base::Variant(0.0) : value;
      q.ParamByName("NO").Value = invoice;
      q.ExecSQL();
    };
    for (const TCheckLine& line : lines) {
      if (!line.Posted) continue;
      // One group number ties together all the payment rows of a check.
      const double group = shell::GetNextUniqueNo();
      rows->ParamByName("S").Value = run.SessionNo;
      rows->ParamByName("SUPP").Value = line.Supplier;
      rows->Open();
      for (; !rows->Eof(); rows->Next()) {
        for (const char* f : copied) insert->ParamByName(f).Value = rows->FieldByName(f).Value();
        insert->ParamByName("EGROUP").Value = group;
        insert->ParamByName("CHECKNO").Value = base::FormatFloat("0", line.CheckNo);
        insert->ParamByName("EXPP_PAY_METHOD").Value = rows->FieldByName("EXPT_PAY_METHOD").Value();
        insert->ExecSQL();
        // The work row's EXPENSEHEADNO is what the updates match against EXPENSENO in EXPENSEHEAD.
        const base::Variant invoice = rows->FieldByName("EXPENSEHEADNO").Value();
        add(*paid, rows->FieldByName("SELECTAMT").Value(), invoice);
        add(*final, rows->FieldByName("TOTAL").Value(), invoice);
        add(*discount, rows->FieldByName("PDISCOUNT").Value(), invoice);
      }
      rows->Close();
    }
    if (run.UpdateCounter && run.Printing())
      core::ExecRoutineSql("update BANKACCS set CHEQUENO = :NO where BANKCODE = :BANK",
                           {{"NO", run.NextCheckNo}, {"BANK", run.BankCode}});
    // Removes the whole session, including rows of suppliers skipped above as not posted.
    core::ExecRoutineSql("delete from EXPENSEPAID_TEMP where SESSIONID = :S", {{"S", run.SessionNo}});
    core::CommitQueryTransaction();
  } catch (...) {
    // A failing rollback is swallowed so that the caller receives the error that stopped the
    // posting.
    try {
      core::RollbackQueryTransaction();
    } catch (const std::exception&) {
    }
    throw;
  }
}

}  // namespace purchasing
