/*
 * Compares price with cost on invoice lines, by customer and by item, each as a detail report and
 * a ranked summary. Print copies the dates, has the derived form rebuild its queries and prints
 * the report that the detail-or-summary choice selects. The constructors make the criteria and lay
 * out both reports once; the handlers registered there work out percentages, totals and the
 * footer's echo during printing. By customer the ranking is summed in memory from the detail
 * lines, by item SQL does it. Percentages of totals come from summed amounts, not from averaging
 * the line percentages.
 */
#include "areas/analysis/sales/profit_margin_forms.h"

#include <map>
#include <utility>
#include <vector>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

constexpr const char* kMarginQtyFormat = "#,0.###;-#,0.###";

// Reads the figure from the component that shows it, so a percentage is based on the amounts
// printed beside it. A null or empty value counts as 0, which sends an empty price down the
// zero-price branch of ProfitMarginPercent.
double PrintedNumber(rpt::TppCustomText& text) {
  const base::Variant v = text.Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

// The margin of an invoice line, an empty cost or price counting as none.
const char* const kLineMargin = "(coalesce(B.EXTPRICE, 0) - coalesce(B.EXTCOST, 0))";

// The caller gives both radio buttons the same parent so that they exclude each other. At 110
// wide, the one placed at 8 ends at 118, clear of the one at 130.
ui::TRadioButton* RankRadio(ui::TComponent* owner, ui::TWinControl* parent, const char* name, const char* caption,
                            int left) {
  auto* r = ui::Create<ui::TRadioButton>(owner);
  r->SetName(name);
  r->SetParent(parent);
  r->SetCaption(caption);
  r->SetBounds(left, 22, 110, 18);
  return r;
}

}  // namespace

// The margin as a percentage of the price: price 200 with margin 50 gives 25. A zero price cannot
// be divided by, so the sign of the margin decides: -30 gives -100, while zero or more gives 100.
// A negative price is divided as it stands, so price -100 with margin -20 gives 20. RankingSql
// repeats these rules in SQL for the groups it lists; keep the two in step.
double ProfitMarginPercent(double price, double margin) {
  if (price != 0) return margin * 100 / price;
  return margin < 0 ? -100.0 : 100.0;
}

// ---- the common part

TProfitMarginForm::TProfitMarginForm(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : TInvoicedSalesForm(owner, name, caption) {
  MakeDateGroup(pnlLeft);
  // MakeDateGroup leaves the group at Some with the last month filled in. These reports start at
  // All instead, and the two dates stay ready for a user who switches to a range.
  DateGroup->SetMode(kModeAll);
}

// Derived constructors call this before they touch RangeGroup or Choice, since both are created
// here. The list query is opened before the group that picks from it.
void TProfitMarginForm::MakeRangeGroup(const std::string& title, const std::string& listSql,
                                       const std::string& keyField, const TReportLookup* lookup) {
  OpenList(qryRangeList, dsRangeList, listSql);
  RangeGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbRange", "OneItem", "SomeItem", "allItem"},
                                             title, "dxLookupcustF", "dxLookupcustT", &dsRangeList, keyField, lookup);
  RangeGroup->SetMode(kModeAll);
  Choice = std::make_unique<TChoiceGroup>(this, pnlRight, "gbDetailSummary");
  Choice->rbDetail->SetName("DetailSeleted");
  Choice->rbSummary->SetName("SummarySelected");
  // The click handlers go through methods of the form, so the same steps run whether the user
  // clicks or code calls the method. Each sets its radio button itself and then lets ChoiceChanged
  // adjust whatever depends on the choice.
  Choice->rbDetail->OnClick = [this](ui::TComponent*) { DetailSeletedClick(); };
  Choice->rbSummary->OnClick = [this](ui::TComponent*) { SummarySelectedClick(); };
}

void TProfitMarginForm::DetailSeletedClick() {
  Choice->rbDetail->SetChecked(true);
  ChoiceChanged();
}

void TProfitMarginForm::SummarySelectedClick() {
  Choice->rbSummary->SetChecked(true);
  ChoiceChanged();
}

// Replaces the inherited Print, so PrintChosen and its call of Problem() take no part here.
// DateGroup is used unchecked because the constructor has made it. The dates are copied even at
// All, where EchoDates hides them.
void TProfitMarginForm::Print() {
  StartDate = DateGroup->Start->Date();
  EndDate = DateGroup->End->Date();
  BuildQueries();
  // BuildQueries has already run at this point, and it looks at the same choice. The summary
  // leaves early because the format hook below is for ACTCOST, a column that only the detail
  // layouts have.
  if (Choice->IsSummary()) {
    coreui::PrintOwnReport(SummaryReport());
    return;
  }
  coreui::PrintReportWithHook(
      DetailReport(),
      [this](ui::TForm*, rpt::TppReport& report) {
        // The object is held by reference and is told on each print which report and pipeline to
        // work on. Both are set before the field is added and the cost format applied.
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = &LinePipeline();
        format.AddField("ACTCOST");
        format.ApplyCostFormat();
      },
      this);
}

