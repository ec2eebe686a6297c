/*
 * Drives the job control panel through its grids and buttons and then checks both the panel's
 * lists and the database rows behind them. The jobs are inserted by SQL in a given status, Open
 * shows the panel on the matching list, and a ticked row stays pending until an update button
 * posts it. Status changes are checked at three places: the job itself, its audit events and its
 * status history. Dialogs are scripted in advance, and an empty script states that no question may
 * be asked. The panel is a single shared instance, so it has to be freed between tests.
 */
#include "areas/jobs/control/job_ctrl_pnl.h"

#include <gtest/gtest.h>

#include "areas/jobs/control/jcp_status_popup.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job_commands.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/imports/rtf_builder.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

class JobCtrlPnlTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    // Dates are taken from the server, so "today" in the test data is the same day that the
    // database reports.
    today_ = core::GetServerDate();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  }
  void TearDown() override {
    // Frees a panel that a test left open; the next test would otherwise be given this one, with
    // its ticks and its filter.
    if (TFrmJobCtrlPnl* panel = TFrmJobCtrlPnl::Instance()) panel->Free();
    ui::Application().ProcessMessages();
    JobsDbTest::TearDown();
  }
  // A make job with its primary output (10 to make); start and end in days from today.
  void MakeJob(const std::string& jobNo, const std::string& status, int start = 0, int end = 5) {
    // Release and finish dates are set to yesterday whatever the status is. A test that expects
    // such a date to be cleared, or to be today, therefore sees a real change.
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, JOBS_JOBDAYS, RELEDATE, FINIDATE) "
         "VALUES (?, ?, 'MAKE', ?, ?, ?, 3, ?, ?)",
         {jobNo, jobNo + " name", status, today_ + start, today_ + end, today_ - 1.0, today_ - 1.0});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, LINETYPE, INOUT, QTY, ACTQTY, PRIMOUT) "
         "VALUES (?, ?, 10, 'GEAR', 'Gear wheel', 'Stock', 'Output', 10, 0, 'T')",
         {++line_, jobNo});
  }
  // Adds a material line required today and returns its JOBDETNO. The number comes from the
  // counter that MakeJob uses too, so lines of several jobs never collide.
  double StockInput(const std::string& jobNo, const std::string& item, double qty, double issued = 0) {
    const double no = ++line_;
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, DESCRIPT, QTY, ACTQTY, REQDATE, "
         "SUBCON_SERV_ELIGIBLE) VALUES (?, ?, ?, 'Stock', 'Input', ?, ?, ?, ?, ?, 'F')",
         {no, jobNo, no, item, item + " part", qty, issued, today_});
    return no;
  }
  void OnHand(const std::string& item, double qty) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND) VALUES (?, ?, 'EA', 'P', ?)",
         {item, item + " part", qty});
  }
  int Events(const std::string& jobNo, int event) {
    return static_cast<int>(
        Number("SELECT COUNT(*) FROM JOBAUDIT WHERE JOBAUDIT_JOBNO = :P1 AND JOBAUDIT_EVENTID = :P2", {jobNo, event}));
  }
  // Counts the history rows that lead to the given status, not the job's present status. A job
  // changed by plain SQL in a test has none.
  int History(const std::string& jobNo, const std::string& status) {
    return static_cast<int>(Number("SELECT COUNT(*) FROM JOBSTATS WHERE JOBNO = :P1 AND JOBTOST = :P2", {jobNo, status}));
  }
  std::string Status(const std::string& jobNo) { return Text("SELECT JOBSTATS FROM JOBS WHERE JOBNO = :P1", {jobNo}); }

  // Shows the panel and returns the shared instance. With a job number the panel opens on the list
  // of that job's status; without one it opens on the new jobs.
  TFrmJobCtrlPnl& Open(const std::string& jobNo = "") {
    TFrmJobCtrlPnl::ShowPanel(jobNo);
    TFrmJobCtrlPnl* panel = TFrmJobCtrlPnl::Instance();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  static void SelectAction(TFrmJobCtrlPnl& panel, int action) { panel.rgpAction->UserSelect(action); }
  static bool Locate(db::TMemData& list, const std::string& jobNo) { return list.Locate("JOBNO", base::Variant(jobNo)); }
  // Toggles the tick of the job's row through its grid.
  static void Tick(ui::TDBGrid& grid, db::TMemData& list, const std::string& jobNo) {
    // A failed assertion here leaves only Tick and not the calling test. Going through the grid
    // makes the panel's own handlers run, with their warnings and pending counts, which writing
    // the field would bypass.
    ASSERT_TRUE(Locate(list, jobNo));
    grid.SetFocusedColumn(grid.ColumnByFieldName("CHANGE_STATUS"));
    grid.UserToggleCheck();
  }

  base::TDateTime today_;
  double line_ = 5000;
};

