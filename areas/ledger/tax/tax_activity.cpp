/*
 * Produces the tax activity figures from the database and prints them. One button press drives
 * everything: Fill empties four memory tables, runs the statements of the chosen basis and sorts
 * the rows; the report then reads each table through its own pipeline into its own subreport. Rows
 * are copied by position, so a table's field order and its statement's column order must change
 * together. The report groups on the shown tax code, so the final sort must keep the rows of one
 * code next to each other. The layout is built once with the form, and each print only sets its
 * visibility and captions, finding the components by name.
 */
#include "areas/ledger/tax/tax_activity.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "areas/ledger/tax/tax_parts.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace ledger {

namespace {

// The code of a row, "None" when it has none; its description, blank when TAXACT lacks it.
std::string ActivityCode(const std::string& column) {
  // Null, empty and all-blank codes become one value, since null is first turned into '' and
  // blanks are trimmed. Any other code is returned untrimmed, as stored.
  return "case when coalesce(trim(" + column + "), '') = '' then 'None' else " + column + " end";
}
std::string ActivityCodeDescription(const std::string& column) {
  // The outer coalesce covers both a code with no TAXACT row and a row whose description is null.
  // A null code equals nothing in SQL, so it ends up blank as well.
  return "coalesce((select TA.DESCRIPT from TAXACT TA where TA.TAXACTC = " + column + "), '')";
}

// Creates an empty table whose fields stand in the order of the list. That order is a contract:
// the append functions below fill by index and never look at field names.
void DefineActivityTable(db::TMemData& table, const std::vector<std::pair<const char*, db::TFieldType>>& fields) {
  for (const auto& [name, type] : fields)
    table.FieldDefs.Add(name, type, type == db::TFieldType::ftString ? 60 : 0);
  table.CreateDataSet();
}

// Opens the statement of the period, both dates whole days.
void OpenActivityQuery(db::TQuery& q, const std::string& sql, base::TDateTime from, base::TDateTime to) {
  q.SQL = sql;
  q.ParamByName("FROMDATE").SetAsDateTime(base::DateOf(from));
  // The upper bound is exclusive, hence the extra day: for 1 to 31 March the parameters are 1
  // March 00:00 and 1 April 00:00, so a row stamped 31 March 17:30 is in and one at midnight on 1
  // April is out.
  q.ParamByName("TODATE").SetAsDateTime(base::DateOf(to) + 1);
  q.Open();
}

void SetActivityField(db::TField& f, const base::Variant& v) {
  // A null is written by clearing the field, so SetValue is never handed one.
  if (v.IsNull()) f.Clear();
  else f.SetValue(v);
}

// The description of each tax code, as a lookup of TAXACT by the code finds it: the engine compares the codes
// with trailing blanks aside; no code, or one TAXACT lacks, has a blank description.
class TActivityDescriptions {
 public:
  TActivityDescriptions() {
    db::TQuery q("qryTaxActivityCodes");
    q.SQL = "select TAXACTC, coalesce(DESCRIPT, '') from TAXACT";
    // Loads the whole of TAXACT once, so a description costs a map lookup per row instead of a
    // query. If two codes differ only in trailing blanks, emplace keeps the first one read.
    for (q.Open(); !q.Eof(); q.Next()) descriptions_.emplace(Key(q.Fields(0).AsString()), q.Fields(1).AsString());
  }
  // Whether a row's shown code tells its description: not when TAXACT describes a blank code or one named
  // "None", which the rows without a code show too.
  bool ShownCodeTells() const {
    // Suppose TAXACT describes a code "None" as "Exempt". A row without a code and a row really
    // coded "None" both show "None", yet only the second may show "Exempt", so the shown code is
    // not enough. An empty description does no harm, as the lookup gives a blank for it anyway.
    for (const char* none : {"", "None"})
      if (const auto it = descriptions_.find(none); it != descriptions_.end() && !it->second.empty()) return false;
    return true;
  }
  std::string Of(const base::Variant& code) const {
    // Null is answered before the lookup, so it cannot pick up the description of a blank code,
    // which is stored under the empty key.
    if (code.IsNull()) return {};
    const auto it = descriptions_.find(Key(code.AsString()));
    return it == descriptions_.end() ? std::string() : it->second;
  }

