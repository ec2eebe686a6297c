/*
 * Builds the invoiced sales reports by customer, customer type and commission code, each with a
 * detail report of invoice lines and a summary report of one row per invoice. The base class lays
 * out both reports during construction from the texts and field names in layout_, and registers
 * handlers that read the criteria later, as pages print. A derived class adds its criteria
 * controls and supplies the SQL; its BuildQueries calls OpenQueries, which sets the SQL, opens the
 * queries and drops the temporary lists. Pipelines tie detail and summary rows to their master row
 * by key, so the SQL must sort by that key first.
 */
#include "areas/analysis/sales/sales_detail_forms.h"

#include <cmath>
#include <utility>
#include <vector>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/sql/session_lists.h"
#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// The part after the semicolon formats negative quantities. Decimals are optional up to four
// places, so 2.5 prints as 2.5 and 1234.56789 as 1,234.5679.
constexpr const char* kInvoiceQtyFormat = "#,0.####;-#,0.####";
// One decimal fewer than the invoice format: 0.1256 prints as 0.126 here and as 0.1256 there.
constexpr const char* kCodeQtyFormat = "#,0.###;-#,0.###";
const TReportLookup kCustTypeLookup{"CUSTTYPE", "CUSTTYPE,DESCRPT", "Select a Customer Type", "Type,Description"};

// Printed invoices, as the summaries test them.
std::string PrintedInvoice(const std::string& a) {
  // The result is a bare condition without a leading "where" or "and", so the caller has to supply
  // the keyword. The argument is the alias of INVOICE in the caller's statement.
  return a + ".STATUS = 'Printed' and " + a + ".STATUS <> '' and " + a + ".STATUS is not null";
}

}  // namespace

// Runs before the derived class has created its criteria groups, so nothing here may call
// MasterSql, MasterEcho or the other overrides directly; they are reached only from handlers and
// from OpenQueries. BuildLayouts comes last because it uses the pipelines set up above it.
TSalesDetailForm::TSalesDetailForm(ui::TComponent* owner, const std::string& name, const std::string& caption,
                                   const std::string& taxCaption, const TSalesDetailLayout& layout)
    : TInvoicedSalesForm(owner, name, caption), layout_(layout) {
  AddQuery(qryMaster);
  AddQuery(qryDetail);
  AddQuery(qrySummary);
  MakeDateGroup(pnlLeft);
  Choice = std::make_unique<TChoiceGroup>(this, pnlRight, "gbDetailSummary");
  Choice->rbDetail->SetName("DetailSeleted");
  Choice->rbSummary->SetName("SummarySelected");
  Filters = std::make_unique<TFilterGroup>(this, pnlRight, "gbFilters", taxCaption);
  // A master row without linked rows is skipped. The master queries do not test the invoice dates,
  // so without this a customer with no invoice in the period would still print a heading with
  // nothing under it.
  for (rpt::TppDBPipeline* p : {&ppDetail, &ppSummary}) p->SkipWhenNoRecords = true;
  ppDetail.MasterDataPipeline = &ppMaster;
  // The two keys can differ: the commission code form links CODE of the master to UFIELD2 of the
  // lines, while the other two use the same name on both sides. The detail key must be a column of
  // both the detail and the summary SQL.
  ppDetail.MasterFieldLinks = {{layout.MasterKey, layout.DetailKey}};
  ppSummary.MasterDataPipeline = &ppSummaryMaster;
  ppSummary.MasterFieldLinks = {{layout.MasterKey, layout.DetailKey}};
  // The summary's total: the invoice amount less what the filters leave out, in four-decimal fixed point.
  qrySummary.AddCalcField("AMOUNT", db::TFieldType::ftFloat);
  // Works out AMOUNT for each row from the filters as they stand at that moment. With REALAMOUNT
  // 118.25, SHIPPING 10 and TAX 8.25, leaving out shipping gives 108.25 and leaving out both gives
  // 100.
  qrySummary.OnCalcFields = [this](db::TDataSet& q) {
    auto num = [&q](const char* f) {
      // SHIPPING is null for an invoice without shipping lines, because a sum over no rows is
      // null. Counting null as 0 leaves the amount unchanged in that case.
      const base::Variant v = q.FieldByName(f).Value();
      return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
    };
    double amount = num("REALAMOUNT");
    if (!IncludeShipping()) amount -= num("SHIPPING");
    if (!IncludeTax()) amount -= num("TAX");
    // Binary floating point leaves tiny remainders after the subtractions; 0.30000000000000004
    // becomes 3000 after scaling and rounding, and is stored as 0.3.
    q.FieldByName("AMOUNT").SetAsFloat(std::round(amount * 10000.0) / 10000.0);
  };
  BuildLayouts();
}

// All the SQL is set before the first query opens, and the master opens before the rows linked to
// it. A list that the SQL refers to must be saved before this call, since the SQL is composed
// here.
void TSalesDetailForm::OpenQueries(bool detail, bool summary) {
  MasterSql().ApplyTo(qryMaster);
  if (detail) DetailSql().ApplyTo(qryDetail);
  if (summary) SummarySql().ApplyTo(qrySummary);
  qryMaster.Open();
  if (detail) qryDetail.Open();
  if (summary) qrySummary.Open();
  // The statements can contain the text of lists saved in tempLists_, so these are cleared only
  // once the queries have been opened. The next run has to save its lists again.
  tempLists_.ClearAll();
}

