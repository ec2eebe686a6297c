/*
 * Turns a sales order into an invoice, reverses an invoice with a credit memo, or writes a
 * miscellaneous invoice for a whole order. A Load method sets the invoice type first, then reads
 * the order's facts through SetJobNo, then fills the header and adds the lines. Save numbers the
 * invoice, has the lines calculate themselves from its type and cost settings, validates the lines
 * and then the header, and only then inserts. In the same transaction it moves the order lines'
 * invoiced quantities, the shipments and the pick characteristics forward, or back for a credit
 * memo. The short lookups and updates share one process-wide set of keyed queries.
 */
#include "core/data/receivables/sales_invoice.h"

#include <algorithm>
#include <cmath>

#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/keyed_query.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sales/invoice_status.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/round_cents.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"

namespace core {

namespace {

constexpr const char* kBreak = "\r\n";

// Rounds both sides before comparing, so floating-point noise does not count as a difference. At 2
// decimals 10.001 and 10.004 are equal, while 10.004 and 10.006 differ.
bool DiffersAt(int decimals, double a, double b) {
  return MathUtils().RoundHalfAway(decimals, a) != MathUtils().RoundHalfAway(decimals, b);
}
// These three readers turn NULL into empty, 0 or ZeroDate, after which it can no longer be told
// from a real value. Where the difference matters, as with DAYS and ACTCOST, the callers test
// IsNull themselves.
std::string Text(const db::TField& f) { return f.IsNull() ? std::string() : f.AsString(); }
double Number(const db::TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
base::TDateTime When(const db::TField& f) { return f.IsNull() ? base::ZeroDate : f.AsDateTime(); }

std::string Money(double v) { return GetDecimalSettings().FormatMoney(true, v); }
// Used for foreign currency amounts in messages, which take a fixed two decimals instead of the
// money format from the settings.
std::string Plain(double v) { return base::FormatFloat("#,##0.00", v); }

// The invoice's own statements on JOBDATA2, prepared once for the run.
class TSalesInvoiceQueries : public TVyxQueryObj {
 public:
  std::string ClassName() const override { return "TSalesInvoiceQueries"; }
  // A function-local static, so the holder comes into being at first use and not during program
  // start.
  static TSalesInvoiceQueries& Instance() {
    static TSalesInvoiceQueries instance;
    return instance;
  }
};

// The key stands for the statement, so the SQL text under one key must stay the same from call to
// call and only the parameters may vary. A statement with other text needs a key of its own.
db::TQuery& KeyedInvoiceQuery(const std::string& key, const std::string& sql, const TSqlParams& params = {}) {
  return BoundQuery(TSalesInvoiceQueries::Instance(), key, sql, params);
}

// Judges by the first column, so a found row with NULL there would count as no row. The statements
// used with it select a column that their where or join clause has already matched.
bool KeyedHasRow(const std::string& key, const std::string& sql, const TSqlParams& params) {
  return !QueryFirstValue(KeyedInvoiceQuery(key, sql, params)).IsNull();
}

// A sum or max over no rows gives NULL, which becomes 0 here. The cost and quantity calculations
// rely on that for an order line that has not been invoiced yet.
double KeyedFloat(const std::string& key, const std::string& sql, const TSqlParams& params) {
  const base::Variant v = QueryFirstValue(KeyedInvoiceQuery(key, sql, params));
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

// The number of rows changed is not looked at: an update that matches no row passes without an
// error.
void KeyedExec(const std::string& key, const std::string& sql, const TSqlParams& params) {
  KeyedInvoiceQuery(key, sql, params).ExecSQL();
}

// Each failed rule goes to the list and, when asked, is raised at once.
void Fail(std::vector<std::string>& errors, bool raiseAtFirst, const std::string& message) {
  // The message is stored before the throw, so the list holds it even when the caller catches the
  // exception.
  errors.push_back(message);
  if (raiseAtFirst) throw EVyxError(message);
}

void CheckLength(std::vector<std::string>& errors, bool raiseAtFirst, const std::string& prefix,
                 const std::string& caption, const std::string& value, size_t limit) {
  // A value exactly at the limit passes: an item code of length 30 is accepted and one of 31
  // fails.
  if (value.size() > limit)
    Fail(errors, raiseAtFirst, prefix + caption + " length exceeds " + std::to_string(limit) + " characters.");
}

}  // namespace

// SetJobNo and Save pass the failures they catch through here, so the user reads the reason
// together with the statement that no invoice results.
std::string NewInvoiceErrorText(const std::string& reason) {
  return std::string("New Invoice creation error:") + kBreak + kBreak + reason + kBreak + kBreak +
         "THE NEW INVOICE WILL NOT BE CREATED.";
}

// ---- TSalesInvoiceDetails

TSalesInvoiceDetail& TSalesInvoiceDetails::Add() {
  // Each line is a heap object of its own, so a reference returned here stays valid while further
  // lines are added. The line gets a pointer to its collection, through which it later finds its
  // invoice.
  items_.push_back(std::make_unique<TSalesInvoiceDetail>(this));
  return *items_.back();
}

// ---- TSalesInvoiceDetail

TSalesInvoice& TSalesInvoiceDetail::GetInvoice() const {
  // The calculations depend on the invoice's type and cost setting, so a line outside an invoice
  // raises an error here rather than following a null pointer.
  if (!collection_ || !collection_->Invoice()) throw EVyxError("Invoice detail does not have parent Invoice.");
  return *collection_->Invoice();
}

// With raiseAtFirst the first broken rule throws; without it the remaining rules still run and
// their messages gather in Errors. Save calls it after CalcAmounts and with raiseAtFirst set, so
// one bad line stops the invoice before anything is inserted.
void TSalesInvoiceDetail::Validate(bool raiseAtFirst) {
  Errors.clear();
  const std::string line = "Line No. " + base::FloatToStr(SORTNO) + ": ";
  const struct {
    const char* caption;
    const std::string& value;
    size_t limit;
  } lengths[] = {
      {"Item Code", REFID, 30},        {"Item Description", DESCRIPT, 60}, {"Line Type", LINETYPE, 15},
      {"Unit of Measure", UNIT, 10},   {"TYPES field", TYPES, 8},          {"Linked PO No.", PONAME, 20},
      {"Supplier Name", SUPPNAME, 50}, {"Stage ID", STAGEID, 10},          {"REFCODE field", REFCODE, 20},
      {"Tax Code", TAXACTC, 10},
  };
  for (const auto& l : lengths) CheckLength(Errors, raiseAtFirst, line, l.caption, l.value, l.limit);
  const std::string so = "SO no. " + JOBNO + ": ";
  if (base::Trim(REFID).empty()) Fail(Errors, raiseAtFirst, so + "Reference ID cannot be blank.");
  // Only Stock and Descriptor lines are looked up in a table. A line of another type passes with
  // whatever reference it has, as long as it is not blank.
  if (LINETYPE == "Stock" &&
      !KeyedHasRow("ItemExists", "select ITEMCODE from ITEM where ITEMCODE = :CODE", {{"CODE", REFID}}))
    Fail(Errors, raiseAtFirst, so + "Reference ID " + REFID + " is not a valid stock item.");
  if (LINETYPE == "Descriptor" &&
      !KeyedHasRow("DescriptorExists", "select ID from DESCRIPT where ID = :ID", {{"ID", REFID}}))
    Fail(Errors, raiseAtFirst, so + "Reference ID " + REFID + " is not a valid descriptor.");
  // A blank tax code is allowed and skips the lookup; one that is filled in must exist in TAXACT.
  if (!base::Trim(TAXACTC).empty() &&
      !KeyedHasRow("TaxCodeExists", "select TAXACTC from TAXACT where TAXACTC = :CODE", {{"CODE", TAXACTC}}))
    Fail(Errors, raiseAtFirst, so + "Tax Code " + TAXACTC + " is not valid.");
  // INVDETLNO carries the order line's JOBDETNO. The cost sums, the pick characteristics and the
  // invoiced quantity all find the order line by it, so 0 would leave them without one.
  if (INVDETLNO == 0) Fail(Errors, raiseAtFirst, so + "Job detail line ID (JOBDETNO) is 0.");
}

// Works in one of three ways, by invoice type: a credit memo takes over stored amounts, a
// miscellaneous invoice only extends its prices, and an order invoice also works out cost and tax.
// It starts from the JobLine and Rev fields, which it leaves unchanged, so LoadOrderInvoice can
// run it for the totals and Save can run it again.
void TSalesInvoiceDetail::CalcAmounts() {
  const TSalesInvoice& invoice = GetInvoice();
  const TDecimalSettingsObj& decimals = GetDecimalSettings();
  // A credit memo does not recalculate from price and quantity. It uses the amounts
  // LoadReversalLines took from the invoice with the sign turned, so a tax rate or precision
  // changed since then leaves no remainder between the two.
  if (invoice.InvoiceType == sitCreditMemo) {
    EXTPRICE = RoundCents(RevExtPrice);
    FXEXTPRICE = RoundCents(RevFXExtPrice);
    ACTCOST = decimals.RoundUnitCost(RevActCost);
    EXTCOST = RevExtCost;  // back exactly what the invoice took off the picks
    TAX = RoundCents(RevTax);
    FXTAX = RoundCents(RevFXTax);
    POTAX = RoundCents(RevPOTax);
    return;
  }
  // Quantity and prices are rounded to their own precision before they are multiplied, so the
  // stored extension agrees with the stored quantity and price.
  QTY = decimals.RoundInvQuantity(QTY);
  UNITPRCE = decimals.RoundUnitPrice(UNITPRCE);
  FXUNITPRCE = decimals.RoundUnitPrice(FXUNITPRCE);
  UNITCOST = decimals.RoundUnitCost(UNITCOST);
  OLDPRICE = decimals.RoundUnitPrice(OLDPRICE);
  EXTPRICE = RoundCents(UNITPRCE * QTY);
  FXEXTPRICE = RoundCents(FXUNITPRCE * QTY);
  // A miscellaneous invoice stops here, and its line keeps whatever cost and tax it already held.
  if (invoice.InvoiceType != sitOrder) return;
  // This must come before CalcPickedCost, which prices units beyond the picks at ACTCOST.
  ACTCOST = decimals.RoundUnitCost(CalcUnitActCost());
  double picked = 0;
  // The value of the picks comes first. Without picks the cost is quantity times ACTCOST, or times
  // UNITCOST when the order line has no actual cost; a NULL read as 0 would otherwise book the
  // line at no cost. For 3 units at an ACTCOST of 2.50 that gives 7.50.
  EXTCOST = CalcPickedCost(picked) ? picked : RoundCents(JobLineActCostIsNull ? QTY * UNITCOST : ACTCOST * QTY);
  // Guards the division by the ordered quantity. With 10 ordered and a line tax of 5.00, invoicing
  // 4 gives a share of 0.4 and a tax of 2.00.
  if (decimals.RoundInvQuantity(JobLineQty) != 0) {
    // The invoiced share of the order line carries the same share of its tax.
    const double share = QTY / JobLineQty;
    TAX = RoundCents(share * JobLineTax);
    FXTAX = RoundCents(share * JobLineFXTax);
    POTAX = RoundCents(share * JobLinePOTax);
  } else {
    // With no ordered quantity there is no share to take, so the tax comes from the rate of the
    // tax code, as a percentage of the price already rounded to cents: 3 units at 10.00 and a rate
    // of 10 give 3.00. The foreign amount uses the same rate.
    TTaxInfo info;
    TTaxObj::GetTaxCodeInfo(TAXACTC, info);
    TAX = RoundCents(RoundCents(UNITPRCE * QTY) * info.Rate / 100);
    FXTAX = RoundCents(RoundCents(FXUNITPRCE * QTY) * info.Rate / 100);
    POTAX = 0;
  }
}

// Gives the order line's own actual cost when the order is set to use it. Otherwise it spreads the
// cost not yet invoiced over the units invoiced now: 100.00 entered, 40.00 invoiced before and 6
// units now give 10.00 each. A quantity of 0 returns 0 before the division.
double TSalesInvoiceDetail::CalcUnitActCost() {
  if (GetInvoice().UseJobLineActCost) return JobLineActCost;
  if (QTY == 0) return 0;
  // The cost entered against the order line that earlier invoices have not taken yet, per unit invoiced now.
  const double entered = KeyedFloat("EnteredCost", "select sum(QTY * COST) from DETLENTR where JOBDETNO = :JOBDETNO",
                                    {{"JOBDETNO", INVDETLNO}});
  // Credit memo lines are stored with a negative QTY and a positive ACTCOST, so they lower this
  // sum and their cost becomes available to invoice again.
  const double invoiced = KeyedFloat(
      "InvoicedCost", "select sum(QTY * ACTCOST) from INVDETL where JOBNO = :JOBNO and INVDETLNO = :JOBDETNO",
      {{"JOBNO", JOBNO}, {"JOBDETNO", INVDETLNO}});
  return (entered - invoiced) / QTY;
}

// Returns false and leaves cost alone when the line is not stock, has no quantity or has no net
// picks; CalcAmounts then falls back to a unit cost. Otherwise it charges the picked value that
// earlier invoices have not taken off.
bool TSalesInvoiceDetail::CalcPickedCost(double& cost) {
  if (LINETYPE != "Stock" || QTY == 0) return false;
  const TDecimalSettingsObj& decimals = GetDecimalSettings();
  // The picks of the line book their value as the stock leaves; the invoices take it off, a credit memo puts
  // its invoice's share back.
  const TSqlParams line{{"JOBDETNO", INVDETLNO}};
  const char* picks =
      "from ITEMH H where H.TYPES = 'PICK' and H.UNIQFORREC in (select D.UNUMBER from DETLENTR D where D.JOBDETNO = "
      ":JOBDETNO)";
  // Picks are held in ITEMH as negative quantities, so the sign is turned to get a positive picked
  // quantity and value.
  const double pickedQty = KeyedFloat("PickedQty", std::string("select sum(-H.QTY) ") + picks, line);
  // A net of 0 covers both an order line without picks and one whose picks cancel out.
  if (decimals.RoundInvQuantity(pickedQty) == 0) return false;
  const double pickedValue = KeyedFloat("PickedValue", std::string("select sum(-(H.QTY * H.COST)) ") + picks, line);
  const TSqlParams invoiced{{"JOBNO", JOBNO}, {"JOBDETNO", INVDETLNO}};
  const double invoicedQty =
      KeyedFloat("InvoicedQty", "select sum(QTY) from INVDETL where JOBNO = :JOBNO and INVDETLNO = :JOBDETNO", invoiced);
  const double invoicedCost = KeyedFloat(
      "InvoicedExtCost", "select sum(EXTCOST) from INVDETL where JOBNO = :JOBNO and INVDETLNO = :JOBDETNO", invoiced);
  // Lines of credit memos count as negative in both invoiced sums, so what they gave back is part
  // of what is left. With 10 picked for 50.00 and 4 invoiced for 20.00, 6 units worth 30.00
  // remain.
  const double leftQty = pickedQty - invoicedQty, leftValue = pickedValue - invoicedCost;
  if (decimals.CompareInvQuantities(QTY, leftQty) >= 0) {
    // The rest of the picks, and any units beyond them at the line's cost.
    const double beyond = decimals.RoundInvQuantity(QTY - std::max(leftQty, 0.0));
    // Taking the whole remaining value, instead of a computed share, leaves no residue from
    // division. With 6 units worth 30.00 left, invoicing 8 at an ACTCOST of 5.00 costs 30.00 plus
    // 2 times 5.00, which is 40.00.
    cost = leftValue + (beyond == 0 ? 0 : RoundCents(beyond * (JobLineActCostIsNull ? UNITCOST : ACTCOST)));
  } else {
    // A part of the rest takes its proportion of the value: 3 out of 6 units worth 30.00 cost
    // 15.00.
    cost = leftValue * QTY / leftQty;
  }
  return true;
}

// True when the item has at least one characteristic that is not fixed. The separate NULL test is
// needed because in SQL a comparison of NULL with 'T' is not true, and such a characteristic
// counts as variable.
bool TSalesInvoiceDetail::HasVariableChars(const std::string& itemCode) {
  return KeyedHasRow("HasVariableChars",
                     "select first 1 U.UDFNAME from ITEMUDF U join ITEMCHAR C on C.CHARNAME = U.UDFNAME "
                     "where U.ITEMCODE = :ITEMCODE and (C.FIXED <> 'T' or C.FIXED is null)",
                     {{"ITEMCODE", itemCode}});
}

// An order invoice stamps its number on the line's picked characteristics that are neither
// reversed nor already invoiced, so those of earlier invoices keep theirs. A credit memo clears
// the stamp of the invoice it reverses, which makes them open for a new invoice. A miscellaneous
// invoice changes none.
void TSalesInvoiceDetail::UpdatePickChars() {
  const TSalesInvoice& invoice = GetInvoice();
  if (invoice.InvoiceType == sitOrder)
    KeyedExec("PickCharsInvoiced",
              "update PICKCHAR set INVOICESUBNO = :SUBNO where JOBDETNO = :JOBDETNO and ITEMCODE = :ITEMCODE and "
              "(REVERSED is null or REVERSED = 'F') and INVOICESUBNO is null",
              {{"SUBNO", invoice.SubNo}, {"JOBDETNO", INVDETLNO}, {"ITEMCODE", REFID}});
  else if (invoice.InvoiceType == sitCreditMemo)
    KeyedExec("PickCharsCredited",
              "update PICKCHAR set INVOICESUBNO = null where JOBDETNO = :JOBDETNO and JOBNO = :JOBNO and "
              "INVOICESUBNO = :SUBNO",
              {{"JOBDETNO", INVDETLNO}, {"JOBNO", invoice.JobNo}, {"SUBNO", invoice.ReversedSubNo}});
}

// The quantity of a credit memo line is negative, so the same statement takes it back: 10 invoiced
// and a credit of 4 leave 6. LoadOrderInvoice subtracts this column from ACTQTY to find what is
// still to invoice. Without coalesce a NULL would stay NULL whatever is added.
void TSalesInvoiceDetail::AddInvoicedQty() {
  KeyedExec("AddInvoicedQty",
            "update JOBDETL set INVOICEQTY = coalesce(INVOICEQTY, 0) + :QTY where JOBDETNO = :JOBDETNO",
            {{"QTY", QTY}, {"JOBDETNO", INVDETLNO}});
}

std::string TSalesInvoiceDetail::BuildInsertSQL() {
  TSQLInsertMaker& m = InsertMaker;
  // The maker is a member and outlives the call, so it is emptied first; otherwise a second call
  // would add to the columns of the previous one.
  m.Reset();
  m.TableName = "INVDETL";
  m.AddStringValue("JOBNO", JOBNO);
  m.AddFloatValue("SERNO", SERNO);
  m.AddStringValue("SUBNO", SUBNO);
  m.AddStringValue("REFID", REFID);
  m.AddStringValue("DESCRIPT", DESCRIPT);
  m.AddFloatValue("UNITPRCE", UNITPRCE);
  m.AddFloatValue("UNITCOST", UNITCOST);
  m.AddFloatValue("QTY", QTY);
  m.AddStringValue("UNIT", UNIT);
  m.AddStringValue("TYPES", TYPES);
  m.AddFloatValue("TAX", TAX);
  m.AddStringValue("NOTES", NOTES);
  m.AddFloatValue("EXTCOST", EXTCOST);
  m.AddFloatValue("POTAX", POTAX);
  m.AddFloatValue("EXTPRICE", EXTPRICE);
  // ZeroDate is what a NULL date was read as, so it goes back to the table as NULL and not as a
  // real date.
  m.AddDateTimeOrNull("DATEENTR", DATEENTR, base::ZeroDate);
  m.AddStringValue("INVNOTES", INVNOTES);
  m.AddFloatValue("ACTQTY", ACTQTY);
  m.AddFloatValue("ACTCOST", ACTCOST);
  m.AddFloatValue("MARGIN", MARGIN);
  m.AddStringValue("PONAME", PONAME);
  m.AddStringValue("SUPPNAME", SUPPNAME);
  m.AddFloatValue("QLENGTH", QLENGTH);
  m.AddFloatValue("QWIDTH", QWIDTH);
  m.AddFloatValue("FLENGTH", FLENGTH);
  m.AddFloatValue("FWIDTH", FWIDTH);
  m.AddFloatValue("CFACTOR", CFACTOR);
  m.AddStringValue("STAGEID", STAGEID);
  m.AddDateTimeOrNull("REFDATE", REFDATE, base::ZeroDate);
  m.AddStringValue("REFCODE", REFCODE);
  m.AddFloatValue("CONSTANT", CONSTANT);
  // This is the order line's JOBDETNO, by which later invoices sum up what has been invoiced. The
  // line's own unique number is ITEMHUNO, drawn in Save.
  m.AddFloatValue("INVDETLNO", INVDETLNO);
  m.AddFloatValue("ITEMHUNO", ITEMHUNO);
  m.AddStringValue("TAXACTC", TAXACTC);
  m.AddStringValue("LINETYPE", LINETYPE);
  m.AddFloatValue("FXUNITPRCE", FXUNITPRCE);
  m.AddFloatValue("FXTAX", FXTAX);
  m.AddFloatValue("FXEXTPRICE", FXEXTPRICE);
  m.AddFloatValue("DISCOUNTPRICE", DISCOUNTPRICE);
  m.AddFloatValue("SORTNO", SORTNO);
  m.AddFloatValue("OLDPRICE", OLDPRICE);
  m.AddDateTimeOrNull("INVDETL_EXPECTED_SHIP_DATE", INVDETL_EXPECTED_SHIP_DATE, base::ZeroDate);
  return m.GetSQL();
}

// ---- TSalesInvoice

TSalesInvoice::TSalesInvoice() { Clear(); }

// Defined here, where TDMVyx is a complete type, because destroying the owned data module needs
// its full definition.
TSalesInvoice::~TSalesInvoice() = default;

// Created at first use and then kept for the life of the invoice; Clear does not drop it. An
// invoice that is loaded but not saved does without one.
TDMVyx& TSalesInvoice::DataModule() {
  if (!dataModule_) dataModule_ = std::make_unique<TDMVyx>();
  return *dataModule_;
}

// Gives the invoice its starting values, also for the constructor. The Load methods do not call it
// and add their lines to those already present, so an invoice object used a second time must be
// cleared first.
void TSalesInvoice::Clear() {
  Details.Clear();
  Errors.clear();
  InvoiceType = sitNotSet;
  JobNo = "None";
  SerNo = 0;
  SubNo.clear();
  InvDate = base::ZeroDate;
  Amount = Tax = Nett = 0;
  CustName.clear(), SCustName.clear(), CustAdd1.clear(), CustAdd2.clear(), CustAdd3.clear(), CustAdd4.clear();
  CustACode.clear(), CustState.clear(), Contact.clear(), Notes.clear();
  CustStAmt = "Yes";
  Percent = ActPerc = 100;
  DueDate = base::ZeroDate;
  RefNo = Deposits = NetAmount = 0;
  LabelDeposit.clear(), LabelDue.clear();
  StatusCode = 0;
  Reversed.clear(), InvUniNo.clear();
  FXNett = FXTax = FXAmount = 0;
  ReversedSubNo.clear(), ReversedNotes.clear(), FromMisc.clear(), PType.clear();
  OwnTransaction = true;
  UseJobLineActCost = false;
  JobCustName.clear();
  CurRate = 0;
  CurCode.clear(), TermsDesc.clear();
  TermsDays = 0;
  TermsEOM = "F";
  ReversedLink = 0;
}

// The type must be set first because the check of the order type depends on it. JobNo is assigned
// before the order is read and so keeps the new value even when reading fails.
void TSalesInvoice::SetJobNo(const std::string& jobNo) {
  if (InvoiceType == sitNotSet)
    throw EVyxError("Please set the InvoiceType parameter before setting any other parameters.");
  JobNo = jobNo;
  try {
    ReadJobFacts(jobNo);
  } catch (const std::exception& e) {
    throw EVyxError(NewInvoiceErrorText(e.what()));
  }
}

void TSalesInvoice::ReadJobFacts(const std::string& jobNo) {
  // The left join keeps the order's row when its type is unknown, so a nonexistent order and an
  // invalid type get different messages.
  db::TQuery& q = KeyedInvoiceQuery("JobFacts",
                        "select J.CUSTNAME, J.PNICOSTOLDWAY, J.EOM, J.DAYS, J.TERMSDESC, J.FCURRENCY, J.CURRATE, "
                        "JT.JOBTYPE, JT.INVOICEF from JOBS J left join JOBTYPE JT on JT.JOBTYPE = J.JOBTYPE "
                        "where J.JOBNO = :JOBNO",
                        {{"JOBNO", jobNo}});
  q.Open();
  if (q.Eof()) {
    q.Close();
    throw EVyxError("Could not find the record for Sales Order No. " + jobNo + ".");
  }
  // Everything is copied out and the shared query closed before the checks below, so a check that
  // throws does not leave it open.
  JobCustName = Text(q.Fields(0));
  const std::string costOldWay = Text(q.Fields(1));
  const std::string eom = Text(q.Fields(2));
  const bool hasDays = !q.Fields(3).IsNull();
  const int days = hasDays ? static_cast<int>(q.Fields(3).AsFloat()) : 0;
  const std::string termsDesc = Text(q.Fields(4));
  CurCode = Text(q.Fields(5));
  CurRate = Number(q.Fields(6));
  const bool typeKnown = !q.Fields(7).IsNull();
  const std::string invoiceFormat = Text(q.Fields(8));
  q.Close();

  if (!typeKnown) throw EVyxError("The SO Type for Sales Order No. " + jobNo + " is not valid.");
  if (invoiceFormat == "Non-Charge" || invoiceFormat == "To-Stock")
    throw EVyxError("You can not create an invoice for a Non-Charge or a To-Stock type job (job no. " + jobNo + ").");
  // A miscellaneous invoice is exempt from this rule, though not from the Non-Charge and To-Stock
  // refusal above it.
  if (InvoiceType != sitMisc && invoiceFormat != "Actual Qty")
    throw EVyxError("The SO Type does not support Actual Quantity invoicing (SO no. " + jobNo + ").");

  // DAYS decides where the terms come from: filled in, even with 0, the order has terms of its
  // own; NULL means the customer's apply. These are the terms of the order's own customer, not of
  // a separate billing customer.
  if (hasDays) {
    TermsEOM = eom == "T" ? "T" : "F";
    TermsDesc = termsDesc.substr(0, 50);
    TermsDays = days;
  } else {
    db::TQuery& c = KeyedInvoiceQuery("CustTerms", "select TERMSDESC, DAYS, EOM from CUST where CUSTNAME = :CUSTNAME",
                          {{"CUSTNAME", JobCustName}});
    c.Open();
    if (c.Eof()) {
      c.Close();
      throw EVyxError(std::string("Could not determine invoice terms. ") + kBreak +
                      "Customer record was not found for " + JobCustName + ".");
    }
    TermsDesc = Text(c.Fields(0)).substr(0, 50);
    TermsDays = c.Fields(1).IsNull() ? 0 : static_cast<int>(c.Fields(1).AsFloat());
    TermsEOM = Text(c.Fields(2)) == "T" ? "T" : "F";
    c.Close();
  }
  // An order without a setting counts as "T" and uses the cost on the order line. Another value
  // makes CalcUnitActCost work from the cost entries.
  UseJobLineActCost = costOldWay.empty() || costOldWay == "T";
}

// Plain terms add the days to the invoice date. End-of-month terms count from the first of the
// next month as day one: an invoice of 15 March with 30 days is due on 30 April, and with 0 days
// on 31 March. December rolls over into January of the next year.
base::TDateTime TSalesInvoice::CalcDueDate() const {
  if (TermsEOM != "T") return InvDate + TermsDays;
  const base::DateParts d = base::DecodeDate(InvDate);
  const base::TDateTime firstOfNext =
      d.month == 12 ? base::EncodeDate(d.year + 1, 1, 1) : base::EncodeDate(d.year, d.month + 1, 1);
  return firstOfNext + (TermsDays - 1);
}

// An order's first invoice gets 1, because the max over no rows reads as 0. Gaps are not filled:
// after 1, 2 and 5 comes 6.
double TSalesInvoice::NextSerNo() {
  return KeyedFloat("NextSerNo", "select max(SERNO) from INVOICE where JOBNO = :JOBNO", {{"JOBNO", JobNo}}) + 1;
}

std::string TSalesInvoice::NewInvoiceNumber() { return DrawNextInvoiceNumber(); }

std::string TSalesInvoice::BuildInsertSQL() {
  TSQLInsertMaker& m = InsertMaker;
  m.Reset();
  m.TableName = "INVOICE";
  m.AddStringValue("JOBNO", JobNo);
  m.AddStringValue("SUBNO", SubNo);
  m.AddFloatValue("REFNO", RefNo);
  m.AddStringValue("CURCODE", CurCode);
  m.AddFloatValue("PERCENT", Percent);
  m.AddDateValue("INVDATE", InvDate);
  // Status code 0, which Save leaves on an order invoice, gives an empty text and so a NULL
  // status.
  m.AddStringOrNull("STATUS", StatusCode == 1 ? "Printed" : StatusCode == 2 ? "Credited" : "");
  m.AddStringOrNull("NOTES", Notes);
  m.AddDateValue("DUEDATE", DueDate);
  m.AddFloatValue("AMOUNT", Amount);
  m.AddFloatValue("TAX", Tax);
  m.AddFloatValue("NETT", Nett);
  m.AddFloatValue("SERNO", SerNo);
  m.AddFloatValue("ACTPERC", ActPerc);
  m.AddStringValue("CUSTNAME", CustName);
  m.AddStringOrNull("REVERSED", Reversed);
  m.AddStringValue("CUSTSTAMT", CustStAmt);
  m.AddStringValue("CUSTADD1", CustAdd1);
  m.AddStringValue("CUSTADD2", CustAdd2);
  m.AddStringValue("CUSTADD3", CustAdd3);
  m.AddStringValue("CONTACT", Contact);
  m.AddStringValue("CUSTACODE", CustACode);
  m.AddStringValue("CUSTSTATE", CustState);
  m.AddStringValue("CUSTADD4", CustAdd4);
  m.AddStringValue("TERMSDESC", TermsDesc);
  m.AddStringOrNull("INVUNINO", InvUniNo);
  m.AddFloatValue("FXNETT", FXNett);
  m.AddFloatValue("FXTAX", FXTax);
  m.AddFloatValue("FXAMOUNT", FXAmount);
  m.AddFloatValue("DEPOSITS", Deposits);
  m.AddFloatValue("NETAMOUNT", NetAmount);
  m.AddStringValue("LABELDEPOSIT", LabelDeposit);
  m.AddStringValue("LABELDUE", LabelDue);
  m.AddStringOrNull("FROMMISC", FromMisc);
  m.AddStringOrNull("PTYPE", PType);
  m.AddStringValue("SCUSTNAME", SCustName);
  // ReversedLink is filled by LoadReversal; on the other kinds it stays 0 and is stored as NULL.
  m.AddFloatOrNull("REVERSED_LINK", ReversedLink, 0);
  return m.GetSQL();
}

// An order invoice claims the order's shipments that are not yet shipped and carry no invoice
// number. A credit memo releases exactly those bearing the reversed invoice's number, so the next
// invoice can claim them. A miscellaneous invoice leaves shipments alone.
void TSalesInvoice::UpdateShipments() {
  if (InvoiceType == sitOrder)
    KeyedExec("ShipmentsInvoiced",
              "update SHIPMASTER set SHIPPED = 'T', SUBNO = :SUBNO where JOBNO = :JOBNO and SHIPPED = 'F' and "
              "SUBNO is null",
              {{"SUBNO", SubNo}, {"JOBNO", JobNo}});
  else if (InvoiceType == sitCreditMemo)
    KeyedExec("ShipmentsCredited",
              "update SHIPMASTER set SHIPPED = 'F', SUBNO = null where JOBNO = :JOBNO and SUBNO = :SUBNO",
              {{"JOBNO", JobNo}, {"SUBNO", ReversedSubNo}});
}

// Relies on RefNo and InvUniNo, which Save must have drawn for the credit memo by now.
// REVERSAL_LINK points from the invoice to the credit memo, and the credit memo's REVERSED_LINK
// points back. Notes already on the invoice are kept, with the new sentence below them.
void TSalesInvoice::MarkReversedInvoice() {
  const std::string sentence = "Reversed by credit memo no. " + InvUniNo;
  const std::string notes = base::Trim(ReversedNotes).empty() ? sentence : ReversedNotes + kBreak + kBreak + sentence;
  KeyedExec("MarkReversedInvoice",
            "update INVOICE set REVERSED = 'T', STATUS = 'Credited', REVERSAL_LINK = :LINK, NOTES = :NOTES "
            "where JOBNO = :JOBNO and SUBNO = :SUBNO",
            {{"LINK", RefNo}, {"NOTES", notes}, {"JOBNO", JobNo}, {"SUBNO", ReversedSubNo}});
}

// Checks the header against itself and against the lines, so the lines must have been calculated
// first. As with the lines, it either throws at the first broken rule or collects the messages.
void TSalesInvoice::Validate(bool raiseAtFirst) {
  Errors.clear();
  // The ledger date rule does not apply to a miscellaneous invoice.
  if (InvoiceType != sitMisc) {
    const int code = IsGlTrxnDateValid(false, InvDate);
    if (code != 0)
      Fail(Errors, raiseAtFirst,
           "The invoice date (" + base::ShortDateText(InvDate) + ") is not valid: " + GlTrxnDateReasonTexts.at(code));
  }
  if (Details.Count() == 0) Fail(Errors, raiseAtFirst, "The invoice has no line items.");
  // Compared in whole cents: sales of 100.00 and tax of 8.25 need a total of 108.25.
  if (DiffersAt(2, Tax + Nett, Amount))
    Fail(Errors, raiseAtFirst,
         std::string("The invoice grand total does not equal sum of total sales and total tax:") + kBreak +
             "Invoice total sales: " + Money(Nett) + kBreak + "Invoice total tax: " + Money(Tax) + kBreak +
             "Calculated Total: " + Money(Tax + Nett) + kBreak + kBreak + "Invoice grand total: " + Money(Amount));
  if (DiffersAt(2, FXTax + FXNett, FXAmount))
    Fail(Errors, raiseAtFirst,
         std::string("The invoice FX grand total does not equal sum of total FX sales and total FX tax:") + kBreak +
             "Invoice total FX sales: " + Plain(FXNett) + kBreak + "Invoice total FX tax: " + Plain(FXTax) + kBreak +
             "Calculated FX Total: " + Plain(FXTax + FXNett) + kBreak + kBreak +
             "Invoice FX grand total: " + Plain(FXAmount));
  // Save sums the foreign totals from these same lines, but Tax and Nett were set before it ran.
  // Lines changed after loading without new header totals are therefore caught here.
  double lineTax = 0, lineSales = 0, lineFXTax = 0, lineFXSales = 0;
  for (int i = 0; i < Details.Count(); ++i) {
    const TSalesInvoiceDetail& d = Details.Items(i);
    lineTax += d.TAX;
    lineSales += d.EXTPRICE;
    lineFXTax += d.FXTAX;
    lineFXSales += d.FXEXTPRICE;
  }
  const auto against = [&](double total, double lines, const std::string& what, const std::string& caption, bool fx) {
    if (!DiffersAt(2, total, lines)) return;
    const auto show = [fx](double v) { return fx ? Plain(v) : Money(v); };
    Fail(Errors, raiseAtFirst,
         "The invoice total " + what + " amount does not equal the total of individual line item " + what +
             " amounts:" + kBreak + "Invoice total " + caption + ": " + show(total) + kBreak + "Line items total " +
             caption + ": " + show(lines));
  };
  against(Tax, lineTax, "tax", "tax", false);
  against(Nett, lineSales, "sales", "sales", false);
  against(FXTax, lineFXTax, "FX tax", "FX tax", true);
  against(FXNett, lineFXSales, "FX sales", "FX sales", true);
  // Rounded to 8 decimals first, so a rate that is only noise above 0 counts as 0. An order
  // without a rate reads as 0 and fails, as does a negative rate.
  if (MathUtils().RoundHalfAway(8, CurRate) <= 0)
    Fail(Errors, raiseAtFirst, "The FX currency exchange rate for the SO no. " + JobNo + " is zero.");
  const std::string currencyCheck =
      TFXUtils::CheckCurrency(TFXUtils::GetCurrencyRecByCode(CurCode), false, true, true, false);
  if (!currencyCheck.empty())
    Fail(Errors, raiseAtFirst, "The currency for SO no. " + JobNo + " is invalid: " + kBreak + currencyCheck);
  const auto customerExists = [](const std::string& name) {
    return KeyedHasRow("CustomerExists", "select CUSTNAME from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", name}});
  };
  // Both names must match a customer record, so an empty name fails as well.
  if (!customerExists(CustName)) Fail(Errors, raiseAtFirst, "SO no. " + JobNo + ": The bill-to customer is not valid.");
  if (!customerExists(SCustName))
    Fail(Errors, raiseAtFirst, "SO no. " + JobNo + ": The ship-to customer is not valid.");
  const struct {
    const char* caption;
    const std::string& value;
    size_t limit;
  } lengths[] = {
      {"Job Number", JobNo, 10},
      {"Billing Customer Name", CustName, 50},
      {"Shipping Customer Name", SCustName, 50},
      {"Customer Address Line 1", CustAdd1, 50},
      {"Customer Address Line 2", CustAdd2, 50},
      {"Customer Address Line 3", CustAdd3, 50},
      {"Customer Address Line 4", CustAdd4, 50},
      {"Customer Postal Code", CustACode, 20},
      {"Customer State", CustState, 20},
      {"Delivery Contact Name", Contact, 30},
  };
  for (const auto& l : lengths) CheckLength(Errors, raiseAtFirst, "The ", l.caption, l.value, l.limit);
}

// Draws the numbers, calculates, validates and writes the invoice, then updates the order's
// dependent rows. A failure rolls back only a transaction begun here and raises one error with the
// reason. The fields filled so far keep their values, but a repeated Save draws the numbers and
// calculates the lines again.
void TSalesInvoice::Save() {
  db::TDatabase& database = getDatabase(nullptr);
  bool started = false;
  try {
    // Comes before the lines are calculated, because CalcAmounts takes its precisions from the
    // decimal settings.
    LoadDecimalSettings();
    // With OwnTransaction off, as LoadMiscInvoice leaves it, the caller must have a transaction
    // open and must commit it or roll it back.
    if (OwnTransaction) {
      BeginQueryTransaction();
      started = true;
    }
    // Drops the time of day, so the stored date and the due date derived from it are whole days.
    InvDate = base::DateOf(InvDate);
    SerNo = NextSerNo();
    SubNo = base::FloatToStr(SerNo);
    RefNo = DataModule().GetNextUNumber();
    // The credit memo marks itself as reversed too, which makes LoadReversal refuse to reverse it.
    // Only an order invoice works out a due date; the other two kinds keep the one their loader
    // set.
    if (InvoiceType == sitCreditMemo) {
      StatusCode = 2;
      Reversed = "T";
    } else if (InvoiceType == sitMisc) {
      StatusCode = 1;
      FromMisc = "T";
      PType = "BEGBAL";
    } else if (InvoiceType == sitOrder) {
      DueDate = CalcDueDate();
    }
    if (InvoiceType == sitOrder && DiffersAt(2, Deposits, 0))
      throw EVyxError(std::string("Do not set the Deposits property when creating a normal invoice.") + kBreak +
                      "The user will be prompted to select a deposit instead, when they print the invoice.");
    Amount = RoundCents(Amount);
    Tax = RoundCents(Tax);
    Nett = RoundCents(Nett);
    Deposits = RoundCents(Deposits);
    // With an amount of 100.00 and deposits of 30.00 the net is 70.00. On a credit memo both are
    // negative, so -100.00 and -30.00 give -70.00. Without deposits the net is stored as 0 and the
    // labels stay blank.
    if (DiffersAt(2, Deposits, 0)) {
      NetAmount = RoundCents(Amount - Deposits);
      LabelDeposit = "Deposit Amt:";
      LabelDue = "DUE:";
    } else {
      NetAmount = 0;
      LabelDeposit.clear();
      LabelDue.clear();
    }
    // A credit memo draws a new number and a miscellaneous invoice uses the order number. An order
    // invoice gets none here, and an empty one is stored as NULL.
    if (InvoiceType == sitCreditMemo)
      InvUniNo = NewInvoiceNumber();
    else if (InvoiceType == sitMisc)
      InvUniNo = JobNo;

    // The foreign totals are always rebuilt from the lines, so values set earlier are discarded.
    FXNett = FXTax = FXAmount = 0;
    for (int i = 0; i < Details.Count(); ++i) {
      TSalesInvoiceDetail& d = Details.Items(i);
      d.ITEMHUNO = DataModule().GetNextUNumber();
      // Must be set before CalcAmounts, whose sums of earlier invoices search by JOBNO; the
      // reversal and miscellaneous loaders do not fill it.
      d.JOBNO = JobNo;
      d.SERNO = SerNo;
      d.SUBNO = SubNo;
      d.CalcAmounts();
      FXNett += d.FXEXTPRICE;
      FXTax += d.FXTAX;
      FXAmount += d.FXEXTPRICE + d.FXTAX;
    }
    for (int i = 0; i < Details.Count(); ++i) Details.Items(i).Validate(true);
    Validate(true);

    // Writing starts only after all lines are calculated and checked. Were a line inserted
    // earlier, the sums over INVDETL would count this invoice among the previous ones.
    DataModule().ExecSQLWithParams(BuildInsertSQL());
    for (int i = 0; i < Details.Count(); ++i) {
      TSalesInvoiceDetail& d = Details.Items(i);
      DataModule().ExecSQLWithParams(d.BuildInsertSQL());
      // The pick characteristics are touched only for stock items that have a variable one.
      if (d.TYPES == "Stock" && d.HasVariableChars(d.REFID)) d.UpdatePickChars();
      d.AddInvoicedQty();
    }
    UpdateShipments();
    // Runs last, inside the same transaction, so the invoice is not marked as reversed unless its
    // credit memo is stored too.
    if (InvoiceType == sitCreditMemo) MarkReversedInvoice();
    CommitIfStarted(database, started);
  } catch (const db::EDatabaseError& e) {
    RollbackIfStarted(database, started);
    // Two users invoicing one order at once draw the same serial number; the one who commits first keeps it.
    const bool taken = (e.GdsCode() == db::gds::NoDuplicate || e.GdsCode() == db::gds::UniqueKeyViolation) &&
                       e.ServerMessage().find("IX_INVOICE_JOBNO_SERNO") != std::string::npos;
    // Only a duplicate on the index of order and serial number gets the friendly text; other
    // database errors keep the server's own message.
    throw EVyxError(NewInvoiceErrorText(taken ? "Another user has just created an invoice for order " + JobNo +
                                                    ". Open the order again to see what is left to invoice."
                                              : std::string(e.what())));
  } catch (const std::exception& e) {
    // Only what this save started is rolled back: a caller's pending work is the caller's.
    RollbackIfStarted(database, started);
    throw EVyxError(NewInvoiceErrorText(e.what()));
  }
}

// Prepares a credit memo from a stored invoice without saving it. Header amounts are taken over
// with the sign turned and the dates as they were, while currency, rate and terms come from the
// order through SetJobNo.
void TSalesInvoice::LoadReversal(double refNo) {
  // Payments that were reversed, and the reversals themselves, do not stand in the way; one
  // payment still in force does.
  if (RoutineHasRow("select first 1 P.PAYMENTNO from PAYMENT P join PAYMASTER M on M.PAYMASTNO = P.PAYMASTNO "
                    "where P.REFNO = :REFNO and M.PMST_REVERSED = 'F' and M.PMST_REVERSAL = 'F'",
                    {{"REFNO", refNo}}))
    throw EVyxError("This invoice has already had payments made against it and cannot be reversed.");
  auto q = OpenRoutineQuery(
      "select JOBNO, INVDATE, DUEDATE, SUBNO, NOTES, AMOUNT, TAX, NETT, DEPOSITS, CUSTNAME, SCUSTNAME, CUSTADD1, "
      "CUSTADD2, CUSTADD3, CUSTADD4, CUSTACODE, CUSTSTATE, CONTACT, INVUNINO, REVERSED from INVOICE "
      "where REFNO = :REFNO",
      {{"REFNO", refNo}});
  if (q->Eof()) throw EVyxError("Could not find the original invoice record.");
  if (q->FieldByName("REVERSED").AsString() == "T") throw EVyxError("This invoice has previously been reversed.");
  // Has to precede SetJobNo, which refuses to run while the type is not set.
  InvoiceType = sitCreditMemo;
  SetJobNo(Text(q->FieldByName("JOBNO")));
  InvDate = When(q->FieldByName("INVDATE"));
  DueDate = When(q->FieldByName("DUEDATE"));
  ReversedSubNo = Text(q->FieldByName("SUBNO"));
  ReversedNotes = Text(q->FieldByName("NOTES"));
  Amount = RoundCents(-Number(q->FieldByName("AMOUNT")));
  Tax = RoundCents(-Number(q->FieldByName("TAX")));
  Nett = RoundCents(-Number(q->FieldByName("NETT")));
  Deposits = RoundCents(-Number(q->FieldByName("DEPOSITS")));
  CustName = Text(q->FieldByName("CUSTNAME"));
  SCustName = Text(q->FieldByName("SCUSTNAME"));
  CustAdd1 = Text(q->FieldByName("CUSTADD1"));
  CustAdd2 = Text(q->FieldByName("CUSTADD2"));
  CustAdd3 = Text(q->FieldByName("CUSTADD3"));
  CustAdd4 = Text(q->FieldByName("CUSTADD4"));
  CustACode = Text(q->FieldByName("CUSTACODE"));
  CustState = Text(q->FieldByName("CUSTSTATE"));
  Contact = Text(q->FieldByName("CONTACT"));
  Notes = "Reversal of invoice no.: " + Text(q->FieldByName("INVUNINO"));
  ReversedLink = refNo;
  q->Close();
  LoadReversalLines(JobNo, ReversedSubNo);
}

// Copies the descriptive fields and unit prices as they are and turns the sign of quantities and
// extended amounts. Order number, serial number and unique number are not copied, because Save
// gives the new lines their own.
void TSalesInvoice::LoadReversalLines(const std::string& jobNo, const std::string& subNo) {
  auto q = OpenRoutineQuery(
      "select REFID, DESCRIPT, UNITPRCE, FXUNITPRCE, UNITCOST, LINETYPE, UNIT, TYPES, NOTES, DATEENTR, INVNOTES, "
      "MARGIN, PONAME, SUPPNAME, QLENGTH, QWIDTH, FLENGTH, FWIDTH, CFACTOR, STAGEID, REFDATE, REFCODE, CONSTANT, "
      "INVDETLNO, TAXACTC, DISCOUNTPRICE, SORTNO, OLDPRICE, INVDETL_EXPECTED_SHIP_DATE, QTY, ACTQTY, ACTCOST, TAX, "
      "FXTAX, EXTPRICE, FXEXTPRICE, POTAX, EXTCOST from INVDETL where JOBNO = :JOBNO and SUBNO = :SUBNO",
      {{"JOBNO", jobNo}, {"SUBNO", subNo}});
  for (; !q->Eof(); q->Next()) {
    TSalesInvoiceDetail& d = AddDetail();
    const auto s = [&q](const char* name) { return Text(q->FieldByName(name)); };
    const auto n = [&q](const char* name) { return Number(q->FieldByName(name)); };
    const auto t = [&q](const char* name) { return When(q->FieldByName(name)); };
    d.REFID = s("REFID"), d.DESCRIPT = s("DESCRIPT");
    d.UNITPRCE = n("UNITPRCE"), d.FXUNITPRCE = n("FXUNITPRCE"), d.UNITCOST = n("UNITCOST");
    d.LINETYPE = s("LINETYPE"), d.UNIT = s("UNIT"), d.TYPES = s("TYPES"), d.NOTES = s("NOTES");
    d.DATEENTR = t("DATEENTR"), d.INVNOTES = s("INVNOTES"), d.MARGIN = n("MARGIN");
    d.PONAME = s("PONAME"), d.SUPPNAME = s("SUPPNAME");
    d.QLENGTH = n("QLENGTH"), d.QWIDTH = n("QWIDTH"), d.FLENGTH = n("FLENGTH"), d.FWIDTH = n("FWIDTH");
    d.CFACTOR = n("CFACTOR"), d.STAGEID = s("STAGEID"), d.REFDATE = t("REFDATE"), d.REFCODE = s("REFCODE");
    d.CONSTANT = n("CONSTANT"), d.INVDETLNO = n("INVDETLNO"), d.TAXACTC = s("TAXACTC");
    d.DISCOUNTPRICE = n("DISCOUNTPRICE"), d.SORTNO = n("SORTNO"), d.OLDPRICE = n("OLDPRICE");
    d.INVDETL_EXPECTED_SHIP_DATE = t("INVDETL_EXPECTED_SHIP_DATE");
    d.QTY = -n("QTY"), d.ACTQTY = -n("ACTQTY");
    // The unit cost stays positive: an invoiced quantity of 5 at 4.00 becomes -5 at 4.00.
    d.RevActCost = n("ACTCOST");
    // These go to the Rev fields, from which CalcAmounts fills the real amounts when Save runs.
    // Until then the line's own tax and extension are not set.
    d.RevTax = -n("TAX"), d.RevFXTax = -n("FXTAX"), d.RevExtPrice = -n("EXTPRICE");
    d.RevFXExtPrice = -n("FXEXTPRICE"), d.RevPOTax = -n("POTAX"), d.RevExtCost = -n("EXTCOST");
  }
}

namespace {

// The columns an invoice line takes over from its order line, by the same names.
const char* const kJobLineColumns =
    "JOBDETNO, REFID, DESCRIPT, QTY, UNITPRCE, FXUNITPRCE, UNITCOST, LINETYPE, UNIT, TYPES, NOTES, "
    "INVNOTES, ACTQTY, MARGIN, PONAME, SUPPNAME, QLENGTH, QWIDTH, FLENGTH, FWIDTH, CFACTOR, "
    "STAGEID, REFDATE, REFCODE, CONSTANT, TAXACTC, DISCOUNTPRICE, SORTNO, OLDPRICE, JOBDETL_EXPECTED_SHIP_DATE, "
    "INVOICEQTY, TAX, FXTAX, POTAX, ACTCOST";

// Fills one line from the current row of a query that selected kJobLineColumns and does not move
// the query on. Tax, actual cost and invoiced quantity are left to LoadOrderInvoice, which needs
// them to work out the remaining part.
void ReadJobLine(db::TQuery& q, TSalesInvoiceDetail& d) {
  const auto s = [&q](const char* name) { return Text(q.FieldByName(name)); };
  const auto n = [&q](const char* name) { return Number(q.FieldByName(name)); };
  const auto t = [&q](const char* name) { return When(q.FieldByName(name)); };
  d.INVDETLNO = n("JOBDETNO");
  d.REFID = s("REFID"), d.DESCRIPT = s("DESCRIPT"), d.QTY = n("QTY");
  d.UNITPRCE = n("UNITPRCE"), d.FXUNITPRCE = n("FXUNITPRCE"), d.UNITCOST = n("UNITCOST");
  d.LINETYPE = s("LINETYPE"), d.UNIT = s("UNIT"), d.TYPES = s("TYPES"), d.NOTES = s("NOTES");
  d.INVNOTES = s("INVNOTES"), d.ACTQTY = n("ACTQTY"), d.MARGIN = n("MARGIN");
  d.PONAME = s("PONAME"), d.SUPPNAME = s("SUPPNAME");
  d.QLENGTH = n("QLENGTH"), d.QWIDTH = n("QWIDTH"), d.FLENGTH = n("FLENGTH"), d.FWIDTH = n("FWIDTH");
  d.CFACTOR = n("CFACTOR"), d.STAGEID = s("STAGEID"), d.REFDATE = t("REFDATE"), d.REFCODE = s("REFCODE");
  d.CONSTANT = n("CONSTANT"), d.TAXACTC = s("TAXACTC"), d.DISCOUNTPRICE = n("DISCOUNTPRICE");
  d.SORTNO = n("SORTNO"), d.OLDPRICE = n("OLDPRICE");
  d.INVDETL_EXPECTED_SHIP_DATE = t("JOBDETL_EXPECTED_SHIP_DATE");
}

}  // namespace

void TSalesInvoice::LoadJobLines(const std::string& jobNo) {
  auto q =
      OpenRoutineQuery(std::string("select ") + kJobLineColumns + " from JOBDETL where JOBNO = :JOBNO order by SORTNO",
                       {{"JOBNO", jobNo}});
  // Takes the lines with their full ordered quantity, whatever has been invoiced already.
  for (; !q->Eof(); q->Next()) ReadJobLine(*q, AddDetail());
}

// Prepares an invoice for the whole order without tax, with the amount and dates the caller gives.
// The sum of price times quantity over the order's lines must equal that amount, or Validate stops
// the save.
void TSalesInvoice::LoadMiscInvoice(const std::string& jobNo, double amount, base::TDateTime dueDate,
                                    base::TDateTime invDate) {
  auto q = OpenRoutineQuery(
      "select CUSTNAME, SCUSTNAME, CUSTADD1, CUSTADD2, CUSTADD3, CUSTADD4, CUSTACODE, CUSTSTATE, CONTACT from JOBS "
      "where JOBNO = :JOBNO",
      {{"JOBNO", jobNo}});
  if (q->Eof()) throw EVyxError("Could not find the job record.");
  InvoiceType = sitMisc;
  SetJobNo(jobNo);
  // Save will then neither begin, commit nor roll back; the caller's transaction covers the
  // invoice.
  OwnTransaction = false;
  InvDate = invDate;
  DueDate = dueDate;
  Amount = RoundCents(amount);
  Tax = 0;
  Nett = Amount;
  CustName = Text(q->FieldByName("CUSTNAME"));
  SCustName = Text(q->FieldByName("SCUSTNAME"));
  CustAdd1 = Text(q->FieldByName("CUSTADD1"));
  CustAdd2 = Text(q->FieldByName("CUSTADD2"));
  CustAdd3 = Text(q->FieldByName("CUSTADD3"));
  CustAdd4 = Text(q->FieldByName("CUSTADD4"));
  CustACode = Text(q->FieldByName("CUSTACODE"));
  CustState = Text(q->FieldByName("CUSTSTATE"));
  Contact = Text(q->FieldByName("CONTACT"));
  Notes = "MISC Income";
  q->Close();
  LoadJobLines(jobNo);
}

// Prepares an invoice for what is left on the order lines billed to one customer. Bill-to is the
// customer passed in, while ship-to and address come from the order. When nothing is left no line
// is added, and Save later fails because the invoice has no line items.
void TSalesInvoice::LoadOrderInvoice(const std::string& jobNo, const std::string& billingCustomer,
                                     base::TDateTime invDate) {
  InvoiceType = sitOrder;
  SetJobNo(jobNo);
  InvDate = invDate;
  // The result is not tested for a row, because SetJobNo has already raised an error when the
  // order does not exist.
  auto h = OpenRoutineQuery(
      "select SCUSTNAME, CUSTADD1, CUSTADD2, CUSTADD3, CUSTADD4, CUSTACODE, CUSTSTATE, CONTACT from JOBS "
      "where JOBNO = :JOBNO",
      {{"JOBNO", jobNo}});
  CustName = billingCustomer;
  SCustName = Text(h->FieldByName("SCUSTNAME"));
  CustAdd1 = Text(h->FieldByName("CUSTADD1"));
  CustAdd2 = Text(h->FieldByName("CUSTADD2"));
  CustAdd3 = Text(h->FieldByName("CUSTADD3"));
  CustAdd4 = Text(h->FieldByName("CUSTADD4"));
  CustACode = Text(h->FieldByName("CUSTACODE"));
  CustState = Text(h->FieldByName("CUSTSTATE"));
  Contact = Text(h->FieldByName("CONTACT"));
  h->Close();
  // The order's own customer is billed for lines that name no billing customer; letter case does not count.
  auto q = OpenRoutineQuery(std::string("select ") + kJobLineColumns +
                                " from JOBDETL where JOBNO = :JOBNO and "
                                "upper(coalesce(nullif(trim(BILLCUST), ''), trim(cast(:ORDERCUST as varchar(50))))) = "
                                "upper(trim(cast(:BILLCUST as varchar(50)))) "
                                "order by SORTNO",
                            {{"JOBNO", jobNo}, {"ORDERCUST", JobCustName}, {"BILLCUST", billingCustomer}});
  const TDecimalSettingsObj& decimals = LoadDecimalSettings();
  double tax = 0, nett = 0;
  for (; !q->Eof(); q->Next()) {
    const double actQty = Number(q->FieldByName("ACTQTY"));
    const double invoiced = Number(q->FieldByName("INVOICEQTY"));
    // Lines already invoiced in full are skipped, with differences beyond 6 decimals ignored. An
    // ACTQTY of 10 with 4 invoiced gives a line of 6.
    if (!DiffersAt(6, actQty, invoiced)) continue;
    TSalesInvoiceDetail& d = AddDetail();
    ReadJobLine(*q, d);
    d.JOBNO = jobNo;
    // Keeps the ordered quantity before QTY is overwritten with the remainder below; CalcAmounts
    // divides the one by the other for the tax share.
    d.JobLineQty = d.QTY;
    d.JobLineTax = Number(q->FieldByName("TAX"));
    d.JobLineFXTax = Number(q->FieldByName("FXTAX"));
    d.JobLinePOTax = Number(q->FieldByName("POTAX"));
    // Kept apart from the value because Number turns NULL into 0, and CalcAmounts has to tell no
    // cost from a cost of 0.
    d.JobLineActCostIsNull = q->FieldByName("ACTCOST").IsNull();
    d.JobLineActCost = Number(q->FieldByName("ACTCOST"));
    d.QTY = decimals.RoundInvQuantity(actQty - invoiced);
    // Calculated already here, so the header totals are known before the save. It needs the type
    // and cost setting made by SetJobNo's steps above.
    d.CalcAmounts();
    tax += d.TAX;
    nett += d.EXTPRICE;
  }
  // The lines are already in cents, so this rounding only clears the noise of adding. Save
  // recalculates the lines and compares them with these totals.
  Tax = RoundCents(tax);
  Nett = RoundCents(nett);
  Amount = RoundCents(Tax + Nett);
}

}  // namespace core
