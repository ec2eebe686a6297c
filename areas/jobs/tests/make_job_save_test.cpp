// Saving built jobs, manual job numbers and phantom components added to a job.
#include <gtest/gtest.h>

#include "areas/jobs/job/make_job.h"
#include "areas/jobs/material/job_ln_issue.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "testing/ui/ui_script.h"

using namespace jobs;

namespace {

// Fixture for saving jobs to a real database. Automatic numbering is off here, so a test must give
// a manual number or set AUTOJOB itself. The fixed user 7 is what the creation event is expected
// to show.
class MakeJobSaveTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    core::SetCurrentUserNumSource([] { return 7.0; });
    // MJ is the one type a make job may use. OLDMJ is inactive and SO belongs to another class
    // group, so they give the type test its refused cases. The prefix MK appears only in automatic
    // numbers.
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, TYPEPREFIX) VALUES ('MJ', 'Make Jobs', 'MK')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, ISINACTIVE) VALUES ('OLDMJ', 'Make Jobs', 'T')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Exec("UPDATE SETUP SET AUTOJOB = 'F'");
    Item("PUMP", "Pump");
    for (const char* code : {"C1", "C2", "C3", "C4"}) Item(code);
  }
  void TearDown() override {
    // The number source is set through a free function, not on the fixture, so it is cleared here
    // to keep user 7 out of later tests.
    core::SetCurrentUserNumSource(nullptr);
    JobsDbTest::TearDown();
  }
  // PUMP from C1 (2 each), C2 (none) and C3 (1 each), with a welding stage and an outside plating stage.
  void PumpBill() {
    const double m = Bill("PUMP");
    Line(m, "Input", "C1", 2, 10, "WELD");
    // The quantity of 0 is deliberate: the whole-job test checks that this line leaves no row and
    // that C3 still keeps sort number 30.
    Line(m, "Input", "C2", 0, 20);
    Line(m, "Input", "C3", 1, 30);
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATER', 'T')");
    Stage(m, "WELD", "", 1, 1, 5);
    Stage(m, "PLATE", "PLATER", 0, 1, 1, true);
  }
  TJobInfoRec Request(double qty = 10) {
    TJobInfoRec rec;
    // InitJobInfo comes first because it prepares the whole record; the assignments after it
    // replace only what these tests need.
    TMakeJob::InitJobInfo(rec);
    rec.JobType = "MJ";
    rec.ItemCode = "PUMP";
    rec.Quantity = qty;
    rec.StartDate = base::EncodeDate(2026, 6, 1);
    rec.FinishDate = base::EncodeDate(2026, 6, 10);
    rec.NeedDate = rec.FinishDate;
    rec.DateType = jdtFixed;
    return rec;
  }
  // The save's error text, empty when it saved.
  std::string Save(TMakeJob& job) {
    // Only EVyxError is turned into text. Any other exception leaves the helper and fails the
    // test, so an empty result really means that SaveJob returned.
    try {
      job.SaveJob();
      return "";
    } catch (const core::EVyxError& e) {
      return e.what();
    }
  }
  double Rows(const char* table) { return Number(std::string("SELECT COUNT(*) FROM ") + table); }
  void ExpectNothingWritten() {
    // Whole tables are counted, not one job's rows, so this helper suits only tests that put
    // nothing of their own into these tables.
    for (const char* table : {"JOBS", "JOBDETL", "OPERATIONS", "JOBSTATS", "STAGE", "STAGECOST", "JOBAUDIT"})
      EXPECT_EQ(Rows(table), 0) << table;
  }
};

TEST_F(MakeJobSaveTest, AZeroOutputQuantityStopsTheSaveNamingTheJobAndTheItems) {
  PumpBill();
  TMakeJob job;
  // The build runs outside Save, so a zero quantity has to pass here and be refused only by
  // SaveJob.
  job.BuildFromJobInfo(Request(0));
  job.SetManualJobNo("J9");
  EXPECT_EQ(Save(job),
            "New job creation error.\r\nJob no. J9: Output quantity must be greater than zero (Output Item ID: "
            "PUMP).\r\rChange the zero quantity on the Output tab on the BOM screen for Parent Item ID: PUMP.");
  ExpectNothingWritten();
}

