// The capacity view's three series by level and job status, its drill-down into the loading details, and the
// daily and resource work lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/mrp/loading/capacity_view.h"
#include "areas/mrp/loading/work_lists.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/mrp/planner_dialogs.h"
#include "platform/base/format_float.h"
#include "platform/os/registry.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmCapacityView;
using mrp::TfrmDailyWorkList;
using mrp::TfrmLoadingDetails;
using mrp::TfrmResourceWorkList;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// 2 March 2026 is a Monday, and the day numbers used below count from it, so days 0 to 4 are
// weekdays and day 5 is the Saturday. The resources are given hours for weekdays only, so another
// start date would change the expected available hours.
const base::TDateTime kMonday = base::EncodeDate(2026, 3, 2);

// Seeds two resources, two jobs and a fixed set of loading rows, from which the expected hours
// below can be worked out by hand.
class LoadingViewsTest : public mrp_test::MRPScreenTest {
 protected:
  // The registry is redirected before a test creates a form, so what is stored there lands in a
  // folder that TearDown removes.
  void SetUp() override {
    MRPScreenTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-loading");
    os::SetRegistryFolder(folder_);
    Exec("INSERT INTO RSPNTYPE (TYPEID, ISLABOUR, DESCRPT) VALUES ('LAB', 'T', 'Labour')");
    // ANNA works 8 hours on weekdays, BEN 6; both are of type LAB, and ANNA is the welding centre's.
    Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, DESCRIPT, QTYOF, BMON, BTUE, BWED, BTHU, BFRI) VALUES "
         "('ANNA', 'LAB', 'Anna', 1, 8, 8, 8, 8, 8)");
    Exec("INSERT INTO RESPONS (RESPONSID, TYPEID, DESCRIPT, QTYOF, BMON, BTUE, BWED, BTHU, BFRI) VALUES "
         "('BEN', 'LAB', 'Ben', 1, 6, 6, 6, 6, 6)");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT) VALUES ('WELD', 'Welding')");
    // Only ANNA is linked, so WELD has her 8 available hours a day while type LAB has 8 + 6 = 14.
    Exec("INSERT INTO WCRESOURCES (UNIID, WORKCENTERNAME, RESPONSID, UTILPERC) VALUES (1, 'WELD', 'ANNA', 100)");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME) VALUES ('J1', 'TMK', 'RELEASED', 'ACME')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME) VALUES ('J2', 'TMK', 'NEW', 'BOLT CO')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, WORKCENTERNAME, NOTES) VALUES (801, 'J1', 'Weld', 'WELD', "
         "'Wear a mask')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, OPERNAME, WORKCENTERNAME) VALUES (802, 'J2', 'Paint', 'PAINT')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, DESCRIPT, QTY, NOTES) VALUES (501, 'J1', 801, 'Weld frame', "
         "5, 'Two seams')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, DESCRIPT, QTY) VALUES (502, 'J2', 802, 'Paint frame', 2)");
    // ANNA's Monday holds 3 hours of J1, 1.5 blocked hours and 2 hours of J2, in that order of
    // time although the ids run otherwise. Her Tuesday has 4 hours of J1, and BEN has one hour of
    // J1 on Monday.
    Load(1, "J1", 501, "ANNA", 0, 3, 8, 11);
    Load(2, "J2", 502, "ANNA", 0, 2, 13, 15);
    Load(3, "J1", 501, "ANNA", 1, 4, 8, 12);
    Load(4, "J1", 501, "BEN", 0, 1, 9, 10);
    Block(5, "ANNA", 0, 1.5, 11, "Maintenance");
  }
  // The base tear-down runs while the registry still points to the folder, and the folder is
  // deleted last, once the registry no longer uses it.
  void TearDown() override {
    MRPScreenTest::TearDown();
    os::SetRegistryFolder("");
    std::filesystem::remove_all(folder_);
  }
  // A date-time counts in days, so an hour is a 24th of one: Hour(0, 12) is kMonday + 0.5.
  static base::TDateTime Hour(int day, double hour) { return kMonday + day + hour / 24; }
  // STARTDATE and ENDDATE carry the bare day, REALSTART and REALEND the clock times. The hours are
  // not derived from the times, so the caller keeps the two in step, such as 3 hours from 8 to 11.
  void Load(double id, const std::string& job, double line, const std::string& resource, int day, double hours,
            double from, double to) {
    Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, JOBDETLNO, RESPONSID, STARTDATE, ENDDATE, QTY, REALSTART, REALEND) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {id, job, line, resource, kMonday + day, kMonday + day, hours, Hour(day, from), Hour(day, to)});
  }
  // Blocked time is a loading row with job number '0', no job line and a reason text. Its end is
  // worked out from the hours: 11 plus 1.5 gives 12.5, half past twelve.
  void Block(double id, const std::string& resource, int day, double hours, double from, const std::string& why) {
    Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, RESPONSID, STARTDATE, QTY, REALSTART, REALEND, REASONDESC) VALUES "
         "(?, '0', ?, ?, ?, ?, ?, ?)",
         {id, resource, kMonday + day, hours, Hour(day, from), Hour(day, from + hours), why});
  }
  // Writes a series as "day:hours" pairs with the day counted from kMonday, so "0:3 1:4" is 3
  // hours on Monday and 4 on Tuesday. A day without a point is missing from the text, which tells
  // no bar from a bar of zero.
  static std::string Points(const ui::TChartSeries& s) {
    std::string text;
    for (int i = 0; i < s.Count(); ++i)
      text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(s.Values(i).X - kMonday.value)) + ":" +
              base::FormatFloat("0.##", s.Values(i).Y);
    return text;
  }
  // The selection list belongs to the level, so it is reloaded after the level is set and before
  // the selection is filled in. The end date is part of the range: 3 days end on kMonday + 2.
  static void Choose(TfrmCapacityView& f, int level, const std::string& selection, int days) {
    f.cbLevel->SetItemIndex(level);
    f.LoadSelectionList();
    f.cbSelection->SetText(selection);
    f.dtpStart->SetDateTime(kMonday);
    f.dtpEnd->SetDateTime(kMonday + days - 1);
  }
  std::string folder_;
};

