/*
 * Drives the labor-tracking form against a test database and checks both what reaches the tables
 * and what stays on the screen. A test seeds rows with SQL, opens the form through ShowLabor,
 * types into its dxActual or dxStandard dataset, and then posts with an Update button, PostEntries
 * or a status change. Messages are answered by scripts, so an expected dialog has to be registered
 * before the step that raises it. The form is a single shared instance, reached through Instance()
 * and freed again after a test.
 */
#include "areas/jobs/labor/job_track_labor.h"

#include <gtest/gtest.h>

#include "areas/jobs/job/seq_status_utils.h"
#include "areas/jobs/job_commands.h"
#include "areas/jobs/labor/shifts.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "areas/jobs/tests/typed_job_number.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

base::TDateTime T(int h, int m) { return base::TDateTime((h * 60 + m) / 1440.0); }

// Job J1 (10 to make) with the actual-hours sequences 10 and 30 at MILL and 20 at ASSY (multi-clock-in), and
// the standard-hours sequence 40 at MILL; worker 7 on the NIGHT shift.
class JobTrackLaborTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    // This row and the one for GLPERIODS give the work dates used below a setup record and an
    // open-ended span of periods to fall into.
    Exec("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 30)");
    Exec("INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2100-12-31')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')");
    // WC_PARTIAL_WORKER is what makes ASSY a multi-clock-in centre. MILL leaves the column unset,
    // and labor posted there carries LABR_PARTIAL_WORKER 'F'.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_PARTIAL_WORKER) VALUES ('ASSY', 'T')");
    Job("J1");
    // The fifth argument decides the tab: sequences with BACKFLUSH 'F' are listed under Actual
    // Hours, those with 'T' under Standard Hours, which gives the counts 3 and 1 in the captions.
    Stage(11, "J1", "10", "MILL", "F", 10);
    Stage(12, "J1", "20", "ASSY", "F", 10);
    Stage(13, "J1", "30", "MILL", "F", 10);
    Stage(14, "J1", "40", "MILL", "T", 10);
    // Day 1899-12-30 is the zero day of TDateTime, so the start is a pure time and the stop, one
    // day later, marks 06:00 on the following morning.
    Exec(
        "INSERT INTO WORKMASTSHIFT (WMSHIFT_UNID, WMSHIFT_CODE, WMSHIFT_DESCRIPTION, WMSHIFT_START, WMSHIFT_STOP) "
        "VALUES (1, 'NIGHT', 'Nights', '1899-12-30 22:00', '1899-12-31 06:00')");
    Exec(
        "INSERT INTO WORKMASTSHIFT_DT (WMSHDT_UNID, WMSHDT_SHIFT_CODE, WMSHDT_START, WMSHDT_STOP, "
        "WMSHDT_DESCRIPTION) VALUES (2, 'NIGHT', '1899-12-31 02:00', '1899-12-31 02:30', 'Meal')");
    // This break runs half an hour past the 06:00 end of the shift, so loading it for a period of
    // 22:00 to 06:00 has to cut it from 60 to 30 minutes.
    Exec(
        "INSERT INTO WORKMASTSHIFT_DT (WMSHDT_UNID, WMSHDT_SHIFT_CODE, WMSHDT_START, WMSHDT_STOP, "
        "WMSHDT_DESCRIPTION) VALUES (3, 'NIGHT', '1899-12-31 05:30', '1899-12-31 06:30', 'Late')");
    Exec(
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, EMPL_SHIFT_CODE) VALUES "
        "(1, 7, 'Smith', 'Ann', 'Active', 'NIGHT')");
    // Two days back, even a period starting at 22:00 on this date has ended before today.
    day_ = base::Date() - 2.0;
  }
  // The form goes before the base fixture is torn down because its queries work on the test
  // database. A test that opened no form, or freed it itself, finds Instance() null here.
  void TearDown() override {
    if (TfrmJobTrackLabor::Instance()) TfrmJobTrackLabor::Instance()->Free();
    JobsDbTest::TearDown();
  }
  // Adds a RELEASED job with one primary output line of 10 pieces. The line takes its key from the
  // generator, so several jobs can be added in one test, but the job has no sequences until Stage
  // is called for it.
  void Job(const std::string& jobNo) {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES (?, 'Gears', 'MAKE', 'RELEASED')", {jobNo});
    Exec(
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, INOUT, QTY, ACTQTY, PRIMOUT, FINAL_RECEIPT) "
        "VALUES (GEN_ID(NEXTUNIID, 1), ?, 10, 'GEAR', 'Stock', 'Output', 10, 10, 'T', '2026-12-01')",
        {jobNo});
  }
  // Adds a sequence in status Next with its three cost rows. The work centre is a Variant so that
  // a test can pass Null and get a sequence whose posting fails. At 5 parts an hour and a
  // utilization of 1, 10 pieces come to 2 standard hours.
  void Stage(double ref, const std::string& jobNo, const std::string& code, const base::Variant& workCentre,
             const std::string& backflush, double orderQty) {
    Exec(
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, ORDERQTY, STARTQTY, "
        "UTILIZATION, PARTSHOUR, SATAUS) VALUES (?, ?, ?, ?, 'F', ?, ?, ?, 1, 5, 'Next')",
        {ref, jobNo, code, workCentre, backflush, orderQty, orderQty});
    // Cost row keys are derived from the sequence key: 11 gives 110, 111 and 112. They stay unique
    // as long as the sequence keys are distinct whole numbers.
    int id = static_cast<int>(ref) * 10;
    for (const char* type : {"LABOR", "SETUP", "FIXOH"})
      Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) VALUES (?, ?, ?, ?, 0)", {id++, jobNo, ref, type});
  }
  // Opens the form on a job and sets the same work date on both tabs. The job must be one that
  // ShowLabor accepts, since a refused job leaves no instance to return. EXPECT is used because
  // the ASSERT macros cannot stand in a function that returns a value.
  TfrmJobTrackLabor& Open(const std::string& jobNo = "J1") {
    TfrmJobTrackLabor::ShowLabor(jobNo, false, "");
    TfrmJobTrackLabor* form = TfrmJobTrackLabor::Instance();
    EXPECT_NE(form, nullptr);
    form->dtpLaborWorkDate->SetDate(day_);
    form->dtpStdWorkDate->SetDate(day_);
    return *form;
  }
  // Enters a start and end time on one Actual Hours row and leaves that row current. The hours are
  // written along with the times because this path bypasses the calculator: 8:00 to 10:00 gives 2.
  // A failed ASSERT here leaves this helper, not the calling test.
  void Timed(TfrmJobTrackLabor& form, const std::string& stage, base::TDateTime start, base::TDateTime end) {
    ASSERT_TRUE(form.dxActual.Locate("STAGE", {base::Variant(stage)}));
    form.dxActual.Edit();
    form.dxActual.FieldByName("NEW_STARTTIME").SetAsFloat(start.value);
    form.dxActual.FieldByName("NEW_ENDTIME").SetAsFloat(end.value);
    form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(HoursBetween(start, end));
    form.dxActual.Post();
  }
  // Close Short chosen for the current sequence of Actual Hours.
  void CloseShort(TfrmJobTrackLabor& form) {
    // The answer to the status dialog has to be in place first, because StatusButtonClick shows it
    // modally and the handler must run while it is open. The argument false stands for the Actual
    // Hours tab.
    testing_support::TModalScript modal;
    modal.On<TfrmChangeStartedSeqStatus>([](TfrmChangeStartedSeqStatus& f) {
      f.rbCloseShort->SetChecked(true);
      f.btnChange->Click();
    });
    form.StatusButtonClick(false);
  }
  base::TDateTime day_;
};

