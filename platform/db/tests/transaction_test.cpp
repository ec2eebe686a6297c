/*
 * Checks what a transaction on the company database keeps, hides and refuses. Rows are written
 * through Company() and counted through a query on a chosen connection, so a test can compare the
 * view from inside a transaction with that of a second connection. Errors are provoked inside and
 * outside a transaction to see what survives them.
 */
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace db;

namespace {

class TransactionTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  }
  // Takes the connection as an argument because the same count can differ between two connections
  // while a transaction is open.
  int Count(TDatabase& db) {
    TQuery q;
    q.SetDatabase(&db);
    q.SQL = "SELECT COUNT(*) FROM T";
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(TransactionTest, RollbackLeavesNothing) {
  Company().StartTransaction();
  Company().Execute("INSERT INTO T VALUES (1, 'a')");
  Company().Execute("INSERT INTO T VALUES (2, 'b')");
  EXPECT_EQ(Count(Company()), 2);  // the transaction sees its own rows
  Company().Rollback();
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Count(Company()), 0);
}

TEST_F(TransactionTest, SecondConnectionSeesOnlyCommittedRows) {
  TDatabase other("OTHER");
  // Both connections open the same database, so any difference in their counts comes from the
  // transaction.
  other.Location = Dbs().CompanyPath();
  other.Open();
  Company().StartTransaction();
  Company().Execute("INSERT INTO T VALUES (1, 'a')");
  EXPECT_EQ(Count(other), 0);
  Company().Commit();
  EXPECT_EQ(Count(other), 1);
  Company().Execute("INSERT INTO T VALUES (2, 'b')");  // outside a transaction: commits on its own
  EXPECT_EQ(Count(other), 2);
}

TEST_F(TransactionTest, UniqueViolationKeepsTransactionUsable) {
  Company().StartTransaction();
  Company().Execute("INSERT INTO T VALUES (1, 'a')");
  try {
    Company().Execute("INSERT INTO T VALUES (1, 'again')");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    // Either code is accepted for a repeated primary key.
    EXPECT_TRUE(e.GdsCode() == gds::UniqueKeyViolation || e.GdsCode() == gds::NoDuplicate) << e.GdsCode();
    EXPECT_NE(e.ServerMessage().find("PRIMARY"), std::string::npos) << e.ServerMessage();
  }
  // The failed insert undoes only itself: row 1 is still there, row 2 can be added, and the
  // rollback then removes both.
  EXPECT_TRUE(Company().InTransaction());
  Company().Execute("INSERT INTO T VALUES (2, 'b')");
  EXPECT_EQ(Count(Company()), 2);
  Company().Rollback();
  EXPECT_EQ(Count(Company()), 0);
}

TEST_F(TransactionTest, FailedStatementOutsideTransactionWritesNothing) {
  // The text has 34 characters for a column of 20.
  EXPECT_THROW(Company().Execute("INSERT INTO T VALUES (1, 'far too long for twenty characters')"), EDatabaseError);
  EXPECT_EQ(Count(Company()), 0);
}

TEST_F(TransactionTest, OpenQueryKeepsItsRowsAcrossCommit) {
  for (int i = 1; i <= 500; ++i) Company().Execute("INSERT INTO T VALUES (?, 'x')", {i});
  Company().StartTransaction();
  TQuery q;
  q.SQL = "SELECT ID FROM T ORDER BY ID";
  q.Open();
  // The commit comes while the query is open and before its last row is asked for; all 500 rows
  // must still be reachable.
  Company().Commit();
  EXPECT_EQ(q.RecordCount(), 500);
  q.Last();
  EXPECT_EQ(q.Fields(0).AsInteger(), 500);
}

TEST_F(TransactionTest, NestedStartIsRefused) {
  Company().StartTransaction();
  EXPECT_THROW(Company().StartTransaction(), EDatabaseError);
  // The refused second start leaves the first transaction open, so it is rolled back here; the
  // Commit below then has none to end and throws.
  Company().Rollback();
  EXPECT_THROW(Company().Commit(), EDatabaseError);
}

}  // namespace
