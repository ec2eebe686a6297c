/*
 * Works on copies of database files and then either puts the copies in place or throws them away.
 * AddFile collects paths in Add Mode; LockAndCopy locks the files, writes a working and a backup
 * copy beside each and enters Update Mode; UpdateFiles or RevertFiles ends that mode. The mode
 * flag guards this order, and a call in the wrong mode throws. The lock descriptors sit in the
 * entries, where -1 means not locked. With Skip Backup on, both copy names equal the path, so the
 * mode changes but these calls lock and copy nothing.
 */
#include "apps/bruldbupd/file_mgr.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace {

const char* const kPrefix = "Database Update File Manager Error:\r\n";

[[noreturn]] void Fail(const std::string& text) { throw base::Exception(kPrefix + text); }

std::string SystemError(int code) { return std::strerror(code); }

// The text of an error raised by a step, without the manager's prefix it may already carry.
std::string ActualError(const std::exception& e) {
  // CopyStream's errors already begin with the prefix, and LockAndCopy passes them through Fail
  // again; without this cut the message would carry the prefix twice.
  std::string text = e.what();
  if (base::StartsText(kPrefix, text)) text.erase(0, std::strlen(kPrefix));
  return text;
}

bool Exists(const std::string& path) {
  // lstat looks at the link itself, so a dangling symbolic link counts as existing; CopyStream
  // relies on this, since its exclusive create would fail on such a link left at the target.
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

// Makes renames and new files of the folder survive a crash.
void SyncFolder(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has an empty parent path, which stands for the current folder. A folder that
  // can't be opened is passed over.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

TDBUpdFileMgr::TDBUpdFileMgr(std::function<void()> onProgress) : onProgress_(std::move(onProgress)) {}

TDBUpdFileMgr::~TDBUpdFileMgr() { ReleaseLocks(); }

const std::vector<std::string>& TDBUpdFileMgr::Files() const {
  paths_.clear();
  for (const Entry& e : entries_) paths_.push_back(e.path);
  return paths_;
}

std::string TDBUpdFileMgr::GetWorkingName(const std::string& path) const { return skipBackup_ ? path : path + "_upd"; }

std::string TDBUpdFileMgr::GetBackupName(const std::string& path) const { return skipBackup_ ? path : path + "_bak"; }

void TDBUpdFileMgr::AddFile(const std::string& path) {
  if (!addMode_) Fail("Attempted to add a file while not in Add Mode");
  for (const Entry& e : entries_)
    if (base::SameText(e.path, path)) Fail("Attempted to add a duplicate file");
  if (!Exists(path)) Fail("Attempted to add a file that does not exist");
  entries_.push_back({path, -1});
}

void TDBUpdFileMgr::SetSkipBackup(bool skip) {
  if (!addMode_) Fail("Attempted to set Skip Backup while not in Add Mode");
  skipBackup_ = skip;
}

void TDBUpdFileMgr::Progress() {
  if (onProgress_) onProgress_();
  // Pending UI events are handled here, so the window stays alive during a long copy, and event
  // handlers may run between two blocks.
  ui::Application().ProcessMessages();
}

void TDBUpdFileMgr::Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

void TDBUpdFileMgr::ReleaseLocks() {
  for (Entry& e : entries_)
    if (e.fd >= 0) {
      ::close(e.fd);  // closing the descriptor drops its flock
      e.fd = -1;
    }
}

void TDBUpdFileMgr::ReleaseLocksFor(const char* process) {
  for (Entry& e : entries_) {
    if (e.fd < 0) continue;
    int fd = e.fd;
    // Cleared before the close, so a failed close that raises can't lead ReleaseLocks or the
    // destructor to close the same number again.
    e.fd = -1;
    if (::close(fd) != 0)
      Fail("Failed to release lock on original file " + e.path + " during file " + process +
           " process\r\n\r\nActual Error:\r\n" + SystemError(errno));
  }
}

void TDBUpdFileMgr::LockAndCopy() {
  if (!addMode_) Fail("Attempted to lock and copy while not in Add Mode");
  if (entries_.empty()) Fail("No files to copy");
  if (skipBackup_) {
    addMode_ = false;
    return;
  }
  // This loop locks the whole set before the next step copies a byte, so one busy file stops the
  // run early. LOCK_NB makes a held lock fail at once instead of waiting.
  for (Entry& e : entries_) {
    int fd = ::open(e.path.c_str(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      error = errno;
      ::close(fd);
      fd = -1;
    }
    if (fd < 0) {
      ReleaseLocks();
      Fail("Failed file lock on " + e.path + "\r\n\r\nActual Error:\r\n" + SystemError(error));
    }
    e.fd = fd;
  }
  auto copyAll = [this](const char* what, auto name) {
    for (Entry& e : entries_) {
      try {
        CopyStream(e.fd, e.path, name(e.path));
      } catch (const std::exception& ex) {
        ReleaseLocks();
        Fail(std::string("Failed to prepare ") + what + " copy on " + e.path + "\r\n\r\nActual Error:\r\n" +
             ActualError(ex));
      }
    }
  };
  copyAll("working", [this](const std::string& p) { return GetWorkingName(p); });
  copyAll("backup", [this](const std::string& p) { return GetBackupName(p); });
  addMode_ = false;
}

// Each working copy is renamed over its file, so no file is ever missing from its path; when one
// replacement fails, the files already replaced get their backups back before the error is raised.
void TDBUpdFileMgr::UpdateFiles() {
  if (addMode_) Fail("Attempted to update while not in Update Mode");
  if (skipBackup_) {
    addMode_ = true;
    return;
  }
  ReleaseLocksFor("update");
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string& path = entries_[i].path;
    // Example with three files: if the second rename fails, i is 1, so the loop below goes back to
    // the first file and its backup; the third was not touched yet. The mode stays Update Mode, so
    // RevertFiles can still clear away the copies.
    if (::rename(GetWorkingName(path).c_str(), path.c_str()) == 0) continue;
    std::string reason = SystemError(errno);
    for (size_t j = 0; j < i; ++j) {
      const std::string& done = entries_[j].path;
      std::string restore = done + "_restore";
      try {
        // The backup is copied and the copy renamed, so the backup itself stays and the file at
        // the path is replaced in one step.
        CopyFile(GetBackupName(done), restore);
        ::rename(restore.c_str(), done.c_str());
      } catch (const std::exception&) {
        ::unlink(restore.c_str());
      }
    }
    SyncFolder(path);
    Fail("Failed to copy updated file " + path + "\r\n\r\nActual Error:\r\n" + reason);
  }
  for (const Entry& e : entries_) SyncFolder(e.path);
  addMode_ = true;
}

void TDBUpdFileMgr::RevertFiles() {
  if (addMode_) Fail("Attempted to revert while not in Update Mode");
  if (skipBackup_) {
    addMode_ = true;
    return;
  }
  ReleaseLocksFor("revert");
  Progress();
  auto removeAll = [this](const char* what, auto name) {
    for (const Entry& e : entries_) {
      std::string file = name(e.path);
      // A missing copy is no error: after a failed update, some working copies may already have
      // been renamed away.
      if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        Warn(std::string(kPrefix) + "Failed to clean up " + what + " copies after revert\r\nError occured on file " +
             file + "\r\n\r\nActual Error:\r\n" + SystemError(errno));
        return;
      }
    }
  };
  removeAll("working", [this](const std::string& p) { return GetWorkingName(p); });
  Progress();
  removeAll("backup", [this](const std::string& p) { return GetBackupName(p); });
  Progress();
  addMode_ = true;
}

void TDBUpdFileMgr::CopyFile(const std::string& source, const std::string& target) {
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::string reason = SystemError(errno);
    if (fd >= 0) ::close(fd);
    Fail("Failed to open source file on copy of " + source + " to " + target + "\r\n" + reason);
  }
  try {
    CopyStream(fd, source, target);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0)
    Fail("Failed free source file on copy of " + source + " to " + target + "\r\n" + SystemError(errno));
}

