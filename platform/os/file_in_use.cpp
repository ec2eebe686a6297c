#include "platform/os/file_in_use.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace os {

bool FileInUse(const std::string& path, std::string& reason) {
  reason.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  const std::filesystem::path p(path);
  const std::filesystem::path lockFile = p.parent_path() / (".~lock." + p.filename().string() + "#");
  std::error_code ec;
  if (std::filesystem::exists(lockFile, ec)) {
    reason = "The file is locked by another program (\"" + lockFile.string() + "\" exists).";
    return true;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return true;
  }
  bool inUse = false;
  // Both kinds of lock: record locks (fcntl) and whole-file locks (flock) are kept apart by the kernel.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
    reason = "The file is locked by another process (" + std::to_string(probe.l_pid) + ").";
    inUse = true;
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    reason = errno == EWOULDBLOCK ? "The file is locked by another process." : std::strerror(errno);
    inUse = true;
  } else {
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  return inUse;
}

}  // namespace os
