#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

using namespace db;

namespace {

class ProcedureTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE LOG (N INTEGER)");
    Company().ExecuteImmediate(
        "CREATE PROCEDURE ADD_MUL (A INTEGER, B INTEGER) RETURNS (S INTEGER, P INTEGER) AS "
        "BEGIN S = A + B; P = A * B; INSERT INTO LOG VALUES (:S); END");
    Company().ExecuteImmediate(
        "CREATE PROCEDURE COUNT_TO (N INTEGER) RETURNS (I INTEGER, SQUARE DOUBLE PRECISION) AS "
        "BEGIN I = 1; WHILE (I <= N) DO BEGIN SQUARE = I * I; SUSPEND; I = I + 1; END END");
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
  sp.Prepare();
  sp.ParamByName("A").SetAsInteger(2);
  sp.ParamByName("B").SetAsInteger(5);
  sp.Open();
  EXPECT_EQ(sp.RecordCount(), 1);
  EXPECT_EQ(sp.FieldByName("P").AsInteger(), 10);
  sp.Close();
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
  EXPECT_EQ(check.Fields(0).AsInteger(), 1);
}

TEST_F(ProcedureTest, UnknownProcedureIsNamed) {
  TStoredProc sp;
  sp.StoredProcName = "NO_SUCH_PROC";
  try {
    sp.ExecProc();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Stored procedure NO_SUCH_PROC not found");
  }
}

}  // namespace
