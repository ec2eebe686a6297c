/*
 * Tests the item order policy form TfrmInvSaleUse and the two stored procedures that do its sums.
 * A test writes ITEM and ITEMH rows through the fixture's helpers, opens the form on them and
 * reads back edit texts, warnings, memory tables or drop-down lines. Saving is tested through the
 * modal Execute: the script for the form and the answers to its message boxes are registered
 * first, because Execute returns only when the form has closed. Ledger dates count back from the
 * server date, so expected reorder points are worked out from the replenish time that the database
 * gives on the day of the run.
 */
#include "areas/mrp/settings/inv_sale_use.h"

#include <gtest/gtest.h>

#include <cmath>

#include "areas/mrp/plan/reorder_point_shortage.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class InvSaleUseTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The server's date and not the local clock, so that the ledger rows are dated back from the
    // day the database itself goes by.
    today_ = core::GetServerDate();
    // Lead time 10, no job days: the replenish time is 10 calendar days to a work day, plus the MRP interval.
    Item("WIDGET", "P", 10);
  }
  // Forms are freed before the base class tears down its part. Form 0 is taken each time because
  // freeing a form shortens the list, so a rising index would skip forms.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // JOBDAYS is left unset here; a test that needs a number in it updates the row itself, as the
  // one for the made item does.
  void Item(const std::string& code, const std::string& morp, int leadTime, double onHand = 0) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME, QTYONHAND) VALUES (?, ?, 'EA', ?, ?, ?)",
         {code, "Item " + code, morp, leadTime, onHand});
  }
  // A ledger row `daysAgo` days before today; picks and issues leave stock, so their quantity is negative.
  void Ledger(const std::string& item, const std::string& type, int daysAgo, double qty) {
    // With today_ at midnight the added 0.5 puts the row at noon, clear of the day boundary at
    // either end of a bucket.
    Ledger(item, type, today_ - static_cast<double>(daysAgo) + 0.5, qty);
  }
  // For rows that need a fixed calendar date. The other overload ends here too, so both draw their
  // row numbers from the one counter.
  void Ledger(const std::string& item, const std::string& type, base::TDateTime when, double qty) {
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY) VALUES (?, ?, ?, ?, ?)",
         {++ledger_, item, type, when, qty});
  }
  // Read from the procedure because the number of calendar days depends on the weekday of the run;
  // a constant would hold on some days only.
  int Replenish() {
    return static_cast<int>(Number("SELECT PLANNING_PERIOD_CALDAYS FROM SP_PLANNING_PERIODX('WIDGET')"));
  }
  base::TDateTime today_;
  // Last ITEMHUNO used. It is raised before use, so the first row gets 1, and it starts again with
  // each test because googletest builds a new fixture object for each.
  int ledger_ = 0;
};

TEST_F(InvSaleUseTest, TheTrendAveragesRoundAwayFromZero) {
  struct TCase {
    double bucket1, bucket2, bucket3;  // sales of the three newest buckets
    const char* average;
  };
  // 33 / 3 is exactly 11 and stays; 31 / 3 = 10.33 goes up to 11, where rounding to nearest would
  // give 10; -3.6 / 3 = -1.2 goes down to -2, away from zero.
  const TCase cases[] = {{10, 11, 12, "11"}, {10, 10, 11, "11"}, {-1.2, -1.2, -1.2, "-2"}, {0, 0, 0, "0"}};
  int n = 0;
  for (const TCase& c : cases) {
    const std::string item = "T" + std::to_string(++n);
    Item(item, "P", 0);
    // Buckets are 30 days long, so 5, 35 and 65 days ago fall into the three newest, one row in
    // each. The sign is turned because a pick is stored as a negative quantity; a negative bucket
    // thus becomes a positive pick.
    Ledger(item, "PICK", 5, -c.bucket1);
    Ledger(item, "PICK", 35, -c.bucket2);
    Ledger(item, "PICK", 65, -c.bucket3);
    // At 100 days it lies before the 90 day window. Without it the first use would fall inside the
    // window and the cell would show its warning instead of an average. It also stays out of
    // Usage90, which is 0.
    Ledger(item, "ISSUE", 100, -1);  // the first use
    Ledger(item, "RECEIPT", 3, 50);   // no sale, no usage
    TfrmInvSaleUse form;
    form.Open(item, {});
    EXPECT_EQ(form.Sales90.Edit->Text(), c.average) << item;
    EXPECT_FALSE(form.Sales90.Warning->Visible());
    EXPECT_EQ(form.Usage90.Edit->Text(), "0");
  }
}

