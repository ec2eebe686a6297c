// The audit trail of jobs and order lines on both connections.
#include "areas/jobs/job/job_audit.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"

namespace {

using jobs::TJobDetlAudit;

class JobAuditTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    // The writers under test take the user number from here, which is why the expected trails end
    // in 7.
    core::SetCurrentUserNumSource([] { return 7.0; });
  }
  void TearDown() override {
    // Both hooks are static and outlive the fixture, so a source or writer left installed would
    // still serve the next test.
    core::SetCurrentUserNumSource(nullptr);
    core::TJobDetlAudit::SetLogProc(nullptr);
    JobsDbTest::TearDown();
  }
  // A job making 5 of B, created at the given time.
  void MadeJob(const char* jobNo) {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, CRETDATE) VALUES (?, 'Brackets', '2026-01-05 08:30:00')", {jobNo});
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, REFID, QTY, BOMMETHOD) VALUES (GEN_ID(NEXTUNIID, "
         "1), ?, 'Output', 'T', 'B', 5, 'REV2')",
         {jobNo});
  }
  // Inserts a line event directly, with id, event and job only. That is enough for the deletion
  // tests, which just count the rows left for a job.
  void LineEvent(const char* jobNo) {
    Exec("INSERT INTO JOBDETL_AUDIT (JOBDETL_AUDIT_ID, JOBDETL_AUDIT_EVENTID, JOBDETL_AUDIT_JOBNO) VALUES "
         "(GEN_ID(NEXTUNIID, 1), 20, ?)",
         {jobNo});
  }
  // Gives a job's trail as event:batch:user in id order, for example "1:null:7,12:null:7". The
  // missing batch is spelled out because one NULL operand would turn the whole entry into NULL.
  // The inner select does the ordering before LIST joins the rows.
  std::string Events(const char* jobNo) {
    return Text("SELECT LIST(JOBAUDIT_EVENTID || ':' || COALESCE(CAST(JOBAUDIT_MRPBATCHID AS INTEGER), 'null') || "
                "':' || CAST(JOBAUDIT_USERID AS INTEGER), ',') FROM (SELECT * FROM JOBAUDIT WHERE JOBAUDIT_JOBNO = "
                ":P1 ORDER BY JOBAUDIT_ID)",
                {jobNo});
  }
  // Gives the line trail of all jobs as event:line:old date:new date, again in id order and with
  // absent dates spelled out.
  std::string LineEvents() {
    return Text("SELECT LIST(JOBDETL_AUDIT_EVENTID || ':' || CAST(JOBDETL_AUDIT_JOBDETNO AS INTEGER) || ':' || "
                "COALESCE(CAST(JOBDETL_AUDIT_REQDATE_OLD AS DATE), 'null') || ':' || "
                "COALESCE(CAST(JOBDETL_AUDIT_REQDATE_NEW AS DATE), 'null'), ',') FROM (SELECT * FROM JOBDETL_AUDIT "
                "ORDER BY JOBDETL_AUDIT_ID)");
  }
};

TEST_F(JobAuditTest, JobEventsCarryTheUserAndOnlyAnMrpCreationItsBatch) {
  jobs::TJobAuditBDE audit;
  audit.LogCreated("J1");
  audit.LogCreatedByMrp("J2", 41);
  audit.LogReleasedAlloc3("J1");
  audit.LogClosed("J1");
  // Creation is event 1, release in the third allocation state 12 and closing 9. A creation by MRP
  // is event 0 and alone carries a batch, here 41.
  EXPECT_EQ(Events("J1"), "1:null:7,12:null:7,9:null:7");
  EXPECT_EQ(Events("J2"), "0:41:7");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBAUDIT WHERE JOBAUDIT_TIME IS NULL"), 0);
}

TEST_F(JobAuditTest, TheSecondConnectionWriterEndsWithItsTransaction) {
  core::TIB_Transaction transaction("Audit");
  transaction.SetConnection(&Ibo().IB_Vyx_Connection);
  Ibo().StartTransaction(transaction);
  {
    // The inner block destroys both writers before the transaction ends, so neither is still
    // attached to it at the rollback. The same shape is used for the commit below.
    jobs::TJobAuditIBO audit(transaction);
    audit.LogCreated("J1");
    jobs::TJobDetlAuditIBO lines(transaction);
    lines.LogQuoteToOrderDates("J1", 3, base::EncodeDate(2026, 2, 1), base::EncodeDate(2026, 2, 9));
  }
  Ibo().Rollback(transaction);
  // The rollback has to take the rows of both writers with it, which shows that they do not commit
  // on their own.
  EXPECT_EQ(Events("J1"), "");
  EXPECT_EQ(LineEvents(), "");

  Ibo().StartTransaction(transaction);
  {
    jobs::TJobAuditIBO audit(transaction);
    audit.LogCreated("J1");
  }
  Ibo().Commit(transaction);
  EXPECT_EQ(Events("J1"), "1:null:7");
}