 private:
  // Only trailing blanks are dropped: "GST  " and "GST" share a key, while leading blanks and
  // letter case still tell codes apart. Loading and lookup must both use it or codes would fail to
  // match.
  static std::string Key(std::string code) {
    while (!code.empty() && code.back() == ' ') code.pop_back();
    return code;
  }
  std::unordered_map<std::string, std::string> descriptions_;
};

// Appends every row of the statement, field by field in order, to the table; with descriptions, the second
// field is the description of the code in the first.
void AppendActivityRows(db::TMemData& table, const std::string& sql, base::TDateTime from, base::TDateTime to,
                        const TActivityDescriptions* descriptions = nullptr) {
  db::TQuery q("qryTaxActivity");
  OpenActivityQuery(q, sql, from, to);
  // Controls bound to the table are not refreshed for each appended row; they catch up at
  // EnableControls.
  table.DisableControls();
  for (; !q.Eof(); q.Next()) {
    table.Append();
    // Stops at the shorter of the two field lists, so a surplus column on either side is ignored.
    // The replaced description is looked up by column 0, the shown code, which is why a caller
    // passes descriptions only when ShownCodeTells is true.
    for (int i = 0; i < table.FieldCount() && i < q.FieldCount(); ++i)
      SetActivityField(table.Fields(i), descriptions && i == 1 ? base::Variant(descriptions->Of(q.Fields(0).Value()))
                                                               : q.Fields(i).Value());
    table.Post();
  }
  table.EnableControls();
}

// Appends one row of values, field by field in order.
void AppendActivityRow(db::TMemData& table, std::initializer_list<base::Variant> values) {
  // There is no bounds check here: the caller must pass no more values than the table has fields,
  // in field order.
  table.Append();
  int i = 0;
  for (const base::Variant& v : values) SetActivityField(table.Fields(i++), v);
  table.Post();
}

// A date column within the period: from the first day's start to the end of the last day.
std::string ActivityInPeriod(const std::string& column) { return column + " >= :FROMDATE and " + column + " < :TODATE"; }

// Fixed-price jobs and partial invoices are reported by the invoice; the others by their lines' codes.
const std::string kActivityByInvoice = "(coalesce(J.FIXED, 'F') = 'T' or coalesce(I.PERCENT, 100) <> 100)";
// The exact opposite of the condition above, so an invoice meets one of the two and never both.
// The coalesce calls matter because a comparison with null is neither true nor false: an invoice
// with no job and no percentage counts as not fixed and 100, and goes by its lines. One with
// PERCENT 50 goes by the invoice.
const std::string kActivityByLines = "(coalesce(J.FIXED, 'F') <> 'T' and coalesce(I.PERCENT, 100) = 100)";

}  // namespace

// Creates the four tables once; Fill later only empties and refills them, so pipelines can point
// at them for the life of this object.
TTaxActivityData::TTaxActivityData() {
  using T = db::TFieldType;
  DefineActivityTable(memSuppInv, {{"TAXACTC", T::ftString}, {"TAXDESCRIPT", T::ftString}, {"SINVOICENO", T::ftString},
                      {"SUPPLIER", T::ftString}, {"DDATE", T::ftDateTime}, {"NETT", T::ftFloat}, {"TAX", T::ftFloat},
                      {"TOTAL", T::ftFloat}});
  DefineActivityTable(memCustPay, {{"Taxactc", T::ftString}, {"TAXDESCRIPT", T::ftString}, {"INVUNINO", T::ftString},
                      {"PayDate", T::ftDateTime}, {"Types", T::ftString}, {"Payref", T::ftString}, {"Nett", T::ftFloat},
                      {"Tax", T::ftFloat}, {"Amount", T::ftFloat}});
  DefineActivityTable(memCustInv, {{"Taxactc", T::ftString}, {"TAXDESCRIPT", T::ftString}, {"INVUNINO", T::ftString},
                      {"Custname", T::ftString}, {"invdate", T::ftDateTime}, {"nett", T::ftFloat}, {"Tax", T::ftFloat},
                      {"Amount", T::ftFloat}});
  // DISCOUNT is text, not an amount: it marks the rows that carry a payment's discount and is
  // blank on the rows of the payment itself.
  DefineActivityTable(memSuppPay, {{"TAXACTC", T::ftString}, {"TAXDESCRIPT", T::ftString}, {"SINVOICENO", T::ftString},
                      {"SUPPLIER", T::ftString}, {"DDATE", T::ftDateTime}, {"NETT", T::ftFloat}, {"TAX", T::ftFloat},
                      {"TOTAL", T::ftFloat}, {"DISCOUNT", T::ftString}});
}

