#pragma once
// Tests that share a file beside their test program (a stand-in program the code under test starts) take
// turns: ctest runs each test as a process of its own, at the same time as the others. The turn is a lock
// on a file beside the shared one, so it holds whatever lock or runtime folder a test points elsewhere.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class TTurn {
 public:
  TTurn() = default;
  ~TTurn() { Release(); }
  TTurn(const TTurn&) = delete;
  TTurn& operator=(const TTurn&) = delete;

  // Waits until this test's turn at `path` comes; false when the lock file cannot be made.
  bool Take(const std::string& path) {
    Release();
    fd_ = ::open((path + ".turn").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0) return true;
    Release();
    return false;
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace testing_support
