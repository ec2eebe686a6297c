/*
 * Exercises the job and item lookup helpers, and the inserts used when a job is built, against the
 * fixture's database. The lookup tests insert a few rows and compare answers, including those for
 * unknown or overlong keys. The last two tests hand the helper a transaction, write through its
 * prepared inserts, and count rows from outside to see what has been committed or rolled back.
 */
#include "areas/jobs/job/dm_job_util.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"

using namespace jobs;

namespace {

class DMJobUtilTest : public jobs_test::JobsDbTest {};

// Zero stands for no line: the text lookups answer with an empty string and the date lookup with
// 0, and none of them throws.
TEST_F(DMJobUtilTest, SalesLineLookupsOfLineZeroFindNothing) {
  TDMJobUtil dm;
  EXPECT_EQ(dm.GetSalesLineNotes(0), "");
  EXPECT_EQ(dm.GetSalesLineBillCust(0), "");
  EXPECT_EQ(dm.GetSalesLinePoName(0), "");
  EXPECT_EQ(dm.GetSalesLineJobNo(0), "");
  EXPECT_EQ(dm.GetLinkReqDate(0), 0);
}

// Both jobs start on 2 March and both lines are required on 1 April, so only the class of the job
// type can explain the different dates returned.
TEST_F(DMJobUtilTest, TheLinkedDateIsTheMakeJobsStartOrTheSalesLinesRequiredDate) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MJ', 'Make Jobs')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, STARDATE) VALUES ('M1', 'MJ', '2026-03-02')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, STARDATE) VALUES ('S1', 'SO', '2026-03-02')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REQDATE, PONAME, BILLCUST) VALUES (1, 'M1', '2026-04-01', 'PO7', 'ACME')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REQDATE) VALUES (2, 'S1', '2026-04-01')");
  TDMJobUtil dm;
  EXPECT_EQ(dm.GetLinkReqDate(1), base::EncodeDate(2026, 3, 2).value);
  EXPECT_EQ(dm.GetLinkReqDate(2), base::EncodeDate(2026, 4, 1).value);
  EXPECT_EQ(dm.GetSalesLinePoName(1), "PO7");
  EXPECT_EQ(dm.GetSalesLineJobNo(2), "S1");
  EXPECT_TRUE(dm.JobNoExists("M1"));
  // Part of a number must not match, and a number containing quotes must be compared as plain
  // data; pasted into the SQL, it would make the condition true for every job.
  EXPECT_FALSE(dm.JobNoExists("M"));
  EXPECT_FALSE(dm.JobNoExists("x' OR '1'='1"));
  EXPECT_EQ(dm.GetDefaultStatus("MJ"), "NEW");
}

// A number typed longer than a job number can be names no job, whichever helper asks; ten characters still
// find their job.
TEST_F(DMJobUtilTest, ANumberLongerThanAJobNumberNamesNoJob) {
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J-12345678')");
  TDMJobUtil dm;
  struct {
    const char* typed;
    bool exists;
  } cases[] = {{"J-12345678", true}, {"J-123456789", false}, {"J-1234567890123", false}, {"J-1234567", false}};
  // "J-123456789" has eleven characters, and cut to ten it would equal the stored number, so this
  // case catches silent truncation. The nine-character case catches prefix matching. Both helpers
  // must agree on every case.
  for (const auto& c : cases) {
    EXPECT_EQ(core::TJobUtils::JobNoExists(c.typed), c.exists) << c.typed;
    EXPECT_EQ(dm.JobNoExists(c.typed), c.exists) << c.typed;
  }
}

TEST_F(DMJobUtilTest, ItemLookups) {
  Item("PUMP", "Pump, 2 in.");
  Bill("PUMP", "REV B");
  TDMItemUtil items;
  EXPECT_EQ(items.GetItemDescription("PUMP"), "Pump, 2 in.");
  EXPECT_EQ(items.GetDefaultMethod("PUMP"), "REV B");
  // The apostrophe must reach the query as part of the code and not end a string literal.
  EXPECT_EQ(items.GetDefaultMethod("O'NEIL"), "");
  // Longer than any item code: nothing found, as for any unknown code, not an error.
  const std::string tooLong(31, 'P');
  EXPECT_EQ(items.GetItemDescription(tooLong), "");
  EXPECT_EQ(items.GetDefaultMethod(tooLong), "");
}

