/*
 * Builds, fills and prints two purchasing reports: receipts grouped by item or descriptor
 * reference, and receipts grouped by supplier in a detail or a summary layout. A shared base form
 * holds the date choice, the result query and the print sequence, while the derived forms supply
 * the statement, the range groups and the bands. A run checks the input, stores the dates, builds
 * and opens the statement, then prints the chosen report; the statement reads the stored dates, so
 * that order matters. The footer rows echo the choices through print events tied to handlers by
 * name strings, so component, event and handler names must change together.
 */
#include "areas/analysis/operations/purchase_reports.h"

#include "areas/analysis/operations/po_reports.h"

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/ui/model/dialogs.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

// Fields and captions pair up by position, seven of each, so a column added to one list needs its
// partner at the same place in the other.
const TReportLookup kDescriptorLookup{"DESCRIPT", "ID,DESCRIPT,TYPES,UNITPRCE,UNIT,WARRCODE,TAXGRP",
                                      "Select a Descriptor",
                                      "Desc ID,Description,Descriptor Type,Unit Price,Unit,Warranty Code,Tax Group,"};
// Ten fields and ten captions pair up by position. The double-click handler of the supplier form
// also passes ten T/F flags, which must keep step with this field list.
const TReportLookup kSupplierLookup{
    "SUPPLIER", "SUPPNAME,TRADINGNAME,CONTACT,PHONE,FAX,EMAIL,TYPES,REGION,SUPPACODE,SUPPID", "Select a Supplier",
    "Supplier Name,Trading Name,Contact,Phone,Fax,Email,Supplier Type,Region,Postal Code,Supplier ID,"};

