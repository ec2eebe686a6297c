/*
 * Serves three reports on invoiced sales: customers ranked by invoice total, lines grouped by
 * reference ID, and reference IDs ranked by their total. The customer ranking is summed and sorted
 * in SQL. The other two share a base form that builds one line selection from the date, item and
 * descriptor choices; one prints those lines as they come, and the other adds them up in memory
 * with FillRanking. In both, OpenLines leaves the query closed when nothing is chosen, so code
 * after it must not assume open lines.
 */
#include "areas/analysis/sales/sale_ranked_forms.h"

#include <map>
#include <utility>
#include <vector>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// A missing component, or one of another type, is passed over, since dynamic_cast then gives null.
void SetCaption(rpt::TppCustomReport& report, const std::string& name, const std::string& caption) {
  if (auto* l = dynamic_cast<rpt::TppLabel*>(report.FindComponent(name))) l->Caption = caption;
}

// A range echo: the label before the first value, the first value ("ALL" for All), and the "To:" label and
// second value shown only for Some.
void EchoRange(rpt::TppCustomReport& report, const TRangeGroup& group, const std::string& oneLabel,
               const std::string& label, const std::string& from, const std::string& toLabel, const std::string& thru) {
  // None returns first and changes nothing. For All, the label is the same as for One, so the
  // customer echo reads "Name: ALL".
  if (group.IsNone()) return;
  SetCaption(report, label, group.IsSome() ? "From:" : oneLabel);
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(from)))
    v->SetValue(base::Variant(group.IsAll() ? std::string("ALL") : group.FromText()));
  if (auto* v = dynamic_cast<rpt::TppVariable*>(report.FindComponent(thru))) {
    v->SetValue(base::Variant(group.ThruText()));
    v->Visible = group.IsSome();
  }
  if (rpt::TppComponent* c = report.FindComponent(toLabel)) c->Visible = group.IsSome();
}

}  // namespace

// ---- ranked by customer

TfrmSaleRankedByCust::TfrmSaleRankedByCust(ui::TComponent* owner)
    : TInvoicedSalesForm(owner, "frmSaleRankedByCust", "Sales Ranked By Customer") {
  AddQuery(qryCustomer);
  AddQuery(qryCustInv);
  MakeDateGroup(pnlLeft);
  OpenList(qryCustList, dsCustList, "select CUSTNAME from CUST order by CUSTNAME");
  CustGroup = std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbCustomer", "OneCust", "SomeCust", "AllCust"},
                                            "Customer Name", "dxLookupcustF", "dxLookupcustT", &dsCustList, "CUSTNAME",
                                            nullptr);
  CustGroup->SetMode(kModeAll);
  Filters = std::make_unique<TFilterGroup>(this, pnlRight, "gbFilters", " Include Sales Tax");
  Filters->ckTax->SetName("ckTax");
  Filters->ckShipping->SetName("ckShipping");
  Filters->ckShipping->SetCaption(" Include Shipping");
  BuildLayout();
}

// Returns an empty text when the choice is complete. One needs only the first name, Some needs
// both, and All needs none. A blank let through would be bound as an empty string and compared
// with the customer names.
std::string TfrmSaleRankedByCust::Problem() const {
  if (CustGroup->IsOne() && CustGroup->From->Text().empty()) return "Need a customer Name";
  if (CustGroup->IsSome() && (CustGroup->From->Text().empty() || CustGroup->Thru->Text().empty()))
    return "Need customer Name";
  return {};
}

TReportSql TfrmSaleRankedByCust::CustomerSql() const {
  TReportSql sql;
  // The "is not null" test also opens the where clause that the "and" of AddRangeCondition needs.
  // CUSTF serves both One and the lower bound, as at most one of the two conditions is written.
  sql.Add("select * from CUST where CUSTNAME is not null");
  AddRangeCondition(sql, *CustGroup, "CUSTNAME", "CUSTF", "CUSTF", "CUSTT");
  sql.Add("order by CUSTNAME");
  return sql;
}