TEST_F(InvSaleUseTest, TheFiguresExplainThemselvesInPanelsUnderTheirControls) {
  // Ten and forty days ago fill the first two buckets with 9 and 6, and the third stays empty:
  // total 15, average 15 / 3 = 5. The issue at 100 days only makes the 90 day window complete.
  Ledger("WIDGET", "PICK", 10, -9);
  Ledger("WIDGET", "PICK", 40, -6);
  Ledger("WIDGET", "ISSUE", 100, -3);
  TfrmInvSaleUse form;
  form.Open("WIDGET", {2, 0, 0, 0, 0, 0, 1, 0, 0});
  form.Show();
  // A trend cell: its buckets in a grid with their total, the average below.
  form.Sales90.Edit->Click();
  TfrmPolicyDropDown* drop = form.DropDown;
  ASSERT_NE(drop, nullptr);
  ASSERT_TRUE(drop->Visible());
  // The panel is placed in screen coordinates, so the edit's rectangle has to be converted before
  // the two can be compared.
  const ui::TRect cell = coreui::TfrmDropDown::GetControlScreenRect(*form.Sales90.Edit);
  EXPECT_EQ(drop->Top(), cell.Bottom);
  EXPECT_EQ(drop->Left(), cell.Left);
  EXPECT_EQ(drop->lblTitle->Caption(), "Sales 90 Days");
  ASSERT_TRUE(drop->grdBuckets->Visible());
  // The empty third bucket still has its row, which is why there are three rows for two picks.
  EXPECT_EQ(drop->grdBuckets->DataRowCount(), 3);
  ui::TGridColumn* qty = drop->grdBuckets->ColumnByFieldName("SALES");
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(drop->grdBuckets->FooterText(qty), "15");
  // An ASSERT, because the next check indexes Lines[0] and would read past the end of an empty
  // list.
  ASSERT_EQ(drop->Lines.size(), 1u);
  EXPECT_EQ(drop->Lines[0]->Caption(), "Average 5");
  form.UserActivate();  // a click outside
  EXPECT_FALSE(drop->Visible());

  // A sum: its lines, under its button.
  form.rbStockDemand->UserClick();
  // The same panel object serves this button, so drop is still the right pointer. It has to move
  // to the new control, hide the bucket grid and take new lines.
  form.btnDropMonthly->Click();
  ASSERT_TRUE(drop->Visible());
  EXPECT_EQ(drop->Top(), coreui::TfrmDropDown::GetControlScreenRect(*form.btnDropMonthly).Bottom);
  EXPECT_FALSE(drop->grdBuckets->Visible());
  std::vector<std::string> lines;
  for (ui::TLabel* line : drop->Lines) lines.push_back(line->Caption());
  EXPECT_EQ(lines, form.DropDownLines("Monthly Demand"));
  // The key goes straight to the panel's handler; Escape is the second way to close it, after the
  // click on the form above.
  drop->HandleKey(ui::vk::Escape);
  EXPECT_FALSE(drop->Visible());
}

