/*
 * Checks the screen that reopens a closed make job, which takes it back to FINISHED. Loading a job
 * works out its close date and compares it with the financial cutoff date, and that decides
 * whether the reopen button is enabled. Clicking the button changes the status and writes an audit
 * event and a status row, or writes nothing if the job is no longer closed. The fixture's jobs
 * differ in where their close date comes from, and each test sets the cutoff it needs before
 * loading one.
 */
#include "areas/jobs/control/job_reopen.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

const char* const kCutoffText = "This job was closed before your financial cutoff date.";

// Closed To-Stock make jobs J1 (closed on 10 March 2026 by its WIP adjustment, JOBS.CLOSEDATE later) and J2
// (only a CLOSEDATE of 12 March), J3 with no close date, and the finished job F1.
class JobReopenTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2100-12-31')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('STOCK', 'Make Jobs', 'To-Stock')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, CLOSEDATE) VALUES ('J1', 'Gears', 'STOCK', 'CLOSED', "
         "'2026-03-20 15:00')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, CLOSEDATE) VALUES ('J2', 'Axles', 'STOCK', 'CLOSED', "
         "'2026-03-12 09:00')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J3', 'Nuts', 'STOCK', 'CLOSED')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('F1', 'Bolts', 'STOCK', 'FINISHED')");
    // The type 1 row is the earliest of the three but does not count as a close. Of the two type 0
    // rows the first, 10 March, gives the date; the later one and the CLOSEDATE of 20 March are
    // there to be passed over.
    Exec("INSERT INTO JOB_WIPVAR (JOB_WIPVAR_UNID, JOB_WIPVAR_JOBNO, JOB_WIPVAR_TRANSTYPE, JOB_WIPVAR_DATETRANS) "
         "VALUES (7, 'J1', 1, '2026-03-01 10:00')");
    Exec("INSERT INTO JOB_WIPVAR (JOB_WIPVAR_UNID, JOB_WIPVAR_JOBNO, JOB_WIPVAR_TRANSTYPE, JOB_WIPVAR_DATETRANS) "
         "VALUES (8, 'J1', 0, '2026-03-10 16:30')");
    Exec("INSERT INTO JOB_WIPVAR (JOB_WIPVAR_UNID, JOB_WIPVAR_JOBNO, JOB_WIPVAR_TRANSTYPE, JOB_WIPVAR_DATETRANS) "
         "VALUES (9, 'J1', 0, '2026-03-15 16:30')");
  }
  // Inserts the settings row under a fixed id, so a test that needs a second cutoff deletes the
  // first one.
  void Cutoff(const char* date) {
    Exec("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {std::string(date)});
  }
};

TEST_F(JobReopenTest, TheCloseDateIsTheFirstCloseAdjustmentThenTheJobsCloseDate) {
  EXPECT_EQ(base::DateToStr(core::TJobUtils::GetJobFirstCloseDate("J1")), "2026-03-10");
  // J2 has no adjustment, so the utility returns an empty date of value 0. Falling back to
  // CLOSEDATE is the form's work, as the 12 March below shows.
  EXPECT_EQ(core::TJobUtils::GetJobFirstCloseDate("J2").value, 0);
  Cutoff("2026-01-01");
  TfrmJobReopen form;
  form.LoadJob("J1");
  EXPECT_EQ(form.edtOrigCloseDate->Text(), "2026-03-10");
  EXPECT_TRUE(form.btnReopen->Enabled());
  form.LoadJob("J2");
  EXPECT_EQ(form.edtJobName->Text(), "Axles");
  EXPECT_EQ(form.edtOrigCloseDate->Text(), "2026-03-12");
  form.LoadJob("J3");
  // Without any date the job cannot be compared with the cutoff, so it is shown but cannot be
  // reopened.
  EXPECT_EQ(form.edtOrigCloseDate->Text(), "unknown");
  EXPECT_FALSE(form.btnReopen->Enabled());
}

