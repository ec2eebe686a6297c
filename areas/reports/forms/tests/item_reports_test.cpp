/*
 * Runs the item listing, inventory transactions and item valuation dialogs against a small set of
 * ITEM and ITEMH rows. A test creates the form, sets its controls, then either calls OpenReport
 * and compares the rows of the form's own query, or clicks btnOK and reads the texts of the
 * preview pages. The expected numbers follow from the rows inserted in the two SetUp methods, so a
 * quantity, date or cost changed there changes the expectations too. The menu test reaches two of
 * the dialogs through their menu commands, with scripted answers.
 */
#include "areas/reports/forms/item_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "platform/base/datetime.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

namespace {

using Names = std::vector<std::string>;

// BOLT (CAT1) with two receipts at LOC1 and a pick without a location, NUT (CAT2) with one adjustment at LOC2,
// WASHER without a category and with a receipt at LOC1, PIN without any transaction.
class ItemReportsTest : public reports_test::PrintFormTest {
 protected:
  // The base fixture goes first because ExecAll comes from it. The decimal settings live outside
  // the fixture, so they are released here and again in TearDown; otherwise number texts such as
  // "14.5" could depend on what an earlier test left behind.
  void SetUp() override {
    PrintFormTest::SetUp();
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    // BOLT's quantities add up to 10 + 5.5 - 1 = 14.5, but only to 15.5 over the rows that have a
    // location; the tests use the two sums to tell which rows a report counts. Row 2 is at 23:30
    // to show that a To date covers its whole day.
    ExecAll({
        "insert into ICATEG (CATEGORY) values ('CAT1')",
        "insert into ICATEG (CATEGORY) values ('CAT2')",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST, AVGCOST) values ('BOLT', 'Bolt', 'CAT1', 2, 3)",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST, AVGCOST) values ('NUT', 'Nut', 'CAT2', 1, 1)",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY) values ('WASHER', 'Washer', null)",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY) values ('PIN', 'Pin', 'CAT1')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE) "
        "values (1, 'BOLT', 'LOC1', 'POREC', '2026-03-01 10:00', 10, 2, 'PO1')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE) "
        "values (2, 'BOLT', 'LOC1', 'POREC', '2026-03-02 23:30', 5.5, 2, 'PO2')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE) "
        "values (3, 'BOLT', null, 'PICK', '2026-03-02 08:00', -1, 2, 'SO1')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE) "
        "values (4, 'NUT', 'LOC2', 'STKADJ', '2026-03-03 09:00', 7, 1, 'ADJ')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE) "
        "values (5, 'WASHER', 'LOC1', 'POREC', '2026-03-01 12:00', 3, 1, 'PO3')",
    });
  }
  void TearDown() override {
    core::FreeDecimalSettings();
    core::FreeRepBldrDeciFormatObj();
    PrintFormTest::TearDown();
  }
  // Reads one field in the order the query delivers, so a comparison with the result also checks
  // the row order. It moves the cursor of the form's own dataset and puts it back on the first row
  // afterwards. An empty dataset gives an empty list.
  static Names Column(db::TDataSet& data, const std::string& field) {
    Names values;
    for (data.First(); !data.Eof(); data.Next()) values.push_back(data.FieldByName(field).AsString());
    data.First();
    return values;
  }
  // Works on its own copy. The item listing test uses it because only the set of items matters
  // there, while the transaction tests compare the order as well.
  static Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
  }
  // A report without a preview gives an empty list rather than a failure. MakeAllPages comes
  // before the pages are read, so the texts cover the whole report.
  static Names PrintedTexts(rpt::TppReport& report) {
    Names texts;
    if (report.Preview() == nullptr) return texts;
    report.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : report.Preview()->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    return texts;
  }
  // Matches a whole printed text, not a part of one: "7" is not found in "17", and "1 of 1" and
  // "Page 1 of 1" are different texts.
  static bool Has(const Names& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
};