TEST_F(InvSaleUseTest, AnItemFirstUsedWithinAWindowShowsWarningsInstead) {
  // The earliest use, 100 days back: outside the 90 day window, so that cell is complete, but
  // inside the 6 and 12 month windows, whose cells must warn. Its 30 pieces do not count in
  // Sales90.
  Ledger("WIDGET", "PICK", 100, -30);
  Ledger("WIDGET", "PICK", 10, -9);
  Ledger("WIDGET", "ISSUE", 40, -3);
  TfrmInvSaleUse form;
  form.Open("WIDGET", {});
  EXPECT_EQ(form.Sales90.Edit->Text(), "3");  // 9 in the newest bucket over three
  // One issue of 3 in the second bucket: 3 / 3 = 1.
  EXPECT_EQ(form.Usage90.Edit->Text(), "1");
  // The edit must be empty as well as the warning visible, so that an average over a partly filled
  // window is not shown.
  for (const TfrmInvSaleUse::TTrendCell* cell : {&form.Sales180, &form.Usage180, &form.SD180}) {
    EXPECT_TRUE(cell->Warning->Visible());
    EXPECT_EQ(cell->Edit->Text(), "");
    EXPECT_NE(cell->Warning->Hint().find("which falls within this 6 month period."), std::string::npos);
  }
  for (const TfrmInvSaleUse::TTrendCell* cell : {&form.Sales360, &form.Usage360, &form.SD360}) {
    EXPECT_TRUE(cell->Warning->Visible());
    EXPECT_NE(cell->Warning->Hint().find("which falls within this 12 month period."), std::string::npos);
  }
  EXPECT_NE(form.SD180.Warning->Hint().find("for the standard deviation for this period."), std::string::npos);
  EXPECT_NE(form.Sales180.Warning->Hint().find("for the monthly average for this period."), std::string::npos);
  // rfind with start position 0 matches only at the beginning of the text. The date that follows
  // is left unchecked because it changes with the day of the run.
  EXPECT_EQ(form.Sales180.Warning->Hint().rfind("The earliest use of this Item occurred on ", 0), 0u);
  // The pop-up of a complete cell lists its buckets.
  const std::vector<std::string> lines = form.DropDownLines("Sales90");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Sales 90 Days");
  EXPECT_EQ(form.mdBuckets.RecordCount(), 3);
  EXPECT_EQ(lines.back(), "Average 3");

  // An item with no ledger rows has no first use to name, so even its 90 day cell warns, with a
  // text of its own.
  Item("NEVER", "P", 0);
  TfrmInvSaleUse never;
  never.Open("NEVER", {});
  EXPECT_EQ(never.Sales90.Warning->Hint(), "This Item has never been used, therefore there is no\r\ndata for this period.");
}

TEST_F(InvSaleUseTest, TheStandardDeviationIsThePopulationsRoundedUp) {
  // Bucket totals 2, 0, 0, 0, 0, 0 (sales + usage): mean 1/3, deviation sqrt(5/9) = 0.745 -> 1.
  Ledger("WIDGET", "PICK", 5, -1);
  // Six days ago is in the same bucket as the pick of five days ago, so sales and usage add up to
  // the 2 in the newest bucket.
  Ledger("WIDGET", "ISSUE", 6, -1);
  // 200 days ago is before the 180 day window, which completes it, yet inside the 360 day window,
  // so SD360 still warns.
  Ledger("WIDGET", "ISSUE", 200, -1);
  TfrmInvSaleUse form;
  form.Open("WIDGET", {});
  EXPECT_FALSE(form.SD180.Warning->Visible());
  EXPECT_EQ(form.SD180.Edit->Text(), "1");
  EXPECT_TRUE(form.SD360.Warning->Visible());
}

