// The in-use test of a file about to be replaced: lock files of office suites, whole-file and record locks of
// other holders, and files that cannot be opened for writing.
#include "platform/os/file_in_use.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "test_support.h"

namespace {

// Gives each test its own folder for files, and one `reason` string that the checks under test
// fill in.
class FileInUseTest : public ::testing::Test {
 protected:
  std::string MakeFile(const std::string& name) {
    const std::string path = folder_.Path() + "/" + name;
    std::ofstream(path) << "a,b\r\n";
    return path;
  }
  os_test::TTempFolder folder_;
  std::string reason;
};

TEST_F(FileInUseTest, AMissingOrUnheldFileIsFree) {
  EXPECT_FALSE(os::FileInUse(folder_.Path() + "/none.csv", reason));
  EXPECT_FALSE(os::FileInUse(MakeFile("free.csv"), reason));
  // Neither of the two calls may leave a reason behind when the file is free.
  EXPECT_TRUE(reason.empty());
}

TEST_F(FileInUseTest, AnOfficeLockFileBesideItMarksItInUse) {
  const std::string path = MakeFile("Customers.xlsx");
  // The lock file's name is the document's full name between ".~lock." and "#". Other.xlsx in the
  // same folder must therefore stay free.
  MakeFile(".~lock.Customers.xlsx#");
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_NE(reason.find(".~lock.Customers.xlsx#"), std::string::npos) << reason;
  EXPECT_FALSE(os::FileInUse(MakeFile("Other.xlsx"), reason));
}

TEST_F(FileInUseTest, AWholeFileLockOfAnotherHolderMarksItInUse) {
  const std::string path = MakeFile("held.csv");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file description, so a second open in this same process already
  // conflicts and no child is needed. A shared lock is enough to count as in use.
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_FALSE(reason.empty());
  ::flock(fd, LOCK_UN);
  EXPECT_FALSE(os::FileInUse(path, reason));
  ::close(fd);
}

// Record locks belong to a process and never conflict with its own requests, so a child has to
// hold this one. The child reports over `ready` once it has tried the lock and keeps it until a
// byte arrives on `done`.
TEST_F(FileInUseTest, ARecordLockOfAnotherProcessMarksItInUse) {
  const std::string path = MakeFile("record.csv");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    // The zeroed start and length, counted from SEEK_SET, make the lock cover the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? '1' : '0';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char ok = '0';
  // Waits for the child's report; without it the check could run before the lock is in place.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_NE(reason.find(std::to_string(child)), std::string::npos) << reason;
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child has exited and been waited for, so the kernel has dropped its lock.
  EXPECT_FALSE(os::FileInUse(path, reason));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// A child process that opens the file (without any lock, as a viewer does) and keeps it open until told.
class THolder {
 public:
  explicit THolder(const std::string& path) {
    // pid_ stays -1 after this return, so Holding is false and Release does nothing.
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The descriptor is left open on purpose of the test: it is what holds the file until the
      // child exits.
      const char ok = ::open(path.c_str(), O_RDONLY) >= 0 ? '1' : '0';
      (void)!::write(ready_[1], &ok, 1);
      char c;
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    if (pid_ > 0) (void)!::read(ready_[0], &ok_, 1);
  }
  ~THolder() {
    // Comes before the pipes are closed, since the child is told to exit through one of them.
    Release();
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]})
      if (fd >= 0) ::close(fd);
  }
  bool Holding() const { return pid_ > 0 && ok_ == '1'; }
  pid_t Pid() const { return pid_; }
  void Release() {
    if (pid_ <= 0) return;
    (void)!::write(done_[1], "x", 1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Makes a second call do nothing, as when a test releases the holder and the destructor runs
    // later.
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
  pid_t pid_ = -1;
  char ok_ = '0';
};

TEST_F(FileInUseTest, AFileAnotherProcessHoldsOpenWithoutALockIsOpenElsewhere) {
  const std::string path = MakeFile("viewed.pdf");
  // Checked before the holder starts, so the change to true below can be put down to the child.
  EXPECT_FALSE(os::FileOpenElsewhere(path, reason));
  THolder viewer(path);
  ASSERT_TRUE(viewer.Holding());
  EXPECT_TRUE(os::FileOpenElsewhere(path, reason));
  EXPECT_NE(reason.find("process " + std::to_string(viewer.Pid())), std::string::npos) << reason;
  EXPECT_FALSE(os::FileOpenElsewhere(MakeFile("other.pdf"), reason));  // another file is not held
  viewer.Release();
  EXPECT_FALSE(os::FileOpenElsewhere(path, reason));
  EXPECT_FALSE(os::FileOpenElsewhere(folder_.Path() + "/none.pdf", reason));
}

TEST_F(FileInUseTest, AnOpenFileDescriptionLockMarksTheFileOpenElsewhere) {
  const std::string path = MakeFile("ofd.pdf");
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // This lock is tied to the open file description and not to the process, so it shows up within
  // this one process. The call requires l_pid to be 0, which the zeroed struct provides.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  EXPECT_TRUE(os::FileOpenElsewhere(path, reason));
  EXPECT_EQ(reason, "The file is locked by another program.");
  ::close(fd);
  // Closing the only descriptor released the lock.
  EXPECT_FALSE(os::FileOpenElsewhere(path, reason));
}

// Opening a folder for writing fails even for root, whom a read-only file mode would not stop, so
// the outcome does not depend on who runs the test.
TEST_F(FileInUseTest, AFileThatCannotBeOpenedForWritingIsInUse) {
  // A folder stands for any name the program cannot write over; the system's message says why.
  EXPECT_TRUE(os::FileInUse(folder_.Path(), reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