// Sequence 10 runs 8:00 to 12:00, 20 runs 8:30 to 9:00 and 30 runs 10:00 to 11:00. Comparing
// neighbours alone would find nothing, as 20 is exempt at ASSY and does not touch 30. The clash is
// between 10 and 30, so the check has to look past the row in between.
TEST_F(JobTrackLaborTest, ThePostingRowsAreComparedInEveryPairPastAMultiClockInRow) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  EXPECT_EQ(form.lblLaborWorkerName->Caption(), "Smith, Ann");
  EXPECT_EQ(form.tbsActual->Caption(), "Actual Hours (3)");
  EXPECT_EQ(form.tbsStandard->Caption(), "Standard Hours (1)");
  Timed(form, "10", T(8, 0), T(12, 0));
  Timed(form, "20", T(8, 30), T(9, 0));
  Timed(form, "30", T(10, 0), T(11, 0));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Unable to post labor entries.\r\rThe start/stop time intervals for sequences 10 and 30 overlap "
                 "each other:",
                 ui::mrOk);
  form.btnLaborUpdateClick();
  // The overlap stops the whole posting, including sequence 20, which took no part in it.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "0");
}

// The first entry is posted and so exists just in LABORENTRY when the second is typed. The clash
// of 9:30 to 11:00 with 8:00 to 10:00 can therefore be found by looking at stored entries, not by
// comparing rows on the screen.
TEST_F(JobTrackLaborTest, AnEntryOverlappingAPostedOneIsRefusedAndApartOneIsPostedWithItsTimes) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  Timed(form, "10", T(8, 0), T(10, 0));
  form.btnLaborUpdateClick();
  EXPECT_EQ(Text("SELECT CAST(LABORHOUR AS NUMERIC(9,2)) || '|' || EMPNO || '|' || LABR_PARTIAL_WORKER || '|' || "
                 "CAST(CAST(LABR_STOP_TIME AS TIME) AS VARCHAR(20)) FROM LABORENTRY"),
            "2.00|7|F|10:00:00.0000");
  // Posting also adds to the totals of the sequence: 2 hours on STAGE and, at 30 an hour, a LABOR
  // cost of 60.
  EXPECT_DOUBLE_EQ(Number("SELECT LABORHOUR FROM STAGE WHERE REFNO = 11"), 2);
  EXPECT_DOUBLE_EQ(Number("SELECT COST FROM STAGECOST WHERE REFNO = 11 AND TYPES = 'LABOR'"), 60);
  Timed(form, "30", T(9, 30), T(11, 0));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "previously posted labor entry overlaps in time", ui::mrOk);
    form.btnLaborUpdateClick();
  }
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "1");
  // The multi-clock-in work centre may overlap.
  form.dxActual.Locate("STAGE", {base::Variant("30")});
  // The refused entry is still on the row of sequence 30. Zeroing its hours and both times takes
  // it out of the next posting, which would otherwise be refused again.
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(0);
  form.dxActual.FieldByName("NEW_STARTTIME").SetAsFloat(0);
  form.dxActual.FieldByName("NEW_ENDTIME").SetAsFloat(0);
  form.dxActual.Post();
  // These are the same times that were refused at MILL; at ASSY they post beside the 8:00 to 10:00
  // entry.
  Timed(form, "20", T(9, 30), T(11, 0));
  form.btnLaborUpdateClick();
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "2");
}