TEST_F(MakeJobSaveTest, AnInactiveOrNonMakeJobTypeStopsTheSave) {
  PumpBill();
  // Three different reasons give one message: OLDMJ is inactive, SO is in another class group and
  // NONE has no JOBTYPE row.
  for (const char* type : {"OLDMJ", "SO", "NONE"}) {
    TMakeJob job;
    TJobInfoRec rec = Request();
    rec.JobType = type;
    job.BuildFromJobInfo(rec);
    job.SetManualJobNo("J1");
    EXPECT_EQ(Save(job), std::string("New job creation error.\r\nThe job type (") + type +
                             ") is not a valid, active make job type.");
  }
  ExpectNothingWritten();
}

TEST_F(MakeJobSaveTest, JobNumbersAreAutomaticWithThePrefixOrManual) {
  PumpBill();
  {
    TMakeJob job;
    job.BuildFromJobInfo(Request());
    // AUTOJOB is still 'F' and no number was set, so the save must refuse before it writes a row.
    EXPECT_EQ(Save(job), "New job creation error.\r\nNew jobs must have a manually assigned Job Number.");
    ExpectNothingWritten();
  }
  Exec("UPDATE SETUP SET AUTOJOB = 'T'");
  // The generator's next value is 42, which with the type's prefix MK gives MK42.
  Company().ExecuteImmediate("SET GENERATOR JOBNO_GEN TO 41");
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  EXPECT_TRUE(job.AskManualJobNo());  // no question with automatic numbers
  ASSERT_EQ(Save(job), "");
  EXPECT_EQ(job.GetJobNo(), "MK42");
  // DISTINCT folds the detail rows into one value, so a line saved under another number would show
  // up as a second entry.
  EXPECT_EQ(Text("SELECT LIST(DISTINCT JOBNO) FROM JOBDETL"), "MK42");
}

// A number and an operation sequence are read in the job's own transaction, where its earlier jobs are.
TEST_F(MakeJobSaveTest, JobsSavedInOneTransactionSkipTheNumbersItsEarlierJobsTook) {
  // The first job takes MK42 by SetJobNo, without drawing from the generator. The second then
  // draws 42, must see that MK42 is used by a row not yet committed, and moves on to MK43. A check
  // made in another transaction would miss that row.
  PumpBill();
  Exec("UPDATE SETUP SET AUTOJOB = 'T'");
  Company().ExecuteImmediate("SET GENERATOR JOBNO_GEN TO 41");
  core::TIB_Transaction transaction("Run");
  transaction.SetConnection(&Ibo().IB_Vyx_Connection);
  Ibo().StartTransaction(transaction);
  std::vector<std::string> numbers;
  for (const char* given : {"MK42", ""}) {
    TMakeJob job;
    // The transaction is set before the build, so both the reads of the build and the writes of
    // the save run in it.
    job.SetTransaction(&transaction);
    job.BuildFromJobInfo(Request());
    if (*given) job.SetJobNo(given);
    ASSERT_EQ(Save(job), "") << given;
    numbers.push_back(job.GetJobNo());
  }
  // The commit waits until both jobs are saved; committing between them would make the first job
  // visible everywhere and the test would prove nothing.
  Ibo().Commit(transaction);
  EXPECT_EQ(numbers, (std::vector<std::string>{"MK42", "MK43"}));
  // LIST joins values in the order it reads them, so the inner select sorts first. Each job's
  // operation starts at sequence 10, whatever the other job used.
  EXPECT_EQ(Text("SELECT LIST(JOBNO || ':' || SQUENCES, ',') FROM (SELECT JOBNO, SQUENCES FROM OPERATIONS ORDER BY "
                 "JOBNO)"),
            "MK42:10,MK43:10");
}