TEST_F(InvSaleUseTest, TheYearsAverageCountsTheElapsedPartOfThisYear) {
  Ledger("WIDGET", "PICK", base::EncodeDate(2030, 1, 3), -30);
  Ledger("WIDGET", "ISSUE", base::EncodeDate(2029, 5, 3), -24);
  Ledger("WIDGET", "PICK", base::EncodeDate(2029, 11, 3), -12);
  TfrmInvSaleUse form;
  form.Open("WIDGET", {});
  // Open has already built the summary for the real date. Today and CurrentYear are replaced
  // together and BuildSummary is run again, which ties the expected figures to 15 January 2030.
  form.Today = base::EncodeDate(2030, 1, 15);
  form.CurrentYear = 2030;
  form.BuildSummary();
  ASSERT_EQ(form.mdYears.RecordCount(), 2);
  form.mdYears.First();
  EXPECT_EQ(form.mdYears.FieldByName("YEAR").AsInteger(), 2030);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("YRSUM").AsFloat(), 30);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("YRAVG").AsFloat(), 62);  // 30 / (15 / 31)
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("MONSUM1").AsFloat(), 30);
  // Months that have not begun are null and not 0, which keeps them apart from months that passed
  // without a movement.
  for (int m = 2; m <= 12; ++m) EXPECT_TRUE(form.mdYears.FieldByName("MONSUM" + std::to_string(m)).IsNull()) << m;
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("QTRAVG1").AsFloat(), 62);
  for (int q = 2; q <= 4; ++q) EXPECT_TRUE(form.mdYears.FieldByName("QTRSUM" + std::to_string(q)).IsNull()) << q;
  // Years run from newest to oldest, so the next record is 2029: 24 + 12 = 36 over twelve full
  // months is 3, and the second quarter's 24 over three months is 8.
  form.mdYears.Next();
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("YRSUM").AsFloat(), 36);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("YRAVG").AsFloat(), 3);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("QTRSUM2").AsFloat(), 24);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("QTRAVG2").AsFloat(), 8);
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("MONSUM11").AsFloat(), 12);
  // One row per month that has begun: January of this year and all of last year.
  EXPECT_EQ(form.mdMonths.RecordCount(), 13);
  form.mdMonths.First();
  EXPECT_EQ(form.mdMonths.FieldByName("TYPE").AsString(), "Sales + Usage");
  EXPECT_EQ(form.mdMonths.FieldByName("QUARTER_TXT").AsString(), "Q1");
  EXPECT_EQ(form.mdMonths.FieldByName("ITEMCODE_DESCRIPT").AsString(), "WIDGET - Item WIDGET");
  // Only sales: unticking usage while sales stays ticked.
  form.HistoryBoxMouseDown(form.chkUsage);
  form.chkUsage->UserClick();
  EXPECT_FALSE(form.chkUsage->Checked());
  form.mdYears.First();
  form.mdYears.Next();
  // Only the November pick of 12 is left of 2029; the issue of 24 has gone with the usage.
  EXPECT_DOUBLE_EQ(form.mdYears.FieldByName("YRSUM").AsFloat(), 12);
  // The only ticked box cannot be emptied: the other one is ticked instead.
  form.HistoryBoxMouseDown(form.chkSales);
  form.chkSales->UserClick();
  EXPECT_FALSE(form.chkSales->Checked());
  EXPECT_TRUE(form.chkUsage->Checked());
  form.mdMonths.First();
  EXPECT_EQ(form.mdMonths.FieldByName("TYPE").AsString(), "Usage");
  // Outside 1 to 15 years both tables are empty.
  form.edtYears->SetText("16");
  EXPECT_EQ(form.mdYears.RecordCount(), 0);
  EXPECT_EQ(form.mdMonths.RecordCount(), 0);
}