// The totals grow as sub-totals print, so they go back to zero when a run starts at its first
// page. Without that, a second preview of a report totalling 500 would show 1000.
void TSalesDetailForm::ppDetailReportStartPage() {
  if (ppDetailReport.AbsolutePageNo() <= 1)
    for (TGrandTotal& t : DetailTotals) t.Reset();
  // The column label, the line value, the sub-total and the grand total are shown or hidden
  // together. The names must match those given in BuildLayouts, where "ppSub" and "ppGrand" are
  // put in front of the total's name.
  const bool tax = IncludeTax();
  ShowComponents(ppDetailReport, {"ppLblTax", "ppTAX", "ppSubTAX", "ppGrandTAX"}, tax);
  // The line total field includes tax, so with tax left out its column goes too and Ext Price
  // remains. The commission code form sets this flag to false and keeps its line total in view.
  if (layout_.TotalsFollowFilters)
    ShowComponents(ppDetailReport, {"ppLblLineTotal", "ppLINETOTAL", "ppSubLINETOTAL", "ppGrandLINETOTAL"}, tax);
}

void TSalesDetailForm::ppSummaryReportStartPage() {
  if (ppSummaryReport.AbsolutePageNo() <= 1)
    for (TGrandTotal& t : SummaryTotals) t.Reset();
  ShowComponents(ppSummaryReport, {"ppLblSumTax", "ppSumTAX", "ppSubSumTAX", "ppGrandSumTAX"}, IncludeTax());
  ShowComponents(ppSummaryReport, {"ppLblShipping", "ppSHIPPING", "ppSubSHIPPING", "ppGrandSHIPPING"},
                 IncludeShipping());
  // The total stays as long as either tax or shipping is included. With both left out the column
  // is dropped and Ext Price is the last one shown.
  if (layout_.TotalsFollowFilters)
    ShowComponents(ppSummaryReport, {"ppLblTotal", "ppAMOUNT", "ppSubAMOUNT", "ppGrandAMOUNT"},
                   IncludeTax() || IncludeShipping());
}

