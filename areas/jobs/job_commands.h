#pragma once
// The jobs area's commands of the main menu and what it installs in the launcher and the order and job form's
// proxy window.
namespace jobs {

void InstallJobCommands();

}  // namespace jobs
