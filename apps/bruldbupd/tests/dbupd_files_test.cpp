/*
 * Puts a file manager to work on real files in a temporary folder and judges it by its error texts
 * and by the names and contents left on disk. Files are added in Add Mode, LockAndCopy moves the
 * manager into Update Mode with a working and a backup copy beside the live file, and UpdateFiles
 * or RevertFiles brings it back to Add Mode. Calls made in the wrong mode have to throw, and
 * ErrorOf turns the exception into a string to compare. One test forks a child process, because a
 * lock conflict needs a second holder.
 */
#include "apps/bruldbupd/file_mgr.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/exception.h"
#include "testing/db_fixture.h"

namespace {

namespace fs = std::filesystem;
using dbupd::TDBUpdFileMgr;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives an empty string when f does not throw, so comparing with an expected message also fails
// when no error came. Other exception types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const base::Exception& e) {
    return e.what();
  }
  return {};
}

class DbUpdFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = testing_support::MakeTempFolder("brul-dbupd"); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string File(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    Write(path, text);
    return path;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared with
    // a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder_;
};

TEST_F(DbUpdFiles, AddingRefusesDuplicatesIgnoringCaseMissingFilesAndWrongModes) {
  TDBUpdFileMgr mgr;
  std::string a = File("Company.fdb", "a");
  mgr.AddFile(a);
  // On a case-sensitive file system company.FDB does not exist, yet the duplicate message is
  // expected: that check has to come before the one for existence.
  std::string dup = ErrorOf([&] { mgr.AddFile(folder_ + "/company.FDB"); });
  EXPECT_EQ(dup, "Database Update File Manager Error:\r\nAttempted to add a duplicate file");
  EXPECT_EQ(ErrorOf([&] { mgr.AddFile(folder_ + "/none.fdb"); }),
            "Database Update File Manager Error:\r\nAttempted to add a file that does not exist");
  TDBUpdFileMgr empty;
  EXPECT_EQ(ErrorOf([&] { empty.LockAndCopy(); }), "Database Update File Manager Error:\r\nNo files to copy");
  EXPECT_EQ(ErrorOf([&] { empty.UpdateFiles(); }),
            "Database Update File Manager Error:\r\nAttempted to update while not in Update Mode");
  mgr.LockAndCopy();
  // The path is also a duplicate here, so the expected text shows that the mode is checked first.
  EXPECT_EQ(ErrorOf([&] { mgr.AddFile(a); }),
            "Database Update File Manager Error:\r\nAttempted to add a file while not in Add Mode");
  EXPECT_EQ(ErrorOf([&] { mgr.SetSkipBackup(true); }),
            "Database Update File Manager Error:\r\nAttempted to set Skip Backup while not in Add Mode");
  mgr.RevertFiles();
}

TEST_F(DbUpdFiles, AnUpdateLeavesBackupsAndARevertLeavesTheFilesAsTheyWere) {
  std::string a = File("a.fdb", "old a"), b = File("b.fdb", "old b");
  // A backup left by an earlier run must not stop LockAndCopy; it is overwritten, as reading "old
  // a" from the backup name shows.
  File("a.fdb_bak", "stale backup of an earlier run");
  {
    TDBUpdFileMgr mgr;
    mgr.AddFile(a);
    mgr.AddFile(b);
    mgr.LockAndCopy();
    EXPECT_FALSE(mgr.AddMode());
    EXPECT_EQ(Read(mgr.GetBackupName(a)), "old a");
    Write(mgr.GetWorkingName(a), "new a");
    Write(mgr.GetWorkingName(b), "new b");
    mgr.UpdateFiles();
    EXPECT_TRUE(mgr.AddMode());
  }
  // The _upd working files are gone after the update while the _bak files stay.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.fdb", "a.fdb_bak", "b.fdb", "b.fdb_bak"}));
  EXPECT_EQ(Read(a), "new a");
  EXPECT_EQ(Read(a + "_bak"), "old a");

  // Without this the list after the revert could not show whether RevertFiles removes the backups
  // of its own run.
  fs::remove(a + "_bak");
  fs::remove(b + "_bak");
  TDBUpdFileMgr mgr;
  mgr.AddFile(a);
  mgr.AddFile(b);
  mgr.LockAndCopy();
  Write(mgr.GetWorkingName(a), "discarded");
  mgr.RevertFiles();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.fdb", "b.fdb"}));
  EXPECT_EQ(Read(a), "new a");
}