TEST_F(MakeJobSaveTest, ATakenManualNumberIsAskedAgain) {
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  testing_support::TModalScript script;
  std::vector<std::string> prompts;
  std::vector<std::string> answers = {"J1", "J5"};
  // The handler runs once for each dialog shown, and the prompts it collects show how often the
  // question was asked and with what text.
  script.On<coreui::TVyxStrDialog>([&](coreui::TVyxStrDialog& d) {
    EXPECT_EQ(d.Caption(), "Enter Job Number");
    prompts.push_back(d.lblPrompt->Caption());
    // Once the answers run out the dialog is cancelled, which also keeps a repeated question from
    // looping forever.
    if (prompts.size() > answers.size()) return d.btnCancel->UserClick();
    // The prompt has already been added, hence the minus one: the first dialog gets answers[0],
    // J1, and the second gets answers[1], J5.
    d.Edit()->UserType(answers[prompts.size() - 1]);
    d.btnOk->UserClick();
  });
  TMakeJob job;
  EXPECT_TRUE(job.AskManualJobNo());
  EXPECT_EQ(job.ManualJobNo(), "J5");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_EQ(prompts[1], "Sorry - Job Number 'J1' already exists.\r\nJob Number");

  // The handler holds both vectors by reference, so emptying them changes its behaviour: the next
  // prompt makes the count 1 against 0 answers, and it cancels at once.
  answers.clear();
  prompts.clear();
  TMakeJob cancelled;
  EXPECT_FALSE(cancelled.AskManualJobNo());
  EXPECT_EQ(cancelled.ManualJobNo(), "");
}

TEST_F(MakeJobSaveTest, AnMrpJobIsWrittenWholeWithItsCreationEvent) {
  PumpBill();
  TMakeJob job;
  TJobInfoRec rec = Request();
  rec.Status = "RELEASED";
  rec.MrpBatchId = 61;
  rec.MrpPlanId = 5;
  rec.Source = 1;
  job.BuildFromJobInfo(rec);
  job.SetManualJobNo("J9");
  ASSERT_EQ(Save(job), "");

  EXPECT_EQ(Text("SELECT JOBTYPE || '|' || JOBSTATS || '|' || DATETYPE || '|' || CAST(JOBS_MRPPLAN_ID AS INTEGER) || "
                 "'|' || JOBNOTES FROM JOBS WHERE JOBNO = 'J9'"),
            "MJ|RELEASED|Fixed|5|Item ID: PUMP; Description : Pump");
  // A job saved as RELEASED gets its release date at creation, so both dates must be today's.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBS WHERE RELEDATE = CRETDATE AND RELEDATE = CURRENT_DATE"), 1);
  EXPECT_EQ(Text("SELECT JOBAUDIT_EVENTID || ':' || CAST(JOBAUDIT_MRPBATCHID AS INTEGER) || ':' || "
                 "CAST(JOBAUDIT_USERID AS INTEGER) FROM JOBAUDIT WHERE JOBAUDIT_JOBNO = 'J9'"),
            "0:61:7");
  EXPECT_EQ(Text("SELECT JOBTOST FROM JOBSTATS WHERE JOBNO = 'J9'"), "RELEASED");
  // C2 has no quantity: no row, and C3 keeps its number.
  EXPECT_EQ(Text("SELECT LIST(REFID || '@' || CAST(SORTNO AS INTEGER), ',') FROM (SELECT REFID, SORTNO FROM JOBDETL "
                 "WHERE INOUT = 'Input' AND JOBNO = 'J9' ORDER BY SORTNO)"),
            "C1@10,C3@30,Service - PUMP@40");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL JD JOIN OPERATIONS O ON O.UNIID = JD.OPERUNIID WHERE JD.JOBNO = "
                   "'J9' AND O.JOBNO = 'J9'"),
            4);  // the output and the three inputs written, on the one operation
  // The outside stage points through REFNO at the detail row of its service line, so that row's
  // final key must be known when the stage is stored.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE S JOIN JOBDETL JD ON JD.JOBDETNO = S.REFNO WHERE S.ISOUTSIDE = 'T' "
                   "AND JD.TYPES = 'SUBCON'"),
            1);
  // The two stages give six cost rows, which fits the set-up, labour and overhead costs a
  // TJobStage holds.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGECOST"), 6);
  EXPECT_EQ(Text("SELECT LIST(DISTINCT STAGEID) FROM JOBDETL WHERE REFID = 'C1'"), "WELD");
}

