#include "areas/admin/admin_commands.h"

#include "areas/admin/import/import_customers.h"
#include "areas/admin/import/import_notice.h"
#include "areas/admin/rename/rename_screens.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace admin {

void InstallAdminCommands() {
  shell::RegisterMenuCommand("mnuImportCust", std::function<void()>(ShowImportCustomers));
  shell::ShellHooks().ShowImportUnavailableNotice = ShowImportUnavailableNotice;
  shell::RegisterMenuCommand("mnuChangeCustName", std::function<void()>(ShowRenameCustomer));
  shell::RegisterMenuCommand("mnuChangeSuppName", std::function<void()>(ShowRenameSupplier));
  shell::RegisterMenuCommand("mnuItemIDChange", std::function<void()>(ShowRenameItem));
  shell::RegisterMenuCommand("mnuWorkCenterIDChange", std::function<void()>(ShowRenameWorkcenter));
  shell::RegisterMenuCommand("mnuSubconIDChange", std::function<void()>(ShowRenameSubcon));
}

}  // namespace admin
