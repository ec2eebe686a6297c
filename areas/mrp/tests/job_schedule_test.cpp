/*
 * Drives the job schedule window through its own controls against a test database, checking what
 * it lists, what it refuses and what it writes to JOBS. The tests put jobs, lines and routings in
 * the tables, open the window through a static call and then read either its in-memory dataset or
 * the stored rows. Dates are day offsets from today, so expected values hold on whichever day the
 * tests run. Rows changed behind an open window reach its list only at the next load, which is why
 * SQL is often followed by a click on Refresh. Message and modal scripts have to be in place
 * before the action that raises the window they answer.
 */
#include "areas/mrp/schedule/job_schedule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "areas/jobs/job/job_defaults.h"
#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/mrp_commands.h"
#include "areas/mrp/schedule/mat_alloc_screens.h"
#include "areas/mrp/tests/supply_alloc_fixture.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/stand_in_report_runner.h"
#include "platform/ui/controls/menus.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmRescheduleJobs;
using testing_support::TScriptedDialogs;

namespace {

// Shared ground for the schedule tests: item W with no stock, errors shown as dialogs so that
// scripts can catch them, and helpers that work in day offsets.
class JobScheduleTest : public mrp_test::SupplyAllocDbTest {
 protected:
  // The base set-up has to come first because Stock writes to the database it prepares. The jobs
  // from MakeJob have W as their output, so W must exist before a test makes one.
  void SetUp() override {
    SupplyAllocDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    Stock("W", 0);
  }
  // Freeing a form takes it off the application's list, so the loop takes index 0 until none is
  // left. Messages still queued are then handled while the error handler and the database are in
  // place, and the base tear-down comes last.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().ProcessMessages();
    core::SetErrorBoxHandler(previousErrorBox_);
    SupplyAllocDbTest::TearDown();
  }
  // A make job of the item W, its output line 1.
  void MakeJob(const std::string& no, const std::string& status, int start = 0, int end = 5) {
    // Start and end are offsets from today, and the output line falls due on the job's end day.
    // With the defaults the job runs from today to day 5 and yields one W.
    Job(no, "MK", status, start, end);
    Line(no, "Output", "W", 1, end);
  }
  // The window is opened by a static call and fetched through Instance. A refused job throws out
  // of ShowJobSchedule, so this helper is for jobs expected to open; the null check only records a
  // failure and does not stop the dereference after it.
  TfrmRescheduleJobs& Open(const std::string& jobNo = {}) {
    TfrmRescheduleJobs::ShowJobSchedule(jobNo);
    TfrmRescheduleJobs* form = TfrmRescheduleJobs::Instance();
    EXPECT_NE(form, nullptr);
    return *form;
  }
  // The traveler list for the whole grid doubles as a reading of which jobs are shown and in what
  // order.
  static std::vector<std::string> Jobs(TfrmRescheduleJobs& f) { return f.TravelerJobs(true); }
  // The first work day on or after today plus the offset, as the offset from today.
  int WorkDayFrom(int offset, bool wanted = true) {
    // With wanted false it looks for the first closed day instead. The search ends only at a
    // match, so the calendar must have a day of the wanted kind at or after the offset.
    for (;; ++offset)
      if (core::TWorkDaysUtils::IsWorkDay(nullptr, Day(offset)) == wanted) return offset;
  }

  // The handler is global to the process, so the one found at set-up is kept here and put back in
  // TearDown.
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(JobScheduleTest, OpeningOnAJobRefusesMissingAndClosedJobsAndSwitchesToNewForANewJob) {
  MakeJob("C1", "CLOSED");
  MakeJob("N1", "NEW");
  MakeJob("R1", "RELEASED");
  struct Case {
    const char* job;
    const char* message;
  };
  for (const Case& c : {Case{"ZZ9", "ZZ9 is not a valid Job."}, Case{"C1", "C1 is not a NEW or RELEASED Job."}}) {
    try {
      // The job number is passed with a blank on either side, while the expected messages have
      // none: the number is trimmed before it is looked up and quoted.
      TfrmRescheduleJobs::ShowJobSchedule(std::string(" ") + c.job + " ");
      ADD_FAILURE() << c.job;
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refusal must leave no window behind, otherwise the next Open would meet a half-opened one.
    EXPECT_EQ(TfrmRescheduleJobs::Instance(), nullptr);
  }
  // The window starts on released jobs unless the job it is opened on is NEW, so N1 has to switch
  // the mode as well as set the filter.
  TfrmRescheduleJobs& f = Open("N1");
  EXPECT_FALSE(f.ReleasedMode());
  EXPECT_EQ(f.memJob_.FieldByName("JOBNO").AsString(), "N1");
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"N1"}));
  EXPECT_TRUE(f.chkJobFilter->Visible());
  EXPECT_EQ(f.chkJobFilter->Caption(), "Job Filter:  N1");
  EXPECT_EQ(f.memJob_.FieldByName("MRPBATCH").AsString(), "Manual");
  EXPECT_EQ(f.sbStatus->Panels(0).Text, "Job No: N1");
  EXPECT_EQ(f.sbStatus->Panels(1).Text, "Job Name: N1 name");
  EXPECT_EQ(f.memJob_.FieldByName("DEMANDTYPE").AsString(), "To Stock");
  // The released radio drops the filter and lists the released jobs.
  f.rbReleased->SetChecked(true);
  EXPECT_TRUE(f.JobFilter.empty());
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"R1"}));
}

