/*
 * Checks how a job's document list is filled from the documents of its customer, items and
 * descriptors. The fixture writes the source rows through the company database and opens a
 * TdmVyx_IBO connection to the same file. RetrieveJobDocuments completes its work by itself, while
 * a TJobDocUtilsDM given a transaction leaves commit and rollback to the caller. Rows compares the
 * content of the list and Ids its keys, so a test can tell a fresh copy from an untouched row.
 */
#include "core/data/jobs/job_doc_utils.h"

#include <gtest/gtest.h>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

// Job J1 for customer ACME with item PUMP on two lines and descriptor PAINT on a third; each source has one
// document marked for jobs and one that is not; the job has a document of its own.
class JobDocUtilsTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The module is pointed at the file the fixture writes to, and the path has to be set before
    // the connection opens.
    ibo_ = std::make_unique<TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    Exec("INSERT INTO JOBS (JOBNO, CUSTDELNAME) VALUES ('J1', 'ACME')");
    Exec("INSERT INTO JOBS (JOBNO, CUSTDELNAME) VALUES ('J2', 'NOBODY')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (1, 'J1', 'PUMP')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (2, 'J1', 'PUMP')");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (3, 'J1', 'PAINT')");
    // Shares the item PUMP with J1, so J2 inherits the same manual without having a customer
    // document.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (4, 'J2', 'PUMP')");
    Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (7, 'Manual', 'manual.pdf')");
    Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID, DESCRIPT, DIREC, CUSTDOC_DOCTYPE, CUSTDOC_DOCSTOREID, "
         "CUSTDOC_COPYTOJOB) VALUES (11, 'ACME', 'Terms', 'https://acme.example/terms', 2, -1, 'T')");
    Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID, DESCRIPT, DIREC, CUSTDOC_DOCTYPE, CUSTDOC_DOCSTOREID, "
         "CUSTDOC_COPYTOJOB) VALUES (12, 'ACME', 'Private', 'x', 2, -1, 'F')");
    // This document has no path, only the number of the DOCSTORE row. The copy must carry that
    // number over and leave the path NULL.
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID, "
         "ITEMDOC_COPYTOJOB) VALUES (21, 'PUMP', 'Manual', NULL, 3, 7, 'T')");
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID, "
         "ITEMDOC_COPYTOJOB) VALUES (22, 'PUMP', 'Costing', '\\\\srv\\docs\\cost.xls', 1, -1, 'F')");
    Exec("INSERT INTO DESCDOC (DESCDOC_ID, DESCRIPTID, DESCRIPT, DIREC, DESCDOC_DOCTYPE, DESCDOC_DOCSTOREID, "
         "DESCDOC_COPYTOJOB) VALUES (31, 'PAINT', 'Colours', '\\\\srv\\docs\\ral.pdf', 1, -1, 'T')");
    // A NULL DOCFROM is what marks a row as the job's own. It shares the description Manual with
    // the item's document, so a retrieve that went by description would mix the two up.
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, DOCFROM, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) "
         "VALUES (41, 'J1', 'Manual', 'https://own.example', NULL, 2, -1)");
  }
  // The module holds a connection to the fixture's database, so it is released before the base
  // class tears that down.
  void TearDown() override {
    ibo_.reset();
    CodesTest::TearDown();
  }
  TdmVyx_IBO& Ibo() { return *ibo_; }
  // The job's rows by description and origin: "description:origin:path:kind:store id" each.
  std::string Rows(const std::string& job = "J1") {
    db::TQuery q;
    q.SetDatabase(&Company());
    // The COALESCE calls are needed because one NULL would turn the whole joined text into NULL.
    // The cast prints the store number without decimals.
    q.SQL.SetText("SELECT DESCRIPT || ':' || COALESCE(DOCFROM, '-') || ':' || COALESCE(DIREC, '<null>') || ':' || "
                  "JOBDOC_DOCTYPE || ':' || CAST(JOBDOC_DOCSTOREID AS INTEGER) FROM JOBDOC WHERE JOBDOC_JOBNO = :JOB "
                  "ORDER BY DESCRIPT, DOCFROM");
    q.ParamByName("JOB").SetAsString(job);
    std::string rows;
    for (q.Open(); !q.Eof(); q.Next()) rows += (rows.empty() ? "" : " | ") + q.Fields(0).AsString();
    return rows;
  }
  // Keys of the inherited rows only, in ascending order, so two calls can be compared as plain
  // text.
  std::string Ids() {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText("SELECT CAST(JOBDOC_ID AS BIGINT) FROM JOBDOC WHERE JOBDOC_JOBNO = 'J1' AND DOCFROM IS NOT NULL "
                  "ORDER BY 1");
    std::string ids;
    for (q.Open(); !q.Eof(); q.Next()) ids += q.Fields(0).AsString() + " ";
    return ids;
  }
  // Makes the next JOBDOC_ID that ZNUM2 gives already taken, so the next copy fails.
  void BlockNextId() {
    // GEN_ID with a step of 0 reads the generator without moving it, so adding 1 gives the number
    // the next draw will return. With the generator at 50, row 51 is taken and the next copy hits
    // a duplicate key. The row belongs to job OTHER, so Rows for J1 does not show it.
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT) VALUES ((SELECT GEN_ID(NEXTUNIID, 0) + 1 FROM "
         "RDB$DATABASE), 'OTHER', 'in the way')");
  }
  // Private and Costing are missing because their COPYTOJOB flag is F. Of the two Manual rows the
  // job's own comes first, since Firebird sorts NULL before other values in ascending order.
  static constexpr const char* kInherited =
      "Colours:FromDesc:\\\\srv\\docs\\ral.pdf:1:-1 | Manual:-:https://own.example:2:-1 | "
      "Manual:FromItem:<null>:3:7 | Terms:FromCust:https://acme.example/terms:2:-1";

 private:
  std::unique_ptr<TdmVyx_IBO> ibo_;
};

