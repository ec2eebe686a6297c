/*
 * Runs the job deletion routines against a small company database holding J1 and J2, then counts
 * what is left in each table. The routines are separate calls, so the first test plays the caller:
 * it totals the job, opens a transaction, deletes loading, resources, bookings, lines and
 * operations in turn, writes the log row and commits. Other tests roll the same work back, check
 * the log keys, and try the narrower deletes and the cost totals. The expected sums and counts all
 * come from the rows inserted in SetUp.
 */
#include "core/data/jobs/job_deletion.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

// Two jobs with lines, references, operations, resources, loading and bookings; J2's rows must survive.
class JobDeletionTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    for (const char* job : {"J1", "J2"}) Exec("INSERT INTO JOBS (JOBNO) VALUES (?)", {job});
    // Operations: 100 (J1, Scheduled), 101 (J1, Started), 200 (J2, Scheduled).
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, STATUS) VALUES (100, 'J1', 'Scheduled')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, STATUS) VALUES (101, 'J1', 'Started')");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, STATUS) VALUES (200, 'J2', 'Scheduled')");
    // ACTCOST is NULL here, so the actual cost of this line has to come from UNITCOST.
    Line(1, "J1", 100, "Stock", 2, 10, 4, base::Variant::Null(), 5);
    Line(2, "J1", 101, "Stock", 1, 20, 0, 9, 9);  // no actual quantity: no cost
    // Both costs are filled and differ, which shows that ACTCOST wins: 2 x 7 = 14, where UNITCOST
    // would give 12.
    Line(3, "J1", 101, "Labour", 3, 1, 2, 7, 6);
    Line(4, "J2", 200, "Stock", 1, 50, 1, 1, 1);
    for (double line : {1.0, 2.0, 4.0}) {
      Exec("INSERT INTO JOBREFERENCE (UNINO, JOBDETNO) VALUES (?, ?)", {line, line});
      Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, JOBDETLNO) VALUES (?, ?, ?)",
           {line, line == 4 ? "J2" : "J1", line});
    }
    Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO) VALUES (1, 'J1', 100, 1)");
    Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO) VALUES (2, 'J1', 101, 2)");
    Exec("INSERT INTO RESOURCES (UNIID, JOBNO, OPERUNIID, JOBDETLNO) VALUES (4, 'J2', 200, 4)");
    Exec("INSERT INTO BOOKJOB (UNIID, JOBNO) VALUES (1, 'J1')");
    Exec("INSERT INTO BOOKJOB (UNIID, JOBNO) VALUES (2, 'J2')");
  }
  // The two costs are variants so that a line can be stored with a NULL cost.
  void Line(double no, const char* job, double oper, const char* type, double qty, double price, double actQty,
            base::Variant actCost, base::Variant unitCost) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, TYPES, QTY, UNITPRCE, ACTQTY, ACTCOST, UNITCOST) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {no, job, oper, type, qty, price, actQty, actCost, unitCost});
  }
  // The condition is pasted into the SQL as it stands; an empty one counts the whole table.
  double Count(const std::string& table, const std::string& where = "") {
    return Number("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
  }
};