void TSalesDetailForm::BuildLayouts() {
  // The master key decides the variant. By customer, the lines get job totals and the four-decimal
  // quantity; otherwise the heading gets a description and each line a customer name.
  const bool byCustomer = std::string(layout_.MasterKey) == "CUSTNAME";
  const char* qtyFormat = byCustomer ? kInvoiceQtyFormat : kCodeQtyFormat;
  auto footer = [this](rpt::TppReport& r) {
    rpt::TppBand& f = r.FooterBand();
    // Band heights are in thousandths of a millimetre, so 12000 is 12 mm, enough for the date row
    // at 0 and the master echo at 6.
    f.mmHeight = 12000;
    AddEchoRow(f, 0, {"Date", "ppLblDate", "From:", "ppVariableDF", "ppLblDateTo", "ppVariableDT"});
    Label(f, "ppLblMasterTitle", layout_.EchoCaption, 0, 6, 30);
    Put<rpt::TppVariable>(f, "ppVariableCF", 31, 6, 160).SetEventName("OnPrint", "ppVariableCFPrint");
  };
  auto handlers = [this](rpt::TppReport& r) {
    // The handler outlives this call. It may keep a reference to r because r is one of the form's
    // own report members, not a local of BuildLayouts.
    RegisterPrint(r, "ppVariableDFPrint", [this, &r](rpt::TppVariable&) {
      EchoDates(r, "ppLblDate", "ppVariableDF", "ppLblDateTo", "ppVariableDT", "All Dates");
    });
    // The echo text is asked for at print time, when the derived form is complete and its groups
    // hold the user's choice. Asking for it during layout would reach an override whose form does
    // not exist yet.
    RegisterPrint(r, "ppVariableCFPrint", [this](rpt::TppVariable& v) { v.SetValue(base::Variant(MasterEcho())); });
  };
  // A grand total fed by a sub-total's OnPrint.
  auto grand = [](rpt::TppReport& r, rpt::TppBand& subSummary, rpt::TppBand& summary, TGrandTotal& total,
                  rpt::TppDBPipeline& pipe, const std::string& field, const std::string& name, int left) {
    // Each sub-total has one event name, set on the calc and passed to AddGrandTotal; the two must
    // be the same string or the grand total is not fed. Sub-totals of 100 and 250 then give a
    // grand total of 350. The total is passed by reference and has to be a member of the form.
    auto& calc = Put<rpt::TppDBCalc>(subSummary, "ppSub" + name, left, 1, 24);
    calc.DataPipeline = &pipe;
    calc.DataPipelineName = pipe.Name;
    calc.DataField = field;
    calc.DisplayFormat = kMoneyFormat;
    calc.SetEventName("OnPrint", "ppSub" + name + "Print");
    AddGrandTotal(r, summary, "ppGrand" + name, left, 24, total, "ppSub" + name + "Print");
  };

  // A master report over the entities, letter landscape, with its header and a master row's heading.
  auto begin = [this, &handlers](rpt::TppReport& r, const std::string& name, rpt::TppDBPipeline& master,
                                 rpt::TppDBPipeline& detail, const std::string& title, const std::string& startPage,
                                 std::function<void()> onStartPage) -> rpt::TppBand& {
    SetUpReport(r, name, master, true);
    // SetUpReport is given only the master pipeline, so the one read by the sub-report is added
    // separately.
    r.AddPipeline(&detail);
    r.PrintSetup.SetPaperName("Letter");
    // The handler is registered under the same name that the report's OnStartPage event is given
    // below; changing one without the other leaves totals and column visibility unset.
    RegisterNotify(r, startPage, std::move(onStartPage));
    r.SetEventName("OnStartPage", startPage);
    handlers(r);
    rpt::TppBand& h = r.HeaderBand();
    h.mmHeight = 12000;
    AddReportHeader(h, title);
    rpt::TppBand& d = r.DetailBand();
    // The 22 mm hold the group heading at 0, the column labels at 6 and the sub-report at 12.
    // Moving one of them means checking the other two.
    d.mmHeight = 22000;
    Label(d, "ppLblGroup", layout_.GroupLabel, 0, 0, 30);
    Field(d, "ppMasterKey", master, layout_.MasterKey, 31, 0, 60);
    return d;
  };
  // The sub-report of a master row: one line per row of its pipeline.
  auto subReport = [](rpt::TppBand& d, rpt::TppDBPipeline& pipe,
                      const std::vector<TColumnField>& fields) -> rpt::TppChildReport& {
    // The child runs through the rows of its pipeline, which the master link limits to those of
    // the current master row. The returned reference stays valid because the child belongs to the
    // sub-report placed in the band.
    rpt::TppChildReport& child = Put<rpt::TppSubReport>(d, "ppSubReport1", 0, 12, 266).ChildReport();
    child.SetDataPipeline(&pipe);
    rpt::TppBand& ld = child.DetailBand();
    ld.mmHeight = 5000;
    AddFieldRow(ld, pipe, 0, fields);
    return child;
  };
  // Labelled summary bands of the sub-report (its sub-totals) and of the master report (the grand totals).
  auto totalBands = [](rpt::TppReport& r, rpt::TppChildReport& child, const char* subTotal, const char* grandTotal,
                       int left, int width) -> std::pair<rpt::TppBand*, rpt::TppBand*> {
    // The child's summary band prints at the end of each master row's lines, so it carries the
    // sub-totals. The report's own summary band prints once at the end and carries the grand
    // totals.
    rpt::TppBand& ls = child.SummaryBand();
    ls.mmHeight = 7000;
    rpt::TppBand& s = r.SummaryBand();
    s.mmHeight = 8000;
    Label(ls, "ppLblSubTotal", subTotal, left, 1, width);
    Label(s, "ppLblGrandTotal", grandTotal, left, 1, width);
    return {&ls, &s};
  };
  // Detail: per master row its lines.
  {
    rpt::TppReport& r = ppDetailReport;
    rpt::TppBand& d = begin(r, layout_.DetailReport, ppMaster, ppDetail, layout_.DetailTitle, "ppDetailReportStartPage",
                            [this] { ppDetailReportStartPage(); });
    // A customer row is already headed by its name, so only codes and types get a description. The
    // two master tables spell the column differently: DESCRIPT for codes and DESCRPT for customer
    // types.
    if (!byCustomer) {
      Label(d, "ppLblMasterDesc", "Description:", 95, 0, 25);
      Field(d, "ppMasterDesc", ppMaster, std::string(layout_.MasterKey) == "CODE" ? "DESCRIPT" : "DESCRPT", 121, 0, 80);
    }
    AddColumnLabels(d, 6,
                    {{"ppLblInvDate", "Invoice Date", 0, 22},
                     {"ppLblInvNo", "Invoice No", 23, 22},
                     {"ppLblRefID", "Ref ID", 46, 25},
                     {"ppLblDesc", "Description", 72, 40},
                     {"ppLblQty", "Qty", 113, 16},
                     {"ppLblUM", "UM", 130, 10},
                     {"ppLblPrice", "Price", 141, 20},
                     {"ppLblExtPrice", "Ext Price", 162, 24},
                     {"ppLblTax", "Tax", 187, 24},
                     {"ppLblLineTotal", "Line Total", 212, 24}});
    // This label and the field added to the line band further down share position 237 and width
    // 29, and have to move together.
    if (!byCustomer) AddColumnLabels(d, 6, {{"ppLblCustName", "Customer Name", 237, 29}});
    rpt::TppChildReport& lines = subReport(d, ppDetail,
                                           {{"ppINVDATE", "INVDATE", 0, 22},
                                            {"ppINV_NO", "INV_NO", 23, 22},
                                            {"ppREFID", "REFID", 46, 25},
                                            {"ppDESCRIPT", "DESCRIPT", 72, 40},
                                            {"ppQTY", "QTY", 113, 16, qtyFormat},
                                            {"ppUNIT", "UNIT", 130, 10},
                                            {"ppUNITPRCE", "UNITPRCE", 141, 20, kMoneyFormat},
                                            {"ppEXTPRICE", "EXTPRICE", 162, 24, kMoneyFormat},
                                            {"ppTAX", "TAX", 187, 24, kMoneyFormat},
                                            {"ppLINETOTAL", layout_.LineTotalField, 212, 24, kMoneyFormat}});
    if (!byCustomer) AddFieldRow(lines.DetailBand(), ppDetail, 0, {{"ppCUSTNAME", "CUSTNAME", 237, 29}});
    if (byCustomer) {
      // A totals line prints each time JOBNO changes from one row to the next, so these totals
      // depend on the row order that DetailUnion sets.
      rpt::TppGroup& g = lines.AddGroup("ppGroupJob", "JOBNO");
      rpt::TppBand& gf = g.FooterBand();
      gf.mmHeight = 6000;
      Label(gf, "ppLblJobTotals", "Totals", 135, 1, 25);
      AddSumRow(gf, ppDetail, 1,
                {{"ppJobEXTPRICE", "EXTPRICE", 162, 24, kMoneyFormat},
                 {"ppJobTAX", "TAX", 187, 24, kMoneyFormat},
                 {"ppJobLINETOTAL", layout_.LineTotalField, 212, 24, kMoneyFormat}},
                g.Name);
    }
    auto [lsp, sp] = totalBands(r, lines, layout_.SubTotal, layout_.GrandTotal, 105, 50);
    rpt::TppBand &ls = *lsp, &s = *sp;
    grand(r, ls, s, DetailTotals[0], ppDetail, "EXTPRICE", "EXTPRICE", 162);
    grand(r, ls, s, DetailTotals[1], ppDetail, "TAX", "TAX", 187);
    // The field differs by form, INVOICEPRICE or INVPRICE, but the control name is always built
    // from LINETOTAL, because ppDetailReportStartPage looks for ppSubLINETOTAL and
    // ppGrandLINETOTAL.
    grand(r, ls, s, DetailTotals[2], ppDetail, layout_.LineTotalField, "LINETOTAL", 212);
    footer(r);
  }
  // Summary: per master row its invoices.
  {
    rpt::TppReport& r = ppSummaryReport;
    rpt::TppBand& d = begin(r, layout_.SummaryReport, ppSummaryMaster, ppSummary, layout_.SummaryTitle,
                            "ppSummaryReportStartPage", [this] { ppSummaryReportStartPage(); });
    // The last heading tells which amount is printed: "Total" goes with AMOUNT, which the filters
    // reduce, and "Invoice Total" with REALAMOUNT, the invoice's full amount whatever the filters
    // say.
    AddColumnLabels(d, 6,
                    {{"ppLblInvDate", "Invoice Date", 0, 22},
                     {"ppLblInvNo", "Invoice No", 23, 22},
                     {"ppLblCustName", "Customer Name", 46, 55},
                     {"ppLblItems", "Items", 102, 14},
                     {"ppLblSumTax", "Tax", 117, 24},
                     {"ppLblShipping", "Shipping", 142, 24},
                     {"ppLblExtPrice", "Ext Price", 167, 24},
                     {"ppLblTotal", layout_.TotalsFollowFilters ? "Total" : "Invoice Total", 192, 24}});
    rpt::TppChildReport& inv = subReport(d, ppSummary,
                                         {{"ppINVDATE", "INVDATE", 0, 22},
                                          {"ppINV_NO", "INV_NO", 23, 22},
                                          {"ppCUSTNAME", "CUSTNAME", 46, 55},
                                          {"ppITEMS", "ITEMS", 102, 14},
                                          {"ppSumTAX", "TAX", 117, 24, kMoneyFormat},
                                          {"ppSHIPPING", "SHIPPING", 142, 24, kMoneyFormat},
                                          {"ppSumEXTPRICE", "EXTPRICE", 167, 24, kMoneyFormat},
                                          {"ppAMOUNT", layout_.SummaryTotalField, 192, 24, kMoneyFormat}});
    auto [lsp, sp] = totalBands(r, inv, layout_.SummarySubTotal, layout_.SummaryGrandTotal, 60, 40);
    rpt::TppBand &ls = *lsp, &s = *sp;
    // The name SumTAX yields ppSubSumTAX and ppGrandSumTAX, the names ppSummaryReportStartPage
    // shows and hides, while the field summed is plain TAX.
    grand(r, ls, s, SummaryTotals[0], ppSummary, "TAX", "SumTAX", 117);
    grand(r, ls, s, SummaryTotals[1], ppSummary, "SHIPPING", "SHIPPING", 142);
    grand(r, ls, s, SummaryTotals[2], ppSummary, "EXTPRICE", "SumEXTPRICE", 167);
    grand(r, ls, s, SummaryTotals[3], ppSummary, layout_.SummaryTotalField, "AMOUNT", 192);
    footer(r);
  }
}

