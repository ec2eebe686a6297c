/*
 * Keeps supplier invoices in the database and turns marked recurring templates into new ones, each
 * with one header and one detail line. A transfer checks every marked row, inserts the accepted
 * ones and then moves their dates on by their frequency. The statements run on queries taken by
 * key from the single TSuppInvUtils instance. The functions that write do not start a transaction
 * themselves; the two wrappers at the end supply one, report errors and return false on failure.
 */
#include "areas/purchasing/invoices/supp_inv_utils.h"

#include <vector>

#include "areas/purchasing/purch_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Hands out the query kept under the key, with the given parameters set. Every statement here has
// its own key, so that one still open, as in the transfer loop, is not disturbed by another.
db::TQuery& Prepared(const std::string& key, const std::string& sql, const core::TSqlParams& params = {}) {
  db::TQuery& q = TSuppInvUtils::Instance().PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  return q;
}

void Exec(const std::string& key, const std::string& sql, const core::TSqlParams& params = {}) {
  Prepared(key, sql, params).ExecSQL();
}

bool HasRow(const std::string& key, const std::string& sql, const core::TSqlParams& params) {
  db::TQuery& q = Prepared(key, sql, params);
  q.Open();
  const bool found = !q.Eof();
  q.Close();
  return found;
}

// Keeps a missing date missing; reading it as a date would store a real value instead.
base::Variant DateOrNull(const db::TField& field) {
  return field.IsNull() ? base::Variant::Null() : base::Variant(field.AsDateTime());
}

}  // namespace

TSuppInvUtils& TSuppInvUtils::Instance() {
  static TSuppInvUtils instance;
  return instance;
}

// Payments and detail lines go before the header they refer to. The three deletes succeed or fail
// together only inside a transaction of the caller.
void TSuppInvUtils::DeleteExpense(double expenseNo) {
  Exec("Delete3", "DELETE FROM EXPENSEPAID WHERE EXPENSEHEADNO = :NO", {{"NO", expenseNo}});
  Exec("Delete2", "DELETE FROM EXPENSEDETL WHERE EXPENSEHEADNO = :NO OR EXPENSENO IS NULL", {{"NO", expenseNo}});
  Exec("Delete1", "DELETE FROM EXPENSEHEAD WHERE EXPENSENO = :NO", {{"NO", expenseNo}});
}

bool TSuppInvUtils::InvoiceExists(const std::string& supplier, const std::string& invoiceNo) {
  // Matching ignores case and outer spaces in the number asked for, so " ab-12 " finds "AB-12".
  // The supplier has to match as passed.
  const std::string number = base::Trim(base::UpperCase(base::Trim(invoiceNo)));
  return HasRow("Exists",
                "SELECT FIRST 1 EXPENSENO FROM EXPENSEHEAD WHERE SUPPLIER = :SUPPLIER AND UPPER(SINVOICENO) = :INVNO",
                {{"SUPPLIER", supplier}, {"INVNO", number}});
}

// A payment counts while it is paid and not reversed; a null REVERSED is read as not reversed.
bool TSuppInvUtils::HasPostedPayments(double expenseNo) {
  return HasRow("HasPostedPayments",
                "SELECT FIRST 1 EXPENSENO FROM EXPENSEPAID WHERE EXPENSEHEADNO = :NO AND PAID = 'T' AND "
                "(REVERSED IS NULL OR REVERSED = 'F')",
                {{"NO", expenseNo}});
}

// Raising the counter and reading it happen in one statement, so two users cannot be given the
// same number. A null counter counts as 0 and yields 1. The result is 0 when SETUP has no row.
double TSuppInvUtils::NextRecurringInvRefNo() {
  db::TQuery& q = Prepared("NextRecurringInvRefNo1",
                           "UPDATE SETUP SET UNIQUENO = COALESCE(UNIQUENO, 0) + 1 RETURNING UNIQUENO");
  q.Open();
  const double number = q.Eof() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  return number;
}

// Applies to every template, marked or not: both dates become the next date and the amount goes
// back to the default.
void TSuppInvUtils::ResetRecurringInv() {
  Exec("ResetRecurringInv",
       "UPDATE SEXPENSE SET SINVOICENO = '', ORDDATE = NEDATE, DUEDATE = NEDATE, NETT = AMOUNT, TRANSFER = 'F'");
}

