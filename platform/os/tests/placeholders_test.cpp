/*
 * Checks how a menu entry such as "path [parameters]" is taken apart: ExpandTemplatePath gives the
 * program's path, ExpandUserMenuParams the argument list from the brackets. The last test joins
 * both with StartProgram and reads back what os_probe received.
 */
#include <gtest/gtest.h>

#include "platform/os/launch.h"
#include "platform/os/placeholders.h"
#include "test_support.h"

namespace {

TEST(PlaceholdersTest, TemplatePath) {
  const std::string app = os::ProgramFolder();
  // {APPPATH} counts in any letter case, backslashes become slashes, and the bracketed part goes
  // together with the space before it. The folder ends in a slash, yet "{APPPATH}\Docs" gets only
  // one.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"{APPPATH}\\Docs\\Manual.pdf", app + "Docs/Manual.pdf"}, {"{apppath}Docs\\Manual.pdf", app + "Docs/Manual.pdf"},
      {"{AppPath}/tools/calc [{USER}]", app + "tools/calc"},    {"/opt/tools/calc [-x]", "/opt/tools/calc"},
      {"/srv/docs/report.pdf", "/srv/docs/report.pdf"},         {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os::ExpandTemplatePath(c.text), c.expected) << c.text;
}

TEST(PlaceholdersTest, UserMenuParameters) {
  // The values hold spaces and quotes, so splitting the text after filling it in would break them
  // into several arguments. {PASSWORD} gives an empty argument, which still counts.
  const os::TUserMenuValues values{"shop-server:/data/Jobs \"2024\".fdb", "o'brien \"ob\""};
  using Args = std::vector<std::string>;
  struct Case {
    std::string text;
    Args expected;
  } cases[] = {
      {"/opt/calc", {}},
      {"/opt/calc []", {}},
      {"/opt/calc [{USER} {PASSWORD}]", {values.UserName, ""}},
      {"/opt/calc [-u {USER} -db {DBPATH}]", {"-u", values.UserName, "-db", values.DBPath}},
      {"/opt/calc [--user={USER}]", {"--user=" + values.UserName}},
      {"/opt/calc [\"a b\" {USER}] trailing", {"a b", values.UserName}},
      {"/opt/calc [{user}]", {"{user}"}},  // only the upper-case placeholders are filled in
      {"/opt/calc [{USER}{USER}]", {values.UserName + values.UserName}},
  };
  for (const auto& c : cases) EXPECT_EQ(os::ExpandUserMenuParams(c.text, values), c.expected) << c.text;
}

TEST(PlaceholdersTest, ValuesAreNotExpandedTwiceAndParametersAreCappedAt100) {
  // Each value is itself a placeholder: {DBPATH} becomes the text "{USER}", and a second pass
  // would replace that again.
  const os::TUserMenuValues values{"{USER}", "{PASSWORD}"};
  EXPECT_EQ(os::ExpandUserMenuParams("x [{DBPATH} {USER}]", values),
            (std::vector<std::string>{"{USER}", "{PASSWORD}"}));
  const std::string long_text = "x [" + std::string(120, 'a') + "]";
  auto args = os::ExpandUserMenuParams(long_text, values);
  ASSERT_EQ(args.size(), 1u);
  EXPECT_EQ(args[0].size(), 100u);
}

TEST(PlaceholdersTest, ExpandedCommandReachesTheProgramArgumentForArgument) {
  os_test::TTempFolder tmp;
  const std::string out = tmp.File("args");
  const os::TUserMenuValues values{"server:/db/my jobs.fdb", "Anne \"the boss\" O'Neil"};
  // The quotes keep the file's path one argument even if the temporary folder has a space in it.
  // The probe uses up "args" and the path, so three arguments are left to compare.
  auto args = os::ExpandUserMenuParams("{APPPATH}\\os_probe [args \"" + out + "\" {USER} {PASSWORD} {DBPATH}]", values);
  auto r = os::StartProgram(os::ExpandTemplatePath("{APPPATH}\\os_probe [x]"), args, true);
  ASSERT_TRUE(r.Started) << r.Error;
  EXPECT_EQ(os_test::ReadProbeArgs(out), (std::vector<std::string>{values.UserName, "", values.DBPath}));
}

}  // namespace