TEST_F(JobScheduleTest, APageOfOneHundredKeepsNextOffAndTheHundredAndFirstJobIsOnPageTwo) {
  for (int i = 1; i <= 101; ++i) {
    char no[8];
    std::snprintf(no, sizeof no, "J%03d", i);
    MakeJob(no, "RELEASED");
  }
  // J101 is taken out of the released list by making it NEW and removing its output line. Exactly
  // 100 jobs remain, the boundary case in which a full page must not be taken as a sign that
  // another follows.
  Exec("DELETE FROM JOBDETL WHERE JOBNO = 'J101'");
  Exec("UPDATE JOBS SET JOBSTATS = 'NEW' WHERE JOBNO = 'J101'");
  TfrmRescheduleJobs& f = Open();
  EXPECT_EQ(f.memJob_.RecordCount(), 100);
  EXPECT_FALSE(f.MorePages);
  EXPECT_FALSE(f.btnNext->Enabled());
  EXPECT_FALSE(f.btnNext->Visible());
  EXPECT_EQ(f.lblPage->Caption(), "All Records");

  // Restoring the status and the line gives 101 released jobs. The starts are all equal, so the
  // order falls to the job number: J001 to J100 fill page 1 and J101 is alone on page 2.
  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'J101'");
  Line("J101", "Output", "W", 1, 5);
  f.btnRefresh->Click();
  EXPECT_EQ(f.memJob_.RecordCount(), 100);
  EXPECT_TRUE(f.btnNext->Enabled());
  EXPECT_EQ(f.lblPage->Caption(), "Page 1");
  f.btnNext->Click();
  EXPECT_EQ(f.lblPage->Caption(), "Page 2");
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"J101"}));
  EXPECT_FALSE(f.btnNext->Enabled());
  EXPECT_TRUE(f.btnPrev->Enabled());

  // Paging needs all four demand types: one unticked lists every matching job on one page.
  f.chkCTO->SetChecked(false);
  EXPECT_TRUE(f.RefreshNeeded);
  EXPECT_TRUE(f.lblRefreshNeeded->Visible());
  // Unticking the box only marks the list stale. The page 2 contents stay until this click, which
  // then lists 101 rows together and clears the mark.
  f.btnRefresh->Click();
  EXPECT_EQ(f.memJob_.RecordCount(), 101);
  EXPECT_EQ(f.lblPage->Caption(), "All Records");
  EXPECT_FALSE(f.RefreshNeeded);
}

TEST_F(JobScheduleTest, AFailedLoadIsReportedAndTheScreenStillAnswersItsRadios) {
  MakeJob("N1", "NEW");
  MakeJob("R1", "RELEASED");
  TfrmRescheduleJobs& f = Open();
  {
    // The script is confined to this block, so it covers the failing search and nothing after it.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred while allocating.", ui::mrOk);
    f.edtSearch->SetText(std::string(80, 'x'));  // longer than the procedure's search parameter
    f.SearchClick();
  }
  // The flag has to come down on the failure path too, because the radio change further on must be
  // able to load again.
  EXPECT_FALSE(f.Loading);
  f.edtSearch->SetText("");
  // The search text is held apart from the edit box, so both are emptied; otherwise the next load
  // could still carry the eighty characters that made this one fail.
  f.SearchText.clear();
  f.rbNew->SetChecked(true);
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"N1"}));
}

TEST_F(JobScheduleTest, TheSearchMatchesJobNumberNameAndOutputItemAndRowsGoByPlannedStart) {
  Stock("GEAR", 0);
  // The jobs are created in the order R3, R1, R2 with starts on days 3, 1 and 2, so a list in
  // creation order would not pass.
  MakeJob("R3", "RELEASED", 3);
  MakeJob("R1", "RELEASED", 1);
  Job("R2", "MK", "RELEASED", 2, 6);
  Line("R2", "Output", "GEAR", 1, 6);
  Exec("UPDATE JOBS SET JOBNAME = 'Spare gears' WHERE JOBNO = 'R3'");
  TfrmRescheduleJobs& f = Open();
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"R1", "R2", "R3"}));
  // The word "gear" finds R2 by its output item GEAR and R3 by its name "Spare gears", so case is
  // ignored and part of a word is enough. The blanks around "r1" are trimmed before the match.
  for (auto [search, jobs] : {std::pair{"gear", std::vector<std::string>{"R2", "R3"}},
                              std::pair{" r1 ", std::vector<std::string>{"R1"}}}) {
    f.edtSearch->SetText(search);
    f.SearchClick();
    EXPECT_EQ(Jobs(f), jobs) << search;
  }
}

