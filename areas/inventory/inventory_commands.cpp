#include "areas/inventory/inventory_commands.h"

#include <functional>

#include "areas/inventory/char_trans.h"
#include "areas/inventory/cycle_count.h"
#include "areas/inventory/item_chars_repost_dialogs.h"
#include "areas/inventory/item_proj_qty.h"
#include "areas/inventory/loc_inv.h"
#include "areas/inventory/stock_adjust.h"
#include "areas/inventory/stock_count.h"
#include "areas/inventory/stock_transfer.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace inventory {

void InstallInventoryCommands() {
  shell::RegisterMenuCommand("StockTake1", std::function<void()>(TfrmStockCount::ShowStockCounts));
  shell::RegisterMenuCommand("mnuItemTransfer", std::function<void()>(ShowStockTransfer));
  shell::RegisterMenuCommand("miAlterCharacteristics", std::function<void()>(ShowAlterCharacteristics));
  shell::RegisterMenuCommand("miStockAdjustments", std::function<void()>(ShowStockAdjustments));
  shell::RegisterMenuCommand("miCycleCounts", std::function<void()>(ShowCycleCountCodes));
  InstallCharRepostDialogs();
  InstallLocationInventory();
  InstallStockStatus();
  InstallCycleCounts();
}

}  // namespace inventory
