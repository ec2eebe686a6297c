/*
 * Keeps registry-style values in two INI files, one per root, inside a folder chosen anew on each
 * call. Reads and writes both go through RegistryFile for the path and RegistrySection for the
 * key, so differently written forms of one key meet in the same section. Reading turns exceptions
 * into false, while writing lets them out.
 */
#include "platform/os/registry.h"

#include <cstdlib>
#include <filesystem>

#include "platform/base/ini_file.h"

namespace os {

namespace {

std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string RegistryFolder() {
  // An empty override counts as none, which is how SetRegistryFolder("") brings the environment's
  // choice back.
  if (!FolderOverride().empty()) return FolderOverride();
  if (const char* dir = std::getenv("BRUL_REGISTRY_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
    return std::string(config) + "/brul";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.config/brul";
}

void SetRegistryFolder(std::string folder) { FolderOverride() = std::move(folder); }

std::string RegistryFile(TRegistryRoot root) {
  return RegistryFolder() + (root == TRegistryRoot::LocalMachine ? "/registry-machine.ini" : "/registry-user.ini");
}

std::string RegistrySection(std::string_view key) {
  std::string section;
  // Slashes become backslashes before the ends are trimmed, so "/SOFTWARE/X/" also gives
  // "SOFTWARE\X".
  for (char c : key) section += (c == '/') ? '\\' : c;
  while (!section.empty() && section.front() == '\\') section.erase(0, 1);
  while (!section.empty() && section.back() == '\\') section.pop_back();
  return section;
}

bool ReadRegistryString(TRegistryRoot root, std::string_view key, std::string_view name, std::string& value) {
  try {
    base::TIniFile ini(RegistryFile(root));
    const std::string section = RegistrySection(key);
    // Asked first, so that a stored empty string is told apart from a missing value; `value` is
    // untouched when false is returned.
    if (!ini.ValueExists(section, name)) return false;
    value = ini.ReadString(section, name, "");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void WriteRegistryString(TRegistryRoot root, std::string_view key, std::string_view name, std::string_view value) {
  std::error_code ec;
  std::filesystem::create_directories(RegistryFolder(), ec);
  base::TIniFile ini(RegistryFile(root));
  ini.WriteString(RegistrySection(key), name, value);
  ini.UpdateFile();
}

}  // namespace os