// A job an MRP session made names the session; the others were made by hand.
TEST_F(JobScheduleTest, AJobMadeByAnMrpSessionNamesTheSessionAndOthersAreManual) {
  MakeJob("N1", "NEW", 1);
  MakeJob("N2", "NEW", 2);
  MakeJob("R1", "RELEASED", 1);
  // The session number is reached in steps: the job holds plan 901, the plan belongs to level 91
  // and the level to batch 9. The list shows that last number. N2 has no plan, so the chain never
  // starts and it reads "Manual".
  Exec("INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_CURRSTATUS) VALUES (9, 3)");
  Exec("INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS, MRPLEVEL_LEVEL) VALUES (91, 9, 1, 1)");
  Exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID) VALUES (901, 91, 'W')");
  Exec("UPDATE JOBS SET JOBS_MRPPLAN_ID = 901 WHERE JOBNO IN ('N1', 'R1')");
  TfrmRescheduleJobs& f = Open();
  for (bool released : {false, true}) {
    (released ? f.rbReleased : f.rbNew)->SetChecked(true);
    f.btnRefresh->Click();
    const std::vector<std::pair<const char*, const char*>> expected =
        released ? std::vector<std::pair<const char*, const char*>>{{"R1", "9"}}
                 : std::vector<std::pair<const char*, const char*>>{{"N1", "9"}, {"N2", "Manual"}};
    ASSERT_EQ(Jobs(f).size(), expected.size());
    for (const auto& [job, session] : expected) {
      // The row must be made current first, because FieldByName reads from the row the dataset
      // stands on.
      ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant(job))) << job;
      EXPECT_EQ(f.memJob_.FieldByName("MRPBATCH").AsString(), session) << job;
    }
  }
}

TEST_F(JobScheduleTest, TravelersStartTheReportRunnerWithTheJobsAsOneCommaListArgument) {
  MakeJob("R1", "RELEASED");
  MakeJob("R2", "RELEASED", 1);
  TfrmRescheduleJobs& f = Open();
  {
    testing_support::StandInReportRunner runner;
    f.popTravelers->FindItem("miPrintAllJobs")->Click();
    const std::vector<std::string> args = runner.Args();
    // The jobs travel as one argument, so the count stays at four however many are listed. R1
    // starts today and R2 tomorrow, which gives "R1,R2" in list order.
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], shell::ReportRunnerToken());
    EXPECT_EQ(args[2], "TRAV");
    EXPECT_EQ(args[3], "R1,R2");
  }
  // With the table emptied and the list reloaded, printing must stop at a warning instead of
  // starting the runner with an empty job list.
  Exec("DELETE FROM JOBS");
  f.btnRefresh->Click();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There are no jobs in the list.", ui::mrOk);
  f.PrintTravelers(true);
}

TEST_F(JobScheduleTest, APlannedStartMustBeAWorkDayFromTodayToAYearAhead) {
  // A Monday to Friday calendar is written first, so that Saturday is certain to be closed
  // whatever the test data held before.
  Exec("UPDATE CALENDARS SET BSAT = 'F', BSUN = 'F', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T' "
       "WHERE CALENDARNAME = 'DEFAULT'");
  MakeJob("N1", "NEW", 2, 6);
  TfrmRescheduleJobs& f = Open("N1");
  // Day of week 7 is Saturday. Counting from tomorrow, the loop ends within seven days, so the
  // date found lies inside the allowed range and can be refused only for being closed.
  const int saturday = [&] {
    for (int d = 1;; ++d)
      if (base::DayOfWeek(Day(d)) == 7) return d;
  }();
  struct Case {
    int offset;
    const char* refusal;
  };
  // The first two offsets lie one day outside the range of 0 to 365. Yesterday may itself fall on
  // a weekend, and the range message is still the one expected, so the range is checked before the
  // calendar.
  const Case cases[] = {
      {-1, "You may not change Planned Start to a date earlier than today."},
      {366, "You may not change Planned Start to a date greater than one year from today."},
      {saturday, " is not a work day."},
  };
  for (const Case& c : cases) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.refusal, ui::mrOk);
    EXPECT_FALSE(f.ChangePlannedStart(Day(c.offset))) << c.offset;
  }
  // The start is still day 2 after three refusals, so a refused date leaves the stored row alone.
  EXPECT_EQ(DaysFromToday("select STARDATE from JOBS where JOBNO = 'N1'"), 2);
}