TEST_F(JobCtrlPnlTest, AFullPageHasNoNextPageAndPagingOffShowsAllRecords) {
  for (const char* job : {"R1", "R2", "R3"}) MakeJob(job, "RELEASED");
  TFrmJobCtrlPnl& panel = Open("R1");
  EXPECT_EQ(panel.Action(), jcpReleased);
  // The page size is lowered after opening, so a reload is needed before it takes effect.
  panel.PageSize = 3;
  panel.ReloadAll();
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 3);
  // Three jobs fill the page of three exactly. A next page may be offered only when a fourth job
  // exists, so a full page alone must not count as a sign of more.
  EXPECT_FALSE(panel.HasNextPage);
  EXPECT_FALSE(panel.btnPrev->Visible());
  EXPECT_FALSE(panel.btnNext->Visible());
  EXPECT_EQ(panel.lblPageNo->Caption(), "All Records");
  EXPECT_EQ(panel.sbMain->Panels(0).Text, "Job No: R1");  // positioned at the job it was opened for

  MakeJob("R4", "RELEASED");
  panel.ReloadAll();
  EXPECT_TRUE(panel.HasNextPage);
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 3);
  EXPECT_TRUE(panel.btnNext->Visible() && panel.btnNext->Enabled());
  EXPECT_FALSE(panel.btnPrev->Enabled());
  EXPECT_EQ(panel.lblPageNo->Caption(), "Page 1");
  // Page 2 holds the one job left over from four.
  panel.btnNext->Click();
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 1);
  EXPECT_FALSE(panel.HasNextPage);
  EXPECT_TRUE(panel.btnPrev->Visible() && panel.btnPrev->Enabled());
  EXPECT_EQ(panel.lblPageNo->Caption(), "Page 2");

  // Switches paging off, and all four jobs appear in one list although the page size is still 3.
  panel.mnuPaginate->Click();
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 4);
  EXPECT_FALSE(panel.btnNext->Visible());
  EXPECT_EQ(panel.lblPageNo->Caption(), "All Records");
}

TEST_F(JobCtrlPnlTest, AnEmptyListDisablesLinksAndLeavesTheStatusBarBare) {
  MakeJob("N1", "NEW");
  TFrmJobCtrlPnl& panel = Open();
  EXPECT_TRUE(panel.btnLinks->Enabled());
  // The one job is new, so the finished list is empty.
  SelectAction(panel, jcpFinished);
  EXPECT_TRUE(panel.dxFinishedJobs.IsEmpty());
  EXPECT_FALSE(panel.btnLinks->Enabled());
  EXPECT_EQ(panel.sbMain->Panels(0).Text, "Job No: ");
  EXPECT_EQ(panel.sbMain->Panels(1).Text, "Job Name: ");
  TScriptedDialogs dialogs;  // "&Update" asks nothing
  panel.btnUpdateFinished->Click();
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(JobCtrlPnlTest, AutoSelectTicksOnlyJobsStartingByTodayWithMaterialAllocated) {
  // Ten bolts cover the 4 + 4 that N1 and N2 need, while one nut cannot cover the 40 of N3. N4 has
  // no material lines and counts as allocated.
  OnHand("BOLT", 10);
  MakeJob("N1", "NEW", 0);   // today, allocated: state 1
  StockInput("N1", "BOLT", 4);
  MakeJob("N2", "NEW", 3);   // later, allocated: state 3
  StockInput("N2", "BOLT", 4);
  OnHand("NUT", 1);
  MakeJob("N3", "NEW", -1);  // started, short: state 2
  StockInput("N3", "NUT", 40);
  // A work centre with queue control and no buffer days is reported as "Full", which keeps N4
  // unticked although its material is there.
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_QCONTROL, BUFFERDAYS) VALUES ('FULL', 'T', 0)");
  MakeJob("N4", "NEW", 0);  // allocated, but its first work centre has no queue room
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, SATAUS) VALUES (1, 'N4', '10', 'FULL', "
       "'F', 'Next')");
  TFrmJobCtrlPnl& panel = Open();
  struct TCase {
    const char* job;
    int state;
    const char* tick;
    const char* queue;
  } cases[] = {{"N1", 1, "T", "None"}, {"N2", 3, "F", "None"}, {"N3", 2, "F", "None"}, {"N4", 1, "F", "Full"}};
  // A tick needs state 1 and room in the queue together: N2 fails on its start date, N3 on its
  // material and N4 on its queue.
  panel.btnAutoSelect->Click();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.job);
    ASSERT_TRUE(Locate(panel.dxNewJobs, c.job));
    EXPECT_EQ(panel.dxNewJobs.FieldByName("MATALLOC_IMG_IDX").AsInteger(), c.state);
    // The state is drawn as a picture of the column's own list, not left blank.
    ui::TGridColumn* material = panel.grdNewJobs->ColumnByFieldName("MATALLOC_IMG_IDX");
    ASSERT_NE(material->Images, nullptr);
    const ui::TCellDrawInfo cell = panel.grdNewJobs->DrawCell(panel.grdNewJobs->FocusedRow(), material);
    ASSERT_EQ(cell.ImageIndex, c.state);
    EXPECT_FALSE(material->Images->Images(cell.ImageIndex).Empty());
    EXPECT_EQ(panel.dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), c.tick);
    EXPECT_EQ(panel.dxNewJobs.FieldByName("FIRSTSEQ_WC_STATUS").AsString(), c.queue);
  }
  EXPECT_EQ(panel.PendingNew, 1);
  // While ticks are pending the actions are locked and a label says so, which keeps the user on
  // the list until they are posted or cancelled.
  EXPECT_FALSE(panel.ActionsEnabled());
  EXPECT_TRUE(panel.lblActions1->Visible());
  // Each state, the stock status and both override marks have a picture of their own.
  const ui::TImageList& images = *panel.grdNewJobs->ColumnByFieldName("IMG_IDX")->Images;
  ASSERT_EQ(images.Count(), 7);
  EXPECT_EQ(panel.grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE")->Images, &images);
  for (int i = 0; i < images.Count(); ++i)
    for (int j = i + 1; j < images.Count(); ++j) EXPECT_FALSE(images.Images(i) == images.Images(j)) << i << " " << j;

  // By hand a state-3 job is ticked without a warning (no modal form is expected).
  TModalScript modal;
  Tick(*panel.grdNewJobs, panel.dxNewJobs, "N2");
  EXPECT_EQ(panel.dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), "T");
  EXPECT_EQ(panel.PendingNew, 2);
  // Cancel drops all ticks of the list, the one set by the button as well as the one set by hand.
  panel.btnCancelNew->Click();
  EXPECT_EQ(panel.PendingNew, 0);
  EXPECT_TRUE(panel.ActionsEnabled());
}