TEST_F(JobAuditTest, DeletingAJobWithoutACreationEventRemovesItsTrailAndWritesNoDeletionRow) {
  // MadeJob adds the primary output, so the missing creation event is the one thing that keeps a
  // JOBDELAUDIT row from being written. J9 below is the reverse: it has the event but no output.
  MadeJob("J1");
  jobs::TJobAuditBDE audit;
  audit.LogClosed("J1");
  LineEvent("J1");
  audit.LogDeleted("J1");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDELAUDIT"), 0);
  EXPECT_EQ(Events("J1"), "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT"), 0);
  // Nor does a job without an output item keep its trail.
  Exec("INSERT INTO JOBS (JOBNO, JOBNAME) VALUES ('J9', 'No output')");
  audit.LogCreated("J9");
  LineEvent("J9");
  audit.LogDeleted("J9");
  EXPECT_EQ(Events("J9"), "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDELAUDIT"), 0);
}

TEST_F(JobAuditTest, DeletingAnMrpJobKeepsItsCreationFactsAndDropsItsTrail) {
  Item("B", "Bracket");
  MadeJob("J1");
  MadeJob("J2");
  // Inserted by hand to give the creation its own user 3, time and batch 88. Through the writer
  // the user would be 7, and the test could not tell who created the job from who deleted it.
  Exec("INSERT INTO JOBAUDIT (JOBAUDIT_ID, JOBAUDIT_EVENTID, JOBAUDIT_TIME, JOBAUDIT_JOBNO, JOBAUDIT_USERID, "
       "JOBAUDIT_MRPBATCHID) VALUES (GEN_ID(NEXTUNIID, 1), 0, '2026-01-06 09:15:00', 'J1', 3, 88)");
  jobs::TJobAuditBDE audit;
  audit.LogReleasedAlloc1("J1");
  audit.LogCreated("J2");
  LineEvent("J1");
  LineEvent("J2");
  audit.LogDeleted("J1");
  // Job name, item, quantity and revision come from the job and its primary output, the
  // description from the item. The last three numbers are batch 88, creator 3 and deleting user 7.
  // A NULL in one part would make the whole text NULL.
  EXPECT_EQ(Text("SELECT JOBDELAUDIT_JOBNO || '|' || JOBDELAUDIT_JOBNAME || '|' || JOBDELAUDIT_ITEMID || '|' || "
                 "JOBDELAUDIT_DESCRIPT || '|' || CAST(JOBDELAUDIT_JOBQTY AS INTEGER) || '|' || JOBDELAUDIT_REV || "
                 "'|' || CAST(JOBDELAUDIT_MRPBATCHID AS INTEGER) || '|' || CAST(JOBDELAUDIT_CREATEDBYUSERID AS "
                 "INTEGER) || '|' || CAST(JOBDELAUDIT_USERID AS INTEGER) FROM JOBDELAUDIT"),
            "J1|Brackets|B|Bracket|5|REV2|88|3|7");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDELAUDIT WHERE JOBDELAUDIT_CREATEDTIME = '2026-01-06 09:15:00' AND "
                   "JOBDELAUDIT_TIME IS NOT NULL"),
            1);
  EXPECT_EQ(Events("J1"), "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT WHERE JOBDETL_AUDIT_JOBNO = 'J1'"), 0);
  // J2 has rows of both kinds as well, so a delete that forgot to restrict itself to the job would
  // show here.
  EXPECT_EQ(Events("J2"), "1:null:7");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT WHERE JOBDETL_AUDIT_JOBNO = 'J2'"), 1);

  audit.LogDeleted("J2");  // created without a batch: the NULLs stay NULL
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDELAUDIT WHERE JOBDELAUDIT_JOBNO = 'J2' AND JOBDELAUDIT_MRPBATCHID IS "
                   "NULL AND JOBDELAUDIT_CREATEDBYUSERID = 7"),
            1);
}