TEST_F(LoadingViewsTest, TheSeriesFollowTheLevelAndTheTickedJobStatuses) {
  TfrmCapacityView f;
  EXPECT_FALSE(f.chtLoading->BottomAxis.Visible);
  EXPECT_TRUE(f.chkReleased->Checked());
  EXPECT_FALSE(f.chkNew->Checked());
  Choose(f, 0, "ANNA", 3);
  f.btnRefreshClick();
  EXPECT_TRUE(f.chtLoading->BottomAxis.Visible);
  EXPECT_EQ(f.chtLoading->Title.Text, "Capacity Loading View for : ANNA");
  // Wednesday, day 2, has no loading row and so no point here, although it does get an available
  // one.
  EXPECT_EQ(Points(*f.serLoading), "0:3 1:4");  // the new job J2 is left out
  EXPECT_EQ(Points(*f.serBlocked), "0:1.5");
  EXPECT_EQ(Points(*f.serAvailable), "0:8 1:8 2:8");  // every day of the range, the end date too
  f.chkNew->SetChecked(true);
  f.btnRefreshClick();
  // J1's 3 hours and J2's 2 make Monday's 5; J2 has nothing on Tuesday.
  EXPECT_EQ(Points(*f.serLoading), "0:5 1:4");
  // With no status ticked the loading is empty; blocked and available hours stay.
  f.chkNew->SetChecked(false);
  f.chkReleased->SetChecked(false);
  f.btnRefreshClick();
  EXPECT_EQ(Points(*f.serLoading), "");
  EXPECT_EQ(Points(*f.serBlocked), "0:1.5");
  EXPECT_EQ(Points(*f.serAvailable), "0:8 1:8 2:8");

  // Levels 1 and 2 are the resource type and the work centre. Monday's released loading is ANNA's
  // 3 hours plus BEN's 1 in both cases. BEN is no resource of WELD, yet his hour, booked on
  // operation 801 at WELD, counts there, while the available hours are those of ANNA alone.
  const struct {
    int level;
    const char* selection;
    const char* title;
    const char* loading;
    const char* blocked;
    const char* available;
  } cases[] = {
      {1, "LAB", "Capacity Loading View for Resource Type : LAB", "0:4", "0:1.5", "0:14"},
      {2, "WELD", "Capacity Loading View for WorkCenter : WELD", "0:4", "0:1.5", "0:8"},
  };
  // The step before left both statuses unticked. J1 is wanted again, and J2 stays out because
  // chkNew is still off.
  f.chkReleased->SetChecked(true);
  for (const auto& c : cases) {
    Choose(f, c.level, c.selection, 1);  // one day gives one bar group
    f.btnRefreshClick();
    EXPECT_EQ(f.chtLoading->Title.Text, c.title);
    EXPECT_EQ(Points(*f.serLoading), c.loading) << c.selection;
    EXPECT_EQ(Points(*f.serBlocked), c.blocked) << c.selection;
    EXPECT_EQ(Points(*f.serAvailable), c.available) << c.selection;
  }
}

