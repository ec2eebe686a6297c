#pragma once
#include <string>
#include <string_view>

namespace os {

// The system registry's roots; each is an INI file in the registry folder, a key path being a section.
enum class TRegistryRoot { CurrentUser, LocalMachine };

// $BRUL_REGISTRY_DIR, else $XDG_CONFIG_HOME/brul, else ~/.config/brul. Tests point it elsewhere.
std::string RegistryFolder();
void SetRegistryFolder(std::string folder);  // "" restores the default
std::string RegistryFile(TRegistryRoot root);

// A key path as a section name: backslashes, no leading or trailing one ("\SOFTWARE\X\" -> "SOFTWARE\X").
std::string RegistrySection(std::string_view key);

// False when the value (or its file) is not there or cannot be read.
bool ReadRegistryString(TRegistryRoot root, std::string_view key, std::string_view name, std::string& value);
// Raises base::EFCreateError when the file cannot be written.
void WriteRegistryString(TRegistryRoot root, std::string_view key, std::string_view name, std::string_view value);

}  // namespace os
