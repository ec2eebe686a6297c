/*
 * Builds, writes and removes the desktop entry that starts a program at login. Writing and
 * removing both derive the file's path from the same name, so an entry can only be removed under
 * the name it was written with. The command's arguments are quoted one by one and joined into a
 * single Exec line.
 */
#include "platform/os/autostart.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/base/exception.h"

namespace os {

namespace {

// An argument of an Exec line: in double quotes when it holds anything but plain characters, with the
// characters the format reserves inside quotes escaped.
std::string ExecArgument(const std::string& arg) {
  // An empty argument does not count as plain: it is written as a pair of quotes and so keeps its
  // place in the command.
  bool plain = !arg.empty();
  for (char c : arg)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '-' || c == '_' || c == '+' ||
          c == ',' || c == ':' || c == '='))
      plain = false;
  if (plain) return arg;
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // A single percent sign starts a field code in an Exec line, so 50% is written as "50%%".
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    quoted += c;
  }
  return quoted + "\"";
}

// A value of the entry stays on its line.
std::string OneLine(std::string text) {
  // A line break inside a value would begin a new line of the entry, read as another key.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string AutostartFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return std::string(config) + "/autostart";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/autostart";
}

std::string AutostartEntryPath(const std::string& name) { return AutostartFolder() + "/" + name + ".desktop"; }

void WriteAutostartEntry(const std::string& name, const std::string& title, const std::vector<std::string>& command) {
  std::error_code error;
  // The error is not looked at here: without the folder the file cannot be opened, and the check
  // after closing reports that.
  std::filesystem::create_directories(AutostartFolder(), error);
  const std::string path = AutostartEntryPath(name);
  std::string exec;
  for (const std::string& arg : command) exec += (exec.empty() ? "" : " ") + ExecArgument(arg);
  std::ofstream out(path, std::ios::trunc);
  out << "[Desktop Entry]\nType=Application\nName=" << OneLine(title) << "\nExec=" << OneLine(exec)
      << "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  // Closing flushes what is buffered, so a write that fails only then still shows in the stream's
  // state below.
  out.close();
  if (!out) throw base::EFCreateError("Cannot create file \"" + path + "\"");
}

bool RemoveAutostartEntry(const std::string& name) {
  std::error_code error;
  return std::filesystem::remove(AutostartEntryPath(name), error);
}

}  // namespace os
