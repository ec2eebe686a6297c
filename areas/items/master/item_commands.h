#pragma once
// The item master's commands of the main menu.
namespace items {

void InstallItemCommands();
// Opens the New Stock Item dialog.
void OpenNewStockItem();

} // namespace items