TEST_F(DMJobUtilTest, StatementsRunInTheGivenTransaction) {
  core::TIB_Transaction transaction("Build");
  transaction.SetConnection(&Ibo().IB_Vyx_Connection);
  TDMJobUtil dm;
  // The helper gets the transaction before it is started, and the inserts below then run inside
  // it.
  dm.SetTransaction(&transaction);
  Ibo().StartTransaction(transaction);
  const double first = dm.GetNextUniqNo();
  EXPECT_EQ(dm.GetNextUniqNo(), first + 1);

  db::TQuery& ins = dm.JobStatusInsert();
  ins.ParamByName("JOBNO").SetAsString("J1");
  ins.ParamByName("JOBTOST").SetAsString("NEW");
  ins.ExecSQL();
  TJobInputInsQry& line = dm.InputInsert();
  // Every parameter is set to null first, so columns the test does not fill are stored as null.
  // Doing this after the assignments below would wipe them.
  for (int i = 0; i < line.Query().Params.Count(); ++i) line.Query().Params[i].Value = base::Variant::Null();
  line.JOBNO->SetAsString("J1");
  line.JOBDETNO->SetAsFloat(first);
  line.USDF3->SetAsString("Freeform");
  line.Execute();
  db::TQuery& tasks = dm.TaskInsert();
  EXPECT_EQ(tasks.Params.Count(), 7);
  // The count does not see the open transaction's rows, so 0 shows that the helper wrote inside it
  // and did not commit by itself.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBSTATS"), 0) << "not committed yet";
  Ibo().Commit(transaction);
  // CHANGEDATE is never set by the test, so the insert or the database has to supply it.
  EXPECT_EQ(Text("SELECT JOBTOST FROM JOBSTATS WHERE JOBNO = 'J1' AND CHANGEDATE IS NOT NULL"), "NEW");
  EXPECT_EQ(Text("SELECT USDF3 FROM JOBDETL WHERE JOBNO = 'J1'"), "Freeform");
}

TEST_F(DMJobUtilTest, JobDocumentsAreCopiedInsideTheBuildsTransactionAndAFailureTakesTheWholeJobBack) {
  Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID, "
       "ITEMDOC_COPYTOJOB) VALUES (1, 'PUMP', 'Drawing', '\\\\srv\\d.pdf', 1, -1, 'T')");
  core::TIB_Transaction transaction("Build");
  transaction.SetConnection(&Ibo().IB_Vyx_Connection);
  TDMJobUtil dm;
  dm.SetTransaction(&transaction);
  // Starts the transaction and leaves it open, so each caller has to commit or roll back, also
  // when this throws.
  auto writeJob = [&](const char* jobNo) {
    Ibo().StartTransaction(transaction);
    db::TQuery& status = dm.JobStatusInsert();
    status.ParamByName("JOBNO").SetAsString(jobNo);
    status.ParamByName("JOBTOST").SetAsString("NEW");
    status.ExecSQL();
    TJobInputInsQry& line = dm.InputInsert();
    for (int i = 0; i < line.Query().Params.Count(); ++i) line.Query().Params[i].Value = base::Variant::Null();
    line.JOBNO->SetAsString(jobNo);
    line.JOBDETNO->SetAsFloat(dm.GetNextUniqNo());
    // Ties the job line to the ITEMDOC row for PUMP. The line must be written before the documents
    // are refreshed, as the copy finds the item through it.
    line.REFID->SetAsString("PUMP");
    line.Execute();
    dm.RefreshJobDocuments(jobNo);
  };
  writeJob("J1");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDOC"), 0) << "not committed yet";
  Ibo().Commit(transaction);
  EXPECT_EQ(Text("SELECT DOCFROM || ':' || DIREC FROM JOBDOC WHERE JOBDOC_JOBNO = 'J1'"), "FromItem:\\\\srv\\d.pdf");

  // The next ids are taken, so the copy of J2's documents fails and the build rolls back all of J2.
  for (int i = 1; i <= 10; ++i)
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT) VALUES ((SELECT GEN_ID(NEXTUNIID, 0) + CAST(? AS INTEGER) FROM "
         "RDB$DATABASE), 'X', 'in the way')",
         {i});
  // GEN_ID with a step of 0 reads the generator without moving it: at 50, the rows above occupy
  // ids 51 to 60.
  try {
    writeJob("J2");
    // FAIL returns from the test instead of throwing, so the catch below cannot hide a copy that
    // wrongly succeeded.
    FAIL() << "the copy should have failed";
  } catch (const std::exception& e) {
    // A result of 0 from rfind with position 0 means the message starts with this text; whatever
    // follows it is not checked.
    EXPECT_EQ(std::string(e.what()).rfind("Error occured while retrieving Job Docs", 0), 0u) << e.what();
  }
  Ibo().Rollback(transaction);
  // The status and line inserts had already run when the copy failed, so these zeros come from the
  // rollback and not from rows never written.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE JOBNO = 'J2'"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBSTATS WHERE JOBNO = 'J2'"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDOC WHERE JOBDOC_JOBNO = 'J2'"), 0);
}

}  // namespace