namespace {

// Shows up to four decimals and drops trailing zeros, so 1234.5 prints as 1,234.5 and 12 prints as
// 12.
const char* const kQtyFormat = "#,0.####;-#,0.####";
// One echo row: value V with its label V + "Lbl" before it, then V + "ToLbl" and V + "To".
void Echo(rpt::TppReport& report, const std::string& v, const std::string& label, const std::string& first,
          bool range, const std::string& second) {
  // The second value is set even when there is no range; hiding the "To" pair is what keeps it off
  // the page. EchoDate relies on this, because it passes the end date in both modes.
  SetReportText(report, v + "Lbl", label);
  SetReportText(report, v, first);
  SetReportText(report, v + "To", second);
  ShowReportComponent(report, v + "ToLbl", range);
  ShowReportComponent(report, v + "To", range);
}
// Creates the four components under the names that Echo later looks up. SetReportText and
// ShowReportComponent ignore unknown names, so a suffix changed on one side only would leave the
// row unfilled without an error.
void AddEchoRow(rpt::TppBand& band, int top, const std::string& v, const std::string& caption) {
  Label(band, v + "Lbl", caption, 0, top, 28);
  Put<rpt::TppVariable>(band, v, 29, top, 50);
  Label(band, v + "ToLbl", "To:", 81, top, 8);
  Put<rpt::TppVariable>(band, v + "To", 90, top, 50);
}
// The group name decides where the total starts again: group footers pass the name of their group,
// and the summary bands pass none, so those totals run over the whole report.
rpt::TppDBCalc& Sum(rpt::TppBand& band, rpt::TppDBPipeline& pipe, const std::string& name, const char* field,
                    int left, const char* format, const std::string& group) {
  auto& calc = Put<rpt::TppDBCalc>(band, name, left, 0, 26);
  calc.DataPipeline = &pipe;
  calc.DataPipelineName = pipe.Name;
  calc.DataField = field;
  calc.ResetGroup = group;
  calc.DisplayFormat = format;
  return calc;
}
// A missing component, one that is not a text component, and a null or empty value all count as
// 0.0, so callers can do arithmetic without checks but must guard their own divisions.
double ValueOf(rpt::TppReport& report, const char* name) {
  auto* t = dynamic_cast<rpt::TppCustomText*>(report.FindComponent(name));
  const base::Variant v = t ? t->Value() : base::Variant::Null();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------

TPurchasesForm::TPurchasesForm(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : TInvoicedSalesForm(owner, name, caption) {
  AddQuery(qryReport);
  DateGroup = std::make_unique<TDateGroup>(this, pnlLeft, TGroupNames{"gbDateOptions", "AsofaDate", "TwoDates", ""},
                                           "Date Options", "dtpStartDte", "dtpEndDte");
  DateGroup->rbOne->SetCaption("Value as of a date");
  DateGroup->rbSome->SetCaption("Change in value between 2 dates");
  // The two long choices stand one under the other, and the dates move down the row the second takes.
  const int row = DateGroup->rbSome->Height() + 2;
  DateGroup->rbSome->SetBounds(DateGroup->rbOne->Left(), DateGroup->rbOne->Top() + row, DateGroup->rbSome->Width(),
                               DateGroup->rbSome->Height());
  // The dates shift by the same distance as the second choice, which keeps their spacing to each
  // other and clears the row it now takes.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{DateGroup->Start, DateGroup->End, DateGroup->lblStart,
                                                              DateGroup->lblEnd})
    c->SetTop(c->Top() + row);
  // The box grows by the row that was added, so the shifted dates still fit inside it.
  DateGroup->Box->SetHeight(DateGroup->Box->Height() + row);
  DateGroup->Start->SetDate(base::Date());
  DateGroup->End->SetDate(base::Date());
  DateGroup->SetMode(kModeOne);
}

// The upper bound is the start of the following day, so receipts with a time of day on the last
// date still count. With two dates, 1 to 31 March becomes RDATE >= 1 March and < 1 April. As of 31
// March there is no lower bound, only < 1 April taken from StartDate. The parameter names come
// from the caller because a union needs a separate set for each half.
void TPurchasesForm::AddDateConditions(TReportSql& sql, const std::string& fromParam,
                                       const std::string& toParam) const {
  if (DateGroup->IsSome()) sql.Add("and C.RDATE >= :" + fromParam + " ").BindDate(fromParam, StartDate);
  sql.Add("and C.RDATE < :" + toParam + " ").BindDate(toParam, (DateGroup->IsSome() ? EndDate : StartDate) + 1);
}

void TPurchasesForm::BuildQueries() {
  ReportSql().ApplyTo(qryReport);
  qryReport.Open();
}

// A non-empty text from Problem stops the run before the dates are stored or a query is opened.
void TPurchasesForm::Print() {
  if (const std::string problem = Problem(); !problem.empty()) {
    ui::ShowMessage(problem);
    return;
  }
  // The dates are copied once here, and both the statement and the footer echo read the copies, so
  // the printed dates are the ones that selected the rows. This must come before BuildQueries.
  StartDate = DateGroup->Start->Date();
  EndDate = DateGroup->End->Date();
  BuildQueries();
  if (!PriceHook()) {
    coreui::PrintOwnReport(ChosenReport());
    return;
  }
  // The pipeline is taken from the form's own report and captured by value, while the hook formats
  // whichever report object it is handed.
  rpt::TppDBPipeline* pipe = ChosenReport().DataPipeline;
  coreui::PrintReportWithHook(
      ChosenReport(),
      [pipe](ui::TForm*, rpt::TppReport& report) {
        // The format object is obtained by reference, so its report and pipeline are set here for
        // this print, before the field is added and the format applied.
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = pipe;
        format.AddField("PRICE");
        format.ApplyPriceFormat();
      },
      this);
}

// The item report names its date row ppVariableDF, and the two supplier reports name theirs
// ppVarDate. Renaming a report or its row means changing this choice too, or the date row keeps
// its design caption.
void TPurchasesForm::EchoDate(rpt::TppReport& report) const {
  const bool some = DateGroup->IsSome();
  Echo(report, report.Name == "ppPurchaseByItemDescriptor" ? "ppVariableDF" : "ppVarDate", some ? "From:" : "As of:",
       base::ShortDateText(StartDate), some, base::ShortDateText(EndDate));
}

// The title is chosen by the name of the row and is used only when there is no range. For
// ppVariableCF a single item prints "Item:" with its code, no restriction prints "Item:" with ALL,
// and a range prints "From:" and "To:" with both ends.
void TPurchasesForm::EchoRange(rpt::TppReport& report, const std::string& v, const TRangeGroup& group) {
  const std::string title = v == "ppDescFrom" ? "Descriptor:" : v == "ppVariableCF" ? "Item:" : "Supplier Name:";
  if (group.IsSome())
    Echo(report, v, "From:", group.FromText(), true, group.ThruText());
  else
    Echo(report, v, title, group.IsOne() ? group.FromText() : "ALL", false, "");
}

// Adds one echo row per pair and names its print event after the value, so ppVarDate fires
// ppVarDatePrint; the caller must register a handler under exactly that name.
void TPurchasesForm::AddFooterRows(rpt::TppReport& report, rpt::TppBand& footer,
                                   std::initializer_list<std::pair<const char*, const char*>> ranges) {
  int top = 0;
  for (const auto& [value, caption] : ranges) {
    AddEchoRow(footer, top, value, caption);
    // The row must already exist at this point, because the component found is used without a null
    // test.
    report.FindComponent(value)->SetEventName("OnPrint", std::string(value) + "Print");
    top += 5;
  }
  // Rows are 5 units apart and the band height is in thousandths of such a unit, with one unit to
  // spare: two rows give 11000 and three give 16000.
  footer.mmHeight = top * 1000 + 1000;
}

// ---------------------------------------------------------------------------------------------------------

TfrmPurchaseByItemDescriptor::TfrmPurchaseByItemDescriptor(ui::TComponent* owner)
    : TPurchasesForm(owner, "frmPurchaseByItemDescriptor", "Purchases By Item / Descriptor") {
  OpenList(qryItem, dsItem, "select ITEMCODE, DESCRIPT from ITEM order by ITEMCODE");
  OpenList(qryDescript, dsDescript, "select ID, DESCRIPT from DESCRIPT order by ID");
  ItemGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbItem", "OneItem", "SomeItem", "allItem"},
                                            "Item Code", "dxLookupcustF", "dxLookupcustT", &dsItem, "ITEMCODE",
                                            &kItemLookup);
  DescGroup = std::make_unique<TRangeGroup>(
      this, pnlRight, TGroupNames{"gbDescriptor", "RadioButton1", "RadioButton2", "RadioButton3"}, "Descriptor",
      "DescriptForm", "DescriptTo", &dsDescript, "ID", &kDescriptorLookup);
  ItemGroup->SetMode(kModeOne);
  DescGroup->SetMode(kModeOne);
  BuildLayout();
}

