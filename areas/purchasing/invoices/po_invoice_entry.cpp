/*
 * Matches a supplier's invoice to the received lines of its purchase orders, posts the result as
 * an invoice with its payable, reverses a posted invoice, and builds the query for the invoice
 * list. Start resets the header and loads the open lines; ticking a line moves its amounts into
 * the running matched sums and the header's home totals, which CanUpdate compares with the typed
 * figures. Update then checks dates and totals and runs Write in one transaction. Lines hidden by
 * the order filter wait in Parked, where neither the sums nor Write take account of them. Reverse
 * needs no loaded lines: it works from the database by the invoice's key.
 */
#include "areas/purchasing/invoices/po_invoice_entry.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_post_history.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/purchasing/po_line_numbers.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/round_cents.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

using core::RoundCents;
double RoundTo(int decimals, double v) { return core::MathUtils().RoundHalfAway(decimals, v); }
int QtyDecimals() { return core::LoadDecimalSettings().GetInvQtyDecimals(); }
double RoundQty(double v) { return RoundTo(QtyDecimals(), v); }
// Sums are formed in 1/10000 units so that repeated adding and taking away of a line leaves no residue.
double AddScaled(double total, double amount, int sign) {
  // Taking 0.1 from 0.3 becomes 3000 - 1000 = 2000, which divides back to 0.2.
  return RoundCents((std::llround(total * 10000) + sign * std::llround(amount * 10000)) / 10000.0);
}

bool IsShippingDescriptor(const std::string& reference) {
  // The blank test comes first, so no descriptor is looked up for an empty reference.
  return !reference.empty() && items::TDescUtils::GetType(reference) == "SHIP";
}