// Adds a variable that works out its percentage when it prints. The two callables are evaluated at
// that moment, not now, so they may read fields of the current record or totals still growing. The
// handler is registered as name + "Print", so the name must be unique among the handlers of one
// report; hence the different names for the line, sub-total and total percentages.
rpt::TppVariable& TProfitMarginForm::AddPercent(rpt::TppReport& report, rpt::TppBand& band, const std::string& name,
                                                int left, int top, std::function<double()> price,
                                                std::function<double()> margin) {
  auto& v = Put<rpt::TppVariable>(band, name, left, top, 22);
  v.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  v.DisplayFormat = kPercentFormat;
  v.SetEventName("OnPrint", name + "Print");
  RegisterPrint(report, name + "Print", [price = std::move(price), margin = std::move(margin)](rpt::TppVariable& pm) {
    pm.SetValue(base::Variant(ProfitMarginPercent(price(), margin())));
  });
  return v;
}

void TProfitMarginForm::EchoRangeGroup(rpt::TppCustomReport& report, const std::string& label,
                                       const std::string& oneCaption, const std::string& someCaption,
                                       const std::string& first, const std::string& toLabel,
                                       const std::string& second) const {
  // Prints the range criterion as All, One or Some. All shows "ALL" and One the chosen value, both
  // without a second value. Some, from "A100" to "A200", shows someCaption, "A100", the "To:"
  // label and "A200". The second value is set even when hidden; its visibility is set on every
  // call, because the same report is printed again with other criteria.
  const TRangeGroup& g = *RangeGroup;
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent(label))) l->Caption = g.IsSome() ? someCaption : oneCaption;
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(first)))
    v->SetValue(base::Variant(g.IsAll() ? std::string("ALL") : g.FromText()));
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(second))) {
    v->SetValue(base::Variant(g.ThruText()));
    v->Visible = g.IsSome();
  }
  ShowComponents(report, {toLabel.c_str()}, g.IsSome());
}

void TProfitMarginForm::AddSelectionFooter(rpt::TppReport& r, const std::string& rangeTitle,
                                           const std::string& rangeLabel, const std::string& rangeCaption,
                                           const std::string& first, const std::string& toLabel,
                                           const std::string& second, const std::string& dateLabel,
                                           const std::string& dateFirst, const std::string& dateToLabel,
                                           const std::string& dateSecond) {
  // Lays out two echo rows, six units apart, in the footer. Only the date handlers are registered
  // here. The caller must register the handlers of first and second itself, because it alone knows
  // the captions that go with its range.
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 12000;
  AddEchoRow(f, 0, {rangeTitle, rangeLabel, rangeCaption, first, toLabel, second, true, true, 60});
  AddEchoRow(f, 6, {"Date", dateLabel, "From:", dateFirst, dateToLabel, dateSecond, true, true});
  // The names are captured by value because the parameters end with this call, while the handler
  // runs at each print. The report is captured by reference and so must outlive its handlers.
  // Either date variable refreshes the whole date row, so it does not matter which prints first.
  auto dates = [this, &r, dateLabel, dateFirst, dateToLabel, dateSecond](rpt::TppVariable&) {
    EchoDates(r, dateLabel, dateFirst, dateToLabel, dateSecond, "All Dates");
  };
  RegisterPrint(r, dateFirst + "Print", dates);
  RegisterPrint(r, dateSecond + "Print", dates);
}

// ---- by customer

TfrmProfitDetailByCust::TfrmProfitDetailByCust(ui::TComponent* owner)
    : TProfitMarginForm(owner, "frmProfitDetailByCust", "Profit Margin By Customer") {
  AddQuery(qryCustomer);
  AddQuery(qryCustInv);
  MakeRangeGroup("Customer Name", "Select Custname,TRADINGNAME  from cust order by custname", "CUSTNAME",
                 &kCustomerLookup);
  // Kept from the form's layout; they take no part in the figures.
  Filters = std::make_unique<TFilterGroup>(this, pnlRight, "gbFilters", " Include Sales Tax");
  Filters->ckShipping->SetCaption(" Include Shipping");
  Filters->Box->SetVisible(false);
  pnlNote = ui::Create<ui::TPanel>(this);
  pnlNote->SetName("pnlNote");
  pnlNote->SetParent(pnlRight);
  pnlNote->SetVisible(false);
  // Links the lines to the customer record by CUSTNAME, so the sub-report shows only the lines of
  // the customer being printed. CustomerSql and LinesUnion both sort by customer name first; keep
  // those orders alike.
  BDECustInv.MasterDataPipeline = &BDECustomer;
  BDECustInv.MasterFieldLinks = {{"CUSTNAME", "CUSTNAME"}};
  // The fields must be defined before CreateDataSet builds the table. FillSummary writes to them
  // and the ranked layout reads them, in both cases by these names.
  for (const char* f : {"TOTALCOST", "TOTALSALES", "TOTALMARGIN", "TAX", "Shipping"})
    memCusSummary.FieldDefs.Add(f, db::TFieldType::ftFloat);
  memCusSummary.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  memCusSummary.CreateDataSet();
  BuildDetailLayout();
  BuildSummaryLayout();
}

TReportSql TfrmProfitDetailByCust::CustomerSql() const {
  TReportSql sql;
  // The null test also supplies the "where" that the range condition continues. Invoice dates are
  // not tested here, so a customer without lines in the chosen period still has a record in this
  // query.
  sql.Add("select * from CUST where CUSTNAME is not null");
  AddRangeCondition(sql, *RangeGroup, "CUSTNAME", "CUSTF", "CUSTF", "CUSTT");
  sql.Add("order by CUSTNAME");
  return sql;
}