TEST_F(MakeJobSaveTest, ASavedJobsMaterialIsOnTheIssueScreenAndItsOutsideServiceIsLeftToTheSubcontractOrder) {
  PumpBill();
  TMakeJob job;
  TJobInfoRec rec = Request();
  rec.Status = "RELEASED";
  job.BuildFromJobInfo(rec);
  job.SetManualJobNo("J9");
  ASSERT_EQ(Save(job), "");

  // INOUT DESC puts 'Output' before 'Input', so PUMP leads and the inputs follow by sort number.
  // Only the service line is marked for a subcontract order.
  EXPECT_EQ(Text("SELECT LIST(REFID || '=' || SUBCON_SERV_ELIGIBLE, ',') FROM (SELECT REFID, SUBCON_SERV_ELIGIBLE "
                 "FROM JOBDETL WHERE JOBNO = 'J9' ORDER BY INOUT DESC, SORTNO)"),
            "PUMP=F,C1=F,C3=F,Service - PUMP=T");
  ui::TOwned<TFrmJobLnIssue> issues(ui::Create<TFrmJobLnIssue>(nullptr, TJobLnIssueVariant::JobIssues()));
  issues->LoadJob("J9");
  std::string listed;
  for (issues->dxLines.First(); !issues->dxLines.Eof(); issues->dxLines.Next())
    listed += issues->dxLines.FieldByName("REFID").AsString() + ",";
  // The service line is an input of J9 as well, yet it must not be listed: it is ordered from the
  // subcontractor, not issued from stock.
  EXPECT_EQ(listed, "C1,C3,");
}

TEST_F(MakeJobSaveTest, AFailingLineRollsTheWholeJobBack) {
  PumpBill();
  // The division by zero makes the database itself refuse C3, so the save fails at a line and not
  // at one of its own checks.
  Company().ExecuteImmediate(
      "CREATE TRIGGER JOBDETL_REFUSE_C3 FOR JOBDETL BEFORE INSERT AS BEGIN IF (NEW.REFID = 'C3') THEN NEW.QTY = 1 / "
      "0; END");
  TMakeJob job;
  job.BuildFromJobInfo(Request());
  job.SetManualJobNo("J9");
  // rfind with position 0 tests for a prefix; the rest of the text comes from the database and is
  // left open.
  EXPECT_EQ(Save(job).rfind("New job creation error.\r\n", 0), 0u);
  ExpectNothingWritten();
}

TEST_F(MakeJobSaveTest, AJobLinkedToASalesLineTakesItsDateAndIsNamedOnTheLine) {
  PumpBill();
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('S1', 'SO')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, REQDATE, NOTES, PONAME) VALUES (500, 'S1', 'PUMP', "
       "'2026-07-03', 'Rush', 'PO-8')");
  TMakeJob job;
  TJobInfoRec rec = Request();
  // With jdtLinked the sales line's date, 3 July, replaces the need date of 10 June that Request
  // set.
  rec.DateType = jdtLinked;
  rec.SalesLineId = 500;
  job.BuildFromJobInfo(rec);
  job.SetManualJobNo("J9");
  ASSERT_EQ(Save(job), "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBS WHERE JOBNO = 'J9' AND NEEDDATE = '2026-07-03' AND PEGGEDTO = 'S1' AND "
                   "PEGGLINEID = 500 AND PONUMBER = 'PO-8' AND DATETYPE = 'Linked'"),
            1);
  EXPECT_EQ(Text("SELECT JOBNOTES FROM JOBS WHERE JOBNO = 'J9'"),
            "Item ID: PUMP; Description : Pump\r\n\r\nSO Notes: Rush");
  // The link is stored on both sides: the job holds the sales line's number, and the save also
  // writes J9 back to that line.
  EXPECT_EQ(Text("SELECT USDF1 FROM JOBDETL WHERE JOBDETNO = 500"), "J9");
}