void ShowInfo(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void ShowWarning(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

std::string GeneralNumber(double v) { return base::FloatToStr(v); }

}  // namespace

// Rounds to three decimals whatever quantity decimals are configured, unlike RoundQty. In the
// default rounding mode a tie goes to the even digit: 0.0625 becomes 62.5, then 62, and gives
// 0.062.
double Qty3(double value) { return std::nearbyint(value * 1000) / 1000; }

// The order matters: the invoice date must be set before SetTerms, which derives the due date from
// it, and the supplier and rate must be set before LoadSupplierLines, which reads both. The
// matched sums are zeroed because the lines they were built from are about to be replaced.
void TPOInvoiceEntry::Start(double uno, const std::string& supplier, const std::string& currency, double rate,
                            const std::string& termsDesc) {
  Header = {};
  Header.UNO = uno;
  Header.SUPPNAME = supplier;
  Header.CURCODE = currency;
  // The rate is a divisor throughout the line calculations, so a missing one counts as 1.
  Header.CURRATE = rate == 0 ? 1 : rate;
  Header.CREATEDATE = base::Date();
  Header.INVDATE = Header.GLPOSTDATE = base::Date();
  // Kept on the header even when SetTerms finds no such terms and leaves the other terms fields as
  // they were reset.
  Header.TERMSDESC = termsDesc;
  SetTerms(termsDesc);
  MatchedNett = MatchedTax = MatchedShip = MatchedTotal = 0;
  MatchedCount = 0;
  POFilter.clear();
  LoadSupplierLines();
}

// Takes the invoice's own figures in its currency. The home totals are not touched here, since
// they are built up from the matched lines in ApplyToMatched.
void TPOInvoiceEntry::SetTyped(double fcNett, double fcTax, double fcShip) {
  Header.FCNETT = fcNett;
  Header.FCTAX = fcTax;
  Header.FCSHIP = fcShip;
  Header.FCAMOUNT = fcNett + fcTax + fcShip;
}

// A cleared date leaves the due date as it was and puts the posting date on today. Any other date
// moves both, replacing a posting date that was chosen earlier.
void TPOInvoiceEntry::SetInvoiceDate(base::TDateTime date) {
  Header.INVDATE = date;
  if (date.value != 0) Header.DUEDATE = CalcDueDate(Header.EOM == "T", Header.TERMDAYS, date);
  Header.GLPOSTDATE = date.value == 0 ? base::Date() : date;
}

bool TPOInvoiceEntry::SetTerms(const std::string& termsDesc) {
  auto q = core::OpenRoutineQuery("select TERMDAYS, EOM, DISCPERCENT, DISCDAYS from SUPPTERMS where DESCRIPT = :D",
                                  {{"D", termsDesc}});
  // Unknown terms leave the header untouched. From here on the record is found, and it replaces
  // days set earlier by SetTermDays.
  if (q->Eof()) return false;
  Header.TERMSDESC = termsDesc;
  Header.HasTerms = true;
  Header.TERMDAYS = q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
  Header.EOM = q->Fields(1).AsString();
  Header.DISCPERCENT = q->Fields(2).AsFloat();
  Header.DISCDAYS = q->Fields(3).AsFloat();
  if (Header.INVDATE.value != 0) Header.DUEDATE = CalcDueDate(Header.EOM == "T", Header.TERMDAYS, Header.INVDATE);
  return true;
}

// Overrides only the number of days; the end-of-month flag and the discount stay with the terms.
// TermDaysSet lets Write store the days even when no terms record was found.
void TPOInvoiceEntry::SetTermDays(int days) {
  Header.TERMDAYS = days;
  Header.TermDaysSet = true;
  if (Header.INVDATE.value != 0) Header.DUEDATE = CalcDueDate(Header.EOM == "T", days, Header.INVDATE);
}

// Rebuilds the matchable lines from the supplier's order lines that are not closed. The old lines
// go together with their ticks, so the matched sums have to be zeroed along with a reload, as
// Start does.
void TPOInvoiceEntry::LoadSupplierLines() {
  Lines.clear();
  Parked.clear();
  POList.clear();
  const int costDecimals = core::LoadDecimalSettings().GetUnitCostDecimals();
  const double rate = Header.CURRATE;
  // The unreversed receipts of each line: their quantity and the newest one's price.
  auto q = core::OpenRoutineQuery(
      "select D.UNIQU_, D.PONUM, D.REFERENCE, D.DESCRIPT, D.TYPES, D.SUPPPARTNO, D.QTY, D.MATCHED, D.MULTIPLIER, "
      "D.SUPPUM, D.EXRATE, D.TAXACTC, D.CLOSED, D.FINALDELI, D.ITEMGRP, D.JOBNO, "
      "(select sum(R.QTYR) from PORECS R where R.UNIQU_ = D.UNIQU_ and (R.REVERSE is null or R.REVERSE <> 'T')), "
      "(select first 1 R.PRICE from PORECS R where R.UNIQU_ = D.UNIQU_ and (R.REVERSE is null or R.REVERSE <> 'T') "
      "order by R.UNIQFORREC desc), "
      "(select first 1 J.REFID from JOBDETL J where J.JOBNO = D.JOBNO and J.PRIMOUT = 'T') "
      "from PODETL D join PORDER P on P.PONUM = D.PONUM "
      "where P.SUPPNAME = :SUPPNAME and (D.CLOSED is null or D.CLOSED <> 'T') order by D.PONUM, D.LINE, D.UNIQU_",
      {{"SUPPNAME", Header.SUPPNAME}});
  for (; !q->Eof(); q->Next()) {
    TPOInvLine l;
    l.UNO = q->Fields(0).AsFloat();
    l.PONUM = q->Fields(1).AsString();
    l.REFERENCE = q->Fields(2).AsString();
    l.DESCRIPT = q->Fields(3).AsString();
    l.TYPES = q->Fields(4).AsString();
    // A blank supplier part number falls back to the line's own reference.
    l.SUPPPARTNO = base::Trim(q->Fields(5).AsString()).empty() ? l.REFERENCE : q->Fields(5).AsString();
    l.ORDQTY = q->Fields(6).AsFloat();
    const double matched = q->Fields(7).AsFloat();
    // The multiplier divides unit prices here and quantities in Write, so null and zero both count
    // as 1.
    const double m = q->Fields(8).IsNull() || q->Fields(8).AsFloat() == 0 ? 1 : q->Fields(8).AsFloat();
    l.MULTIPLIER = m;
    l.UNIT = q->Fields(9).AsString();
    const double ex = q->Fields(10).IsNull() ? 1 : q->Fields(10).AsFloat();
    l.EXRATE = ex;
    l.BAC = q->Fields(11).AsString();
    l.CLOSED = base::Trim(q->Fields(12).AsString()).empty() ? "F" : q->Fields(12).AsString();
    l.FINALDELI = q->Fields(13).AsString();
    l.ITEMGRP = q->Fields(14).AsString();
    const double r = q->Fields(16).AsFloat();
    const double u = q->Fields(17).AsFloat();
    l.JOB_PRIMOUT = q->Fields(18).AsString();
    const bool shippingCharge = l.REFERENCE == "SHIPPING";
    // Without a receipt or a price there is nothing to match. Lines with the reference SHIPPING
    // are exempt, as a charge need not have been received.
    if (u == 0 && r == 0 && !shippingCharge) continue;
    // What is still to be invoiced, in order units. With 6 received, 2 matched and a multiplier of
    // 12, t is 4 and the supplier quantity 48. At a price of 24 the extended price p0 is 96, and
    // 10 percent tax makes x0 9.60.
    const double t = r - matched;
    l.SUPPRECDQTY = l.SUPPINVQTY = shippingCharge ? 1 : RoundQty(m * t);
    const double p0 = RoundCents(u * t);
    const double x0 = RoundCents(p0 * core::TTaxObj::GetTaxCodeRate(l.BAC) / 100);
    l.FCRPRICE = u * rate / m;
    l.FCUPRICE = u * ex / m;
    // The order's own rate leads to the invoice currency, and the header's rate leads back to home
    // currency. With p0 at 96, an order rate of 1.5 and an invoice rate of 1.6, FCPRICE is 144.00
    // and PRICE is 96 * 1.5 / 1.6 = 90.00; tax of 9.60 becomes 14.40 and 9.00.
    l.FCPRICE = RoundCents(ex * p0);
    l.FCTAX = RoundCents(ex * x0);
    const double s = ex / rate;
    l.UPRICE = l.RPRICE = RoundTo(costDecimals, u * s);
    l.PRICE = RoundCents(s * p0);
    l.TAX = RoundCents(s * x0);
    // Stock items take their average cost and descriptors their unit cost; a line of another type
    // keeps the field's initial value.
    if (l.TYPES == "Stock")
      l.UNITCOST = items::TItemUtils::GetAvgCost(l.REFERENCE);
    else if (l.TYPES == "Descriptor")
      l.UNITCOST = items::TDescUtils::GetUnitCost(l.REFERENCE);
    l.QTYR = RoundQty(r);
    // RECDQTY holds the quantity matched by earlier invoices, while QTYR holds the quantity
    // received. ClosedAfterMatch depends on this difference.
    l.RECDQTY = RoundQty(matched);
    l.OSQTY = Qty3(l.ORDQTY - matched);
    l.Shipping = l.TYPES == "SHIP" || (l.TYPES == "Descriptor" && IsShippingDescriptor(l.REFERENCE));
    // Only an exact zero drops out. When more was matched than is now received, the quantity is
    // negative and the line stays available. The test stands before POList is filled, so an order
    // appears there only if it has a line to match.
    if (l.SUPPRECDQTY == 0) continue;
    if (std::find(POList.begin(), POList.end(), l.PONUM) == POList.end()) POList.push_back(l.PONUM);
    Lines.push_back(std::move(l));
  }
  q->Close();
}

void TPOInvoiceEntry::ApplyToMatched(const TPOInvLine& l, int sign) {
  if (l.Shipping)
    MatchedShip = AddScaled(MatchedShip, l.FCPRICE, sign);
  else
    MatchedNett = AddScaled(MatchedNett, l.FCPRICE, sign);
  MatchedTax = AddScaled(MatchedTax, l.FCTAX, sign);
  MatchedTotal = RoundCents(RoundCents(MatchedNett) + RoundCents(MatchedTax) + RoundCents(MatchedShip));
  MatchedCount += sign;
  // The header's home totals follow the matched lines.
  if (l.Shipping)
    Header.SHIP = AddScaled(Header.SHIP, l.PRICE, sign);
  else
    Header.NETT = AddScaled(Header.NETT, l.PRICE, sign);
  Header.TAX = AddScaled(Header.TAX, l.TAX, sign);
  Header.AMOUNT = RoundCents(Header.NETT + Header.TAX + Header.SHIP);
}

bool TPOInvoiceEntry::SetMatched(size_t line, bool matched) {
  TPOInvLine& l = Lines.at(line);
  // A repeated tick stops here, so a line cannot be counted twice or taken out without having been
  // added. An index out of range has already raised an exception in at().
  if (l.Posted == matched) return false;
  l.Posted = matched;
  ApplyToMatched(l, matched ? 1 : -1);
  return true;
}

bool TPOInvoiceEntry::CanUpdate() const {
  // Differences are taken at 4 decimals, so that 50.01 against 50.00 counts as the 0.01 it was typed as.
  auto within = [](double a, double b) { return RoundTo(4, std::fabs(a - b)) < 0.01; };
  // Each part must agree to less than a cent; a difference of exactly 0.01 fails. FCAMOUNT needs
  // no test of its own, being the sum of the three. The count keeps an invoice of zeros with no
  // line ticked from passing.
  return within(Header.FCNETT, MatchedNett) && within(Header.FCTAX, MatchedTax) &&
         within(Header.FCSHIP, MatchedShip) && MatchedCount > 0;
}

// The code's rate is a percentage: 200.00 at 10 gives 20.00. A line with the reference SHIPPING is
// taxed only if its code applies to shipping.
void TPOInvoiceEntry::LineTaxFromCode(TPOInvLine& l) const {
  const bool taxed = l.REFERENCE != "SHIPPING" || core::TTaxObj::IsShippingTaxable(l.BAC);
  l.FCTAX = taxed ? RoundCents(l.FCPRICE * core::TTaxObj::GetTaxCodeRate(l.BAC) / 100) : 0;
}

// Derives the home amounts from those in the invoice currency, so it has to run after them. The
// foreign unit prices are per supplier unit, hence the multiplier: 3.00 at a rate of 1.6 with a
// multiplier of 12 gives 3 / 1.6 * 12 = 22.50 per order unit.
void TPOInvoiceEntry::LineHomeAmounts(TPOInvLine& l) const {
  const double rate = Header.CURRATE;
  l.TAX = RoundCents(l.FCTAX / rate);
  l.PRICE = RoundCents(l.FCPRICE / rate);
  l.RPRICE = RoundTo(4, l.FCRPRICE / rate * l.MULTIPLIER);
  l.UPRICE = RoundTo(4, l.FCUPRICE / rate * l.MULTIPLIER);
}

// Applies one typed value and recalculates what depends on it. The quantity cases call the method
// again with the new extended price, so that tax and home amounts are worked out in one place.
// False means that nothing was changed.
bool TPOInvoiceEntry::EditLine(size_t line, TField field, double value) {
  TPOInvLine& l = Lines.at(line);
  if (l.Posted) {
    ShowInfo("Sorry - You must clear the Match checkbox before you can change amounts.");
    return false;
  }
  const int qd = QtyDecimals();
  switch (field) {
    case TField::SUPPINVQTY: {
      const int cmp = core::CompareAtDecimals(value, l.SUPPRECDQTY, qd);
      // The test follows the sign, so that credits are covered too: invoicing -5 against -3
      // received warns just as 5 against 3 does. It is only a warning, and the quantity is taken
      // either way.
      if ((value >= 0 && cmp > 0) || (value < 0 && cmp < 0))
        ShowWarning("WARNING: The invoice quantity is greater than the quantity received to date.");
      l.SUPPINVQTY = value;
      return EditLine(line, TField::FCPRICE, RoundCents(l.SUPPINVQTY * l.FCUPRICE));
    }
    case TField::SUPPRECDQTY:
      l.SUPPRECDQTY = value;
      return EditLine(line, TField::FCPRICE, RoundCents(l.SUPPRECDQTY * l.FCUPRICE));
    // This case does not go on through FCPRICE, because that would derive the unit price again and
    // could alter what was typed: 3 at 0.333 makes 1.00, and dividing back would give 0.33 at two
    // decimals.
    case TField::FCUPRICE:
      l.FCUPRICE = value;
      l.FCPRICE = RoundCents(l.SUPPINVQTY * l.FCUPRICE);
      LineTaxFromCode(l);
      LineHomeAmounts(l);
      break;
    case TField::FCPRICE:
      l.FCPRICE = value;
      LineTaxFromCode(l);
      // With no quantity there is nothing to divide by, so the unit price stays as it was.
      if (l.SUPPINVQTY != 0) l.FCUPRICE = RoundTo(qd, l.FCPRICE / l.SUPPINVQTY);
      LineHomeAmounts(l);
      break;
    // A typed tax stands until a price or quantity of the line is edited, which works the tax out
    // from the code again.
    case TField::FCTAX:
      l.FCTAX = value;
      l.TAX = RoundCents(l.FCTAX / Header.CURRATE);
      break;
  }
  return true;
}

// Shows the lines of one order, or all lines when the number is empty. Parked lines come back
// first, so changing from one order straight to another loses none. They are appended at the end,
// so the loaded order of the lines is not restored.
void TPOInvoiceEntry::SetPOFilter(const std::string& poNumber) {
  for (TPOInvLine& l : Parked) Lines.push_back(std::move(l));
  Parked.clear();
  POFilter = poNumber;
  if (poNumber.empty()) return;
  // Lines about to be parked are unmatched first. Otherwise their amounts would stay in the sums
  // and the header while Write, which goes over Lines alone, left them out.
  for (size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i].PONUM != poNumber && Lines[i].Posted) SetMatched(i, false);
  std::vector<TPOInvLine> kept;
  for (TPOInvLine& l : Lines) (l.PONUM == poNumber ? kept : Parked).push_back(std::move(l));
  Lines = std::move(kept);
}

