// Numbers taken a block at a time never meet those ZNUM2 gives meanwhile, on this connection or another, and
// rise in the order given, across blocks and across a rolled-back transaction.
#include "core/data/modules/unique_numbers.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

namespace {

class UniqueNumbersTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
  }
  void TearDown() override {
    ibo_.reset();
    DbTest::TearDown();
  }
  static double ZNum2(db::TDatabase& database) {
    db::TStoredProc proc;
    proc.SetDatabase(&database);
    proc.StoredProcName = "ZNUM2";
    proc.ExecProc();
    return proc.ParamByName("NEXTUNUMBER").AsFloat();
  }
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

TEST_F(UniqueNumbersTest, BlocksNeverMeetNumbersDrawnMeanwhile) {
  db::TDatabase second("JOBDATA2_SECOND");
  second.Location = Dbs().CompanyPath();
  second.Open();
  std::set<double> seen;
  double last = 0;
  {
    core::TIB_Transaction transaction("numbers");
    transaction.SetConnection(&ibo_->IB_Vyx_Connection);
    core::TUniqueNumbers numbers(3);
    for (int i = 0; i < 10; ++i) {
      const double n = numbers.Next(transaction);
      EXPECT_GT(n, last) << "draw " << i;
      last = n;
      EXPECT_TRUE(seen.insert(n).second) << n;
      // Drawn between two of the block's numbers, through this database and through another connection.
      EXPECT_TRUE(seen.insert(ZNum2(Company())).second);
      EXPECT_TRUE(seen.insert(ZNum2(second)).second);
      if (i == 4) {
        ibo_->Rollback(transaction);  // the generator is outside transactions: a block outlives its transaction
        ibo_->StartTransaction(transaction);
      }
    }
    ibo_->Rollback(transaction);
  }
  second.Close();
  EXPECT_EQ(seen.size(), 30u);
}

TEST_F(UniqueNumbersTest, ABlockOfOneIsWhatZNum2WouldGive) {
  core::TIB_Transaction transaction("numbers");
  transaction.SetConnection(&ibo_->IB_Vyx_Connection);
  core::TUniqueNumbers numbers(1);
  const double first = numbers.Next(transaction);
  EXPECT_EQ(ZNum2(Company()), first + 1);
  EXPECT_EQ(numbers.Next(transaction), first + 2);
  ibo_->Rollback(transaction);
}

}  // namespace