TEST_F(JobScheduleTest, TheStartButtonOpensThePopUpAgainAfterARefusedDateAndOnlyInNewMode) {
  MakeJob("N1", "NEW", 2, 6);
  TfrmRescheduleJobs& f = Open("N1");
  // Opening the pop-up returns no pointer, so it is found by type among the application's open
  // forms.
  auto popUps = [] {
    std::vector<mrp::TfrmChangeDate*> found;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (auto* p = dynamic_cast<mrp::TfrmChangeDate*>(ui::Application().Forms(i))) found.push_back(p);
    return found;
  };
  ui::TGridColumn* start = f.grdJobs->ColumnByFieldName("STARDATE");
  // The column's button handler is called directly for row 0, the single row listed under the N1
  // filter.
  start->OnButtonClick(*start, 0);
  ASSERT_EQ(popUps().size(), 1u);
  mrp::TfrmChangeDate* popUp = popUps()[0];
  EXPECT_EQ(popUp->Caption(), "Change Planned Start for N1");
  popUp->dtpTo->SetDateTime(Day(-3));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "earlier than today", ui::mrOk);
    popUp->btnSaveClick();
  }
  // The pop-up that follows a refusal appears once queued messages are handled. The last match is
  // then read, since the refused one may still be in the list ahead of it.
  ui::Application().ProcessMessages();
  ASSERT_FALSE(popUps().empty());
  EXPECT_EQ(popUps().back()->Caption(), "Change Planned Start for N1");
  EXPECT_EQ(DaysFromToday("select STARDATE from JOBS where JOBNO = 'N1'"), 2);
}

TEST_F(JobScheduleTest, APlannedStartAYearAheadIsAcceptedAndTheFinishFollowsTheRoundedUpJobDays) {
  // With seven working days a week, day 365 is acceptable on whichever weekday it falls, so the
  // test meets only the limit of one year.
  Exec("UPDATE CALENDARS SET BSAT = 'T', BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T' "
       "WHERE CALENDARNAME = 'DEFAULT'");
  MakeJob("N1", "NEW", 2, 6);
  // The 2.5 job days have to count as 3, the figure passed to SP_CALC_SHOPDATES below. The name
  // and customer are given known values to show that the update touches dates and nothing else.
  Exec("UPDATE JOBS SET JOBS_JOBDAYS = 2.5, JOBNAME = 'Kept', CUSTNAME = 'ACME' WHERE JOBNO = 'N1'");
  TfrmRescheduleJobs& f = Open("N1");
  ASSERT_TRUE(f.ChangePlannedStart(Day(365)));
  EXPECT_EQ(DaysFromToday("select STARDATE from JOBS where JOBNO = 'N1'"), 365);
  EXPECT_EQ(DaysFromToday("select ENDDATE from JOBS where JOBNO = 'N1'"),
            DaysFromToday("select END_DT from SP_CALC_SHOPDATES(CURRENT_DATE + 365, 3, null, null, null, null, null, "
                          "null, null)"));
  EXPECT_EQ(Text("select JOBNAME || '/' || CUSTNAME || '/' || JOBSTATS from JOBS where JOBNO = 'N1'"), "Kept/ACME/NEW");
  // The window must still stand on N1 after the change, with the new start in its own row as well
  // as in the table.
  EXPECT_EQ(f.memJob_.FieldByName("JOBNO").AsString(), "N1");
  EXPECT_EQ(static_cast<int>(f.memJob_.FieldByName("STARDATE").AsDateTime().value - today_.value), 365);
}

