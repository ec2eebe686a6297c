/*
 * Feeds argument lists to ParseCommandLine and checks either the fields of the returned TUpdParams
 * or the exact text of the exception. Failing lists go through ParseError, which turns the
 * exception into a string so that a table of cases can be compared in one loop. Help text does not
 * come back with the result: it reaches the test through the callback passed as second argument.
 * Cases that name an existing directory use a temporary folder, removed at the end of the test.
 */
#include "apps/bruldbupd/upd_params.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "testing/db_fixture.h"

namespace {

using dbupd::ParseCommandLine;

const std::string kHeader = "The Database Upgrade utility is only to be run \r\nby Vyx Orvane or the Vyx Orvane Update";

// An empty result means that the arguments parsed without an exception. The callback writes help,
// so the caller's string keeps its old value when the parser shows no help.
std::string ParseError(const std::vector<std::string>& args, std::string* help = nullptr) {
  try {
    ParseCommandLine(args, [help](const std::string& text) {
      if (help) *help = text;
    });
  } catch (const base::Exception& e) {
    return e.what();
  }
  return {};
}

TEST(UpdParams, TheUpdateTypesAndSwitchesAreReadWithoutRegardToCase) {
  dbupd::TUpdParams p = ParseCommandLine({" /syncsys ", "/okwhendone", "/NOBACKUP", "/ContinueOnError",
                                          "/DELETELOG", "/INTEGRITYCHECKONLY", "/SKIPFAILEDDIALOG", "/LOGONLYERRORS"});
  EXPECT_EQ(p.UpdateType, 1);
  // Two switches work in the negative: /okwhendone clears ShowDoneMessage and /NOBACKUP clears
  // MakeBackup, which are both true when the switch is absent.
  EXPECT_FALSE(p.ShowDoneMessage);
  EXPECT_FALSE(p.MakeBackup);
  EXPECT_TRUE(p.ContinueOnError && p.DeleteLog && p.IntegrityCheckOnly && p.SkipFailedDialog && p.LogOnlyErrors);
  p = ParseCommandLine({"/SYNCCOMPANY", " PC1:/Data/My.fdb "});
  EXPECT_EQ(p.UpdateType, 2);
  EXPECT_EQ(p.CompanyDBPath, "PC1:/Data/My.fdb");  // its own case
  EXPECT_TRUE(p.ShowDoneMessage && p.MakeBackup);
  EXPECT_EQ(ParseCommandLine({"/ALL"}).UpdateType, 3);
}

// A token that is present but wrong is reported with its position, counted from 1. A value missing
// at the end of the list has no token to point at, so its text carries no number.
TEST(UpdParams, EachFaultGivesItsTextAfterTheHeader) {
  const std::string folder = testing_support::MakeTempFolder("brul-params");
  const std::string missing = folder + "/nowhere/";
  struct Case {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{}, kHeader},
      {{"/SYNCCOMPANY"}, kHeader + "\r\n\r\nPath expected but not found"},
      {{"/SYNCCOMPANY", "/ALL"}, kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nPath expected but \"/ALL\" found"},
      {{"/SYNCSYS", "/ALL"}, kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nMultiple update type tokens \"/ALL\""},
      {{"/MASS", missing},
       kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nDirectory does not exist \"" + base::UpperCase(missing) + "\""},
      {{"/MASS"}, kHeader + "\r\n\r\nMass update directory expected but not found"},
      {{"/MASS", "/NOBACKUP"},
       kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nMass update directory expected but \"/NOBACKUP\" found"},
      {{"/ALL", "/PASSEDDIR"}, kHeader + "\r\n\r\nPassed directory expected but not found"},
      {{"/ALL", "/FAILEDDIR", "/OKWHENDONE"},
       kHeader + "\r\n\r\nInvalid token #3:\r\n\r\nFailed directory expected but \"/OKWHENDONE\" found"},
      {{"/ALL", "/WORKINGDIR", folder, "/WORKINGDIR"},
       kHeader + "\r\n\r\nInvalid token #4:\r\n\r\nWorkingDir token already assigned"},
      {{"/NOBACKUP"}, kHeader + "\r\n\r\nUpdate type undefined"},
      {{"/ALL", "/bogus"}, kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nUnknown token \"/BOGUS\""},
      // The invalid parameter is reported before the help is reached.
      {{"/bogus", "/PARAMHELP"}, kHeader + "\r\n\r\nInvalid token #1:\r\n\r\nUnknown token \"/BOGUS\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.args), c.text) << c.text;
  dbupd::TUpdParams p = ParseCommandLine({"/MASS", folder, "/PASSEDDIR", folder});
  EXPECT_EQ(p.MassUpdateDir, folder);
  EXPECT_EQ(p.PassedDir, folder);
  std::filesystem::remove_all(folder);
}

TEST(UpdParams, HelpShowsTheThirtyEightLinesAndAborts) {
  std::string help;
  // Parsing ends at the help token, number 2, so the unknown token after it is not reported.
  EXPECT_EQ(ParseError({"/ALL", "/paramhelp", "/bogus"}, &help),
            kHeader + "\r\n\r\nInvalid token #2:\r\n\r\nUpdate aborted.  Have a nice day!");
  std::vector<std::string> lines = base::SplitString(help, "\n");
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(base::TrimRight(lines[0]), "There are 4 main parameters to choose from.  One of these 4");
  EXPECT_EQ(base::TrimRight(lines[6]), "  /SYNCCOMPANY \"MYCOMPUTER:C:\\MYPATH\\MYDB.FDB\"");
  EXPECT_EQ(base::TrimRight(lines[37]), "    Don't show failure dialog when update fails");
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // i counts from 0, so the two shorter lines are the 36th and the 38th; the failure message
    // prints i + 1.
    EXPECT_EQ(line.size(), i == 35 || i == 37 ? 62u : 63u) << i + 1;
  }
}

}  // namespace