TEST_F(JobCtrlPnlTest, TickingAShortJobWarnsAndDoNotReleaseUnticksIt) {
  // One bolt against the 4 needed leaves both jobs short: N1 starts today and gets state 2, N2
  // starts in two days and gets state 4.
  OnHand("BOLT", 1);
  MakeJob("N1", "NEW", 0);
  StockInput("N1", "BOLT", 4);  // state 2
  MakeJob("N2", "NEW", 2);
  StockInput("N2", "BOLT", 4);  // state 4
  TFrmJobCtrlPnl& panel = Open();
  for (const char* job : {"N1", "N2"}) {
    SCOPED_TRACE(job);
    TModalScript modal;
    modal.On<TfrmJobReleaseWarning>([](TfrmJobReleaseWarning& form) {
      EXPECT_EQ(form.lblMatAlloc->Caption(), "Shortages");
      // The user declines the release, so the tick that opened the warning has to be taken back
      // and nothing may stay pending.
      form.rbDoNotRelease->UserClick();
      form.btnOK->Click();
    });
    Tick(*panel.grdNewJobs, panel.dxNewJobs, job);
    EXPECT_EQ(modal.Shown().size(), 1u);
    EXPECT_EQ(panel.dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), "F");
    EXPECT_EQ(panel.PendingNew, 0);
    EXPECT_TRUE(panel.ActionsEnabled());
  }
  TModalScript release;
  release.On<TfrmJobReleaseWarning>([](TfrmJobReleaseWarning& form) {
    form.rbRelease->UserClick();
    form.btnOK->Click();
  });
  // N1 is unticked again after the loop, so this toggle sets the tick. Choosing release keeps it.
  Tick(*panel.grdNewJobs, panel.dxNewJobs, "N1");
  EXPECT_EQ(panel.dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), "T");
  EXPECT_FALSE(panel.ActionsEnabled());
}

// The release event names the material state the job was released in.
TEST_F(JobCtrlPnlTest, EachReleasedJobWritesTheEventOfItsMaterialState) {
  OnHand("BOLT", 10);
  OnHand("NUT", 1);
  const struct TCase {
    const char* job;
    int start;
    const char* item;
    int state, event;
  } cases[] = {{"N1", 0, "BOLT", 1, 2}, {"N2", -1, "NUT", 2, 3}, {"N3", 3, "BOLT", 3, 12}, {"N4", 2, "NUT", 4, 13}};
  // Ten bolts cover N1 and N3 with 4 each, and the single nut leaves N2 and N4 short. Crossed with
  // start dates on either side of today this gives each of the four states once.
  for (const TCase& c : cases) {
    MakeJob(c.job, "NEW", c.start);
    StockInput(c.job, c.item, 4);
  }
  TFrmJobCtrlPnl& panel = Open();
  TModalScript release;
  // Answers the shortage warning that the two jobs without enough nuts bring up.
  release.On<TfrmJobReleaseWarning>([](TfrmJobReleaseWarning& form) {
    form.rbRelease->UserClick();
    form.btnOK->Click();
  });
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.job);
    Tick(*panel.grdNewJobs, panel.dxNewJobs, c.job);
    EXPECT_EQ(panel.dxNewJobs.FieldByName("MATALLOC_IMG_IDX").AsInteger(), c.state);
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrNo);
    panel.btnUpdateNew->Click();
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.job);
    EXPECT_EQ(Status(c.job), "RELEASED");
    // Counts the events of all kinds. Together with the next check it shows that the expected
    // event is the only one written, without a second release event beside it.
    EXPECT_EQ(static_cast<int>(Number("SELECT COUNT(*) FROM JOBAUDIT WHERE JOBAUDIT_JOBNO = :P1", {c.job})), 1);
    EXPECT_EQ(Events(c.job, c.event), 1);
  }
}

