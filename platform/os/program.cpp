/*
 * Locates the running executable and files beside it, keeps the program's version and tests paths.
 * The path functions build on one another: ProgramPath calls ProgramFolderFile, which prepends the
 * folder cut from ProgramFile's result. The version is one static value behind RegisteredVersion,
 * shared by the setter, the clearing call and the getter without a lock.
 */
#include "platform/os/program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <vector>

#include <fmt/format.h>

namespace os {

namespace {

std::optional<TFileVersion> BuildVersion() {
  TFileVersion v;
  if (ParseFileVersion(BRUL_PROGRAM_VERSION, v)) return v;
  return std::nullopt;
}

std::optional<TFileVersion>& RegisteredVersion() {
  // Filled from the build's version on the first call only, so a cleared version stays empty and
  // does not fall back to the build's.
  static std::optional<TFileVersion> version = BuildVersion();
  return version;
}

}  // namespace

std::string ProgramFile() {
  std::vector<char> buffer(4096);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from its result.
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string ProgramFolder() {
  std::string file = ProgramFile();
  const auto slash = file.rfind('/');
  // Also the way out when ProgramFile returned "", making later paths relative to the current
  // folder.
  if (slash == std::string::npos) return "./";
  return file.substr(0, slash + 1);
}

std::string ProgramPath(std::string_view name) {
  std::string path = ProgramFolderFile(name);
#ifdef _WIN32
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".exe") != 0) path += ".exe";
#endif
  return path;
}

std::string ProgramFolderFile(std::string_view name) {
  while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
  return ProgramFolder() + std::string(name);
}

void SetProgramVersion(const TFileVersion& version) { RegisteredVersion() = version; }

void ClearProgramVersion() { RegisteredVersion().reset(); }

std::string GetProgramVersion() {
  const auto& v = RegisteredVersion();
  if (!v) return {};
  return fmt::format("{}.{}.{}.{}", v->Major, v->Minor, v->Release, v->Build);
}

bool ParseFileVersion(std::string_view text, TFileVersion& out) {
  uint16_t parts[4] = {};
  for (int i = 0; i < 4; ++i) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars takes no sign for an unsigned value, so "-1" fails at once; "70000" parses but is
    // over 65535.
    if (ec != std::errc() || ptr == begin || value > 0xFFFF) return false;
    parts[i] = static_cast<uint16_t>(value);
    text.remove_prefix(static_cast<size_t>(ptr - begin));
    if (i < 3) {
      if (text.empty() || text.front() != '.') return false;
      text.remove_prefix(1);
    }
  }
  // "1.2.3.4.5" leaves ".5" here and is refused. `out` is assigned only after this test, so a
  // failed parse leaves it unchanged.
  if (!text.empty()) return false;
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace os