TEST_F(JobDocUtilsTest, RetrievingTwiceGivesTheSameInheritedRowsWithNewIdsAndKeepsTheJobsOwn) {
  RetrieveJobDocuments("J1");
  EXPECT_EQ(Rows(), kInherited);  // the item on two lines once, the stored manual by reference
  const std::string first = Ids();
  // An inherited row the user changed is replaced by a fresh copy of its source.
  Exec("UPDATE JOBDOC SET DESCRIPT = 'Edited' WHERE DOCFROM = 'FromCust'");
  RetrieveJobDocuments("J1");
  EXPECT_EQ(Rows(), kInherited);
  // The inherited rows are replaced rather than updated, so a JOBDOC_ID of an inherited row does
  // not outlive a retrieve.
  EXPECT_NE(Ids(), first);
  EXPECT_EQ(Number("SELECT JOBDOC_ID FROM JOBDOC WHERE DOCFROM IS NULL"), 41);
}

TEST_F(JobDocUtilsTest, AJobWhoseCustomerHasNoDocumentsTakesOnlyItsLinesDocuments) {
  RetrieveJobDocuments("J2");
  EXPECT_EQ(Rows("J2"), "Manual:FromItem:<null>:3:7");
  // J1 was never retrieved in this test, so it still has only its own row.
  EXPECT_EQ(Rows(), "Manual:-:https://own.example:2:-1") << "other jobs are left alone";
}

TEST_F(JobDocUtilsTest, AFailedRetrieveInItsOwnTransactionLeavesTheOldRows) {
  // This first retrieve succeeds and leaves the rows that the failed second one must not lose.
  RetrieveJobDocuments("J1");
  BlockNextId();
  try {
    RetrieveJobDocuments("J1");
    FAIL() << "the copy should have failed";
  } catch (const EJobDocError& e) {
    // rfind from position 0 tests for a prefix. The text and its line break must match exactly,
    // while whatever follows may vary with the cause.
    EXPECT_EQ(std::string(e.what()).rfind("Error occured while retrieving Job Docs\r\n", 0), 0u) << e.what();
  }
  EXPECT_EQ(Rows(), kInherited);
}

TEST_F(JobDocUtilsTest, InAGivenTransactionNothingIsCommittedAndAFailureLeavesItToTheCaller) {
  TIB_Transaction build("Build");
  TJobDocUtilsDM utils(&build);
  // The transaction is started here, before the call, and RefreshJobDocuments works inside it.
  Ibo().StartTransaction(build);
  utils.RefreshJobDocuments("J1");
  EXPECT_TRUE(build.Started());
  // Rows reads through the company connection, not through the build transaction, so it sees
  // committed rows only.
  EXPECT_EQ(Rows(), "Manual:-:https://own.example:2:-1") << "not committed yet";
  Ibo().Commit(build);
  EXPECT_EQ(Rows(), kInherited);

  Ibo().StartTransaction(build);
  BlockNextId();
  EXPECT_THROW(utils.RefreshJobDocuments("J1"), EJobDocError);
  EXPECT_TRUE(build.Started()) << "the caller ends what it started";
  // The failed call leaves the transaction open with its partial work; this rollback brings the
  // list back to the last commit.
  Ibo().Rollback(build);
  EXPECT_EQ(Rows(), kInherited);
}

TEST_F(JobDocUtilsTest, UniqueNumbersFollowOneAnother) {
  TJobDocUtilsDM utils;
  const double first = utils.NextUniID();
  // Holds because nothing else draws a number between the two calls.
  EXPECT_EQ(utils.NextUniID(), first + 1);
}

}  // namespace