void TDBUpdFileMgr::CopyStream(int source, const std::string& sourceName, const std::string& targetName) {
  const std::string what = " on copy of " + sourceName + " to " + targetName + "\r\n";
  // The old target is unlinked, not truncated, so another name for the same file keeps its
  // contents; O_EXCL below then insists on a new file.
  if (Exists(targetName) && ::unlink(targetName.c_str()) != 0)
    Fail("Failed to delete target file" + what + SystemError(errno));
  struct stat st{};
  mode_t mode = ::fstat(source, &st) == 0 ? (st.st_mode & 07777) : 0600;
  int target = ::open(targetName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (target < 0) Fail("Failed to create target file" + what + SystemError(errno));
  auto fail = [&](const char* step) {
    std::string reason = SystemError(errno);
    ::close(target);
    Fail(step + what + reason);
  };
  // LockAndCopy reads the same descriptor twice, so each copy starts by going back to the
  // beginning.
  if (::lseek(source, 0, SEEK_SET) < 0) fail("Failed to file copy");
  std::unique_ptr<char[]> buffer(new char[kBlockSize]);
  // A file of 2,500,000 bytes goes as 1,024,000, 1,024,000 and 452,000, and the short block ends
  // the loop. One of exactly 2,048,000 needs a third, empty read to find the end.
  for (;;) {
    Progress();
    ssize_t got = 0;
    while (got < kBlockSize) {  // a short read before the end is read on, so only the last block is short
      ssize_t n = ::read(source, buffer.get() + got, kBlockSize - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("Failed to file copy");
      if (n == 0) break;
      got += n;
    }
    for (ssize_t written = 0; written < got;) {
      ssize_t n = ::write(target, buffer.get() + written, got - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("Failed to file copy");
      written += n;
    }
    if (got < kBlockSize) break;
  }
  if (::fsync(target) != 0) fail("Failed to flush file buffers");
  if (::close(target) != 0) Fail("Failed free target file" + what + SystemError(errno));
  ::lseek(source, 0, SEEK_SET);
}

}  // namespace dbupd
