#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "core/data/mrp/mat_alloc.h"
#include "core/data/mrp/tests/mat_alloc_fixture.h"
#include "core/ui/jobs/picking_services.h"

namespace {

class PickingAllocation : public mat_alloc_test::MatAllocDbTest {
 protected:
  // Other tests of this program install the MRP commands too; start with nothing installed.
  void SetUp() override {
    MatAllocDbTest::SetUp();
    coreui::SetOrderAllocationProc(nullptr);
    coreui::SetShowOrderAllocationProc(nullptr);
  }
  void TearDown() override {
    coreui::SetOrderAllocationProc(nullptr);
    coreui::SetShowOrderAllocationProc(nullptr);
    MatAllocDbTest::TearDown();
  }
};

// Order picking reads the material allocation the MRP area installs: stock handed out by priority.
TEST_F(PickingAllocation, AnOrdersLinesShowWhatOnHandStockCovers) {
  Stock("A", 5);
  Stock("B", 1);
  Job("SO1", "SO", "ORDERED", 0, 0);
  const double a = Input("SO1", "A", 2, 1), b = Input("SO1", "B", 3, 1);
  EXPECT_FALSE(coreui::AllocateOrder("SO1").Found);  // nothing installed: nothing allocated
  mrp::InstallMrpCommands();
  const coreui::TOrderAllocation allocation = coreui::AllocateOrder("SO1");
  ASSERT_TRUE(allocation.Found);
  EXPECT_FALSE(allocation.FullyAllocated);
  const auto line = [&](double jobDetNo) { return allocation.Lines.at(core::TMatAllocJob::LineKey(jobDetNo)); };
  EXPECT_TRUE(line(a).FullyAllocated);
  EXPECT_EQ(line(a).Allocated, 2);
  EXPECT_FALSE(line(b).FullyAllocated);
  EXPECT_EQ(line(b).Allocated, 1);
  EXPECT_FALSE(coreui::AllocateOrder("NOPE").Found);
}

}  // namespace
