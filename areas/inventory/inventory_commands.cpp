#include "areas/inventory/inventory_commands.h"

#include <functional>

#include "areas/inventory/counts/cycle_count.h"
#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/entry/item_chars_repost_dialogs.h"
#include "areas/inventory/entry/stock_adjust.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/char_trans.h"
#include "areas/inventory/views/item_proj_qty.h"
#include "areas/inventory/views/loc_inv.h"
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
