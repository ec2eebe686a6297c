/*
 * Prints the items with their costs, base price and margin or markup, and on request the next
 * price with its own margin. The constructor opens the pick lists and reads from SETUP which of
 * the two percentages applies. Print has OpenReport run the statement built by ReportSql and load
 * the next prices into a map, then starts the report. While it prints, handlers fill the
 * next-price columns from that map and the current item, so OpenReport has to come first.
 */
#include "areas/analysis/sales/base_price_cost.h"

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"

namespace analysis {

using coreui::layout::Label;
using coreui::layout::Put;

TfrmBasePriceCost::TfrmBasePriceCost(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmBasePriceCost", "Base Prices & Costs", "&Print", "BtnOK", "E&xit", "BitBtn4") {
  coreui::FormCreateHook(this);
  AddQuery(qryItemPriceCost);
  AddQuery(qryBreakPrice);
  OpenList(qryItems, dsItems, "select itemcode, descript, uom, category from item order by itemcode");
  OpenList(qryCategories, dsCategories, "select * from Icateg order by CATEGORY");
  // Read before the limit label and the layout are made, since their wording depends on it. T
  // means margin on the price; any other text means markup on the cost.
  ByMargin = base::Trim(core::RoutineFirstText("select MARGIN from SETUP")) == "T";
  ItemGroup =
      std::make_unique<TRangeGroup>(this, pnlLeft, TGroupNames{"gbItem", "OneItem", "SomeItem", "allItem", "NoneItem"},
                                    "Item ID", "dxLookupcustF", "dxLookupcustT", &dsItems, "ITEMCODE", &kItemLookup);
  // One picks a single category, so that the choice narrows the list as its name says.
  CategoryGroup = std::make_unique<TPickOrListGroup>(
      this, pnlRight, TGroupNames{"gbCategory", "CatOne", "CatTwo", "AllCategory"}, "Item Category", "edtCategory",
      "CatCheckListBox", "rbCatIncl", "rbCatExcl", &kItemCategoryLookup);
  std::vector<std::string> categories;
  for (qryCategories.First(); !qryCategories.Eof(); qryCategories.Next())
    categories.push_back(qryCategories.FieldByName("CATEGORY").AsString());
  qryCategories.First();
  CategoryGroup->Fill(categories);
  ui::TGroupBox* limitBox = StackGroupBox(this, pnlLeft, "gbLimit", 80);
  lblLimit = ui::Create<ui::TLabel>(this);
  lblLimit->SetName("lblLimit");
  lblLimit->SetParent(limitBox);
  lblLimit->SetBounds(8, 2, 200, 16);
  lblLimit->SetCaption(ByMargin ? "Limit to Margin below" : "Limit to Markup below");
  lblLimit->SetFontColor(ui::clNavy);
  auto* limitCaption = ui::Create<ui::TLabel>(this);
  limitCaption->SetName("lblLimitValue");
  limitCaption->SetParent(limitBox);
  limitCaption->SetBounds(8, 27, 40, 16);
  limitCaption->SetCaption("Limit");
  MarginMarkup = ui::Create<ui::TEdit>(this);
  MarginMarkup->SetName("MarginMarkup");
  MarginMarkup->SetParent(limitBox);
  MarginMarkup->SetBounds(60, 24, 90, 22);
  // Reads as a limit of zero, which ReportSql takes as no limit at all.
  MarginMarkup->SetText("0%");
  ckNextPrice = ui::Create<ui::TCheckBox>(this);
  ckNextPrice->SetName("ckNextPrice");
  ckNextPrice->SetParent(limitBox);
  ckNextPrice->SetBounds(8, 52, 160, 18);
  ckNextPrice->SetCaption("Include Next Price");
  // The form starts with Some categories and One item, a combination in which ReportSql lists the
  // chosen item together with the items of the checked categories.
  CategoryGroup->SetMode(kModeSome);
  ItemGroup->SetMode(kModeOne);
  BuildLayout();
}

// Drops outer spaces and one closing percent sign before reading the number, so "25%" and "25"
// both give 25. The box is read anew at each call, both for the statement and for the caption on
// each page.
double TfrmBasePriceCost::Limit() const {
  std::string text = base::Trim(MarginMarkup->Text());
  if (!text.empty() && text.back() == '%') text.pop_back();
  return core::ReadTypedNumber(text);
}

// With a price of 100 and a cost of 80 the margin is 20 / 100 = 20 percent and the markup 20 / 80
// = 25 percent. A zero divisor gives 0. ReportSql has the same formula in SQL for the base price,
// so the two must change together or the Next column no longer compares with the one beside it.
double TfrmBasePriceCost::MarginOf(double price, double cost) const {
  const double base = ByMargin ? price : cost;
  return base == 0.0 ? 0.0 : 100.0 * (price - cost) / base;
}

TReportSql TfrmBasePriceCost::ReportSql() const {
  // The engine may test the limit before it leaves out the items without a price or cost: a zero divisor gives
  // null there instead of an error.
  const std::string margin = ByMargin ? "(100*(PRICE-COST)/NULLIF(PRICE, 0))" : "(100*(PRICE-COST)/NULLIF(COST, 0))";
  TReportSql sql;
  sql.Add("select Item.* , " + margin + " Margin \nfrom item \nwhere itemcode is not null ");
  // The limit itself is included: at 20, an item with a margin of exactly 20 is still listed. Zero
  // leaves the condition and its parameter out, so it can't be used to ask for items at or below a
  // margin of zero.
  if (const double limit = Limit(); limit != 0.0) sql.Add("and (" + margin + " <= :LIMIT)").Bind("LIMIT", limit);
  sql.Add("and (PRICE is not null and PRICE <> 0) \nand (COST is not null and COST <> 0) ");
  // Stands for all categories until a narrower choice replaces it; items without a category don't
  // meet it.
  std::string category = "item.category is not null";
  if (CategoryGroup->IsSome()) category = "item.category in (" + CategoryGroup->SqlList() + ")";
  // Every item is listed under item All, where the category takes no part.
  if (CategoryGroup->IsOne() && !ItemGroup->IsAll()) {
    category = "item.category = :CATEGORY";
    sql.Bind("CATEGORY", CategoryGroup->EditText());
  }
  // Item and category are joined by "or", so they add to each other: one item with category A
  // lists that item and everything in A. To list by category alone, the item choice has to be
  // None.
  if (ItemGroup->IsNone()) {
    sql.Add("and (" + category + ")");
  } else if (ItemGroup->IsOne()) {
    sql.Add("and (Item.itemcode = :CUSTF or (" + category + "))").Bind("CUSTF", ItemGroup->FromText());
  } else if (ItemGroup->IsSome()) {
    // Both ends belong to the range, and the codes are compared by the database in its own order.
    // A range entered backwards matches no item, which leaves only the category side.
    sql.Add("and ((Item.itemcode >= :CUSTF and Item.itemcode <= :CUSTT) or (" + category + "))")
        .Bind("CUSTF", ItemGroup->FromText())
        .Bind("CUSTT", ItemGroup->ThruText());
  } else {
    // True for each item, because the statement already asks for an item code; this is how items
    // without a category get listed as well.
    sql.Add("and ( item.category is not null or itemcode is not null )");
  }
  sql.Add("\norder by itemcode, category");
  return sql;
}

void TfrmBasePriceCost::OpenReport() {
  ReportSql().ApplyTo(qryItemPriceCost);
  qryItemPriceCost.Open();
  qryBreakPrice.Close();
  qryBreakPrice.SQL = "select * from BREAKPRICE order by ITEMCODE, UNIQNUM";
  qryBreakPrice.Open();
  // Emptied first, so that a second print from the same form doesn't keep prices from the one
  // before.
  nextPrices_.clear();
  for (; !qryBreakPrice.Eof(); qryBreakPrice.Next())
    nextPrices_.emplace(qryBreakPrice.FieldByName("ITEMCODE").AsString(),
                        qryBreakPrice.FieldByName("NEXTPRICE").AsFloat());
  qryBreakPrice.First();
}

// An item without a price break gives 0, which the layout prints as a blank; a stored next price
// of 0 looks the same.
double TfrmBasePriceCost::NextPriceOf(const std::string& itemCode) const {
  auto it = nextPrices_.find(itemCode);
  return it == nextPrices_.end() ? 0.0 : it->second;
}

void TfrmBasePriceCost::Print() {
  OpenReport();
  coreui::PrintReportWithHook(
      ppItemPriceCost,
      [this](ui::TForm*, rpt::TppReport& report) {
        // The formatter is reached by reference and used twice in turn. The cost fields are added
        // and formatted before PRICE goes in, so that costs get the cost format and the price gets
        // the price format. Report and pipeline are set afresh for each round.
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = &ppItemPipeline;
        for (const char* field : {"AVGCOST", "LASTCOST", "COST"}) format.AddField(field);
        format.ApplyCostFormat();
        format.Report = &report;
        format.Pipeline = &ppItemPipeline;
        format.AddField("PRICE");
        format.ApplyPriceFormat();
      },
      this);
}

// Hides or shows the headings together with their values, so an unticked box leaves no empty
// column titles. Components are looked up by name, and those a template doesn't have are passed
// over. A typed limit of 12.50 reads "12.5%" in the caption, as trailing zeros are dropped.
void TfrmBasePriceCost::ppItemPriceCostStartPage() {
  const bool next = ckNextPrice->Checked();
  for (const char* name : {"ppLblNextBase", "ppNextBase", "ppLblNextMargin", "ppNextMarkup"})
    if (rpt::TppComponent* c = ppItemPriceCost.FindComponent(name)) c->Visible = next;
  if (auto* l = dynamic_cast<rpt::TppLabel*>(ppItemPriceCost.FindComponent("ppLblLimit")))
    l->Caption = std::string(ByMargin ? "Limit to Margin below " : "Limit to Markup below ") +
                 base::FormatFloat("#,0.##", Limit()) + "%";
}

void TfrmBasePriceCost::ppNextBasePrint(rpt::TppVariable& variable) {
  // The pipeline stands on the item whose detail row is being printed, so its code finds the
  // matching next price.
  const double next = NextPriceOf(ppItemPipeline.GetFieldAsString("ITEMCODE"));
  variable.SetValue(base::Variant(next));
}

void TfrmBasePriceCost::ppNextMarkupPrint(rpt::TppVariable& variable) {
  const double next = NextPriceOf(ppItemPipeline.GetFieldAsString("ITEMCODE"));
  const base::Variant cost = ppItemPipeline.GetFieldValue("COST");
  // Without a next price the result is 0 and prints blank. Passing a price of 0 on to MarginOf
  // would give -100 percent by markup. With a next price of 110 and a cost of 80, the margin is
  // about 27.27 percent and the markup 37.5. A null cost counts as 0.
  const double margin = next == 0.0 ? 0.0 : MarginOf(next, cost.IsNullOrEmpty() ? 0.0 : cost.AsFloat());
  variable.SetValue(base::Variant(margin));
}

void TfrmBasePriceCost::ppVariable1Print(rpt::TppVariable& variable) {
  variable.SetValue(RangeEchoText("Item ID", ItemGroup->Mode(), ItemGroup->FromText(), ItemGroup->ThruText()));
}

void TfrmBasePriceCost::BuildLayout() {
  rpt::TppReport& r = ppItemPriceCost;
  SetUpReport(r, "ppItemPriceCost", ppItemPipeline, true);
  r.PrintSetup.SetPaperName("Letter");
  // The price breaks of each item, for templates that print them; the layout here reads the first.
  r.AddPipeline(&ppBreakPrice);
  // Ties the price breaks to the item being printed, so a template sees only the rows with that
  // item's code.
  ppBreakPrice.MasterDataPipeline = &ppItemPipeline;
  ppBreakPrice.MasterFieldLinks = {{"ITEMCODE", "ITEMCODE"}};
  r.Handlers.Register("ppItemPriceCostStartPage",
                      rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppItemPriceCostStartPage(); }));
  // Wraps a member function that expects a variable as a general report event. A sender of another
  // kind is ignored, so a template that ties one of these names to, say, a label does no harm.
  auto variableHandler = [this](void (TfrmBasePriceCost::*handler)(rpt::TppVariable&)) {
    return rpt::TppNotifyEvent([this, handler](rpt::TppPersistent& p) {
      if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) (this->*handler)(*v);
    });
  };
  r.Handlers.Register("ppNextMarkupPrint", variableHandler(&TfrmBasePriceCost::ppNextMarkupPrint));
  r.Handlers.Register("ppNextBasePrint", variableHandler(&TfrmBasePriceCost::ppNextBasePrint));
  r.Handlers.Register("ppVariable1Print", variableHandler(&TfrmBasePriceCost::ppVariable1Print));
  r.SetEventName("OnStartPage", "ppItemPriceCostStartPage");
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 24000;
  AddReportHeader(h, "Base Prices & Costs");
  Label(h, "ppLblLimit", "", 0, 8, 100);
  AddColumnLabels(h, 18,
                  {{"ppLblItemID", "Item ID", 0, 30},
                   {"ppLblDescription", "Description", 31, 70},
                   {"ppLblUM", "UM", 102, 10},
                   {"ppLblInvCost", "Inv Cost", 113, 22},
                   {"ppLblLastCost", "Last Cost", 136, 22},
                   {"ppLblEstCost", "Est Cost", 159, 22},
                   {"ppLblBasePrice", "Base Price", 182, 22}});
  const std::string marginLabel = MarginLabel();
  AddColumnLabels(h, 18,
                  {{"ppLblMargin", marginLabel.c_str(), 205, 22},
                   {"ppLblNextBase", "Next Base", 228, 22},
                   {"ppLblNextMargin", marginLabel.c_str(), 251, 22}});
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // Each field has the left edge and width of its heading above, so a column has to be moved in
  // both places. MARGIN is worked out by the statement, unlike the next margin, which a handler
  // computes.
  AddFieldRow(d, ppItemPipeline, 0,
              {{"ppITEMCODE", "ITEMCODE", 0, 30},
               {"ppDESCRIPT", "DESCRIPT", 31, 70},
               {"ppUOM", "UOM", 102, 10},
               {"ppAVGCOST", "AVGCOST", 113, 22, kMoneyFormat},
               {"ppLASTCOST", "LASTCOST", 136, 22, kMoneyFormat},
               {"ppCOST", "COST", 159, 22, kMoneyFormat},
               {"ppPRICE", "PRICE", 182, 22, kMoneyFormat},
               {"ppMARGIN", "MARGIN", 205, 22, kPercentFormat}});
  // A variable and not a field, because the item statement doesn't return the next price;
  // ppNextBasePrint supplies it for each row.
  auto& nextBase = Put<rpt::TppVariable>(d, "ppNextBase", 228, 0, 22);
  nextBase.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  nextBase.DisplayFormat = kMoneyFormat;
  nextBase.SetEventName("OnPrint", "ppNextBasePrint");
  nextBase.BlankWhenZero = true;  // an item without a next price shows none
  auto& nextMargin = Put<rpt::TppVariable>(d, "ppNextMarkup", 251, 0, 22);
  nextMargin.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  nextMargin.DisplayFormat = kPercentFormat;
  nextMargin.SetEventName("OnPrint", "ppNextMarkupPrint");
  nextMargin.BlankWhenZero = true;
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 6000;
  // Repeats the item choice at the foot of the page; the category choice isn't part of this text.
  Put<rpt::TppVariable>(f, "ppVariable1", 0, 0, 150).SetEventName("OnPrint", "ppVariable1Print");
}

// The form is modal, so control returns only once it has been closed, and a local holds it until
// then.
void ShowBasePriceCost() {
  ui::TOwned<TfrmBasePriceCost> form(ui::Create<TfrmBasePriceCost>(nullptr));
  form->ShowModal();
}

}  // namespace analysis
