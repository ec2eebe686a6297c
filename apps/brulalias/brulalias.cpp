/*
 * Carries out one command given as a list of words and reports refusals through the say callback.
 * ADD and REMOVE edit the session's alias file as an ini file with one section per alias. DBPATH
 * writes the line that names the computer and folder of the databases: the system's mount table is
 * parsed into TMount records, and DBPathLine picks the mount that holds the folder. Commands
 * return nothing, so a caller sees a refusal only as a message.
 */
#include "apps/brulalias/brulalias.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/registry/sys_db_obj.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace brulalias {

namespace fs = std::filesystem;

// DBPATH is accepted by Run but not listed here; the tests check that it stays out of this text.
const char* const kUsage =
    "brulalias Usage:\r\n"
    "  brulalias.exe ADD alias_driver alias_name alias_path\r\n"
    "    Creates a new alias using the name alias_name pointing\r\n"
    "    to a Firebird database located at alias_path using the\r\n"
    "    alias_driver driver.\r\n"
    "\r\n"
    "  brulalias.exe REMOVE alias_name\r\n"
    "    Removes the alias alias_name from the list of aliases\r\n"
    "    in the BDE.";

namespace {

// A missing argument reads as an empty string, so the commands need no count check and refuse
// missing and empty words alike.
std::string Arg(const std::vector<std::string>& args, size_t i) { return i < args.size() ? args[i] : std::string(); }

// The alias file keeps the driver and the parameters of each alias, in order. No password is written: a
// server connection takes it from the installation's settings, as every program of the suite does.
void AddAlias(const std::vector<std::string>& args, const TSay& say) {
  const std::string driver = Arg(args, 1), alias = base::Trim(Arg(args, 2)), path = Arg(args, 3);
  // The driver and name checks come before the ini file is opened, so a refused command leaves the
  // alias file as it was.
  const bool server = base::SameText(driver, "INTRBASE");
  if (!server && !base::SameText(driver, "STANDARD")) return say("Driver unvalid");
  if (alias.empty()) return say("Alias name required");
  base::TIniFile ini(db::Session().AliasFile());
  // The whole section goes first. Otherwise an alias changed from INTRBASE to STANDARD would keep
  // its old SERVER NAME beside the new PATH.
  ini.EraseSection(alias);
  // The driver is stored as typed, so "intrbase" stays in lower case.
  ini.WriteString(alias, "DRIVER", driver);
  if (server) {
    const std::string user = db::InstallationCredentials().user;
    ini.WriteString(alias, "USER NAME", user.empty() ? "SYSDBA" : user);
    ini.WriteString(alias, "SERVER NAME", path);
  } else {
    ini.WriteString(alias, "DEFAULT DRIVER", "DBASE");
    ini.WriteString(alias, "ENABLE BCD", "FALSE");
    ini.WriteString(alias, "PATH", path);
  }
  ini.UpdateFile();
}

void RemoveAlias(const std::vector<std::string>& args, const TSay& say) {
  const std::string alias = base::Trim(Arg(args, 1));
  if (alias.empty()) return say("Alias name required");
  // Removing an unknown alias is not an error: it ends without a message and without opening the
  // file.
  if (!db::Session().AliasExists(alias)) return;
  base::TIniFile ini(db::Session().AliasFile());
  ini.EraseSection(alias);
  ini.UpdateFile();
}

// A file that cannot be opened gives an empty string. For the mount table this means no mounts,
// and DBPathLine then falls back to the computer name.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteDBPath(const std::vector<std::string>& args, const TSay& say) {
  const std::string programFolder = Arg(args, 1), dbFolder = Arg(args, 2);
  std::error_code ec;
  // The error_code overload returns false instead of throwing when a path cannot be examined, so
  // such a folder is reported as not existing. Both folders are checked before the output is
  // opened, which leaves an existing DBPath.txt untouched on refusal.
  if (!fs::is_directory(programFolder, ec)) return say("AppPath directory " + programFolder + " doesn't exist");
  if (!fs::is_directory(dbFolder, ec)) return say("DBPath directory " + dbFolder + " doesn't exist");
  const std::string file = (fs::path(programFolder) / "DBPath.txt").string();
  std::ofstream out(file, std::ios::trunc);
  if (!out) return say("Unable to create path file - " + file);
  // The mount lookup compares text from the root, so the folder must be absolute and free of "..":
  // "/t/data/../data" becomes "/t/data". Symbolic links are not followed.
  std::string folder = base::Trim(fs::absolute(dbFolder, ec).lexically_normal().string());
  // Normalizing "/srv/data/." leaves "/srv/data/". That slash is dropped unless the user typed one
  // at the end; the root "/" is kept by the size test.
  if (folder.size() > 1 && folder.back() == '/' && Arg(args, 2).back() != '/') folder.pop_back();
  out << DBPathLine(folder, ParseMountInfo(ReadFileText("/proc/self/mountinfo")), core::LocalComputerName())
      << "\n";
}