// Returns 0 when all marked rows were transferred, 1 when none was marked, otherwise bit 2 for a
// refused date and bit 4 for a number already in use. Refused rows do not stop the others.
int TSuppInvUtils::TransferRecurringInv() {
  db::TQuery& q = Prepared("TransferRecurringInv1", "SELECT * FROM SEXPENSE WHERE TRANSFER = 'T' ORDER BY EXPENSENO");
  q.Open();
  if (q.Eof()) {
    q.Close();
    return 1;
  }
  int bits = 0;
  // The rows are read first: the inserts and the date updates below run on the same holder's queries.
  struct Row {
    double expenseNo;
    base::TDateTime nextDate;
    std::string frequency;
    bool skip;
  };
  std::vector<Row> rows;
  for (; !q.Eof(); q.Next()) {
    bool skip = false;
    if (core::IsGlTrxnDateValid(false, q.FieldByName("ORDDATE").AsDateTime()) != 0) {
      bits |= 2;
      skip = true;
    }
    // Tested even after a refused date, so that both reasons are reported. Invoices inserted
    // earlier in this loop are found too, so of two rows with the same supplier and number only
    // the first goes through.
    if (InvoiceExists(q.FieldByName("SUPPLIER").AsString(), q.FieldByName("SINVOICENO").AsString())) {
      bits |= 4;
      skip = true;
    }
    if (!skip) InsertRecurringInv(q, "");
    rows.push_back({q.FieldByName("EXPENSENO").AsFloat(), q.FieldByName("NEDATE").AsDateTime(),
                    q.FieldByName("FREQUE").AsString(), skip});
  }
  q.Close();
  for (const Row& row : rows) {
    if (row.skip) continue;
    // Counted from the planned date, not from today, so a late transfer keeps the rhythm: planned
    // for 15 March and "Monthly", it becomes 15 April even when run on 20 March.
    const base::TDateTime next = NextRecurringDate(row.frequency, row.nextDate);
    Exec("TransferRecurringInv2",
         "UPDATE SEXPENSE SET LTRADATE = :LTRADATE, NEDATE = :NEDATE, DUEDATE = :NEDATE WHERE EXPENSENO = :NO",
         {{"LTRADATE", row.nextDate}, {"NEDATE", next}, {"NO", row.expenseNo}});
  }
  return bits;
}

void TSuppInvUtils::InsertRecurringInv(db::TDataSet& row, const std::string& bankCode, bool splitTax) {
  const std::string supplier = row.FieldByName("SUPPLIER").AsString();
  core::TTaxInfo tax;
  core::TTaxObj::GetSupplierTaxInfo(supplier, tax);
  const std::string ownCode = base::Trim(row.FieldByName("TAXACTC").AsString());
  // The template's own tax code wins over the supplier's. Its origin is then 0; when both codes
  // are equal, the supplier's origin is kept.
  if (!ownCode.empty() && ownCode != tax.Code) {
    core::TTaxObj::GetTaxCodeInfo(ownCode, tax);
    tax.Origin = 0;
  }
  // Without a split the whole amount is nett and the tax 0, while the tax code is still stored.
  if (!splitTax) tax.Rate = 0;
  const core::TMathUtils& m = core::MathUtils();
  // The template's NETT is taken as the amount including tax. 100.00 at rate 8 gives 100 / 1.08 =
  // 92.59 nett. The tax is the remainder, 7.41, so the two always add up to the total.
  const double total = m.Round2(row.FieldByName("NETT").AsFloat());
  const double nett = m.Round2(total / (1 + tax.Rate / 100));
  const double taxAmount = m.Round2(total - nett);

  const std::string terms = TSuppUtils::GetTermsDesc(supplier);
  // Terms without a SUPPTERMS row leave both discount values at 0.
  double discDays = 0, discPercent = 0;
  {
    db::TQuery& t = Prepared("InsertRecurringInv2", "SELECT DISCDAYS, DISCPERCENT FROM SUPPTERMS WHERE DESCRIPT = :D",
                             {{"D", terms}});
    t.Open();
    if (!t.Eof()) {
      discDays = t.Fields(0).AsFloat();
      discPercent = t.Fields(1).AsFloat();
    }
    t.Close();
  }
  const double expenseNo = core::TDBUtils::GetNextRefNo();
  // A total that rounds to 0 has no tax share; such an invoice counts as all tax, as the PO invoices do.
  const double ratio = total == 0 ? 1 : taxAmount / total;
  const std::string ref =
      bankCode.empty() ? row.FieldByName("PAYMENT_REF").AsString() : row.FieldByName("DESCRIPT").AsString();
  // The invoice date also serves as the ledger date, and the full total as the approved amount.
  Exec("InsertRecurringInv1",
       "INSERT INTO EXPENSEHEAD (EXPENSENO, ORDDATE, GLPOSTDATE, SUPPLIER, TAXACTC, TOTAL, NETT, TAX, DUEDATE, "
       "SINVOICENO, AMOUNTPAID, PDISCOUNT, UNMATCHAMT, UNTAXAMT, FINALPAID, PAYHOLDAMT, PAYHOLDTAX, TERMSDESC, "
       "DISCDAYS, DISCPERCENT, TERMDAYS, EOM, APPROAMT, TAXRATIO, TAXORIGIN_ID, REF) VALUES (:EXPENSENO, :ORDDATE, "
       ":ORDDATE, :SUPPLIER, :TAXACTC, :TOTAL, :NETT, :TAX, :DUEDATE, :SINVOICENO, 0, 0, 0, 0, 0, 0, 0, :TERMSDESC, "
       ":DISCDAYS, :DISCPERCENT, :TERMDAYS, :EOM, :TOTAL, :TAXRATIO, :TAXORIGIN_ID, :REF)",
       {{"EXPENSENO", expenseNo},
        {"ORDDATE", DateOrNull(row.FieldByName("ORDDATE"))},
        {"SUPPLIER", supplier},
        {"TAXACTC", tax.Code},
        {"TOTAL", total},
        {"NETT", nett},
        {"TAX", taxAmount},
        {"DUEDATE", DateOrNull(row.FieldByName("DUEDATE"))},
        {"SINVOICENO", row.FieldByName("SINVOICENO").AsString()},
        {"TERMSDESC", terms},
        {"DISCDAYS", discDays},
        {"DISCPERCENT", discPercent},
        {"TERMDAYS", TSuppUtils::GetTermsDays(supplier)},
        {"EOM", TSuppUtils::GetTermsEOM(supplier)},
        {"TAXRATIO", ratio},
        {"TAXORIGIN_ID", tax.Origin},
        {"REF", ref}});
  // One line carries the whole invoice, so its amounts equal the header's, and HEADNO ties it to
  // the header. The row passed in must have a PONAME field, which the recurring invoices screen
  // does not keep in its memory table.
  Exec("InsertRecurringInv3",
       "INSERT INTO EXPENSEDETL (EXPENSEHEADNO, EXPENSENO, FULL_ACCOUNT, REFID, PONAME, NOTES, TAXACTC, NETT, TAX, "
       "TOTAL, APPRO, EXDT_BANKCODE) VALUES (:HEADNO, :EXPENSENO, :FULL_ACCOUNT, :REFID, :PONAME, :NOTES, :TAXACTC, "
       ":NETT, :TAX, :TOTAL, 'T', :BANKCODE)",
       {{"HEADNO", expenseNo},
        {"EXPENSENO", core::TDBUtils::GetNextRefNo()},
        {"FULL_ACCOUNT", row.FieldByName("FULL_ACCOUNT").AsString()},
        {"REFID", row.FieldByName("REFID").AsString()},
        {"PONAME", row.FieldByName("PONAME").AsString()},
        {"NOTES", row.FieldByName("NOTES").AsString()},
        {"TAXACTC", tax.Code},
        {"NETT", nett},
        {"TAX", taxAmount},
        {"TOTAL", total},
        {"BANKCODE", bankCode}});
}