TEST_F(DbUpdFiles, SkipBackupWritesNoCopiesAndWorksOnTheLiveFiles) {
  std::string a = File("a.fdb", "live");
  TDBUpdFileMgr mgr;
  // Has to come before LockAndCopy, since the setting is refused outside Add Mode. From here the
  // working and backup names are both the live path.
  mgr.SetSkipBackup(true);
  mgr.AddFile(a);
  EXPECT_EQ(mgr.GetWorkingName(a), a);
  EXPECT_EQ(mgr.GetBackupName(a), a);
  mgr.LockAndCopy();
  mgr.RevertFiles();
  // No file is added again, and an empty manager would throw "No files to copy" here: the file
  // list outlives RevertFiles.
  mgr.LockAndCopy();
  mgr.UpdateFiles();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.fdb"}));
  EXPECT_EQ(Read(a), "live");
}

TEST_F(DbUpdFiles, TheNamesAlsoWorkOnServerPaths) {
  TDBUpdFileMgr mgr;
  EXPECT_EQ(mgr.GetWorkingName("dbhost:/srv/data/bruldb.fdb"), "dbhost:/srv/data/bruldb.fdb_upd");
  EXPECT_EQ(mgr.GetBackupName("dbhost:/srv/data/bruldb.fdb"), "dbhost:/srv/data/bruldb.fdb_bak");
}

// Another process holds the file, as the database server does with every file it opens.
TEST_F(DbUpdFiles, AFileAnotherProcessHoldsIsNotLockedAndNothingIsCopied) {
  std::string a = File("a.fdb", "a"), b = File("b.fdb", "b");
  // Through ready the child reports that it has the lock; through done the parent tells it to let
  // go.
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(b.c_str(), O_RDONLY);
    flock(fd, LOCK_EX);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // process.
    _exit(0);
  }
  char c;
  // Blocks until the child has locked b; without the wait LockAndCopy could get there first and
  // succeed.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  TDBUpdFileMgr mgr;
  mgr.AddFile(a);
  mgr.AddFile(b);
  std::string error = ErrorOf([&] { mgr.LockAndCopy(); });
  (void)!write(done[1], &c, 1);
  // The child's end closes its descriptor and so frees b, which the second LockAndCopy below
  // depends on.
  waitpid(child, nullptr, 0);
  // The system's own error text follows this prefix and can differ, so just the start is compared.
  EXPECT_EQ(error.rfind("Database Update File Manager Error:\r\nFailed file lock on " + b + "\r\n\r\nActual Error:\r\n", 0),
            0u)
      << error;
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.fdb", "b.fdb"}));
  EXPECT_TRUE(mgr.AddMode());
  mgr.LockAndCopy();  // the lock on a was released with the failure
  mgr.RevertFiles();
}

TEST_F(DbUpdFiles, ABlockSizedMultipleCopiesInFullReadsAndOneEmptyRead) {
  std::string data(2 * TDBUpdFileMgr::kBlockSize, 'x');
  // Makes the two blocks unequal, so a block written twice or in the wrong order would show.
  data[12345] = 'y';
  std::string a = File("a.fdb", data);
  int blocks = 0;
  TDBUpdFileMgr mgr([&] { ++blocks; });
  mgr.CopyFile(a, folder_ + "/copy");
  // Two full blocks do not reveal the end of the file; a third read returns nothing and still
  // calls the callback, so 2 + 1 = 3.
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(Read(folder_ + "/copy"), data);
}

// A replacement that fails part-way puts back what was replaced: no database is ever missing.
TEST_F(DbUpdFiles, AFailedReplacementLeavesEveryFileInPlace) {
  std::string a = File("a.fdb", "old a"), b = File("b.fdb", "old b"), c = File("c.fdb", "old c");
  TDBUpdFileMgr mgr;
  for (auto& p : {a, b, c}) mgr.AddFile(p);
  mgr.LockAndCopy();
  Write(mgr.GetWorkingName(a), "new a");
  // With its working copy gone b cannot be replaced, so UpdateFiles fails after a, which was added
  // before it, and a must read "old a" again.
  fs::remove(mgr.GetWorkingName(b));
  std::string error = ErrorOf([&] { mgr.UpdateFiles(); });
  EXPECT_EQ(error.rfind("Database Update File Manager Error:\r\nFailed to copy updated file " + b, 0), 0u) << error;
  EXPECT_EQ(Read(a), "old a");
  EXPECT_EQ(Read(b), "old b");
  EXPECT_EQ(Read(c), "old c");
}

}  // namespace