TEST_F(JobTrackLaborTest, CompletingMoreThanRemainsAsksOnTheFirstSequenceAndIsRefusedOnALaterOne) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  // Types a completed quantity on a sequence and returns what the row kept, so a result of 0 means
  // the quantity was turned down.
  const auto complete = [&](const std::string& stage, double qty) {
    form.dxActual.Locate("STAGE", {base::Variant(stage)});
    form.dxActual.Edit();
    // Turning a quantity down can leave the field assignment through EAbort. Catching it lets the
    // row still be posted and read back.
    try {
      form.dxActual.FieldByName("NEW_COMPL").SetAsFloat(qty);
    } catch (const base::EAbort&) {
    }
    form.dxActual.Post();
    return form.dxActual.FieldByName("NEW_COMPL").AsFloat();
  };
  {
    TScriptedDialogs dialogs;
    // Ten pieces remain on the first sequence, so 12 is an overage of 2. Answering No leaves the
    // field at 0, and Yes keeps the 12.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Overage\t2\r\rDo you wish to accept the overage?", ui::mrNo);
    EXPECT_EQ(complete("10", 12), 0);
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Do you wish to accept the overage?", ui::mrYes);
    EXPECT_EQ(complete("10", 12), 12);
  }
  TScriptedDialogs dialogs;
  // Nothing has been completed on the sequence before 30, so its remaining quantity is 0 and even
  // one piece is too many. A later sequence gets an error with no choice, and the 12 typed but not
  // posted on sequence 10 does not help.
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "The Completed quantity cannot exceed the Remaining quantity.\r\rSequence\t30\rWork Center\tMILL",
                 ui::mrOk);
  EXPECT_EQ(complete("30", 1), 0);
}

// Sequence 10 can be posted by itself and sequence 50, which has no work centre, cannot. The
// checks show that the two are one unit: the failure of 50 also undoes what was written for 10.
TEST_F(JobTrackLaborTest, APostingWhoseLastRowIsRefusedLeavesNothingAndKeepsTheEntries) {
  Stage(15, "J1", "50", base::Variant::Null(), "F", 10);
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(1.5);
  // The arrow marks a status chosen on the screen that has yet to be written to STAGE.
  form.dxActual.FieldByName("SATAUS").SetAsString("-> Started");
  form.dxActual.Post();
  form.dxActual.Locate("STAGE", {base::Variant("50")});
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(2);
  form.dxActual.Post();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError,
                   "An unexpected error caused the update to fail.\r\nJob labor was not updated because of the "
                   "following:\r\nThe Work Center name has not been assigned",
                   ui::mrOk);
    EXPECT_FALSE(form.PostEntries(false));
  }
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "0");
  // The joined text is the status Next followed by the manual-status flag F, so neither was
  // changed by the rolled-back posting.
  EXPECT_EQ(Text("SELECT SATAUS || STAG_MANUAL_STATUS FROM STAGE WHERE REFNO = 11"), "NextF");
  // Stage leaves LABORHOUR unset, so COALESCE turns a possible null into a 0 that can be compared.
  EXPECT_DOUBLE_EQ(Number("SELECT COALESCE(LABORHOUR, 0) FROM STAGE WHERE REFNO = 11"), 0);
  // The posting may have moved the cursor, so the row is located again before its fields are read.
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  EXPECT_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 1.5);
  EXPECT_EQ(form.dxActual.FieldByName("SATAUS").AsString(), "-> Started");
}

// Another user closed the job after the screen loaded it: the labour is refused, nothing is written and the
// typed hours stay.
TEST_F(JobTrackLaborTest, LaborForAJobClosedMeanwhileIsRefusedAndKept) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(1.5);
  form.dxActual.Post();
  // The form loaded J1 as RELEASED, and this change goes past it. The posting can notice it just
  // by reading the status again.
  Dbs().ExecAsAnotherUser("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'J1'");
  {
    TScriptedDialogs dialogs;
    // The message is the one ShowLabor gives when asked to open a job that is not released.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "'J1' is not a RELEASED job with labor routings.", ui::mrOk);
    EXPECT_FALSE(form.PostEntries(false));
  }
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "0");
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  EXPECT_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 1.5);
}

TEST_F(JobTrackLaborTest, APostingMeetingAPendingTransactionLeavesThatTransactionAlone) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(1);
  form.dxActual.Post();
  // Taking the database from one of the form's own queries puts the pending transaction on the
  // connection the form uses.
  db::TDatabase& database = form.qryJobList.Database();
  database.StartTransaction();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "There is currently a pending transaction.", ui::mrOk);
    EXPECT_FALSE(form.PostEntries(false));
  }
  // The transaction is still open, so PostEntries neither committed nor rolled back work that it
  // had not started.
  EXPECT_TRUE(database.InTransaction());
  database.Rollback();
  EXPECT_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 1);
}