// ---- by customer

TfrmSaleDetailByCust::TfrmSaleDetailByCust(ui::TComponent* owner)
    : TSalesDetailForm(
          owner, "frmSaleDetailByCust", "Sales By Customer", " Include Tax",
          {"ppSaleDetailByCust", "ppSaleSumByCust", "CUSTNAME", "CUSTNAME", "Customer:", "Sales Detail By Customer",
           "Sales Summary By Customer", "Customer Total", "Total - All Customers", "Customer Total",
           "Total - All Customers", "INVOICEPRICE", "AMOUNT", "Customer", true}) {
  // The list is opened before the group is created because the group's two lookups take their
  // names from dsCustList.
  OpenList(qryCustList, dsCustList, "Select Custname,TRADINGNAME  from cust order by custname");
  CustGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbCustomer", "OneItem", "SomeItem", "allItem"},
                                            "Customer Name", "dxLookupcustF", "dxLookupcustT", &dsCustList, "CUSTNAME",
                                            nullptr);
  CustGroup->SetMode(kModeAll);
}

std::string TfrmSaleDetailByCust::Problem() const {
  // The edits are tested as they stand: blanks are a name.
  if (CustGroup->IsOne() && CustGroup->From->Text().empty()) return "Need a customer Name";
  // A range needs both ends; an open end is refused rather than read as "from the start" or "to
  // the end". An empty return value means the criteria are complete.
  if (CustGroup->IsSome() && (CustGroup->From->Text().empty() || CustGroup->Thru->Text().empty()))
    return "Need customer Name";
  return {};
}

