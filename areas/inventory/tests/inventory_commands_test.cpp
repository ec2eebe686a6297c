#include "areas/inventory/inventory_commands.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "areas/shell/menu_commands.h"

namespace inventory_test {
namespace {

class InventoryCommands : public StockCountDbTest {
 protected:
  void TearDown() override {
    shell::ClearMenuCommands();
    StockCountDbTest::TearDown();
  }
};

TEST_F(InventoryCommands, StockCountsOpenFromTheMainMenuOnTheList) {
  inventory::InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("StockTake1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  inventory::TfrmStockCount* form = inventory::TfrmStockCount::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Mode(), inventory::TfrmStockCount::smList);
  EXPECT_TRUE(form->Visible());
  (*command)(nullptr);
  EXPECT_EQ(inventory::TfrmStockCount::Instance(), form) << "an open list comes to the front";
}

}  // namespace
}  // namespace inventory_test
