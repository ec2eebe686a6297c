#include "areas/admin/admin_commands.h"

#include "areas/admin/import/import_customers.h"
#include "areas/admin/import/import_notice.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace admin {

void InstallAdminCommands() {
  shell::RegisterMenuCommand("mnuImportCust", std::function<void()>(ShowImportCustomers));
  shell::ShellHooks().ShowImportUnavailableNotice = ShowImportUnavailableNotice;
}

}  // namespace admin