// Joins two selects, one for stock lines and one for descriptor lines, each with its own range
// group but the same dates. Both halves come from one lambda, so their column lists stay
// identical, as a union requires.
TReportSql TfrmPurchaseByItemDescriptor::ReportSql() const {
  TReportSql sql;
  // The type is spliced into the statement as a literal and comes only from the two constants
  // below; the dates are bound as parameters. The suffix keeps the halves apart, giving DateFrom
  // and DateFrom2.
  auto half = [&](const char* type, const std::string& suffix, const TRangeGroup& range, const char* fromParam,
                  const char* thruParam) {
    sql.Add("select A.SUPPNAME, A.PONUM, B.REFERENCE, B.DESCRIPT, B.UNIT, ");
    sql.Add(kReceiptDaySql);
    sql.Add(
        "C.PRICE, sum(C.QTYR) QTY, C.PRICE*SUM(C.QTYR) TOTALPRICE\n"
        "from porder A, podetl B, porecs C\n"
        "where C.POSTED = 'Posted' and A.PONUM = B.PONUM and B.UNIQU_ = C.UNIQU_ and B.TYPES = '" +
        std::string(type) + "' ");
    AddDateConditions(sql, "DateFrom" + suffix, "DateTo" + suffix);
    AddRangeCondition(sql, range, "B.REFERENCE", fromParam, fromParam, thruParam);
    // Receipts of the same order, reference, description, unit, receipt time and price merge into
    // one row, which is why the quantity is summed and the price can be multiplied after the sum.
    sql.Add("\ngroup by B.REFERENCE, B.DESCRIPT, A.SUPPNAME, A.PONUM, B.UNIT, C.RDATE, C.PRICE\n");
  };
  half("Stock", "", *ItemGroup, "CUSTF", "CUSTT");
  sql.Add("Union ");
  half("Descriptor", "2", *DescGroup, "DESCRIPTORF", "DESCRIPTORT");
  // The numbers are column positions: reference, description, then receipt day, and only the day
  // runs newest first. The reference must lead because the report breaks its groups on it, and a
  // column inserted before the sixth shifts these numbers.
  sql.Add("order by 3,4,6 desc ");
  return sql;
}