TEST_F(JobCtrlPnlTest, ReleasingWritesEventAndStatusTogetherAndPrintsOneTravelerRun) {
  MakeJob("N1", "NEW");
  MakeJob("N2", "NEW");
  MakeJob("N3", "NEW");
  // N3's status change fails on the server.
  Exec("CREATE TRIGGER T_JCP_FAIL FOR JOBS BEFORE UPDATE AS BEGIN IF (NEW.JOBNO = 'N3' AND NEW.JOBSTATS = "
       "'RELEASED') THEN NEW.JOBS_JOBDAYS = 1 / 0; END");
  std::vector<std::pair<std::string, std::string>> runs;
  // Stands in for the report runner and records the code and key of each run. It refers to a local
  // vector, so it is cleared right after the update.
  coreui::TVyxFormLinker::Hooks().startReportRunner = [&](const std::string& code, const std::string& key) {
    runs.emplace_back(code, key);
    return true;
  };
  TFrmJobCtrlPnl& panel = Open();
  panel.btnAutoSelect->Click();
  EXPECT_EQ(panel.PendingNew, 3);
  // Another user releases N2 after the panel loaded it.
  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'N2'");
  {
    TScriptedDialogs dialogs;
    // Sends server errors to the scripted dialogs for this block only; the handler in place before
    // is put back at its end.
    const core::TErrorBoxHandler saved = core::UseDialogsForErrorBox();
    // The script gives both dialogs of one update: the failure of N3 is reported and the traveler
    // question still follows for the jobs that went through.
    dialogs.Expect(ui::TMsgDlgType::mtError, "updating job status", ui::mrOk);
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "print a traveler", ui::mrYes);
    panel.btnUpdateNew->Click();
    core::SetErrorBoxHandler(saved);
  }
  coreui::TVyxFormLinker::Hooks().startReportRunner = {};
  // One run covers all released jobs, with the numbers joined by a comma in its key.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::pair<std::string, std::string>{"TRAV", "N1,N2"}));
  EXPECT_EQ(panel.ReleasedJobs(), (std::vector<std::string>{"N1", "N2"}));
  EXPECT_EQ(Status("N1"), "RELEASED");
  EXPECT_EQ(Events("N1", 2), 1);
  EXPECT_EQ(History("N1", "RELEASED"), 1);
  EXPECT_FALSE(Scalar("SELECT RELEDATE FROM JOBS WHERE JOBNO = 'N1'").IsNullOrEmpty());
  EXPECT_EQ(Events("N2", 2), 1);  // released first by the other user: the event, no history of ours
  EXPECT_EQ(History("N2", "RELEASED"), 0);
  EXPECT_EQ(Status("N3"), "NEW");  // its failure keeps neither the change nor the event
  EXPECT_EQ(Events("N3", 2), 0);
  // Only N3 is still new and stays in the list. Its failure does not leave the actions locked.
  EXPECT_EQ(panel.dxNewJobs.RecordCount(), 1);
  EXPECT_TRUE(panel.ActionsEnabled());
}

TEST_F(JobCtrlPnlTest, ClosingTickedFinishedJobsAsksThenClosesThemWithTheirSequences) {
  MakeJob("F1", "FINISHED");
  MakeJob("F2", "FINISHED");
  // A sequence that is still started, to show that closing the job closes its sequences too.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS) VALUES (1, 'F1', '10', 'F', 'Started')");
  TFrmJobCtrlPnl& panel = Open("F1");
  EXPECT_EQ(panel.Action(), jcpFinished);
  {
    TScriptedDialogs none;  // Select All asks none of the per-job questions
    panel.btnSelectAllFinished->Click();
  }
  EXPECT_EQ(panel.PendingFinished, 2);
  EXPECT_FALSE(panel.ActionsEnabled());
  {
    TScriptedDialogs dialogs;
    // Answering No must leave the jobs as they are. The ticks stay, since the second click asks
    // about them again without a new selection.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Close the selected jobs?", ui::mrNo);
    panel.btnUpdateFinished->Click();
  }
  EXPECT_EQ(Status("F1"), "FINISHED");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to Close the selected jobs?", ui::mrYes);
    panel.btnUpdateFinished->Click();
  }
  for (const char* job : {"F1", "F2"}) {
    SCOPED_TRACE(job);
    EXPECT_EQ(Status(job), "CLOSED");
    EXPECT_FALSE(Scalar("SELECT CLOSEDATE FROM JOBS WHERE JOBNO = :P1", {job}).IsNullOrEmpty());
    // Event 9 is the closing of a job, and each job gets exactly one.
    EXPECT_EQ(Events(job, 9), 1);
  }
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 1"), "Closed");
  EXPECT_TRUE(panel.dxFinishedJobs.IsEmpty());
  EXPECT_EQ(panel.PendingFinished, 0);
}

// A finished job's variance is its inputs at actual cost, plus the costs of its closed sequences, less its outputs
// at actual cost: the labour and overhead of a sequence still open are not in it. A job without costs shows 0.
TEST_F(JobCtrlPnlTest, TheVarianceCountsInputsAndClosedSequencesLessOutputsAtActualCost) {
  MakeJob("V1", "FINISHED");
  MakeJob("V2", "FINISHED");
  // The output is worth 1 x 546.76 at actual cost. V2 gets no costs at all.
  Exec("UPDATE JOBDETL SET ACTQTY = 1, ACTCOST = 546.76 WHERE JOBNO = 'V1' AND INOUT = 'Output'");
  const double belt = StockInput("V1", "BELT", 1, 1);
  Exec("UPDATE JOBDETL SET ACTCOST = 8.40 WHERE JOBDETNO = ?", {belt});
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS) VALUES (1, 'V1', '10', 'F', 'Closed')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS) VALUES (2, 'V1', '20', 'F', 'Started')");
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, STAGE, REFNO, COST) VALUES (1, 'V1', '10', 1, 100)");
  // Sequence 20 is still started, so its 60 and 24 must not appear in the result.
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, STAGE, REFNO, COST) VALUES (2, 'V1', '20', 2, 60)");
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, STAGE, REFNO, COST) VALUES (3, 'V1', '20', 2, 24)");
  TFrmJobCtrlPnl& panel = Open();
  SelectAction(panel, jcpFinished);
  ASSERT_TRUE(Locate(panel.dxFinishedJobs, "V1"));
  // The expected value is -438.36, negative because the outputs are worth more than the costs
  // counted so far.
  EXPECT_NEAR(panel.dxFinishedJobs.FieldByName("VARIANCE").AsFloat(), 8.40 + 100 - 546.76, 1e-9);
  ASSERT_TRUE(Locate(panel.dxFinishedJobs, "V2"));
  // Checked apart from the value, so that the 0 is known to be a stored figure and not a NULL.
  EXPECT_FALSE(panel.dxFinishedJobs.FieldByName("VARIANCE").IsNull());
  EXPECT_EQ(panel.dxFinishedJobs.FieldByName("VARIANCE").AsFloat(), 0);
}