TEST_F(JobScheduleTest, APlannedStartTypedAndNotSavedIsAskedAboutOnClosingAndReopening) {
  Exec("UPDATE CALENDARS SET BSAT = 'T', BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', BFRI = 'T' "
       "WHERE CALENDARNAME = 'DEFAULT'");
  MakeJob("N1", "NEW", 2, 6);
  Exec("UPDATE JOBS SET JOBS_JOBDAYS = 2 WHERE JOBNO = 'N1'");
  // Types a date into the Planned Start cell and leaves the row in edit, not posted. That open
  // edit is what counts as a pending change.
  auto type = [this](TfrmRescheduleJobs& f, int offset) {
    ui::TDBGrid& g = *f.grdJobs;
    g.SetFocusedColumn(g.ColumnByFieldName("STARDATE"));
    g.UserEditCell(base::DateToStr(Day(offset)));
    EXPECT_TRUE(f.HasPendingChanges());
  };
  // Runs the action answering the save question with the button; the question asked.
  auto answering = [](const char* button, const std::function<void()>& action) {
    // The script lives only for this one action. The messages are pumped before it goes, so that a
    // close which finishes later is done by the time the caller asks for Instance. The result is
    // an empty string if no question appeared.
    testing_support::TModalScript modal;
    std::string asked;
    modal.On<coreui::TDlgSaveLoseCanc>([button, &asked](coreui::TDlgSaveLoseCanc& dlg) {
      asked = dlg.lblMsg->Caption();
      const std::string b = button;
      (b == "Save" ? dlg.btnSave : b == "Lose" ? dlg.btnLose : dlg.btnCancel)->Click();
    });
    action();
    ui::Application().ProcessMessages();
    return asked;
  };
  auto closeAnswering = [&](TfrmRescheduleJobs& f, const char* button) {
    return answering(button, [&f] { f.Close(); });
  };
  const std::string question = "You currently have pending Job Scheduling changes.\r\nDo you want to save your changes?";
  // Casting to a date drops the time of day, so the difference from CURRENT_DATE comes out in
  // whole days: 2 as stored at first, 5 after the save.
  const std::string stored = "select cast(STARDATE as date) - CURRENT_DATE from JOBS where JOBNO = 'N1'";
  TfrmRescheduleJobs* f = &Open("N1");
  type(*f, 4);
  // Cancel keeps the screen and the typed date, on closing and on opening the schedule again.
  EXPECT_EQ(closeAnswering(*f, "Cancel"), question);
  ASSERT_EQ(TfrmRescheduleJobs::Instance(), f);
  // Asking for the schedule while it is already open must raise the same question, since going on
  // would reload the list over the typed date.
  EXPECT_EQ(answering("Cancel", [] { TfrmRescheduleJobs::ShowJobSchedule("N1"); }), question);
  ASSERT_EQ(TfrmRescheduleJobs::Instance(), f);
  EXPECT_TRUE(f->memJob_.IsEditing());
  EXPECT_EQ(static_cast<int>(f->memJob_.FieldByName("STARDATE").AsDateTime().value - today_.value), 4);
  EXPECT_DOUBLE_EQ(Number(stored), 2);
  // Lose drops it and the screen goes.
  EXPECT_EQ(closeAnswering(*f, "Lose"), question);
  EXPECT_EQ(TfrmRescheduleJobs::Instance(), nullptr);
  EXPECT_DOUBLE_EQ(Number(stored), 2);
  // Save of a start before today is refused: the reason shown, the screen stays.
  f = &Open("N1");
  type(*f, -3);
  {
    TScriptedDialogs dialogs;
    // On the way out the reason comes as an information message, whereas a direct
    // ChangePlannedStart shows the same refusal as an error.
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "earlier than today", ui::mrOk);
    closeAnswering(*f, "Save");
  }
  ASSERT_EQ(TfrmRescheduleJobs::Instance(), f);
  EXPECT_TRUE(f->memJob_.IsEditing());
  // The refused date is still in edit. It is dropped here so that the next typed date begins from
  // the stored row.
  f->memJob_.Cancel();
  // Save writes it, the finish following the job days, and the screen goes.
  type(*f, 5);
  closeAnswering(*f, "Save");
  EXPECT_EQ(TfrmRescheduleJobs::Instance(), nullptr);
  EXPECT_DOUBLE_EQ(Number(stored), 5);
  // The job has 2 days of work, so its finish is worked out from day 5 with a duration of 2 and
  // compared with the same stored procedure.
  EXPECT_DOUBLE_EQ(Number("select cast(ENDDATE as date) - CURRENT_DATE from JOBS where JOBNO = 'N1'"),
                   Number("select cast(END_DT as date) - CURRENT_DATE from SP_CALC_SHOPDATES(CURRENT_DATE + 5, 2, null, "
                          "null, null, null, null, null, null)"));
  // Without an edit nothing is asked.
  f = &Open("N1");
  f->Close();
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmRescheduleJobs::Instance(), nullptr);
}

TEST_F(JobScheduleTest, TheLoadRunsUnderThePleaseWaitWindow) {
  MakeJob("R1", "RELEASED");
  TfrmRescheduleJobs& f = Open();
  EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr);
  // A load that stops at its first step still shows the window while it asks.
  class TWatchingDialogs : public TScriptedDialogs {
   public:
    ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override {
      if (coreui::TfrmPlsWait* w = coreui::PleaseWaitWindow()) seen = w->Caption() + "|" + w->lblStatus->Caption();
      return TScriptedDialogs::MessageDlg(request);
    }
    std::string seen;
  } dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please choose at least one Demand Type", ui::mrOk);
  f.Loading = true;
  // With the four demand types off the load cannot go on and must ask, which is the pause the
  // watcher needs.
  for (ui::TCheckBox* box : {f.chkCTO, f.chkSalesOrder, f.chkJob, f.chkToStock}) box->SetChecked(false);
  f.Loading = false;
  f.Refresh();
  EXPECT_EQ(dialogs.seen, "Job Schedule|Updating Required Dates...");
  EXPECT_EQ(coreui::PleaseWaitWindow(), nullptr);
}

TEST_F(JobScheduleTest, AJobFinishMayNotFallBeforeTheReleaseNorOnAClosedDay) {
  // The start is ten days back and the release is today. A finish on the last work day before
  // today thus breaks the release rule, yet it is neither a closed day nor ordinarily before the
  // start.
  MakeJob("R1", "RELEASED", -10, 5);
  Exec("UPDATE JOBS SET RELEDATE = CURRENT_DATE WHERE JOBNO = 'R1'");
  TfrmRescheduleJobs& f = Open("R1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Job Finish may not be before the Released date.", ui::mrOk);
    const int pastWorkDay = [&] {
      for (int d = -1;; --d)
        if (core::TWorkDaysUtils::IsWorkDay(nullptr, Day(d))) return d;
    }();
    EXPECT_FALSE(f.ChangeJobFinish(Day(pastWorkDay)));
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, " is not a work day.", ui::mrOk);
    // The first closed day after today passes the release rule and fails on the calendar alone.
    EXPECT_FALSE(f.ChangeJobFinish(Day(WorkDayFrom(1, false))));
  }
  EXPECT_EQ(DaysFromToday("select ENDDATE from JOBS where JOBNO = 'R1'"), 5);
  // Searching from day 8 guarantees a value other than the stored 5, so the check after it cannot
  // pass without a write.
  const int later = WorkDayFrom(8);
  ASSERT_TRUE(f.ChangeJobFinish(Day(later)));
  EXPECT_EQ(DaysFromToday("select ENDDATE from JOBS where JOBNO = 'R1'"), later);
  // Moving the finish does not pull the start along.
  EXPECT_DOUBLE_EQ(Number("select cast(STARDATE as date) - CURRENT_DATE from JOBS where JOBNO = 'R1'"), -10);
}

