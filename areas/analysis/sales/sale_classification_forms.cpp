/*
 * Prints invoiced sales lines grouped under a code, either line by line or as one row of totals
 * per code. One base form builds both layouts and the summary table from a TClassification record,
 * and the derived forms supply the statement through LinesSql. BuildQueries opens the lines in
 * qryLines; the detail report reads them directly, while the summary report reads memSummary,
 * which FillSummary computes from the same lines. The field names in the record must therefore
 * match the column names that LinesSql returns.
 */
#include "areas/analysis/sales/sale_classification_forms.h"

#include <cmath>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/sql/session_lists.h"
#include "core/ui/reports/print_layout.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// The values are positional and must follow the member order of TClassification. DESCRIPT_1 is the
// alias LinesSql gives the line's own description, because DESCRIPT is taken by the category's.
const TClassification kCategory{
    "frmSaleByItemCategory", "Sales By Item Category", "CATEGORY", 20, "DESCRIPT", "DESCRIPT_1",
    "ppSaleByItemCategory", "ppSaleSumByItemCategory", "ppBDESummaryByCat", "Sales By Item Category",
    "Sales Summary By Item Category", "Item Category:", "Item Category Total", "Total - All Item Categories",
    "Item ID", "Total Price", "Customer", "Category ID", true, false, true};
const TClassification kDescriptorType{
    "frmSaleByDescriptorType", "Sales By Descriptor Type", "DESCTYPE", 8, "DESCRPT", "DESCRIPT",
    "ppSaleByDescriptorType", "ppSaleSumByDescriptorType", "ppBDESummaryByType", "Sales By Descriptor Type",
    "Sales Summary By Descriptor Type", "Descriptor Type:", "Descriptor Type Total:", "Total - All Descriptor Type:",
    "Descriptor ID", "Invoice Total", "Customer Name", "Descriptor Type", false, true, false};

}  // namespace

TSaleByClassificationForm::TSaleByClassificationForm(ui::TComponent* owner, const TClassification& kind)
    : TInvoicedSalesForm(owner, kind.FormName, kind.Caption), ppSummary(kind.SummaryPipeline, &memSummary),
      kind_(kind) {
  // LinesSql is pure virtual at this level, so the constructor only registers the query and must
  // not ask for its text; BuildQueries does that once the derived form exists.
  AddQuery(qryLines);
  MakeDateGroup(pnlLeft);
  Choice = std::make_unique<TChoiceGroup>(this, pnlRight, "gbDetailSummary");
  Choice->rbDetail->SetName("DetailSeleted");
  Choice->rbSummary->SetName("SummarySelected");
  Choice->rbDetail->OnClick = [this](ui::TComponent*) { DetailSeletedClick(); };
  Choice->rbSummary->OnClick = [this](ui::TComponent*) { SummarySelectedClick(); };
  Filters = std::make_unique<TFilterGroup>(this, pnlRight, "gbFilters", " Include Sales Tax");
  Filters->ckTax->SetName("ckTax");
  Filters->ckShipping->SetName("ckShipping");
  Filters->ckShipping->SetCaption(" Include Shipping");
  Filters->Box->SetVisible(false);
  memSummary.FieldDefs.Add(kind.CodeField, db::TFieldType::ftString, kind.CodeSize);
  memSummary.FieldDefs.Add("TAX", db::TFieldType::ftFloat);
  memSummary.FieldDefs.Add("Shipping", db::TFieldType::ftFloat);
  memSummary.FieldDefs.Add("TotalSum", db::TFieldType::ftFloat);
  memSummary.FieldDefs.Add("ItemCount", db::TFieldType::ftFloat);
  if (kind.CountsQty) memSummary.FieldDefs.Add("Qty", db::TFieldType::ftInteger);
  memSummary.CreateDataSet();
  BuildLayouts();
}

// The ticks are cleared on each click, so ticks set earlier do not survive a switch to Detail and
// back.
void TSaleByClassificationForm::SummarySelectedClick() {
  Filters->ckTax->SetChecked(false);
  Filters->ckShipping->SetChecked(false);
  Filters->Box->SetVisible(true);
}

void TSaleByClassificationForm::DetailSeletedClick() { Filters->Box->SetVisible(false); }