TEST_F(JobCtrlPnlTest, TheSearchAndTheJobFilterLimitTheList) {
  MakeJob("A100", "RELEASED");
  MakeJob("B200", "RELEASED");
  Exec("UPDATE JOBDETL SET REFID = 'PULLEY' WHERE JOBNO = 'B200'");
  {
    TModalScript modal;
    // Opened for one job as a modal form, the panel lists that job alone, although B200 is
    // released too.
    modal.On<TFrmJobCtrlPnl>([](TFrmJobCtrlPnl& panel) {
      EXPECT_TRUE(panel.JobFilter);
      EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 1);
      EXPECT_EQ(panel.dxReleasedJobs.FieldByName("JOBNO").AsString(), "A100");
      EXPECT_FALSE(panel.MakeJobs1->Visible());
      panel.SetModalResult(ui::mrCancel);
    });
    TFrmJobCtrlPnl::ShowModalForJob("A100");
    EXPECT_EQ(modal.Shown().size(), 1u);
  }
  ui::Application().ProcessMessages();
  // A closed job cannot be opened in the panel, and the call raises just as it does for an unknown
  // number.
  Exec("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'B200'");
  EXPECT_THROW(TFrmJobCtrlPnl::ShowModalForJob("B200"), core::EVyxError);
  // The failed call may leave an instance behind. It is freed so that Open below starts from a
  // fresh panel.
  if (TFrmJobCtrlPnl::Instance()) TFrmJobCtrlPnl::Instance()->Free();
  Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'B200'");

  testing_support::TTestClock clock;
  TFrmJobCtrlPnl& panel = Open("A100");
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 2);  // positioned at the job, not limited to it
  // The text has a leading blank, is in lower case and is only part of the item PULLEY, and it
  // still has to find B200.
  panel.edtSearch->SetText(" pull");
  // The search waits for a pause in typing: at 700 on the test clock the list is unchanged, at 800
  // it has been filtered.
  clock.Advance(700);
  EXPECT_EQ(panel.dxReleasedJobs.RecordCount(), 2);
  clock.Advance(100);
  ASSERT_EQ(panel.dxReleasedJobs.RecordCount(), 1);
  EXPECT_EQ(panel.dxReleasedJobs.FieldByName("JOBNO").AsString(), "B200");
  EXPECT_FALSE(panel.chkJobFilter->Visible());  // the search dropped the job filter
}

TEST_F(JobCtrlPnlTest, OpeningForAnUnknownJobRaises) {
  EXPECT_THROW(TFrmJobCtrlPnl::ShowPanel("NOPE"), core::EVyxError);
}

// ---- the override dialog

TEST_F(JobCtrlPnlTest, TheOverrideDialogOffersWhatThePostingsAndWarningsAllow) {
  // One row gives the job's postings and warning levels and what the dialog must offer for them.
  // In the levels 0 means nothing to report, 1 partial and 2 missing. A single 2 turns the finish
  // choice into "Finish Incomplete", while levels of 1 leave it at "Finish Manual".
  struct TCase {
    const char* name;
    bool postings;
    TJobWarningLevels levels;
    bool newShown;
    const char* finishCaption;
    bool warnings, explanation;
    const char* message;  // expected in the warnings, empty for none
    TJobStatusChange code;
  } cases[] = {
      {"no postings", false, {}, true, "Finish no Transactions", true, false,
       "No transactions have been performed against this job.", jscBackToNew},
      {"complete", true, {}, false, "Finish Manual", false, false, "", jscFinishManual},
      {"partial", true, {0, 0, 1, 1, 0}, false, "Finish Manual", true, true,
       "Issue Status: One or more job lines have an issue quantity less than the job quantity.", jscFinishManual},
      {"missing", true, {2, 0, 0, 0, 1}, false, "Finish Incomplete (not recommended)", true, true,
       "Sequence Status: There are one or more sequences that are not closed.", jscFinishIncomplete},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TJobStatusChangeArgs args;
    args.JobNo = "R1";
    args.Status = "RELEASED";
    args.JobQty = 10;
    args.HasTransactions = c.postings;
    args.Levels = c.levels;
    TModalScript modal;
    modal.On<TfrmJCPJobStatusChangePopup>([&](TfrmJCPJobStatusChangePopup& form) {
      EXPECT_EQ(form.rbReleasedToNew->Visible(), c.newShown);
      EXPECT_EQ(form.rbReleasedToFinished->Caption(), c.finishCaption);
      EXPECT_EQ(form.pnlWarnings->Visible(), c.warnings);
      EXPECT_EQ(form.pnlExplanation->Visible(), c.explanation);
      const std::string plain = ui::TRichEdit::RtfToPlain(form.reWarnings->RichText());
      if (*c.message) { EXPECT_NE(plain.find(c.message), std::string::npos) << plain; }
      // The way back to new is preselected whenever it is shown, so pressing OK without another
      // click returns jscBackToNew in the first case.
      EXPECT_EQ(form.rbReleasedToNew->Checked(), c.newShown);
      form.btnOK->Click();
    });
    TJobStatusChange change = jscNone;
    EXPECT_EQ(TfrmJCPJobStatusChangePopup::Execute(args, change), ui::mrOk);
    EXPECT_EQ(change, c.code);
  }
  // Cancel changes nothing.
  TModalScript cancel;
  cancel.On<TfrmJCPJobStatusChangePopup>([](TfrmJCPJobStatusChangePopup& form) { form.btnCancel->Click(); });
  // Starts from a different value, so the check below proves that cancelling sets the result to
  // jscNone.
  TJobStatusChange change = jscFinishManual;
  EXPECT_EQ(TfrmJCPJobStatusChangePopup::Execute({}, change), ui::mrCancel);
  EXPECT_EQ(change, jscNone);
}