TEST_F(JobScheduleTest, TheDemandTypeIsCtoThenSalesOrderBeforeJobElseToStock) {
  MakeJob("R1", "RELEASED");
  MakeJob("R2", "RELEASED");
  // D1 consumes one W on day 3, so the output of one released job is pegged to it and the other
  // has no taker. That makes R1 a job for "Job" and R2 one for "To Stock".
  Job("D1", "MK", "NEW", 3, 8);
  Line("D1", "Input", "W", 1, 3);
  TfrmRescheduleJobs& f = Open();
  // The last argument marks the job as CTO and outranks the allocation: R1 reads "CTO" with it and
  // "Job" without it, though D1 takes its output in both cases.
  EXPECT_EQ(TfrmRescheduleJobs::DemandType(f.SupplyAlloc(), "R1", true), "CTO");
  EXPECT_EQ(TfrmRescheduleJobs::DemandType(f.SupplyAlloc(), "R1", false), "Job");
  EXPECT_EQ(TfrmRescheduleJobs::DemandType(f.SupplyAlloc(), "R2", false), "To Stock");
  ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant("R1")));
  EXPECT_EQ(f.memJob_.FieldByName("DEPENDENCIES").AsInteger(), 1);
  // Unticking "Job" drops the job made for another job.
  f.chkJob->SetChecked(false);
  f.btnRefresh->Click();
  EXPECT_EQ(Jobs(f), (std::vector<std::string>{"R2"}));
}

TEST_F(JobScheduleTest, TheFirstWorkCentrePanelShowsTheFirstInHouseSequenceOrSaysThereIsNone) {
  MakeJob("N1", "NEW");
  MakeJob("N3", "NEW");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, THOURSDAY, BUFFERDAYS, WC_QCONTROL) VALUES ('MILL', 8, 2, 'T')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATE', 'T')");
  // Sequence 10 goes outside to PLATE and sequence 20 is in-house at MILL. The flag of the first
  // is switched twice below, so that what was listed and what the panel reads can differ.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, ISOUTSIDE) VALUES "
       "(9001, 'N1', '10', 'PLATE', 'P', 'New', 'T')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, ISOUTSIDE) VALUES "
       "(9002, 'N1', '20', 'MILL', 'CUT', 'New', 'F')");
  // Listed while PLATE's sequence was still in-house; the panel reads the routing as it is now.
  Exec("UPDATE STAGE SET ISOUTSIDE = 'F' WHERE REFNO = 9001");
  TfrmRescheduleJobs& f = Open("N1");
  EXPECT_EQ(f.memJob_.FieldByName("FIRSTSEQ_WORKCENTERNAME").AsString(), "PLATE");
  Exec("UPDATE STAGE SET ISOUTSIDE = 'T' WHERE REFNO = 9001");
  // The First WC cell's drop-down button opens the panel under the cell.
  auto panel = [&] {
    // Joins the captions and values in display order, so one comparison checks which fields
    // appear, their order and their contents.
    std::string shown;
    for (size_t i = 0; i < f.FirstSequencePanel->Values.size(); ++i)
      shown += f.FirstSequencePanel->Captions[i]->Caption() + "=" + f.FirstSequencePanel->Values[i]->Text() + ";";
    return shown;
  };
  ui::TGridColumn* firstWc = f.grdJobs->ColumnByFieldName("FIRSTSEQ_WORKCENTERNAME");
  f.grdJobs->UserClickCell(f.grdJobs->FocusedRow(), firstWc);
  EXPECT_EQ(f.FirstSequencePanel, nullptr) << "a plain click opens nothing";
  f.grdJobs->UserClickCellButton(0);
  ASSERT_NE(f.FirstSequencePanel, nullptr);
  EXPECT_TRUE(f.FirstSequencePanel->Visible());
  // Sequence 10 is outside again by now, so the panel passes over it to 20. The buffer of 2.00
  // comes from MILL's work centre row.
  EXPECT_EQ(panel(), "Sequence=20;Process ID=CUT;Work Center=MILL;Buffer Days=2.00;Queue Days=0.00;");
  EXPECT_EQ(f.FirstSequence->FieldByName("FIRSTSEQ_STAGE").AsString(), "20");
  EXPECT_DOUBLE_EQ(f.FirstSequence->FieldByName("FIRSTSEQ_WC_BUFFERDAYS").AsFloat(), 2);
  f.FirstSequencePanel->Close();
  f.chkJobFilter->SetChecked(false);  // every NEW job
  // A subcontracted first sequence shows its supplier, from the job line of the sequence.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, SUPPNAME) VALUES (9001, 'N1', 9, 'Service', "
       "'Input', 'PLATERS')");
  ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant("N1")));
  // Dropping the filter reloaded the list, so the row now carries sequence 10 as outside. The
  // panel therefore shows the subcontractor fields in place of the work centre and its day counts.
  ASSERT_EQ(f.memJob_.FieldByName("FIRSTSEQ_ISSUBCON").AsString(), "T");
  ASSERT_TRUE(f.ShowFirstSequence());
  EXPECT_EQ(panel(), "Sequence=10;Process ID=P;Subcon ID=PLATE;Supplier=PLATERS;");
  ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant("N3")));  // no routing at all
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There is no non-subcontract first sequence", ui::mrOk);
  EXPECT_FALSE(f.ShowFirstSequence());
}

