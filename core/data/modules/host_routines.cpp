/*
 * Links the program to its desktop surroundings: icon, version, single-instance check, and opening
 * what a configured text names. Several functions only pass on to the os layer, adding program
 * state such as the application title or the signed-in user. Opening runs in stages: the path is
 * expanded, checked for existence and read access, then started as a program or handed to the
 * desktop. Each refusal on that way goes through ShellRefused, which informs the user and supplies
 * the false result.
 */
#include "core/data/modules/host_routines.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/data/modules/program_state.h"
#include "platform/db/database.h"
#include "platform/os/instance_lock.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/os/terminal_client.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace core {

namespace {

std::string& IconBytes() {
  static std::string bytes;
  return bytes;
}

// An icon file starts with reserved 0, type 1 and at least one image.
bool IsIcon(const std::string& bytes) {
  // Reads a 16-bit word with the low byte first, so bytes 01 00 give 1; going through unsigned
  // char keeps bytes from 0x80 up from turning negative.
  auto word = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  // The size test comes first so that the words are read only when present; 22 bytes are the
  // 6-byte header and one 16-byte image entry.
  return bytes.size() >= 22 && word(0) == 0 && word(2) == 1 && word(4) > 0;
}

// The result is false in every case, so callers can return it directly. Codes without a case, such
// as the 31 used for a failed start, get the default text.
bool ShellRefused(int code, const std::string& text) {
  const char* message = "";
  switch (code) {
    case 2:
      message = "File not found, make sure the file path is correct.";
      break;
    case 3:
      message = "The system cannot find the path specified.";
      break;
    case 5:
      message = "The operating system denied access to the specified file.";
      break;
    default:
      message = "There is no application associated with the given filename extension.";
      break;
  }
  ui::MessageDlg(std::string(message) + "\rFile name \"" + text + "\".", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return false;
}

}  // namespace

void GetTerminalClientInfo(std::string& text) {
  text.clear();
  os::LoadTerminalClientInfo();
}

bool IsAnotherInstanceRunning() { return os::IsAnotherInstanceRunning(ui::Application().Title()); }

void GetProgramVersion(std::string& text) { text = os::GetProgramVersion(); }

bool LoadAppIcon() {
  std::ifstream in(os::ProgramFolderFile("Appicon.ico"), std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Checked before the stored bytes are replaced, so a bad file leaves an icon loaded earlier in
  // place.
  if (!IsIcon(bytes)) return false;
  IconBytes() = std::move(bytes);
  return true;
}

const std::string& AppIconBytes() { return IconBytes(); }

std::string ExpandTemplatePath(const std::string& text) { return os::ExpandTemplatePath(text); }

os::TUserMenuValues CurrentUserMenuValues() {
  os::TUserMenuValues values;
  // Set outside the try, so the user name survives a failure to read the alias.
  values.UserName = CurrentUserName();
  try {
    if (!CompanyAliasName.empty() && db::Session().AliasExists(CompanyAliasName)) {
      const db::TConnectionParams params = db::Session().AliasParams(CompanyAliasName);
      if (auto it = params.find("SERVER NAME"); it != params.end()) values.DBPath = it->second;
    }
  } catch (const std::exception&) {
    // An unreadable alias file leaves the path empty, as an alias without one does.
  }
  return values;
}

std::vector<std::string> ExpandUserMenuParams(const std::string& text) {
  return os::ExpandUserMenuParams(text, CurrentUserMenuValues());
}

bool ShellOpenDocument(const std::string& text) {
  const std::string path = ExpandTemplatePath(text);
  const std::filesystem::path p(path);
  // With an error code, a path that cannot be examined counts as missing instead of throwing.
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(p, ec)) {
    // Picks the message: for "/docs/a.pdf" a missing /docs gives code 3, otherwise code 2. A bare
    // file name or an empty path has no folder to test and gives 2.
    const auto folder = p.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return ShellRefused(3, text);
    return ShellRefused(2, text);
  }
  if (access(path.c_str(), R_OK) != 0) return ShellRefused(5, text);
  os::TStartResult started;
  // A program's arguments come from the original text, because the expanded path has already lost
  // its bracketed part.
  if (os::IsExecutableFile(path))
    started = os::StartProgram(path, ExpandUserMenuParams(text));
  else
    started = os::OpenDocument(path);
  if (!started.Started) return ShellRefused(31, text);
  return true;
}

}  // namespace core