TReportSql TfrmSaleDetailByCust::MasterSql() const {
  // Only the customer criteria apply here. The dates are left to the detail and summary queries,
  // and customers without rows there are skipped by the pipelines.
  TReportSql sql;
  sql.Add("select * from Cust where custname is not null");
  AddRangeCondition(sql, *CustGroup, "custname", "CUSTF", "CUSTF", "CUSTT");
  sql.Add("order by Custname");
  return sql;
}

TSalesLinesUnion TfrmSaleDetailByCust::DetailUnion() const {
  TSalesLinesUnion u;
  // The position of the first four columns matters because the union is sorted by column number: 1
  // CUSTNAME, 2 INVDATE, 3 the invoice number, 4 JOBNO. $QTY and $EXTPRICE are placeholders, not
  // SQL, and have to be replaced when the union is built.
  u.SelectList = "A.SCUSTNAME CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
                 ", A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT, B.TAX, $QTY QTY, B.UNIT, "
                 "B.UNITPRCE, $EXTPRICE EXTPRICE, B.EXTPRICE + B.TAX INVOICEPRICE";
  u.Joins = "join CUST C on C.CUSTNAME = A.SCUSTNAME";
  // The customer type and commission code unions leave Percentage at its default, so a change to
  // that default reaches them but not this report.
  u.Percentage = TPercentScale::NettOverLineTotal;
  // Called with the branch number b, which goes into the parameter names so that the branches of
  // one statement do not share them. It captures the form and reads the criteria when called, so
  // the union must not be used after the form is gone.
  u.Conditions = [this](TReportSql& sql, int b) {
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, false);
    AddRangeCondition(sql, *CustGroup, "A.SCUSTNAME", BranchParam("CUSTF", b), BranchParam("CUSTF", b),
                      BranchParam("CUSTT", b));
    if (!IncludeShipping()) sql.Add("and B.REFID <> 'Shipping'");
  };
  // Sorts by customer, invoice number, job, then latest date first. The customer must stay first
  // for the master link to find its rows together.
  u.OrderBy = "1,3,4,2 desc";
  return u;
}

TReportSql TfrmSaleDetailByCust::SummarySql() const {
  TReportSql sql;
  // Gives one row per invoice. Shipping lines are kept out of ITEMS and EXTPRICE and summed by the
  // sub-select instead. The "is null" test keeps lines without a REFID, which the comparison alone
  // would drop; they add to EXTPRICE but not to ITEMS, since count skips nulls. An invoice with
  // nothing but shipping lines gives no row.
  sql.Add("SELECT DISTINCT A.SCUSTNAME CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
          ", A.JOBNO, A.SERNO, A.AMOUNT REALAMOUNT, A.TAX, count(B.REFID) ITEMS,\n"
          "  (select sum(S.EXTPRICE) + sum(S.TAX) from INVDETL S where S.JOBNO = A.JOBNO and S.SERNO = A.SERNO and "
          "S.REFID = 'Shipping') SHIPPING,\n"
          "  sum(B.EXTPRICE) EXTPRICE\n"
          "from INVOICE A join INVDETL B on B.JOBNO = A.JOBNO and B.SERNO = A.SERNO\n"
          "where A.STATUS = 'Printed' and A.STATUS is not null and (B.REFID <> 'Shipping' or B.REFID is null)");
  AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", 0, false);
  AddRangeCondition(sql, *CustGroup, "A.SCUSTNAME", "CUSTF", "CUSTF", "CUSTT");
  // Columns 1, 4 and 5 are the customer, JOBNO and SERNO. Adding a column to the select list ahead
  // of them shifts these numbers.
  sql.Add(
      "\ngroup by A.SCUSTNAME, A.INVDATE, A.INVUNINO, A.SUBNO, A.JOBNO, A.SERNO, A.AMOUNT, A.TAX\n"
      "order by 1, 4, 5");
  return sql;
}

// Only the query behind the chosen report is set and opened here; the other two forms open both on
// every run.
void TfrmSaleDetailByCust::BuildQueries() { OpenQueries(!Choice->IsSummary(), Choice->IsSummary()); }

std::string TfrmSaleDetailByCust::MasterEcho() const {
  return RangeEchoText("Customer:", CustGroup->Mode(), CustGroup->FromText(), CustGroup->ThruText());
}

// ---- by customer type

TfrmSaleDetailByCustType::TfrmSaleDetailByCustType(ui::TComponent* owner)
    : TSalesDetailForm(owner, "frmSaleDetailByCustType", "Sales By Customer Type", " Include Tax",
                       {"ppSaleDetailByCustType", "ppSaleSumByCustType", "CUSTTYPE", "CUSTTYPE",
                        "Customer Type:", "Sales Detail By Customer Type", "Sales Summary By Customer Type",
                        "Customer Type Total", "Total - All Customer Types",
                        "Type Total:", "Total - All Customer Type:", "INVOICEPRICE", "AMOUNT", "Customer Type", true}) {
  TypeGroup = std::make_unique<TPickOrListGroup>(
      this, pnlLeft, TGroupNames{"gbCustType", "OneItem", "SomeItem", "allItem"}, "Customer Type", "dxLookupcustF",
      "CustTypeCheckList", "rbTypeIncl", "rbTypeExcl", &kCustTypeLookup);
  // The group must exist first, as the names are loaded into the check list it owns.
  core::FillCheckListFromTable("CUSTTYPE", "CUSTTYPE", *TypeGroup->List);
  TypeGroup->SetMode(kModeAll);
}