void TfrmPurchaseByItemDescriptor::BuildLayout() {
  rpt::TppReport& r = ppPurchaseByItemDescriptor;
  SetUpTitledReport(r, "ppPurchaseByItemDescriptor", ppPurchases, true, "Purchases By Item / Descriptor", 12);
  // A new group starts when REFERENCE changes from one row to the next, so this depends on the
  // sort order of ReportSql.
  rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupReference", "REFERENCE", 12);
  AddGroupHeading(g.HeaderBand(), ppPurchases,
                  {{{"ppLblRefID", "Ref ID:", 0, 16}, {"ppGrpREFERENCE", "REFERENCE", 17, 50}},
                   {{"ppLblDescription", "Description:", 70, 24}, {"ppGrpDESCRIPT", "DESCRIPT", 95, 120}}},
                  {{"ppLblSupplierName", "Supplier Name:", 0, 60},
                   {"ppLblReceiptDate", "Receipt Date", 61, 24},
                   {"ppLblPONo", "PO No", 86, 24},
                   {"ppLblQty", "Qty", 111, 24},
                   {"ppLblUM", "UM", 136, 12},
                   {"ppLblPrice", "Price", 149, 26},
                   {"ppLblTotalPrice", "Total Price", 176, 28}});
  rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
  // Left edges and widths repeat those of the column headings above; move a column in both places,
  // and its total in the footer as well.
  AddFieldRow(d, ppPurchases, 0,
              {{"ppSUPPNAME", "SUPPNAME", 0, 60},
               {"ppRDATE", "RDATE", 61, 24, base::ShortDateMask().c_str()},
               {"ppPONUM", "PONUM", 86, 24},
               {"ppQTY", "QTY", 111, 24, kQtyFormat},
               {"ppUNIT", "UNIT", 136, 12},
               {"ppPRICE", "PRICE", 149, 26, kMoneyFormat},
               {"ppTOTALPRICE", "TOTALPRICE", 176, 28, kMoneyFormat}});
  rpt::TppBand& gf = SizedBand(g.FooterBand(), 6);
  Label(gf, "ppLblReferenceTotal", "Reference Total:", 61, 0, 40);
  Sum(gf, ppPurchases, "ppSumQTY", "QTY", 111, kQtyFormat, g.Name);
  auto& avg = Put<rpt::TppVariable>(gf, "ppAVGPrice", 149, 0, 26);
  avg.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  avg.DisplayFormat = kMoneyFormat;
  avg.SetEventName("OnPrint", "ppAVGPricePrint");
  Sum(gf, ppPurchases, "ppSumTOTALPRICE", "TOTALPRICE", 176, kMoneyFormat, g.Name);
  // The average is weighted by quantity: 10 at 2.00 and 30 at 4.00 give 140 / 40 = 3.50, not 3.00.
  // A quantity of zero prints the total itself instead of dividing. Both sums are found by
  // component name, and a name that is not found reads as 0.
  RegisterPrint(r, "ppAVGPricePrint", [&r](rpt::TppVariable& v) {
    const double qty = ValueOf(r, "ppSumQTY"), total = ValueOf(r, "ppSumTOTALPRICE");
    v.SetValue(base::Variant(qty == 0.0 ? total : total / qty));
  });
  rpt::TppBand& s = SizedBand(r.SummaryBand(), 6);
  Label(s, "ppLblGrandTotal", "Total - All Items and Descriptors:", 86, 0, 80);
  Sum(s, ppPurchases, "ppGrandTOTALPRICE", "TOTALPRICE", 176, kMoneyFormat, "");
  AddFooterRows(r, r.FooterBand(), {{"ppVariableDF", "From:"}, {"ppVariableCF", "Item:"}, {"ppDescFrom", "Descriptor:"}});
  // The handlers refer to this form and its report, so they are valid only while the form lives.
  RegisterPrint(r, "ppVariableDFPrint", [this, &r](rpt::TppVariable&) { EchoDate(r); });
  RegisterPrint(r, "ppVariableCFPrint", [this, &r](rpt::TppVariable&) { EchoRange(r, "ppVariableCF", *ItemGroup); });
  RegisterPrint(r, "ppDescFromPrint", [this, &r](rpt::TppVariable&) { EchoRange(r, "ppDescFrom", *DescGroup); });
}

