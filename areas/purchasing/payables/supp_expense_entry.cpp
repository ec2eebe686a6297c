/*
 * Carries one supplier invoice, a header with its GL account lines, from entry or loading through
 * editing to the database; it also builds the invoice list query and reverses stored invoices.
 * Mode is 0 for viewing, 1 for changing a stored invoice and 2 for a new one. At most one line is
 * open, at EditLine, and it ends through PostLine or CancelLine. Line totals are booked into
 * APPROAMT or PAYHOLDAMT as they change, while UNMATCHAMT and UNTAXAMT hold what the lines do not
 * cover yet. Save posts the open line, validates, then writes.
 */
#include "areas/purchasing/payables/supp_expense_entry.h"

#include <cmath>

#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

double Round2Places(double v) { return core::MathUtils().Round2(v); }
// Amounts are doubles, so a balance is tested at two decimals; an exact comparison with 0 could
// fail on a binary remainder.
bool IsZeroAt2(double v) { return core::CompareAtDecimals(v, 0, 2) == 0; }

// Rules that set each other's values run once per change.
struct TReentry {
  // entered_ takes the flag's old value before the body sets it, so a nested instance knows that
  // it is not the outermost.
  explicit TReentry(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
  ~TReentry() {
    // Only the instance that found the flag clear resets it; a nested one must leave it set for
    // the outer change still running.
    if (entered_) flag_ = false;
  }
  bool Entered() const { return entered_; }
  bool& flag_;
  bool entered_;
};

// A TDateTime of 0 stands for "no date" here and is stored as null, not as day zero.
base::Variant DateOrNull(base::TDateTime d) { return d.value == 0 ? base::Variant() : base::Variant(d); }

}  // namespace

// The where clause is true for any numbered invoice and is there so that BuildSuppExpenseListSql
// can append its conditions with "and".
const char* const kSuppExpenseBaseSql =
    "select EXPENSENO, SUPPINVUNO, SUPPLIER, SINVOICENO, REF, ORDDATE, DUEDATE, GLPOSTDATE, TERMSDESC, TAXACTC, "
    "NETT, TAX, TOTAL, APPROAMT, AMOUNTPAID, FINALPAID, PDISCOUNT, FULLPAYDATE, BEGBAL from EXPENSEHEAD "
    "where EXPENSENO is not null";

// baseSql must already have a where clause and no order by. The caller has to bind :SEARCH exactly
// when SearchText is not empty, as the parameter is otherwise absent from the text.
std::string BuildSuppExpenseListSql(const std::string& baseSql, const TSuppExpListFilter& f) {
  std::string sql = baseSql;
  if (!f.FullyPaid) sql += " and FULLPAYDATE is null";
  if (!f.SearchText.empty())
    sql += " and (position(:SEARCH in coalesce(SINVOICENO, '')) > 0 or position(:SEARCH in coalesce(TERMSDESC, '')) "
           "> 0 or position(:SEARCH in coalesce(SUPPLIER, '')) > 0 or position(:SEARCH in coalesce(TAXACTC, '')) > 0)";
  // With all three statuses ticked no status condition is needed. With none ticked the list of
  // alternatives stays empty, and only the FULLPAYDATE test above limits the result to open
  // invoices.
  if (!(f.NonPaid && f.PartlyPaid && f.FullyPaid)) {
    // A discount taken settles the invoice just like money paid. The outer parentheses also serve
    // as the call brackets when "abs" is put in front.
    const std::string paid = "(coalesce(FINALPAID, 0) + coalesce(PDISCOUNT, 0))";
    std::vector<std::string> any;
    if (f.NonPaid) any.push_back("(FULLPAYDATE is null and abs" + paid + " < 0.005)");
    // Half a cent is the tolerance. An open invoice of 100 with 60 paid is partly paid; with 98
    // paid and a discount of 2 nothing remains, so it matches neither this group nor the unpaid
    // one.
    if (f.PartlyPaid)
      any.push_back("(FULLPAYDATE is null and abs" + paid + " >= 0.005 and abs(coalesce(TOTAL, 0) - " + paid +
                    ") >= 0.005)");
    if (f.FullyPaid) any.push_back("(FULLPAYDATE is not null)");
    std::string joined;
    for (const std::string& c : any) joined += (joined.empty() ? "" : " or ") + c;
    // The alternatives need their own brackets, or the "or" would escape the search and order
    // conditions joined by "and".
    if (!joined.empty()) sql += " and (" + joined + ")";
  }
  // SUPPINVUNO links the invoice to an order; null and 0 both mean there is none.
  if (!f.POInvoices) sql += " and (SUPPINVUNO is null or SUPPINVUNO = 0)";
  return sql + " order by ORDDATE desc";
}