// The inner select gives one row per invoice, and the outer one sums them per customer. Shipping
// comes from a sub-select because a join to INVDETL would repeat the invoice's AMOUNT for each
// line: an invoice of 100 with Shipping lines of 5 and 7 gives TOTAL 100 and SHIPPING 12, where a
// join would count 200. An invoice without such lines gives null, which sum skips.
TReportSql TfrmSaleRankedByCust::RankingSql() const {
  TReportSql sql;
  sql.Add(
      "select CUSTNAME, sum(TAX) TAX, sum(AMOUNT) TOTAL, sum(SHIPPING) SHIPPING from (\n"
      "  select A.SCUSTNAME CUSTNAME, A.TAX, A.AMOUNT,\n"
      "    (select sum(S.EXTPRICE) from INVDETL S where S.JOBNO = A.JOBNO and S.SERNO = A.SERNO and "
      "S.REFID = 'Shipping') SHIPPING\n"
      "  from INVOICE A\n"
      "  where A.STATUS <> '' and A.STATUS is not null and A.STATUS = 'Printed'");
  // Both conditions belong to the inner where, so they come before the closing bracket. The date
  // parameters use branch 0 because there is no union.
  AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", 0, false);
  AddRangeCondition(sql, *CustGroup, "A.SCUSTNAME", "CUSTF", "CUSTF", "CUSTT");
  // Column 3 is TOTAL, so the largest customer comes first; moving a column in the outer select
  // would change the ranking.
  sql.Add(") group by CUSTNAME order by 3 desc");
  return sql;
}

void TfrmSaleRankedByCust::BuildQueries() {
  CustomerSql().ApplyTo(qryCustomer);
  RankingSql().ApplyTo(qryCustInv);
  qryCustomer.Open();
  qryCustInv.Open();
}

// Runs as each page starts and reads the ticks afresh. The names are those given in BuildLayout,
// and a heading is hidden along with its values.
void TfrmSaleRankedByCust::ppSaleRankedByCustStartPage() {
  ShowComponents(ppSaleRankedByCust, {"lbTax", "ppDBTax"}, Filters->ckTax->Checked());
  ShowComponents(ppSaleRankedByCust, {"lbShipping", "ppShipping"}, Filters->ckShipping->Checked());
}