// Fills at most two of the four tables, one for purchases and one for sales, depending on the
// basis.
void TTaxActivityData::Fill(TTaxType taxType, bool paymentBasis, base::TDateTime from, base::TDateTime to) {
  // All four are emptied, not only those about to be filled, so a section from an earlier run with
  // other choices cannot reappear in the report.
  for (db::TMemData* t : {&memSuppInv, &memCustPay, &memCustInv, &memSuppPay}) t->EmptyTable();
  // Each flag excludes only the opposite type, so ttAll sets both, ttPurchase just the first and
  // ttSales just the second.
  const bool purchase = taxType != ttSales, sales = taxType != ttPurchase;
  if (!paymentBasis) {
    if (purchase) FillSuppInv(from, to);
    if (sales) FillCustInv(from, to);
  } else {
    if (purchase) FillSuppPay(from, to);
    if (sales) FillCustPay(from, to);
  }
  // The sort makes equal codes adjacent whatever order the rows were added in. It is needed most
  // for customer invoices and payments, where two passes each append their own run of codes;
  // without it the report would start a group for the same code twice.
  memSuppInv.SortOn("TAXACTC;SINVOICENO");
  memCustPay.SortOn("Taxactc;INVUNINO;PayDate");
  memCustInv.SortOn("Taxactc;INVUNINO");
  memSuppPay.SortOn("TAXACTC;SINVOICENO;DISCOUNT");
  for (db::TMemData* t : {&memSuppInv, &memCustPay, &memCustInv, &memSuppPay}) t->First();
}

// One row per invoice and tax code: an invoice with lines under two codes gives two rows, each
// with the sums of its own lines. Grouping is on the stored code, so null and blank codes on one
// invoice stay separate rows although both show "None".
void TTaxActivityData::FillSuppInv(base::TDateTime from, base::TDateTime to) {
  AppendActivityRows(memSuppInv,
             "select " + ActivityCode("ED.TAXACTC") + " TAXCODE, " + ActivityCodeDescription("ED.TAXACTC") +
                 " TAXDESCRIPT, EH.SINVOICENO, EH.SUPPLIER, EH.ORDDATE DDATE, sum(ED.NETT), sum(ED.TAX), "
                 "sum(ED.TOTAL) from EXPENSEHEAD EH join EXPENSEDETL ED on ED.EXPENSEHEADNO = EH.EXPENSENO where "
                 "EH.EXPENSENO is not null and " +
                 ActivityInPeriod("EH.ORDDATE") +
                 " group by ED.TAXACTC, EH.EXPENSENO, EH.SINVOICENO, EH.SUPPLIER, EH.ORDDATE order by 1, EH.EXPENSENO",
             from, to);
}

// Two passes append to the same table, and their opposite conditions keep an invoice from being
// counted in both. The first takes the code from the job and the amounts from the invoice itself;
// the second splits the invoice over the codes of its lines.
void TTaxActivityData::FillCustInv(base::TDateTime from, base::TDateTime to) {
  const std::string printed = " where I.STATUS = 'Printed' and " + ActivityInPeriod("I.INVDATE");
  AppendActivityRows(memCustInv,
             "select " + ActivityCode("J.TAXACTC") + ", " + ActivityCodeDescription("J.TAXACTC") +
                 ", I.INVUNINO, I.CUSTNAME, I.INVDATE, I.NETT, I.TAX, I.AMOUNT from INVOICE I left join JOBS J on "
                 "J.JOBNO = I.JOBNO" +
                 printed + " and " + kActivityByInvoice,
             from, to);
  // The lines are inner joined, so an invoice without lines gives no row here. REFNO is in the
  // grouping so that two invoices with the same printed number, customer and date are not merged.
  AppendActivityRows(memCustInv,
             "select " + ActivityCode("D.TAXACTC") + ", " + ActivityCodeDescription("D.TAXACTC") +
                 ", I.INVUNINO, I.CUSTNAME, I.INVDATE, sum(D.EXTPRICE), sum(D.TAX), sum(coalesce(D.EXTPRICE, 0) + "
                 "coalesce(D.TAX, 0)) from INVOICE I left join JOBS J on J.JOBNO = I.JOBNO join INVDETL D on "
                 "D.JOBNO = I.JOBNO and D.SERNO = I.SERNO" +
                 printed + " and " + kActivityByLines +
                 " group by D.TAXACTC, I.REFNO, I.INVUNINO, I.CUSTNAME, I.INVDATE",
             from, to);
}