base::TDateTime TSuppInvUtils::NextRecurringDate(const std::string& frequency, base::TDateTime date) {
  // A zero date stands for today, and a time of day is dropped.
  const base::TDateTime base_ = date.value == 0 ? base::Date() : base::DateOf(date);
  if (frequency == "Weekly") return base_ + 7;
  int months = 0;
  if (frequency == "Monthly")
    months = 1;
  else if (frequency == "Quarterly")
    months = 3;
  else if (frequency == "Yearly")
    months = 12;
  else
    return base_;
  const base::DateParts p = base::DecodeDate(base_);
  // Months past December run into the next year: November plus 3 is 14, which becomes February of
  // the year after.
  int month = p.month + months, year = p.year;
  while (month > 12) {
    month -= 12;
    ++year;
  }
  // The day is cut to the length of the new month, so 31 January gives 28 or 29 February. Counting
  // on from there gives 28 or 29 March; the 31 does not come back.
  const int day = std::min(p.day, base::DaysInMonth(year, month));
  return base::EncodeDate(year, month, day);
}

// When the next month also has the invoice's day, 15 January with 10 days from month end goes to
// 15 February, back 15 days to 31 January, and on to 10 February.
base::TDateTime CalcDueDate(bool fromMonthEnd, int days, base::TDateTime invoiceDate) {
  if (!fromMonthEnd) return invoiceDate + days;
  const base::DateParts p = base::DecodeDate(invoiceDate);
  // IncMonth clamps the day to the length of the next month.
  return base::IncMonth(invoiceDate, 1) - p.day + days;
}

}  // namespace purchasing

namespace purchasing {

bool WriteInOneTransaction(const std::function<void()>& write) {
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  // Inside a transaction that is already open, this neither commits nor rolls back. The exception
  // ends here all the same, so the outer caller has to act on the false result.
  const bool own = !company->InTransaction();
  try {
    if (own) company->StartTransaction();
    write();
    if (own) company->Commit();
    return true;
  } catch (const std::exception& e) {
    // StartTransaction itself may have failed, in which case there is nothing to roll back. The
    // rollback comes before the message, so the transaction is not held open while the box waits.
    if (own && company->InTransaction()) company->Rollback();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

bool PostInOwnTransaction(const std::function<void()>& write, const std::string& failure) {
  // Starting has its own try block, so that a failed start is not followed by a rollback.
  try {
    core::BeginQueryTransaction();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
  try {
    write();
    core::CommitQueryTransaction();
    return true;
  } catch (const std::exception& e) {
    // An error in the rollback is dropped, so that the user sees the one that made the write fail.
    try {
      core::RollbackQueryTransaction();
    } catch (const std::exception&) {
    }
    ui::ErrorBox(failure + "\r\n" + e.what());
    return false;
  }
}

// An empty result means that the ledger accepts the date; otherwise the code is the index of its
// reason text.
std::string GlDateReason(base::TDateTime date) {
  const int code = core::IsGlTrxnDateValid(false, date);
  return code == 0 ? std::string() : core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code));
}

}  // namespace purchasing