// Adds a charge that has no order line yet and counts it as matched at once. The tax is taken as
// given, not worked out from the code. False, with nothing added, when the order does not exist.
bool TPOInvoiceEntry::AddShippingLine(const std::string& poNumber, double charge, double tax,
                                      const std::string& taxCode) {
  if (!core::RoutineHasRow("select PONUM from PORDER where PONUM = :P", {{"P", poNumber}})) return false;
  TPOInvLine l;
  l.PONUM = poNumber;
  l.REFERENCE = l.SUPPPARTNO = "SHIPPING";
  l.TYPES = "SHIP";
  l.DESCRIPT = "Shipping Charges " + base::ShortDateText(base::Date());
  l.UNIT = "EA";
  // One unit at a multiplier of 1 makes the unit price and the extended price the same figure, so
  // a charge of 80.00 at a rate of 1.6 is 80.00 in all foreign prices and 50.00 in all home ones.
  l.ORDQTY = l.SUPPRECDQTY = l.SUPPINVQTY = l.MULTIPLIER = 1;
  l.FCUPRICE = l.FCRPRICE = l.FCPRICE = RoundCents(charge);
  l.PRICE = l.UPRICE = l.RPRICE = RoundCents(charge / Header.CURRATE);
  l.BAC = taxCode;
  l.FCTAX = RoundCents(tax);
  l.TAX = RoundCents(l.FCTAX / Header.CURRATE);
  l.CLOSED = "F";
  // Its order line is written at the invoice's rate.
  l.EXRATE = Header.CURRATE;
  l.Shipping = true;
  Lines.push_back(l);
  // The tick and the call below belong together, as in SetMatched; setting the flag alone would
  // leave the charge out of the sums.
  Lines.back().Posted = true;
  ApplyToMatched(Lines.back(), 1);
  return true;
}

