// The file services of TVyxUtils the companion programs use.
#include "core/data/modules/vyx_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/strings.h"
#include "platform/os/private_files.h"
#include "platform/ui/model/application.h"

namespace core {

namespace fs = std::filesystem;

bool TVyxUtils::CopyFileKeepDate(const std::string& source, const std::string& target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  // Opening a folder read-only succeeds, so the type is checked here, before the target is created
  // or truncated.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  const fs::path folder = fs::path(target).parent_path();
  if (!folder.empty() && !fs::exists(folder)) os::EnsurePrivateFolder(folder.string());
  // O_NOFOLLOW makes the open fail when the target itself is a symbolic link.
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buffer[16 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 || ::write(out, buffer, static_cast<size_t>(n)) != n) {
      ok = false;
      break;
    }
    ui::Application().ProcessMessages();
  }
  // Both times come from the fstat taken before the first read, so reading the source does not
  // alter them; they are set after the last write, which would otherwise move the modification
  // time again.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out, times);
  ::close(in);
  ::close(out);
  if (!ok) ::unlink(target.c_str());
  return ok;
}

std::string TVyxUtils::UniqueFileName(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return path;
  const fs::path p(path);
  // The number goes before the last extension only: a taken a.tar.gz gives a.tar_2.gz, then
  // a.tar_3.gz.
  const std::string stem = (p.parent_path() / p.stem()).string(), ext = p.extension().string();
  for (int n = 2;; ++n) {
    const std::string candidate = stem + "_" + std::to_string(n) + ext;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

bool TVyxUtils::TextToBool(const std::string& text) {
  const std::string t = base::UpperCase(base::Trim(text));
  return t == "T" || t == "TRUE";
}

}  // namespace core
