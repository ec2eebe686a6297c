/*
 * Starts os_probe through the launch functions and checks what arrives on the far side: arguments,
 * exit codes, and the path handed to the document opener. Where the launch doesn't wait, the tests
 * wait for the probe's file instead.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/launch.h"
#include "test_support.h"

namespace {

TEST(LaunchTest, EveryArgumentArrivesAsItStands) {
  os_test::TTempFolder tmp;
  const std::string out = tmp.File("args");
  // A shell on the way would split, expand or run several of these. The empty one must still
  // arrive as an argument of its own.
  const std::vector<std::string> sent = {"plain", "He said \"hi\"", "two words",   "",  "it's", "a;touch /tmp/x",
                                         "$(id)", "`id`",           "back\\slash", "*", "-x",   "line\nbreak"};
  std::vector<std::string> args = {"args", out};
  args.insert(args.end(), sent.begin(), sent.end());
  auto r = os::StartProgram(os_test::Probe(), args, true);
  ASSERT_TRUE(r.Started) << r.Error;
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(os_test::ReadProbeArgs(out), sent);
}

TEST(LaunchTest, ExitCodeAndMissingProgram) {
  auto r = os::StartProgram(os_test::Probe(), {"exit", "42"}, true);
  ASSERT_TRUE(r.Started);
  EXPECT_EQ(r.ExitCode, 42);

  // A program that cannot be started must be reported even when nobody waits for it.
  for (bool wait : {true, false}) {
    auto missing = os::StartProgram("/nonexistent/brul-program", {}, wait);
    EXPECT_FALSE(missing.Started);
    EXPECT_NE(missing.Error.find("/nonexistent/brul-program"), std::string::npos) << missing.Error;
  }
}

TEST(LaunchTest, ProgramStartedWithoutWaitingRunsOnItsOwn) {
  os_test::TTempFolder tmp;
  const std::string out = tmp.File("args");
  auto r = os::StartProgram(os_test::Probe(), {"args", out, "background"}, false);
  ASSERT_TRUE(r.Started) << r.Error;
  EXPECT_EQ(os_test::ReadProbeArgs(out, true), std::vector<std::string>{"background"});
}

TEST(LaunchTest, DocumentPathReachesTheOpenerAsOneArgument) {
  os_test::TTempFolder tmp;
  const std::string out = tmp.File("opened");
  // The document's path is added after these, so the probe runs as "args", out, doc and writes
  // only doc.
  os::SetDocumentOpener({os_test::Probe(), "args", out});
  const std::string doc = tmp.File("Quote \"Q-17\"; rev 2.pdf");
  auto r = os::OpenDocument(doc);
  // Reset before the first assertion that can leave the test; an empty list brings back the
  // default checked below.
  os::SetDocumentOpener({});
  ASSERT_TRUE(r.Started) << r.Error;
  EXPECT_EQ(os_test::ReadProbeArgs(out, true), std::vector<std::string>{doc});
  EXPECT_EQ(os::DocumentOpener(), std::vector<std::string>{"xdg-open"});
}

TEST(LaunchTest, ExecutableFiles) {
  os_test::TTempFolder tmp;
  EXPECT_TRUE(os::IsExecutableFile(os_test::Probe()));
  // A folder of one's own carries the execute permission too, so that bit alone does not decide.
  EXPECT_FALSE(os::IsExecutableFile(tmp.Path()));
  EXPECT_FALSE(os::IsExecutableFile(tmp.File("none")));
}

}  // namespace