// Adds up the ticked lines afresh, independently of the running totals, and compares the home
// amounts with the header at two decimals. It gives one line of text for each figure that differs,
// and an empty text when all agree.
std::string TPOInvoiceEntry::HeaderMismatchText() const {
  double nett = 0, ship = 0, tax = 0;
  for (const TPOInvLine& l : Lines) {
    if (!l.Posted) continue;
    (l.Shipping ? ship : nett) += RoundCents(l.PRICE);
    tax += RoundCents(l.TAX);
  }
  const double amount = RoundCents(RoundCents(tax) + RoundCents(ship) + RoundCents(nett));
  std::string text;
  auto check = [&](const char* name, double lines, double header) {
    if (core::CompareAtDecimals(lines, header, 2) != 0)
      text += std::string(name) + " lines: " + GeneralNumber(RoundCents(lines)) + "  " + name +
              " header: " + GeneralNumber(header) + "\r";
  };
  check("NETT", nett, Header.NETT);
  check("SHIP", ship, Header.SHIP);
  check("TAX", tax, Header.TAX);
  check("AMOUNT", amount, Header.AMOUNT);
  return text;
}

// Tells whether the order line is finished once this invoice is counted in. The invoiced quantity
// is first brought to order units: 4 matched earlier plus 72 / 12 makes 10, which closes a line
// ordered at 10. On a final delivery, reaching the received quantity is enough, so 4 plus 48 / 12
// closes it when only 8 arrived. A line already closed is not opened again.
std::string TPOInvoiceEntry::ClosedAfterMatch(const TPOInvLine& l) {
  if (l.CLOSED == "T") return "T";
  const int qd = QtyDecimals();
  const double total = l.RECDQTY + l.SUPPINVQTY / l.MULTIPLIER;
  if (l.FINALDELI != "T") return core::CompareAtDecimals(total, l.ORDQTY, qd) >= 0 ? "T" : l.CLOSED;
  if (core::CompareAtDecimals(total, l.QTYR, qd) >= 0) return "T";
  return core::CompareAtDecimals(total, l.ORDQTY, qd) >= 0 ? "T" : l.CLOSED;
}

// Writes the order line for a charge added by AddShippingLine and returns its new key, or 0 when
// the order is not found. The line takes over the order's required date as its due date.
double TPOInvoiceEntry::InsertShippingPOLine(const TPOInvLine& l) const {
  auto order = core::OpenRoutineQuery("select REQDATE from PORDER where PONUM = :P", {{"P", l.PONUM}});
  if (order->Eof()) return 0;
  const base::Variant reqDate = order->Fields(0).Value();
  order->Close();
  // Taken outside the callback because it is also the result, which Write stores as the line's
  // UNO.
  const double key = shell::GetNextUniqueNo();
  core::InsertWithNextPOLine(l.PONUM, [&](double line) {
    // The line goes in as received but unmatched; the UPDATEPODETL call in Write then passes the
    // matched quantity, as for the other lines.
    core::ExecRoutineSql(
        "insert into PODETL (JOBNO, STAGE, ITEMGRP, PONUM, UNIQU_, REFERENCE, SUPPPARTNO, TYPES, DESCRIPT, UNIT, "
        "SUPPUM, PRICE, EXTPRICE, QTY, QTYR, MATCHED, GST, TAXACTC, PODETL_DUEDATE, FCURRENCY, EXRATE, FXPRICE, "
        "FXEXTPRICE, FXGST, LINE, PODETL_UNAMESID, PODETL_SOURCE, PODETL_CREATETIME) values ('', '', '', :PONUM, "
        ":UNIQU, 'SHIPPING', 'SHIPPING', 'SHIP', :DESCRIPT, 'EA', 'EA', :PRICE, :PRICE, 1, 1, 0, :GST, :TAXACTC, "
        ":DUEDATE, :FCURRENCY, :EXRATE, :FXPRICE, :FXPRICE, :FXGST, :LINE, :USERID, 0, :CREATED)",
        {{"PONUM", l.PONUM},
         {"UNIQU", key},
         {"DESCRIPT", "Shipping Charges " + base::ShortDateText(base::Date())},
         {"PRICE", RoundCents(l.PRICE)},
         {"GST", RoundCents(l.TAX)},
         {"TAXACTC", l.BAC},
         {"DUEDATE", reqDate},
         {"FCURRENCY", Header.CURCODE},
         {"EXRATE", Header.CURRATE},
         {"FXPRICE", RoundCents(l.FCPRICE)},
         {"FXGST", RoundCents(l.FCTAX)},
         {"LINE", line},
         {"USERID", shell::TLoginUtils::GetCurrentUserNum()},
         {"CREATED", core::GetServerTimestamp()}});
  });
  return key;
}