TEST_F(InvSaleUseTest, TheProcedureGivesTheReorderPointOfTheMonthlyDemand) {
  const int replenish = Replenish();
  // The lead time alone is 10 calendar days, so a result of 10 or less would mean that the MRP
  // interval was not added.
  ASSERT_GT(replenish, 10);
  TfrmInvSaleUse form;
  form.Open("WIDGET", {});
  EXPECT_EQ(form.ReplenishTime, replenish);
  EXPECT_EQ(form.edtReplenishTime->Text(), std::to_string(replenish));
  form.rbStockDemand->UserClick();
  EXPECT_EQ(form.Values().OrderPolicy, 1);
  EXPECT_EQ(form.Values().MinOrderPolicy, 1);  // a minimum order of 0 asks to be calculated
  // Created before the edits, so that the recalculation timer they start runs on this clock and
  // the test decides when it fires.
  testing_support::TTestClock clock;
  form.edtSales->SetText("40");
  form.edtUsage->SetText("5");
  form.edtSupplyDays->SetText("20");
  EXPECT_EQ(form.edtMonthlyDemand->Text(), "0");  // not recalculated before the timer runs out
  clock.Advance(1000);
  // 45 a month is 1.5 a day.
  EXPECT_EQ(form.edtMonthlyDemand->Text(), "45");
  EXPECT_EQ(form.edtDailyDemand->Text(), "1.5");
  // The reorder point is the daily demand over the replenish time, rounded up: with 13 days, 1.5 *
  // 13 = 19.5 gives 20. The minimum order is the daily demand over the supply days, 1.5 * 20 = 30.
  EXPECT_EQ(form.edtReorderPoint->Text(), std::to_string(static_cast<int>(std::ceil(1.5 * replenish))));
  EXPECT_EQ(form.edtMinOrder->Text(), "30");
  EXPECT_EQ(form.edtSupplyDays->Text(), "20");
  const std::vector<std::string> reorder = form.DropDownLines("Reorder Point");
  ASSERT_EQ(reorder.size(), 4u);
  EXPECT_EQ(reorder[0], "Daily Demand 1.5");
  EXPECT_EQ(reorder[3], "(=) Reorder Point " + form.edtReorderPoint->Text());
  EXPECT_EQ(form.DropDownLines("Replenish Time").back(), "(=) Replenish Time " + std::to_string(replenish));
  // Policy 2 keeps the reorder point typed; policy 0 clears it.
  testing_support::TScriptedDialogs dialogs;
  // The answer must be queued before the click, because the question comes up while the click is
  // being handled. Yes clears the demand and the supply days and sets the minimum order policy
  // back to 0.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "The Reorder Point, Supply Days, and all Monthly Demand values",
                 ui::mrYes);
  form.rbStockManual->UserClick();
  EXPECT_EQ(form.edtSales->Text(), "0");
  EXPECT_EQ(form.Values().MinOrderPolicy, 0);
  EXPECT_EQ(form.edtSupplyDays->Text(), "0");
  form.edtReorderPoint->SetText("7");
  // Called directly, so the clock need not be moved. A recalculation must leave the typed 7 alone
  // under this policy.
  form.Recalculate();
  EXPECT_EQ(form.edtReorderPoint->Text(), "7");
  form.rbToOrder->UserClick();
  EXPECT_EQ(form.edtReorderPoint->Text(), "0");
}