void TTaxActivityData::FillSuppPay(base::TDateTime from, base::TDateTime to) {
  // The engine orders rows of equal sort keys by the rest of the row, so the description keeps its place in the
  // statement as a blank of its type (the rows of one shown code have one description) and the order stays as it
  // was; it is looked up here, where the shown code tells it, instead of once a row in the engine.
  const TActivityDescriptions descriptions;
  // When false, the description stays a subquery in the statement and no map is passed on, which
  // covers the ambiguous "None" case at the cost of a lookup per row.
  const bool described = descriptions.ShownCodeTells();
  const std::string description =
      described ? "cast('' as type of column TAXACT.DESCRIPT)" : ActivityCodeDescription("ED.TAXACTC");
  // Builds one half of the union: each line of a paid invoice multiplied by the given share, for
  // payments marked paid and not reversed. Both halves come from here so that their columns agree
  // in number, order and type, as a union requires.
  const auto part = [&](const std::string& share, const std::string& discount, const std::string& extra) {
    return "select " + ActivityCode("ED.TAXACTC") + " TAXCODE, " + description +
           ", EH.SINVOICENO, EH.SUPPLIER, EP.PDDATE, coalesce(ED.NETT, 0) * " + share + ", coalesce(ED.TAX, 0) * " +
           share + ", coalesce(ED.TOTAL, 0) * " + share + ", " + discount +
           " DISCOUNT from EXPENSEPAID EP join EXPENSEHEAD EH on EH.EXPENSENO = EP.EXPENSEHEADNO join EXPENSEDETL ED "
           "on ED.EXPENSEHEADNO = EH.EXPENSENO where EP.PAID = 'T' and coalesce(EP.REVERSED, 'F') <> 'T' and " +
           ActivityInPeriod("EP.PDDATE") + extra;
  };
  // A null or zero invoice total is replaced by 1, so the division cannot fail.
  const std::string perTotal = " / (case when coalesce(EH.TOTAL, 0) = 0 then 1 else EH.TOTAL end)";
  // Take an invoice of 110 with one line of net 100, settled by a payment of 99 and a discount of
  // 11. The first half gives net 100 * 99 / 110 = 90, the second a "Discount" row of 100 * 11 /
  // 110 = 10. Payments without a discount add nothing to the second half. "union all" is needed
  // because a plain union would drop one of two identical rows.
  AppendActivityRows(memSuppPay,
             part("(coalesce(EP.TOTAL, 0)" + perTotal + ")", "cast('' as varchar(10))", "") + " union all " +
                 part("(coalesce(EP.PDISCOUNT, 0)" + perTotal + ")", "cast('Discount' as varchar(10))",
                      " and coalesce(EP.PDISCOUNT, 0) <> 0") +
                 " order by 1, 3, 9",
             from, to, described ? &descriptions : nullptr);
}

