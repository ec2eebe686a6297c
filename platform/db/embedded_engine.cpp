#include "platform/db/embedded_engine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <firebird/Interface.h>
#include <ibase.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace db::fb {

namespace fs = std::filesystem;

namespace {

std::string UserName(uid_t uid) {
  passwd pw{}, *found = nullptr;
  char buf[1024];
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return "uid " + std::to_string(uid);
}

std::string Octal(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// The package's engine folder (plugins, messages, the machine's firebird.conf), beside the client library.
std::string PackageRoot() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname) {
    std::error_code ec;
    fs::path lib = fs::canonical(info.dli_fname, ec);
    if (!ec) {
      fs::path root = lib.parent_path() / "firebird" / "3.0";
      if (fs::is_directory(root / "plugins", ec)) return root.string();
    }
  }
  return {};
}

bool SameContent(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  return s.str() == text;
}

// Writes through a file of this process's own and a rename: programs starting together write the same text.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  if (SameContent(path, text)) return true;
  std::string part = path + "." + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(part.c_str(), path.c_str()) == 0;
}

bool LinkTo(const std::string& link, const std::string& target) {
  std::error_code ec;
  if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target) return true;
  std::string part = link + "." + std::to_string(getpid());
  fs::remove(part, ec);
  if (symlink(target.c_str(), part.c_str()) != 0) return false;
  return std::rename(part.c_str(), link.c_str()) == 0;
}

#ifdef BRUL_ENGINE_ICU
extern "C" const unsigned char brul_engine_icu_image[], brul_engine_icu_image_end[];

// The library the engine asks for first when it looks for ICU (engine_icu.cpp), written into the folder under the
// name the engine asks for and loaded: the engine then finds it among the loaded libraries at once, where it would
// otherwise try names one by one. Where it cannot be loaded (no ICU of the version it was built on), the engine
// looks as before.
void LoadEngineIcu(const std::string& folder) {
  const std::string lib = folder + "/lib";
  if (mkdir(lib.c_str(), 0700) != 0 && errno != EEXIST) return;
  const std::string path = lib + "/libicuuc.so.5";
  const std::string image(reinterpret_cast<const char*>(brul_engine_icu_image),
                          static_cast<size_t>(brul_engine_icu_image_end - brul_engine_icu_image));
  if (WriteIfChanged(path, image)) dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
#endif

// The folder must be this user's alone: another user who could write in it could take the lock files.
std::string CheckFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return "its lock folder " + folder + " cannot be made: " + std::strerror(errno);
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return "its lock folder " + folder + " cannot be read: " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "its lock folder " + folder + " is not a folder of this user's own";
  if (st.st_uid != geteuid())
    return "its lock folder " + folder + " belongs to another user (" + UserName(st.st_uid) + ")";
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    return "its lock folder " + folder + " may be written by other users (mode " + Octal(st.st_mode) + ")";
  return {};
}

std::string Setup(const std::string& folder) {
  std::string problem = CheckFolder(folder);
  if (!problem.empty())
    return "the embedded engine cannot start: " + problem +
           "; remove that folder, or set XDG_RUNTIME_DIR to a folder of your own";
  std::string root = PackageRoot();
  // The first setting of a name counts, so the mode stands before the machine's own settings.
  std::string conf =
      "# Written by the brul data layer for its embedded engine; the machine's settings follow.\n"
      "ServerMode = SuperClassic\n"
      "# Each connection caches pages of its own in this mode; as many as one shared cache would hold.\n"
      "DefaultDbCachePages = 2048\n";
  std::error_code ec;
  if (!root.empty() && fs::exists(root + "/firebird.conf", ec)) conf += "include " + root + "/firebird.conf\n";
  bool written = WriteIfChanged(folder + "/firebird.conf", conf);
  for (const char* file : {"firebird.msg", "plugins.conf"})
    if (written && !root.empty() && fs::exists(root + "/" + file, ec))
      written = LinkTo(folder + "/" + file, root + "/" + file);
  if (!written)
    return "the embedded engine cannot start: its settings cannot be written in " + folder + ": " +
           std::strerror(errno);
  setenv("FIREBIRD", folder.c_str(), 1);
  setenv("FIREBIRD_LOCK", folder.c_str(), 1);
#ifdef BRUL_ENGINE_ICU
  LoadEngineIcu(folder);
#endif
  return {};
}