TEST_F(JobScheduleTest, TheSalesOrdersLinkShowsOnlyForAJobPeggedToASalesOrder) {
  MakeJob("R1", "RELEASED");
  MakeJob("R2", "RELEASED", 1);
  Job("S1", "SO", "ORDERED", 0, 10);
  // Only R1 gets a peg to order S1; R2 is left without one as the contrasting case.
  Exec("UPDATE JOBS SET PEGGEDTO = 'S1' WHERE JOBNO = 'R1'");
  TfrmRescheduleJobs& f = Open();
  ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant("R1")));
  EXPECT_EQ(f.memJob_.FieldByName("LINKED_CUSTNAME").AsString(), "ACME");
  // UpdateLinks works from the current row, so it has to be called again after each move for the
  // menu to match the job.
  f.UpdateLinks();
  EXPECT_TRUE(f.miSalesOrders->Visible());
  ASSERT_TRUE(f.memJob_.Locate("JOBNO", base::Variant("R2")));
  f.UpdateLinks();
  EXPECT_FALSE(f.miSalesOrders->Visible());
  // The user's rights hide what the main menu hides.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& item) { return item != "JobInquiry1"; };
  f.UpdateLinks();
  EXPECT_FALSE(f.popLinks->Items()->Find("Job Inquiry")->Visible());
  EXPECT_TRUE(f.popLinks->Items()->Find("Job Control Panel")->Visible());
  // The hooks are shared by the whole process, so they are emptied here to keep the refusal out of
  // later tests.
  coreui::TVyxFormLinker::Hooks() = {};
}

TEST_F(JobScheduleTest, TheJobLauncherOpensTheScheduleOnTheJobAndShowsWhyAJobIsRefused) {
  MakeJob("N1", "NEW");
  MakeJob("C1", "CLOSED");
  // The launcher can open the schedule only after the MRP commands have registered it, and that
  // registration is taken back at the end of the test.
  mrp::InstallMrpCommands();
  ASSERT_TRUE(coreui::TVyxFormLinker::ShowJobSchedule("N1"));
  ASSERT_NE(TfrmRescheduleJobs::Instance(), nullptr);
  EXPECT_FALSE(TfrmRescheduleJobs::Instance()->ReleasedMode());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "C1 is not a NEW or RELEASED Job.", ui::mrOk);
  // A direct call throws for a closed job, but the launcher turns the same reason into an error
  // dialog and returns false.
  EXPECT_FALSE(coreui::TVyxFormLinker::ShowJobSchedule("C1"));
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobSchedule);
}

}  // namespace

