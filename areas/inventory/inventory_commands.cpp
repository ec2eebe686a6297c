/*
 * Connects the inventory screens to the shell: menu command names are paired with the functions
 * that open the screens, one import action goes into a shell hook, and the area's other install
 * functions are called. It opens nothing itself; the registered functions run when the shell calls
 * them.
 */
#include "areas/inventory/inventory_commands.h"

#include <functional>

#include "areas/inventory/counts/cycle_count.h"
#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/entry/change_inv_cost.h"
#include "areas/inventory/entry/import_item_qtys.h"
#include "areas/inventory/entry/inventory_defaults.h"
#include "areas/inventory/entry/item_beg_bal.h"
#include "areas/inventory/entry/reconcile_book_values.h"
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
  // The name is a key and its spelling is part of it: writing it differently here would register
  // another command.
  shell::RegisterMenuCommand("DefaultStockLoaction1", std::function<void()>(ShowInventoryDefaults));
  // The lambda makes an ordinary call, in which default arguments still apply; a function pointer
  // would not carry them.
  shell::RegisterMenuCommand("mnuChangeInventoryCost", std::function<void()>([] { ShowChangeInvCost(); }));
  shell::RegisterMenuCommand("mnuReconcileBookValues", std::function<void()>(ShowReconcileBookValues));
  shell::RegisterMenuCommand("mnuBeginningBalances", std::function<void()>(ShowBeginningBalances));
  // This is a plain assignment, so a later one to the same hook would replace it.
  shell::ShellHooks().ShowImportItemQtys = [] { ShowImportItemQtys(); };
  InstallCharRepostDialogs();
  InstallLocationInventory();
  InstallStockStatus();
  InstallCycleCounts();
}

}  // namespace inventory