// ---------------------------------------------------------------------------------------------------------

TfrmPurchaseBySupplier::TfrmPurchaseBySupplier(ui::TComponent* owner)
    : TPurchasesForm(owner, "frmPurchaseBySupplier", "Purchases By Supplier") {
  OpenList(qrySupplier, dsSupplier, "select SUPPNAME, CONTACT from SUPPLIER order by SUPPNAME");
  SupplierGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbSupplier", "OneItem", "SomeItem", "allItem"},
                                                "Supplier Name", "dxLookupcustF", "dxLookupcustT", &dsSupplier,
                                                "SUPPNAME", nullptr);
  // The range group gets no lookup of its own above, so the double-click is attached here to both
  // ends. The pointer is captured by value, since the loop variable is gone by the time of the
  // click.
  for (ui::TDBLookupComboBox* e : {SupplierGroup->From, SupplierGroup->Thru})
    e->OnDblClick = [e](ui::TComponent*) {
      const std::string first = e->Text();
      const std::string chosen =
          coreui::ShowQueryLookup(kSupplierLookup.Table, kSupplierLookup.Fields, "T,T,T,T,T,T,T,T,T,F",
                                  kSupplierLookup.Captions, "SUPPNAME", "SUPPNAME", kSupplierLookup.Caption, first, "",
                                  "SUPPNAME", 0, "");
      // An empty answer from the lookup puts the earlier text back, so the entry is not lost.
      e->SetText(chosen.empty() ? first : chosen);
    };
  SupplierGroup->SetMode(kModeOne);
  Selections = ui::Create<ui::TRadioGroup>(this);
  Selections->SetName("Selections");
  Selections->SetParent(pnlRight);
  Selections->SetBounds(8, 8, 280, 60);
  Selections->SetCaption(" Selections  ");
  Selections->Items().Assign({"Purchases Detail By Supplier", "Purchases Summary By Supplier"});
  // Starts on the first entry, the detail listing; the order of the entries is the meaning of the
  // index.
  Selections->SetItemIndex(0);
  BuildLayouts();
}

// A single choice needs the first name, a range needs both, and no restriction needs neither. The
// empty result at the end is what lets Print go on.
std::string TfrmPurchaseBySupplier::Problem() const {
  if (SupplierGroup->IsOne() && SupplierGroup->FromText().empty()) return "Need a customer Name";
  if (SupplierGroup->IsSome() && (SupplierGroup->FromText().empty() || SupplierGroup->ThruText().empty()))
    return "Need customer Name";
  return {};
}