namespace {

bool LedgerTypeG() { return core::RoutineFirstText("select first 1 LEDGERTYPE from GLSETUP") == "G"; }

// A date of zero means no date and is stored as null.
base::Variant DateValue(base::TDateTime d) { return d.value == 0 ? base::Variant::Null() : base::Variant(d); }

// Records a payable of zero as paid by copying its header into a payment row. The invoice list
// counts a zero invoice as paid only when it has such a row. Write must have inserted the
// EXPENSEHEAD row before, since it is read back here.
void RecordZeroPayment(double expenseNo) {
  auto h = core::OpenRoutineQuery(
      "select ORDDATE, DUEDATE, SUPPLIER, SINVOICENO, REF, NETT, TAX, TOTAL, TERMSDESC from EXPENSEHEAD "
      "where EXPENSENO = :NO",
      {{"NO", expenseNo}});
  if (h->Eof()) return;
  const std::string terms = h->FieldByName("TERMSDESC").AsString();
  std::string bank, payType;
  if (TSuppUtils::SuppTermsAreCreditCard(terms)) {
    bank = TSuppUtils::GetBankAcctFromSuppTerms(terms);
    payType = TSuppUtils::GetPayTypeFromSuppTerms(terms);
  }
  // The defaults come in as a pair: when the terms give no bank, a pay type they did give is
  // replaced too. The first pay type of method FILE is preferred, then the system default.
  if (bank.empty()) {
    bank = core::TSysDefUtils::GetSystemDefString("SUPPBANKACC");
    payType = TSuppUtils::GetPayTypeFirstByMethod("FILE");
    if (payType.empty()) payType = core::TSysDefUtils::GetSystemDefString("SUPPPAYTYPE");
  }
  core::ExecRoutineSql(
      "insert into EXPENSEPAID (EXPENSEHEADNO, EXPENSENO, EGROUP, ORDDATE, DUEDATE, SUPPLIER, SINVOICENO, PDDATE, "
      "CHECKNO, PAID, PAYREF, REMAINAMT, SELECTAMT, DISCPERCENT, DISCOUNTDUE, PDISCOUNT, NETT, TAX, TOTAL, BANKCODE, "
      "PAYTYPE, EXPP_PAY_METHOD) values (:HEADNO, :NO, :EGROUP, :ORDDATE, :DUEDATE, :SUPPLIER, :SINVOICENO, :PDDATE, "
      "'n/a', 'T', :PAYREF, 0, 0, 0, 0, 0, :NETT, :TAX, :TOTAL, :BANKCODE, :PAYTYPE, :METHOD)",
      {{"HEADNO", expenseNo},
       {"NO", core::TDBUtils::GetNextRefNo()},
       {"EGROUP", core::TDBUtils::GetNextRefNo()},
       {"ORDDATE", h->FieldByName("ORDDATE").Value()},
       {"DUEDATE", h->FieldByName("DUEDATE").Value()},
       {"SUPPLIER", h->FieldByName("SUPPLIER").AsString()},
       {"SINVOICENO", h->FieldByName("SINVOICENO").AsString()},
       {"PDDATE", core::GetServerDate()},
       {"PAYREF", h->FieldByName("REF").AsString()},
       {"NETT", h->FieldByName("NETT").AsFloat()},
       {"TAX", h->FieldByName("TAX").AsFloat()},
       {"TOTAL", h->FieldByName("TOTAL").AsFloat()},
       {"BANKCODE", bank},
       {"PAYTYPE", payType},
       {"METHOD", TSuppUtils::GetPayMethodFromSuppPayType(payType)}});
  h->Close();
}

}  // namespace

