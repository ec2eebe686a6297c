/*
 * Takes named locks in this process and starts os_probe to learn what a second program sees: it
 * exits with 1 when the title is held, else with 0. Both use the fixture's temporary folder for
 * their locks, so the tests touch no lock of a real program.
 */
#include <gtest/gtest.h>

#include "platform/os/instance_lock.h"
#include "platform/os/launch.h"
#include "test_support.h"

namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override { os::SetLockFolder(folder_.Path()); }
  // Runs before folder_ is destroyed, so the lock folder never names a removed directory.
  void TearDown() override { os::SetLockFolder(""); }
  int ProbeInstance(const std::string& title) {
    // Waits for the probe to end; only then is there an exit code.
    auto r = os::StartProgram(os_test::Probe(), {"instance", folder_.Path(), title}, true);
    EXPECT_TRUE(r.Started) << r.Error;
    return r.ExitCode;
  }
  os_test::TTempFolder folder_;
};

TEST_F(InstanceLockTest, SecondProgramSeesTheFirst) {
  EXPECT_EQ(ProbeInstance("Brul Main"), 0);  // nobody holds it yet
  // Asking also takes the lock, which is why the next probe gets 1.
  EXPECT_FALSE(os::IsAnotherInstanceRunning("Brul Main"));
  EXPECT_FALSE(os::IsAnotherInstanceRunning("Brul Main"));  // asking again is not a second instance
  EXPECT_EQ(ProbeInstance("Brul Main"), 1);
  EXPECT_EQ(ProbeInstance("Brul Other"), 0);  // another title is another lock
  os::ReleaseInstanceLocks();
  EXPECT_EQ(ProbeInstance("Brul Main"), 0);
}

TEST_F(InstanceLockTest, ReleasedLockIsFreeAgain) {
  os::TNamedLock first;
  ASSERT_TRUE(first.TryAcquire("Stock Count"));
  EXPECT_EQ(ProbeInstance("Stock Count"), 1);
  os::TNamedLock second;
  EXPECT_FALSE(second.TryAcquire("Stock Count"));
  first.Release();
  EXPECT_TRUE(second.TryAcquire("Stock Count"));
  os::TNamedLock moved = std::move(second);
  EXPECT_TRUE(moved.Held());
  // The lock went to moved without being freed on the way.
  EXPECT_FALSE(first.TryAcquire("Stock Count"));
}

TEST_F(InstanceLockTest, NumberedSlotsFillInOrderAndFreeUp) {
  os::TNamedLock a, b, c;
  EXPECT_EQ(os::AcquireInstanceSlot("Scheduler", 2, a), 1);
  EXPECT_EQ(os::AcquireInstanceSlot("Scheduler", 2, b), 2);
  // Slots count from 1, so 0 says that both are taken.
  EXPECT_EQ(os::AcquireInstanceSlot("Scheduler", 2, c), 0);
  EXPECT_FALSE(c.Held());
  a.Release();
  // b still holds 2; the freed 1 is given out again.
  EXPECT_EQ(os::AcquireInstanceSlot("Scheduler", 2, c), 1);
}

TEST_F(InstanceLockTest, NamesThatLookAlikeStayApart) {
  EXPECT_NE(os::LockFilePath("A/B"), os::LockFilePath("A_B"));
  EXPECT_EQ(os::LockFilePath("../x").find("/../"), std::string::npos);
  EXPECT_EQ(os::LockFilePath("x").rfind(folder_.Path(), 0), 0u);
}

}  // namespace