TEST_F(JobTrackLaborTest, APostingThatClosesTheLastSequenceFinishesTheJobAndTellsTheOtherScreens) {
  Job("J2");
  // A single sequence with BACKFLUSH 'T' means that there are no Actual Hours rows, so that tab is
  // hidden, and that closing this sequence closes the last one of the job.
  Stage(21, "J2", "10", "MILL", "T", 10);
  Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, QTY) VALUES (1, 'J2', 4)");
  std::vector<std::string> notices;
  // The address of this variable identifies the subscription, so the same address has to be passed
  // to Unsubscribe. The callback holds a reference to the local notices and must be removed before
  // the test returns.
  const int subscriber = 0;
  coreui::GetMessengerSvc().Subscribe(coreui::ptLabourPosted, &subscriber,
                                      [&notices](coreui::TStringObject& n) { notices.push_back(n.Text); });
  TfrmJobTrackLabor& form = Open("J2");
  EXPECT_FALSE(form.tbsActual->TabVisible());
  // Fills the row with the 10 pieces remaining and their standard time, 10 / 5 = 2 hours. At 30 an
  // hour that is a labor cost of 60. No worker is selected, and the standard hours post without
  // one.
  form.PreFillAll();
  form.dxStandard.First();
  EXPECT_EQ(form.dxStandard.FieldByName("NEW_COMPL").AsFloat(), 10);
  EXPECT_DOUBLE_EQ(form.dxStandard.FieldByName("LABOR_COST").AsFloat(), 2 * 30);
  form.btnStdUpdateClick();
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptLabourPosted, &subscriber);
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 21"), "Closed");
  EXPECT_EQ(Text("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J2'"), "FINISHED");
  // Finishing the job also removes its DAILYLOADING row; the next test uses that deletion to make
  // the finish fail.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM DAILYLOADING"), "0");
  EXPECT_EQ(Text("SELECT CAST(LABORHOUR AS NUMERIC(9,2)) || '|' || BCOMPLETE FROM LABORENTRY"), "2.00|T");
  // One posting sends one notice carrying the job number, although it wrote the labor and also
  // finished the job.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "J2");
}

// The labour is committed before the job is finished: a finish that cannot be made leaves the job as it was,
// says that the labour was posted, and takes the entries off the screen so that they are not posted twice.
TEST_F(JobTrackLaborTest, AFinishThatCannotBeMadeLeavesTheJobReleasedAndThePostedLabourOffTheScreen) {
  Job("J2");
  Stage(21, "J2", "10", "MILL", "T", 10);
  Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, QTY) VALUES (1, 'J2', 4)");
  Exec("CREATE EXCEPTION NO_UNLOAD 'Loading kept'");
  // Finishing deletes the job's DAILYLOADING rows, so this trigger breaks that step while the
  // labor posting before it goes through.
  Exec("CREATE TRIGGER DAILYLOADING_KEPT FOR DAILYLOADING BEFORE DELETE AS BEGIN EXCEPTION NO_UNLOAD; END");
  TfrmJobTrackLabor& form = Open("J2");
  form.PreFillAll();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The labor was posted, but Job J2 could not be set to FINISHED status",
                   ui::mrOk);
    form.btnStdUpdateClick();
  }
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "1");
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 21"), "Closed");
  EXPECT_EQ(Text("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J2'"), "RELEASED");
  // JOBSTATS is a table here, not the column of JOBS read above. Having no row for J2 and still
  // having the loading row shows that the failed finish was undone as a whole.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM JOBSTATS WHERE JOBNO = 'J2'"), "0");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM DAILYLOADING"), "1");
  ASSERT_TRUE(form.dxStandard.Active());
  form.dxStandard.First();
  // The row has been read again: its status is the stored Closed, its typed quantity is gone, and
  // with nothing left to post the button is disabled.
  EXPECT_EQ(form.dxStandard.FieldByName("NEW_COMPL").AsFloat(), 0);
  EXPECT_EQ(form.dxStandard.FieldByName("SATAUS").AsString(), "Closed");
  EXPECT_FALSE(form.btnStdUpdate->Enabled());
}

// The sequences cannot be read back after the labour was committed: the screen says it was posted and the entries
// leave the tab, so a second Update cannot post them again.
TEST_F(JobTrackLaborTest, AReloadThatFailsAfterThePostingSaysTheLabourWasPostedAndClearsTheEntries) {
  Exec("CREATE EXCEPTION NO_RELOAD 'Sequences unreadable'");
  // The replacement procedure answers 10 while LABORENTRY is empty and raises an exception once it
  // holds a row. The first load therefore works, and the reload after the commit fails.
  Exec("ALTER PROCEDURE SP_JOB_STAGE_QTY_REMAINING (A_REFNO DOUBLE PRECISION) RETURNS (STAGE_QTY_REMAINING DOUBLE "
       "PRECISION) AS BEGIN IF (EXISTS (SELECT 1 FROM LABORENTRY)) THEN EXCEPTION NO_RELOAD; "
       "STAGE_QTY_REMAINING = 10; SUSPEND; END");
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  Timed(form, "10", T(8, 0), T(10, 0));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The labor was posted, but the sequences of Job J1 could not be reloaded",
                   ui::mrOk);
    form.btnLaborUpdateClick();
  }
  EXPECT_EQ(Text("SELECT COUNT(*) FROM LABORENTRY"), "1");
  EXPECT_FALSE(form.btnLaborUpdate->Enabled());
  // The failed reload must not leave the dataset closed. The sequence is still listed, with its
  // typed hours and times set to zero.
  ASSERT_TRUE(form.dxActual.Active());
  ASSERT_TRUE(form.dxActual.Locate("STAGE", {base::Variant("10")}));
  EXPECT_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 0);
  EXPECT_EQ(form.dxActual.FieldByName("NEW_STARTTIME").AsFloat(), 0);
}