std::string TfrmSaleDetailByCustType::Problem() const {
  if (TypeGroup->IsOne() && TypeGroup->Edit->Text().empty()) return "Need a customer Type";
  return {};
}

TReportSql TfrmSaleDetailByCustType::MasterSql() const {
  TReportSql sql;
  sql.Add("select * from CustType where custType is not null");
  // The type is bound as a parameter, so an apostrophe in it cannot break the statement.
  if (TypeGroup->IsOne()) sql.Add("and custType = :CUSTF").Bind("CUSTF", TypeGroup->EditText());
  AddCheckListCondition(sql, *TypeGroup, "custType");
  sql.Add("order by custType");
  return sql;
}

TReportSql TfrmSaleDetailByCustType::DetailSql() const {
  TSalesLinesUnion u;
  u.SelectList =
      "F.CUSTTYPE, A.SCUSTNAME CUSTNAME, A.INVDATE, A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, "
      "B.DESCRIPT, $QTY QTY, B.UNIT, B.UNITPRCE, $EXTPRICE EXTPRICE, B.EXTPRICE + B.TAX INVOICEPRICE, B.TAX, " +
      InvoiceNumberColumn("A");
  // The type comes from the customer record, not the invoice. Both joins are inner, so invoices of
  // a customer whose TYPES matches no CUSTTYPE row are not in the report.
  u.Joins = "join CUST C on C.CUSTNAME = A.SCUSTNAME join CUSTTYPE F on F.CUSTTYPE = C.TYPES";
  u.Conditions = [this](TReportSql& sql, int b) {
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, false);
    if (TypeGroup->IsOne())
      sql.Add("and F.CUSTTYPE = :" + BranchParam("CUSTF", b)).Bind(BranchParam("CUSTF", b), TypeGroup->EditText());
    AddCheckListCondition(sql, *TypeGroup, "F.CUSTTYPE");
    if (!IncludeShipping()) sql.Add("and B.REFID <> 'Shipping'");
  };
  // The same text as in the customer form sorts differently here, because the columns are in
  // another order: customer type, invoice date, job, then customer name descending. The invoice
  // number is last in the select list and takes no part.
  u.OrderBy = "1,3,4,2 desc";
  return BuildSalesLinesUnion(u);
}

TReportSql TfrmSaleDetailByCustType::SummarySql() const {
  TReportSql sql;
  sql.Add("SELECT DISTINCT F.CUSTTYPE, A.SCUSTNAME CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
          ", A.JOBNO, A.SERNO, A.AMOUNT REALAMOUNT, A.TAX, count(B.REFID) ITEMS,\n"
          "  (select sum(S.EXTPRICE) from INVDETL S where S.JOBNO = A.JOBNO and S.SERNO = A.SERNO and "
          "S.REFID = 'Shipping') SHIPPING,\n"
          "  sum(B.EXTPRICE) EXTPRICE\n"
          "from CUSTTYPE F join CUST C on F.CUSTTYPE = C.TYPES join INVOICE A on A.SCUSTNAME = C.CUSTNAME\n"
          "  join INVDETL B on B.JOBNO = A.JOBNO and B.SERNO = A.SERNO\n"
          "where A.STATUS = 'Printed' and A.STATUS <> '' and A.STATUS is not null and "
          "(B.REFID <> 'Shipping' or B.REFID is null)");
  AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", 0, false);
  if (TypeGroup->IsOne()) sql.Add("and F.CUSTTYPE = :CUSTF").Bind("CUSTF", TypeGroup->EditText());
  AddCheckListCondition(sql, *TypeGroup, "F.CUSTTYPE");
  // Columns 1, 2 and 3 are the type, the customer and the invoice date, so a type's invoices print
  // customer by customer in date order. A column added to the select list outside an aggregate
  // must be added to the grouping as well.
  sql.Add(
      "\ngroup by F.CUSTTYPE, A.SCUSTNAME, A.INVDATE, A.INVUNINO, A.SUBNO, A.JOBNO, A.SERNO, A.AMOUNT, A.TAX\n"
      "order by 1, 2, 3");
  return sql;
}

void TfrmSaleDetailByCustType::BuildQueries() { OpenQueries(true, true); }

std::string TfrmSaleDetailByCustType::MasterEcho() const {
  if (TypeGroup->IsOne()) return "Type: " + TypeGroup->EditText();
  if (TypeGroup->IsSome()) return "Type: " + TickedText(*TypeGroup);
  return "Type: ALL";
}

// ---- by commission code

