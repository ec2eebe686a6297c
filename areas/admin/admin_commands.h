#pragma once

namespace admin {

// The data-administration commands of the main menu and the sample-company import notice.
void InstallAdminCommands();

}  // namespace admin
