#include "platform/os/file_in_use.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace os {

namespace {

// A lock of another holder on the open file: record and open-file-description locks answer F_GETLK, whole-file
// locks only a try of flock; the kernel keeps the two apart.
bool LockedByAnother(int fd, std::string& reason) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
    // An open file description lock has no owning process.
    reason = probe.l_pid > 0 ? "The file is locked by another process (" + std::to_string(probe.l_pid) + ")."
                             : "The file is locked by another program.";
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    reason = errno == EWOULDBLOCK ? "The file is locked by another process." : std::strerror(errno);
    return true;
  }
  ::flock(fd, LOCK_UN);
  return false;
}

std::string ProcessName(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/comm");
  std::string name;
  std::getline(in, name);
  return name.empty() ? "process " + pid : name + ", process " + pid;
}

// The first process with a descriptor of the file (device and inode), leaving out this process's `ownFd`.
// Processes whose descriptors this user may not read are passed over.
bool OpenInAProcess(const struct stat& file, int ownFd, std::string& reason) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  const std::string self = std::to_string(::getpid());
  bool found = false;
  while (!found) {
    const dirent* p = ::readdir(proc);
    if (!p) break;
    const std::string pid = p->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const int dirFd = ::open(("/proc/" + pid + "/fd").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) continue;
    DIR* fds = ::fdopendir(dirFd);
    if (!fds) {
      ::close(dirFd);
      continue;
    }
    while (const dirent* f = ::readdir(fds)) {
      if (f->d_name[0] == '.') continue;
      if (pid == self && std::to_string(ownFd) == f->d_name) continue;
      struct stat st {};
      if (::fstatat(dirFd, f->d_name, &st, 0) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
        reason = "The file is open in another program (" + ProcessName(pid) + ").";
        found = true;
        break;
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return found;
}

}  // namespace

bool FileOpenElsewhere(const std::string& path, std::string& reason) {
  reason.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool held = ::fstat(fd, &st) == 0 && (LockedByAnother(fd, reason) || OpenInAProcess(st, fd, reason));
  ::close(fd);
  return held;
}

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
  const bool inUse = LockedByAnother(fd, reason);
  ::close(fd);
  return inUse;
}

}  // namespace os