// Needs qryLines open and leaves it past its last row. Each line finds or creates the row of its
// code and adds to it, so the order of the lines does not matter here.
void TSaleByClassificationForm::FillSummary() {
  memSummary.EmptyTable();
  db::TField &code = memSummary.FieldByName(kind_.CodeField), &tax = memSummary.FieldByName("TAX"),
             &shipping = memSummary.FieldByName("Shipping"), &total = memSummary.FieldByName("TotalSum"),
             &count = memSummary.FieldByName("ItemCount");
  // A newly appended row has null totals, which count as zero.
  auto add = [](db::TField& f, double v) { f.SetAsFloat((f.IsNull() ? 0.0 : f.AsFloat()) + v); };
  for (qryLines.First(); !qryLines.Eof(); qryLines.Next()) {
    const std::string key = qryLines.FieldByName(kind_.CodeField).AsString();
    if (memSummary.Locate(kind_.CodeField, base::Variant(key), 0)) {
      memSummary.Edit();
    } else {
      memSummary.Append();
      code.SetAsString(key);
    }
    add(tax, qryLines.FieldByName("TAX").AsFloat());
    const double price = qryLines.FieldByName("EXTPRICE").AsFloat();
    // Shipping is kept out of the total and the count, though its tax has already been added
    // above. Lines of 100 and 50 plus a Shipping line of 10 give TotalSum 150, ItemCount 2 and
    // Shipping 10.
    if (qryLines.FieldByName("REFID").AsString() == "Shipping") {
      add(shipping, price);
    } else {
      add(total, price);
      add(count, 1.0);
      if (kind_.CountsQty) {
        db::TField& qty = memSummary.FieldByName("Qty");
        // Halves go to the even whole number, line by line, before they are added.
        const double rounded = std::nearbyint(qryLines.FieldByName("QTY").AsFloat());
        // Quantities of 2.5 and 0.5 thus become 2 and 0 and add up to 2, not 3.
        qty.SetAsInteger((qty.IsNull() ? 0 : qty.AsInteger()) + static_cast<int>(rounded));
      }
    }
    // Posting after every line lets the next Locate find a code that has just been added.
    memSummary.Post();
  }
  memSummary.SortOn("TotalSum DESC");
  memSummary.First();
}

void TSaleByClassificationForm::BuildQueries() {
  // ApplyTo closes the query before it changes the text, so this also works on a rerun with other
  // criteria. The summary table is filled only when it will be printed.
  LinesSql().ApplyTo(qryLines);
  qryLines.Open();
  if (Choice->IsSummary()) FillSummary();
}

