#pragma once
// Programs the desktop starts when the user logs in: XDG autostart entries, one .desktop file per program.
#include <string>
#include <vector>

namespace os {

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
std::string AutostartFolder();
std::string AutostartEntryPath(const std::string& name);
// Writes <name>.desktop; the command is the program's path and its arguments, quoted as the entry format
// asks. Raises base::EFCreateError when the file cannot be written.
void WriteAutostartEntry(const std::string& name, const std::string& title, const std::vector<std::string>& command);
// False when there was none.
bool RemoveAutostartEntry(const std::string& name);

}  // namespace os