TEST_F(InvSaleUseTest, TheProcedureRoundsTheMinimumOrderUpOnlyForMadeItems) {
  Item("MADE", "M", 10);
  Exec("UPDATE ITEM SET JOBDAYS = 0 WHERE ITEMCODE = 'MADE'");
  const int replenish = Replenish();
  // Given only the item code, the planning period takes the item's own lead days and job days.
  EXPECT_EQ(Number("SELECT PLANNING_PERIOD_CALDAYS FROM SP_PLANNING_PERIODX('WIDGET', 10, 0)"), replenish);
  struct TCase {
    const char* item;
    int policy, minPolicy;
    double rol, roq;
    double expectRol, expectMinOrder, expectSupplyDays;
  };
  // Monthly sales 10: 0.33 a day; 10 supply days.
  const double rol = std::ceil(0.33 * replenish - 1e-9);
  // WIDGET's minimum order stays 0.33 * 10 = 3.3, while the made item's goes up to 4. With minimum
  // policy 0 the given 6 or 5 is kept. Policy 2 returns the given reorder point of 7, policy 0
  // turns it into 0, and both return 0 supply days.
  const TCase cases[] = {
      {"WIDGET", 1, 1, 0, 0, rol, 3.3, 10}, {"MADE", 1, 1, 0, 0, rol, 4, 10}, {"WIDGET", 3, 0, 0, 6, rol, 6, 10},
      {"WIDGET", 2, 0, 7, 5, 7, 5, 0},      {"WIDGET", 0, 0, 7, 5, 0, 5, 0},
  };
  for (const TCase& c : cases) {
    db::TQuery q;
    q.SQL = "select rol, minorder, supplydays from sp_rol_minorder_calc(:ITEM, 0, 10, :ROL, :ROQ, :POLICY, :MINPOLICY, "
            "10, 0, 0, 10)";
    q.ParamByName("ITEM").SetAsString(c.item);
    q.ParamByName("ROL").SetAsFloat(c.rol);
    q.ParamByName("ROQ").SetAsFloat(c.roq);
    q.ParamByName("POLICY").SetAsInteger(c.policy);
    q.ParamByName("MINPOLICY").SetAsInteger(c.minPolicy);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_DOUBLE_EQ(q.FieldByName("ROL").AsFloat(), c.expectRol) << c.item << " " << c.policy;
    EXPECT_DOUBLE_EQ(q.FieldByName("MINORDER").AsFloat(), c.expectMinOrder) << c.item << " " << c.policy;
    EXPECT_DOUBLE_EQ(q.FieldByName("SUPPLYDAYS").AsFloat(), c.expectSupplyDays) << c.item << " " << c.policy;
  }
}

TEST_F(InvSaleUseTest, DecliningAPolicyQuestionKeepsEverything) {
  TfrmInvSaleUse form;
  form.Open("WIDGET", {0, 60, 0, 0, 10, 0, 1, 1, 0});
  // Taken after Open, so it already holds the calculated reorder point and minimum order;
  // comparing with the literal values passed in would fail.
  const TOrderPolicyValues before = form.Values();
  EXPECT_TRUE(form.rbStockDemand->Checked());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to make this change?", ui::mrNo);
  form.rbToOrder->UserClick();
  EXPECT_TRUE(form.rbStockDemand->Checked());
  EXPECT_FALSE(form.rbToOrder->Checked());
  EXPECT_EQ(form.Values(), before);
  // The opening values are those after the first recalculation, so nothing counts as changed.
  EXPECT_EQ(form.OpeningValues(), before);
  EXPECT_EQ(form.edtSales->Font().Color, ui::clWindowText);
  // Blue marks a value that differs from the opening one. The colour changes with the edit itself,
  // without waiting for the recalculation timer.
  form.edtSales->SetText("90");
  EXPECT_EQ(form.edtSales->Font().Color, ui::clBlue);
}

TEST_F(InvSaleUseTest, ToOrderOpensWithoutDemandAndAsksBeforeClearingSpareStock) {
  TfrmInvSaleUse form;
  // Policy 0 opened with leftovers of another policy: the reorder point of 5, sales of 60, usage
  // of 7 and safety factor of 3 are dropped, and only the spare stock of 2 is kept.
  form.Open("WIDGET", {5, 60, 7, 3, 0, 4, 0, 0, 2});
  const TOrderPolicyValues v = form.Values();
  EXPECT_EQ(v.MonthlySales, 0);
  EXPECT_EQ(v.MonthlyUsage, 0);
  EXPECT_EQ(v.SafetyFactor, 0);
  EXPECT_EQ(v.ReorderPoint, 0);
  EXPECT_EQ(v.SpareStock, 2);
  EXPECT_FALSE(form.pnlMonthlyDemand->Visible());
  EXPECT_TRUE(form.edtReorderPoint->ReadOnly());
  EXPECT_FALSE(form.edtSpareStock->ReadOnly());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "The Spare Stock value will be cleared.", ui::mrYes);
  form.rbStockSafety->UserClick();
  EXPECT_EQ(form.Values().SpareStock, 0);
  EXPECT_TRUE(form.pnlMonthlyDemand->Visible());
  EXPECT_FALSE(form.edtSales->Visible());
  EXPECT_TRUE(form.edtSafety->Visible());
  // The safety factor is still 0 under a policy that needs one, so its error mark shows at once
  // and not only on saving.
  EXPECT_TRUE(form.errSafety->Visible());
}