TEST_F(JobCtrlPnlTest, TheWarningsAreRedForMissingAndBlackForPartial) {
  TJobStatusChangeArgs args;
  args.HasTransactions = true;
  // The second level concerns the hours and the fourth the issues, so one message is of the
  // missing kind and one of the partial kind.
  args.Levels = {0, 2, 0, 1, 0};
  const std::string rtf = TfrmJCPJobStatusChangePopup::WarningsRtf(args);
  const std::string plain = ui::TRichEdit::RtfToPlain(rtf);
  const size_t hours = plain.find("Hours Status"), issues = plain.find("Issue Status");
  ASSERT_NE(hours, std::string::npos);
  ASSERT_NE(issues, std::string::npos);
  EXPECT_LT(hours, issues);
  EXPECT_EQ(plain.find("Warning Messages:"), plain.find_first_not_of("\r\n "));
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos);  // red in the colour table
  EXPECT_NE(rtf.find("Arial"), std::string::npos);
  args.Levels = {};
  // Without warnings the text is empty, with neither the heading nor an empty RTF frame.
  EXPECT_EQ(TfrmJCPJobStatusChangePopup::WarningsRtf(args), "");
}

// ---- the override on the panel

TEST_F(JobCtrlPnlTest, AReleasedJobWithoutPostingsGoesBackToNewWithItsDatesRecomputed) {
  // The stored end date is today + 9, which does not fit a start at today - 2 with three job days.
  // The end date must therefore be computed anew from the start when the job goes back to new.
  MakeJob("R1", "RELEASED", -2, 9);
  TFrmJobCtrlPnl& panel = Open("R1");
  TModalScript modal;
  modal.On<TfrmJCPJobStatusChangePopup>([](TfrmJCPJobStatusChangePopup& form) {
    EXPECT_TRUE(form.rbReleasedToNew->Visible());
    EXPECT_EQ(form.rbReleasedToFinished->Caption(), "Finish no Transactions");
    form.btnOK->Click();
  });
  panel.grdReleasedJobs->UserClickCell(0, panel.grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE"));
  ASSERT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(Status("R1"), "NEW");
  EXPECT_TRUE(Scalar("SELECT RELEDATE FROM JOBS WHERE JOBNO = 'R1'").IsNullOrEmpty());
  const base::TDateTime end = core::TJobUtils::GetJobFinishDateFromStartDate(today_ - 2.0, 3);
  EXPECT_EQ(base::DateOf(Scalar("SELECT ENDDATE FROM JOBS WHERE JOBNO = 'R1'").AsDateTime()), end);
  // Event 4 records the return from released to new.
  EXPECT_EQ(Events("R1", 4), 1);
  EXPECT_EQ(History("R1", "NEW"), 1);
  EXPECT_TRUE(panel.dxReleasedJobs.IsEmpty());
}

TEST_F(JobCtrlPnlTest, BackToNewForAJobThatLeftReleasedMeanwhileRecordsNothing) {
  MakeJob("R1", "RELEASED");
  TFrmJobCtrlPnl& panel = Open("R1");
  // The panel still shows R1 as released, so the dialog opens as usual. The status has to be
  // checked again at the time of writing.
  Exec("UPDATE JOBS SET JOBSTATS = 'FINISHED' WHERE JOBNO = 'R1'");
  TModalScript modal;
  modal.On<TfrmJCPJobStatusChangePopup>([](TfrmJCPJobStatusChangePopup& form) { form.btnOK->Click(); });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "no longer RELEASED", ui::mrOk);
  panel.grdReleasedJobs->UserClickCell(0, panel.grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE"));
  EXPECT_EQ(Status("R1"), "FINISHED");
  EXPECT_EQ(Events("R1", 4), 0);
  EXPECT_EQ(History("R1", "NEW"), 0);
}

TEST_F(JobCtrlPnlTest, AJobWithPostingsIsFinishedByHandWithTheEventOfItsWarnings) {
  struct TCase {
    const char* job;
    double issued;
    int event;
    const char* caption;
  } cases[] = {{"R1", 4, 6, "Finish Manual"}, {"R2", 0, 7, "Finish Incomplete (not recommended)"}};
  for (const TCase& c : cases) {
    MakeJob(c.job, "RELEASED");
    // The whole output of 10 is made in both jobs, so the issued material alone decides between
    // the two events: 4 of 4 gives event 6, 0 of 4 gives event 7.
    Exec("UPDATE JOBDETL SET ACTQTY = 10 WHERE JOBNO = ? AND INOUT = 'Output'", {c.job});
    StockInput(c.job, "BOLT", 4, c.issued);
    // A posted entry for the job, which is why the dialog no longer offers the way back to new.
    Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, QTY) VALUES (?, ?, 1)", {++line_, c.job});
  }
  TFrmJobCtrlPnl& panel = Open("R1");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.job);
    TModalScript modal;
    modal.On<TfrmJCPJobStatusChangePopup>([&](TfrmJCPJobStatusChangePopup& form) {
      EXPECT_FALSE(form.rbReleasedToNew->Visible());
      EXPECT_EQ(form.rbReleasedToFinished->Caption(), c.caption);
      EXPECT_EQ(form.pnlWarnings->Visible(), c.event == 7);
      form.btnOK->Click();
    });
    ASSERT_TRUE(Locate(panel.dxReleasedJobs, c.job));
    panel.grdReleasedJobs->SetFocusedColumn(panel.grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE"));
    // Calls the click handler directly; it goes by the focused column and the current row, so both
    // are set first.
    panel.grdReleasedJobsClick();
    EXPECT_EQ(Status(c.job), "FINISHED");
    // MakeJob stored yesterday as the finish date, so today's date shows that it was written
    // again.
    EXPECT_EQ(base::DateOf(Scalar("SELECT FINIDATE FROM JOBS WHERE JOBNO = :P1", {c.job}).AsDateTime()), today_);
    EXPECT_EQ(Events(c.job, c.event), 1);
    EXPECT_EQ(History(c.job, "FINISHED"), 1);
  }
}

