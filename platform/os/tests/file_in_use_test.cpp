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
  EXPECT_TRUE(reason.empty());
}

TEST_F(FileInUseTest, AnOfficeLockFileBesideItMarksItInUse) {
  const std::string path = MakeFile("Customers.xlsx");
  MakeFile(".~lock.Customers.xlsx#");
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_NE(reason.find(".~lock.Customers.xlsx#"), std::string::npos) << reason;
  EXPECT_FALSE(os::FileInUse(MakeFile("Other.xlsx"), reason));
}

TEST_F(FileInUseTest, AWholeFileLockOfAnotherHolderMarksItInUse) {
  const std::string path = MakeFile("held.csv");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_SH), 0);
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_FALSE(reason.empty());
  ::flock(fd, LOCK_UN);
  EXPECT_FALSE(os::FileInUse(path, reason));
  ::close(fd);
}

TEST_F(FileInUseTest, ARecordLockOfAnotherProcessMarksItInUse) {
  const std::string path = MakeFile("record.csv");
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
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
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_TRUE(os::FileInUse(path, reason));
  EXPECT_NE(reason.find(std::to_string(child)), std::string::npos) << reason;
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(os::FileInUse(path, reason));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(FileInUseTest, AFileThatCannotBeOpenedForWritingIsInUse) {
  // A folder stands for any name the program cannot write over; the system's message says why.
  EXPECT_TRUE(os::FileInUse(folder_.Path(), reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