TSalesLinesUnion TfrmProfitDetailByCust::LinesUnion() const {
  TSalesLinesUnion u;
  // The sort below refers to columns by position: 1 is CUSTNAME, 2 INVDATE, 4 JOBNO and 5 SERNO. A
  // column inserted before SERNO shifts those positions and needs a new OrderBy.
  u.SelectList = "A.SCUSTNAME CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
                 ", A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT, B.UNIT, B.UNITPRCE, "
                 "B.UNITCOST, B.ACTCOST, C.TRADINGNAME, $QTY QTY, $TAX TAX, $EXTPRICE EXTPRICE, $EXTCOST EXTCOST, "
                 "$PROFITMARGIN PROFITMARGIN";
  u.Joins = "join CUST C on C.CUSTNAME = A.SCUSTNAME";
  u.Percentage = TPercentScale::NettOverLineTotal;
  u.ValueTax = true;
  // Called with a branch number, so that each branch of the union carries its own date and
  // customer conditions. BranchParam forms the parameter names from that number. CUSTF serves both
  // One and the start of Some, which cannot clash because the group is in one mode at a time.
  u.Conditions = [this](TReportSql& sql, int b) {
    // Shipping is valued by the job's method only where the invoice shares its total out.
    if (b == sbActualQty) sql.Add("and (B.REFID <> 'Shipping' or B.REFID is null)");
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, true);
    AddRangeCondition(sql, *RangeGroup, "A.SCUSTNAME", BranchParam("CUSTF", b), BranchParam("CUSTF", b),
                      BranchParam("CUSTT", b));
  };
  // Customer, job and invoice sequence ascending, then the invoice date descending.
  u.OrderBy = "1, 4, 5, 2 desc";
  return u;
}

// Adds up the open detail lines per customer and writes one record for each. An item line with
// price 100, cost 60, margin 40 and tax 10, followed by a Shipping line with price 15 and tax 1.5,
// gives sales 100, cost 60, margin 40, tax 11.5 and shipping 15.
void TfrmProfitDetailByCust::FillSummary() {
  // The table is kept between prints, so the previous customers must go first or they would be
  // listed again.
  memCusSummary.EmptyTable();
  struct TTotals {
    double Cost = 0, Sales = 0, Margin = 0, Tax = 0, Shipping = 0;
  };
  std::map<std::string, TTotals> totals;
  // The map would give the customers in name order; this list keeps the order in which the query
  // first delivers them.
  std::vector<std::string> order;
  auto num = [this](const char* f) {
    const base::Variant v = qryCustInv.FieldByName(f).Value();
    return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
  };
  for (qryCustInv.First(); !qryCustInv.Eof(); qryCustInv.Next()) {
    const std::string cust = qryCustInv.FieldByName("CUSTNAME").AsString();
    auto [it, added] = totals.try_emplace(cust);
    if (added) order.push_back(cust);
    TTotals& t = it->second;
    // Tax is added before the Shipping test, so the tax on a shipping line counts too. Its price
    // goes to Shipping alone and stays out of sales, cost and margin.
    t.Tax += num("TAX");
    if (qryCustInv.FieldByName("REFID").AsString() == "Shipping") {
      t.Shipping += num("EXTPRICE");
      continue;
    }
    t.Cost += num("EXTCOST");
    t.Sales += num("EXTPRICE");
    t.Margin += num("PROFITMARGIN");
  }
  // The loop has left the query at its end. It is put back on the first line for whoever reads it
  // next.
  qryCustInv.First();
  for (const std::string& cust : order) {
    const TTotals& t = totals[cust];
    memCusSummary.Append();
    memCusSummary.FieldByName("CUSTNAME").SetAsString(cust);
    memCusSummary.FieldByName("TOTALCOST").SetAsFloat(t.Cost);
    memCusSummary.FieldByName("TOTALSALES").SetAsFloat(t.Sales);
    memCusSummary.FieldByName("TOTALMARGIN").SetAsFloat(t.Margin);
    memCusSummary.FieldByName("TAX").SetAsFloat(t.Tax);
    memCusSummary.FieldByName("Shipping").SetAsFloat(t.Shipping);
    memCusSummary.Post();
  }
  // The sort makes this a ranking: the report prints the records in table order, largest total
  // margin first.
  memCusSummary.SortOn("TOTALMARGIN DESC");
  memCusSummary.First();
}

// Both statements are set before either query opens, and the customers open before the lines that
// are linked to them. FillSummary walks qryCustInv and so must come last.
void TfrmProfitDetailByCust::BuildQueries() {
  CustomerSql().ApplyTo(qryCustomer);
  LinesSql().ApplyTo(qryCustInv);
  qryCustomer.Open();
  qryCustInv.Open();
  if (Choice->IsSummary()) FillSummary();
}