// Gives a percentage, so callers divide by 100. The header's tax code decides it, for the header
// amounts and for the lines alike.
double TSuppExpenseEntry::TaxRate() const {
  core::TTaxInfo info;
  core::TTaxObj::GetTaxCodeInfo(Header.TAXACTC, info);
  return info.Rate;
}

// Drops whatever invoice was held before, including an open line, without saving it.
void TSuppExpenseEntry::NewInvoice() {
  Lines.clear();
  EditLine = -1;
  Mode = 2;
  Header = {};
  // The number is taken now, not at saving, because NewLine copies it into each line as
  // EXPENSEHEADNO.
  Header.EXPENSENO = core::TDBUtils::GetNextRefNo();
  const base::TDateTime today = base::Date();
  Header.ORDDATE = Header.GLPOSTDATE = Header.DUEDATE = today;
  Header.TAXACTC = core::RoutineFirstText("select first 1 DEFETAC from SETUP");
  // PostLine reads this stored flag to waive the account checks, while the GL date checks look at
  // BegBal itself.
  Header.BEGBAL = BegBal ? "T" : "F";
}

// Replaces the held invoice with the stored one. When the number is not found it returns false
// before touching anything, so the previous header, lines and mode remain.
bool TSuppExpenseEntry::Load(double expenseNo, int mode) {
  auto q = core::OpenRoutineQuery("select * from EXPENSEHEAD where EXPENSENO = :NO", {{"NO", expenseNo}});
  if (q->Eof()) return false;
  auto text = [&](const char* f) { return q->FieldByName(f).AsString(); };
  // Null amounts are read as 0, so the sums below need no null handling.
  auto num = [&](const char* f) { return q->FieldByName(f).IsNull() ? 0.0 : q->FieldByName(f).AsFloat(); };
  auto date = [&](const char* f) {
    return q->FieldByName(f).IsNull() ? base::TDateTime() : q->FieldByName(f).AsDateTime();
  };
  Header = {};
  Header.EXPENSENO = expenseNo;
  Header.SUPPINVUNO = num("SUPPINVUNO");
  Header.SUPPLIER = text("SUPPLIER");
  Header.SINVOICENO = text("SINVOICENO");
  Header.REF = text("REF");
  Header.TAXACTC = text("TAXACTC");
  Header.TERMSDESC = text("TERMSDESC");
  Header.EOM = text("EOM");
  Header.BEGBAL = text("BEGBAL");
  Header.NOTES = text("NOTES");
  Header.TAXORIGIN_ID = static_cast<int>(num("TAXORIGIN_ID"));
  Header.TERMDAYS = static_cast<int>(num("TERMDAYS"));
  Header.DISCDAYS = static_cast<int>(num("DISCDAYS"));
  Header.ORDDATE = date("ORDDATE");
  Header.GLPOSTDATE = date("GLPOSTDATE");
  Header.DUEDATE = date("DUEDATE");
  Header.FullyPaid = !q->FieldByName("FULLPAYDATE").IsNull();
  // This array and the names below are matched by position: a field added to one must go into the
  // other at the same place, or amounts land in the wrong members.
  double* nums[] = {&Header.NETT,       &Header.TAX,        &Header.TOTAL,      &Header.DISCPERCENT,
                    &Header.APPROAMT,   &Header.PAYHOLDAMT, &Header.PAYHOLDTAX, &Header.UNMATCHAMT,
                    &Header.UNTAXAMT,   &Header.TAXRATIO,   &Header.AMOUNTPAID, &Header.FINALPAID,
                    &Header.PDISCOUNT};
  const char* names[] = {"NETT",       "TAX",        "TOTAL",      "DISCPERCENT", "APPROAMT",
                         "PAYHOLDAMT", "PAYHOLDTAX", "UNMATCHAMT", "UNTAXAMT",    "TAXRATIO",
                         "AMOUNTPAID", "FINALPAID",  "PDISCOUNT"};
  for (size_t i = 0; i < std::size(names); ++i) *nums[i] = num(names[i]);
  q->Close();
  Lines.clear();
  // The left join keeps a line whose account is no longer in GLSTRUCTURE; it merely has no
  // description. In EXPENSEDETL, EXPENSENO is the line's own number and EXPENSEHEADNO the
  // invoice's.
  auto l = core::OpenRoutineQuery(
      "select D.*, G.DESCRIPTION GLDESC from EXPENSEDETL D left join GLSTRUCTURE G on G.FULL_ACCOUNT = "
      "D.FULL_ACCOUNT where D.EXPENSEHEADNO = :NO order by D.EXPENSENO",
      {{"NO", expenseNo}});
  for (; !l->Eof(); l->Next()) {
    TSuppExpLine line;
    auto lt = [&](const char* f) { return l->FieldByName(f).AsString(); };
    auto ln = [&](const char* f) { return l->FieldByName(f).IsNull() ? 0.0 : l->FieldByName(f).AsFloat(); };
    line.EXPENSENO = ln("EXPENSENO");
    line.EXPENSEHEADNO = expenseNo;
    line.FULL_ACCOUNT = lt("FULL_ACCOUNT");
    line.GLDESC = lt("GLDESC");
    line.NETT = ln("NETT");
    line.TAX = ln("TAX");
    line.TOTAL = ln("TOTAL");
    line.TAXACTC = lt("TAXACTC");
    line.NOTES = lt("NOTES");
    // Only "F" means pay hold. Null or other text becomes "T", so later code can rely on two
    // values.
    line.APPRO = lt("APPRO") == "F" ? "F" : "T";
    line.REFID = lt("REFID");
    line.JOBNO = lt("JOBNO");
    line.EXPQTY = ln("EXPQTY");
    line.PONAME = lt("PONAME");
    line.EXDT_BANKCODE = lt("EXDT_BANKCODE");
    Lines.push_back(line);
  }
  EditLine = -1;
  Mode = mode;
  return true;
}