// Runs once, from the constructor. The print and page handlers find components by name at print
// time, so a component renamed here must be renamed in its handler as well.
void TSaleByClassificationForm::BuildLayouts() {
  {
    rpt::TppReport& r = ppDetailReport;
    SetUpReport(r, kind_.DetailReport, BDECustInv, true);
    r.PrintSetup.SetPaperName("Letter");
    rpt::TppBand& h = r.HeaderBand();
    h.mmHeight = 12000;
    AddReportHeader(h, kind_.DetailTitle);
    // A group ends where the code changes from one line to the next, which works only because
    // LinesSql sorts by the code first.
    rpt::TppGroup& g = r.AddGroup("ppGroupCode", kind_.CodeField);
    g.KeepTogether = true;
    rpt::TppBand& gh = g.HeaderBand();
    gh.mmHeight = 12000;
    Label(gh, "ppLblGroup", kind_.GroupLabel, 0, 0, 30);
    AddFieldRow(gh, BDECustInv, 0, {{"ppGrpCode", kind_.CodeField, 31, 30}, {"ppGrpDesc", kind_.DescField, 62, 80}});
    AddColumnLabels(gh, 6,
                    {{"ppLblInvDate", "Invoice Date", 0, 22},
                     {"ppLblInvNo", "Invoice No", 23, 22},
                     {"ppLblRefID", kind_.RefIdLabel, 46, 28},
                     {"ppLblDesc", "Description", 75, 60},
                     {"ppLblQty", "Qty", 136, 16},
                     {"ppLblUM", "UM", 153, 10},
                     {"ppLblPrice", "Price", 164, 22},
                     {"ppLblTotal", kind_.TotalLabel, 187, 26},
                     {"ppLblCustomer", kind_.CustomerLabel, 214, 52}});
    rpt::TppBand& d = r.DetailBand();
    d.mmHeight = 5000;
    AddFieldRow(d, BDECustInv, 0,
                {{"ppINVDATE", "INVDATE", 0, 22},
                 {"ppINV_NO", "INV_NO", 23, 22},
                 {"ppREFID", "REFID", 46, 28},
                 {"ppLineDesc", kind_.LineDescField, 75, 60},
                 {"ppQTY", "QTY", 136, 16, "#,0.####;-#,0.####"},
                 {"ppUNIT", "UNIT", 153, 10},
                 {"ppUNITPRCE", "UNITPRCE", 164, 22, kMoneyFormat},
                 {"ppEXTPRICE", "EXTPRICE", 187, 26, kMoneyFormat},
                 {"ppCUSTNAME", "CUSTNAME", 214, 52}});
    rpt::TppBand& gf = g.FooterBand();
    gf.mmHeight = 6000;
    Label(gf, "ppLblGroupTotal", kind_.GroupTotal, 130, 1, 50);
    AddSumRow(gf, BDECustInv, 1, {{"ppDBCalc1", "EXTPRICE", 187, 26, kMoneyFormat}}, g.Name);
    // AddGrandTotal below is given the same handler name together with TotalAll, so change both
    // together.
    r.FindComponent("ppDBCalc1")->SetEventName("OnPrint", "ppDBCalc1Print");
    rpt::TppBand& s = r.SummaryBand();
    s.mmHeight = 7000;
    Label(s, "ppLblTotalAll", kind_.GrandTotal, 130, 1, 50);
    AddGrandTotal(r, s, "ppTotalAllCustomer", 187, 26, TotalAll, "ppDBCalc1Print");
    // TotalAll belongs to the form and outlives a single run, so it is reset at the first page;
    // otherwise a second preview would add to the first one's total.
    RegisterNotify(r, "ppDetailStartPage", [this] {
      if (ppDetailReport.AbsolutePageNo() <= 1) TotalAll.Reset();
    });
    r.SetEventName("OnStartPage", "ppDetailStartPage");
    rpt::TppBand& f = r.FooterBand();
    f.mmHeight = 6000;
    AddEchoRow(f, 0, {"Date", "ppLabel124", "From:", "ppVariableDF", "ppLabel125", "ppVariableDT", true, true});
    // One call sets the labels and both dates, and it is registered for both variables, so the
    // echo is complete whichever of them prints first.
    auto dates = [this](rpt::TppVariable&) {
      EchoDates(ppDetailReport, "ppLabel124", "ppVariableDF", "ppLabel125", "ppVariableDT", "All Dates");
    };
    RegisterPrint(r, "ppVariableDFPrint", dates);
    RegisterPrint(r, "ppVariableDTPrint", dates);
  }
  {
    rpt::TppReport& r = ppSummaryReport;
    SetUpReport(r, kind_.SummaryReport, ppSummary, false);
    r.PrintSetup.SetPaperName(kind_.FilterColumns ? "Letter" : "A4");
    rpt::TppBand& h = r.HeaderBand();
    h.mmHeight = 18000;
    AddReportHeader(h, kind_.SummaryTitle);
    AddColumnLabels(h, 12,
                    {{"ppLblCode", kind_.CodeLabel, 0, 35},
                     {"ppLblCount", "Item Count", 37, 22},
                     {"lbTax", "Tax", 61, 28},
                     {"lbShipping", "Shipping", 91, 28},
                     {"ppLblTotal", "Total Price", 121, 30}});
    rpt::TppBand& d = r.DetailBand();
    d.mmHeight = 5000;
    AddFieldRow(d, ppSummary, 0,
                {{"ppCode", kind_.CodeField, 0, 35},
                 {"ppCount", kind_.CountsQty ? "Qty" : "ItemCount", 37, 22, "#,0"},
                 {"ppDBTax", "TAX", 61, 28, kMoneyFormat},
                 {"ppDBShip", "Shipping", 91, 28, kMoneyFormat},
                 {"ppTotalSum", "TotalSum", 121, 30, kMoneyFormat}});
    if (kind_.FilterColumns) {
      // Zero tax or shipping prints blank.
      for (const char* name : {"ppDBTax", "ppDBShip"})
        if (auto* t = dynamic_cast<rpt::TppCustomText*>(r.FindComponent(name))) t->BlankWhenZero = true;
      // The ticks are read as each page starts, not when the layout is built, so one layout serves
      // every combination. Heading and value are hidden as a pair.
      RegisterNotify(r, "ppSaleSumByItemCategoryStartPage", [this] {
        ShowComponents(ppSummaryReport, {"lbTax", "ppDBTax"}, Filters->ckTax->Checked());
        ShowComponents(ppSummaryReport, {"lbShipping", "ppDBShip"}, Filters->ckShipping->Checked());
      });
      r.SetEventName("OnStartPage", "ppSaleSumByItemCategoryStartPage");
    }
    rpt::TppBand& f = r.FooterBand();
    f.mmHeight = 6000;
    AddEchoRow(f, 0, {"Date", "ppLabel11", "From:", "ppVariable1", "ppLabel9", "ppVariable2", true, true});
    auto dates = [this](rpt::TppVariable&) {
      EchoDates(ppSummaryReport, "ppLabel11", "ppVariable1", "ppLabel9", "ppVariable2", "All Dates");
    };
    RegisterPrint(r, "ppVariable1Print", dates);
    RegisterPrint(r, "ppVariable2Print", dates);
  }
}

