/*
 * Checks the lists of sales-order lines whose purchase or job supply arrives after the required
 * day, and the window that hosts both lists on tabs. The tests create orders and supplies at day
 * offsets from today, load a list and compare its rows as short texts of order, supply and days
 * late. Lateness is counted from the required day, while the late-only filter compares the supply
 * with the expected ship date, so the two can disagree about a line. Filter changes wait for a
 * refresh, and LoadCount shows whether a load really took place.
 */
#include "areas/mrp/schedule/late_supply.h"

#include <gtest/gtest.h>

#include <set>

#include "areas/mrp/tests/supply_alloc_fixture.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmSOScheduleLatePOSupply;
using mrp::TfrmSOScheduleLateJobSupply;
using mrp::TfrmSOScheduleLateSupply;
using testing_support::TScriptedDialogs;

namespace {

// Adds to the supply fixture the making of order lines with their own ship date, and a compact
// reading of a late supply list.
class LateSupplyTest : public mrp_test::SupplyAllocDbTest {
 protected:
  void SetUp() override {
    SupplyAllocDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
  }
  // Forms go first and the messages they leave behind are handled next, while the database they
  // may use is still open. The global error handler is then restored.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    core::SetErrorBoxHandler(previousErrorBox_);
    SupplyAllocDbTest::TearDown();
  }
  // Marks the item as made, for the test in which supply comes from jobs and not from purchase
  // orders.
  void Made(const std::string& code) {
    Stock(code, 0);
    Exec("UPDATE ITEM SET MORP = 'M' WHERE ITEMCODE = ?", {code});
  }
  // One sales-order line, expected to ship on its required day unless told.
  double SOLine(const std::string& so, const std::string& item, double qty, int reqDay, int shipDay) {
    // The required day goes in with the line and the ship date by a second statement. The line
    // number is returned so that a test can read that ship date back later.
    const double no = Line(so, "Input", item, qty, reqDay);
    Exec("UPDATE JOBDETL SET JOBDETL_EXPECTED_SHIP_DATE = ? WHERE JOBDETNO = ?", {Day(shipDay), no});
    return no;
  }
  static std::string Rows(mrp::TfrmSOScheduleLateSupplyList& f) {
    std::string text;
    db::TMemData& m = f.memLines_;
    // The walk starts from the first row and ends past the last, so the list's position moves. A
    // field read after calling Rows comes from the final row.
    for (m.First(); !m.Eof(); m.Next())
      text += (text.empty() ? "" : ";") + m.FieldByName("SONO").AsString() + " " + m.FieldByName("SUPPLYNO").AsString() +
              " " + std::to_string(m.FieldByName("DAYSPASTREQ").AsInteger());
    return text;
  }
  int ShipDay(double jobDetNo) {
    // The line number is held as a double, and printing it directly would add decimals. The cast
    // writes it as a whole number in the SQL.
    return DaysFromToday("SELECT JOBDETL_EXPECTED_SHIP_DATE FROM JOBDETL WHERE JOBDETNO = " +
                         std::to_string(static_cast<long long>(jobDetNo)));
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(LateSupplyTest, OnlyLateLinesAreListedMostLateFirstEachWithItsLatestSupply) {
  Stock("BOLT", 0);
  Job("S1", "SO", "ORDERED", 0, 10);
  Job("S2", "SO", "ORDERED", 0, 10);
  Job("S3", "SO", "INVOICED", 0, 10);
  SOLine("S1", "BOLT", 5, 7, 7);    // two late supplies: 3 and 5 days
  SOLine("S2", "BOLT", 2, 13, 13);  // its supply comes on the day
  SOLine("S3", "BOLT", 1, 14, 14);  // 4 days late
  PO("P1");
  PO("P2");
  PO("P3");
  POLine("P1", 1, "BOLT", 3, 10);
  POLine("P2", 1, "BOLT", 2, 12);
  POLine("P3", 1, "BOLT", 2, 13);  // S2's, on its day
  POLine("P3", 2, "BOLT", 1, 18);  // S3's
  TfrmSOScheduleLatePOSupply f;
  f.LoadList();
  // S1 needs 5 on day 7 and gets 3 on day 10 and 2 on day 12, so it appears once, with P2 and 12 -
  // 7 = 5 days. S3 waits from day 14 to day 18, which is 4. S2 is supplied on day 13, its required
  // day, and is left out.
  EXPECT_EQ(Rows(f), "S1 P2 5;S3 P3 4");
  EXPECT_EQ(f.memLines_.FieldByName("SUPPNAME").AsString(), "STEELCO");
  // The search looks in the order, the supply, the item, the customer and the supplier.
  f.edtSearch->SetText("p3");
  f.RefreshClick();
  EXPECT_EQ(Rows(f), "S3 P3 4");
}

// More late lines than are read by their keys, so read from the open orders: each is listed once.
TEST_F(LateSupplyTest, EveryOneOfManyLateLinesIsListedOnce) {
  Stock("BOLT", 0);
  Job("S1", "SO", "ORDERED", 0, 10);
  PO("P1");
  constexpr int kLines = 1001;
  // Each order line takes one unit that comes on day 10 against a need on day 7, so each of the
  // 1001 lines is late and has one supply.
  for (int i = 1; i <= kLines; ++i) {
    SOLine("S1", "BOLT", 1, 7, 7);
    POLine("P1", i, "BOLT", 1, 10);
  }
  TfrmSOScheduleLatePOSupply f;
  f.LoadList();
  EXPECT_EQ(f.memLines_.RecordCount(), kLines);
  // The record count alone would also be right if one line came twice and another were missing.
  // Counting distinct line numbers rules that out.
  std::set<double> lines;
  for (f.memLines_.First(); !f.memLines_.Eof(); f.memLines_.Next())
    lines.insert(f.memLines_.FieldByName("JOBDETNO").AsFloat());
  EXPECT_EQ(lines.size(), static_cast<size_t>(kLines));
}

TEST_F(LateSupplyTest, FilterChangesMarkTheListStaleUntilRefreshAndTheStatusFilterNeedsOneBox) {
  Made("GEAR");
  Job("S1", "SO", "ORDERED", 0, 10);
  SOLine("S1", "GEAR", 2, 3, 3);
  Job("J1", "MK", "RELEASED", 0, 8);
  Line("J1", "Output", "GEAR", 2, 8);
  Job("J2", "MK", "NEW", 2, 9);
  Job("S2", "SO", "ORDERED", 0, 10);
  SOLine("S2", "GEAR", 1, 4, 4);
  Line("J2", "Output", "GEAR", 1, 9);
  TfrmSOScheduleLateJobSupply f;
  f.LoadList();
  // J1 finishes on day 8 for a need on day 3, which makes 5 days. J2 is late by 5 as well, day 9
  // against day 4, but its NEW status keeps it out until that box is ticked.
  EXPECT_EQ(Rows(f), "S1 J1 5");  // "New" is not ticked
  EXPECT_EQ(f.memLines_.FieldByName("SUPPLYSTATUS").AsString(), "RELEASED");
  EXPECT_FALSE(f.Stale->Stale());
  f.chkNew->SetChecked(true);
  EXPECT_TRUE(f.Stale->Stale());
  EXPECT_TRUE(f.lblStatus->Visible());
  EXPECT_EQ(f.lblStatus->Caption(), "Click Refresh to update the screen using the current filters");
  const int shown = f.btnRefresh->ImageIndex;
  f.Stale->Timer()->Fire();
  EXPECT_NE(f.btnRefresh->ImageIndex, shown);  // it blinks
  // Ticking a box marks the list and starts the blinking but loads nothing, so the old row is
  // still shown until the click on Refresh.
  EXPECT_EQ(f.LoadCount, 1);
  EXPECT_EQ(Rows(f), "S1 J1 5");
  f.btnRefresh->Click();
  EXPECT_EQ(Rows(f), "S1 J1 5;S2 J2 5");
  EXPECT_FALSE(f.lblStatus->Visible());
  // With no status left the load is refused before it clears anything, and the two rows already
  // listed remain.
  f.chkReleased->SetChecked(false);
  f.chkNew->SetChecked(false);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please choose at least one Job Status filter.", ui::mrOk);
  f.btnRefresh->Click();
  EXPECT_EQ(Rows(f), "S1 J1 5;S2 J2 5");  // left as it was
}

TEST_F(LateSupplyTest, AMassUpdateUnderTheLateOnlyFilterEndsUnfilteredAndReloaded) {
  Stock("BOLT", 0);
  Job("S1", "SO", "ORDERED", 0, 10);
  Job("S2", "SO", "ORDERED", 0, 10);
  const double early = SOLine("S1", "BOLT", 1, 5, 5);
  const double shipsLate = SOLine("S2", "BOLT", 1, 6, 20);
  PO("P1");
  POLine("P1", 1, "BOLT", 1, 9);
  POLine("P1", 2, "BOLT", 1, 11);
  TfrmSOScheduleLatePOSupply f;
  f.chkLateOnly->SetChecked(true);
  f.LoadList();
  // S1 ships on day 5, before its supply on day 9, so the filter keeps it. S2 is also late, day 11
  // against day 6, but it is not due to ship until day 20.
  EXPECT_EQ(Rows(f), "S1 P1 4");  // S2 ships on day 20, after its supply
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "This sets the Expected Ship date equal to the Earliest Receipt", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "1 records updated.\r\n\r\nRemoving the Earliest Receipt > Expected Ship filter.",
                 ui::mrOk);
  f.MassUpdateClick();
  // Once updated, S1 ships on day 9, the day of its receipt, and would vanish under the filter.
  // The filter is therefore lifted and the list loaded once more, which brings back S2 ahead of
  // S1, as 5 days come before 4.
  EXPECT_FALSE(f.chkLateOnly->Checked());
  EXPECT_EQ(ShipDay(early), 9);
  EXPECT_EQ(ShipDay(shipsLate), 20);
  EXPECT_EQ(f.LoadCount, 2);
  EXPECT_EQ(Rows(f), "S2 P1 5;S1 P1 4");
}

TEST_F(LateSupplyTest, ANewExpectedShipIsWrittenAndUnderTheFilterTheRowLeaves) {
  Stock("BOLT", 0);
  Job("S1", "SO", "ORDERED", 0, 10);
  const double line = SOLine("S1", "BOLT", 1, 5, 5);
  PO("P1");
  POLine("P1", 1, "BOLT", 1, 9);
  TfrmSOScheduleLatePOSupply f;
  f.LoadList();
  // Sets the ship date of the current row. Day 8 is still before the receipt on day 9, and no
  // filter is on, so the row stays.
  f.ChangeExpectedShip(Day(8));
  EXPECT_EQ(ShipDay(line), 8);
  EXPECT_EQ(f.memLines_.RecordCount(), 1);
  f.chkLateOnly->SetChecked(true);
  // Day 9 equals the receipt, so the receipt is no longer later than the ship date. The row leaves
  // at once, without a refresh, and with nothing left to update the mass update button goes off.
  f.ChangeExpectedShip(Day(9));
  EXPECT_EQ(ShipDay(line), 9);
  EXPECT_TRUE(f.memLines_.IsEmpty());
  EXPECT_FALSE(f.btnMassUpdate->Enabled());
}

TEST_F(LateSupplyTest, TheWindowLoadsTheJobsTabAndEachTabChangeLoadsTheNewTab) {
  mrp::ShowLateSupply();
  TfrmSOScheduleLateSupply* w = TfrmSOScheduleLateSupply::Instance();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "Late Supply");
  // Only the visible tab is loaded on opening. The other list waits until its tab is chosen, and
  // going back to a tab loads it afresh instead of showing the earlier rows.
  EXPECT_EQ(w->JobList->LoadCount, 1);
  EXPECT_EQ(w->POList->LoadCount, 0);
  EXPECT_EQ(w->JobList->pnlMain->Parent(), w->tsJobs);
  w->pcMain->UserSelectPage(w->tsPOs);
  EXPECT_EQ(w->POList->LoadCount, 1);
  EXPECT_TRUE(w->POList->pnlMain->Visible());
  w->pcMain->UserSelectPage(w->tsJobs);
  EXPECT_EQ(w->JobList->LoadCount, 2);
  mrp::ShowLateSupply();  // one window
  EXPECT_EQ(TfrmSOScheduleLateSupply::Instance(), w);
  w->JobList->btnClose->Click();
  // The window is released when the queued messages are handled, so Instance is checked only after
  // that.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmSOScheduleLateSupply::Instance(), nullptr);
}