bool TSuppExpenseEntry::SupplierExists(const std::string& supplier) {
  return core::RoutineHasRow("select SUPPNAME from SUPPLIER where SUPPNAME = :S", {{"S", supplier}});
}

bool TSuppExpenseEntry::SelectSupplier(const std::string& supplier) {
  // A typed name must be a supplier: an invoice of nobody could never be paid or reported.
  if (!base::Trim(supplier).empty() && !SupplierExists(supplier))
    throw core::EVyxError("Supplier " + supplier + " does not exist.");
  // Checked before the header is changed, so on a refusal the former supplier, terms and tax code
  // stay in place. The check is skipped while no invoice number has been entered.
  if (!base::Trim(Header.SINVOICENO).empty() && TSuppInvUtils::InvoiceExists(supplier, Header.SINVOICENO)) {
    ui::MessageDlg("This invoice number already exists for this supplier.  Please use a different invoice number.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  Header.SUPPLIER = supplier;
  auto q = core::OpenRoutineQuery("select TERMSDESC, EOM, DAYS from SUPPLIER where SUPPNAME = :S", {{"S", supplier}});
  if (!q->Eof()) {
    // SetTerms fills in the values of the named terms first, then the supplier's own EOM and DAYS
    // replace them; a null DAYS gives 0. The due date is therefore worked out again afterwards.
    SetTerms(q->FieldByName("TERMSDESC").AsString());
    Header.EOM = q->FieldByName("EOM").AsString();
    Header.TERMDAYS = q->FieldByName("DAYS").IsNull() ? 0 : q->FieldByName("DAYS").AsInteger();
    DueDateFromTerms();
  }
  q->Close();
  core::TTaxInfo info;
  core::TTaxObj::GetSupplierTaxInfo(supplier, info);
  // Recalculates tax and total at the supplier's rate. The origin is assigned separately below,
  // since SetTaxCode leaves it alone for a supplier's code.
  SetTaxCode(info.Code, true);
  Header.TAXORIGIN_ID = info.Origin;
  return true;
}

// Throws on a duplicate and keeps the old number, whereas SelectSupplier shows a warning and
// returns false. Both checks are needed, as supplier and number can be entered in either order.
void TSuppExpenseEntry::SetInvoiceNo(const std::string& number) {
  if (!base::Trim(number).empty() && TSuppInvUtils::InvoiceExists(Header.SUPPLIER, number))
    throw core::EVyxError(
        "This invoice number already exists for this supplier.  Please use a different invoice number.");
  Header.SINVOICENO = number;
}

void TSuppExpenseEntry::SetTerms(const std::string& termsDesc) {
  Header.TERMSDESC = termsDesc;
  auto q = core::OpenRoutineQuery(
      "select EOM, TERMDAYS, DISCDAYS, DISCPERCENT from SUPPTERMS where DESCRIPT = :D", {{"D", termsDesc}});
  // A description that is not in SUPPTERMS is still kept as text; days, discount and due date then
  // stay as they were.
  if (q->Eof()) return;
  Header.EOM = q->FieldByName("EOM").AsString();
  Header.TERMDAYS = q->FieldByName("TERMDAYS").IsNull() ? 0 : q->FieldByName("TERMDAYS").AsInteger();
  Header.DISCDAYS = q->FieldByName("DISCDAYS").IsNull() ? 0 : q->FieldByName("DISCDAYS").AsInteger();
  Header.DISCPERCENT = q->FieldByName("DISCPERCENT").IsNull() ? 0 : q->FieldByName("DISCPERCENT").AsFloat();
  q->Close();
  DueDateFromTerms();
}

void TSuppExpenseEntry::DueDateFromTerms() {
  // Without an invoice date there is nothing to count from, so the present due date is kept.
  if (Header.ORDDATE.value == 0) return;
  Header.DUEDATE = CalcDueDate(Header.EOM == "T", Header.TERMDAYS, Header.ORDDATE);
}

// The GL post date follows the invoice date and overwrites one entered earlier, so a different
// post date has to be set after this call. Validate checks the period when a new invoice is saved.
void TSuppExpenseEntry::SetInvoiceDate(base::TDateTime date) {
  Header.ORDDATE = date;
  Header.GLPOSTDATE = date;
  DueDateFromTerms();
}

void TSuppExpenseEntry::SetTermDays(int days) {
  Header.TERMDAYS = days;
  DueDateFromTerms();
}

void TSuppExpenseEntry::SetEOM(const std::string& eom) {
  Header.EOM = eom;
  DueDateFromTerms();
}

// A refused date is replaced by today, not by the previous value, and false is returned. Beginning
// balances skip the period check.
bool TSuppExpenseEntry::SetGLPostDate(base::TDateTime date) {
  if (!BegBal) {
    const std::string reason = GlDateReason(date);
    if (!reason.empty()) {
      ui::ErrorBox("The GL Post Date is not valid: " + reason);
      Header.GLPOSTDATE = base::Date();
      return false;
    }
  }
  Header.GLPOSTDATE = date;
  return true;
}

// The part of the total not yet covered by lines, whether approved or on hold: a total of 110 with
// 66 approved and 22 on hold leaves 22.
void TSuppExpenseEntry::Recalc() { Header.UNMATCHAMT = Round2Places(Header.TOTAL - Header.APPROAMT - Header.PAYHOLDAMT); }

// The header tax not yet carried by lines, summed afresh from the lines: a header tax of 10
// against line taxes of 6 leaves 4.
void TSuppExpenseEntry::RecalcUntaxed() {
  double taxes = 0;
  for (const TSuppExpLine& l : Lines) taxes += l.TAX;
  Header.UNTAXAMT = Round2Places(Header.TAX - taxes);
}

// Works downwards from the nett: 200 at a rate of 10 gives tax 20 and total 220. The line balances
// must follow, because both header tax and total have moved.
void TSuppExpenseEntry::SetNett(double nett) {
  TReentry r(guard_);
  Header.NETT = nett;
  Header.TAX = Round2Places(nett * TaxRate() / 100);
  Header.TOTAL = Round2Places(Header.NETT + Header.TAX);
  RecalcUntaxed();
  Recalc();
}

// Accepts a typed tax that differs from the rate. The nett is kept and the total gives way.
void TSuppExpenseEntry::SetTax(double tax) {
  TReentry r(guard_);
  Header.TAX = tax;
  Header.TOTAL = Round2Places(Header.NETT + Header.TAX);
  RecalcUntaxed();
  Recalc();
}

// Keeps the tax and lets the nett give way: a total of 110 with tax 10 gives a nett of 100.
// UNTAXAMT does not depend on either, so only the total's balance is renewed.
void TSuppExpenseEntry::SetTotal(double total) {
  TReentry r(guard_);
  Header.TOTAL = total;
  Header.NETT = Round2Places(Header.TOTAL - Header.TAX);
  Recalc();
}

void TSuppExpenseEntry::SetTaxCode(const std::string& code, bool fromSupplier) {
  Header.TAXACTC = code;
  // A code chosen by hand no longer has the origin that came with the supplier's code.
  if (!fromSupplier) Header.TAXORIGIN_ID = 0;
  // Going through SetNett applies the new rate, which also replaces a tax typed by hand.
  SetNett(Header.NETT);
}

// A stored invoice may always be submitted, with Validate having the last word. A new one must
// have its total and tax fully covered by lines and a total other than zero.
bool TSuppExpenseEntry::CanUpdate() const {
  if (Mode == 1) return true;
  if (Mode != 2) return false;
  return IsZeroAt2(Header.UNMATCHAMT) && IsZeroAt2(Header.UNTAXAMT) && !IsZeroAt2(Header.TOTAL);
}

// ---- Lines

bool TSuppExpenseEntry::NewLine() {
  // The open line is posted first so that UNTAXAMT includes its tax before the remainder for the
  // new line is worked out. If it is refused, it stays open and no line is added.
  if (EditLine >= 0) {
    try {
      PostLine();
    } catch (const std::exception& e) {
      ui::ErrorBox(e.what());
      return false;
    }
  }
  if (base::Trim(Header.SUPPLIER).empty()) {
    ui::MessageDlg("Enter Supplier Name before adding invoice lines.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  // Must be read before the push_back below, after which the list is never empty.
  const bool first = Lines.empty();
  TSuppExpLine line;
  line.EXPENSENO = core::TDBUtils::GetNextRefNo();
  line.EXPENSEHEADNO = Header.EXPENSENO;
  Lines.push_back(line);
  EditLine = static_cast<int>(Lines.size()) - 1;
  lineIsNew_ = true;
  lineAtStart_ = line;
  // Nothing of this line is in the header amounts yet, so the first booking adds its whole total.
  bookedTotal_ = 0;
  if (first) {
    // The first line is proposed with the supplier's own account and the full invoice nett, which
    // suits an invoice with a single line.
    Lines.back().FULL_ACCOUNT =
        core::RoutineFirstText("select FULL_ACCOUNT from SUPPLIER where SUPPNAME = :S", {{"S", Header.SUPPLIER}});
    Lines.back().GLDESC = core::RoutineFirstText("select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :A",
                                                 {{"A", Lines.back().FULL_ACCOUNT}});
    SetLineNett(Header.NETT);
  } else {
    // Later lines are offered the remaining nett. With a total of 110, tax 10 and one line of 60
    // plus 6 posted, 44 is unmatched and 4 untaxed, so 40 is proposed; at a rate of 10 that closes
    // both balances on posting.
    SetLineNett(Round2Places(Header.UNMATCHAMT - Header.UNTAXAMT));
  }
  return true;
}

void TSuppExpenseEntry::BeginLineEdit(int line) {
  // Reopening the same line must not renew the snapshot, or CancelLine would restore half-made
  // changes.
  if (EditLine == line) return;
  // May throw, in which case the former line stays open and the requested one is not opened.
  if (EditLine >= 0) PostLine();
  EditLine = line;
  lineIsNew_ = false;
  lineAtStart_ = Lines[static_cast<size_t>(line)];
  // A posted line's total is already in the header amounts, so later bookings add just the
  // difference.
  bookedTotal_ = lineAtStart_.TOTAL;
}

void TSuppExpenseEntry::SetLineAccount(const std::string& account) {
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  std::string desc;
  // A blank account is accepted while typing; PostLine demands one where it is required. An
  // unknown account throws before the line is changed.
  if (!base::Trim(account).empty()) {
    auto q = core::OpenRoutineQuery("select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :A", {{"A", account}});
    if (q->Eof()) throw core::EVyxError("'" + account + "' is not a valid GL Account.");
    desc = q->Fields(0).AsString();
  }
  l.FULL_ACCOUNT = account;
  l.GLDESC = desc;
}

// Books only the change since the last booking, so it can run after each edit without counting the
// line twice. With 110 approved, of which 66 came from this line, a new total of 88 gives 132.
void TSuppExpenseEntry::BookLineTotal() {
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  double& bucket = l.APPRO == "F" ? Header.PAYHOLDAMT : Header.APPROAMT;
  bucket = Round2Places(bucket + l.TOTAL - bookedTotal_);
  bookedTotal_ = l.TOTAL;
  Recalc();
}

// Needs an open line; with EditLine at -1 the at() call throws. The rate comes from the header's
// tax code, not from the line's.
void TSuppExpenseEntry::SetLineNett(double nett) {
  TReentry r(guard_);
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  l.NETT = nett;
  l.TAX = Round2Places(nett * TaxRate() / 100);
  l.TOTAL = Round2Places(l.NETT + l.TAX);
  BookLineTotal();
}

void TSuppExpenseEntry::SetLineTax(double tax) {
  TReentry r(guard_);
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  l.TAX = tax;
  l.TOTAL = Round2Places(l.NETT + l.TAX);
  BookLineTotal();
}

void TSuppExpenseEntry::SetLineTotal(double total) {
  TReentry r(guard_);
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  const double rate = TaxRate();
  l.TOTAL = total;
  // The nett keeps four decimals while the typed total is left untouched: 100 at a rate of 15
  // gives nett 86.9565 and tax 13.04.
  l.NETT = std::round(total / (1 + rate / 100) * 10000) / 10000;
  l.TAX = Round2Places(l.NETT * rate / 100);
  BookLineTotal();
}

void TSuppExpenseEntry::SetLinePayHold(int line, bool hold) {
  TSuppExpLine& l = Lines.at(static_cast<size_t>(line));
  // Setting the state the line already has must do nothing, or its total would be moved a second
  // time.
  if ((l.APPRO == "F") == hold) return;
  if (hold) {
    // The total moves from one amount to the other, so the sum of both and thus UNMATCHAMT stay
    // the same. This also works on the open line, because the amount setters book its total at
    // once.
    Header.APPROAMT = Round2Places(Header.APPROAMT - l.TOTAL);
    Header.PAYHOLDAMT = Round2Places(Header.PAYHOLDAMT + l.TOTAL);
    l.APPRO = "F";
  } else {
    Header.APPROAMT = Round2Places(Header.APPROAMT + l.TOTAL);
    Header.PAYHOLDAMT = Round2Places(Header.PAYHOLDAMT - l.TOTAL);
    l.APPRO = "T";
  }
  Recalc();
}

// Ends the editing of the open line. If a check throws, the line stays open and UNTAXAMT is
// unchanged, so the user can correct it or cancel.
void TSuppExpenseEntry::PostLine() {
  if (EditLine < 0) return;
  const TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  const bool poInvoice = Header.SUPPINVUNO != 0;
  if (Header.BEGBAL != "T" && !poInvoice) {
    if (base::Trim(l.FULL_ACCOUNT).empty()) throw core::EVyxError("The GL Account is required");
    // Asked for new invoices only, so a stored line on such an account does not block changes to
    // its invoice.
    if (Mode == 2 &&
        core::RoutineHasRow("select first 1 1 from BANKACCS where GLACCOUNT = :A", {{"A", l.FULL_ACCOUNT}}))
      throw core::EVyxError(
          "This GL Account is used by one of your banking accounts (bank, credit card, or merchant account) and "
          "cannot be used in a supplier invoice.\r\rAll inter-banking account transactions are now handled by the "
          "Credit Card Payment, Bank Account Transfer, and Merchant Account Transfer screens.");
  }
  // Books the change in tax since the line was opened: a tax raised from 6 to 8 lowers the untaxed
  // rest by 2. A new line starts from its untouched snapshot.
  Header.UNTAXAMT = Round2Places(Header.UNTAXAMT + lineAtStart_.TAX - l.TAX);
  EditLine = -1;
}

void TSuppExpenseEntry::CancelLine() {
  if (EditLine < 0) return;
  TSuppExpLine& l = Lines.at(static_cast<size_t>(EditLine));
  // The line may have been put on hold or released since it was opened, so its total is taken out
  // of the amount it is in now.
  double& now = l.APPRO == "F" ? Header.PAYHOLDAMT : Header.APPROAMT;
  now = Round2Places(now - l.TOTAL);
  if (lineIsNew_) {
    Lines.erase(Lines.begin() + EditLine);
  } else {
    l = lineAtStart_;
    // Chosen again after the snapshot is back. A line opened as approved with 50, then held and
    // changed to 70, takes 70 off the hold amount and returns 50 to the approved one.
    double& back = l.APPRO == "F" ? Header.PAYHOLDAMT : Header.APPROAMT;
    back = Round2Places(back + l.TOTAL);
  }
  EditLine = -1;
  Recalc();
}

// Hands the line's tax and total back to the open balances. Removing a line of 60 plus 6 from a
// matched invoice leaves 66 unmatched and 6 untaxed, so NewLine proposes 60 again if other lines
// remain.
void TSuppExpenseEntry::DeleteLine(int line) {
  const TSuppExpLine l = Lines.at(static_cast<size_t>(line));
  Header.UNTAXAMT = Round2Places(Header.UNTAXAMT + l.TAX);
  double& bucket = l.APPRO == "F" ? Header.PAYHOLDAMT : Header.APPROAMT;
  bucket = Round2Places(bucket - l.TOTAL);
  Lines.erase(Lines.begin() + line);
  Recalc();
}

// ---- Saving

double TSuppExpenseEntry::NextTaxRatio(double tax, double total, double amountPaid, double storedRatio) {
  // The ratio is the tax still contained in each unit of the unpaid amount. For tax 10 on 110 it
  // starts at 0.0909; after 55 is paid at that ratio, 5 of tax over 55 gives 0.0909 again.
  const double unpaid = total - amountPaid;
  // Nothing is left to spread tax over, and the division below would be by zero.
  if (IsZeroAt2(unpaid)) return 0;
  return (tax - storedRatio * amountPaid) / unpaid;
}

// Throws at the first broken rule. It also fills in a missing due date and the tax ratio, so it
// has to run before Write.
void TSuppExpenseEntry::Validate() {
  TSuppExpHeader& h = Header;
  if (base::Trim(h.SUPPLIER).empty()) throw core::EVyxError("Supplier Name is required");
  // Asked for new invoices only, so notes or pay holds can still be saved when a stored invoice's
  // supplier is no longer found.
  if (Mode == 2 && !SupplierExists(h.SUPPLIER)) throw core::EVyxError("Supplier " + h.SUPPLIER + " does not exist.");
  if (base::Trim(h.SINVOICENO).empty()) throw core::EVyxError("Invoice Number is required");
  if (h.ORDDATE.value == 0) throw core::EVyxError("Invoice Date is required");
  if (Mode == 2) {
    if (h.GLPOSTDATE.value == 0) throw core::EVyxError("GL Post Date is required");
    if (!BegBal) {
      const std::string reason = GlDateReason(h.GLPOSTDATE);
      if (!reason.empty()) throw core::EVyxError("The GL Post Date is not valid: " + reason);
    }
  }
  // Compared by day, since a time of day in either value could otherwise refuse two equal dates.
  if (base::DateOf(h.GLPOSTDATE).value < base::DateOf(h.ORDDATE).value)
    throw core::EVyxError("Invoice Date cannot be later than the GL Post Date");
  if (h.DUEDATE.value == 0) h.DUEDATE = base::Date();
  if (Mode == 2 && IsZeroAt2(h.TOTAL)) throw core::EVyxError("Invoice Total cannot be zero.");
  // A new invoice with a zero total was refused above, so this lets a stored zero invoice through
  // without matching.
  if (!IsZeroAt2(h.TOTAL)) {
    if (!IsZeroAt2(h.UNMATCHAMT)) throw core::EVyxError("Total Amount is not matched.");
    if (!IsZeroAt2(h.UNTAXAMT)) throw core::EVyxError("Tax Amount is not matched.");
  }
  // Uses the previously stored ratio as the tax share of what has been paid; for a new invoice
  // nothing is paid and the result is simply tax over total.
  h.TAXRATIO = NextTaxRatio(h.TAX, h.TOTAL, h.AMOUNTPAID, h.TAXRATIO);
}

// Runs inside the transaction opened by Save and relies on Validate having completed the header.
// The payment columns of a new invoice start at a literal 0.
void TSuppExpenseEntry::Write() {
  const TSuppExpHeader& h = Header;
  if (Mode == 2) {
    core::ExecRoutineSql(
        "insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, ORDDATE, GLPOSTDATE, SINVOICENO, REF, TAXACTC, TAXORIGIN_ID, "
        "NETT, TAX, TOTAL, DUEDATE, TERMSDESC, TERMDAYS, EOM, DISCPERCENT, DISCDAYS, APPROAMT, PAYHOLDAMT, PAYHOLDTAX, "
        "UNMATCHAMT, UNTAXAMT, TAXRATIO, AMOUNTPAID, FINALPAID, PDISCOUNT, BEGBAL, NOTES) values (:EXPENSENO, "
        ":SUPPLIER, :ORDDATE, :GLPOSTDATE, :SINVOICENO, :REF, :TAXACTC, :TAXORIGIN_ID, :NETT, :TAX, :TOTAL, "
        ":DUEDATE, :TERMSDESC, :TERMDAYS, :EOM, :DISCPERCENT, :DISCDAYS, :APPROAMT, :PAYHOLDAMT, :PAYHOLDTAX, "
        ":UNMATCHAMT, :UNTAXAMT, :TAXRATIO, 0, 0, 0, :BEGBAL, :NOTES)",
        {{"EXPENSENO", h.EXPENSENO}, {"SUPPLIER", h.SUPPLIER}, {"ORDDATE", DateOrNull(h.ORDDATE)},
         {"GLPOSTDATE", DateOrNull(h.GLPOSTDATE)}, {"SINVOICENO", h.SINVOICENO}, {"REF", h.REF},
         {"TAXACTC", h.TAXACTC}, {"TAXORIGIN_ID", h.TAXORIGIN_ID}, {"NETT", h.NETT}, {"TAX", h.TAX},
         {"TOTAL", h.TOTAL}, {"DUEDATE", DateOrNull(h.DUEDATE)}, {"TERMSDESC", h.TERMSDESC},
         {"TERMDAYS", h.TERMDAYS}, {"EOM", h.EOM}, {"DISCPERCENT", h.DISCPERCENT}, {"DISCDAYS", h.DISCDAYS},
         {"APPROAMT", h.APPROAMT}, {"PAYHOLDAMT", h.PAYHOLDAMT}, {"PAYHOLDTAX", h.PAYHOLDTAX},
         {"UNMATCHAMT", h.UNMATCHAMT}, {"UNTAXAMT", h.UNTAXAMT}, {"TAXRATIO", h.TAXRATIO}, {"BEGBAL", h.BEGBAL},
         {"NOTES", h.NOTES.empty() ? base::Variant() : base::Variant(h.NOTES)}});
    // Lines are stored with the header's tax code, the one their tax was calculated with.
    for (const TSuppExpLine& l : Lines)
      core::ExecRoutineSql(
          "insert into EXPENSEDETL (EXPENSEHEADNO, EXPENSENO, FULL_ACCOUNT, NETT, TAX, TOTAL, REFID, EXPQTY, JOBNO, "
          "PONAME, NOTES, APPRO, EXDT_BANKCODE, TAXACTC) values (:EXPENSEHEADNO, :EXPENSENO, :FULL_ACCOUNT, :NETT, "
          ":TAX, :TOTAL, :REFID, :EXPQTY, :JOBNO, :PONAME, :NOTES, :APPRO, :EXDT_BANKCODE, :TAXACTC)",
          {{"EXPENSEHEADNO", h.EXPENSENO}, {"EXPENSENO", l.EXPENSENO}, {"FULL_ACCOUNT", l.FULL_ACCOUNT},
           {"NETT", l.NETT}, {"TAX", l.TAX}, {"TOTAL", l.TOTAL}, {"REFID", l.REFID}, {"EXPQTY", l.EXPQTY},
           {"JOBNO", l.JOBNO}, {"PONAME", l.PONAME},
           {"NOTES", l.NOTES.empty() ? base::Variant() : base::Variant(l.NOTES)}, {"APPRO", l.APPRO},
           {"EXDT_BANKCODE", l.EXDT_BANKCODE}, {"TAXACTC", h.TAXACTC}});
    return;
  }
  // A stored invoice keeps its supplier, number, dates of invoice and posting, nett, tax and
  // total; only terms, due date, hold amounts, tax ratio and notes are rewritten.
  core::ExecRoutineSql(
      "update EXPENSEHEAD set TERMSDESC = :TERMSDESC, TERMDAYS = :TERMDAYS, EOM = :EOM, DISCPERCENT = :DISCPERCENT, "
      "DISCDAYS = :DISCDAYS, DUEDATE = :DUEDATE, APPROAMT = :APPROAMT, PAYHOLDAMT = :PAYHOLDAMT, "
      "UNMATCHAMT = :UNMATCHAMT, TAXRATIO = :TAXRATIO, NOTES = :NOTES where EXPENSENO = :EXPENSENO",
      {{"NOTES", h.NOTES.empty() ? base::Variant() : base::Variant(h.NOTES)}, {"TERMSDESC", h.TERMSDESC}, {"TERMDAYS", h.TERMDAYS}, {"EOM", h.EOM}, {"DISCPERCENT", h.DISCPERCENT},
       {"DISCDAYS", h.DISCDAYS}, {"DUEDATE", DateOrNull(h.DUEDATE)}, {"APPROAMT", h.APPROAMT},
       {"PAYHOLDAMT", h.PAYHOLDAMT}, {"UNMATCHAMT", h.UNMATCHAMT}, {"TAXRATIO", h.TAXRATIO},
       {"EXPENSENO", h.EXPENSENO}});
  // Of the stored lines just pay hold and notes are updated, found by their own number; no line is
  // inserted or removed here.
  for (const TSuppExpLine& l : Lines)
    core::ExecRoutineSql("update EXPENSEDETL set APPRO = :APPRO, NOTES = :NOTES where EXPENSENO = :EXPENSENO",
                         {{"APPRO", l.APPRO}, {"NOTES", l.NOTES.empty() ? base::Variant() : base::Variant(l.NOTES)},
                          {"EXPENSENO", l.EXPENSENO}});
}

bool TSuppExpenseEntry::Save() {
  if (Mode == 0) return true;
  try {
    // Posting comes before validation, because the open line's tax must be in UNTAXAMT when the
    // balances are tested.
    if (EditLine >= 0) PostLine();
    Validate();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
  // The header and its lines together: an invoice without its lines would be offered for payment.
  if (!WriteInOneTransaction([this] { Write(); })) return false;
  // Reached only after a successful write; on failure the mode is kept and the entry remains open
  // for another try.
  Mode = 0;
  return true;
}

// Judges the stored invoice, not the one held in memory. It must exist, not come from an order,
// have nothing paid and have no posted payments.
bool TSuppExpenseEntry::CanReverse(double expenseNo) {
  auto q = core::OpenRoutineQuery("select SUPPINVUNO, AMOUNTPAID from EXPENSEHEAD where EXPENSENO = :NO",
                                  {{"NO", expenseNo}});
  if (q->Eof()) return false;
  const double po = q->Fields(0).IsNull() ? 0 : q->Fields(0).AsFloat();
  const double paid = q->Fields(1).IsNull() ? 0 : q->Fields(1).AsFloat();
  q->Close();
  return po == 0 && IsZeroAt2(paid) && !TSuppInvUtils::HasPostedPayments(expenseNo);
}

bool TSuppExpenseEntry::Reverse(double expenseNo, bool begBalScreen) {
  if (!CanReverse(expenseNo)) return false;
  // Undoing an invoice affects the period it was posted in, so that date must still be valid;
  // beginning balances are exempt, as they are when entered.
  if (!begBalScreen) {
    const base::Variant posted =
        core::RoutineFirstValue("select GLPOSTDATE from EXPENSEHEAD where EXPENSENO = :NO", {{"NO", expenseNo}});
    if (!posted.IsNullOrEmpty()) {
      const base::TDateTime date = posted.AsDateTime();
      const std::string reason = GlDateReason(date);
      if (!reason.empty()) {
        ui::ErrorBox("The GL Posting Date of this invoice (" + base::ShortDateText(date) + ") is not valid: " + reason +
                  "\r\rThis invoice cannot be reversed.");
        return false;
      }
    }
  }
  // The question comes last, so the user is not asked about an invoice that would be refused
  // anyway. A "no" returns false just like a refusal.
  if (ui::MessageDlg("Are you sure you wish to reverse this invoice?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  return WriteInOneTransaction([expenseNo] { TSuppInvUtils::DeleteExpense(expenseNo); });
}

}  // namespace purchasing