TEST_F(InvSaleUseTest, SavingChecksTheValues) {
  struct TCase {
    TOrderPolicyValues values;
    const char* refusal;
  };
  // Values are in the order reorder point, sales, usage, safety factor, supply days, minimum
  // order, order policy, minimum order policy, spare stock. Each row breaks one rule; the third
  // has a safety factor of 30 so that the check gets as far as the supply days.
  const TCase cases[] = {
      {{0, 0, 0, 0, 10, 0, 1, 1, 0}, "You must enter a Monthly Demand for Sales Orders, Usage, or Safety Factor."},
      {{0, 0, 0, 0, 10, 0, 3, 1, 0}, "You must enter a Monthly Demand for Safety Factor."},
      {{0, 0, 0, 30, 0, 0, 3, 1, 0}, "Please enter a Supply Days value."},
      {{0, 0, 0, 0, 0, 0, 0, 0, -1}, "Please enter a positive Spare Stock value."},
      {{0, 0, 0, 0, 0, 0, 2, 0, 0}, "Reorder Point must be greater than zero."},
  };
  for (const TCase& c : cases) {
    testing_support::TModalScript modal;
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.refusal, ui::mrOk);
    modal.On<TfrmInvSaleUse>([](TfrmInvSaleUse& f) {
      f.btnSaveClick();
      EXPECT_EQ(f.ModalResult(), ui::mrNone);  // still open
      // A refused save leaves the form open, so the script has to cancel it or Execute would not
      // return.
      f.btnCancel->Click();
    });
    // Execute takes its values by reference, so it works on a copy and c.values stays as the
    // measure for the comparison.
    TOrderPolicyValues v = c.values;
    EXPECT_EQ(TfrmInvSaleUse::Execute("WIDGET", v.ReorderPoint, v.MonthlySales, v.MonthlyUsage, v.SafetyFactor,
                                      v.SupplyDays, v.MinOrder, v.OrderPolicy, v.MinOrderPolicy, v.SpareStock),
              ui::mrCancel);
    EXPECT_EQ(v, c.values);  // nothing written back
  }
  // Only a safety factor is enough for the monthly demand policy.
  testing_support::TModalScript modal;
  modal.On<TfrmInvSaleUse>([](TfrmInvSaleUse& f) { f.btnSaveClick(); });
  TOrderPolicyValues v{0, 0, 0, 15, 10, 0, 1, 1, 0};
  // Plenty of stock on hand, so that the new reorder point causes no shortage and no second
  // dialog, which is not scripted here.
  Exec("UPDATE ITEM SET QTYONHAND = 1000 WHERE ITEMCODE = 'WIDGET'");
  EXPECT_EQ(TfrmInvSaleUse::Execute("WIDGET", v.ReorderPoint, v.MonthlySales, v.MonthlyUsage, v.SafetyFactor,
                                    v.SupplyDays, v.MinOrder, v.OrderPolicy, v.MinOrderPolicy, v.SpareStock),
            ui::mrOk);
  EXPECT_EQ(v.SafetyFactor, 15);
  // A safety factor of 15 a month is 0.5 a day; ten supply days of that make the minimum order of
  // 5.
  EXPECT_EQ(v.ReorderPoint, std::ceil(0.5 * Replenish()));
  EXPECT_EQ(v.MinOrder, 5);
}