// Reads the period in two statements joined in memory by payment number. The first lists the
// payments and settles those reported by invoice; the second supplies only the amounts per code
// for the rest.
void TTaxActivityData::FillCustPay(base::TDateTime from, base::TDateTime to) {
  const std::string joins = " from PAYMENT A join INVOICE I on I.REFNO = A.REFNO left join JOBS J on J.JOBNO = I.JOBNO";
  const std::string period = " where " + ActivityInPeriod("A.PAYDATE");
  const TActivityDescriptions descriptions;
  // Every payment of the period once, in the order the engine reads them: one reported by its invoice is a row
  // as it stands; the others lend their invoice, date, type and reference to the rows of their lines' codes, so
  // that the grouping of the lines below sorts only the code and the payment.
  struct TPaidInvoice {
    base::Variant invoice, date, type, ref;
  };
  // Keyed by payment number as a double. Both statements read the same column with AsFloat, so
  // equal numbers give equal keys.
  std::unordered_map<double, TPaidInvoice> byLines;
  memCustPay.DisableControls();
  {
    // The inner scope ends this query before the second one is opened.
    db::TQuery q("qryTaxActivity");
    // Later code depends on these positions: 0 is the by-invoice flag, 1 the payment number, 2 the
    // stored code, 3 the shown code, 4 to 7 the invoice, date, type and reference, 8 to 10 net,
    // tax and total. The stored code is fetched as well so that the description does not depend on
    // the shown "None".
    OpenActivityQuery(q,
                      "select iif(" + kActivityByInvoice + ", 1, 0), A.PAYMENTNO, J.TAXACTC, " +
                          ActivityCode("J.TAXACTC") +
                          ", I.INVUNINO, A.PAYDATE, A.TYPES, A.PAYREF, coalesce(A.AMOUNT, 0) - coalesce(A.TAX, 0), "
                          "A.TAX, A.AMOUNT" +
                          joins + period,
                      from, to);
    for (; !q.Eof(); q.Next()) {
      if (q.Fields(0).AsInteger() == 1)
        AppendActivityRow(memCustPay, {q.Fields(3).Value(), descriptions.Of(q.Fields(2).Value()), q.Fields(4).Value(),
                                       q.Fields(5).Value(), q.Fields(6).Value(), q.Fields(7).Value(),
                                       q.Fields(8).Value(), q.Fields(9).Value(), q.Fields(10).Value()});
      else
        byLines.emplace(q.Fields(1).AsFloat(),
                        TPaidInvoice{q.Fields(4).Value(), q.Fields(5).Value(), q.Fields(6).Value(), q.Fields(7).Value()});
    }
  }
  // The payment's share of each line: the payment over the invoice's amount, nothing of an invoice of 0. The groups
  // come in the order of the code and then the payment.
  const std::string share = "(case when coalesce(I.AMOUNT, 0) = 0 then 0 else coalesce(A.AMOUNT, 0) / I.AMOUNT end)";
  db::TQuery q("qryTaxActivity");
  // A payment of 55 on an invoice of 110 has a share of 0.5. With lines of 60 plus 6 tax under
  // code A and 40 plus 4 under code B, it gives 30, 3 and 33 for A and 20, 2 and 22 for B, and the
  // totals add up to the 55 paid. A payment whose invoice has no lines yields no row.
  OpenActivityQuery(q,
                    "select " + ActivityCode("D.TAXACTC") + ", D.TAXACTC, A.PAYMENTNO, sum(" + share +
                        " * coalesce(D.EXTPRICE, 0)), sum(" + share + " * coalesce(D.TAX, 0)), sum(" + share +
                        " * (coalesce(D.EXTPRICE, 0) + coalesce(D.TAX, 0)))" + joins +
                        " join INVDETL D on D.JOBNO = I.JOBNO and D.SERNO = I.SERNO" + period + " and " +
                        kActivityByLines + " group by D.TAXACTC, A.PAYMENTNO",
                    from, to);
  for (; !q.Eof(); q.Next()) {
    // A payment another user entered after the first statement read the period is not one of this report's.
    const auto paid = byLines.find(q.Fields(2).AsFloat());
    if (paid == byLines.end()) continue;
    // The same payment can be found several times, once for each code on its invoice, so its entry
    // is read and left in the map.
    const TPaidInvoice& p = paid->second;
    AppendActivityRow(memCustPay, {q.Fields(0).Value(), descriptions.Of(q.Fields(1).Value()), p.invoice, p.date, p.type,
                                   p.ref, q.Fields(3).Value(), q.Fields(4).Value(), q.Fields(5).Value()});
  }
  memCustPay.EnableControls();
}

// ---- the screen

