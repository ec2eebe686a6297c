/*
 * Connects purchasing to the main menu by running the install routine of each of its parts, then
 * registers one price screen command and the procedure that shows a supplier's prices.
 */
#include "areas/purchasing/purch_commands.h"

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/prices/price_screens.h"
#include "areas/purchasing/print/po_reprint.h"
#include "areas/purchasing/subcon/multi_po_from_job.h"
#include "areas/purchasing/setup/purch_setup.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/neighbour_services.h"

namespace purchasing {

void InstallPurchasingCommands() {
  InstallPurchaseScreenCommands();
  InstallSupplierCommands();
  InstallPurchSetupCommands();
  InstallSubcontractingCommands();
  InstallPOReprintCommands();
  shell::RegisterMenuCommand("PricingCustomerDesciptor1",
                             std::function<void()>([] { TfrmSuppdesc::ShowPrices({}, {}, {}, false); }));
  // Code elsewhere can open these prices through the registered procedure without knowing
  // TfrmsuppItem.
  coreui::SetShowPurchasePricesProc(
      [](const std::string& supplier, const std::string& itemCode) { TfrmsuppItem::ShowPrices(supplier, itemCode); });
}

}  // namespace purchasing
