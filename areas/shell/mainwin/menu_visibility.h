#pragma once
// Whether the main window shows a menu item, for commands that other screens reach past the menu.
#include <string>

namespace shell {

// True when the main window is open and does not show the item: such a command then does nothing.
bool MainMenuItemHidden(const std::string& itemName);

}  // namespace shell
