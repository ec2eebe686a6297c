// Unique numbers drawn at the same time through two connections to one company database never meet.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

namespace {

// Two threads each draw a run of numbers from ZNUM2, one through the fixture's company database
// and one through a second connection opened on the same path. Each thread fills its own vector,
// and the main thread reads both only after the joins. The test then looks for duplicates across
// the two runs and checks the order within each.
class ZNum2Connections : public testing_support::DbTest {};

std::vector<double> DrawNumbers(db::TDatabase& database, int count) {
  db::TStoredProc proc;
  proc.SetDatabase(&database);
  proc.StoredProcName = "ZNUM2";
  std::vector<double> numbers;
  for (int i = 0; i < count; ++i) {
    proc.ExecProc();
    numbers.push_back(proc.ParamByName("NEXTUNUMBER").AsFloat());
  }
  return numbers;
}

TEST_F(ZNum2Connections, TwoConnectionsDrawDistinctNumbers) {
  constexpr int kDraws = 300;
  db::TDatabase second("JOBDATA2_SECOND");
  second.Location = Dbs().CompanyPath();
  second.Open();
  std::vector<double> first, other;
  {
    std::thread a([&] { first = DrawNumbers(Company(), kDraws); });
    std::thread b([&] { other = DrawNumbers(second, kDraws); });
    a.join();
    b.join();
  }
  second.Close();
  // A number drawn by both sides collapses in the set, so 300 draws each must leave exactly 600
  // entries.
  std::set<double> all(first.begin(), first.end());
  all.insert(other.begin(), other.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(2 * kDraws));
  for (const auto* numbers : {&first, &other})  // each connection's own draws rise
    for (size_t i = 1; i < numbers->size(); ++i) EXPECT_LT((*numbers)[i - 1], (*numbers)[i]);
}

}  // namespace