TEST_F(JobDeletionTest, DeletingAJobRemovesItsDependantsAndLogsIt) {
  // Taken before anything is deleted, because the total is summed from the job's lines and a job
  // without lines totals 0.
  const double value = GetJobTotalValue("J1");
  EXPECT_DOUBLE_EQ(value, 2 * 10 + 1 * 20 + 3 * 1);

  Company().StartTransaction();
  // These loading rows name a line but no operation, so the operation's status can only be reached
  // through rows that the later calls delete. This call therefore comes first.
  DeleteScheduledDailyLoading("J1");
  EXPECT_EQ(Count("DAILYLOADING", "JOBDETLNO = 1"), 0);  // booked for the scheduled operation
  EXPECT_EQ(Count("DAILYLOADING", "JOBDETLNO = 2"), 1);  // its operation has started
  DeleteJobDailyLoading("J1");
  DeleteJobResources("J1");
  DeleteJobBookings("J1");
  // The references go with the lines. A JOBREFERENCE row here holds only a line number, so once
  // the lines are gone nothing ties it to the job.
  DeleteJobDetails("J1");
  DeleteJobOperations("J1");
  LogJobDeletion("J1", "ACME", "DUP", "Entered twice", value);
  Company().Commit();

  EXPECT_EQ(Count("JOBDETL", "JOBNO = 'J1'"), 0);
  EXPECT_EQ(Count("JOBREFERENCE", "JOBDETNO IN (1, 2)"), 0);  // none left pointing at a deleted line
  EXPECT_EQ(Count("OPERATIONS", "JOBNO = 'J1'"), 0);
  EXPECT_EQ(Count("RESOURCES", "JOBNO = 'J1'"), 0);
  EXPECT_EQ(Count("DAILYLOADING", "JOBNO = 'J1'"), 0);
  EXPECT_EQ(Count("BOOKJOB", "JOBNO = 'J1'"), 0);
  for (const char* table : {"JOBDETL", "JOBREFERENCE", "OPERATIONS", "RESOURCES", "DAILYLOADING", "BOOKJOB"})
    EXPECT_EQ(Count(table), 1) << table << ": J2's row stays";

  // In Firebird, joining a NULL with || makes the whole text NULL, so this also fails if one of
  // the three columns was left empty.
  EXPECT_EQ(Text("SELECT CUSTOMER || '|' || REASONCODE || '|' || REASONDESC FROM JOBDELETIONS WHERE JOBNO = 'J1'"),
            "ACME|DUP|Entered twice");
  // 20 + 20 + 3, the total read before the lines went.
  EXPECT_DOUBLE_EQ(Number("SELECT TOTALVALUE FROM JOBDELETIONS"), 43);
  EXPECT_FALSE(Scalar("SELECT DELETIONDATE FROM JOBDELETIONS").IsNullOrEmpty());
}

// Passes only if neither routine commits by itself: a commit inside either one would put its work
// beyond the reach of this rollback.
TEST_F(JobDeletionTest, TheCallersRollbackKeepsEverything) {
  Company().StartTransaction();
  DeleteJobDetails("J1");
  LogJobDeletion("J1", "ACME", "DUP", "", 1);
  Company().Rollback();
  EXPECT_EQ(Count("JOBDETL"), 4);
  EXPECT_EQ(Count("JOBREFERENCE"), 3);
  EXPECT_EQ(Count("JOBDELETIONS"), 0);
}

TEST_F(JobDeletionTest, EachLogRowHasItsOwnNumber) {
  LogJobDeletion("J1", "ACME", "DUP", "", 1);
  LogJobDeletion("J1", "ACME", "DUP", "", 1);
  // COUNT(DISTINCT) skips NULLs, so 2 means that both rows got a key and that the keys differ,
  // although the two calls were identical.
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT UID) FROM JOBDELETIONS"), 2);
}

TEST_F(JobDeletionTest, LineLevelLoadingAndPurchaseOrderCharacteristics) {
  DeleteOperationDailyLoading(101);
  EXPECT_EQ(Count("DAILYLOADING", "JOBDETLNO = 2"), 0);
  EXPECT_EQ(Count("DAILYLOADING"), 2);
  DeleteJobLineDailyLoading(4);
  EXPECT_EQ(Count("DAILYLOADING"), 1);

  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM) VALUES (1, 'P1')");
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM) VALUES (2, 'P1')");
  Exec("INSERT INTO POCHARTEMP (UNIQU_, PONUM) VALUES (3, 'P2')");
  // Row 3 is the only one of P2, so both P1 rows are still there for the next call to remove.
  DeletePOCharTempRow(3);
  EXPECT_EQ(Count("POCHARTEMP"), 2);
  DeletePOCharTempOfPO("P1");
  EXPECT_EQ(Count("POCHARTEMP"), 0);
}

TEST_F(JobDeletionTest, ActualCostIgnoresLinesWithoutActualQuantity) {
  // Line 1: 4 x its UNITCOST 5 (no ACTCOST); line 2 has no actual quantity.
  EXPECT_DOUBLE_EQ(GetJobActualCost("J1", "Stock"), 4 * 5);
  EXPECT_DOUBLE_EQ(GetJobActualCost("J1", "Labour"), 2 * 7);
  // No line of that type gives 0, and so does the total of an unknown job below.
  EXPECT_DOUBLE_EQ(GetJobActualCost("J1", "Other"), 0);
  EXPECT_DOUBLE_EQ(GetJobTotalValue("NONE"), 0);
}

}  // namespace
