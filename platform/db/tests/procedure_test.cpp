/*
 * Runs stored procedures through TStoredProc and through plain queries, then checks queries
 * confined to a read-only transaction of their own. The fixture creates a LOG table and three
 * procedures: one that fills output parameters, one that returns rows, and one that writes and
 * returns a row at once. LOG is the witness throughout, as its row count tells whether a write was
 * kept or refused. The second group of tests builds on the same fixture.
 */
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;

namespace {

class ProcedureTest : public testing_support::DbTest {
 protected:
  // The base set-up runs first because the statements use its company database. LOG comes before
  // the procedures since the engine resolves the tables a procedure names when it is created.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE LOG (N INTEGER)");
    // There is no SUSPEND here, so the procedure hands back a single set of outputs rather than a
    // result set.
    Company().ExecuteImmediate(
        "CREATE PROCEDURE ADD_MUL (A INTEGER, B INTEGER) RETURNS (S INTEGER, P INTEGER) AS "
        "BEGIN S = A + B; P = A * B; INSERT INTO LOG VALUES (:S); END");
    // Each SUSPEND sends one row, so N = 4 gives four rows and N = 0 gives none.
    Company().ExecuteImmediate(
        "CREATE PROCEDURE COUNT_TO (N INTEGER) RETURNS (I INTEGER, SQUARE DOUBLE PRECISION) AS "
        "BEGIN I = 1; WHILE (I <= N) DO BEGIN SQUARE = I * I; SUSPEND; I = I + 1; END END");
    // It writes and returns a row in one call, so a mere SELECT from it changes the database.
    Company().ExecuteImmediate(
        "CREATE PROCEDURE NEXT_LOGGED RETURNS (N INTEGER) AS "
        "BEGIN N = GEN_ID(NEXTUNIID, 1); INSERT INTO LOG VALUES (:N); SUSPEND; END");
  }
};

TEST_F(ProcedureTest, ExecutableProcedureFillsOutputParameters) {
  TStoredProc sp;
  sp.StoredProcName = "ADD_MUL";
  sp.ParamByName("A").SetAsInteger(6);
  sp.ParamByName("B").SetAsInteger(7);
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("S").AsInteger(), 13);
  EXPECT_EQ(sp.ParamByName("P").AsInteger(), 42);
  TQuery q;
  q.SQL = "SELECT N FROM LOG";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 13);  // its write was committed
}

TEST_F(ProcedureTest, ExecutableProcedurePreparesAndOpensAsOneRow) {
  TStoredProc sp;
  sp.StoredProcName = "ADD_MUL";
  // Prepare comes before any value is set, so the parameters must be known from the procedure
  // itself.
  sp.Prepare();
  sp.ParamByName("A").SetAsInteger(2);
  sp.ParamByName("B").SetAsInteger(5);
  // Opened like a query, the outputs appear as the fields of one row: P = 2 * 5 = 10.
  sp.Open();
  EXPECT_EQ(sp.RecordCount(), 1);
  EXPECT_EQ(sp.FieldByName("P").AsInteger(), 10);
  sp.Close();
  // The inputs survive Close, so running it now gives S = 2 + 5 = 7 without setting them again.
  sp.ExecProc();
  EXPECT_EQ(sp.ParamByName("S").AsInteger(), 7);
}

TEST_F(ProcedureTest, SelectableProcedureReturnsRows) {
  TStoredProc sp;
  sp.StoredProcName = "COUNT_TO";
  sp.ParamByName("N").SetAsInteger(4);
  sp.Open();
  EXPECT_EQ(sp.RecordCount(), 4);
  sp.Last();
  EXPECT_EQ(sp.FieldByName("I").AsInteger(), 4);
  EXPECT_DOUBLE_EQ(sp.FieldByName("SQUARE").AsFloat(), 16.0);

  // Called within a FROM clause, the procedure takes its argument from a query parameter: 1 + 4 +
  // 9 = 14.
  TQuery q;
  q.SQL = "SELECT SUM(SQUARE) FROM COUNT_TO(:N)";
  q.ParamByName("N").SetAsInteger(3);
  q.Open();
  EXPECT_DOUBLE_EQ(q.Fields(0).AsFloat(), 14.0);
}