void TfrmSaleRankedByCust::BuildLayout() {
  rpt::TppReport& r = ppSaleRankedByCust;
  SetUpReport(r, "ppSaleRankedByCust", BDECustInv, false);
  r.AddPipeline(&BDECustomer);
  r.PrintSetup.SetPaperName("Letter");
  RegisterNotify(r, "ppSaleRankedByCustStartPage", [this] { ppSaleRankedByCustStartPage(); });
  r.SetEventName("OnStartPage", "ppSaleRankedByCustStartPage");
  auto customer = [this](rpt::TppVariable&) {
    EchoRange(ppSaleRankedByCust, *CustGroup, "Name:", "ppLabel1", "ppVariableCF", "ppLabel2", "ppVariableCT");
  };
  RegisterPrint(r, "ppVariableCFPrint", customer);
  RegisterPrint(r, "ppVariableCTPrint", customer);
  auto dates = [this](rpt::TppVariable&) {
    EchoDates(ppSaleRankedByCust, "ppLabel8", "ppVariableDF", "ppLabel7", "ppVariableDT", "All Dates");
  };
  RegisterPrint(r, "ppVariableDFPrint", dates);
  RegisterPrint(r, "ppVariableDTPrint", dates);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 18000;
  AddReportHeader(h, "Sales Ranked By Customer");
  AddColumnLabels(h, 12,
                  {{"ppLblCustName", "Customer Name", 0, 80},
                   {"ppLblTotal", "Invoice Total", 82, 30},
                   {"lbShipping", "Shipping", 114, 30},
                   {"lbTax", "Tax", 146, 30}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(d, BDECustInv, 0,
              {{"ppCUSTNAME", "CUSTNAME", 0, 80},
               {"ppTOTAL", "TOTAL", 82, 30, kMoneyFormat},
               {"ppShipping", "SHIPPING", 114, 30, kMoneyFormat},
               {"ppDBTax", "TAX", 146, 30, kMoneyFormat}});
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 12000;
  AddEchoRow(f, 0, {"Customer", "ppLabel1", "Name:", "ppVariableCF", "ppLabel2", "ppVariableCT", true, true, 60});
  AddEchoRow(f, 6, {"Date", "ppLabel8", "From:", "ppVariableDF", "ppLabel7", "ppVariableDT", true, true});
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 7000;
  Label(s, "ppLblGrandTotal", "Grand Total:", 50, 1, 30);
  AddSumRow(s, BDECustInv, 1, {{"ppGrandTotal", "TOTAL", 82, 30, kMoneyFormat}});
}

// ---- by item and descriptor

TSaleByItemDescriptorForm::TSaleByItemDescriptorForm(ui::TComponent* owner, const std::string& name,
                                                     const std::string& caption, bool withInvoiceNo)
    : TInvoicedSalesForm(owner, name, caption), withInvoiceNo_(withInvoiceNo) {
  AddQuery(qryLines);
  MakeDateGroup(pnlLeft);
  OpenList(qryItem, dsItem, "select ITEMCODE from ITEM order by ITEMCODE");
  OpenList(qryDescript, dsDescript, "select ID from DESCRIPT order by ID");
  // Static because DescGroup is handed its address and may use it long after the constructor has
  // returned.
  static const TReportLookup descriptorLookup{"DESCRIPT", "ID,DESCRIPT,TYPES,UNITPRCE,UNIT,WARRCODE,TAXGRP",
                                              "Select a Descriptor",
                                              "Desc ID,Description,Descriptor Type,Unit Price,Unit,Warranty Code,"
                                              "Tax Group,"};
  ItemGroup =
      std::make_unique<TRangeGroup>(this, pnlRight, TGroupNames{"gbItem", "OneItem", "SomeItem", "allItem", "NoneItem"},
                                    "Item ID", "dxLookupcustF", "dxLookupcustT", &dsItem, "ITEMCODE", nullptr);
  ItemGroup->From->OnDblClick = [this](ui::TComponent*) { dxLookupcustFDblClick(); };
  ItemGroup->Thru->OnDblClick = [this](ui::TComponent*) { dxLookupcustTDblClick(); };
  DescGroup = std::make_unique<TRangeGroup>(
      this, pnlRight, TGroupNames{"gbDescriptor", "OneDesc", "SomeDesc", "AllDesc", "NoneDescriptor"},
      withInvoiceNo ? "Descriptor" : "Descriptor ID", "DescriptForm", "DescriptTo", &dsDescript, "ID",
      &descriptorLookup);
  ItemGroup->SetMode(kModeAll);
  DescGroup->SetMode(kModeAll);
  // This table gets no rows; the line report is pointed at it when nothing is chosen, and REFID is
  // there for its group.
  memNoLines.FieldDefs.Add("REFID", db::TFieldType::ftString, 30);
  memNoLines.CreateDataSet();
}

void TSaleByItemDescriptorForm::dxLookupcustTDblClick() {
  LookupIntoEditFrom(*ItemGroup->Thru, kItemLookup, ItemGroup->From->Text());
}

// Builds the line selection for both item reports. A line passes as a stock line in the item range
// or as a descriptor in the descriptor range, and either side can be turned off with None. With
// item One and descriptor All, branch 0 adds: and ((B.TYPES = 'Stock' and B.REFID = :ITEMF) or
// (exists (...))).
TSalesLinesUnion TSaleByItemDescriptorForm::LinesUnion() const {
  TSalesLinesUnion u;
  // The invoice number is the third column when present and moves the later ones along by one:
  // REFID is column 9 with it and 8 without. The positions in OrderBy below depend on this.
  u.SelectList = "A.CUSTNAME, A.INVDATE, " + (withInvoiceNo_ ? InvoiceNumberColumn("A") + ", " : std::string()) +
                 "A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT, $QTY QTY, B.UNIT, "
                 "B.UNITPRCE, $EXTPRICE EXTPRICE";
  u.Conditions = [this](TReportSql& sql, int b) {
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, true);
    // An exists test rather than a join, because an inner join would also drop the stock lines
    // whose REFID is not in DESCRIPT.
    std::string descriptor = "exists (select 1 from DESCRIPT X where X.ID = B.REFID)";
    // Branch 2 of the union uses DESCF2 and DESCT2, so each branch has parameters of its own. A
    // parameter is bound only when its condition is written, as ApplyTo looks each bound name up
    // in the statement.
    const std::string descF = BranchParam("DESCF", b), descT = BranchParam("DESCT", b);
    if (DescGroup->IsOne()) {
      descriptor += " and B.REFID = :" + descF;
      sql.Bind(descF, DescGroup->FromText());
    } else if (DescGroup->IsSome()) {
      descriptor += " and B.REFID >= :" + descF + " and B.REFID <= :" + descT;
      sql.Bind(descF, DescGroup->FromText()).Bind(descT, DescGroup->ThruText());
    }
    if (ItemGroup->IsNone()) {
      sql.Add("and (" + descriptor + ")");
      return;
    }
    std::string stock = "B.TYPES = 'Stock'";
    const std::string itemF = BranchParam("ITEMF", b), itemT = BranchParam("ITEMT", b);
    if (ItemGroup->IsOne()) {
      stock += " and B.REFID = :" + itemF;
      sql.Bind(itemF, ItemGroup->FromText());
    } else if (ItemGroup->IsSome()) {
      stock += " and B.REFID >= :" + itemF + " and B.REFID <= :" + itemT;
      sql.Bind(itemF, ItemGroup->FromText()).Bind(itemT, ItemGroup->ThruText());
    }
    // The outer brackets keep the "or" inside this condition. Without them a descriptor line would
    // pass whatever its invoice date, since "and" binds tighter.
    sql.Add("and ((" + stock + ")" + (DescGroup->IsNone() ? std::string() : " or (" + descriptor + ")") + ")");
  };
  // Reference ID, customer, invoice date and job ascending, then the invoice's serial number descending.
  u.OrderBy = withInvoiceNo_ ? "9, 1, 2, 4, 5 desc" : "8, 1, 2, 3, 4 desc";
  return u;
}

void TSaleByItemDescriptorForm::OpenLines() {
  // Closing comes before the test, so lines from an earlier run cannot stay open when nothing is
  // chosen now.
  qryLines.Close();
  if (NothingChosen()) return;
  LinesSql().ApplyTo(qryLines);
  qryLines.Open();
}

// The names must agree with those in RegisterFooterHandlers, which may run before this because its
// handlers look components up only when printing.
void TSaleByItemDescriptorForm::AddFooter(rpt::TppReport& r) {
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 18000;
  AddEchoRow(f, 0, {"Date", "ppLabel124", "From:", "ppVariableDF", "ppLabel125", "ppVariableDT", true, true});
  AddEchoRow(f, 6, {"Items", "ppLabel1", "From:", "ppVariableCF", "ppLabel2", "ppVariableCT", true, false, 60});
  AddEchoRow(f, 12, {"Descriptor", "ppLabel18", "From:", "ppDescFrom", "ppLabel40", "ppDescTo", true, false, 60});
}

// The handlers keep a reference to r, so r must be a report that lives as long as they do, not a
// local one. The item and descriptor handlers hang on the first variable of their row and fill the
// second one too.
void TSaleByItemDescriptorForm::RegisterFooterHandlers(rpt::TppReport& r) {
  auto dates = [this, &r](rpt::TppVariable&) {
    EchoDates(r, "ppLabel124", "ppVariableDF", "ppLabel125", "ppVariableDT", "All Date");
  };
  RegisterPrint(r, "ppVariableDFPrint", dates);
  RegisterPrint(r, "ppVariableDTPrint", dates);
  RegisterPrint(r, "ppVariableCFPrint", [this, &r](rpt::TppVariable&) {
    EchoRange(r, *ItemGroup, "Item:", "ppLabel1", "ppVariableCF", "ppLabel2", "ppVariableCT");
  });
  RegisterPrint(r, "ppDescFromPrint", [this, &r](rpt::TppVariable&) {
    EchoRange(r, *DescGroup, "Descriptor:", "ppLabel18", "ppDescFrom", "ppLabel40", "ppDescTo");
  });
}

TfrmSaleByItemDescriptor::TfrmSaleByItemDescriptor(ui::TComponent* owner)
    : TSaleByItemDescriptorForm(owner, "frmSaleByItemDescriptor", "Sales By Item", true) {
  rpt::TppReport& r = ppSaleByItemDescriptor;
  SetUpReport(r, "ppSaleByItemDescriptor", BDECustInv, true);
  r.PrintSetup.SetPaperName("Letter");
  RegisterFooterHandlers(r);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 12000;
  AddReportHeader(h, "Sales By Item");
  // The group relies on lines sorted by REFID, the first sort key in LinesUnion; otherwise one
  // reference could appear in several groups.
  rpt::TppGroup& g = r.AddGroup("ppGroupRefID", "REFID");
  g.KeepTogether = true;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblRefID", "Ref ID:", 0, 0, 15);
  AddFieldRow(gh, BDECustInv, 0, {{"ppGrpREFID", "REFID", 16, 40}, {"ppGrpDESCRIPT", "DESCRIPT", 58, 80}});
  AddColumnLabels(gh, 6,
                  {{"ppLblInvDate", "Invoice Date", 0, 22},
                   {"ppLblInvNo", "Invoice No", 23, 22},
                   {"ppLblCustName", "Customer Name", 46, 70},
                   {"ppLblQty", "Qty", 117, 18},
                   {"ppLblUM", "UM", 136, 10},
                   {"ppLblPrice", "Price", 147, 22},
                   {"ppLblTotal", "Invoice Total", 170, 26}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(d, BDECustInv, 0,
              {{"ppINVDATE", "INVDATE", 0, 22},
               {"ppINV_NO", "INV_NO", 23, 22},
               {"ppCUSTNAME", "CUSTNAME", 46, 70},
               {"ppQTY", "QTY", 117, 18, "#,0.####;-#,0.####"},
               {"ppUNIT", "UNIT", 136, 10},
               {"ppUNITPRCE", "UNITPRCE", 147, 22, kMoneyFormat},
               {"ppEXTPRICE", "EXTPRICE", 170, 26, kMoneyFormat}});
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 6000;
  Label(gf, "ppLblRefTotal", "Reference ID Total", 120, 1, 45);
  AddSumRow(gf, BDECustInv, 1, {{"ppDBCalc1", "EXTPRICE", 170, 26, kMoneyFormat}}, g.Name);
  r.FindComponent("ppDBCalc1")->SetEventName("OnPrint", "ppDBCalc1Print");
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 7000;
  Label(s, "ppLblTotalAll", "Total - All Reference ID's", 120, 1, 45);
  AddGrandTotal(r, s, "ppTotalAllCustomer", 170, 26, TotalAll, "ppDBCalc1Print");
  // Clears the form's running total at page 1, so that a second preview does not start from the
  // old sum.
  RegisterNotify(r, "ppSaleByItemDescriptorStartPage", [this] {
    if (ppSaleByItemDescriptor.AbsolutePageNo() <= 1) TotalAll.Reset();
  });
  r.SetEventName("OnStartPage", "ppSaleByItemDescriptorStartPage");
  AddFooter(r);
}

void TfrmSaleByItemDescriptor::BuildQueries() {
  OpenLines();
  // Chosen again on every run, since the run before may have left the pipeline on the empty table.
  // The cast gives both operands one pointer type, which the conditional operator needs.
  BDECustInv.DataSet = NothingChosen() ? static_cast<db::TDataSet*>(&memNoLines) : &qryLines;
}

TfrmSaleRankedByItemDescriptor::TfrmSaleRankedByItemDescriptor(ui::TComponent* owner)
    : TSaleByItemDescriptorForm(owner, "frmSaleRankedByItemDescriptor", "Sales Ranked By Item", false) {
  memRanked.FieldDefs.Add("REFID", db::TFieldType::ftString, 30);
  memRanked.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  memRanked.FieldDefs.Add("SUM", db::TFieldType::ftFloat);
  memRanked.CreateDataSet();
  rpt::TppReport& r = ppSaleRankedByItemDescriptor;
  SetUpReport(r, "ppSaleRankedByItemDescriptor", BDECustInv, true);
  r.PrintSetup.SetPaperName("Letter");
  RegisterFooterHandlers(r);
  // Sets the plain edit texts as the page starts. When ppDescFrom prints, EchoRange replaces them
  // with "ALL" or the range, except for None, where it returns early and these texts stay.
  RegisterNotify(r, "ppSaleRankedByItemDescriptorStartPage", [this] {
    rpt::TppReport& rr = ppSaleRankedByItemDescriptor;
    if (auto* v = dynamic_cast<rpt::TppVariable*>(rr.FindComponent("ppDescFrom")))
      v->SetValue(base::Variant(DescGroup->From->Text()));
    if (auto* v = dynamic_cast<rpt::TppVariable*>(rr.FindComponent("ppDescTo")))
      v->SetValue(base::Variant(DescGroup->Thru->Text()));
  });
  r.SetEventName("OnStartPage", "ppSaleRankedByItemDescriptorStartPage");
  // Templates of this report set the date echo from the "Date" label and the descriptor echo from its label.
  RegisterNotify(r, "ppLabel3Print", [this] {
    EchoDates(ppSaleRankedByItemDescriptor, "ppLabel124", "ppVariableDF", "ppLabel125", "ppVariableDT", "All Date");
  });
  RegisterNotify(r, "ppLabel17Print", [this] {
    EchoRange(ppSaleRankedByItemDescriptor, *DescGroup, "Descriptor:", "ppLabel18", "ppDescFrom", "ppLabel40",
              "ppDescTo");
  });
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 18000;
  AddReportHeader(h, "Sales Ranked By Item");
  AddColumnLabels(h, 12,
                  {{"ppLblRefID", "Reference ID", 0, 40},
                   {"ppLblDesc", "Description", 42, 90},
                   {"ppLblSum", "Reference ID Total", 134, 35}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(
      d, BDECustInv, 0,
      {{"ppREFID", "REFID", 0, 40}, {"ppDESCRIPT", "DESCRIPT", 42, 90}, {"ppSUM", "SUM", 134, 35, kMoneyFormat}});
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 7000;
  Label(s, "ppLblTotalAll", "Total - All Reference ID's", 80, 1, 50);
  AddSumRow(s, BDECustInv, 1, {{"ppTotalAll", "SUM", 134, 35, kMoneyFormat}});
  AddFooter(r);
}

void TfrmSaleRankedByItemDescriptor::FillRanking() {
  // Emptied before the test, so that with the query closed the report shows no rows instead of the
  // last ranking.
  memRanked.EmptyTable();
  if (!qryLines.Active()) return;
  std::map<std::string, std::pair<std::string, double>> sums;
  // The map is ordered by key, so this vector keeps the order in which the references first turn
  // up, and the rows are appended in that order.
  std::vector<std::string> order;
  for (qryLines.First(); !qryLines.Eof(); qryLines.Next()) {
    const std::string ref = qryLines.FieldByName("REFID").AsString();
    const double price = qryLines.FieldByName("EXTPRICE").AsFloat();
    // For a reference already present try_emplace changes nothing, so the description of its first
    // line is kept. Lines of 40 and 60 for A and 70 for B give 100 and 70, so A ranks first.
    auto [it, added] = sums.try_emplace(ref, qryLines.FieldByName("DESCRIPT").AsString(), 0.0);
    if (added) order.push_back(ref);
    it->second.second += price;
  }
  for (const std::string& ref : order) {
    memRanked.Append();
    memRanked.FieldByName("REFID").SetAsString(ref);
    memRanked.FieldByName("DESCRIPT").SetAsString(sums[ref].first);
    memRanked.FieldByName("SUM").SetAsFloat(sums[ref].second);
    memRanked.Post();
  }
  memRanked.SortOn("SUM DESC");
  memRanked.First();
}

void TfrmSaleRankedByItemDescriptor::BuildQueries() {
  // OpenLines must run first: FillRanking reads the lines it has opened and tests Active() for the
  // case where it opened none.
  OpenLines();
  FillRanking();
}

void ShowSalesRankedByCustomer(bool design) { ShowReportForm<TfrmSaleRankedByCust>(design); }
void ShowSaleByItemDescriptor(bool design) { ShowReportForm<TfrmSaleByItemDescriptor>(design); }
void ShowSaleRankedByItemDescriptor(bool design) { ShowReportForm<TfrmSaleRankedByItemDescriptor>(design); }

}  // namespace analysis