void TfrmProfitDetailByCust::BuildDetailLayout() {
  rpt::TppReport& r = ppProfitDetailByCust;
  SetUpReport(r, "ppProfitDetailByCust", BDECustomer, true);
  r.AddPipeline(&BDECustInv);
  r.PrintSetup.SetPaperName("Letter");
  // The grand totals grow as sub-totals print, and the report object is used again for the next
  // print. Clearing them at the first page keeps a second print from starting at the first one's
  // totals; later pages must leave them alone.
  RegisterNotify(r, "ppProfitDetailByCustStartPage", [this] {
    if (ppProfitDetailByCust.AbsolutePageNo() <= 1) {
      TotalPrice.Reset();
      TotalCost.Reset();
    }
  });
  r.SetEventName("OnStartPage", "ppProfitDetailByCustStartPage");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Profit Margin Detail By Customer");
  rpt::TppGroup& g = r.AddGroup("ppGroupCustomer", "CUSTNAME");
  g.NewPage = true;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblCustomer", "Customer:", 0, 0, 20);
  Field(gh, "ppTRADINGNAME", BDECustomer, "TRADINGNAME", 21, 0, 100);
  AddColumnLabels(gh, 6,
                  {{"ppLblInvDate", "Invoice Date", 0, 22},
                   {"ppLblInvNo", "Invoice No", 23, 22},
                   {"ppLblRefID", "Ref ID", 46, 30},
                   {"ppLblQty", "Qty", 77, 18},
                   {"ppLblUM", "UM", 96, 10},
                   {"ppLblPrice", "Price", 107, 22},
                   {"ppLblTotalPrice", "Total Price", 130, 26},
                   {"ppLblUnitCost", "Unit Cost", 157, 22},
                   {"ppLblTotalCost", "Total Cost", 180, 26},
                   {"ppLblMargin", "Profit Margin", 207, 26},
                   {"ppLblPM", "PM%", 234, 22}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // The invoice lines sit in a child report with its own pipeline, inside the detail band of the
  // customer report. Its summary band therefore closes one customer, while the summary band of r
  // closes them all.
  rpt::TppChildReport& lines = Put<rpt::TppSubReport>(d, "ppSubReportLines", 0, 0, 260).ChildReport();
  lines.SetDataPipeline(&BDECustInv);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 5000;
  AddFieldRow(ld, BDECustInv, 0,
              {{"ppINVDATE", "INVDATE", 0, 22},
               {"ppINV_NO", "INV_NO", 23, 22},
               {"ppREFID", "REFID", 46, 30},
               {"ppQTY", "QTY", 77, 18, kMarginQtyFormat},
               {"ppUNIT", "UNIT", 96, 10},
               {"ppUNITPRCE", "UNITPRCE", 107, 22, kMoneyFormat},
               {"ppEXTPRICE", "EXTPRICE", 130, 26, kMoneyFormat},
               {"ppACTCOST", "ACTCOST", 157, 22, kMoneyFormat},
               {"ppEXTCOST", "EXTCOST", 180, 26, kMoneyFormat},
               {"ppPROFITMARGIN", "PROFITMARGIN", 207, 26, kMoneyFormat}});
  // The fields belong to the child report, so they are looked up in lines and not in r. The names
  // must match the row above: a failed lookup gives a null pointer, which the percentage handler
  // would then dereference.
  auto* price = dynamic_cast<rpt::TppCustomText*>(lines.FindComponent("ppEXTPRICE"));
  auto* margin = dynamic_cast<rpt::TppCustomText*>(lines.FindComponent("ppPROFITMARGIN"));
  AddPercent(r, ld, "ppPM", 234, 0, [price] { return PrintedNumber(*price); }, [margin] { return PrintedNumber(*margin); });
  rpt::TppBand& ls = lines.SummaryBand();
  ls.mmHeight = 7000;
  Label(ls, "ppLblCustomerTotal", "Customer Total", 100, 1, 28);
  AddSumRow(ls, BDECustInv, 1,
            {{"ppSubTotalPrice", "EXTPRICE", 130, 26, kMoneyFormat},
             {"ppDBCalc5", "EXTCOST", 180, 26, kMoneyFormat},
             {"ppSubTotalMargin", "PROFITMARGIN", 207, 26, kMoneyFormat}});
  auto* subPrice = dynamic_cast<rpt::TppCustomText*>(lines.FindComponent("ppSubTotalPrice"));
  auto* subMargin = dynamic_cast<rpt::TppCustomText*>(lines.FindComponent("ppSubTotalMargin"));
  // These event names connect the customer sub-totals with the grand totals: AddGrandTotal
  // registers handlers under the same two names further down. Margin needs no such link, since its
  // total is derived from the other two.
  subPrice->SetEventName("OnPrint", "ppSubTotalPricePrint");
  lines.FindComponent("ppDBCalc5")->SetEventName("OnPrint", "ppDBCalc5Print");
  AddPercent(r, ls, "ppSubTotalPM", 234, 1, [subPrice] { return PrintedNumber(*subPrice); },
             [subMargin] { return PrintedNumber(*subMargin); });
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotalAll", "Total - All Customers", 90, 1, 38);
  AddGrandTotal(r, s, "ppTotalPrice", 130, 26, TotalPrice, "ppSubTotalPricePrint");
  AddGrandTotal(r, s, "ppTotalCost", 180, 26, TotalCost, "ppDBCalc5Print");
  auto& totalMargin = Put<rpt::TppVariable>(s, "ppTotalMargin", 207, 1, 26);
  totalMargin.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  totalMargin.DisplayFormat = kMoneyFormat;
  totalMargin.SetEventName("OnPrint", "ppTotalMarginPrint");
  // The total margin is taken as price less cost when it prints. Sub-totals of 600 and 400 in
  // price and 450 and 300 in cost give 1000 - 750 = 250, and TotalPM then shows 25.
  RegisterPrint(r, "ppTotalMarginPrint",
                [this](rpt::TppVariable& v) { v.SetValue(base::Variant(TotalPrice.Value() - TotalCost.Value())); });
  AddPercent(r, s, "TotalPM", 234, 1, [this] { return TotalPrice.Value(); },
             [this] { return TotalPrice.Value() - TotalCost.Value(); });
  AddSelectionFooter(r, "Customer", "ppLabel1", "Customer:", "ppVariableCF", "ppLabel2", "ppVariableCT", "ppLabel124",
                     "ppVariableDF", "ppLabel125", "ppVariableDT");
  // Both range variables share one handler that sets the whole row, label included. It needs the
  // same component names that AddSelectionFooter has just been given.
  auto customer = [this](rpt::TppVariable&) {
    EchoRangeGroup(ppProfitDetailByCust, "ppLabel1", "Customer:", "From:", "ppVariableCF", "ppLabel2", "ppVariableCT");
  };
  RegisterPrint(r, "ppVariableCFPrint", customer);
  RegisterPrint(r, "ppVariableCTPrint", customer);
}

void TfrmProfitDetailByCust::BuildSummaryLayout() {
  rpt::TppReport& r = ppProfitRankedByCust;
  SetUpReport(r, "ppProfitRankedByCust", BDECusSummary, true);
  r.PrintSetup.SetPaperName("A4");
  // The tax and shipping columns are laid out and filled but hidden on every page. All six names
  // must be listed, or a label, field or sum would stand alone.
  RegisterNotify(r, "ppProfitRankedByCustStartPage", [this] {
    ShowComponents(ppProfitRankedByCust, {"lbTax", "lbShip", "ppDBTax", "ppDBShip", "ppSumTax", "ppSumShip"}, false);
  });
  r.SetEventName("OnStartPage", "ppProfitRankedByCustStartPage");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 18000;
  AddReportHeader(h, "Profit Margin Ranked By Customer");
  AddColumnLabels(h, 12,
                  {{"ppLblCustName", "Customer Name", 0, 70},
                   {"ppLblTotalSales", "Total Sales", 72, 28},
                   {"ppLblTotalCost", "Total Cost", 101, 28},
                   {"ppLblMargin", "Profit Margin", 130, 28},
                   {"ppLblPM", "PM%", 159, 20},
                   {"lbTax", "Total Tax", 180, 26},
                   {"lbShip", "Total Shipping", 207, 28}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(d, BDECusSummary, 0,
              {{"ppCUSTNAME", "CUSTNAME", 0, 70},
               {"ppTOTALSALES", "TOTALSALES", 72, 28, kMoneyFormat},
               {"ppTOTALCOST", "TOTALCOST", 101, 28, kMoneyFormat},
               {"ppTOTALMARGIN", "TOTALMARGIN", 130, 28, kMoneyFormat},
               {"ppDBTax", "TAX", 180, 26, kMoneyFormat},
               {"ppDBShip", "Shipping", 207, 28, kMoneyFormat}});
  // The lambda holds r by reference but is used only while this method runs. The pointers it
  // returns are what the percentage handlers keep, so those components must stay in the report.
  auto text = [&r](const char* name) { return dynamic_cast<rpt::TppCustomText*>(r.FindComponent(name)); };
  rpt::TppCustomText *sales = text("ppTOTALSALES"), *margin = text("ppTOTALMARGIN");
  AddPercent(r, d, "SubPM", 159, 0, [sales] { return PrintedNumber(*sales); }, [margin] { return PrintedNumber(*margin); });
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 7000;
  Label(s, "ppLblGrandTotal", "Grand Total:", 40, 1, 30);
  AddSumRow(s, BDECusSummary, 1,
            {{"ppSumSales", "TOTALSALES", 72, 28, kMoneyFormat},
             {"ppSumCost", "TOTALCOST", 101, 28, kMoneyFormat},
             {"ppSumMargin", "TOTALMARGIN", 130, 28, kMoneyFormat},
             {"ppSumTax", "TAX", 180, 26, kMoneyFormat},
             {"ppSumShip", "Shipping", 207, 28, kMoneyFormat}});
  rpt::TppCustomText *sumSales = text("ppSumSales"), *sumMargin = text("ppSumMargin");
  // Works from the two sums. Customers with sales 100 and 300 and margins 50 and 30 give 80 * 100
  // / 400 = 20, where averaging their 50 and 10 percent would give 30.
  AddPercent(r, s, "GrandTotalPM", 159, 1, [sumSales] { return PrintedNumber(*sumSales); },
             [sumMargin] { return PrintedNumber(*sumMargin); });
  AddSelectionFooter(r, "Customer", "ppLabel14", "Customer Name:", "ppVariable1", "ppLabel23", "ppVariable2",
                     "ppLabel28", "ppVariable3", "ppLabel27", "ppVariable4");
  auto customer = [this](rpt::TppVariable&) {
    EchoRangeGroup(ppProfitRankedByCust, "ppLabel14", "Customer Name:", "From:", "ppVariable1", "ppLabel23",
                   "ppVariable2");
  };
  RegisterPrint(r, "ppVariable1Print", customer);
  RegisterPrint(r, "ppVariable2Print", customer);
}

// ---- by item

TfrmProfitMarginDetailByItem::TfrmProfitMarginDetailByItem(ui::TComponent* owner)
    : TProfitMarginForm(owner, "frmProfitMarginDetailByItem", "Profit Margin By Item") {
  AddQuery(qryCustInv);
  AddQuery(qryMarginByItem);
  AddQuery(qryTotal);
  // This call creates Choice as well as RangeGroup, so it must come before the captions below are
  // changed.
  MakeRangeGroup("Item ID", "select ITEMCODE from ITEM order by ITEMCODE", "ITEMCODE", &kItemLookup);
  RangeGroup->rbAll->SetCaption("All");
  Choice->rbSummary->SetCaption("Summary  Ranking");
  Choice->rbSummary->SetWidth(130);
  gbRankBy = StackGroupBox(this, pnlRight, "gbRankBy", 50);
  RankByTotal = RankRadio(this, gbRankBy, "RankByTotal", "Total Margin", 8);
  RankByMargin = RankRadio(this, gbRankBy, "RankByMargin", "Margin %", 130);
  // Total margin is the default ranking. RankingSql looks only at RankByMargin and takes anything
  // else as a ranking by total.
  RankByTotal->SetChecked(true);
  gbRankBy->SetVisible(false);
  BuildDetailLayout();
  BuildRankedLayout();
}

// The ranking order matters to the summary alone, so its box shows only while Summary is chosen.
void TfrmProfitMarginDetailByItem::ChoiceChanged() { gbRankBy->SetVisible(Choice->IsSummary()); }

// Adds the where clause shared by the detail, the ranking and the grand total, so that all three
// count the same invoices and stock lines. It writes "where" itself and so must directly follow
// the joins. For part 1 an item range is bound as P1ITEMCODE and P1ITEMCODE2; part 0 uses the
// plain names.
void TfrmProfitMarginDetailByItem::AddLineConditions(TReportSql& sql, int part) const {
  sql.Add("where A.STATUS <> '' and A.STATUS is not null and B.TYPES = 'Stock'");
  AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", part, true);
  // A suffix would make part 2's ITEMCODE the first part's ITEMCODE2.
  const std::string prefix = part == 0 ? std::string() : "P" + std::to_string(part);
  AddRangeCondition(sql, *RangeGroup, "B.REFID", prefix + "ITEMCODE", prefix + "ITEMCODE", prefix + "ITEMCODE2");
}

TReportSql TfrmProfitMarginDetailByItem::LinesSql() const {
  TReportSql sql;
  // ITEMHUNO keys the lines and each joins one invoice and one customer: no row repeats.
  sql.Add("select B.*, A.CUSTNAME, C.TRADINGNAME, A.INVDATE, A.INVUNINO, " + InvoiceNumberColumn("A") + ", " +
          kLineMargin + " PROFITMARGIN");
  sql.Add("from INVDETL B join INVOICE A on A.JOBNO = B.JOBNO and A.SERNO = B.SERNO");
  // The left join keeps the lines of an invoice whose customer has no CUST record; their
  // TRADINGNAME is empty.
  sql.Add("left join CUST C on C.CUSTNAME = A.CUSTNAME");
  AddLineConditions(sql, 0);
  // REFID must stay the first sort key, because the detail report groups on it.
  sql.Add("order by B.REFID, C.TRADINGNAME, A.INVDATE desc");
  return sql;
}

// Ranks the items with three selects, since the percentage cannot be divided out when an item's
// sales are zero. Sales 200 and cost 150 fall in the first part and give 25. Sales 0 with cost -40
// gives 100, and sales 0 with cost 40 gives -100. An item whose sales and cost both sum to zero
// meets none of the three conditions and is not ranked.
TReportSql TfrmProfitMarginDetailByItem::RankingSql() const {
  struct TPart {
    const char* Having;
    std::string Pm;
  };
  const TPart parts[] = {
      {"sum(coalesce(B.EXTPRICE, 0)) <> 0",
       std::string("100 * sum(") + kLineMargin + ") / sum(coalesce(B.EXTPRICE, 0))"},
      {"sum(coalesce(B.EXTPRICE, 0)) = 0 and sum(coalesce(B.EXTCOST, 0)) < 0", "100.00"},
      {"sum(coalesce(B.EXTPRICE, 0)) = 0 and sum(coalesce(B.EXTCOST, 0)) > 0", "-100.00"},
  };
  TReportSql sql;
  // The three having conditions exclude one another and each part has one row per item, so "union"
  // finds no equal rows to merge. The cast gives PM the same type in all parts. The part number
  // keeps the parameters of each select apart.
  for (int part = 0; part < 3; ++part) {
    if (part > 0) sql.Add("union");
    sql.Add(std::string("select B.REFID, I.DESCRIPT, sum(coalesce(B.EXTCOST, 0)) TOTALCOST, "
                        "sum(coalesce(B.EXTPRICE, 0)) TOTALSALES, sum(") +
            kLineMargin + ") TOTALMARGIN, cast(" + parts[part].Pm + " as double precision) PM");
    sql.Add("from INVDETL B join INVOICE A on A.JOBNO = B.JOBNO and A.SERNO = B.SERNO");
    sql.Add("join ITEM I on I.ITEMCODE = B.REFID");
    AddLineConditions(sql, part);
    sql.Add(std::string("group by B.REFID, I.DESCRIPT having ") + parts[part].Having);
  }
  // The order applies to the whole union and names its columns by position: 5 is TOTALMARGIN and 6
  // is PM. Adding or moving a column in the select means changing these numbers.
  sql.Add(RankByMargin->Checked() ? "order by 6 desc" : "order by 5 desc");
  return sql;
}

// With no group by, this returns one row even if no line matches; its sums are then null.
// PrintedNumber reads them as 0, so the total percentage prints as 100 by the zero-price rule.
TReportSql TfrmProfitMarginDetailByItem::TotalSql() const {
  TReportSql sql;
  sql.Add(std::string("select sum(coalesce(B.EXTCOST, 0)) TOTALCOST, sum(coalesce(B.EXTPRICE, 0)) TOTALSALES, sum(") +
          kLineMargin + ") TOTALMARGIN");
  sql.Add("from INVDETL B join INVOICE A on A.JOBNO = B.JOBNO and A.SERNO = B.SERNO");
  AddLineConditions(sql, 0);
  return sql;
}

// All three queries are rewritten and opened whichever report is chosen, so the ranking also runs
// for a detail print.
void TfrmProfitMarginDetailByItem::BuildQueries() {
  LinesSql().ApplyTo(qryCustInv);
  RankingSql().ApplyTo(qryMarginByItem);
  TotalSql().ApplyTo(qryTotal);
  qryCustInv.Open();
  qryMarginByItem.Open();
  qryTotal.Open();
}

void TfrmProfitMarginDetailByItem::BuildDetailLayout() {
  rpt::TppReport& r = ppProfitMarginDetailByItem;
  SetUpReport(r, "ppProfitMarginDetailByItem", BDECustInv, true);
  // The report runs through the lines, and this second pipeline brings in the single row of
  // TotalSql for the grand total.
  r.AddPipeline(&BDETotal);
  r.PrintSetup.SetPaperName("Letter");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Profit Margin Detail By Item");
  rpt::TppGroup& g = r.AddGroup("ppGroupRefID", "REFID");
  g.KeepTogether = true;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblItemID", "Item ID:", 0, 0, 15);
  AddFieldRow(gh, BDECustInv, 0, {{"ppGrpREFID", "REFID", 16, 40}, {"ppGrpDESCRIPT", "DESCRIPT", 58, 100}});
  AddColumnLabels(gh, 6,
                  {{"ppLblInvDate", "Invoice Date", 0, 22},
                   {"ppLblInvNo", "Invoice No", 23, 22},
                   {"ppLblCustomer", "Customer", 46, 50},
                   {"ppLblQty", "Qty", 97, 16},
                   {"ppLblUM", "UM", 114, 10},
                   {"ppLblPrice", "Price", 125, 20},
                   {"ppLblTotalPrice", "Total Price", 146, 24},
                   {"ppLblUnitCost", "Unit Cost", 171, 20},
                   {"ppLblTotalCost", "Total Cost", 192, 24},
                   {"ppLblMargin", "Profit Margin", 217, 24},
                   {"ppLblPM", "PM%", 242, 20}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(d, BDECustInv, 0,
              {{"ppINVDATE", "INVDATE", 0, 22},
               {"ppINV_NO", "INV_NO", 23, 22},
               {"ppTRADINGNAME", "TRADINGNAME", 46, 50},
               {"ppQTY", "QTY", 97, 16, kMarginQtyFormat},
               {"ppUNIT", "UNIT", 114, 10},
               {"ppUNITPRCE", "UNITPRCE", 125, 20, kMoneyFormat},
               {"ppEXTPRICE", "EXTPRICE", 146, 24, kMoneyFormat},
               {"ppACTCOST", "ACTCOST", 171, 20, kMoneyFormat},
               {"ppEXTCOST", "EXTCOST", 192, 24, kMoneyFormat},
               {"ppPROFITMARGIN", "PROFITMARGIN", 217, 24, kMoneyFormat}});
  auto text = [&r](const char* name) { return dynamic_cast<rpt::TppCustomText*>(r.FindComponent(name)); };
  // The lookup works only after AddFieldRow has created the fields. The same holds for the
  // sub-total and grand total pointers below.
  rpt::TppCustomText *price = text("ppEXTPRICE"), *margin = text("ppPROFITMARGIN");
  AddPercent(r, d, "ppPM", 242, 0, [price] { return PrintedNumber(*price); }, [margin] { return PrintedNumber(*margin); });
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 7000;
  Label(gf, "ppLblSubTotal", "Sub Total", 120, 1, 25);
  AddSumRow(gf, BDECustInv, 1,
            {{"ppSubTotalPrice", "EXTPRICE", 146, 24, kMoneyFormat},
             {"ppSubTotalCost", "EXTCOST", 192, 24, kMoneyFormat},
             {"ppSubTotalMargin", "PROFITMARGIN", 217, 24, kMoneyFormat}},
            g.Name);
  rpt::TppCustomText *subPrice = text("ppSubTotalPrice"), *subMargin = text("ppSubTotalMargin");
  AddPercent(r, gf, "ppSubTotalPM", 242, 1, [subPrice] { return PrintedNumber(*subPrice); },
             [subMargin] { return PrintedNumber(*subMargin); });
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblGrandTotal", "Grand Total", 120, 1, 25);
  // The grand total comes ready summed from BDETotal. It needs no running totals here and so no
  // reset at the first page, unlike the customer report.
  AddFieldRow(s, BDETotal, 1,
              {{"ppGrandSales", "TOTALSALES", 146, 24, kMoneyFormat},
               {"ppGrandCost", "TOTALCOST", 192, 24, kMoneyFormat},
               {"ppGrandMargin", "TOTALMARGIN", 217, 24, kMoneyFormat}});
  rpt::TppCustomText *grandSales = text("ppGrandSales"), *grandMargin = text("ppGrandMargin");
  AddPercent(r, s, "TotalPM", 242, 1, [grandSales] { return PrintedNumber(*grandSales); },
             [grandMargin] { return PrintedNumber(*grandMargin); });
  AddSelectionFooter(r, "Item", "ppLabel1", "Item ID:", "ppVariableCF", "ppLabel2", "ppVariableCT", "ppLabel124",
                     "ppVariableDF", "ppLabel125", "ppVariableDT");
  auto item = [this](rpt::TppVariable&) {
    EchoRangeGroup(ppProfitMarginDetailByItem, "ppLabel1", "Item ID:", "From:", "ppVariableCF", "ppLabel2",
                   "ppVariableCT");
  };
  RegisterPrint(r, "ppVariableCFPrint", item);
  RegisterPrint(r, "ppVariableCTPrint", item);
}

void TfrmProfitMarginDetailByItem::BuildRankedLayout() {
  rpt::TppReport& r = ppProfitMarginRankedByItem;
  SetUpReport(r, "ppProfitMarginRankedByItem", BDEMarginByItem, true);
  r.PrintSetup.SetPaperName("Letter");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 18000;
  AddReportHeader(h, "Profit Margin Ranked By Item");
  AddColumnLabels(h, 12,
                  {{"ppLblItemID", "Item ID", 0, 40},
                   {"ppLblDesc", "Description", 42, 80},
                   {"ppLblTotalSales", "Total Sales", 124, 28},
                   {"ppLblTotalCost", "Total Cost", 153, 28},
                   {"ppLblMargin", "Profit Margin", 182, 28},
                   {"ppLblPM", "PM%", 211, 22}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // PM is printed as the query delivers it, the same value that a ranking by margin sorts on. Only
  // the grand total's percentage is worked out while printing.
  AddFieldRow(d, BDEMarginByItem, 0,
              {{"ppREFID", "REFID", 0, 40},
               {"ppDESCRIPT", "DESCRIPT", 42, 80},
               {"ppTOTALSALES", "TOTALSALES", 124, 28, kMoneyFormat},
               {"ppTOTALCOST", "TOTALCOST", 153, 28, kMoneyFormat},
               {"ppTOTALMARGIN", "TOTALMARGIN", 182, 28, kMoneyFormat},
               {"ppPMField", "PM", 211, 22, kPercentFormat}});
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 7000;
  Label(s, "ppLblGrandTotal", "Grand Total:", 90, 1, 30);
  AddSumRow(s, BDEMarginByItem, 1,
            {{"ppSumSales", "TOTALSALES", 124, 28, kMoneyFormat},
             {"ppSumCost", "TOTALCOST", 153, 28, kMoneyFormat},
             {"ppSumMargin", "TOTALMARGIN", 182, 28, kMoneyFormat}});
  auto text = [&r](const char* name) { return dynamic_cast<rpt::TppCustomText*>(r.FindComponent(name)); };
  rpt::TppCustomText *sumSales = text("ppSumSales"), *sumMargin = text("ppSumMargin");
  AddPercent(r, s, "GrandTotalPM", 211, 1, [sumSales] { return PrintedNumber(*sumSales); },
             [sumMargin] { return PrintedNumber(*sumMargin); });
  AddSelectionFooter(r, "Item", "ppLabel14", "Item ID:", "ppVariable1", "ppLabel23", "ppVariable2", "ppLabel28",
                     "ppVariable3", "ppLabel27", "ppVariable4");
  // The handler repeats the names given to the footer above. They differ from those in the detail
  // layout, so a handler cannot be copied between the two without changing them.
  auto item = [this](rpt::TppVariable&) {
    EchoRangeGroup(ppProfitMarginRankedByItem, "ppLabel14", "Item ID:", "Item ID", "ppVariable1", "ppLabel23",
                   "ppVariable2");
  };
  RegisterPrint(r, "ppVariable1Print", item);
  RegisterPrint(r, "ppVariable2Print", item);
}

void ShowProfitDetailByCust(bool design) { ShowReportForm<TfrmProfitDetailByCust>(design); }
void ShowProfitMarginDetailByItem(bool design) { ShowReportForm<TfrmProfitMarginDetailByItem>(design); }

}  // namespace analysis
