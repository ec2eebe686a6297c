#pragma once
#include <string>
#include <string_view>

namespace os {

// A lock held under a name by one process at a time (a lock file in the user's runtime folder, locked with flock). The
// operating system drops it when the holder ends, also after a crash.
class TNamedLock {
 public:
  TNamedLock() = default;
  ~TNamedLock();
  TNamedLock(const TNamedLock&) = delete;
  TNamedLock& operator=(const TNamedLock&) = delete;
  TNamedLock(TNamedLock&& other) noexcept;
  TNamedLock& operator=(TNamedLock&& other) noexcept;

  // False when another holder has the name (or the lock file cannot be made).
  bool TryAcquire(std::string_view name);
  void Release();
  bool Held() const { return fd_ >= 0; }
  const std::string& Name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

// The folder of the lock files: $XDG_RUNTIME_DIR, else the temporary folder. Tests point it elsewhere.
std::string LockFolder();
void SetLockFolder(std::string folder);  // "" restores the default
// The lock file that stands for `name`.
std::string LockFilePath(std::string_view name);

// Takes (and keeps until the program ends) the lock named after the application title; true when another running
// program already holds it.
bool IsAnotherInstanceRunning(std::string_view application_title);
// Lets go of the locks IsAnotherInstanceRunning keeps (at program end).
void ReleaseInstanceLocks();

// Numbered instance slots: the first free slot of 1..count under `name`, held by `lock`; 0 when all slots are taken.
int AcquireInstanceSlot(std::string_view name, int count, TNamedLock& lock);

}  // namespace os