TfrmSaleByItemCategory::TfrmSaleByItemCategory(ui::TComponent* owner) : TSaleByClassificationForm(owner, kCategory) {
  CategoryGroup =
      std::make_unique<TCheckListGroup>(this, pnlLeft, TGroupNames{"gbCategory", "OneItem", "SomeItem", "allItem"},
                                        "Item Category", "CatCheckListBox", "rbCatIncl", "rbCatExcl");
  CategoryGroup->ListPanel->SetName("CatSelPanel");
  core::FillCheckListFromTable("ICATEG", "CATEGORY", *CategoryGroup->List);
  CategoryGroup->SetMode(kModeAll);
}

// The $ words are left for BuildSalesLinesUnion to fill in. The code and its description come
// first because OrderBy refers to columns by position, and position 1 must be the group field of
// the detail report.
TReportSql TfrmSaleByItemCategory::LinesSql() const {
  TSalesLinesUnion u;
  u.SelectList = "H.CATEGORY, H.DESCRIPT, A.CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
                 ", A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT DESCRIPT_1, $QTY QTY, "
                 "B.UNIT, B.UNITPRCE, $TAX TAX, $EXTPRICE EXTPRICE";
  // Both joins are inner: a line whose REFID is no item code, or whose item has no category in
  // ICATEG, is left out.
  u.Joins = "join ITEM F on F.ITEMCODE = B.REFID join ICATEG H on H.CATEGORY = F.CATEGORY";
  u.ValueTax = true;
  u.Conditions = [this](TReportSql& sql, int b) {
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, false);
    // The check list is written into the text, so it needs no parameter per branch, unlike the
    // dates, which are given the branch number.
    if (CategoryGroup->IsSome())
      AddCheckListCondition(sql, *CategoryGroup, "F.CATEGORY");
    else if (CategoryGroup->IsAll())
      sql.Add("and B.TYPES = 'Stock'");
  };
  u.OrderBy = "1, 2, 3, 4, 5, 6 desc";
  return BuildSalesLinesUnion(u);
}

TfrmSaleByDescriptorType::TfrmSaleByDescriptorType(ui::TComponent* owner)
    : TSaleByClassificationForm(owner, kDescriptorType) {}

TReportSql TfrmSaleByDescriptorType::LinesSql() const {
  TSalesLinesUnion u;
  u.SelectList = "F.DESCTYPE, F.DESCRPT, A.CUSTNAME, A.INVDATE, " + InvoiceNumberColumn("A") +
                 ", A.JOBNO, A.SERNO, A.PERCENT, A.AMOUNT, B.ITEMHUNO, B.REFID, B.DESCRIPT, $QTY QTY, B.UNIT, "
                 "B.UNITPRCE, $TAX TAX, $EXTPRICE EXTPRICE";
  // A line counts here only if its REFID is a descriptor whose type is found in DESCTYPE. The
  // line's DESCRIPT needs no alias this time, as the type's own text is called DESCRPT.
  u.Joins = "join DESCRIPT H on H.ID = B.REFID join DESCTYPE F on F.DESCTYPE = H.TYPES";
  u.ValueTax = true;
  u.Conditions = [this](TReportSql& sql, int b) {
    AddInvoiceDateCondition(sql, *DateGroup, "A.INVDATE", b, true);
    sql.Add("and H.TYPES is not null");
  };
  u.OrderBy = "1, 2, 3, 4, 5, 6 desc";
  return BuildSalesLinesUnion(u);
}

void ShowSaleByItemCategory(bool design) { ShowReportForm<TfrmSaleByItemCategory>(design); }
void ShowSaleByDescriptorType(bool design) { ShowReportForm<TfrmSaleByDescriptorType>(design); }

}  // namespace analysis