// One form serves all cases, so each case must set the choice and both texts again. A range with
// one end blank does not limit the list at all, and a reversed range gives no rows.
TEST_F(ItemReportsTest, ItemListingRangesNeedBothEnds) {
  ui::TOwned<reports::Tfrmparts> form(ui::Create<reports::Tfrmparts>(nullptr));
  // The list holds every item, including PIN without transactions and WASHER without a category.
  EXPECT_EQ(form->ComboBox1->Items().ToVector(), (Names{"BOLT", "NUT", "PIN", "WASHER"}));
  // The field by is the index in RadioGroup1: 0 takes the range as item codes, 1 as categories.
  // For "C" to "P" the comparison is by text: BOLT is below C, NUT lies between, and PIN is above
  // the bare "P". The end CAT9 need not exist as a category.
  const struct {
    int by;
    const char* from;
    const char* to;
    Names items;
  } cases[] = {
      {0, "BOLT", "", {"BOLT", "NUT", "PIN", "WASHER"}},
      {0, "", "PIN", {"BOLT", "NUT", "PIN", "WASHER"}},
      {0, "C", "P", {"NUT"}},  // typed values not in the list are used as typed
      {0, "PIN", "BOLT", {}},
      {1, "CAT1", "CAT1", {"BOLT", "PIN"}},
      {1, "CAT2", "CAT9", {"NUT"}},
  };
  for (const auto& c : cases) {
    // The choice has to come before the texts, because switching it clears both of them and the
    // range would be lost.
    form->RadioGroup1->UserSelect(c.by);
    form->ComboBox1->SetText(c.from);
    form->ComboBox2->SetText(c.to);
    form->OpenReport();
    EXPECT_EQ(Sorted(Column(form->QryPartsHistory, "ITEMCODE")), c.items) << c.from << "-" << c.to;
  }
  // Switching to categories refills both lists and clears the texts.
  EXPECT_EQ(form->ComboBox2->Items().ToVector(), (Names{"CAT1", "CAT2"}));
}

TEST_F(ItemReportsTest, ItemListingPrintsQuantityOnHandZeroWithoutTransactions) {
  ui::TOwned<reports::Tfrmparts> form(ui::Create<reports::Tfrmparts>(nullptr));
  form->ComboBox1->SetText("BOLT");
  form->ComboBox2->SetText("PIN");
  form->btnOK->Click();
  const Names texts = PrintedTexts(form->ppReportParts);
  EXPECT_TRUE(Has(texts, "Item Listing Report"));
  EXPECT_TRUE(Has(texts, "14.5")) << testing::PrintToString(texts);  // BOLT
  EXPECT_TRUE(Has(texts, "7"));                                        // NUT
  EXPECT_TRUE(Has(texts, "0"));                                        // PIN, no ITEMH rows
  EXPECT_TRUE(Has(texts, "Item"));
  EXPECT_TRUE(Has(texts, "From: BOLT"));
  EXPECT_TRUE(Has(texts, "To: PIN"));
  EXPECT_TRUE(Has(texts, "Page:"));
  EXPECT_TRUE(Has(texts, "1 of 1"));
  // The page number must print apart from its caption, as "Page:" and "1 of 1", and not a second
  // time as one text.
  EXPECT_FALSE(Has(texts, "Page 1 of 1"));
}

// With no item, category or location entered, row 3 (BOLT's pick, no location) and row 5 (WASHER,
// no category) still drop out, which leaves rows 1, 2 and 4.
TEST_F(ItemReportsTest, TransactionsWithBlankCriteriaLeaveOutRowsWithoutCategoryOrLocation) {
  ui::TOwned<reports::TfrmPartHistory> form(ui::Create<reports::TfrmPartHistory>(nullptr));
  EXPECT_TRUE(form->dtFrom->IsNull());
  EXPECT_EQ(form->dtTo->Date(), base::Date());
  // Stops the test if the list has another length, since entry 10 is read below. The first and
  // last entries pin the order of the list.
  ASSERT_EQ(form->clbTypes->Items().Count(), 11);
  EXPECT_EQ(form->clbTypes->Items()[0], "Job Receipt (JOBREC)");
  EXPECT_EQ(form->clbTypes->Items()[10], "Change Inv Cost (COSTCHG)");
  form->rbAll->SetChecked(true);
  EXPECT_FALSE(form->clbTypes->Visible());
  form->OpenReport();
  EXPECT_EQ(Column(form->qryPart, "ITEMHUNO"), (Names{"1", "2", "4"}));
  // The group's stock sums the listed rows only: not BOLT's pick without a location.
  EXPECT_DOUBLE_EQ(form->StockQty("BOLT"), 15.5);
  // WASHER's receipt of 3 is not among the listed rows, so its stock is 0 and not 3.
  EXPECT_DOUBLE_EQ(form->StockQty("WASHER"), 0.0);
  // Only a To item: from the empty text up to it.
  form->edtItemTo->OnDropDown(form->edtItemTo);
  // The drop-down handler has to run first: the lookup must have its list before a key value is
  // chosen.
  ASSERT_NE(form->edtItemTo->ListSource(), nullptr);
  form->edtItemTo->SetKeyValue("BOLT");
  form->OpenReport();
  // NUT sorts after BOLT, so row 4 drops out; row 3 is still missing for want of a location.
  EXPECT_EQ(Column(form->qryPart, "ITEMHUNO"), (Names{"1", "2"}));
}