// Fixture for adding phantom components to a job already stored. Its two detail rows are the
// baseline that the failing insert is measured against.
class MakeJobAlterTest : public MakeJobSaveTest {
 protected:
  // J1 (ids above the generator's) with its primary output on operation 900 and inputs up to sort number 70; phantom PH from C1 and C2.
  void SetUp() override {
    MakeJobSaveTest::SetUp();
    // The currency is set on the job so that the test can see the inserted lines take it over.
    Exec("INSERT INTO JOBS (JOBNO, FCURRENCY, CURRATE) VALUES ('J1', 'EUR', 1.5)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, REFID, OPERUNIID, SORTNO) VALUES (900001, 'J1', "
         "'Output', 'T', 'PUMP', 900, 0)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, REFID, OPERUNIID, SORTNO) VALUES (900002, 'J1', "
         "'Input', 'F', 'C4', 900, 70)");
    Item("PH", "Phantom kit");
    // The bill type "P" is what makes PH a phantom; InsertPhantom refuses an item without such a
    // bill.
    const double m = Bill("PH", "STD", "P");
    Line(m, "Input", "C1", 2, 10);
    Line(m, "Input", "C2", 1, 20);
  }
};

TEST_F(MakeJobAlterTest, PhantomComponentsFollowTheLastInputWithTheGivenStage) {
  TMakeJobAlter alter;
  // InsertPhantom only prepares the lines and SaveInsertedLines writes them. For 3 kits C1 becomes
  // 2 x 3 = 6 and C2 1 x 3 = 3, numbered on from 70 as 80 and 90, on the primary output's
  // operation 900.
  alter.InsertPhantom("J1", "PH", "ZZ", 3, "STD");
  alter.SaveInsertedLines();
  EXPECT_EQ(Text("SELECT LIST(REFID || '@' || CAST(SORTNO AS INTEGER) || ':' || STAGEID || ':' || CAST(QTY AS "
                 "INTEGER) || ':' || CURCODE || ':' || CAST(OPERUNIID AS INTEGER), ',') FROM (SELECT * FROM JOBDETL "
                 "WHERE JOBDETNO < 900001 ORDER BY SORTNO)"),
            "C1@80:ZZ:6:EUR:900,C2@90:ZZ:3:EUR:900");
  // ZZ is copied onto the lines as plain text: no stage is created for it, and no creation event
  // is logged.
  EXPECT_EQ(Rows("STAGE"), 0);
  EXPECT_EQ(Rows("JOBAUDIT"), 0);
}

TEST_F(MakeJobAlterTest, OnlyAPhantomOfAJobThatExistsCanBeInserted) {
  TMakeJobAlter alter;
  try {
    // Both refusals come from InsertPhantom itself, before anything is saved; reaching ADD_FAILURE
    // means that it accepted the request.
    alter.InsertPhantom("J1", "C1", "", 1, "STD");
    ADD_FAILURE();
  } catch (const EMakeJobException& e) {
    EXPECT_STREQ(e.what(), "BOM C1 is not a Phantom.");
  }
  try {
    alter.InsertPhantom("J7", "PH", "", 1, "STD");
    ADD_FAILURE();
  } catch (const EMakeJobException& e) {
    EXPECT_STREQ(e.what(), "Job #J7 does not exist.");
  }
}

TEST_F(MakeJobAlterTest, AFailingLineWritesNoneOfThem) {
  Company().ExecuteImmediate(
      "CREATE TRIGGER JOBDETL_REFUSE_C2 FOR JOBDETL BEFORE INSERT AS BEGIN IF (NEW.REFID = 'C2') THEN NEW.QTY = 1 / "
      "0; END");
  TMakeJobAlter alter;
  // This call stands outside the try, so the trigger must not fire yet: rows reach JOBDETL only in
  // SaveInsertedLines.
  alter.InsertPhantom("J1", "PH", "", 1, "STD");
  try {
    alter.SaveInsertedLines();
    ADD_FAILURE();
  } catch (const EMakeJobException& e) {
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred while inserting component lines.\r\n", 0), 0u);
  }
  // The two rows are those of the fixture; the line for C1, which the trigger accepts, must be
  // gone too.
  EXPECT_EQ(Rows("JOBDETL"), 2);
}

}  // namespace