// The folder is chosen once: the engine keeps to the one it started with.
struct Engine {
  std::string folder = EmbeddedEngineFolder();
  std::string problem = Setup(folder);
};

const Engine& State() {
  static const Engine engine;
  return engine;
}

// Places of the claim marks: a lock folder's mark is one byte of this range, far beyond any data.
constexpr off_t MarkBase = off_t{1} << 62;
constexpr off_t MarkSlots = off_t{1} << 20;

off_t MarkOf(const std::string& folder) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : folder) h = (h ^ c) * 1099511628211ull;
  return static_cast<off_t>(h % static_cast<uint64_t>(MarkSlots));
}

}  // namespace

std::string EmbeddedEngineFolder() {
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/brul-firebird";
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  return (temp / ("brul-firebird-" + std::to_string(geteuid()))).string();
}

namespace {
// On SIGTERM or SIGINT the library starts shutting its engine down and leaves the program running;
// in SuperClassic mode that engine then keeps its locks and every other program waits for it. The
// program ends at once instead, as it would without the library; its unfinished work is rolled back
// as after a crash.
int EndOnSignal(const int reason, const int, void*) {
  if (reason == fb_shutrsn_signal) {
    signal(SIGTERM, SIG_DFL);
    raise(SIGTERM);
    _exit(128 + SIGTERM);
  }
  return 0;
}
}  // namespace

namespace {
void EndNow(int signalNumber) {
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}
}  // namespace

void EndAtOnceOnSignals() {
  for (int s : {SIGTERM, SIGINT}) {
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) != 0) continue;
    // Only a handler the library put in place is replaced; a program that ignores the signal keeps that.
    if (current.sa_handler == SIG_IGN || current.sa_handler == EndNow) continue;
    struct sigaction now {};
    now.sa_handler = EndNow;
    sigemptyset(&now.sa_mask);
    sigaction(s, &now, nullptr);
  }
}

Firebird::IMaster* StartClientLibrary() {
  State();  // the settings are read when the library starts
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  ISC_STATUS_ARRAY status{};
  fb_shutdown_callback(status, EndOnSignal, fb_shut_confirmation, nullptr);
  return master;
}

std::string EmbeddedEngineProblem() { return State().problem; }

std::unique_ptr<EmbeddedFileClaim> EmbeddedFileClaim::Take(const std::string& path, std::string& problem) {
  problem.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  off_t mark = MarkOf(State().folder);
  struct flock own {};
  own.l_type = F_RDLCK;
  own.l_whence = SEEK_SET;
  own.l_start = MarkBase + mark;
  own.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &own) != 0) {  // a file system without record locks: nothing to mark
    close(fd);
    return nullptr;
  }
  // Marked first, looked for others after: of two programs starting together, one sees the other.
  const std::pair<off_t, off_t> others[] = {{MarkBase, mark}, {MarkBase + mark + 1, MarkSlots - mark - 1}};
  for (auto [from, length] : others) {
    if (length == 0) continue;  // a length of 0 would mean "to the end"
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = from;
    probe.l_len = length;
    if (fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
      close(fd);
      problem =
          "another program has it open with the embedded engine through another lock folder (another user's, or "
          "one started with another XDG_RUNTIME_DIR or TMPDIR); two engines that do not share their locks would "
          "damage it: close that program, or reach the database through the Firebird server";
      return nullptr;
    }
  }
  return std::unique_ptr<EmbeddedFileClaim>(new EmbeddedFileClaim(fd));
}

EmbeddedFileClaim::~EmbeddedFileClaim() { close(fd_); }

std::string EmbeddedOpenProblem(const std::string& path, bool busyElsewhere) {
  if (busyElsewhere)
    return "another program has it open with an engine that does not share it (a program that is not of this "
           "suite, such as isql-fb with the machine's settings, or an older build of the suite); close that program, "
           "or reach the database through the Firebird server";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "the file does not exist" : std::string("the file cannot be reached: ") + std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a file";
  if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return "the file lies on a read-only file system; the engine needs to write it";
    return "this user (" + UserName(geteuid()) + ") may not read and write the file (it belongs to " +
           UserName(st.st_uid) + ", mode " + Octal(st.st_mode) + "); the engine needs both";
  }
  return {};
}

}  // namespace db::fb