// Stores the invoice, its lines and its payable, and reports the new payable's key and the orders
// that had a line closed. It changes UNO on new shipping lines and relies on the caller for the
// transaction and for undoing that change after a failure.
void TPOInvoiceEntry::Write(std::vector<std::string>& closedPOs, double& expenseNo) {
  const TPOInvHeader& h = Header;
  // Term days are stored when terms were found or days were typed; the other terms fields only
  // when terms were found. Otherwise they go in as null.
  core::ExecRoutineSql(
      "insert into SUPPINV (UNO, SUPPNAME, INVNO, DESCRIPT, INVDATE, DUEDATE, GLPOSTDATE, CREATEDATE, TERMSDESC, "
      "TERMDAYS, EOM, DISCPERCENT, DISCDAYS, CURCODE, SUPPINV_CURRATE, FCNETT, FCTAX, FCSHIP, FCAMOUNT, NETT, TAX, "
      "SHIP, AMOUNT) values (:UNO, :SUPPNAME, :INVNO, :DESCRIPT, :INVDATE, :DUEDATE, :GLPOSTDATE, :CREATEDATE, "
      ":TERMSDESC, :TERMDAYS, :EOM, :DISCPERCENT, :DISCDAYS, :CURCODE, :RATE, :FCNETT, :FCTAX, :FCSHIP, :FCAMOUNT, "
      ":NETT, :TAX, :SHIP, :AMOUNT)",
      {{"UNO", h.UNO},
       {"SUPPNAME", h.SUPPNAME},
       {"INVNO", h.INVNO},
       {"DESCRIPT", h.DESCRIPT},
       {"INVDATE", DateValue(h.INVDATE)},
       {"DUEDATE", DateValue(h.DUEDATE)},
       {"GLPOSTDATE", DateValue(h.GLPOSTDATE)},
       {"CREATEDATE", DateValue(h.CREATEDATE)},
       {"TERMSDESC", h.TERMSDESC},
       {"TERMDAYS", h.HasTerms || h.TermDaysSet ? base::Variant(h.TERMDAYS) : base::Variant::Null()},
       {"EOM", h.HasTerms ? base::Variant(h.EOM) : base::Variant::Null()},
       {"DISCPERCENT", h.HasTerms ? base::Variant(h.DISCPERCENT) : base::Variant::Null()},
       {"DISCDAYS", h.HasTerms ? base::Variant(h.DISCDAYS) : base::Variant::Null()},
       {"CURCODE", h.CURCODE},
       {"RATE", h.CURRATE},
       {"FCNETT", h.FCNETT},
       {"FCTAX", h.FCTAX},
       {"FCSHIP", h.FCSHIP},
       {"FCAMOUNT", h.FCAMOUNT},
       {"NETT", h.NETT},
       {"TAX", h.TAX},
       {"SHIP", h.SHIP},
       {"AMOUNT", h.AMOUNT}});
  // New charges need their order line first, because its key is used below both as LUNO of the
  // invoice line and to update the order line.
  for (TPOInvLine& l : Lines)
    if (l.Posted && l.UNO == 0 && l.TYPES == "SHIP") l.UNO = InsertShippingPOLine(l);

  auto add = core::NewRoutineQuery(
      "execute procedure ADDSUPPINVDETL (:UNO, :PONUM, :REFERENCE, :ORDQTY, :OSQTY, :RECDQTY, :UPRICE, :PRICE, :BAC, "
      ":CLOSED, :TAX, :RPRICE, :INVQTY, :UIID, :LUNO, :DESCRIPT, :UNIT, :UNITCOST, :FCUPRICE, :FCRPRICE, :FCPRICE, "
      ":FCTAX, :POSTED, :SUPPRECDQTY, :SUPPINVQTY, :EXRATE)");
  auto upd = core::NewRoutineQuery("execute procedure UPDATEPODETL (:UNIQU, :CLOSED, :PONUM, :MATCHED)");
  add->Prepare();
  upd->Prepare();
  for (const TPOInvLine& l : Lines) {
    if (!l.Posted) continue;
    // INVQTY and RECDQTY are stored in order units and the SUPP quantities in supplier units, so
    // 48 with a multiplier of 12 is stored as 48 and as 4.
    const core::TSqlParams values = {{"UNO", h.UNO},
                                     {"PONUM", l.PONUM},
                                     {"REFERENCE", l.REFERENCE},
                                     {"ORDQTY", l.ORDQTY},
                                     {"OSQTY", Qty3(l.OSQTY)},
                                     {"RECDQTY", Qty3(l.SUPPRECDQTY / l.MULTIPLIER)},
                                     {"UPRICE", l.UPRICE},
                                     {"PRICE", RoundCents(l.PRICE)},
                                     {"BAC", l.BAC},
                                     {"CLOSED", l.CLOSED},
                                     {"TAX", RoundCents(l.TAX)},
                                     {"RPRICE", l.RPRICE},
                                     {"INVQTY", Qty3(l.SUPPINVQTY / l.MULTIPLIER)},
                                     {"UIID", shell::GetNextUniqueNo()},
                                     {"LUNO", l.UNO},
                                     {"DESCRIPT", l.DESCRIPT},
                                     {"UNIT", l.UNIT},
                                     {"UNITCOST", l.UNITCOST},
                                     {"FCUPRICE", l.FCUPRICE},
                                     {"FCRPRICE", l.FCRPRICE},
                                     {"FCPRICE", RoundCents(l.FCPRICE)},
                                     {"FCTAX", RoundCents(l.FCTAX)},
                                     {"POSTED", std::string("T")},
                                     {"SUPPRECDQTY", Qty3(l.SUPPRECDQTY)},
                                     {"SUPPINVQTY", Qty3(l.SUPPINVQTY)},
                                     {"EXRATE", l.EXRATE}};
    for (const auto& [name, value] : values) add->ParamByName(name).Value = value;
    add->ExecSQL();
    // Works from the matched quantity read at loading, to which ClosedAfterMatch itself adds this
    // invoice.
    const std::string closed = ClosedAfterMatch(l);
    upd->ParamByName("UNIQU").Value = l.UNO;
    upd->ParamByName("CLOSED").Value = closed;
    upd->ParamByName("PONUM").Value = l.PONUM;
    // This is the invoice's own quantity, not a new total. Reverse passes the stored INVQTY with
    // the opposite sign to take it back.
    upd->ParamByName("MATCHED").Value = Qty3(l.SUPPINVQTY / l.MULTIPLIER);
    upd->ExecSQL();
    // An order with several closing lines is listed once.
    if (closed == "T" && std::find(closedPOs.begin(), closedPOs.end(), l.PONUM) == closedPOs.end())
      closedPOs.push_back(l.PONUM);
  }

  // The payable.
  const double n = core::RoutineFirstFloat("select sum(PRICE) from SUPPINVDEL where UNO = :UNO", {{"UNO", h.UNO}});
  // Net and tax come from the stored lines, not from the header, so a difference the user accepted
  // in Update does not reach the payable. Shipping lines are part of the net here.
  const double x = core::RoutineFirstFloat("select sum(TAX) from SUPPINVDEL where UNO = :UNO", {{"UNO", h.UNO}});
  expenseNo = shell::GetNextUniqueNo();
  // TAXRATIO is the tax's share of the total: 9.00 in 99.00 gives about 0.0909. A total of zero
  // would divide by zero, so it is stored as 1.
  core::ExecRoutineSql(
      "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, SUPPLIER, TAXACTC, TOTAL, TAX, NETT, DUEDATE, SINVOICENO, "
      "AMOUNTPAID, PDISCOUNT, TERMSDESC, TERMDAYS, EOM, DISCDAYS, DISCPERCENT, APPROAMT, UNMATCHAMT, UNTAXAMT, "
      "FINALPAID, PAYHOLDAMT, PAYHOLDTAX, TAXRATIO, GENFROM, SUPPINVUNO, REF, GLPOSTDATE) values (:NO, :ORDDATE, "
      ":SUPPLIER, '', :TOTAL, :TAX, :NETT, :DUEDATE, :SINVOICENO, 0, 0, :TERMSDESC, :TERMDAYS, :EOM, :DISCDAYS, "
      ":DISCPERCENT, :TOTAL, 0, 0, 0, 0, 0, :TAXRATIO, 'POInvoice', :UNO, :REF, :GLPOSTDATE)",
      {{"NO", expenseNo},
       {"ORDDATE", DateValue(h.INVDATE)},
       {"SUPPLIER", h.SUPPNAME},
       {"TOTAL", n + x},
       {"TAX", x},
       {"NETT", n},
       {"DUEDATE", DateValue(h.DUEDATE)},
       {"SINVOICENO", h.INVNO},
       {"TERMSDESC", h.TERMSDESC},
       {"TERMDAYS", h.TERMDAYS},
       {"EOM", h.EOM},
       {"DISCDAYS", h.DISCDAYS},
       {"DISCPERCENT", h.DISCPERCENT},
       {"TAXRATIO", n + x == 0 ? 1.0 : x / (n + x)},
       {"UNO", h.UNO},
       {"REF", h.DESCRIPT},
       {"GLPOSTDATE", DateValue(h.GLPOSTDATE)}});
  // The payable gets one detail row per order and tax code. Two orders, one of them with two
  // codes, make three rows.
  auto groups = core::OpenRoutineQuery(
      "select PONUM, BAC, sum(PRICE), sum(TAX) from SUPPINVDEL where UNO = :UNO group by PONUM, BAC", {{"UNO", h.UNO}});
  for (; !groups->Eof(); groups->Next()) {
    const double gn = groups->Fields(2).AsFloat(), gx = groups->Fields(3).AsFloat();
    core::ExecRoutineSql(
        "insert into EXPENSEDETL (EXPENSEHEADNO, EXPENSENO, FULL_ACCOUNT, NETT, TAX, TOTAL, TAXACTC, APPRO, REFID, "
        "PONAME) values (:HEADNO, :NO, '', :NETT, :TAX, :TOTAL, :TAXACTC, 'T', :REFID, :PONAME)",
        {{"HEADNO", expenseNo},
         {"NO", shell::GetNextUniqueNo()},
         {"NETT", gn},
         {"TAX", gx},
         {"TOTAL", gn + gx},
         {"TAXACTC", groups->Fields(1).AsString()},
         {"REFID", h.INVNO},
         {"PONAME", groups->Fields(0).AsString()}});
  }
  groups->Close();
  if (LedgerTypeG() && core::CompareAtDecimals(h.AMOUNT, 0, 2) == 0) RecordZeroPayment(expenseNo);
  // Checked only after all lines are updated, since one invoice can close several lines of an
  // order and the last of them decides.
  for (const std::string& po : closedPOs)
    if (core::PurchaseOrderAllLinesClosed(po)) core::SetPOStatus(po, "Closed");
}

