/*
 * Runs the SQL expressions built by the core helpers on a test company database and checks what
 * the server returns. Value wraps one expression in a select, while Compare runs a complete
 * statement and reads its COMPARE_RESULT. The comparisons round to the decimal settings in SETUP,
 * so a test that needs other decimals changes them with SetDecimals first.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class CoreProcedures : public testing_support::DbTest {
 protected:
  // RDB$DATABASE holds exactly one row, so the expression is evaluated once.
  double Value(const std::string& expression) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "SELECT " + expression + " AS V FROM RDB$DATABASE";
    q.Open();
    return q.Fields(0).AsFloat();
  }
  int Compare(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    EXPECT_FALSE(q.Eof()) << sql;
    return q.FieldByName("COMPARE_RESULT").AsInteger();
  }
  void SetDecimals(int unitCost, int invQty) {
    Company().Execute("UPDATE SETUP SET DECIMAL_UNIT_COST = ?, DECIMAL_INV_QTY = ?", {unitCost, invQty});
  }
};

struct CompareCase {
  double a, b;
  int want;
};

TEST_F(CoreProcedures, CompareUnitCostAtTheCompanyDecimals) {
  // At four decimals 1.00004 and 1.00001 both become 1.0000 and are equal, while 0.00005 rounds up
  // to 0.0001 and is greater than 0.
  const CompareCase atFour[] = {{1.00004, 1.00001, 0}, {1.0002, 1.0001, 1}, {1.0001, 1.0002, -1},
                                {3.0, 1.5, 1},         {1.5, 3.0, -1},      {-1.00004, -1.00001, 0},
                                {0, 0.00004, 0},       {0.00005, 0, 1},     {2.5, 2.5, 0}};
  for (const CompareCase& c : atFour)
    EXPECT_EQ(Compare(SqlCompareUnitCost(SqlFloat(c.a), SqlFloat(c.b))), c.want) << c.a << " " << c.b;

  SetDecimals(2, 6);
  // At two decimals 1.005 becomes 1.01 and 1.0049 becomes 1.00, so they differ; 1.005 and 1.0051
  // both become 1.01.
  const CompareCase atTwo[] = {{1.004, 1.001, 0}, {1.005, 1.0049, 1}, {1.005, 1.0051, 0}, {1.0, 1.02, -1}};
  for (const CompareCase& c : atTwo) {
    EXPECT_EQ(Compare(SqlCompareUnitCost(SqlFloat(c.a), SqlFloat(c.b))), c.want) << c.a << " " << c.b;
    EXPECT_EQ(CompareAtDecimals(c.a, c.b, 2), c.want);  // the program and the server agree
  }
}

TEST_F(CoreProcedures, CompareInvQtyAtTheCompanyDecimals) {
  const CompareCase atSix[] = {{1.0000004, 1.0000001, 0}, {1.000002, 1.000001, 1}, {1.000001, 1.000002, -1},
                               {10, 2, 1}};
  for (const CompareCase& c : atSix)
    EXPECT_EQ(Compare(SqlCompareInvQty(SqlFloat(c.a), SqlFloat(c.b))), c.want) << c.a << " " << c.b;
  SetDecimals(4, 0);
  // With no quantity decimals 1.4 rounds to 1 and equals 1.0, while 1.5 rounds to 2.
  EXPECT_EQ(Compare(SqlCompareInvQty("1.4", "1.0")), 0);
  EXPECT_EQ(Compare(SqlCompareInvQty("1.5", "1.0")), 1);
  // A missing setting reads as the default.
  Company().Execute("UPDATE SETUP SET DECIMAL_UNIT_COST = NULL, DECIMAL_INV_QTY = NULL");
  // This pair is equal at six decimals but would differ at seven; the unit costs below differ only
  // if at least four decimals are kept.
  EXPECT_EQ(Compare(SqlCompareInvQty("1.0000004", "1.0000001")), 0);
  EXPECT_EQ(Compare(SqlCompareUnitCost("1.0002", "1.0001")), 1);
  // A null operand is compared as 0.
  EXPECT_EQ(Compare(SqlCompareUnitCost("NULL", "0")), 0);
}

TEST_F(CoreProcedures, GuardedDivisionsRunOnTheServer) {
  // The cast keeps the server from dividing two integers, where 1 / 4 could be cut to 0.
  EXPECT_DOUBLE_EQ(Value(SqlUnitCostPercent("CAST(1 AS DOUBLE PRECISION)", "4")), 25);
  EXPECT_DOUBLE_EQ(Value(SqlUnitCostPercent("5", "0.00001")), 100);  // zero at unit-cost decimals: the 1
  EXPECT_DOUBLE_EQ(Value(SqlSafeDivide("CAST(6 AS DOUBLE PRECISION)", "3", "-1")), 2);
  EXPECT_DOUBLE_EQ(Value(SqlSafeDivide("6", "0", "-1")), -1);
  // With a zero divisor the dividend itself comes back.
  EXPECT_DOUBLE_EQ(Value(SqlSafeDivideOrSelf("6", "0")), 6);
  EXPECT_DOUBLE_EQ(Value(SqlSafePercentOrZero("CAST(1 AS DOUBLE PRECISION)", "8")), 12.5);
  EXPECT_DOUBLE_EQ(Value(SqlSafePercentOrZero("1", "0")), 0);
  // A null divisor is treated like a zero one and gives the fallback.
  EXPECT_DOUBLE_EQ(Value(SqlSafeRatio("1", "NULL", "7")), 7);
}

// The comparison tests above start without setting any decimals, so their first cases hold only
// while the template has these values.
TEST_F(CoreProcedures, DecimalSettingsOfTheTemplate) {
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL = "SELECT DECIMAL_UNIT_COST, DECIMAL_INV_QTY FROM SETUP";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 4);
  EXPECT_EQ(q.Fields(1).AsInteger(), 6);
}

}  // namespace
