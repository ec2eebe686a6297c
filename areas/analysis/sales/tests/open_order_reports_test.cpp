/*
 * Checks the open order summary, the order detail and the open items listing against one small set
 * of orders whose totals can be worked out by hand. SetUp writes that set before each test. A test
 * then creates a form, sets its mode, range and tick-list controls, has it build or open its
 * report and compares the rows with fixed values. The last test prints instead, and looks at the
 * texts and their positions on the page. Each test deletes the forms it creates, after its last
 * look at their datasets and reports.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "areas/analysis/sales/open_items_listing.h"
#include "areas/analysis/sales/sales_order_detail.h"
#include "areas/analysis/sales/sales_order_summary.h"
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "core/data/sql/session_lists.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// Open orders S1, S2 (created on the 10th, early and late), S3 (the 9th), S6 (another sales type, the 11th);
// S4 is closed and S5 an INCOME job. S1 has an invoice before and one after the 15th, S2 invoices exceeding
// its lines.
class OpenOrderReports : public analysis_tests::SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    // INCOME goes in with "update or insert", which overwrites a row of the same JOBTYPE where a
    // plain insert would clash with a unique key. Job types, locations and customers go in before
    // the orders that name them, and orders before their lines and invoices. The extended prices
    // add up to 50 + 80 + 6 + 14 = 150 for S1 and 100 + 100 = 200 for S2.
    Exec({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO2', 'Sales Orders')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('Counter', 'Sales Orders')",
        "update or insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('INCOME', 'Sales Orders') matching (JOBTYPE)",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Make Jobs')",
        "insert into LOCATIONS (LOCID) values ('EAST')",
        "insert into LOCATIONS (LOCID) values ('MAIN')",
        "insert into CUST (CUSTNAME) values ('Acme')",
        "insert into CUST (CUSTNAME) values ('Beta')",
        "insert into CUST (CUSTNAME) values ('Zeta')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S1', 'SO', 'Acme', "
        "'ORDERED', '2026-03-10 09:00:00', 'MAIN')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S2', 'SO', 'Beta', "
        "'ORDERED', '2026-03-10 23:30:00', 'MAIN')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S3', 'SO', 'Zeta', 'NEW', "
        "'2026-03-09 10:00:00', 'EAST')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S4', 'SO', 'Acme', "
        "'CLOSED', '2026-03-10 10:00:00', 'MAIN')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S5', 'INCOME', 'Acme', "
        "'ORDERED', '2026-03-10 10:00:00', 'MAIN')",
        "insert into JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) values ('S6', 'SO2', 'Beta', "
        "'RELEASED', '2026-03-11 08:00:00', 'EAST')",
        // S1: a part-delivered stock line, a descriptor line never delivered, a freeform line, an over-delivered line.
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (1, 'S1', 'WIDGET', 'Widget', 'Stock', 'Stock', 10, 4, 5, 50)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (2, 'S1', 'DSC1', 'Service', 'Descriptor', 'Descriptor', 1, null, 80, 80)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (3, 'S1', 'FREE', 'Text', 'Freeform', 'Freeform', 1, 0, 6, 6)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (4, 'S1', 'GADGET', 'Gadget', 'Stock', 'Stock', 2, 3, 7, 14)",
        // S2: a stock line delivered in full and a descriptor line.
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (5, 'S2', 'WIDGET', 'Widget', 'Stock', 'Stock', 5, 5, 20, 100)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, ACTQTY, UNITPRCE, EXTPRICE) "
        "values (6, 'S2', 'DSC2', 'Install', 'Descriptor', 'Descriptor', 1, 0, 100, 100)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (7, 'S3', 'WIDGET', "
        "'Stock', 'Stock', 1, 80)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (8, 'S4', 'WIDGET', "
        "'Stock', 'Stock', 1, 10)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (9, 'S5', 'WIDGET', "
        "'Stock', 'Stock', 1, 10)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, QTY, EXTPRICE) values (10, 'S6', 'WIDGET', "
        "'Stock', 'Stock', 1, 60)",
        "insert into INVOICE (REFNO, JOBNO, NETT, INVDATE, STATUS) values (1, 'S1', 100, '2026-03-12', 'Printed')",
        "insert into INVOICE (REFNO, JOBNO, NETT, INVDATE, STATUS) values (2, 'S1', 30, '2026-03-16', 'Printed')",
        "insert into INVOICE (REFNO, JOBNO, NETT, INVDATE) values (3, 'S2', 250, '2026-03-15')",
    });
  }
  // The day handed to BuildReportData, fixed so that the results do not change with the day the
  // tests run. It falls between S1's two invoices and on the date of S2's, so both sides of the
  // limit and the limit itself are covered.
  const base::TDateTime today = base::EncodeDate(2026, 3, 15);

  // Writes the mode and both edits on every call, so nothing of an earlier range is left when a
  // form is used again.
  static void SetRange(TRangeGroup& g, const char* mode, const std::string& from, const std::string& thru = "") {
    g.SetMode(mode);
    g.From->SetText(from);
    g.Thru->SetText(thru);
  }
  // Sets every tick of the list, on or off, so a second call replaces the first one's ticks
  // instead of adding to them. The flag chooses whether the ticked entries are kept or left out. A
  // name the list does not offer is passed over without an error, so the list must be filled
  // before this runs.
  static void Tick(TCheckListGroup& g, const Names& items, bool include = true) {
    g.SetMode(kModeSome);
    (include ? g.rbInclude : g.rbExclude)->SetChecked(true);
    for (int i = 0; i < g.List->Items().Count(); ++i)
      g.List->SetChecked(i, std::find(items.begin(), items.end(), g.List->Items()[i]) != items.end());
  }
  // Takes a copy, so the caller's rows keep their order. For tests that care which rows come out
  // but not in what order.
  static Names Sorted(Names v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(OpenOrderReports, SummaryInvoicedToDateLeavesOutLaterInvoicesAndMayGoNegative) {
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  // S1 counts its invoice of the 12th but not that of the 16th: 150 - 100 = 50 still to invoice.
  // S2's invoice is dated on the report day and counts, though it has no STATUS: 200 - 250 = -50,
  // which is not cut off at 0.
  form->BuildReportData(today);
  EXPECT_EQ(Column(form->memList, "JOBNO"), (Names{"S1", "S2", "S3", "S6"}));
  // The values go by row, so they belong to S1, S2, S3 and S6 in that order; a change in the sort
  // order breaks these lists too.
  EXPECT_EQ(Numbers(form->memList, "TOTAL"), (std::vector<double>{150, 200, 80, 60}));
  EXPECT_EQ(Numbers(form->memList, "INVOICETD"), (std::vector<double>{100, 250, 0, 0}));
  EXPECT_EQ(Numbers(form->memList, "NonInvoiced"), (std::vector<double>{50, -50, 80, 60}));
  EXPECT_EQ(Column(form->memList, "INVOICETD")[2], "");  // not invoiced: empty, not 0
  delete form;
}

TEST_F(OpenOrderReports, SummaryCreationDateCountsTheWholeDay) {
  // S2, created at 23:30, must appear both for the single day and for a range that ends on the
  // 10th, so the upper limit has to take in the hours after midnight of that date. A range that
  // starts after it ends gives no rows; its two dates are not swapped.
  const struct {
    const char* mode;
    base::TDateTime start, end;
    Names orders;
  } cases[] = {
      {kModeOne, base::EncodeDate(2026, 3, 10), {}, {"S1", "S2"}},
      {kModeOne, base::EncodeDate(2026, 3, 11), {}, {"S6"}},
      {kModeSome, base::EncodeDate(2026, 3, 9), base::EncodeDate(2026, 3, 10), {"S1", "S2", "S3"}},
      {kModeSome, base::EncodeDate(2026, 3, 11), base::EncodeDate(2026, 3, 9), {}},
      {kModeAll, {}, {}, {"S1", "S2", "S3", "S6"}},
  };
  // One form serves all cases, so each build has to replace the rows of the one before: the
  // reversed range expects none right after a case that listed three.
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  for (const auto& c : cases) {
    form->DateGroup->SetMode(c.mode);
    form->DateGroup->Start->SetDateTime(c.start);
    form->DateGroup->End->SetDateTime(c.end);
    form->BuildReportData(today);
    EXPECT_EQ(Column(form->memList, "JOBNO"), c.orders) << c.mode << " " << base::DateToStr(c.start);
  }
  delete form;
}

TEST_F(OpenOrderReports, SummaryRangesAndListsApplyTogether) {
  auto* form = ui::Create<TfrmSalesOrderSummary>(nullptr);
  // S3 is inside the order range, but its customer Zeta lies beyond Beta, so it drops out: a row
  // must pass both filters. The same form is used to the end, and a filter holds until it is set
  // again, which is why later steps put earlier ranges back to all.
  SetRange(*form->OrderGroup, kModeSome, "S1", "S3");
  SetRange(*form->CustGroup, kModeSome, "Acme", "Beta");
  form->BuildReportData(today);
  EXPECT_EQ(Column(form->memList, "JOBNO"), (Names{"S1", "S2"}));

  SetRange(*form->OrderGroup, kModeAll, "");
  SetRange(*form->CustGroup, kModeOne, "Beta");
  form->BuildReportData(today);
  EXPECT_EQ(Column(form->memList, "JOBNO"), (Names{"S2", "S6"}));

  SetRange(*form->CustGroup, kModeAll, "");
  Tick(*form->LocationGroup, {"EAST"});
  form->BuildReportData(today);
  EXPECT_EQ(Column(form->memList, "JOBNO"), (Names{"S3", "S6"}));
  // EAST is still ticked from the step before, so leaving out SO2 takes S6 away and does not bring
  // back S1 and S2, which are at MAIN.
  Tick(*form->TypeGroup, {"SO2"}, false);
  form->BuildReportData(today);
  EXPECT_EQ(Column(form->memList, "JOBNO"), (Names{"S3"}));
  // Exclude with every type ticked leaves nothing to list.
  EXPECT_EQ(form->TypeGroup->List->Items().ToVector(), (Names{"SO", "SO2"}));
  // The list offers neither INCOME nor Counter, although both are in the Sales Orders class group.
  // With both of its entries excluded SqlList gives kNoListItems, and the report is empty; a
  // filter that simply fell away here would list the EAST orders again.
  Tick(*form->TypeGroup, {"SO", "SO2"}, false);
  form->BuildReportData(today);
  EXPECT_EQ(form->TypeGroup->SqlList(), core::kNoListItems);
  EXPECT_TRUE(Column(form->memList, "JOBNO").empty());
  delete form;
}

// The range edits offer the open sales orders, the customers, the items and the descriptors, each by its key.
TEST_F(OpenOrderReports, TheRangeEditsListOpenOrdersCustomersItemsAndDescriptorsInKeyOrder) {
  // Added in reverse key order, so the order checked below cannot come from the order of
  // insertion. They must be there before the forms are created, as nothing in the test reloads the
  // edits afterwards.
  Exec({"insert into ITEM (ITEMCODE, DESCRIPT) values ('WIDGET', 'Widget')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('GADGET', 'Gadget')",
        "insert into DESCRIPT (ID, DESCRIPT) values ('DSC2', 'Install')",
        "insert into DESCRIPT (ID, DESCRIPT) values ('DSC1', 'Service')"});
  auto* detail = ui::Create<TfrmSalesOrderDetail>(nullptr);
  auto* listing = ui::Create<TfrmOpenItemsListing>(nullptr);
  // Both forms are checked through their common base class. The closed S4 and the INCOME job S5
  // must not be offered as orders.
  for (TOpenOrderLinesForm* form : std::vector<TOpenOrderLinesForm*>{detail, listing}) {
    for (const TRangeGroup* g : {form->OrderGroup.get(), form->CustGroup.get(), form->ItemGroup.get(),
                                 form->DescGroup.get()})
      EXPECT_EQ(g->From->Items().ToVector(), g->Thru->Items().ToVector());
    EXPECT_EQ(form->OrderGroup->From->Items().ToVector(), (Names{"S1", "S2", "S3", "S6"}));
    EXPECT_EQ(form->CustGroup->From->Items().ToVector(), (Names{"Acme", "Beta", "Zeta"}));
    EXPECT_EQ(form->ItemGroup->From->Items().ToVector(), (Names{"GADGET", "WIDGET"}));
    EXPECT_EQ(form->DescGroup->From->Items().ToVector(), (Names{"DSC1", "DSC2"}));
  }
  delete detail;
  delete listing;
}

TEST_F(OpenOrderReports, DetailItemAndDescriptorPartsAreJoinedByOr) {
  // A row needs to match the item part or the descriptor part, not both. With item WIDGET and all
  // descriptors, both WIDGET lines and both DSC lines remain while GADGET and FREE go. The
  // freeform line shows only when both parts are set to all. The fourth case takes items from A to
  // H, which admits GADGET but not WIDGET, and descriptors from DSC1 to DSC2.
  const struct {
    const char* itemMode;
    const char* item;
    const char* descMode;
    const char* desc;
    Names refs;
  } cases[] = {
      {kModeAll, "", kModeAll, "", {"DSC1", "DSC2", "FREE", "GADGET", "WIDGET", "WIDGET"}},
      {kModeOne, "WIDGET", kModeAll, "", {"DSC1", "DSC2", "WIDGET", "WIDGET"}},
      {kModeAll, "", kModeOne, "DSC1", {"DSC1", "GADGET", "WIDGET", "WIDGET"}},
      {kModeSome, "A", kModeSome, "DSC2", {"DSC1", "DSC2", "GADGET"}},
      {kModeOne, "NOSUCH", kModeOne, "", {}},
  };
  auto* form = ui::Create<TfrmSalesOrderDetail>(nullptr);
  SetRange(*form->OrderGroup, kModeSome, "S1", "S2");
  for (const auto& c : cases) {
    // H is the upper end for the range case only. In the single-item cases it must have no effect:
    // WIDGET sorts after H and is still found.
    SetRange(*form->ItemGroup, c.itemMode, c.item, "H");
    SetRange(*form->DescGroup, c.descMode, c.desc, c.desc);
    // The line above put the same descriptor in both edits; the range case needs a lower end of
    // its own, giving DSC1 to DSC2.
    if (std::string(c.descMode) == kModeSome) form->DescGroup->From->SetText("DSC1");
    form->OpenReport();
    EXPECT_EQ(Sorted(Column(form->qryReport, "REFID")), c.refs) << c.itemMode << c.item << " " << c.descMode << c.desc;
  }
  delete form;
}

TEST_F(OpenOrderReports, DetailRemainingQuantityAndValueOfEachLine) {
  auto* form = ui::Create<TfrmSalesOrderDetail>(nullptr);
  SetRange(*form->OrderGroup, kModeOne, "S1");
  form->OpenReport();
  std::vector<std::string> rows;
  for (form->qryReport.First(); !form->qryReport.Eof(); form->qryReport.Next())
    rows.push_back(form->qryReport.FieldByName("REFID").AsString() + " " +
                   form->qryReport.FieldByName("REMQTY").AsString() + " " +
                   form->qryReport.FieldByName("REMVALUE").AsString());
  // Remaining is ordered less delivered, valued at the unit price: WIDGET 10 - 4 = 6 at 5 is 30,
  // and the over-delivered GADGET 2 - 3 = -1 at 7 is -7. DSC1 has a null delivered quantity, so
  // both its figures stay blank, unlike in the open items listing.
  EXPECT_EQ(Sorted(rows), (Names{"DSC1  ", "FREE 1 6", "GADGET -1 -7", "WIDGET 6 30"}));
  // SO Type narrows the orders; the All choice of orders keeps INCOME and closed orders out.
  SetRange(*form->OrderGroup, kModeAll, "");
  Tick(*form->TypeGroup, {"SO2"});
  form->OpenReport();
  EXPECT_EQ(Column(form->qryReport, "JOBNO"), (Names{"S6"}));
  delete form;
}

TEST_F(OpenOrderReports, OpenItemsLeaveOutDeliveredLinesAndCountNoDeliveryAsNone) {
  auto* form = ui::Create<TfrmOpenItemsListing>(nullptr);
  SetRange(*form->OrderGroup, kModeSome, "S1", "S2");
  form->OpenReport();
  std::vector<std::string> rows;
  for (form->qryReport.First(); !form->qryReport.Eof(); form->qryReport.Next())
    rows.push_back(
        form->qryReport.FieldByName("REFID").AsString() + " " + form->qryReport.FieldByName("JOBNO").AsString() + " " +
        form->qryReport.FieldByName("ACTQTY").AsString() + " " + form->qryReport.FieldByName("REMQTY").AsString());
  // Compared unsorted, so the listing must come in REFID order across orders. The null delivery of
  // DSC1 reads as 0 here and leaves 1 open. S2's WIDGET (5 of 5) and S1's GADGET (3 of 2) have
  // nothing left to deliver and are gone.
  EXPECT_EQ(rows, (Names{"DSC1 S1 0 1", "DSC2 S2 0 1", "FREE S1 0 1", "WIDGET S1 4 6"}));
  delete form;
}

TEST_F(OpenOrderReports, PrintsTheDesignedLayoutsWithoutTemplateFiles) {
  // Only S1's lines get a ship date, so a print that shows it has read it from one of them.
  Exec({"update JOBDETL set JOBDETL_EXPECTED_SHIP_DATE = '2026-03-20' where JOBNO = 'S1'"});
  // Dates print in the program's short date form, as the print date does.
  const std::string created = base::ShortDateText(base::EncodeDate(2026, 3, 10));
  const std::string expected = base::ShortDateText(base::EncodeDate(2026, 3, 20));
  auto* summary = ui::Create<TfrmSalesOrderSummary>(nullptr);
  summary->btnPrint->Click();
  const Names texts = PrintedTexts(summary->ppSalesOrderSummary);
  EXPECT_TRUE(Has(texts, "Open Sales Order Summary"));
  EXPECT_TRUE(Has(texts, "Non-Invoiced"));
  EXPECT_TRUE(Has(texts, "$150.00"));
  EXPECT_TRUE(Has(texts, "Page 1 of 1"));  // the summary's heading prints the page description
  EXPECT_TRUE(Has(texts, "Location"));
  EXPECT_TRUE(Has(texts, created)) << testing::PrintToString(texts);
  EXPECT_FALSE(Has(texts, "10/03/2026"));

  auto* detail = ui::Create<TfrmSalesOrderDetail>(nullptr);
  SetRange(*detail->OrderGroup, kModeOne, "S1");
  // Limited to S1, whose over-delivered GADGET line supplies the negative amount and quantity
  // looked for below; both print with a leading minus.
  detail->btnPrint->Click();
  const Names lines = PrintedTexts(detail->ppSalesOrderDetail);
  EXPECT_TRUE(Has(lines, "SO No :"));
  EXPECT_TRUE(Has(lines, "-$7.00"));
  EXPECT_TRUE(Has(lines, "-1.00"));
  EXPECT_TRUE(Has(lines, expected)) << testing::PrintToString(lines);

  auto* items = ui::Create<TfrmOpenItemsListing>(nullptr);
  items->btnPrint->Click();
  const Names open = PrintedTexts(items->ppOpenItemsListing);
  EXPECT_TRUE(Has(open, "Reference ID:"));
  EXPECT_TRUE(Has(open, "WIDGET"));
  EXPECT_TRUE(Has(open, expected));
  EXPECT_FALSE(Has(open, "20/03/2026"));
  // The detail and the listing name the page before its number of pages.
  for (const Names* t : {&lines, &open}) {
    EXPECT_TRUE(Has(*t, "Page:"));
    EXPECT_TRUE(Has(*t, "1 of 1"));
    EXPECT_FALSE(Has(*t, "Page 1 of 1"));
  }
  // Every text and column of the three prints inside the right margin (the summary's on a portrait page), and no
  // two texts of a line run into each other.
  for (rpt::TppReport* r : {&summary->ppSalesOrderSummary, &detail->ppSalesOrderDetail, &items->ppOpenItemsListing})
  {
    // The three checks differ: the first measures what was printed past the right margin, the
    // second compares the body's right edge with the printable width, and the third lists
    // colliding texts, so a failure names them.
    EXPECT_LE(PrintedPastRightMarginMm(*r), 0) << r->Name;
    EXPECT_LE(BodyRightMm(*r), PrintableWidthMm(*r)) << r->Name;
    EXPECT_EQ(PrintedOverlaps(*r), Names{}) << r->Name;
  }
  // The loop above works on reports that are members of these forms, so the forms have to live
  // until it is done.
  delete items;
  delete detail;
  delete summary;
}

}  // namespace