TEST_F(JobCtrlPnlTest, AFinishedJobReturnsToReleasedFromThePickList) {
  MakeJob("F1", "FINISHED");
  MakeJob("F2", "FINISHED");
  TFrmJobCtrlPnl& panel = Open("F1");
  ui::TGridColumn* status = panel.grdFinishedJobs->ColumnByFieldName("JOBSTATS");
  {
    TScriptedDialogs none;  // the same status: nothing asked, nothing done
    EXPECT_FALSE(panel.grdFinishedJobsJOBSTATSCloseUp("FINISHED"));
  }
  // With a job ticked for closing the change is refused.
  panel.btnSelectAllFinished->Click();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "have not posted those changes yet", ui::mrOk);
    // False means that the new value was refused. The ticks have to be posted or cancelled before
    // a status can be changed from the list.
    EXPECT_FALSE(panel.grdFinishedJobsJOBSTATSCloseUp("RELEASED"));
  }
  panel.btnCancelFinished->Click();
  ASSERT_TRUE(Locate(panel.dxFinishedJobs, "F1"));
  panel.grdFinishedJobs->SetFocusedColumn(status);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "change the status of job F1 from FINISHED to RELEASED?",
                   ui::mrYes);
    // Picks the value through the grid as a user would, so the question and the change run from
    // the grid's own event.
    panel.grdFinishedJobs->UserEditCell("RELEASED");
  }
  // Lets posted messages run before the list is checked, so that work put off until after the edit
  // is done.
  ui::Application().ProcessMessages();
  EXPECT_EQ(Status("F1"), "RELEASED");
  EXPECT_TRUE(Scalar("SELECT FINIDATE FROM JOBS WHERE JOBNO = 'F1'").IsNullOrEmpty());
  // Event 8 records the return from finished to released, and the finish date is cleared with it.
  EXPECT_EQ(Events("F1", 8), 1);
  EXPECT_EQ(History("F1", "RELEASED"), 1);
  EXPECT_EQ(panel.dxFinishedJobs.RecordCount(), 1);
  EXPECT_FALSE(Locate(panel.dxFinishedJobs, "F1"));
}

}  // namespace

namespace {

TEST_F(JobCtrlPnlTest, TheFirstSequencePanelShowsTheQueueAndStaysClosedWithoutAnInsideSequence) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_QCONTROL, BUFFERDAYS) VALUES ('MILL', 'T', 0)");
  MakeJob("N1", "NEW");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, PROCESS_ID, WORKCENTERNAME, ISOUTSIDE, SATAUS) VALUES (1, 'N1', '10', "
       "'TURN', 'MILL', 'F', 'Next')");
  MakeJob("N2", "NEW");
  // N2 starts with an outside sequence, so it shows "Subcon" and there is no queue to display.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, SATAUS) VALUES (2, 'N2', '10', 'PLATE', "
       "'T', 'Next')");
  TFrmJobCtrlPnl& panel = Open();
  ASSERT_TRUE(Locate(panel.dxNewJobs, "N1"));
  // The popup handler returns whether the panel may open and fills its labels from the current
  // row.
  EXPECT_TRUE(panel.grdNewJobsFIRSTSEQ_WC_STATUSPopup());
  EXPECT_EQ(panel.lblFsProcess->Caption(), "Process ID: TURN");
  EXPECT_EQ(panel.lblFsQueueDays->Caption(), "Queue Days: 0.00");
  EXPECT_EQ(panel.lblFsQueueDays->Font().Color, static_cast<ui::TColor>(255));  // no buffer left
  ASSERT_TRUE(Locate(panel.dxNewJobs, "N2"));
  EXPECT_EQ(panel.dxNewJobs.FieldByName("FIRSTSEQ_WC_STATUS").AsString(), "Subcon");
  EXPECT_FALSE(panel.grdNewJobsFIRSTSEQ_WC_STATUSPopup());  // cancelled without a word
  EXPECT_FALSE(panel.pnlFirstSeq->Visible());
}