// mountinfo writes blanks, tabs and backslashes in its fields as three octal digits after a backslash.
std::string Unescape(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The bounds test lets a backslash near the end of the field be copied as it is.
    auto octal = [&](size_t k) { return i + k < field.size() && field[i + k] >= '0' && field[i + k] <= '7'; };
    if (field[i] == '\\' && octal(1) && octal(2) && octal(3)) {
      // For "\040" this gives 0*64 + 4*8 + 0 = 32, a blank.
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// Compares whole path components: "/mnt/nfsother" is not under "/mnt/nfs", because the character
// after the common part is not a slash.
bool IsUnder(const std::string& folder, const std::string& mountPoint) {
  // The root needs its own case, since in "/home" the character after "/" is not another slash.
  if (mountPoint == "/") return true;
  return folder == mountPoint || (folder.size() > mountPoint.size() && folder.compare(0, mountPoint.size(), mountPoint) == 0 &&
                                  folder[mountPoint.size()] == '/');
}

}  // namespace

std::vector<TMount> ParseMountInfo(const std::string& text) {
  std::vector<TMount> mounts;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // id parent major:minor root mount-point options [optional fields] - fstype source super-options
    std::istringstream fields(line);
    // Splitting comes before unescaping, so a mount point with a blank, written "\040", stays one
    // word.
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // The number of optional fields varies, so type and source are found by their distance from
    // the "-" word. In "40 22 0:45 / /mnt/nfs rw - nfs4 files01:/export/brul rw" the dash is word
    // 6, the type word 7 and the source word 8.
    size_t dash = 0;
    while (dash < f.size() && f[dash] != "-") ++dash;
    // Also skips a line without a "-", where dash equals the number of words.
    if (f.size() < 5 || dash + 2 >= f.size()) continue;
    mounts.push_back({Unescape(f[4]), f[dash + 1], Unescape(f[dash + 2])});
  }
  return mounts;
}

std::string DBPathLine(const std::string& folder, const std::vector<TMount>& mounts, const std::string& computerName) {
  // The longest matching mount point wins, and of equal ones the later entry. "/mnt/nfs/local/db"
  // matches "/", "/mnt/nfs" and "/mnt/nfs/local"; the last decides, so a local file system mounted
  // inside a network one counts as local.
  const TMount* best = nullptr;
  for (const TMount& m : mounts)
    if (IsUnder(folder, m.MountPoint) && (!best || m.MountPoint.size() >= best->MountPoint.size())) best = &m;
  if (best) {
    // The rest is empty or begins with a slash: "/mnt/nfs/data" under "/mnt/nfs" leaves "/data".
    // Under "/" nothing is cut, which keeps the leading slash.
    std::string rest = folder.substr(best->MountPoint == "/" ? 0 : best->MountPoint.size());
    const std::string& type = best->FsType;
    const std::string& source = best->Source;
    // The prefix test also takes in "nfs4".
    if (base::StartsText("nfs", type)) {  // "server:/export"
      size_t colon = source.find(':');
      if (colon != std::string::npos) {
        std::string path = source.substr(colon + 1);
        // An export "/" joined with "/data" must give "/data" and not "//data"; with nothing to
        // append, the slash stays.
        if (!path.empty() && path.back() == '/' && !rest.empty()) path.pop_back();
        return source.substr(0, colon) + ":" + path + rest;
      }
    } else if (type == "cifs" || type == "smb3" || type == "smbfs") {  // "//server/share/..."
      if (source.rfind("//", 0) == 0) {
        std::string unc = source.substr(2);
        size_t slash = unc.find('/');
        // "//FILES02/Vyx" splits into server "FILES02" and path "/Vyx", so a folder Data below the
        // mount gives "FILES02:/Vyx/Data".
        std::string server = unc.substr(0, slash), path = slash == std::string::npos ? "/" : unc.substr(slash);
        if (path.size() > 1 && path.back() == '/' && !rest.empty()) path.pop_back();
        return server + ":" + path + rest;
      }
    }
  }
  // Reached for local file systems, for an empty mount list and for network sources that do not
  // have the expected form.
  return computerName + ":" + folder;
}

// The command word is compared without regard to case; an unknown word or an empty list shows the
// usage.
void Run(const std::vector<std::string>& args, const TSay& say) {
  const std::string command = Arg(args, 0);
  if (base::SameText(command, "ADD")) AddAlias(args, say);
  else if (base::SameText(command, "REMOVE")) RemoveAlias(args, say);
  else if (base::SameText(command, "DBPATH")) WriteDBPath(args, say);
  else say(kUsage);
}

}  // namespace brulalias
