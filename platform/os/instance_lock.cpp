/*
 * Keeps one holder per name through flock on a file whose path is derived from the name.
 * TNamedLock owns the open descriptor, and closing it gives the lock up. IsAnotherInstanceRunning
 * stores its locks in a process-wide map, while AcquireInstanceSlot leaves the lock with its
 * caller. The folder is part of the path, so programs see each other's locks only when they use
 * the same one.
 */
#include "platform/os/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "platform/os/program.h"

namespace os {

namespace {

std::string& LockFolderOverride() {
  static std::string folder;
  return folder;
}

// Stable across builds, so that two versions of a program still see each other's lock.
uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

TNamedLock::~TNamedLock() { Release(); }

TNamedLock::TNamedLock(TNamedLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

TNamedLock& TNamedLock::operator=(TNamedLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

bool TNamedLock::TryAcquire(std::string_view name) {
  Release();
  const std::string path = LockFilePath(name);
  // The lock belongs to the open file description; without O_CLOEXEC a started program would
  // inherit it and could keep the name locked after this process ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  name_ = std::string(name);
  return true;
}

void TNamedLock::Release() {
  if (fd_ >= 0) {
    // The file stays: removing it would let a newcomer lock a fresh file while an old one is held.
    close(fd_);
    fd_ = -1;
  }
  name_.clear();
}

std::string LockFolder() {
  if (!LockFolderOverride().empty()) return LockFolderOverride();
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && DirectoryExists(runtime))
    return runtime;
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && DirectoryExists(tmp)) return tmp;
  return "/tmp";
}

void SetLockFolder(std::string folder) { LockFolderOverride() = std::move(folder); }

std::string LockFilePath(std::string_view name) {
  std::string safe;
  for (char c : name.substr(0, 64)) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    safe += plain ? c : '_';
  }
  std::string folder = LockFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // The hash covers the whole name, so "A B" and "A_B", which look alike once cleaned, still get
  // different files, as names that differ only after 64 characters normally do.
  return fmt::format("{}brul-{}-{:08x}.lock", folder, safe, Fnv1a(name));
}

namespace {

std::map<std::string, TNamedLock, std::less<>>& InstanceLocks() {
  static std::map<std::string, TNamedLock, std::less<>> held;
  return held;
}

}  // namespace

void ReleaseInstanceLocks() { InstanceLocks().clear(); }

bool IsAnotherInstanceRunning(std::string_view application_title) {
  auto& held = InstanceLocks();
  // flock also refuses a second open of the file within one process, so without this lookup a
  // repeated call would take this process for another instance.
  if (auto it = held.find(application_title); it != held.end()) return false;
  TNamedLock lock;
  if (!lock.TryAcquire(application_title)) return true;
  held.emplace(std::string(application_title), std::move(lock));
  return false;
}

int AcquireInstanceSlot(std::string_view name, int count, TNamedLock& lock) {
  for (int slot = 1; slot <= count; ++slot) {
    if (lock.TryAcquire(fmt::format("{}#{}", name, slot))) return slot;
  }
  // Matters when count is below 1: the loop does not run, and the lock passed in would keep its
  // old name.
  lock.Release();
  return 0;
}

}  // namespace os