TEST_F(JobReopenTest, TheCutoffDateDecides) {
  struct Case {
    const char* cutoff;
    bool allowed;
  };
  // The close is on 10 March at 16:30. A cutoff on the same day still allows it, so days are
  // compared and not times; one day later refuses it. With no cutoff set at all the job is refused
  // too.
  for (const Case& c : {Case{nullptr, false}, {"2026-03-10", true}, {"2026-03-11", false}}) {
    Exec("DELETE FROM FSETUP");
    if (c.cutoff) Cutoff(c.cutoff);
    TfrmJobReopen form;
    TScriptedDialogs dialogs;
    // The message comes while the job loads and not on the button, so it is expected before
    // LoadJob.
    if (!c.allowed) dialogs.Expect(ui::TMsgDlgType::mtError, kCutoffText, ui::mrOk);
    form.LoadJob("J1");
    EXPECT_EQ(form.btnReopen->Enabled(), c.allowed) << (c.cutoff ? c.cutoff : "none");
  }
}

TEST_F(JobReopenTest, ReopeningFinishesTheJobWithItsEventAndStatusRow) {
  Cutoff("2026-01-01");
  TfrmJobReopen form;
  form.LoadJob("J1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job No. J1 has been successfully reopened.", ui::mrOk);
  EXPECT_TRUE(form.btnReopenClick());
  EXPECT_EQ(Text("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), "FINISHED");
  // LIST joins all matching rows, so a bare "10" also proves that there is just one event. The
  // status row is checked the same way, and the emptied job box shows the form ready for another
  // job.
  EXPECT_EQ(Text("SELECT LIST(JOBAUDIT_EVENTID) FROM JOBAUDIT WHERE JOBAUDIT_JOBNO = 'J1'"), "10");
  EXPECT_EQ(Text("SELECT LIST(JOBTOST) FROM JOBSTATS WHERE JOBNO = 'J1'"), "FINISHED");
  EXPECT_EQ(form.edtJobno->Text(), "");
}

TEST_F(JobReopenTest, AJobAnotherUserReopenedWritesNothing) {
  Cutoff("2026-01-01");
  TfrmJobReopen form;
  form.LoadJob("J1");
  // The status changes after the load, so the button is still enabled and the click itself has to
  // notice. It returns false and leaves no audit or status row.
  Exec("UPDATE JOBS SET JOBSTATS = 'FINISHED' WHERE JOBNO = 'J1'");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Job No. J1 could not be reopened - another user may have already reopened it.", ui::mrOk);
  EXPECT_FALSE(form.btnReopenClick());
  EXPECT_EQ(Text("SELECT COUNT(*) FROM JOBAUDIT"), "0");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM JOBSTATS"), "0");
}

TEST_F(JobReopenTest, APassedJobMustBeAClosedMakeJob) {
  Cutoff("2026-01-01");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "F1 is not a closed Make Job.", ui::mrOk);
  // F1 is finished and not closed, so it is refused and no form remains. J1 opens with its number
  // read-only, because the caller chose the job. That form outlives the call and is freed by the
  // test.
  TfrmJobReopen::ShowReopen("F1", false);
  EXPECT_EQ(TfrmJobReopen::Instance(), nullptr);
  TfrmJobReopen::ShowReopen("J1", false);
  ASSERT_NE(TfrmJobReopen::Instance(), nullptr);
  EXPECT_TRUE(TfrmJobReopen::Instance()->edtJobno->ReadOnly());
  TfrmJobReopen::Instance()->Free();
}

TEST_F(JobReopenTest, TheLookupListsClosedToStockJobsLatestCloseFirst) {
  auto criteria = coreui::NewCriteria<TJobnoJRCrit>();
  EXPECT_EQ(criteria->PageSize, 100);
  std::string sql;
  // The criteria only build the SQL, so the test runs it to see the rows. F1 is left out because
  // it is not closed, while J3 is listed although it has no close date.
  criteria->BuildSql(sql);
  db::TQuery& q = core::OpenSqlQuery(sql);
  std::string jobs;
  for (; !q.Eof(); q.Next()) jobs += q.FieldByName("JOBNO").AsString() + " ";
  EXPECT_EQ(jobs, "J1 J3 J2 ");
}

}  // namespace