TfrmSaleDetailBySaleCode::TfrmSaleDetailBySaleCode(ui::TComponent* owner)
    : TSalesDetailForm(owner, "frmSaleDetailBySaleCode", "Sales By Commission Code", " Include Sales Tax",
                       {"ppSaleDetailBySaleCode", "ppSaleSumBySaleCode", "CODE", "UFIELD2",
                        "Commission Code:", "Sales Detail By Commission Code", "Sales Summary By Commission Code",
                        "Commission Code Total", "Total - All Commission Codes", "Totals",
                        "Total - All Sales Code:", "INVPRICE", "REALAMOUNT", "Sales Code", false}) {
  CommGroup = std::make_unique<TPickOrListGroup>(
      this, pnlLeft, TGroupNames{"gbCommCode", "rbOneComm", "rbSomeComm", "rbAllComm"}, "Commission Codes", "edtComm",
      "CommCheckList", "rbCommIncl", "rbCommExcl", &kSaleCodeLookup);
  // The rep counts only in its one-rep mode: MasterSql, Problem and MasterEcho test nothing else,
  // and its check list is not filled below with those of the other three groups.
  RepGroup =
      std::make_unique<TPickOrListGroup>(this, pnlLeft, TGroupNames{"gbRep", "rbOneRep", "", "rbAllRep"}, "Rep ID",
                                         "edtRep", "RepCheckList", "rbRepIncl", "rbRepExcl", &kRepLookup);
  CustGroup = std::make_unique<TPickOrListGroup>(
      this, pnlRight, TGroupNames{"gbCustomer", "rbOneCust", "rbSomeCust", "rbAllCust"}, "Customer", "edtCust",
      "CustCheckList", "rbCustIncl", "rbCustExcl", &kCustomerLookup);
  CatGroup = std::make_unique<TPickOrListGroup>(
      this, pnlRight, TGroupNames{"gbCategory", "rbOneCat", "rbSomeCat", "rbAllCat"}, "Item Category", "edtCat",
      "CatCheckList", "rbCatIncl", "rbCatExcl", &kItemCategoryLookup);
  core::FillCheckListFromTable("SALECODE", "CODE", *CommGroup->List);
  core::FillCheckListFromTable("CUST", "CUSTNAME", *CustGroup->List);
  core::FillCheckListFromTable("ICATEG", "CATEGORY", *CatGroup->List);
  for (TCriteriaGroup* g :
       std::initializer_list<TCriteriaGroup*>{CommGroup.get(), RepGroup.get(), CustGroup.get(), CatGroup.get()})
    g->SetMode(kModeAll);
  // Connected last because the handler uses CatGroup, which has to exist by the time either button
  // fires.
  Choice->rbDetail->OnClick = [this](ui::TComponent*) { DetailSeletedClick(); };
  Choice->rbSummary->OnClick = [this](ui::TComponent*) { DetailSeletedClick(); };
}

// The summary has no category condition, so the group is hidden for it. Switching in either
// direction also resets the category to all, so a choice made earlier does not linger out of sight
// or come back on return.
void TfrmSaleDetailBySaleCode::DetailSeletedClick() {
  CatGroup->SetMode(kModeAll);
  CatGroup->Box->SetVisible(!Choice->IsSummary());
}

std::string TfrmSaleDetailBySaleCode::Problem() const {
  // The checks stop at the first missing entry, so a user with several gaps is told of them one at
  // a time.
  if (CommGroup->IsOne() && CommGroup->EditText().empty()) return "Need a Commission Code";
  if (CustGroup->IsOne() && CustGroup->EditText().empty()) return "Need a Customer";
  if (CatGroup->IsOne() && CatGroup->EditText().empty()) return "Need an Item Category";
  if (RepGroup->IsOne() && RepGroup->EditText().empty()) return "Need a Rep";
  return {};
}

// The detail and summary SQL do not test the rep, so they also fetch rows of codes not listed
// here. Those rows do not print, as no master row links to them.
TReportSql TfrmSaleDetailBySaleCode::MasterSql() const {
  TReportSql sql;
  sql.Add("select * from SaleCode where (Code is not null)");
  // The rep narrows the codes listed; every line of a listed code prints, whoever made the sale.
  if (RepGroup->IsOne())
    sql.Add("and code in (select distinct code from repcommission where repsid = :REPSID)")
        .Bind("REPSID", RepGroup->EditText());
  if (CommGroup->IsOne()) sql.Add("and Code = :CODE").Bind("CODE", CommGroup->EditText());
  AddCheckListCondition(sql, *CommGroup, "CODE");
  sql.Add("order by Code");
  return sql;
}

// Shared by the detail branches and the summary. The statement must already have a "where" and use
// the aliases A for INVOICE and D for JOBS. The number b keeps parameter names apart: with b = 0
// the customer is bound as CUST1, with b = 1 as CUST2.
void TfrmSaleDetailBySaleCode::AddLineConditions(TReportSql& sql, int b, const std::string& customerList) const {
  AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, false);
  if (CommGroup->IsOne())
    sql.Add("and D.UFIELD2 = :" + BranchParam("CUSTF", b)).Bind(BranchParam("CUSTF", b), CommGroup->EditText());
  AddCheckListCondition(sql, *CommGroup, "D.UFIELD2");
  if (CustGroup->IsOne())
    sql.Add("and A.CUSTNAME = :CUST" + std::to_string(b + 1))
        .Bind("CUST" + std::to_string(b + 1), CustGroup->EditText());
  // The list text goes straight into the SQL, so it must have been saved by BuildQueries
  // beforehand; an empty text would give "in ()", which is not valid SQL.
  if (CustGroup->IsSome()) sql.Add("and A.CUSTNAME in (" + customerList + ")");
}

