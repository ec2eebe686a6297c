#include "areas/inventory/inventory_commands.h"

#include <gtest/gtest.h>

#include "areas/inventory/counts/cycle_count.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/char_trans.h"
#include "areas/inventory/posting/item_char_repost.h"
#include "areas/inventory/tests/stock_count_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/neighbour_services.h"

namespace inventory_test {
namespace {

class InventoryCommands : public StockCountDbTest {
 protected:
  void TearDown() override {
    shell::ClearMenuCommands();
    inventory::CharRepostDialogs() = {};
    inventory::TfrmStockCount::OnNewFromCycleCode() = nullptr;
    coreui::SetShowStockStatusProc(nullptr);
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

TEST_F(InventoryCommands, StockTransferAndChangeLotSerialValuesOpenFromTheMainMenu) {
  inventory::InstallInventoryCommands();
  for (const char* name : {"mnuItemTransfer", "miAlterCharacteristics"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(name);
    ASSERT_NE(command, nullptr) << name;
    (*command)(nullptr);
  }
  auto* transfer = coreui::TVyxForm::FindInstance<inventory::TFrmStockTransfr>();
  auto* alter = coreui::TVyxForm::FindInstance<inventory::TFrmCharTrans>();
  ASSERT_NE(transfer, nullptr);
  ASSERT_NE(alter, nullptr);
  EXPECT_TRUE(transfer->Visible());
  EXPECT_TRUE(alter->Visible());
  EXPECT_TRUE(inventory::CharRepostDialogs().Add && inventory::CharRepostDialogs().Del);
  transfer->Free();
  alter->Free();
}

TEST_F(InventoryCommands, CycleCountCodesOpenFromTheMainMenuInMaintenance) {
  inventory::InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miCycleCounts");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  inventory::TfrmCycleCount* form = inventory::TfrmCycleCount::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Mode(), inventory::TfrmCycleCount::cmMaintain);
  EXPECT_TRUE(form->Visible());
  (*command)(nullptr);
  EXPECT_EQ(inventory::TfrmCycleCount::Instance(), form) << "an open maintenance screen comes to the front";
  EXPECT_TRUE(static_cast<bool>(inventory::TfrmStockCount::OnNewFromCycleCode()));
}

}  // namespace
}  // namespace inventory_test