TReportSql TfrmPurchaseBySupplier::ReportSql() const {
  TReportSql sql;
  const bool summary = IsSummary();
  if (summary)
    sql.Add("select distinct A.SUPPNAME, A.PONUM, ")
        .Add(kReceiptDaySql)
        .Add("count(c.RDATE) LINES, sum(c.price*C.QTYR) TOTALPRICE\n");
  else
    sql.Add("select A.SUPPNAME, A.PONUM, B.REFERENCE, B.DESCRIPT, B.UNIT, ")
        .Add(kReceiptDaySql)
        .Add("C.PRICE, sum(C.QTYR), C.PRICE*SUM(C.QTYR) TOTALPRICE\n");
  sql.Add(
      "from porder A, podetl B, porecs C\n"
      "where C.POSTED = 'Posted' and A.PONUM = B.PONUM and B.UNIQU_ = C.UNIQU_ ");
  AddDateConditions(sql, "DateFrom", "DateTo");
  const char* from = summary ? "SUPPF" : "CUSTF";
  AddRangeCondition(sql, *SupplierGroup, "A.SUPPNAME", from, from, summary ? "SUPPT" : "CUSTT");
  // Both shapes sort by supplier first, because both layouts break their groups on SUPPNAME, and
  // then by receipt date.
  if (summary)
    sql.Add("\ngroup by A.SUPPNAME, A.PONUM, C.RDATE\norder by A.SUPPNAME, C.RDATE, A.PONUM");
  else
    sql.Add(
        "\ngroup by A.SUPPNAME, A.PONUM, B.REFERENCE, B.DESCRIPT, B.UNIT, C.RDATE, C.PRICE\n"
        "order by A.SUPPNAME, C.RDATE, A.ponum, B.REFERENCE desc");
  return sql;
}