// The job's labour entries are listed under captions a person reads: keys the list holds for reversals stay
// out of sight.
TEST_F(JobTrackLaborTest, TheJobTransactionsListTheEntriesUnderCaptionsWithoutTheirKeys) {
  Job("J2");
  Stage(21, "J2", "10", "MILL", "T", 10);
  TfrmJobTrackLabor& form = Open("J2");
  form.PreFillAll();
  form.btnStdUpdateClick();
  // The tab is chosen as a user would choose it, after the posting, so the list has one entry to
  // show.
  form.pgcMain->UserSelectPage(form.tbsTransactions);
  ASSERT_TRUE(form.grdJobTrxns->Visible());
  EXPECT_EQ(form.qryJobTrxns.RecordCount(), 1);
  // A caption equal to the field name means that the column was given no caption of its own.
  for (ui::TGridColumn* column : form.grdJobTrxns->VisibleColumns())
    EXPECT_NE(column->Caption(), column->FieldName()) << "a raw field name heads a column";
  // The key column must exist for this lookup to work; it is hidden, not left out of the grid.
  EXPECT_FALSE(form.grdJobTrxns->ColumnByFieldName("UNIID")->Visible());
}

TEST_F(JobTrackLaborTest, TheCalculatorLoadsShiftBreaksAndRefusesOnesOutsideThePeriod) {
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  form.grdLaborNEW_HOURSPopup();
  ASSERT_TRUE(form.CalculatorOpen());
  // A row without times starts the calculator at the start of the worker's shift, and the label
  // names that source.
  EXPECT_EQ(form.lblTimeSource->Caption(), "(Shift Start)");
  EXPECT_EQ(form.edtStartTime->Text(), "22:00");
  EXPECT_EQ(form.edtShift->Text(), "NIGHT");
  // The end is a smaller number than the start, so it counts as the next morning: 22:00 to 06:00
  // is 8 gross hours.
  form.SetCalcTimes(T(22, 0), T(6, 0));
  EXPECT_EQ(form.lblGrossHrs->Caption(), "8.00");
  form.btnHoursLoadBreaksClick();
  EXPECT_EQ(form.dxBreaks.RecordCount(), 2);  // 02:00-02:30 and 05:30-06:00, cut to the period
  // The two breaks are 0.5 hours each after the cut, which leaves 8 - 1 = 7 net hours.
  EXPECT_EQ(form.lblBreakHrs->Caption(), "1.00");
  EXPECT_EQ(form.lblNetHrs->Caption(), "7.00");
  // A break typed past the end of the period is refused.
  form.dxBreaks.Last();
  form.dxBreaks.Edit();
  // The last break is stretched to 06:30, half an hour beyond the end of the period. Accept
  // returns false and the calculator stays open for the correction.
  form.dxBreaks.FieldByName("DT_STOP").SetAsDateTime(T(6, 30));
  form.dxBreaks.Post();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError,
                   "The start time or end time of one of the breaks is outside the start/end times of the period "
                   "worked.",
                   ui::mrOk);
    EXPECT_FALSE(form.btnHoursCalcAcceptClick());
  }
  // Removing the late break leaves the half-hour meal, from which the accepted figures below
  // follow.
  form.dxBreaks.Delete();
  // Ctrl+Num+ adds a break and Ctrl+Num- deletes the current one; the plain keys do neither.
  form.grdBreaks->UserKey(107);
  EXPECT_FALSE(form.dxBreaks.State() == db::TDataSetState::dsInsert);
  // The plain key may have put the grid into editing. Cancelling returns the dataset to browsing,
  // so the next check sees the effect of Ctrl alone.
  if (form.dxBreaks.IsEditing()) form.dxBreaks.Cancel();
  form.grdBreaks->UserKey(107, ui::ssCtrl);
  EXPECT_TRUE(form.dxBreaks.State() == db::TDataSetState::dsInsert);
  // The new break is posted without times and counts as the second row. It is also the current
  // one, so the delete key removes it and not the meal.
  form.dxBreaks.Post();
  EXPECT_EQ(form.dxBreaks.RecordCount(), 2);
  form.grdBreaks->UserKey(109, ui::ssCtrl);
  EXPECT_EQ(form.dxBreaks.RecordCount(), 1);
  ASSERT_TRUE(form.btnHoursCalcAcceptClick());
  EXPECT_FALSE(form.CalculatorOpen());
  // Accepting writes the net hours to the row, 8 - 0.5 = 7.5, with the break time kept apart in
  // NEW_BREAKHRS.
  EXPECT_DOUBLE_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 7.5);
  EXPECT_DOUBLE_EQ(form.dxActual.FieldByName("NEW_BREAKHRS").AsFloat(), 0.5);
  EXPECT_EQ(form.dxActual.FieldByName("NEW_SHIFT").AsString(), "NIGHT");
  // Reopened, the row shows its times and breaks; no net hours are refused.
  form.grdLaborNEW_HOURSPopup();
  EXPECT_EQ(form.edtEndTime->Text(), "06:00");
  EXPECT_EQ(form.dxBreaks.RecordCount(), 1);
  EXPECT_TRUE(form.edtStartTime->ReadOnly());
  form.btnUnloadBreaksClick();
  // An equal start and end counts as zero hours, not as a full day, so with the breaks unloaded
  // there is nothing left to accept.
  form.SetCalcTimes(T(22, 0), T(22, 0));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Net hours must be greater than 0.", ui::mrOk);
  EXPECT_FALSE(form.btnHoursCalcAcceptClick());
}