namespace {

TEST_F(JobScheduleTest, MaterialShowsItsPictureWithAvailableOrShortageAndAStaleListBlinksItsRefresh) {
  Stock("STEEL", 0);
  MakeJob("N1", "NEW", 0, 5);  // starts today, nothing needed: available
  MakeJob("N2", "NEW", 0, 5);
  Line("N2", "Input", "STEEL", 4, 0);  // short
  MakeJob("N3", "NEW", 3, 8);
  Line("N3", "Input", "STEEL", 4, 3);  // short, starting later: a picture only
  TfrmRescheduleJobs& f = Open();
  f.rbNew->SetChecked(true);
  ui::TGridColumn* material = f.grdJobs->ColumnByFieldName("MATERIAL");
  // Moves to the job's row and draws the cell as the grid would, returning its text and picture
  // number joined by a slash. An empty text thus shows as a leading slash, as for N3.
  auto cell = [&](const char* job) {
    EXPECT_TRUE(f.memJob_.Locate("JOBNO", base::Variant(job)));
    const ui::TCellDrawInfo info = f.grdJobs->DrawCell(f.grdJobs->FocusedRow(), material);
    return info.Text + "/" + std::to_string(info.ImageIndex);
  };
  using mrp::TMrpImage;
  using mrp::TMrpImages;
  EXPECT_EQ(cell("N1"), "Available/" + std::to_string(TMrpImages::Index(TMrpImage::Available)));
  EXPECT_EQ(cell("N2"), "Shortage/" + std::to_string(TMrpImages::Index(TMrpImage::Shortage)));
  EXPECT_EQ(cell("N3"), "/" + std::to_string(TMrpImages::Index(TMrpImage::ShortageLater)));
  EXPECT_EQ(material->Images, &TMrpImages::GetImageList());
  // A demand filter marks the list stale: the Refresh button blinks until the next load.
  f.chkJob->SetChecked(false);
  // The normal picture is remembered because the blink alternates between the two. Firing the
  // timer by hand gives one tick at a time with no waiting: the first lights the button, the
  // second restores it.
  const int picture = f.btnRefresh->ImageIndex;
  f.Stale->Timer()->Fire();
  EXPECT_EQ(f.btnRefresh->ImageIndex, TMrpImages::Index(TMrpImage::RefreshLit));
  f.Stale->Timer()->Fire();
  EXPECT_EQ(f.btnRefresh->ImageIndex, picture);
  EXPECT_TRUE(f.Stale->Timer()->Enabled());
  f.btnRefresh->Click();
  EXPECT_FALSE(f.Stale->Timer()->Enabled());
  EXPECT_FALSE(f.lblRefreshNeeded->Visible());
  // The page panel's menu toggles paging.
  EXPECT_TRUE(f.miPaginate->Checked());
  f.miPaginate->Click();
  EXPECT_FALSE(f.Paginate);
  EXPECT_FALSE(f.miPaginate->Checked());
}

// A NEW job's Material cell and the button beside it open its material allocation on a plain click.
TEST_F(JobScheduleTest, AClickOnMaterialOrItsButtonOpensTheJobsMaterialAllocation) {
  Stock("STEEL", 0);
  MakeJob("N2", "NEW", 0, 5);
  Line("N2", "Input", "STEEL", 4, 0);
  TfrmRescheduleJobs& f = Open("N2");
  ASSERT_FALSE(f.ReleasedMode());
  ui::TGridColumn* button = f.grdJobs->ColumnByFieldName("MATERIAL_BTN");
  EXPECT_TRUE(button->Visible());
  EXPECT_EQ(button->DisplayCaption(), " ");
  testing_support::TModalScript modal;
  std::vector<std::string> shown;
  // The allocation window is modal, so the script must close it or the click would not return. Its
  // caption is noted first, as proof of which job it opened for.
  modal.On<TfrmMaterialAllocationDetail>([&](TfrmMaterialAllocationDetail& w) {
    shown.push_back(w.Caption());
    w.SetModalResult(ui::mrOk);
  });
  f.grdJobs->UserClickCell(0, f.grdJobs->ColumnByFieldName("MATERIAL"));
  f.grdJobs->UserClickCell(0, button);
  // Three actions but two windows: each plain click opens one, and pressing the button inside the
  // cell adds no second window for the same job.
  f.grdJobs->UserClickCellButton(0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Material Allocation (N2)", "Material Allocation (N2)"}));
  // The button column belongs to the NEW list, so changing to released jobs must hide it.
  f.rbReleased->SetChecked(true);
  EXPECT_FALSE(button->Visible());
}

TEST_F(JobScheduleTest, TheDependenciesOfACtoJobOpenTheCtoJobWindowOfItsOrderLine) {
  MakeJob("N1", "NEW");
  Job("S1", "SO", "ORDERED", 0, 10);
  // Line returns the number of the order line, which the row needs below to point at the exact
  // line and not just at the order.
  const double line = Line("S1", "Input", "W", 1, 9);
  TfrmRescheduleJobs& f = Open("N1");
  // The listed row itself is turned into a CTO job pegged to that line, which spares the test the
  // tables a real one would need. Post ends the edit before the click reads the values.
  f.memJob_.Edit();
  f.memJob_.FieldByName("DEMANDTYPE").SetAsString("CTO");
  f.memJob_.FieldByName("DEPENDENCIES").SetAsInteger(1);
  f.memJob_.FieldByName("PEGGEDTO").SetAsString("S1");
  f.memJob_.FieldByName("PEGGLINEID").SetAsFloat(line);
  f.memJob_.Post();
  testing_support::TModalScript modal;
  std::string shown;
  modal.On<jobs::TfrmCTOJob>([&](jobs::TfrmCTOJob& w) {
    shown = w.Caption() + " " + w.edtSONo->Text() + " " + w.edtCustomer->Text();
    w.SetModalResult(ui::mrOk);
  });
  f.grdJobs->UserClickCell(0, f.grdJobs->ColumnByFieldName("DEPENDENCIES"));
  // The text is the caption, the order number and the customer joined by blanks. The customer box
  // is empty here, hence the blank at the end.
  EXPECT_EQ(shown, "CTO Job S1 ");
}

}  // namespace
