#pragma once
// Working copies and backups of the database files an update run changes. The files stay locked
// (an exclusive flock, which the database server also takes on every file it opens) from the copy
// until the update or revert, so no other program opens a database while the run works on its copy.
#include <functional>
#include <string>
#include <vector>

namespace dbupd {

class TDBUpdFileMgr {
 public:
  static constexpr int kBlockSize = 1024000;

  explicit TDBUpdFileMgr(std::function<void()> onProgress = {});
  ~TDBUpdFileMgr();
  TDBUpdFileMgr(const TDBUpdFileMgr&) = delete;
  TDBUpdFileMgr& operator=(const TDBUpdFileMgr&) = delete;

  void AddFile(const std::string& path);
  void SetSkipBackup(bool skip);
  void LockAndCopy();  // Add Mode -> Update Mode
  void UpdateFiles();  // the working copies become the files; Update Mode -> Add Mode
  void RevertFiles();  // the files stay as they were; Update Mode -> Add Mode

  std::string GetWorkingName(const std::string& path) const;
  std::string GetBackupName(const std::string& path) const;
  bool AddMode() const { return addMode_; }
  bool SkipBackup() const { return skipBackup_; }
  const std::vector<std::string>& Files() const;

  // Copies `source` to `target` through a stream of its own, flushed to the disk.
  void CopyFile(const std::string& source, const std::string& target);

 private:
  struct Entry {
    std::string path;
    int fd = -1;  // the locking stream
  };
  void CopyStream(int source, const std::string& sourceName, const std::string& targetName);
  void ReleaseLocks();
  void ReleaseLocksFor(const char* process);
  void Progress();
  void Warn(const std::string& text);

  std::function<void()> onProgress_;
  std::vector<Entry> entries_;
  mutable std::vector<std::string> paths_;
  bool addMode_ = true;
  bool skipBackup_ = false;
};

}  // namespace dbupd