TEST_F(ProcedureTest, SelectingFromAWritingProcedureWorksOutsideATransaction) {
  TQuery q;
  q.SQL = "SELECT N FROM NEXT_LOGGED";
  q.Open();
  int n = q.Fields(0).AsInteger();
  q.Close();
  TQuery check;
  check.SQL = "SELECT COUNT(*) FROM LOG WHERE N = :N";
  check.ParamByName("N").SetAsInteger(n);
  check.Open();
  // Exactly one row: the value was committed, and a repeated attempt did not log it twice.
  EXPECT_EQ(check.Fields(0).AsInteger(), 1);
}

TEST_F(ProcedureTest, UnknownProcedureIsNamed) {
  TStoredProc sp;
  sp.StoredProcName = "NO_SUCH_PROC";
  try {
    sp.ExecProc();
    // Reached only when no exception came.
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Stored procedure NO_SUCH_PROC not found");
  }
}

}  // namespace

namespace {

// A query of text a user typed: it opens in a read-only transaction of its own and never writes.
class OwnReadOnlyQueryTest : public ProcedureTest {
 protected:
  // Counts through an ordinary query, apart from the read-only one under test. It also fails if
  // LOG itself is gone.
  int LogRows() {
    TQuery q;
    q.SQL = "SELECT COUNT(*) FROM LOG";
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

TEST_F(OwnReadOnlyQueryTest, ASelectableProcedureThatWritesFailsAndLeavesNoRow) {
  TQuery plain;
  plain.SQL = "SELECT N FROM NEXT_LOGGED";
  plain.Open();  // the shared read transaction's retry writes the row
  plain.Close();
  // The same SELECT does write when run the ordinary way, so the refusal below is due to the
  // read-only transaction alone.
  ASSERT_EQ(LogRows(), 1);

  TQuery q;
  q.OwnReadOnlyTransaction = true;
  q.SQL = "SELECT N FROM NEXT_LOGGED";
  try {
    q.Open();
    FAIL() << "a write in the read-only transaction was allowed";
  } catch (const EDatabaseError& e) {
    // The code separates this refusal from other errors, such as a misspelt name, which would also
    // throw.
    EXPECT_EQ(e.GdsCode(), gds::ReadOnlyTransaction) << e.what();
  }
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(LogRows(), 1);
  // The failed query's transaction is gone: the connection still writes and ends cleanly.
  Company().Execute("INSERT INTO LOG VALUES (5)");
  // One row from the plain query and one from this insert; the refused query added none.
  EXPECT_EQ(LogRows(), 2);
}

TEST_F(OwnReadOnlyQueryTest, StatementsThatAreNotSelectsAreRefusedAndChangeNothing) {
  // Each would leave a trace in LOG if it ran: the table gone, a row with 2 + 3 = 5, or a row with
  // 9.
  const char* statements[] = {"DROP TABLE LOG", "EXECUTE PROCEDURE ADD_MUL(2, 3)",
                              "EXECUTE BLOCK AS BEGIN INSERT INTO LOG VALUES (9); END"};
  for (const char* sql : statements) {
    TQuery q;
    q.OwnReadOnlyTransaction = true;
    q.SQL = sql;
    EXPECT_THROW(q.Open(), EDatabaseError) << sql;
  }
  EXPECT_EQ(LogRows(), 0);  // LOG still exists, without rows
}

TEST_F(OwnReadOnlyQueryTest, RowsReadToTheEndEndTheTransaction) {
  TQuery q;
  q.OwnReadOnlyTransaction = true;
  q.SQL = "SELECT I, SQUARE FROM COUNT_TO(:N)";
  q.ParamByName("N").SetAsInteger(3);
  q.Open();
  std::vector<int> squares;
  // The query is not closed after this loop; reaching Eof is what has to end its transaction.
  for (; !q.Eof(); q.Next()) squares.push_back(q.Fields(1).AsInteger());
  EXPECT_EQ(squares, (std::vector<int>{1, 4, 9}));
  // No transaction of the query is left to hold the next explicit one back.
  Company().StartTransaction();
  Company().Execute("INSERT INTO LOG VALUES (1)");
  Company().Commit();
  EXPECT_EQ(LogRows(), 1);
}

}  // namespace