TEST_F(LoadingViewsTest, OnlyALoadingBarDrillsDownToTheRowsOfItsDay) {
  TfrmCapacityView f;
  Choose(f, 0, "ANNA", 2);
  // J2 is a new job, so its status has to be ticked for Monday to hold two rows.
  f.chkNew->SetChecked(true);
  f.btnRefreshClick();
  TModalScript modal;
  // Counts the openings, because the expectations in the handler would not run at all if the
  // details never opened.
  int shown = 0;
  modal.On<TfrmLoadingDetails>([&](TfrmLoadingDetails& d) {
    ++shown;
    EXPECT_EQ(d.Caption(), "Loading Details for : 02-Mar-26");
    std::string rows;
    for (d.qryDetails.First(); !d.qryDetails.Eof(); d.qryDetails.Next())
      rows += d.qryDetails.FieldByName("JOBNO").AsString() + "/" + d.qryDetails.FieldByName("QTY").AsString() + " ";
    EXPECT_EQ(rows, "J1/3 J2/2 ");  // by start time; no blocked time
    // The footer total, 3 + 2, equals the height of the clicked bar.
    EXPECT_EQ(d.grdDetails->FooterText(d.grdDetails->ColumnByFieldName("QTY")), "5");
    d.btnClose->Click();
  });
  // The second argument is the index of the point, and 0 is Monday in all three series. The two
  // clicks that must do nothing come first, so the count is still zero when it is checked.
  f.ChartClickSeries(f.serBlocked, 0);
  f.ChartClickSeries(f.serAvailable, 0);
  EXPECT_EQ(shown, 0);
  f.ChartClickSeries(f.serLoading, 0);
  EXPECT_EQ(shown, 1);
}

TEST_F(LoadingViewsTest, ZoomAndScrollEnableTheResetThatUndoesThem) {
  TfrmCapacityView f;
  Choose(f, 0, "ANNA", 7);
  f.btnRefreshClick();
  // Taken after the refresh, since this is the range the reset must bring back.
  const ui::TChartRange full = f.chtLoading->BottomRange();
  EXPECT_FALSE(f.btnResetZoom->Enabled());
  f.btnZoomIn->Click();
  EXPECT_LT(f.chtLoading->BottomRange().Span(), full.Span());
  EXPECT_TRUE(f.btnResetZoom->Enabled());
  // The reset has to undo the shift as well as the zoom, so the whole range is compared afterwards
  // and not just its span.
  f.btnScrollRight->Click();
  f.btnResetZoom->Click();
  EXPECT_EQ(f.chtLoading->BottomRange(), full);
  EXPECT_FALSE(f.btnResetZoom->Enabled());
  // Zooming out from the full range goes beyond it instead of stopping there.
  f.btnZoomOut->Click();
  EXPECT_GT(f.chtLoading->BottomRange().Span(), full.Span());
}

TEST_F(LoadingViewsTest, TheDailyWorkListSortsBlockedTimeAmongTheResourcesWork) {
  TfrmDailyWorkList f;
  f.dtpFrom->SetDateTime(kMonday);
  f.dtpTo->SetDateTime(kMonday + 1);
  f.btnRefreshClick();
  std::string rows;
  for (f.mdList.First(); !f.mdList.Eof(); f.mdList.Next())
    rows += f.mdList.FieldByName("RESPONSID").AsString() + " " + f.mdList.FieldByName("JOBNO").AsString() + " " +
            f.mdList.FieldByName("OPERNAME").AsString() + " " + f.mdList.FieldByName("DESCRIPT").AsString() + "|";
  // The rows run by resource and then by real start: ANNA at 8, 11 and 13 on Monday and at 8 on
  // Tuesday, then BEN at 9. The new job J2 is listed without a status being ticked.
  EXPECT_EQ(rows,
            "ANNA J1 Weld Weld frame|ANNA 0 Blocked Time Maintenance|ANNA J2 Paint Paint frame|"
            "ANNA J1 Weld Weld frame|BEN J1 Weld Weld frame|");
  f.mdList.First();
  // NOTES_1 holds the operation's note and NOTES the job line's.
  EXPECT_EQ(f.mdList.FieldByName("NOTES_1").AsString(), "Wear a mask");
  EXPECT_EQ(f.mdList.FieldByName("NOTES").AsString(), "Two seams");
  EXPECT_EQ(f.mdList.FieldByName("CUSTNAME").AsString(), "ACME");
  // 3 + 1.5 + 2 + 4 + 1 = 11.5, the blocked hours included.
  EXPECT_EQ(f.grdList->FooterText(f.grdList->ColumnByFieldName("QTY")), "11.5");
  f.ShowDetail();
  EXPECT_EQ(f.pcMain->ActivePage(), f.tsDetail);
  EXPECT_FALSE(f.btnCustomise->Enabled());
}