TReportSql TfrmSaleDetailBySaleCode::DetailSql() const {
  TSalesLinesUnion u;
  // The sort below counts on this order: 1 the commission code, 2 the customer, 3 the invoice
  // date, 4 the invoice number. B.EXTPRICE + B.TAX must keep the name INVPRICE, which the layout
  // uses as the line total field.
  u.SelectList = "D.UFIELD2, A.CUSTNAME, A.INVDATE, " + InvoiceNumberCase("A", "B") +
                 ", A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT, $QTY QTY, B.UNIT, B.UNITPRCE, "
                 "$EXTPRICE EXTPRICE, B.TAX, B.EXTPRICE + B.TAX INVPRICE";
  u.LineJoin = TInvoiceLineJoin::Subno;
  u.Conditions = [this](TReportSql& sql, int b) {
    AddLineConditions(sql, b, customerList_);
    // Shipping can be marked by the REFID or by the type, so a line that carries just one of the
    // two marks is left out as well.
    if (!IncludeShipping()) sql.Add("and ((B.REFID <> 'Shipping') and (B.TYPES <> 'SHIP'))");
    // Leaves early when no category applies, so a condition meant for every case has to go above
    // this line. For a summary run categoryList_ is empty, and the code below must not be reached
    // with it.
    if (Choice->IsSummary() || CatGroup->IsAll()) return;
    // The category is compared in two sub-selects, so it gets two parameters per branch, both
    // bound to the same value.
    const std::string stock = BranchParam("CATSTOCK", b), desc = BranchParam("CATDESC", b);
    std::string stockCat, descCat;
    if (CatGroup->IsOne()) {
      stockCat = "= :" + stock;
      descCat = "= :" + desc;
      sql.Bind(stock, CatGroup->EditText()).Bind(desc, CatGroup->EditText());
    } else {
      stockCat = descCat = "in (" + categoryList_ + ")";
    }
    // The line type decides which table holds the category: stock lines look in ITEM by ITEMCODE,
    // descriptor lines in DESCRIPT by ID. An ID present in both tables is therefore not matched
    // against the wrong one. Once a category is chosen, lines of another type drop out.
    sql.Add("and ((B.LINETYPE = 'Stock' and exists (select 1 from ITEM T where T.ITEMCODE = B.REFID and T.CATEGORY " +
            stockCat +
            ")) or (B.LINETYPE = 'Descriptor' and exists (select 1 from DESCRIPT R where R.ID = B.REFID "
            "and R.CATEGORY " +
            descCat + ")))");
  };
  // Sorts by commission code, date, customer, then invoice number descending.
  u.OrderBy = "1,3,2,4 desc";
  return BuildSalesLinesUnion(u);
}

TReportSql TfrmSaleDetailBySaleCode::SummarySql() const {
  TReportSql sql;
  // INV_NO is INVUNINO when DEFAULTINV is 'T', otherwise job and sub-number, so job 1042 with
  // SUBNO 2 shows as 1042-2. The inner select must find at most one SETUP row, or the statement
  // fails. The coalesce calls make a null REFID or type count as not shipping; a plain comparison
  // with null would drop the line.
  sql.Add(
      "select distinct D.UFIELD2, A.SCUSTNAME CUSTNAME, A.INVDATE, A.JOBNO, A.SUBNO, A.INVUNINO, "
      "A.AMOUNT REALAMOUNT, A.TAX, count(B.REFID) ITEMS,\n"
      "  CASE (SELECT DEFAULTINV FROM SETUP) WHEN 'T' THEN A.INVUNINO ELSE A.JOBNO||'-'||A.SUBNO END INV_NO,\n"
      "  (select sum(S.EXTPRICE) from INVDETL S where S.JOBNO = A.JOBNO and S.SUBNO = A.SUBNO and "
      "(S.REFID = 'Shipping' or S.TYPES = 'SHIP')) SHIPPING,\n"
      "  sum(B.EXTPRICE) EXTPRICE\n"
      "from JOBS D join INVOICE A on A.JOBNO = D.JOBNO join INVDETL B on B.JOBNO = A.JOBNO and B.SUBNO = A.SUBNO\n"
      "where " +
      PrintedInvoice("A") + " and coalesce(B.REFID, '') <> 'Shipping' and coalesce(B.TYPES, '') <> 'SHIP'");
  // The summary is a single select, so one number serves it throughout; 4 makes the customer
  // parameter CUST5.
  AddLineConditions(sql, 4, customerList_);
  sql.Add(
      "\ngroup by D.UFIELD2, A.SCUSTNAME, A.INVDATE, A.JOBNO, A.SUBNO, A.INVUNINO, A.AMOUNT, A.TAX\n"
      "order by D.UFIELD2, A.SCUSTNAME, A.INVDATE");
  return sql;
}

void TfrmSaleDetailBySaleCode::BuildQueries() {
  // The lists are saved before OpenQueries because the SQL composed there reads both texts. When a
  // list is not in use its text is emptied, so one from an earlier run, whose list has since been
  // cleared, is not used again.
  customerList_ = CustGroup->IsSome() ? tempLists_.Save(*CustGroup) : std::string();
  // The category list is needed only for the detail report, matching the early return in
  // DetailSql.
  categoryList_ = !Choice->IsSummary() && CatGroup->IsSome() ? tempLists_.Save(*CatGroup) : std::string();
  OpenQueries(true, true);
}

std::string TfrmSaleDetailBySaleCode::MasterEcho() const {
  std::string echo = "Sales Code: ";
  if (CommGroup->IsOne())
    echo += CommGroup->EditText();
  else if (CommGroup->IsSome())
    echo += TickedText(*CommGroup);
  else
    echo += "ALL";
  // The rep is echoed because it narrows the codes printed; all codes for rep 12 read "Sales Code:
  // ALL  Rep 12". Customer and category choices are not part of this text.
  if (RepGroup->IsOne()) echo += "  Rep " + RepGroup->EditText();
  return echo;
}

void ShowSaleDetailByCust(bool design) { ShowReportForm<TfrmSaleDetailByCust>(design); }
void ShowSaleDetailByCustType(bool design) { ShowReportForm<TfrmSaleDetailByCustType>(design); }
void ShowSaleDetailBySaleCode(bool design) { ShowReportForm<TfrmSaleDetailBySaleCode>(design); }

}  // namespace analysis