TEST_F(JobTrackLaborTest, TheFocusedRowDecidesWhichCellsTakeEntries) {
  Exec("UPDATE STAGE SET SATAUS = 'Closed' WHERE REFNO = 12");
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD) VALUES ('A', 'Q', 'F')");
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  // Sequence 20 was closed above, so its entry cells are locked, while 10 and 30 differ in whether
  // completions can be typed. STAGE is not an entry cell and stays locked even on an open row.
  struct Case {
    const char *stage, *field;
    bool editable;
  } cases[] = {
      {"10", "NEW_COMPL", true},   // the first sequence takes completions though nothing reached it yet
      {"30", "NEW_COMPL", false},  // a later one with nothing remaining does not
      {"20", "NEW_COMPL", false}, {"20", "NEW_HOURS", false}, {"20", "NEW_ACTION", false},
      {"10", "NEW_HOURS", true},  {"10", "NEW_ACTION", true}, {"10", "STAGE", false},
  };
  for (const Case& c : cases) {
    // CanEditCell judges the current row, so the row has to be focused before asking.
    form.dxActual.Locate("STAGE", {base::Variant(std::string(c.stage))});
    EXPECT_EQ(form.CanEditCell(false, c.field), c.editable) << c.stage << " " << c.field;
  }
  // Hours worked out by the calculator follow its times; a Setup action takes no completions.
  Timed(form, "10", T(8, 0), T(9, 0));
  EXPECT_FALSE(form.CanEditCell(false, "NEW_HOURS"));
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_ACTION").SetAsString("Setup");
  form.dxActual.Post();
  EXPECT_FALSE(form.CanEditCell(false, "NEW_COMPL"));
}

TEST_F(JobTrackLaborTest, ASequenceCannotBeClosedShortBelowALaterSequencesCompletions) {
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD) VALUES ('A', 'Q', 'F')");
  // Sequence 10 has 4 pieces completed and the later sequence 20 has 5. Closing 10 short at 4
  // would fix it below what has already passed through 20, so it is refused.
  Exec("UPDATE STAGE SET SATAUS = 'Started', COMPQTY = 4 WHERE REFNO = 11");
  Exec("UPDATE STAGE SET SATAUS = 'Started', COMPQTY = 5 WHERE REFNO = 12");
  TfrmJobTrackLabor& form = Open();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  const auto closeShort = [&] { CloseShort(form); };
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "This sequence cannot be closed short.", ui::mrOk);
    closeShort();
  }
  // The refusal leaves the status as it was both in the table and on the row.
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 11"), "Started");
  EXPECT_EQ(form.dxActual.FieldByName("SATAUS").AsString(), "Started");
  // With its unposted completion it reaches the later sequence and closes short at once, the entry with it.
  form.dxActual.Edit();
  // The piece typed here counts before it is posted: 4 + 1 = 5 reaches the 5 of sequence 20.
  form.dxActual.FieldByName("NEW_COMPL").SetAsFloat(1);
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(0.25);
  form.dxActual.Post();
  closeShort();
  EXPECT_EQ(Text("SELECT SATAUS || STAG_CLOSED_SHORT FROM STAGE WHERE REFNO = 11"), "ClosedT");
  // Closing short has posted the typed piece as well, so the stored quantity went from 4 to 5
  // without an Update click.
  EXPECT_DOUBLE_EQ(Number("SELECT COMPQTY FROM STAGE WHERE REFNO = 11"), 5);
}

// Closing short posts at once, so it meets the checks of the Update button and tells the other screens.
TEST_F(JobTrackLaborTest, ClosingShortAtOnceNeedsTheWorkerAndTellsTheOtherScreens) {
  Exec("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD) VALUES ('A', 'Q', 'F')");
  Exec("UPDATE STAGE SET SATAUS = 'Started', COMPQTY = 4 WHERE REFNO = 11");
  std::vector<std::string> notices;
  const int subscriber = 0;
  coreui::GetMessengerSvc().Subscribe(coreui::ptLabourPosted, &subscriber,
                                      [&notices](coreui::TStringObject& n) { notices.push_back(n.Text); });
  TfrmJobTrackLabor& form = Open();
  // The row is located on each call because CloseShort works on the current one, and the first
  // attempt may have moved the cursor.
  const auto closeShort = [&] {
    ASSERT_TRUE(form.dxActual.Locate("STAGE", {base::Variant("10")}));
    CloseShort(form);
  };
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Worker cannot be blank.\r\n", ui::mrOk);
    // No worker has been selected yet, so this attempt stops with nothing written and no notice
    // sent.
    closeShort();
  }
  EXPECT_EQ(Text("SELECT SATAUS FROM STAGE WHERE REFNO = 11"), "Started");
  EXPECT_TRUE(notices.empty());
  form.dxActual.Locate("STAGE", {base::Variant("10")});
  form.dxActual.Edit();
  // Sets the row to its stored status, so that the second attempt starts from the same state as
  // the first.
  form.dxActual.FieldByName("SATAUS").SetAsString("Started");
  form.dxActual.Post();
  ASSERT_TRUE(form.SelectWorker(false, 7));
  closeShort();
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptLabourPosted, &subscriber);
  EXPECT_EQ(Text("SELECT SATAUS || STAG_CLOSED_SHORT FROM STAGE WHERE REFNO = 11"), "ClosedT");
  EXPECT_EQ(notices, (std::vector<std::string>{"J1"}));
}