TEST_F(JobAuditTest, RequiredDateChangesAreClassifiedAgainstThePromiseAndTheOldDate) {
  const base::TDateTime today = base::EncodeDate(2026, 4, 10), yesterday = today - 1;
  const base::TDateTime promise = base::EncodeDate(2026, 4, 20), old = base::EncodeDate(2026, 4, 25);
  struct Case {
    base::TDateTime created, newDate;
    int event;
  };
  // A line created today is judged by the promise of 20 April: the 20th or 21st gives 18, the 19th
  // gives 17, and the 0.6 shows that the time of day does not count. An older line is first
  // compared with its old date of 25 April: equal gives -1, later gives 20. An earlier date gives
  // 21 while it still keeps the promise and 19 once it falls before it.
  const Case cases[] = {
      {today + 0.6, promise, 18},  {today, promise + 1, 18},    {today, promise - 1, 17},
      {yesterday, old + 1, 20},    {yesterday, old, -1},        {yesterday, promise + 1, 21},
      {yesterday, promise, 21},    {yesterday, promise - 1, 19}, {yesterday - 30, old + 5, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TJobDetlAudit::ReqDateChangeEvent(today, promise, c.newDate, old, c.created), c.event)
        << c.created.value << " " << c.newDate.value;
}

TEST_F(JobAuditTest, ARequiredDateMovedOnALineOfYesterdayIsLogged) {
  const base::TDateTime today = base::DateOf(base::Now());
  jobs::TJobDetlAuditBDE audit;
  audit.LogReqDateChange("S1", today + 5, today + 9, today + 8, today - 1, 4);
  audit.LogReqDateChange("S1", today + 5, today + 8, today + 8, today - 1, 5);
  audit.LogReqDateChange("S1", today + 5, today + 6, today + 8, today - 1, 6);
  audit.LogReqDateChange("S1", today + 5, today + 2, today + 8, today - 1, 7);
  EXPECT_EQ(Text("SELECT LIST(JOBDETL_AUDIT_EVENTID || ':' || CAST(JOBDETL_AUDIT_JOBDETNO AS INTEGER), ',') FROM "
                 "(SELECT * FROM JOBDETL_AUDIT ORDER BY JOBDETL_AUDIT_ID)"),
            "20:4,21:6,19:7");
}

TEST_F(JobAuditTest, TheJobRoutinesEarlyDatesGoThroughTheInstalledWriter) {
  jobs::InstallJobAuditLog();
  // The new date is passed before the old one here, whereas WriteEvent below takes the old date
  // first.
  core::TJobDetlAudit::LogEarlyReqDate("S1", 12, base::EncodeDate(2026, 5, 9), base::EncodeDate(2026, 5, 2));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT WHERE JOBDETL_AUDIT_EVENTID = 15 AND JOBDETL_AUDIT_JOBNO = "
                   "'S1' AND JOBDETL_AUDIT_JOBDETNO = 12 AND JOBDETL_AUDIT_REQDATE_OLD = '2026-05-02' AND "
                   "JOBDETL_AUDIT_REQDATE_NEW = '2026-05-09' AND JOBDETL_AUDIT_USERID = 7"),
            1);
  jobs::TJobDetlAuditBDE audit;
  // An old date of -1 stands for no date and is stored as NULL.
  audit.WriteEvent(16, "S1", 13, base::TDateTime(-1), base::EncodeDate(2026, 5, 9));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL_AUDIT WHERE JOBDETL_AUDIT_JOBDETNO = 13 AND "
                   "JOBDETL_AUDIT_REQDATE_OLD IS NULL"),
            1);
}

TEST_F(JobAuditTest, EveryEventHasAName) {
  // The list is compared in full, so an added event needs its row in AUDITEVENT and its number
  // here. 14 is not among them.
  EXPECT_EQ(Text("SELECT LIST(AUDITEVENT_ID, ',') FROM (SELECT AUDITEVENT_ID FROM AUDITEVENT WHERE "
                 "TRIM(AUDITEVENT_NAME) <> '' ORDER BY AUDITEVENT_ID)"),
            "0,1,2,3,4,5,6,7,8,9,10,11,12,13,15,16,17,18,19,20,21");
}

}  // namespace
