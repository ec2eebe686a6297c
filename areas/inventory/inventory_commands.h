#pragma once
// The inventory area's commands of the main menu.
namespace inventory {

void InstallInventoryCommands();

}  // namespace inventory
