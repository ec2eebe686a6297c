/*
 * Connects the item screens to the shell: InstallItemCommands ties each menu item name to the
 * function that opens its screen. It has to run before those menu items can work.
 */
#include "areas/items/item_commands.h"

#include <string>

#include "areas/items/base_prices.h"
#include "areas/items/custom_item_defaults.h"
#include "areas/items/define_chars.h"
#include "areas/items/descriptors.h"
#include "areas/items/location_edit.h"
#include "areas/items/location_fix.h"
#include "areas/items/new_stock_item.h"
#include "areas/items/sales_kits.h"
#include "areas/items/stock_mang.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/sales/cust_type_item_screen.h"

namespace items {

// The call needs a string variable to work on; the code starts empty and is not used afterwards.
void OpenNewStockItem() {
  std::string itemCode;
  ShowNewStockItem(itemCode);
}

// Functions without parameters are registered directly, while those that need arguments are
// wrapped in a lambda. The empty ID passed there means that no particular record is asked for.
void InstallItemCommands() {
  shell::RegisterMenuCommand("miCustomItemDefaults",
                             std::function<void()>(ShowCustomItemDefaults));
  shell::RegisterMenuCommand("ItemPriceUpdate1", std::function<void()>([] { ShowBasePrices({}); }));
  shell::RegisterMenuCommand("CustomerTypeItemPrice1",
                             std::function<void()>(coreui::ShowCustTypeItemPrices));
  shell::RegisterMenuCommand("mnustock", std::function<void()>([] { ShowStockItemsScreen({}, false); }));
  shell::RegisterMenuCommand("ItemCharacteristics1", std::function<void()>(ShowDefineChars));
  shell::RegisterMenuCommand("ItemLocations1", std::function<void()>(ShowLocationsScreen));
  shell::RegisterMenuCommand("ItemLocationClasses1", std::function<void()>(ShowLocationGroupsScreen));
  shell::RegisterMenuCommand("miLocationRepair", std::function<void()>(ShowLocationRepair));
  shell::RegisterMenuCommand("mnuEditDesc", std::function<void()>([] { ShowDescriptorScreen({}); }));
  shell::RegisterMenuCommand("Kitsets1", std::function<void()>([] { ShowSalesKitsList({}, true); }));
  // A hook rather than a menu command, so the shell can run the check without including this
  // area's headers.
  shell::ShellHooks().CheckInvalidLocationsAtStartup = CheckInvalidLocationsAtStartup;
}

} // namespace items