void TfrmPurchaseBySupplier::BuildLayouts() {
  // Detail.
  {
    rpt::TppReport& r = ppPurchaseBySupplier;
    SetUpTitledReport(r, "ppPurchaseBySupplier", ppDetail, true, "Purchases By Supplier", 12,
                      TPageCaption::PageSetDescription);
    rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupSupplier", "SUPPNAME", 12);
    AddGroupHeading(g.HeaderBand(), ppDetail,
                    {{{"ppLblSupplierName", "Supplier Name", 0, 30}, {"ppGrpSUPPNAME", "SUPPNAME", 31, 100}}},
                    {{"ppLblReceiptDate", "Receipt Date", 0, 24},
                     {"ppLblPONo", "PO No", 25, 24},
                     {"ppLblRefID", "Ref ID", 50, 30},
                     {"ppLblDescription", "Description", 81, 70},
                     {"ppLblQty", "Qty", 152, 20},
                     {"ppLblUM", "UM", 173, 10},
                     {"ppLblPrice", "Price", 184, 24},
                     {"ppLblTotalPrice", "Total Price", 209, 28}});
    rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
    // The statement gives the summed quantity no alias, so the field name SUM is the one the
    // database assigns to it. Adding an alias there means changing the field here.
    AddFieldRow(d, ppDetail, 0,
                {{"ppRDATE", "RDATE", 0, 24, base::ShortDateMask().c_str()},
                 {"ppPONUM", "PONUM", 25, 24},
                 {"ppREFERENCE", "REFERENCE", 50, 30},
                 {"ppDESCRIPT", "DESCRIPT", 81, 70},
                 {"ppSUM", "SUM", 152, 20, kQtyFormat},
                 {"ppUNIT", "UNIT", 173, 10},
                 {"ppPRICE", "PRICE", 184, 24, kMoneyFormat},
                 {"ppTOTALPRICE", "TOTALPRICE", 209, 28, kMoneyFormat}});
    rpt::TppBand& gf = SizedBand(g.FooterBand(), 6);
    Label(gf, "ppLblSupplierTotal", "Supplier Total", 152, 0, 40);
    Sum(gf, ppDetail, "ppSumTOTALPRICE", "TOTALPRICE", 209, kMoneyFormat, g.Name);
    rpt::TppBand& s = SizedBand(r.SummaryBand(), 6);
    Label(s, "ppLblGrandTotal", "Total - All Suppliers", 152, 0, 50);
    Sum(s, ppDetail, "ppGrandTOTALPRICE", "TOTALPRICE", 209, kMoneyFormat, "");
  }
  // Summary: the grand total adds each sub-total as it prints.
  {
    rpt::TppReport& r = ppPurchaseSumBySupplier;
    SetUpTitledReport(r, "ppPurchaseSumBySupplier", ppSummary, true, "Purchases Summary By Supplier", 12,
                      TPageCaption::PageSetDescription);
    rpt::TppGroup& g = AddHeadedGroup(r, "ppGroupSupplier", "SUPPNAME", 12);
    AddGroupHeading(g.HeaderBand(), ppSummary,
                    {{{"ppLblSupplier", "Supplier:", 0, 20}, {"ppGrpSUPPNAME", "SUPPNAME", 21, 100}}},
                    {{"ppLblReceiptDate", "Receipt Date", 0, 24},
                     {"ppLblPONo", "PO No", 25, 24},
                     {"ppLblLines", "Lines", 50, 16},
                     {"ppLblTotalPrice", "Total Price", 67, 28}});
    rpt::TppBand& d = SizedBand(r.DetailBand(), 5);
    AddFieldRow(d, ppSummary, 0,
                {{"ppRDATE", "RDATE", 0, 24, base::ShortDateMask().c_str()},
                 {"ppPONUM", "PONUM", 25, 24},
                 {"ppLINES", "LINES", 50, 16},
                 {"ppTOTALPRICE", "TOTALPRICE", 67, 28, kMoneyFormat}});
    rpt::TppBand& gf = SizedBand(g.FooterBand(), 6);
    Label(gf, "ppLblSubtotal", "Subtotal:", 25, 0, 24);
    // The print event makes each sub-total feed the grand total, so its name must match the one
    // passed to AddGrandTotal below. Sub-totals of 100.00 and 250.00 leave 350.00 for the summary
    // band.
    Sum(gf, ppSummary, "ppDBCalcSumTotPrice", "TOTALPRICE", 67, kMoneyFormat, g.Name)
        .SetEventName("OnPrint", "ppDBCalcSumTotPricePrint");
    rpt::TppBand& s = SizedBand(r.SummaryBand(), 6);
    Label(s, "ppLblGrandTotal", "Total - All Suppliers:", 0, 0, 50);
    AddGrandTotal(r, s, "ppGrandTotal", 67, 28, GrandTotal, "ppDBCalcSumTotPricePrint");
    // The running total lives in the form, so without this a second run of the report would add to
    // the result of the first. The page test matters because the event comes with each new page,
    // and a reset on page 2 would drop the suppliers already printed.
    RegisterNotify(r, "ppPurchaseSumBySupplierStartPage", [this, &r] {
      if (r.AbsolutePageNo() <= 1) GrandTotal.Reset();
    });
    r.SetEventName("OnStartPage", "ppPurchaseSumBySupplierStartPage");
  }
  // Both layouts use the same row names, so one loop can wire them. The handlers capture the
  // report pointer by value, which ties each one to its own report after the loop has ended.
  for (rpt::TppReport* r : {&ppPurchaseBySupplier, &ppPurchaseSumBySupplier}) {
    // The captions given here are only starting texts; the print handlers replace them to suit the
    // chosen mode.
    AddFooterRows(*r, r->FooterBand(), {{"ppVarDate", "From:"}, {"ppVarSupplier", "Supplier Name:"}});
    RegisterPrint(*r, "ppVarDatePrint", [this, r](rpt::TppVariable&) { EchoDate(*r); });
    RegisterPrint(*r, "ppVarSupplierPrint",
                  [this, r](rpt::TppVariable&) { EchoRange(*r, "ppVarSupplier", *SupplierGroup); });
  }
}

void ShowPurchaseByItemDescriptor() { ShowReportForm<TfrmPurchaseByItemDescriptor>(false); }
void ShowPurchaseBySupplier() { ShowReportForm<TfrmPurchaseBySupplier>(false); }

}  // namespace analysis