TEST_F(LateSupplyTest, TheWindowKeepsItsSizePerUserAndComputerApartFromThePickingManager) {
  // The user has to be set before the window opens, since the saved size is kept under that
  // number.
  shell::TLoginUtils::SetCurrentUserNum(4);
  mrp::ShowLateSupply();
  TfrmSOScheduleLateSupply* w = TfrmSOScheduleLateSupply::Instance();
  const int designed = w->Width();
  w->SetWindowState(ui::TWindowState::wsMaximized);
  w->Close();
  ui::Application().ProcessMessages();
  // Closing has written the setting: one row for user 4, marked maximized. The next opening by the
  // same user must read it back.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM USERSCREENSETTINGS WHERE USS_SCREENID = 0 AND USS_MAXIMIZED = 1 AND "
                   "USS_UNAM_UNIQNO = 4"),
            1);
  mrp::ShowLateSupply();
  EXPECT_EQ(TfrmSOScheduleLateSupply::Instance()->WindowState(), ui::TWindowState::wsMaximized);
  TfrmSOScheduleLateSupply::Instance()->Close();
  ui::Application().ProcessMessages();
  // User 5 has no saved row, so the window falls back to its designed width and normal state
  // although user 4 left it maximized.
  shell::TLoginUtils::SetCurrentUserNum(5);  // another user: the designed size
  mrp::ShowLateSupply();
  EXPECT_EQ(TfrmSOScheduleLateSupply::Instance()->WindowState(), ui::TWindowState::wsNormal);
  EXPECT_EQ(TfrmSOScheduleLateSupply::Instance()->Width(), designed);
  // The current user outlives the window, so it is cleared here for the tests that follow.
  shell::TLoginUtils::ClearCurrentUser();
}

}  // namespace