TfrmBActRpt::TfrmBActRpt(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmBActRpt");
  SetCaption("Tax Code Activity Report");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 440, 290);
  gbTaxType = MakeGroupBox(this, this, "gbTaxType", "Tax Type", 8, 8, 206, 100);
  rbTaxTypeAll = MakeRadio(this, gbTaxType, "rbTaxTypeAll", "All", 12, 20, 180);
  rbTaxTypePurch = MakeRadio(this, gbTaxType, "rbTaxTypePurch", "Purchase Taxes", 12, 44, 180);
  rbTaxTypeSales = MakeRadio(this, gbTaxType, "rbTaxTypeSales", "Sales Taxes", 12, 68, 180);
  // The starting choice is all taxes, in detail, by invoice date, for the month up to today.
  rbTaxTypeAll->SetChecked(true);
  gbDates = MakeGroupBox(this, this, "gbDates", "Date Range", 222, 8, 206, 100);
  coreui::MakeLabel(this, gbDates, "lblFromDate", "From Date:", 12, 28, 70);
  edtFromDate = new ui::TDateTimePicker(this);
  edtFromDate->SetName("edtFromDate");
  edtFromDate->SetParent(gbDates);
  edtFromDate->SetBounds(86, 24, 108, 22);
  coreui::MakeLabel(this, gbDates, "lblToDate", "To Date:", 12, 62, 70);
  edtToDate = new ui::TDateTimePicker(this);
  edtToDate->SetName("edtToDate");
  edtToDate->SetParent(gbDates);
  edtToDate->SetBounds(86, 58, 108, 22);
  edtFromDate->SetDate(base::IncMonth(base::Date(), -1));
  edtToDate->SetDate(base::Date());
  gbRptType = MakeGroupBox(this, this, "gbRptType", "Report Type", 8, 116, 206, 76);
  rbRptTypeDetail = MakeRadio(this, gbRptType, "rbRptTypeDetail", "Detail", 12, 20, 180);
  rbRptTypeSummary = MakeRadio(this, gbRptType, "rbRptTypeSummary", "Summary", 12, 44, 180);
  rbRptTypeDetail->SetChecked(true);
  gbBasis = MakeGroupBox(this, this, "gbBasis", "Report Basis", 222, 116, 206, 76);
  rbRptBasisInvoice = MakeRadio(this, gbBasis, "rbRptBasisInvoice", "Invoice Date", 12, 20, 180);
  rbRptBasisPayment = MakeRadio(this, gbBasis, "rbRptBasisPayment", "Payment Date", 12, 44, 180);
  rbRptBasisInvoice->SetChecked(true);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 258, 210, 80);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 348, 210, 80);
  // The modal result closes the dialog, and being the cancel button lets Esc do the same. Print
  // has no modal result here, so the screen stays open for another run.
  btnClose->SetModalResult(ui::mrCancel);
  btnClose->SetCancel(true);
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  BuildReport();
}