// After a failed posting the job transactions show what the database holds, the entries still on screen.
TEST_F(JobTrackLaborTest, AFailedPostingRefreshesTheJobTransactions) {
  Stage(15, "J1", "50", base::Variant::Null(), "F", 10);
  TfrmJobTrackLabor& form = Open();
  // The list is loaded while it is still empty, so an entry seen later can have come just from a
  // new read.
  form.LoadJobTransactions();
  ASSERT_TRUE(form.qryJobTrxns.Active());
  EXPECT_TRUE(form.qryJobTrxns.Eof());
  // Key 100 marks this row as the other user's entry. The form learns of it only if the failed
  // posting runs the query again.
  Dbs().ExecAsAnotherUser(
      "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, JOBNAME, WORKCENTERNAME, EMPNO, WORKDATE, LABORHOUR, "
      "LSETUPHOUR, COMPQTY, SCRAPQTY, BCOMPLETE, PAYRATETYPE) VALUES (100, 11, 'J1', '10', 'Gears', 'MILL', 7, "
      "CURRENT_DATE, 3, 0, 0, 0, 'F', 'Regular')");
  ASSERT_TRUE(form.SelectWorker(false, 7));
  // Sequence 50 has no work centre, which makes the posting fail after the screen's checks have
  // let it through.
  ASSERT_TRUE(form.dxActual.Locate("STAGE", {base::Variant("50")}));
  form.dxActual.Edit();
  form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(2);
  form.dxActual.Post();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "An unexpected error caused the update to fail.", ui::mrOk);
    EXPECT_FALSE(form.PostEntries(false));
  }
  ASSERT_TRUE(form.qryJobTrxns.Active());
  ASSERT_FALSE(form.qryJobTrxns.Eof());
  EXPECT_DOUBLE_EQ(form.qryJobTrxns.FieldByName("UNIID").AsFloat(), 100);
  form.dxActual.Locate("STAGE", {base::Variant("50")});
  EXPECT_EQ(form.dxActual.FieldByName("NEW_HOURS").AsFloat(), 2);
}

TEST_F(JobTrackLaborTest, TheMenuAndTheLauncherOpenTheScreensWithTheirKeys) {
  // The commands are registered globally and outlive the form, so the end of this test has to
  // remove them again.
  InstallJobCommands();
  ASSERT_NE(shell::FindMenuCommand("miShifts"), nullptr);
  ASSERT_NE(shell::FindMenuCommand("miJobTrackLabor"), nullptr);
  (*shell::FindMenuCommand("miJobTrackLabor"))(nullptr);
  ASSERT_NE(TfrmJobTrackLabor::Instance(), nullptr);
  EXPECT_TRUE(TfrmJobTrackLabor::Instance()->Visible());
  // From the menu the form opens without a job; its pages stay hidden until one is chosen.
  EXPECT_EQ(TfrmJobTrackLabor::Instance()->JobNo(), "");
  EXPECT_FALSE(TfrmJobTrackLabor::Instance()->pgcMain->Visible());
  // Screen 6 opens it on the job, on the tab of the sequence asked for.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowScreen(6, [] {
    coreui::TLinkArgs args = coreui::TLinkArgs::ForKey("J1");
    // Sequence 40 is the standard-hours sequence of J1, so asking for it has to bring up the
    // Standard Hours tab.
    args.Sequence = "40";
    return args;
  }()));
  EXPECT_EQ(TfrmJobTrackLabor::Instance()->JobNo(), "J1");
  EXPECT_EQ(TfrmJobTrackLabor::Instance()->pgcMain->ActivePage(), TfrmJobTrackLabor::Instance()->tbsStandard);
  EXPECT_EQ(TfrmJobTrackLabor::Instance()->edtJobName->Text(), "Gears");
  (*shell::FindMenuCommand("miShifts"))(nullptr);
  coreui::TVyxForm* shifts = coreui::GetVyxFormMgr().FindForm(coreui::ScreenClassName<TfrmShifts>());
  ASSERT_NE(shifts, nullptr);
  EXPECT_TRUE(shifts->Visible());
  shifts->Close();
  // Closing does not destroy the form at once. The message loop has to run before the form manager
  // stops finding it.
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::GetVyxFormMgr().FindForm(coreui::ScreenClassName<TfrmShifts>()), nullptr);
  // The link targets, the preparation hook and the menu commands are global and would otherwise
  // carry over into later tests in the same process.
  for (auto target : {coreui::TLinkTarget::JobLabor, coreui::TLinkTarget::JobReceipts, coreui::TLinkTarget::JobInquiry,
                      coreui::TLinkTarget::JobIssues, coreui::TLinkTarget::OrderPicking})
    coreui::TVyxFormLinker::Uninstall(target);
  coreui::TfrmGarageProxy::SetFirstPreparation({});
  shell::ClearMenuCommands();
}