TEST_F(LoadingViewsTest, TheResourceWorkListShowsTheBookingsWithTheJobLinesQuantity) {
  // This booking runs from Monday 8:00 to Tuesday 12:00. The next one starts on Saturday, outside
  // the range asked for below.
  Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO, RESPONSID, DESCRIPT, STARTDATE, ENDDATE) VALUES "
       "(1, 'J1', 801, 501, 'ANNA', 'Frame welding', ?, ?)",
       {Hour(0, 8), Hour(1, 12)});
  Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO, RESPONSID, DESCRIPT, STARTDATE, ENDDATE) VALUES "
       "(2, 'J2', 802, 502, 'ANNA', 'Painting', ?, ?)",
       {Hour(5, 8), Hour(5, 12)});
  TfrmResourceWorkList f;
  EXPECT_EQ(f.Caption(), "Resource Work List");
  EXPECT_TRUE(f.lblNote->Visible());
  EXPECT_TRUE(f.grdList->ColumnByFieldName("CUSTNAME")->Visible());
  f.dtpFrom->SetDateTime(kMonday);
  f.dtpTo->SetDateTime(kMonday + 1);
  f.btnRefreshClick();
  ASSERT_EQ(f.mdList.RecordCount(), 1);  // the range is of start dates
  f.mdList.First();
  EXPECT_EQ(f.mdList.FieldByName("DESCRIPT").AsString(), "Frame welding");
  EXPECT_DOUBLE_EQ(f.mdList.FieldByName("QTY").AsFloat(), 5);
  EXPECT_EQ(f.mdList.FieldByName("REALEND").AsDateTime(), Hour(1, 12));
  EXPECT_EQ(f.mdList.FieldByName("NOTES_1").AsString(), "Wear a mask");
  EXPECT_EQ(f.mdList.FieldByName("CUSTNAME").AsString(), "ACME");
}

TEST_F(LoadingViewsTest, TheOrderFormsHandlersOpenOneInstanceEachWhereItWasLastClosed) {
  // Fills the shared set of handlers that the loop below checks and calls.
  mrp::InstallMrpCommands();
  coreui::TPlannerDialogs& dialogs = coreui::PlannerDialogs();
  for (const auto& open : {dialogs.CapacityView, dialogs.WorkList, dialogs.ResourceWorkList}) {
    ASSERT_TRUE(open);
    open();
    open();  // the open one comes to the front
  }
  // Six calls leave three forms, one for each handler.
  EXPECT_EQ(ui::Application().FormCount(), 3);
  auto* view = coreui::TVyxForm::FindInstance<TfrmCapacityView>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsModal());
  // The bounds are set before closing, so that a form reopened at its last place can be told from
  // one at a default place.
  view->SetBounds(40, 50, 960, 600);
  view->btnClose->Click();
  // Pending messages are run before the look-up. The old instance must be gone, or the next call
  // would only bring it to the front and prove nothing about the stored place.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmCapacityView>(), nullptr);
  dialogs.CapacityView();
  view = coreui::TVyxForm::FindInstance<TfrmCapacityView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Left(), 40);
  EXPECT_EQ(view->Top(), 50);
  EXPECT_EQ(view->Width(), 960);
  // The handlers are shared by the whole process and would otherwise stay installed for the tests
  // that follow.
  coreui::PlannerDialogs() = {};
  shell::ClearMenuCommands();
  coreui::SetShowJobDaysCalcProc(nullptr);
}

}  // namespace
