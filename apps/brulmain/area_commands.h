#pragma once

namespace brulmain {

// Installs the menu commands, hooks and rules every area gives the shell, in the order the main program
// installs them (before its main window is made).
void InstallAreaCommands();

}  // namespace brulmain
