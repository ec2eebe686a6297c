/*
 * Answers an installer's questions through plain C functions: version numbers, release notes,
 * database checks, paths and whether a database server runs. GenerateReleaseNotes reads the notes
 * into a list and hands out its address, which GetReleaseNotesCount and GetReleaseNoteString then
 * take. SystemDBExists and FingerPrintAliasDB both connect the shared system database object
 * through ConnectSystem and free it before they return. Texts go back through CopyOut, which cuts
 * them to the caller's buffer.
 */
#include "apps/brulinstlib/brulinstlib.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/error_box.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"

namespace {

namespace fs = std::filesystem;

// What GenerateReleaseNotes hands out; lives until the library is unloaded, as the installer expects.
struct TReleaseNoteList {
  std::vector<std::string> Lines;
};
// Holds pointers, not the lists themselves, so that growing the vector doesn't move a list whose
// address a caller has. Each successful GenerateReleaseNotes adds one.
std::vector<std::unique_ptr<TReleaseNoteList>>& NoteLists() {
  static std::vector<std::unique_ptr<TReleaseNoteList>> lists;
  return lists;
}

// Writes at most size bytes with the closing zero included: "abcdefg" into 5 bytes becomes "abcd".
// The check for size 0 also keeps size - 1 from wrapping round to a huge number.
void CopyOut(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

int32_t VersionPart(const char* version, size_t index) {
  if (!version) return 0;
  std::vector<std::string> parts;
  std::string part;
  for (const char* p = version;; ++p) {
    if (*p == '.' || *p == '\0') {
      parts.push_back(base::Trim(part));
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  if (index >= parts.size() || parts[index].empty()) return 0;
  char* end = nullptr;
  long v = std::strtol(parts[index].c_str(), &end, 10);
  // strtol stops at the first character it can't use, so "12a" leaves end on the a and gives 0,
  // not 12. Values outside 32 bits give 0 as well.
  return (*end == '\0' && v >= INT32_MIN && v <= INT32_MAX) ? static_cast<int32_t>(v) : 0;
}

// A file that is missing or empty gives an empty string, which the callers take as no setting. The
// CR of a file with CR LF line ends is removed, as it would otherwise become part of the path.
std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Adds a slash only where the folder doesn't already end in a slash or backslash. An empty folder
// returns the bare name, not "/name", which would point to the root.
std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' || folder.back() == '\\' ? folder + name : folder + "/" + name;
}

// The System database of DBPath.txt beside the loading program, reached as this computer's.
std::string DefaultSystemPath() {
  std::string line = FirstLine(os::ProgramFolder() + "/DBPath.txt");
  if (line.empty()) return {};
  std::string server, path;
  core::SplitServerPath(line, server, path);
  // The server named in the file is split off and not used. With the path /srv/data on a computer
  // called PC1 the result is PC1:/srv/data/System.fdb.
  return core::LocalComputerName() + ":" + JoinFolder(path, "System.fdb");
}

// The installer's process has no dialogs of the suite, and the toolkit is kept out of it: the error box is shown
// by the suite's small box program beside this library, waited for. BRUL_MESSAGE_BOX names another program to
// run in its place (with the caption and the text as its arguments). Without a desktop the text goes to
// standard error.
void ShowErrorBoxOutside(const std::string& message) {
  std::string program;
  if (const char* other = std::getenv("BRUL_MESSAGE_BOX"); other && *other) {
    program = other;
  } else if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    // The address of this very function makes dladdr report the library's file and not the
    // installer's, so the box program is looked for in the library's folder.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&ShowErrorBoxOutside), &self) && self.dli_fname)
      program = (fs::path(self.dli_fname).parent_path() / "brulmsgbox").string();
  }
  if (program.empty() || !os::IsExecutableFile(program) || !os::StartProgram(program, {"Error", message}, true).Started)
    std::fprintf(stderr, "Error: %s\n", message.c_str());
}

// Leaves the shared object in place whether or not the connection succeeds, so the caller has to
// call FreeSysDBObj afterwards. A null or empty path selects DefaultSystemPath.
bool ConnectSystem(const char* systemDBPath, bool showErrors) {
  core::TSysDBObj& sys = core::GetSysDBObj();
  sys.ServerName = core::LocalComputerName();
  std::string path = systemDBPath && *systemDBPath ? systemDBPath : DefaultSystemPath();
  return sys.ConnectSystemDB(path, showErrors);
}

}  // namespace

extern "C" {

int32_t VyxConst_GetSysDbVersion() { return std::stoi(core::CurrentSysDBBuild); }
int32_t VyxConst_GetDbVersion() { return std::stoi(shell::ExpectedDatabaseBuild); }
int32_t GetBuildFromBuildStr(const char* version) { return VersionPart(version, 3); }
int32_t GetReleaseFromBuildStr(const char* version) { return VersionPart(version, 2); }
int32_t GetMinorFromBuildStr(const char* version) { return VersionPart(version, 1); }
int32_t GetMajorFromBuildStr(const char* version) { return VersionPart(version, 0); }

// notes is the address of the handle, not the handle itself. What it points to must be null or a
// value stored by GenerateReleaseNotes, since it is cast without a check. The buffer needs room
// for PATH_MAX bytes.
void GetReleaseNoteString(void** notes, int32_t index, char* buffer) {
  try {
    auto* list = notes ? static_cast<TReleaseNoteList*>(*notes) : nullptr;
    std::string line = list && index >= 0 && index < static_cast<int32_t>(list->Lines.size()) ? list->Lines[index]
                                                                                              : std::string();
    CopyOut(line, buffer, PATH_MAX);
  } catch (...) {
    CopyOut({}, buffer, PATH_MAX);
  }
}

int32_t GetReleaseNotesCount(void** notes) {
  auto* list = notes ? static_cast<TReleaseNoteList*>(*notes) : nullptr;
  return list ? static_cast<int32_t>(list->Lines.size()) : 0;
}

// Returns 1 once the notes are read, even when none are newer and the list is empty. On a failure
// before the list is complete it returns 0 and leaves *notes as it was.
int32_t GenerateReleaseNotes(const char* installedVersion, const char* folder, void** notes) {
  try {
    const int32_t release = GetReleaseFromBuildStr(installedVersion), build = GetBuildFromBuildStr(installedVersion);
    const std::string file = JoinFolder(folder ? folder : "", "releasenotes.fdb");
    db::TDatabase database("RELEASENOTESDB");
    // Through the server when one runs (it may hold the file open), else with the embedded engine.
    bool open = false;
    if (IsFBRunning()) {
      try {
        database.Location = "localhost:" + file;
        database.Open();
        open = true;
      } catch (const std::exception&) {
      }
    }
    // Also reached when the attempt through the server threw. An error here goes to the outer
    // handler and makes the result 0.
    if (!open) {
      database.Location = file;
      database.Open();
    }
    db::TQuery q;
    q.SetDatabase(&database);
    q.SQL =
        "SELECT * FROM NOTES WHERE NOTES_RELEASE > :R OR (NOTES_RELEASE = :R2 AND NOTES_BUILD > :B) "
        "ORDER BY NOTES_RELEASE, NOTES_BUILD";
    q.ParamByName("R").SetAsInteger(release);
    q.ParamByName("R2").SetAsInteger(release);
    q.ParamByName("B").SetAsInteger(build);
    q.Open();
    std::string text;
    for (; !q.Eof(); q.Next())
      text += "Build " + q.FieldByName("NOTES_RELEASE").AsString() + "." + q.FieldByName("NOTES_BUILD").AsString() +
              "\n==================\n" + q.FieldByName("NOTES_TEXT").AsString() + "\n\n\n";
    q.Close();
    auto list = std::make_unique<TReleaseNoteList>();
    // The lines of the text, as a string list splits it: a last line break ends a line, it starts none.
    std::string line;
    // Dropping each CR makes notes stored with CR LF and with LF give the same lines. The three
    // breaks after a note end its last line and add two empty ones.
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') {
        list->Lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) list->Lines.push_back(line);
    if (notes) *notes = list.get();
    // Moving the unique_ptr doesn't move the list, so the address just stored in *notes stays
    // good.
    NoteLists().push_back(std::move(list));
    return 1;
  } catch (...) {
    return 0;
  }
}

// The answer is whether a connection succeeds, not whether a file is there. No error box is asked
// for.
int32_t SystemDBExists(const char* systemDBPath) {
  int32_t result = 0;
  try {
    result = ConnectSystem(systemDBPath, false) ? 1 : 0;
  } catch (...) {
  }
  // Runs after success and failure alike, so the next call starts without this connection. Its own
  // try keeps an error while freeing from changing the result.
  try {
    core::FreeSysDBObj();
  } catch (...) {
  }
  return result;
}

// Connects the System database, then the company database of the alias, and lets the shared object
// take the fingerprint. The result is 1 only if FingerprintSet confirms it afterwards. Error boxes
// go to ShowErrorBoxOutside for the length of the call.
int32_t FingerPrintAliasDB(const char* alias, const char* systemDBPath) {
  int32_t result = 0;
  core::TErrorBoxHandler previous = core::SetErrorBoxHandler(ShowErrorBoxOutside);
  try {
    if (ConnectSystem(systemDBPath, true)) {
      // The password of a server connection comes from the installation's settings (data layer).
      db::TDatabase company("JOBDATA2");
      company.AliasName = alias ? alias : "";
      core::TSysDBObj& sys = core::GetSysDBObj();
      if (sys.ConnectMainDatabase(company)) {
        sys.GetFingerPrint();
        result = sys.FingerprintSet() ? 1 : 0;
      }
      core::FreeSysDBObj();  // before the connection it points to goes
    }
  } catch (...) {
    result = 0;
  }
  // Covers a failed System connection and exceptions. After a normal run it is a second call, so
  // FreeSysDBObj has to accept having nothing left to free.
  try {
    core::FreeSysDBObj();
  } catch (...) {
  }
  core::SetErrorBoxHandler(std::move(previous));
  return result;
}

int32_t IsFBRunningNT4() { return 0; }  // the server has no window here

// Handles the regular files directly in the folder, not those in subfolders, and adds the owner's
// write permission to the ones they have. A folder that can't be read is skipped silently.
void SetDirNotReadOnly(const char* folder) {
  try {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder ? folder : "", ec))
      if (entry.is_regular_file(ec)) fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  } catch (...) {
  }
}