// Lays out the report in code. Component names are a prefix, the section key and, for columns, the
// field name, such as "ppHdSuppInvTAX". ApplyReportType looks them up by these names and skips
// what it does not find, so a name changed here alone would fail silently there.
void TfrmBActRpt::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = ppbasExp;
  r.Name = "ppbasExp";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  for (rpt::TppDBPipeline* p : {&plSuppInv, &plCustPay, &plCustInv, &plSuppPay}) r.AddPipeline(p);

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 20000;
  Label(h, "ppTitle", "Tax Code Activity", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblPrintDate", "Print Date:", 220, 0, 22);
  Put<rpt::TppSystemVariable>(h, "ppPrintDate", 243, 0, 40).VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  Label(h, "ppLblPage", "Page:", 220, 6, 22);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 243, 6, 40).VarType = static_cast<int>(rpt::TppVarType::vtPageSet);
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 12000;
  Label(f, "ppLblSelections", "Selections", 0, 0, 30);
  // Left empty here; ApplyReportType writes the chosen dates into it before each print.
  Label(f, "ppLblFromTo", "", 0, 5, 150);

  struct TColumn {
    const char* Field;
    const char* Caption;
    int Width;
    bool DetailOnly;
    bool Money;
  };
  // Key goes into the component names of the section and must differ between sections. CodeField
  // is both the field printed as the code and the one the group breaks on.
  struct TSection {
    const char* Key;
    const char* Title;
    rpt::TppDBPipeline* Pipe;
    const char* CodeField;
    std::vector<TColumn> Columns;
  };
  const std::vector<TSection> sections = {
      {"SuppInv", "Supplier Invoices", &plSuppInv, "TAXACTC",
       {{"DDATE", "Date", 25, true, false}, {"SINVOICENO", "Invoice No", 35, true, false},
        {"SUPPLIER", "Supplier", 70, true, false}, {"NETT", "Net Amt", 30, false, true},
        {"TAX", "Tax", 30, false, true}, {"TOTAL", "Total", 30, false, true}}},
      {"CustPay", "Customer Payments", &plCustPay, "Taxactc",
       {{"INVUNINO", "Invoice No", 30, true, false}, {"PayDate", "Date", 25, true, false},
        {"Types", "Pay Type", 30, true, false}, {"Payref", "Reference", 45, true, false},
        {"Nett", "Net Amt", 30, false, true}, {"Tax", "Tax", 30, false, true}, {"Amount", "Total", 30, false, true}}},
      {"CustInv", "Customer Invoices", &plCustInv, "Taxactc",
       {{"INVUNINO", "Invoice No", 30, true, false}, {"invdate", "Date", 25, true, false},
        {"Custname", "Customer Name", 75, true, false}, {"nett", "Net Amt", 30, false, true},
        {"Tax", "Tax", 30, false, true}, {"Amount", "Total", 30, false, true}}},
      {"SuppPay", "Supplier Payments", &plSuppPay, "TAXACTC",
       {{"DDATE", "Date", 25, true, false}, {"SINVOICENO", "Invoice No", 35, true, false},
        {"SUPPLIER", "Supplier", 55, true, false}, {"DISCOUNT", "", 15, true, false},
        {"NETT", "Net Amt", 30, false, true}, {"TAX", "Tax", 30, false, true}, {"TOTAL", "Total", 30, false, true}}},
  };
  rpt::TppDetailBand& d = r.DetailBand();
  // Heights are in thousandths of the unit used for positions: four subreports placed 7 apart need
  // 28, written as 28000.
  d.mmHeight = 4 * 7000;
  int top = 0;
  for (const TSection& s : sections) {
    const std::string key = s.Key;
    auto& sub = Put<rpt::TppSubReport>(d, "ppSub" + key, 0, top, 270);
    top += 7;
    rpt::TppChildReport& c = sub.ChildReport();
    // Each subreport runs through its own pipeline, so the sections advance independently and may
    // have different numbers of rows.
    c.SetDataPipeline(s.Pipe);
    rpt::TppBand& t = c.TitleBand();
    t.mmHeight = 9000;
    Label(t, "ppTitle" + key, s.Title, 0, 2, 100).Font.Size = 12;
    // A new group starts whenever the code changes from one row to the next, which relies on the
    // sort made at the end of Fill.
    rpt::TppGroup& g = c.AddGroup("ppGroup" + key, s.CodeField);
    g.DataPipelineName = s.Pipe->Name;
    rpt::TppBand& gh = g.HeaderBand();
    gh.mmHeight = 12000;
    Label(gh, "ppLblCode" + key, "Tax Code:", 0, 1, 20);
    Field(gh, "ppCode" + key, *s.Pipe, s.CodeField, 22, 1, 25);
    Field(gh, "ppDescript" + key, *s.Pipe, "TAXDESCRIPT", 50, 1, 100);
    rpt::TppBand& gf = g.FooterBand();
    gf.mmHeight = 7000;
    Label(gf, "ppLblTotals" + key, "Totals for:", 0, 1, 25);
    Field(gf, "ppTotCode" + key, *s.Pipe, s.CodeField, 27, 1, 25);
    rpt::TppBand& ld = c.DetailBand();
    ld.mmHeight = 5000;
    // Columns run from left to right with a gap of 2. For supplier invoices the date starts at 10,
    // the invoice number at 10 + 25 + 2 = 37, the supplier at 74 and the net amount at 146.
    int left = 10;
    for (const TColumn& col : s.Columns) {
      const std::string field = col.Field;
      rpt::TppLabel& head = Label(gh, "ppHd" + key + field, col.Caption, left, 7, col.Width);
      if (col.Money) head.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
      rpt::TppDBText& text = Field(ld, "ppLine" + key + field, *s.Pipe, field, left, 0, col.Width);
      if (col.Money) {
        text.DisplayFormat = kMoneyFormat;
        text.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
        // The total sits in the group footer at the same left edge and width as its column, and
        // starts again from zero with each code because it resets on the group.
        auto& sum = Put<rpt::TppDBCalc>(gf, "ppSum" + key + field, left, 1, col.Width);
        sum.DataPipeline = s.Pipe;
        sum.DataPipelineName = s.Pipe->Name;
        sum.DataField = field;
        sum.ResetGroup = g.Name;
        sum.DisplayFormat = kMoneyFormat;
        sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
      } else if (field == "DDATE" || field == "PayDate" || field == "invdate") {
        text.DisplayFormat = "dd/mm/yyyy";
      }
      left += col.Width + 2;
    }
  }
}