// Checks the header, asks about differing totals, posts, and then may offer to record a payment.
// False means that nothing was posted, because a check failed, the user declined or the write did
// not succeed; the entry can be corrected and tried again.
bool TPOInvoiceEntry::Update() {
  TPOInvHeader& h = Header;
  if (base::Trim(h.INVNO).empty()) {
    ShowInfo("Please enter an Invoice No");
    return false;
  }
  try {
    if (h.GLPOSTDATE.value == 0) throw core::EVyxError("GL Post Date is required");
    // GlDateReason gives an empty text for an acceptable date. Raising here brings both failures
    // to the one error box below.
    const std::string reason = GlDateReason(h.GLPOSTDATE);
    if (!reason.empty()) throw core::EVyxError("The GL Post Date is not valid: " + reason);
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
  const std::string mismatch = HeaderMismatchText();
  // A difference is only a question; answering yes posts the invoice with the header totals as
  // they stand.
  if (!mismatch.empty() &&
      ui::MessageDlg("Warning: The invoice header totals do not match the summed totals of the detail lines for this "
                     "invoice:\r\r" +
                         mismatch + "\rDo you wish to go ahead and post this invoice anyway?",
                     ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  // Parts that cancel out are refused, for example a net of 10.00 with shipping of -10.00. A zero
  // invoice must have zero in each part.
  const bool zero = core::CompareAtDecimals(h.AMOUNT, 0, 2) == 0;
  if (zero && (core::CompareAtDecimals(h.FCNETT, 0, 2) != 0 || core::CompareAtDecimals(h.FCTAX, 0, 2) != 0 ||
               core::CompareAtDecimals(h.FCSHIP, 0, 2) != 0)) {
    ShowWarning(
        "An invoice whose total amount is zero may not have merchandise, tax, or shipping subtotals that are "
        "non-zero.");
    return false;
  }
  // The header checks of the SUPPINV row.
  try {
    if (h.INVDATE.value == 0) throw core::EVyxError("Invoice Date is required");
    if (h.GLPOSTDATE.value == 0) h.GLPOSTDATE = base::Date();
    const std::string reason = GlDateReason(h.GLPOSTDATE);
    if (!reason.empty()) throw core::EVyxError("The GL Post Date is not valid: " + reason);
    // Whole days are compared, so a time of day in either value plays no role, and posting on the
    // invoice date is accepted.
    if (base::DateOf(h.GLPOSTDATE) < base::DateOf(h.INVDATE))
      throw core::EVyxError("Invoice Date cannot be later than the GL Post Date");
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    return false;
  }
  // Write gives new shipping lines their order line's key. If that stayed after a failed write,
  // the next try would take the order line as existing and not insert it.
  const std::vector<TPOInvLine> before = Lines;
  std::vector<std::string> closedPOs;
  double expenseNo = 0;
  if (!WriteInOneTransaction([&] { Write(closedPOs, expenseNo); })) {
    Lines = before;  // shipping lines keep UNO 0 for the next try
    return false;
  }
  // With no matched line counted, CanUpdate is false, so the same invoice does not qualify for
  // posting twice.
  MatchedCount = 0;
  ShowInfo("Update successfully completed.");
  // Asked only after the transaction has ended, so declining leaves the posted invoice in place.
  // Zero invoices are left out because Write has already recorded their payment.
  if (LedgerTypeG() && !zero && TSuppUtils::SuppTermsAreCreditCard(h.TERMSDESC) && expenseNo != 0 &&
      ui::MessageDlg("The invoice you just created has Credit Card payment terms.\rWould you like to record payment "
                     "for this invoice now?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    TfrmSuppExpPay::ShowPaymentForInvoice("SINGLE", expenseNo);
  return true;
}

// Undoes what Write stored for one invoice, found by its key. The checks all come before the
// question to the user and before the first change.
bool TPOInvoiceEntry::Reverse(double uno) {
  if (!core::ExpenseExists(uno)) {
    ShowWarning("Sorry - This PO Invoice was created before Build 125 and may not be deleted");
    return false;
  }
  if (!core::ExpenseHasNoPayments(uno)) {
    ShowWarning("Sorry - You cannot reverse an Invoice that has been partially or fully paid.");
    return false;
  }
  const base::Variant posted =
      core::RoutineFirstValue("select GLPOSTDATE from SUPPINV where UNO = :UNO", {{"UNO", uno}});
  // An invoice without a posting date has no period to check and goes straight to the
  // confirmation.
  if (!posted.IsNullOrEmpty()) {
    const base::TDateTime date = posted.AsDateTime();
    const std::string reason = GlDateReason(date);
    if (!reason.empty()) {
      ui::ErrorBox("The GL Posting Date of this invoice (" + base::ShortDateText(date) + ") is not valid: " +
                reason + "\r\rThis invoice cannot be reversed.");
      return false;
    }
  }
  if (ui::MessageDlg("Are you sure you wish to reverse this Invoice?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  return WriteInOneTransaction([&] {
    const core::TSqlParams key = {{"UNO", uno}};
    // Payments and detail rows are found through EXPENSEHEAD, so they must go before it.
    core::ExecRoutineSql(
        "delete from EXPENSEPAID where EXPENSEHEADNO in (select EXPENSENO from EXPENSEHEAD where SUPPINVUNO = :UNO)",
        key);
    core::ExecRoutineSql(
        "delete from EXPENSEDETL where EXPENSEHEADNO in (select EXPENSENO from EXPENSEHEAD where SUPPINVUNO = :UNO)",
        key);
    core::ExecRoutineSql("delete from EXPENSEHEAD where SUPPINVUNO = :UNO", key);
    // The fixed 'F' marks the order lines as open again, whether or not it was this invoice that
    // closed them.
    auto upd = core::NewRoutineQuery("execute procedure UPDATEPODETL (:UNIQU, 'F', :PONUM, :MATCHED)");
    upd->Prepare();
    // Order lines of type SHIP are removed with the invoice. Their keys are only collected in the
    // loop, and the rows are deleted after the query is closed and the invoice lines that refer to
    // them are gone.
    std::vector<double> shippingLines;
    auto lines = core::OpenRoutineQuery(
        "select S.PONUM, S.INVQTY, S.LUNO, D.TYPES from SUPPINVDEL S left join PODETL D on D.UNIQU_ = S.LUNO "
        "where S.UNO = :UNO",
        key);
    for (; !lines->Eof(); lines->Next()) {
      upd->ParamByName("UNIQU").Value = lines->Fields(2).AsFloat();
      upd->ParamByName("PONUM").Value = lines->Fields(0).AsString();
      // An invoice line stored with 4 passes -4, which cancels the quantity passed by Write.
      upd->ParamByName("MATCHED").Value = -lines->Fields(1).AsFloat();
      upd->ExecSQL();
      if (lines->Fields(3).AsString() == "SHIP") shippingLines.push_back(lines->Fields(2).AsFloat());
    }
    lines->Close();
    core::ExecRoutineSql("delete from SUPPINVDEL where UNO = :UNO", key);
    for (double line : shippingLines) core::ExecRoutineSql("delete from PODETL where UNIQU_ = :L", {{"L", line}});
    core::ExecRoutineSql("delete from SUPPINV where UNO = :UNO", key);
  });
}

// Builds the list query with one row per invoice and its payments summed up. The inner join leaves
// out invoices that have no payable. The status bits count only for ledger type G, and the
// transfer choices only for other types.
std::string BuildPOInvoiceListSql(bool ledgerTypeG, int statusBits, bool transferred, bool untransferred,
                                  const std::string& searchText, const std::string& homeCurrency) {
  // An opening piece that each foreign column completes with its name and "end". Invoices in home
  // currency show null there, not a repeat of the home amounts.
  const std::string fc = "case when S.CURCODE = " + core::SqlStr(homeCurrency) + " then null else S.";
  std::string sql =
      "select S.UNO, S.SUPPNAME, S.INVNO, S.DESCRIPT, S.INVDATE, S.DUEDATE, S.GLPOSTDATE, S.CURCODE, S.NETT, "
      "S.TAX, S.SHIP, S.AMOUNT, S.TRANSFER_DT, " +
      fc + "FCNETT end FCNETT, " + fc + "FCTAX end FCTAX, " + fc + "FCSHIP end FCSHIP, " + fc +
      "FCAMOUNT end FCAMOUNT, coalesce(sum(P.TOTAL), 0) + coalesce(sum(P.PDISCOUNT), 0) PAID, count(P.EXPENSENO) "
      "PAYMENTS from SUPPINV S join EXPENSEHEAD H on H.SUPPINVUNO = S.UNO left join EXPENSEPAID P on "
      "P.EXPENSEHEADNO = H.EXPENSENO and (P.REVERSED is null or P.REVERSED <> 'T')";
  std::vector<std::string> where;
  // The null test keeps invoices without payments, for which the left join delivers nulls.
  if (ledgerTypeG) where.push_back("(P.PAID is null or P.PAID = 'T')");
  // Choosing both transfer states, or neither, adds no condition and lists everything.
  if (!ledgerTypeG && transferred && !untransferred) where.push_back("S.TRANSFER_DT is not null");
  if (!ledgerTypeG && untransferred && !transferred) where.push_back("S.TRANSFER_DT is null");
  const std::string search = base::Trim(searchText);
  if (!search.empty()) {
    const std::string lit = core::SqlStr(base::UpperCase(search));
    where.push_back("(upper(S.SUPPNAME) containing " + lit + " or upper(S.DESCRIPT) containing " + lit +
                    " or upper(S.INVNO) containing " + lit + ")");
  }
  for (size_t i = 0; i < where.size(); ++i) sql += (i == 0 ? " where " : " and ") + where[i];
  sql +=
      " group by S.UNO, S.SUPPNAME, S.INVNO, S.DESCRIPT, S.INVDATE, S.DUEDATE, S.GLPOSTDATE, S.CURCODE, S.NETT, "
      "S.TAX, S.SHIP, S.AMOUNT, S.TRANSFER_DT, S.FCNETT, S.FCTAX, S.FCSHIP, S.FCAMOUNT";
  // Bit 1 stands for unpaid, 2 for partly paid and 4 for paid. All three together need no filter.
  // The conditions go into "having" because they test sums over the payments.
  if (ledgerTypeG && (statusBits & 7) != 7) {
    // Discount counts as settled, so 98.00 paid with 2.00 discount covers an invoice of 100.00.
    const std::string paid = "(coalesce(sum(P.TOTAL), 0) + coalesce(sum(P.PDISCOUNT), 0))";
    auto cmp = [](const std::string& a, const std::string& b) {
      return "(select COMPARE_RESULT from COMPARE_CURRENCY(" + a + ", " + b + "))";
    };
    std::vector<std::string> any;
    if (statusBits & 1)
      any.push_back("((S.AMOUNT = 0 and count(P.EXPENSENO) = 0) or (S.AMOUNT <> 0 and " + cmp(paid, "0") + " = 0))");
    // For a negative invoice the comparison is turned round: with an amount of -100 and -40 paid,
    // -100 is below -40, so it is partly paid. At -100 paid the two are equal and the condition
    // for bit 4 holds instead.
    if (statusBits & 2)
      any.push_back("(" + cmp(paid, "0") + " <> 0 and ((S.AMOUNT > 0 and " + cmp(paid, "S.AMOUNT") +
                    " < 0) or (S.AMOUNT < 0 and " + cmp("S.AMOUNT", paid) + " < 0)))");
    if (statusBits & 4)
      any.push_back("((S.AMOUNT = 0 and count(P.EXPENSENO) > 0) or (S.AMOUNT > 0 and " + cmp(paid, "S.AMOUNT") +
                    " >= 0) or (S.AMOUNT < 0 and " + cmp("S.AMOUNT", paid) + " >= 0))");
    sql += " having ";
    // With no status chosen the list is deliberately empty, as a "having" without a condition
    // would not be valid SQL.
    if (any.empty())
      sql += "1 = 0";
    else
      for (size_t i = 0; i < any.size(); ++i) sql += (i == 0 ? "" : " or ") + any[i];
  }
  return sql + " order by S.INVDATE desc";
}

}  // namespace purchasing