void GetDBPath(const char* programFolder, char* buffer) {
  try {
    std::string line = FirstLine(JoinFolder(programFolder ? programFolder : "", "DBPath.txt"));
    // The first colon ends the server name, so later ones stay in the path: HOST:C:\data gives
    // C:\data. A line without a colon gives an empty result.
    size_t colon = line.find(':');
    CopyOut(colon == std::string::npos ? std::string() : line.substr(colon + 1), buffer, PATH_MAX);
  } catch (...) {
    CopyOut({}, buffer, PATH_MAX);
  }
}

void GetComputerNetName(char* buffer) {
  try {
    CopyOut(core::LocalComputerName(), buffer, kComputerNameBuffer);
  } catch (...) {
    CopyOut({}, buffer, kComputerNameBuffer);
  }
}

int32_t IsFBRunning() {
  try {
    std::error_code ec;
    // Folders in /proc with all-digit names are processes, and their comm file holds the program's
    // name. A process that ends before it is read gives an empty name, which matches none of the
    // servers.
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string comm = base::Trim(FirstLine(entry.path().string() + "/comm"));
      for (const char* server : {"firebird", "fbserver", "ibserver"})
        if (base::SameText(comm, server)) return 1;
    }
  } catch (...) {
  }
  return 0;
}

}  // extern "C"
