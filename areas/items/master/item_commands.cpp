/*
 * Registers the item screens under menu command names and with the form linker, so that callers
 * can open them by name or link target. Menu handlers open a screen without a particular item,
 * while each link target gets two callbacks: one opens the screen for a given item code, the other
 * only activates an instance that is already open. The shell also receives the location check that
 * it runs through its startup hook.
 */
#include "areas/items/master/item_commands.h"

#include <string>

#include "areas/items/master/base_prices.h"
#include "areas/items/master/custom_item_defaults.h"
#include "areas/items/chars/define_chars.h"
#include "areas/items/descriptors/descriptors.h"
#include "areas/items/locations/location_edit.h"
#include "areas/items/locations/location_fix.h"
#include "areas/items/master/new_stock_item.h"
#include "areas/items/descriptors/sales_kits.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/sales/cust_type_item_screen.h"

namespace items {

// The local code starts empty and is dropped on return, so the caller learns nothing about the
// item made.
void OpenNewStockItem() {
  std::string itemCode;
  ShowNewStockItem(itemCode);
}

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
  shell::ShellHooks().CheckInvalidLocationsAtStartup = CheckInvalidLocationsAtStartup;
  // Jumps from other screens; an open screen comes to the front instead of moving to the item.
  using coreui::TVyxFormLinker;
  // This callback reports success unconditionally, whereas the one for stock items looks for a
  // live TfrmStockManager after the call and reports whether there is one.
  TVyxFormLinker::Install(coreui::TLinkTarget::BasePrices, TVyxFormLinker::TOpenKeyProc([](const std::string& itemCode) {
                            ShowBasePrices(itemCode);
                            return true;
                          }),
                          TVyxFormLinker::TActivateProc([] {
                            // A null result means that the base price screen is not open; the
                            // callback then returns false and touches no form.
                            TfrmBreakPrice* open = OpenBasePrices();
                            if (open) coreui::RestoreAndBringToFront(open);
                            return open != nullptr;
                          }));
  TVyxFormLinker::Install(coreui::TLinkTarget::StockItems, TVyxFormLinker::TOpenKeyProc([](const std::string& itemCode) {
                            ShowStockItemsScreen(itemCode, false);
                            return coreui::TVyxForm::FindInstance<TfrmStockManager>() != nullptr;
                          }),
                          TVyxFormLinker::TActivateProc([] { return coreui::TVyxForm::ActivateInstance<TfrmStockManager>(); }));
}

} // namespace items