// Crosses the check list, the Include and Exclude choice and the date range on one form, then
// opens a second form to see the check list as it starts. Rows 3 and 5 appear in no case, because
// they lack a location or a category.
TEST_F(ItemReportsTest, TransactionTypesAndDates) {
  ui::TOwned<reports::TfrmPartHistory> form(ui::Create<reports::TfrmPartHistory>(nullptr));
  // Sets every box explicitly, so neither the form's starting checks nor those of the previous
  // case remain.
  auto checkAll = [&](bool v) {
    for (int i = 0; i < form->clbTypes->Items().Count(); ++i) form->clbTypes->SetChecked(i, v);
  };
  const struct {
    bool all;
    bool exclude;
    int from;  // day of March 2026; 0 none
    int to;
    Names rows;
  } cases[] = {
      {false, false, 0, 31, {"1", "2", "4"}},  // nothing checked: every type
      {true, true, 0, 31, {}},                  // Exclude with every type
      {true, false, 0, 31, {"1", "2", "4"}},
      {true, false, 2, 2, {"2"}},  // the one day, late in the day included
      {true, false, 3, 31, {"4"}},
      {true, false, 0, 1, {"1"}},
  };
  for (const auto& c : cases) {
    checkAll(c.all);
    (c.exclude ? form->rbExclude : form->rbInclude)->SetChecked(true);
    // A case without a From date must clear the field. The last case follows one that starts on 3
    // March; with that date kept, the range up to 1 March would be empty and row 1 would be
    // missing.
    if (c.from)
      form->dtFrom->SetDate(base::EncodeDate(2026, 3, c.from));
    else
      form->dtFrom->SetNull();
    form->dtTo->SetDate(base::EncodeDate(2026, 3, c.to));
    form->OpenReport();
    EXPECT_EQ(Column(form->qryPart, "ITEMHUNO"), c.rows) << c.all << c.exclude << c.from;
  }
  // The default check list: documents in, stock adjustments out.
  ui::TOwned<reports::TfrmPartHistory> fresh(ui::Create<reports::TfrmPartHistory>(nullptr));
  // The form starts with today as its To date; 31 March puts all five rows inside the range, so
  // only the default checks and the blank criteria decide.
  fresh->dtTo->SetDate(base::EncodeDate(2026, 3, 31));
  fresh->btnOK->Click();
  EXPECT_EQ(Column(fresh->qryPart, "ITEMHUNO"), (Names{"1", "2"}));
  const Names texts = PrintedTexts(fresh->ppReportItemHistory);
  EXPECT_TRUE(Has(texts, "Inventory Transactions"));
  EXPECT_TRUE(Has(texts, "15.5")) << testing::PrintToString(texts);  // BOLT's listed quantity
  EXPECT_TRUE(Has(texts, "PO2"));
  // The heading's stamp: one caption each, the page as n "of" m after "Page:".
  for (const char* stamp : {"Print Date:", "Print Time:", "Page:", "1 of 1"}) EXPECT_TRUE(Has(texts, stamp)) << stamp;
  EXPECT_FALSE(Has(texts, "Page 1 of 1"));
}

// Registers the commands, then runs two of them by menu item name. Each dialog is answered by the
// handler for its form type, which notes the caption and cancels, so no report is opened.
TEST_F(ItemReportsTest, MenuItemsOpenTheDialogs) {
  reports::InstallReportFormCommands();
  testing_support::TModalScript modal;
  Names opened;
  modal.On<reports::Tfrmparts>([&](reports::Tfrmparts& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrCancel);
  });
  modal.On<reports::TfrmPartHistory>([&](reports::TfrmPartHistory& f) {
    opened.push_back(f.Caption());
    f.SetModalResult(ui::mrCancel);
  });
  // A missing command stops the test before the pointer is dereferenced.
  for (const char* item : {"ItemListing1", "TransactionHistory1"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  // The captions come in the order of the item names above, which shows that each command opens
  // its own dialog.
  EXPECT_EQ(opened, (Names{"Item Listing/Label Report", "Inventory Transactions Report"}));
}

}  // namespace

