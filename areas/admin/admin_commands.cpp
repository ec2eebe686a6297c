/*
 * Connects the data-administration screens to the main menu by registering a show function under
 * each menu command name. The import screens come from a table walked in a loop, and the remaining
 * commands are registered one by one. Nothing is opened here; a screen appears when its registered
 * function is called. The notice about unavailable imports goes another way, through a shell hook
 * instead of a command.
 */
#include "areas/admin/admin_commands.h"

#include "areas/admin/cleanup/clean_file_attachments.h"
#include "areas/admin/export/export_screen.h"
#include "areas/admin/import/import_bom_references.h"
#include "areas/admin/import/import_code_items.h"
#include "areas/admin/import/import_contacts.h"
#include "areas/admin/import/import_cust_del_addr.h"
#include "areas/admin/import/import_customers.h"
#include "areas/admin/import/import_item_categories.h"
#include "areas/admin/import/import_item_locations.h"
#include "areas/admin/import/import_item_mrp.h"
#include "areas/admin/import/import_item_sources.h"
#include "areas/admin/import/import_items.h"
#include "areas/admin/import/import_manufacturers.h"
#include "areas/admin/import/import_notice.h"
#include "areas/admin/import/import_prices.h"
#include "areas/admin/import/import_suppliers.h"
#include "areas/admin/queries/cmd_runner.h"
#include "areas/admin/queries/export_query.h"
#include "areas/admin/rename/rename_screens.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace admin {

void InstallAdminCommands() {
  using TShow = std::function<void()>;
  // Pairs a command name with a plain function that takes no arguments and returns nothing, so a
  // new import of that shape needs only a row here. The names are strings the compiler cannot
  // check: a misspelt one still builds, but is registered under the wrong name.
  const std::pair<const char*, void (*)()> imports[] = {
      {"mnuImportCust", ShowImportCustomers},
      {"mnuImportCustContacts", ShowImportCustomerContacts},
      {"mnuImportCustDeliveryAddresses", ShowImportCustomerDelAddr},
      {"mnuImportSupp", ShowImportSuppliers},
      {"mnuImportSuppContacts", ShowImportSupplierContacts},
      {"mnuImportInventoryLocations", ShowImportItemLocations},
      {"mnuImportItemCategories", ShowImportItemCategories},
      {"mnuImportItemsInitial", ShowImportItemsInitial},
      {"mnuImportItemsUpdate", ShowImportItemsUpdate},
      {"mnuImportItemMRPMfg", ShowImportItemMRPMfg},
      {"mnuImportItemMRPPurch", ShowImportItemMRPPurch},
      {"miMRPAnalysisCodeItemsImport", ShowMRPAnalysisCodeItemsImport},
      {"mnuImportItemCycleItems", ShowCycleCodeItemsImport},
      {"mnuImportSuppSources", ShowImportSupplierSources},
      {"mnuImportManufacturers", ShowImportManufacturers},
      {"mnuImportManufacturerSources", ShowImportManufacturerSources},
      {"mnuImportBasePrices", ShowImportBasePrices},
      {"mnuImportQtyBreakByPrice", ShowImportQtyBreaksByPrice},
      {"mnuImportQtyBreakByPercentage", ShowImportQtyBreaksByPercent},
      {"mnuImportBOMReferences", ShowImportBOMReferences},
  };
  // Each function pointer is wrapped in a std::function, the same form the single registrations
  // below use.
  for (const auto& [command, show] : imports) shell::RegisterMenuCommand(command, TShow(show));
  shell::RegisterMenuCommand("GeneralImportExport1", TShow(ShowExport));
  // This is an assignment to a shared hook, so a later assignment elsewhere would replace this
  // function.
  shell::ShellHooks().ShowImportUnavailableNotice = ShowImportUnavailableNotice;
  shell::RegisterMenuCommand("mnuChangeCustName", TShow(ShowRenameCustomer));
  shell::RegisterMenuCommand("mnuChangeSuppName", TShow(ShowRenameSupplier));
  shell::RegisterMenuCommand("mnuItemIDChange", TShow(ShowRenameItem));
  shell::RegisterMenuCommand("mnuWorkCenterIDChange", TShow(ShowRenameWorkcenter));
  shell::RegisterMenuCommand("mnuSubconIDChange", TShow(ShowRenameSubcon));
  shell::RegisterMenuCommand("DatabaseQueries1", TShow(ShowExportQuery));
  shell::RegisterMenuCommand("RunCommandFile1", TShow(ShowCmd));
  // The lambda is needed because this function takes arguments and so does not fit the no-argument
  // signature. The menu passes an empty first argument and false.
  shell::RegisterMenuCommand("mnuCleanFileAttachments", TShow([] { ShowCleanFileAttachments({}, false); }));
}

}  // namespace admin