TEST_F(InvSaleUseTest, AShortageOfTheNewReorderPointIsReported) {
  struct TCase {
    double onHand;
    bool shortage;
  };
  // The reorder point will be 8. Stock of 5 is 3 short, which gives the -3 in the dialog; stock of
  // 10 covers it and no dialog may appear.
  for (const TCase c : {TCase{5, true}, TCase{10, false}}) {
    Exec("UPDATE ITEM SET QTYONHAND = ? WHERE ITEMCODE = 'WIDGET'", {c.onHand});
    testing_support::TModalScript modal;
    int asked = 0;
    modal.On<TfrmReorderPointShortage>([&](TfrmReorderPointShortage& d) {
      ++asked;
      EXPECT_EQ(d.edtDifference->Text(), "-3");
      d.btnOK->Click();  // "Cancel Changes"
    });
    modal.On<TfrmInvSaleUse>([&](TfrmInvSaleUse& f) {
      f.rbStockManual->UserClick();
      f.edtReorderPoint->SetText("8");
      f.btnSaveClick();
      if (c.shortage) {
        // Cancelling the changes in the shortage dialog stops the save but leaves the form open,
        // so it is cancelled separately and the caller's values stay at 0.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.btnCancel->Click();
      }
    });
    double rol = 0, sales = 0, usage = 0, safety = 0, supply = 0, minOrder = 0, spare = 0;
    int policy = 0, minPolicy = 0;
    const ui::TModalResult result = TfrmInvSaleUse::Execute("WIDGET", rol, sales, usage, safety, supply, minOrder,
                                                            policy, minPolicy, spare);
    // Checked outside the scripts, since a handler whose dialog does not come up would otherwise
    // go unnoticed.
    EXPECT_EQ(asked, c.shortage ? 1 : 0) << c.onHand;
    EXPECT_EQ(result, c.shortage ? ui::mrCancel : ui::mrOk) << c.onHand;
    EXPECT_EQ(policy, c.shortage ? 0 : 2);
    EXPECT_EQ(rol, c.shortage ? 0 : 8);
  }
}

// A reorder point typed with its thousands separator is saved whole; text that is not a number is refused with a
// message when saving, not saved as nought.
TEST_F(InvSaleUseTest, AReorderPointReadsWithItsThousandsSeparatorAndOneThatIsNoNumberIsRefused) {
  // RegionalFormats() gives access to settings shared by the whole process, so the old value is
  // kept and put back on the last line. Use EXPECT and not ASSERT in between: an ASSERT returns at
  // once and would leave the change to later tests.
  const core::TRegionalFormats kept = core::RegionalFormats();
  core::RegionalFormats() = {};  // "1,200" as the regional settings write it
  // Above 1200, so that the second save is not held up by the shortage dialog.
  Exec("UPDATE ITEM SET QTYONHAND = 5000 WHERE ITEMCODE = 'WIDGET'");
  testing_support::TModalScript modal;
  modal.On<TfrmInvSaleUse>([](TfrmInvSaleUse& f) {
    f.rbStockManual->UserClick();
    f.edtReorderPoint->SetText("1,2x");
    try {
      // The handler is called directly, so its exception arrives here. The form must stay open
      // afterwards, because the corrected text is saved in the same session.
      f.btnSaveClick();
      ADD_FAILURE() << "saved";
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "'1,2x' is not a valid number.");
    }
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.edtReorderPoint->SetText("1,200");
    f.btnSaveClick();
  });
  double rol = 0, sales = 0, usage = 0, safety = 0, supply = 0, minOrder = 0, spare = 0;
  int policy = 0, minPolicy = 0;
  EXPECT_EQ(TfrmInvSaleUse::Execute("WIDGET", rol, sales, usage, safety, supply, minOrder, policy, minPolicy, spare),
            ui::mrOk);
  EXPECT_EQ(rol, 1200);
  core::RegionalFormats() = kept;
}

}  // namespace