namespace {

// Rows for valuation as at a date: AXLE with several rows on one day, BELT with negative stock,
// and CORD with nothing before 5 March.
class ItemValuationTest : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    // Row 13 has the highest number on 2 March but is marked reversed, so it must not count. Row
    // 12 has a null REVERSED and counts like 'F'. The ITEM costs differ from the costs in most
    // ITEMH rows, so the fixed value shows which of the two was used.
    ExecAll({
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST) values ('AXLE', 'Axle', 'CAT1', 2)",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST) values ('BELT', 'Belt', 'CAT2', 4)",
        "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST) values ('CORD', 'Cord', 'CAT2', 4)",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (10, 'AXLE', '2026-03-01 10:00', 5, 2, 2, 'F')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (11, 'AXLE', '2026-03-02 09:00', 8, 3, 3, 'F')",
        // The highest row number of the day counts, even at an earlier time.
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (12, 'AXLE', '2026-03-02 08:00', 9, 4, 5, null)",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (13, 'AXLE', '2026-03-02 11:00', 100, 9, 9, 'T')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (14, 'BELT', '2026-03-02 07:00', -2, 5, 5, 'F')",
        "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTYONHAND, AVGCOST, COST, REVERSED) "
        "values (15, 'CORD', '2026-03-05 07:00', 1, 1, 1, 'F')",
    });
  }
  // Turns a row into item:quantity:average value:fixed value, such as "AXLE:9:36:18", so that one
  // comparison covers all four fields and the order. The cursor is left at the end.
  static std::vector<std::string> Rows(db::TDataSet& data) {
    std::vector<std::string> rows;
    for (data.First(); !data.Eof(); data.Next())
      rows.push_back(data.FieldByName("ITEMCODE").AsString() + ":" + data.FieldByName("QTYONHAND").AsString() + ":" +
                     data.FieldByName("TOTALAVGCST").AsString() + ":" + data.FieldByName("TOTALFIXCST").AsString());
    return rows;
  }
};

// For 2 March, AXLE takes row 12: 9 at average cost 4 is 36, and 9 at the item's cost 2 is 18,
// where the row's own cost 5 would give 45. BELT gives -2 x 5 = -10 and -2 x 4 = -8. With 5 March
// as the date, both carry on from their last row and CORD joins them.
TEST_F(ItemValuationTest, LastRowOfTheLastDayBeforeTheCutOff) {
  ui::TOwned<reports::TfrmItemValueRpt> form(ui::Create<reports::TfrmItemValueRpt>(nullptr));
  EXPECT_EQ(form->AsatDate->Date(), base::Date());
  EXPECT_FALSE(form->ckDetail->Checked());
  const struct {
    int day;
    std::vector<std::string> rows;
  } cases[] = {
      {2, {"AXLE:9:36:18", "BELT:-2:-10:-8"}},
      {1, {"AXLE:5:10:10"}},  // a past day as recorded then
      {5, {"AXLE:9:36:18", "BELT:-2:-10:-8", "CORD:1:1:4"}},
  };
  for (const auto& c : cases) {
    form->AsatDate->SetDate(base::EncodeDate(2026, 3, c.day));
    form->OpenReport();
    EXPECT_EQ(Rows(form->qryItemValue_), c.rows) << c.day;
  }
}

// Prints the same date with and without details. The average-cost total is 36 - 10 = 26. CAT2 sums
// to BELT's -10 alone, since CORD has no row by 2 March.
TEST_F(ItemValuationTest, NegativeValuesInBracketsAndSumsWithoutDetails) {
  for (bool detail : {true, false}) {
    // A new form for each pass, so the preview can hold only what this setting printed.
    ui::TOwned<reports::TfrmItemValueRpt> form(ui::Create<reports::TfrmItemValueRpt>(nullptr));
    form->AsatDate->SetDate(base::EncodeDate(2026, 3, 2));
    form->ckDetail->SetChecked(detail);
    form->btnOK->Click();
    std::vector<std::string> texts;
    ASSERT_NE(form->ppInventoryValuation.Preview(), nullptr);
    form->ppInventoryValuation.Preview()->MakeAllPages();
    for (const rpt::TppPage& p : form->ppInventoryValuation.Preview()->Pages())
      for (const std::string& t : p.Texts()) texts.push_back(t);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Inventory Valuation Report"));
    EXPECT_TRUE(has("($10.00)")) << detail << testing::PrintToString(texts);  // BELT's category sum, and its line
    EXPECT_TRUE(has("$26.00")) << detail;                                     // the average-cost total
    // Checks both directions: the item's name must print with details and must be absent without
    // them, while the category sum above is expected either way.
    EXPECT_EQ(has("Axle"), detail);
    for (const char* stamp : {"Print Date:", "Print Time:", "Page:", "1 of 1"}) EXPECT_TRUE(has(stamp)) << stamp;
    EXPECT_FALSE(has("Page 1 of 1"));
  }
}

}  // namespace