TEST_F(JobTrackLaborTest, AJobThatIsNotAReleasedLaborJobOpensNothing) {
  Exec("UPDATE JOBS SET JOBSTATS = 'NEW' WHERE JOBNO = 'J1'");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "'J1' is not a RELEASED job with labor routings.", ui::mrOk);
  // The blanks around the number are trimmed before the lookup, as the quoted 'J1' in the message
  // shows.
  TfrmJobTrackLabor::ShowLabor(" J1 ", false, "");
  EXPECT_EQ(TfrmJobTrackLabor::Instance(), nullptr);
  // J1 is the one job in the database and is no longer RELEASED, so opening without a job number
  // has nothing to offer and creates no form.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are currently no RELEASED jobs with labor routings.", ui::mrOk);
  TfrmJobTrackLabor::ShowLabor("", false, "");
  EXPECT_EQ(TfrmJobTrackLabor::Instance(), nullptr);
}

TEST_F(JobTrackLaborTest, TheJobAndWorkerDropDownsListTheirRowsAndTheRowTakenIsSelected) {
  Job("J2");
  Stage(21, "J2", "10", "MILL", "F", 10);
  // The empty first name tests the caption: it must read "Jones", without the comma that "Smith,
  // Ann" has.
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS) VALUES (2, 8, 'Jones', '', 'Active')");
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, EMSTATUS) VALUES (3, 9, 'Gone', 'Inactive')");
  TfrmJobTrackLabor& form = Open();

  form.edtJobNo->UserClickButton(0);
  ASSERT_NE(form.JobDropDown, nullptr);
  EXPECT_EQ(form.JobDropDown->MainGrid->ColumnByFieldName("JOBNAME")->Caption(), "Job Name");
  EXPECT_EQ(form.qryJobList.RecordCount(), 2);
  EXPECT_EQ(form.JobDropDown->GetFieldText("JOBNO"), "J1");  // the current job is the row shown
  // The drop-down takes its rows from this query, so moving the query's cursor moves the choice
  // that Accept will take.
  ASSERT_TRUE(form.qryJobList.Locate("JOBNO", {base::Variant("J2")}));
  form.JobDropDown->Accept();
  EXPECT_EQ(form.JobNo(), "J2");
  EXPECT_EQ(form.edtJobNo->Text(), "J2");

  // Only active workers are offered; a worker without a first name shows by the last name alone.
  form.edtLaborWorker->UserClickButton(0);
  ASSERT_NE(form.WorkerDropDown, nullptr);
  // Workers 7 and 8 are active and 9 is not, hence two rows.
  EXPECT_EQ(form.qryWorkers.RecordCount(), 2);
  ASSERT_TRUE(form.qryWorkers.Locate("EMPLOYEENO", {base::Variant("8")}));
  form.WorkerDropDown->Accept();
  EXPECT_EQ(form.edtLaborWorker->Text(), "8");
  EXPECT_EQ(form.lblLaborWorkerName->Caption(), "Jones");
  // The workers of the two tabs are separate: choosing one for Actual Hours leaves the Standard
  // Hours box empty.
  EXPECT_EQ(form.edtStdWorker->Text(), "");
}

// A job number typed into the Job No box opens that job with Enter or on leaving the box, as a choice in its
// list does; a number that is no released job with labour routings is refused with its reason.
TEST_F(JobTrackLaborTest, ATypedJobNumberOpensWithEnterOrOnLeavingTheBox) {
  Job("J2");
  Stage(21, "J2", "10", "MILL", "F", 10);
  // J3 gets no sequences and is set to NEW, so it exists and still cannot be opened, unlike NOPE,
  // which is not in the table.
  Job("J3");
  Exec("UPDATE JOBS SET JOBSTATS = 'NEW' WHERE JOBNO = 'J3'");
  // The first value is what is typed, the third the expected refusal or null for none, and the
  // last the job open afterwards. An empty entry brings no message and leaves J1 open.
  const jobs_test::TTypedJobNumber cases[] = {
      {"J2", false, nullptr, "J2"},
      {" J2 ", true, nullptr, "J2"},
      {"NOPE", false, "'NOPE' is not a RELEASED job with labor routings.", "J1"},
      {"J3", true, "'J3' is not a RELEASED job with labor routings.", "J1"},
      {"", false, nullptr, "J1"},
  };
  for (const jobs_test::TTypedJobNumber& c : cases) {
    SCOPED_TRACE(TraceOf(c));
    // Each case starts on J1 in a fresh form, which is why the form is freed at the end of the
    // round.
    TfrmJobTrackLabor& form = Open();
    TScriptedDialogs dialogs;
    if (c.refusal) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.refusal, ui::mrOk);
    jobs_test::TypeJobNumber(c, *form.edtJobNo, *form.edtJobName);
    EXPECT_EQ(form.JobNo(), c.opened);
    // After a refusal the box must show J1 again and not the rejected text.
    EXPECT_EQ(form.edtJobNo->Text(), c.opened);
    // The row count shows that the sequences follow the job: J1 has three Actual Hours rows and J2
    // has one.
    EXPECT_EQ(form.dxActual.RecordCount(), std::string(c.opened) == "J1" ? 3 : 1);
    form.Free();
  }
}

}  // namespace
