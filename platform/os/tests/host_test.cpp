/*
 * Compares what the os functions report about the computer, the process, the program's folder, its
 * version and the terminal client with the system's own answers or with fixed values. The program
 * tests expect os_probe to lie beside the test program. The version and the terminal client's data
 * are kept for the whole process, so the terminal test expects that nothing was loaded before it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/os/host.h"
#include "platform/os/program.h"
#include "platform/os/terminal_client.h"

namespace {

TEST(HostTest, NameAndAddressAreThisComputersOrAnErrorIsGiven) {
  // All three start as "stale", so a string the call neither fills nor clears shows up on either
  // path.
  std::string host = "stale", address = "stale", error = "stale";
  const bool ok = os::GetHostNameAndAddress(host, address, error);
  char expected[256] = {};
  // One byte less than the zeroed buffer, so a name cut to fit still ends in a NUL.
  gethostname(expected, sizeof expected - 1);
  if (ok) {
    EXPECT_EQ(host, expected);
    EXPECT_TRUE(error.empty());
    int parts[4] = {-1, -1, -1, -1};
    char tail = 0;
    ASSERT_EQ(std::sscanf(address.c_str(), "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail), 4)
        << address;
    for (int p : parts) EXPECT_TRUE(p >= 0 && p <= 255) << address;
  } else {
    EXPECT_TRUE(host.empty());
    EXPECT_TRUE(address.empty());
    EXPECT_FALSE(error.empty());
  }
}

TEST(HostTest, ProcessIdIsTheOperatingSystems) { EXPECT_EQ(os::GetProcessId(), static_cast<int>(getpid())); }

TEST(ProgramTest, FolderAndSiblingPaths) {
  const std::string folder = os::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(os::ProgramFile().rfind(folder, 0), 0u);
  EXPECT_TRUE(os::FileExists(os::ProgramFile()));
  EXPECT_EQ(os::ProgramPath("os_probe"), folder + "os_probe");
  EXPECT_TRUE(os::FileExists(os::ProgramPath("os_probe")));
  // The folder already ends in a slash, so the leading backslash has to go.
  EXPECT_EQ(os::ProgramFolderFile("\\Appicon.ico"), folder + "Appicon.ico");
}

TEST(ProgramTest, VersionIsFourNumbersOrNothing) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1.2.3.4", true}, {"65535.0.0.0", true}, {"65536.0.0.0", false},
               {"1.2.3", false},  {"1.2.3.4.5", false},  {"1.2.x.4", false},
               {"", false},       {"1..3.4", false}};
  for (const auto& c : cases) {
    os::TFileVersion v;
    EXPECT_EQ(os::ParseFileVersion(c.text, v), c.ok) << c.text;
  }
  os::SetProgramVersion({4, 12, 0, 3071});
  EXPECT_EQ(os::GetProgramVersion(), "4.12.0.3071");
  os::ClearProgramVersion();
  EXPECT_EQ(os::GetProgramVersion(), "");
}

TEST(TerminalClientTest, MissingLibraryStoresNothingAndPresentOneIsKept) {
  EXPECT_FALSE(os::LoadTerminalClientInfo("libbrulterminal_not_installed.so"));
  EXPECT_FALSE(os::TerminalClientInfo().Present);

  ASSERT_TRUE(os::LoadTerminalClientInfo("libbrulterminal_probe.so"));
  const auto& info = os::TerminalClientInfo();
  EXPECT_TRUE(info.Present);
  EXPECT_EQ(info.ClientAddress, "10.20.30.40");
  EXPECT_EQ(info.ClientName, "SHOPFLOOR-7");
  EXPECT_EQ(info.Value, 7);

  // A later failure keeps what an earlier load found.
  EXPECT_FALSE(os::LoadTerminalClientInfo("libbrulterminal_not_installed.so"));
  EXPECT_EQ(os::TerminalClientInfo().ClientName, "SHOPFLOOR-7");
}

}  // namespace
