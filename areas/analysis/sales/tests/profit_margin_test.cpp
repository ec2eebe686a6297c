/*
 * Checks the profit margin reports by customer and by item, each as a detail print and as a
 * ranking, and the menu commands that open them. SetUp stores jobs under three invoicing methods,
 * and the Invoice and Line helpers write the rows. The tests then drive a form through its click
 * handlers and edits, call Print and compare the datasets behind the report and the printed texts.
 * The same lines give different figures in the two reports: by customer they are adjusted to the
 * invoicing method, by item they are taken as stored.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/analysis/sales/profit_margin_forms.h"
#include "areas/analysis/sales/sales_report_commands.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// Invoices, every line with its price and cost:
//   J1 "Actual Qty", Acme: invoice 1 (printed, 10 March): W 2 x 100 cost 120; Shipping 20; Z price 0 cost 30;
//      Z0 price 0 cost 0. Invoice 4 (draft, 12 March): W price 999 cost 1.
//   J2 "Percentage", Beta: invoice 2 (printed, 11 March) NETT 60 of lines 120 (half): W 100 cost 40; Shipping 20.
//   J3 fixed 1000 less 10 %, Acme: invoice 3 (printed, 12 March) at 50 %: G 300 cost 100, H 100 cost 50.
//   Cato has no invoice.
class ProfitMargin : public analysis_tests::SalesReportTest {
 protected:
  // Items go in out of key order, so a sorted list in a test is the work of the form. Their
  // descriptions differ from the "W line" style of text on the invoice lines, which shows which of
  // the two a report prints.
  void SetUp() override {
    SalesReportTest::SetUp();
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('ACT', 'Sales Orders', 'Actual Qty')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('PCT', 'Sales Orders', 'Percentage')",
        "insert into CUST (CUSTNAME, TRADINGNAME) values ('Acme', 'Acme Trading')",
        "insert into CUST (CUSTNAME, TRADINGNAME) values ('Beta', 'Beta Trading')",
        "insert into CUST (CUSTNAME, TRADINGNAME) values ('Cato', 'Cato Trading')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('W', 'Widget')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('Z', 'Free sample')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('Z0', 'Nothing')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('G', 'Gear')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('H', 'Hub')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, FIXED) values ('J1', 'ACT', 'Acme', 'F')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME) values ('J2', 'PCT', 'Beta')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, FIXED, FIXEDPRICE, FIXEDDISC) values ('J3', 'ACT', 'Acme', "
        "'T', 1000, 10)",
    });
    Invoice(1, "J1", 1, "Acme", "2026-03-10", 100, 200, "Printed");
    Invoice(4, "J1", 2, "Acme", "2026-03-12", 100, 999, "Draft");
    // PERCENT is 100 here, so the halving expected for this invoice can only come from its NETT of
    // 60 against lines of 120.
    Invoice(2, "J2", 1, "Beta", "2026-03-11", 100, 60, "Printed");
    // 1000 less 10 % is 900, and 50 % of that is 450, the NETT given here. The lines add up to
    // only 400, so their stored prices cannot serve as the sales figure.
    Invoice(3, "J3", 1, "Acme", "2026-03-12", 50, 450, "Printed");
    // Price and cost are for the whole line, and the last figure is tax. The expected sales leave
    // tax out: this line counts 200, not 210.
    Line(1, "J1", 1, "W", "Stock", 2, 200, 120, 10);
    Line(2, "J1", 1, "Shipping", "Freeform", 1, 20, 0, 2);
    Line(3, "J1", 1, "Z", "Stock", 1, 0, 30, 0);
    Line(4, "J1", 1, "Z0", "Stock", 1, 0, 0, 0);
    // Serial number 2 of J1 ties this line to the draft invoice. Its margin of 998 is large enough
    // to upset any total that takes it in by mistake.
    Line(5, "J1", 2, "W", "Stock", 1, 999, 1, 0);
    Line(6, "J2", 1, "W", "Stock", 1, 100, 40, 8);
    Line(7, "J2", 1, "Shipping", "Freeform", 1, 20, 0, 4);
    Line(8, "J3", 1, "G", "Stock", 1, 300, 100, 30);
    Line(9, "J3", 1, "H", "Stock", 1, 100, 50, 10);
  }
  // The menu test leaves its two forms open, and they are deleted here before the base fixture is
  // taken down. Deleting a null pointer does nothing, so tests without an open form need no
  // special case.
  void TearDown() override {
    delete OpenReportForm<TfrmProfitDetailByCust>();
    delete OpenReportForm<TfrmProfitMarginDetailByItem>();
    SalesReportTest::TearDown();
  }
  // The serial number also serves as SUBNO, and one customer fills both customer columns. Text is
  // put between quotes as given, so it must not contain an apostrophe.
  void Invoice(int refNo, const char* job, int serNo, const char* cust, const char* date, double percent, double nett,
               const char* status) {
    Company().ExecuteImmediate(
        "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, SCUSTNAME, INVDATE, PERCENT, NETT, "
        "STATUS) values (" +
        std::to_string(refNo) + ", '" + job + "', " + std::to_string(serNo) + ", '" + std::to_string(serNo) +
        "', 'INV" + std::to_string(refNo) + "', '" + cust + "', '" + cust + "', '" + date + "', " +
        std::to_string(percent) + ", " + std::to_string(nett) + ", '" + status + "')");
  }
  // Job and serial number must be those of an Invoice call, as they link the line to it. Unit
  // price and cost are worked out from the line totals, so the quantity must not be 0: 2 pieces at
  // 200 and 120 are stored as 100 and 60 each. The first argument is the ITEMHUNO by which the
  // tests look up results.
  void Line(int huNo, const char* job, int serNo, const char* ref, const char* types, double qty, double price,
            double cost, double tax) {
    Company().ExecuteImmediate(
        "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, TYPES, QTY, UNITPRCE, EXTPRICE, "
        "ACTCOST, EXTCOST, TAX) values (" +
        std::to_string(huNo) + ", '" + job + "', " + std::to_string(serNo) + ", '" + std::to_string(serNo) + "', '" +
        ref + "', '" + ref + " line', '" + types + "', " + std::to_string(qty) + ", " + std::to_string(price / qty) +
        ", " + std::to_string(price) + ", " + std::to_string(cost / qty) + ", " + std::to_string(cost) + ", " +
        std::to_string(tax) + ")");
  }
  // Price, cost and margin by ITEMHUNO.
  static Values Margins(db::TDataSet& q) { return ByLine(q, "EXTPRICE", "EXTCOST", "PROFITMARGIN"); }
};

// The percentage is margin over price, 80 / 200 = 40 %. With a price of 0 there is nothing to
// divide by, so a loss gives -100 and anything else 100, a margin of 0 included.
TEST_F(ProfitMargin, PercentRuleOfEveryPmColumn) {
  const struct {
    double price, margin, pm;
  } cases[] = {{0, -30, -100}, {0, 0, 100}, {0, 5, 100}, {200, 80, 40}, {50, -25, -50}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(ProfitMarginPercent(c.price, c.margin), c.pm) << c.price << " " << c.margin;
}

TEST_F(ProfitMargin, ByCustomerValuesCostAndMarginByTheInvoicingMethod) {
  auto* form = ui::Create<TfrmProfitDetailByCust>(nullptr);
  EXPECT_TRUE(form->DateGroup->IsAll());
  // Set before Print, since the column's format is checked right after it.
  core::GetDecimalSettings().SetUnitCostDecimals(4);
  form->Print();
  // The unit cost takes the company's unit-cost decimals.
  auto* unitCost = dynamic_cast<rpt::TppDBText*>(form->ppProfitDetailByCust.FindComponent("ppACTCOST"));
  // The cast gives null if the component is absent or of another type; the assertion ends the test
  // there instead of reading through a null pointer.
  ASSERT_NE(unitCost, nullptr);
  EXPECT_NE(unitCost->DisplayFormat.find("0.0000"), std::string::npos) << unitCost->DisplayFormat;
  // Printed invoices only; the actual-quantity shipping line goes, the percentage invoice's stays, halved;
  // the fixed price (900) is shared by the lines' prices, the cost by the invoice's percentage.
  ExpectValues(Margins(form->qryCustInv), {{1, {200, 120, 80}},
                                          {3, {0, 30, -30}},
                                          {4, {0, 0, 0}},
                                          {6, {50, 20, 30}},
                                          {7, {10, 0, 10}},
                                          {8, {337.5, 50, 287.5}},
                                          {9, {112.5, 25, 87.5}}});
  const Names texts = PrintedTexts(form->ppProfitDetailByCust);
  EXPECT_TRUE(Has(texts, "Profit Margin Detail By Customer"));
  // The heading names the page before its number of pages.
  EXPECT_TRUE(Has(texts, "Page:"));
  // Only the start of the text is compared, so the test does not depend on how many pages the
  // sections fill.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("1 of "); }));
  // Every customer of the selection gets its section, Cato too.
  for (const char* name : {"Acme Trading", "Beta Trading", "Cato Trading"}) EXPECT_TRUE(Has(texts, name)) << name;
  EXPECT_TRUE(Has(texts, "-100%"));  // Z: no price, a cost
  EXPECT_TRUE(Has(texts, "100%"));   // Z0: neither
  // Beta's total counts the shipping line: 60 sales, 20 cost, 40 margin.
  EXPECT_TRUE(Has(texts, "$60.00"));
  EXPECT_TRUE(Has(texts, "$40.00"));
  EXPECT_TRUE(Has(texts, "66.67%"));
  // All customers: 710 sales, 245 cost, 465 margin.
  EXPECT_TRUE(Has(texts, "$710.00"));
  // 120 + 30 + 20 + 50 + 25 = 245. The overall percentage is taken from the totals, 465 / 710 =
  // 65.49 %, and is not an average of the line percentages.
  EXPECT_TRUE(Has(texts, "$245.00"));
  EXPECT_TRUE(Has(texts, "$465.00"));
  EXPECT_TRUE(Has(texts, "65.49%"));
  EXPECT_TRUE(Has(texts, "All Dates"));
  EXPECT_TRUE(Has(texts, "ALL"));
  delete form;
}

TEST_F(ProfitMargin, ByCustomerSummaryRanksByMarginAndKeepsShippingOutOfSales) {
  auto* form = ui::Create<TfrmProfitDetailByCust>(nullptr);
  form->SummarySelectedClick();
  form->Print();
  db::TDataSet& sum = form->memCusSummary;
  EXPECT_EQ(Column(sum, "CUSTNAME"), (Names{"Acme", "Beta"}));
  // Margin, cost, sales and shipping for each customer. Acme's margin is 80 - 30 + 287.5 + 87.5 =
  // 425 on sales of 200 + 450 = 650. Beta's halved shipping of 10 stands apart, so its margin is
  // 50 - 20 = 30 where the detail print has 40. Cato, with no invoice, gets no row here.
  const std::vector<double> want[] = {{425, 225, 650, 0}, {30, 20, 50, 10}};
  int row = 0;
  for (sum.First(); !sum.Eof(); sum.Next(), ++row) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(sum.FieldByName("TOTALMARGIN").AsFloat(), want[row][0], 1e-9);
    EXPECT_NEAR(sum.FieldByName("TOTALCOST").AsFloat(), want[row][1], 1e-9);
    EXPECT_NEAR(sum.FieldByName("TOTALSALES").AsFloat(), want[row][2], 1e-9);
    EXPECT_NEAR(sum.FieldByName("Shipping").AsFloat(), want[row][3], 1e-9);
  }
  const Names texts = PrintedTexts(form->ppProfitRankedByCust);
  EXPECT_TRUE(Has(texts, "Profit Margin Ranked By Customer"));
  EXPECT_TRUE(Has(texts, "$700.00"));  // the sales of both
  EXPECT_FALSE(Has(texts, "Total Shipping"));
  // A later summary of no customer prints empty.
  form->OneItemClick();
  // The form is still in summary mode, so this Print has to clear the two rows of the first one.
  form->RangeGroup->From->SetText("Nobody");
  form->Print();
  EXPECT_TRUE(form->memCusSummary.IsEmpty());
  delete form;
}

TEST_F(ProfitMargin, ByCustomerOneCustomerPrintsOnlyItsSection) {
  auto* form = ui::Create<TfrmProfitDetailByCust>(nullptr);
  form->OneItemClick();
  // The blanks around the name are deliberate: the customer must be found without them.
  form->RangeGroup->From->SetText(" Beta ");
  form->Print();
  EXPECT_EQ(Column(form->qryCustomer, "CUSTNAME"), (Names{"Beta"}));
  EXPECT_EQ(Margins(form->qryCustInv).size(), 2u);
  const Names texts = PrintedTexts(form->ppProfitDetailByCust);
  EXPECT_TRUE(Has(texts, "Beta Trading"));
  EXPECT_FALSE(Has(texts, "Acme Trading"));
  EXPECT_TRUE(Has(texts, "Beta"));  // the footer's customer
  // One date: that day only.
  form->allItemClick();
  form->DateGroup->SetMode(kModeOne);
  // The draft invoice of J1 has this same date, yet only the two lines of J3's printed invoice may
  // come back.
  form->DateGroup->Start->SetDate(base::EncodeDate(2026, 3, 12));
  form->Print();
  ExpectValues(Margins(form->qryCustInv), {{8, {337.5, 50, 287.5}}, {9, {112.5, 25, 87.5}}});
  delete form;
}

TEST_F(ProfitMargin, ByItemDetailCountsAnyStatusAndRankingLeavesOutItemsWithNothing) {
  auto* form = ui::Create<TfrmProfitMarginDetailByItem>(nullptr);
  EXPECT_FALSE(form->gbRankBy->Visible());
  form->Print();
  // Stock lines as stored, the draft invoice's too; Z0 with neither sales nor cost is listed.
  EXPECT_EQ(Column(form->qryCustInv, "REFID"), (Names{"G", "H", "W", "W", "W", "Z", "Z0"}));
  ExpectValues(Margins(form->qryCustInv), {{1, {200, 120, 80}},
                                          {3, {0, 30, -30}},
                                          {4, {0, 0, 0}},
                                          {5, {999, 1, 998}},
                                          {6, {100, 40, 60}},
                                          {8, {300, 100, 200}},
                                          {9, {100, 50, 50}}});
  // Row 2 is the first of the three W lines, after G and H.
  EXPECT_EQ(Column(form->qryCustInv, "TRADINGNAME")[2], "Acme Trading");
  // 200 + 999 + 100 + 300 + 100 = 1699 in sales, and 120 + 30 + 1 + 40 + 100 + 50 = 341 in cost.
  EXPECT_NEAR(form->qryTotal.FieldByName("TOTALSALES").AsFloat(), 1699, 1e-9);
  EXPECT_NEAR(form->qryTotal.FieldByName("TOTALCOST").AsFloat(), 341, 1e-9);
  EXPECT_NEAR(form->qryTotal.FieldByName("TOTALMARGIN").AsFloat(), 1358, 1e-9);
  const Names texts = PrintedTexts(form->ppProfitMarginDetailByItem);
  EXPECT_TRUE(Has(texts, "Profit Margin Detail By Item"));
  // The detail prints the description stored on the invoice line; the ranking further down prints
  // the one from the item.
  EXPECT_TRUE(Has(texts, "Z0 line"));
  EXPECT_TRUE(Has(texts, "$1,699.00"));
  EXPECT_TRUE(Has(texts, "-100%"));
  // Ranked by total margin, then by margin percentage: W 1138 (87.3 %), G 200 (66.7 %), H 50 (50 %), Z -30.
  form->SummarySelectedClick();
  EXPECT_TRUE(form->gbRankBy->Visible());
  form->Print();
  // W adds up its three lines, 80 + 998 + 60 = 1138. Z stays in because it has a cost; Z0 has
  // neither sales nor cost and drops out.
  EXPECT_EQ(Column(form->qryMarginByItem, "REFID"), (Names{"W", "G", "H", "Z"}));
  EXPECT_EQ(Numbers(form->qryMarginByItem, "PM").back(), -100.0);
  // Switches the ranking to the percentage. With these figures both rankings give the same order,
  // so the next test changes a cost to tell them apart.
  form->RankByMargin->SetChecked(true);
  form->Print();
  EXPECT_EQ(Column(form->qryMarginByItem, "REFID"), (Names{"W", "G", "H", "Z"}));
  const Names ranked = PrintedTexts(form->ppProfitMarginRankedByItem);
  EXPECT_TRUE(Has(ranked, "Profit Margin Ranked By Item"));
  EXPECT_TRUE(Has(ranked, "Free sample"));
  EXPECT_FALSE(Has(ranked, "Nothing"));
  delete form;
}

TEST_F(ProfitMargin, ByItemRangeAndRankByPercentage) {
  // H at 90 % margin on a small sale ranks first by percentage, last by money.
  Exec({"update INVDETL set EXTCOST = 10 where ITEMHUNO = 9"});
  // With its cost now 10, H makes 90 on 100, or 90 %, while G makes 200 on 300, about 67 %.
  auto* form = ui::Create<TfrmProfitMarginDetailByItem>(nullptr);
  // Every item is offered in key order, Z0 included, although the ranking would leave it out.
  for (const ui::TDBLookupComboBox* edit : {form->RangeGroup->From, form->RangeGroup->Thru})
    EXPECT_EQ(edit->Items().ToVector(), (Names{"G", "H", "W", "Z", "Z0"}));
  form->SomeItemClick();
  form->RangeGroup->From->SetText("G");
  form->RangeGroup->Thru->SetText("H");
  form->SummarySelectedClick();
  form->Print();
  // By money G's 200 comes before H's 90.
  EXPECT_EQ(Column(form->qryMarginByItem, "REFID"), (Names{"G", "H"}));
  // Checking RankByMargin turns the order round, since it ranks by percentage and not by amount.
  form->RankByMargin->SetChecked(true);
  form->Print();
  EXPECT_EQ(Column(form->qryMarginByItem, "REFID"), (Names{"H", "G"}));
  // The detail query is filled in summary mode too, and it keeps to the chosen range.
  EXPECT_EQ(Column(form->qryCustInv, "REFID"), (Names{"G", "H"}));
  delete form;
}

TEST_F(ProfitMargin, MenuItemsOpenTheirScreens) {
  // Commands are kept outside the test, so they are cleared first to make sure that those found
  // below come from InstallSalesReportCommands, and again at the end so that none stay behind for
  // other tests.
  shell::ClearMenuCommands();
  InstallSalesReportCommands();
  const struct {
    const char* item;
    const char* caption;
  } items[] = {{"ProfitMarginbyCustomer1", "Profit Margin By Customer"}, {"ProfitMarginbyItem1", "Profit Margin By Item"}};
  for (const auto& i : items) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(i.item);
    // Ends the test if the item has no command, as the next line calls through the pointer.
    ASSERT_NE(command, nullptr) << i.item;
    (*command)(nullptr);
  }
  // The command returns nothing that is used here, so the open form is looked up by its type.
  ASSERT_NE(OpenReportForm<TfrmProfitDetailByCust>(), nullptr);
  EXPECT_EQ(OpenReportForm<TfrmProfitDetailByCust>()->Caption(), "Profit Margin By Customer");
  ASSERT_NE(OpenReportForm<TfrmProfitMarginDetailByItem>(), nullptr);
  EXPECT_EQ(OpenReportForm<TfrmProfitMarginDetailByItem>()->Caption(), "Profit Margin By Item");
  shell::ClearMenuCommands();
}

}  // namespace