TEST_F(JobCtrlPnlTest, ClosingWithTicksAsksAndReopeningDropsThemWithoutAQuestion) {
  MakeJob("N1", "NEW");
  TFrmJobCtrlPnl& panel = Open();
  panel.btnAutoSelect->Click();
  ASSERT_EQ(panel.PendingNew, 1);
  {
    TModalScript modal;
    modal.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc& dlg) {
      EXPECT_NE(dlg.lblMsg->Caption().find("flagged for release"), std::string::npos);
      // Cancel in the question keeps the panel open with its ticks, and no job has been changed.
      dlg.btnCancel->Click();
    });
    panel.Close();
    ui::Application().ProcessMessages();
  }
  ASSERT_EQ(TFrmJobCtrlPnl::Instance(), &panel);
  EXPECT_EQ(Status("N1"), "NEW");
  TScriptedDialogs none;
  // Showing the panel that is already open reloads it and discards the tick. The empty script
  // makes sure that no question comes up on the way.
  TFrmJobCtrlPnl::ShowPanel("");
  EXPECT_EQ(panel.PendingNew, 0);
  EXPECT_EQ(panel.dxNewJobs.FieldByName("CHANGE_STATUS").AsString(), "F");
  EXPECT_TRUE(panel.ActionsEnabled());
}

TEST_F(JobCtrlPnlTest, TheWorkInProcessLinksAndTheOverrideHint) {
  MakeJob("R1", "RELEASED");
  TFrmJobCtrlPnl& panel = Open("R1");
  EXPECT_TRUE(panel.miJobIssues->Visible());
  EXPECT_TRUE(panel.JobInquiry1->Visible());
  ui::TDBGrid& grid = *panel.grdReleasedJobs;
  const ui::TRect cell = grid.CellRect(0, grid.ColumnByFieldName("STATUSOVERRIDE"));
  // Points at the middle of the override cell, where the grid offers a hint and the hand cursor.
  grid.OnMouseMove(&grid, 0, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  EXPECT_EQ(grid.Hint(), "Job Status Override");
  EXPECT_EQ(grid.Cursor(), ui::crHandPoint);
  const ui::TRect name = grid.CellRect(0, grid.ColumnByFieldName("JOBNO"));
  // Moving on to another column has to take back both the hint and the cursor.
  grid.OnMouseMove(&grid, 0, (name.Left + name.Right) / 2, (name.Top + name.Bottom) / 2);
  EXPECT_EQ(grid.Hint(), "");
  EXPECT_EQ(grid.Cursor(), ui::crDefault);
  SelectAction(panel, jcpFinished);
  EXPECT_FALSE(panel.miJobIssues->Visible());
}

}  // namespace

namespace {

TEST_F(JobCtrlPnlTest, TheMainMenuAndTheLauncherOpenThePanel) {
  MakeJob("R1", "RELEASED");
  jobs::InstallJobCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("MassReleaseClose1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  ASSERT_NE(TFrmJobCtrlPnl::Instance(), nullptr);
  EXPECT_EQ(TFrmJobCtrlPnl::Instance()->Action(), jcpNew);
  // The launcher is called while the panel is open on the new jobs, and it has to switch to the
  // list of R1 and go to that job without limiting the list to it.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowScreen(2, coreui::TLinkArgs::ForKey("R1")));
  EXPECT_EQ(TFrmJobCtrlPnl::Instance()->Action(), jcpReleased);
  EXPECT_EQ(TFrmJobCtrlPnl::Instance()->CurrentJobNo(), "R1");
  EXPECT_FALSE(TFrmJobCtrlPnl::Instance()->JobFilter);
  // Takes out the links that InstallJobCommands put in for the whole test program, so that later
  // tests start without them.
  for (int screen = 0; screen < coreui::kLinkScreenCount; ++screen)
    coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(screen));
  shell::ClearMenuCommands();
}

}  // namespace

namespace {

TEST_F(JobCtrlPnlTest, TheSortWindowsTextOrdersTheActiveListAndDropsTheJobFilter) {
  for (const char* job : {"R1", "R2", "R3"}) MakeJob(job, "RELEASED");
  TFrmJobCtrlPnl& panel = Open("R2");
  panel.dxReleasedJobs.First();
  // All three jobs end on the same day, so the default order "ENDDATE,JOBNO" is decided by the job
  // number.
  EXPECT_EQ(panel.dxReleasedJobs.FieldByName("JOBNO").AsString(), "R1");
  panel.ApplySortText("JOBNO DESC");
  EXPECT_EQ(panel.SortTexts[jcpReleased], "JOBNO DESC");
  // Each list keeps its own sort text, and sorting the released jobs leaves that of the new jobs
  // at its default.
  EXPECT_EQ(panel.SortTexts[jcpNew], TFrmJobCtrlPnl::DefaultSortTexts[jcpNew]);
  panel.dxReleasedJobs.First();
  EXPECT_EQ(panel.dxReleasedJobs.FieldByName("JOBNO").AsString(), "R3");
  EXPECT_TRUE(panel.FilterJobNo().empty());
  // An empty text does not mean unsorted: the list goes back to its default order.
  panel.ApplySortText("");
  EXPECT_EQ(panel.SortTexts[jcpReleased], "ENDDATE,JOBNO");
}

}  // namespace
