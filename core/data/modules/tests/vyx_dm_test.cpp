/*
 * Tests the data module's unique numbers, its pool of queries and its execution of SQL, against
 * the fixture's company database.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/data/modules/vyx_dm.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class VyxDM : public testing_support::DbTest {};

TEST_F(VyxDM, UniqueNumbersNeverMeetGeneratorDrawnOnes) {
  TDMVyx dm;
  std::set<double> seen;
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(seen.insert(dm.GetNextUNumber()).second);
    // Draws straight from the generator between the module's own draws, so a number handed out
    // twice would fail the insert into the set.
    EXPECT_TRUE(seen.insert(dm.SelectFloatField("SELECT GEN_ID(NEXTUNIID, 1) AS N FROM RDB$DATABASE", "N")).second);
  }
}

TEST_F(VyxDM, PoolHandsOutClosedQueriesOnly) {
  TDMVyx dm;
  db::TQuery& a = dm.OpenSql("SELECT 1 AS X FROM RDB$DATABASE");
  db::TQuery& b = dm.OpenSql("SELECT 2 AS X FROM RDB$DATABASE");
  EXPECT_NE(&a, &b);
  a.Close();
  b.Close();
  // Both queries are closed, and the pool reuses the first one instead of growing, so its size
  // stays 2. While a query is open its reference keeps its own result.
  EXPECT_EQ(&dm.OpenSql("SELECT 3 AS X FROM RDB$DATABASE"), &a);
  EXPECT_EQ(dm.PoolSize(), 2);
  EXPECT_EQ(dm.GetQueryFieldText("SELECT 'x' AS T FROM RDB$DATABASE WHERE 1 = 0", "T"), "");
  EXPECT_DOUBLE_EQ(dm.SelectFloatField("SELECT 2.5 AS F FROM RDB$DATABASE", "F"), 2.5);
}

TEST_F(VyxDM, ExecutionWithAndWithoutParameters) {
  TDMVyx dm;
  Company().ExecuteImmediate("CREATE TABLE DMT (T VARCHAR(20))");
  // Without a parameter list the text runs as it is; with one, :T is bound.
  dm.ExecSQLWithParams("INSERT INTO DMT VALUES ('a:b')");  // parameter checking off: the colon stays
  db::TParams params;
  params.Add("T").SetAsString("c");
  dm.ExecSQLWithParams("INSERT INTO DMT VALUES (:T)", &params);
  EXPECT_EQ(dm.GetQueryFieldText("SELECT LIST(T, ',') AS L FROM (SELECT T FROM DMT ORDER BY T)", "L"), "a:b,c");
}

}  // namespace