// Adapts the finished layout to the current choices. A summary hides the lines and the headings of
// the descriptive columns, leaving each code's header and its totals. Values are set for both
// cases, so going back from summary to detail restores everything.
void TfrmBActRpt::ApplyReportType() {
  const bool detail = rbRptTypeDetail->Checked();
  const std::string taxName = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName);
  for (const char* key : {"SuppInv", "CustPay", "CustInv", "SuppPay"}) {
    const std::string k = key;
    if (auto* sub = dynamic_cast<rpt::TppSubReport*>(ppbasExp.FindComponent("ppSub" + k))) {
      rpt::TppChildReport& c = sub->ChildReport();
      c.DetailBand().Visible = detail;
    }
    // The list merges the descriptive fields of all four sections. Many combinations, such as
    // "ppHdSuppInvPayDate", do not exist and are passed over by the null check. A new descriptive
    // column must be added here too, or its heading would stay in the summary.
    for (const char* field : {"DDATE", "SINVOICENO", "SUPPLIER", "INVUNINO", "PayDate", "Types", "Payref", "invdate",
                              "Custname", "DISCOUNT"})
      if (rpt::TppComponent* head = ppbasExp.FindComponent("ppHd" + k + field)) head->Visible = detail;
    if (auto* totals = dynamic_cast<rpt::TppLabel*>(ppbasExp.FindComponent("ppLblTotals" + k)))
      totals->Caption = detail ? "Totals for:" : "Summary Of:";
    // The tables spell the field in two ways, so both are tried; the heading becomes the tax name
    // from the settings.
    for (const char* tax : {"TAX", "Tax"})
      if (auto* head = dynamic_cast<rpt::TppLabel*>(ppbasExp.FindComponent("ppHd" + k + tax))) head->Caption = taxName;
  }
  if (auto* range = dynamic_cast<rpt::TppLabel*>(ppbasExp.FindComponent("ppLblFromTo")))
    range->Caption = "From " + base::ShortDateText(edtFromDate->Date()) + "  To " + base::ShortDateText(edtToDate->Date());
}

void TfrmBActRpt::btnPrintClick() {
  // "All" is the fallback when neither of the other two buttons is checked.
  const TTaxActivityData::TTaxType type = rbTaxTypePurch->Checked()   ? TTaxActivityData::ttPurchase
                                          : rbTaxTypeSales->Checked() ? TTaxActivityData::ttSales
                                                                      : TTaxActivityData::ttAll;
  // The data is read again on every press, so changed choices take effect without reopening the
  // screen. ApplyReportType comes after PrepareReport so that its captions and visibility are the
  // last changes before the report is designed or printed.
  Data.Fill(type, rbRptBasisPayment->Checked(), edtFromDate->Date(), edtToDate->Date());
  coreui::PrepareReport(ppbasExp, "");
  ApplyReportType();
  if (DesignMode) coreui::DesignReport(ppbasExp, "");
  else ppbasExp.Print();
}

void ShowTaxActivityReport(bool design) {
  ui::TOwned<TfrmBActRpt> form(coreui::TVyxForm::CreateSingleInstance<TfrmBActRpt>());
  // The flag is read only when Print is pressed, so setting it after construction and before the
  // dialog is shown is early enough.
  form->DesignMode = design;
  form->ShowModal();
}

}  // namespace ledger
