/*
 * Tests the shared helpers for text, file paths, SQL patterns, editor controls, numeric keys,
 * dialogs and database aliases. Most text rules are checked by tables of input and expected
 * output, and the controls by calling a helper and reading the properties it changed. Dialogs are
 * answered by a script, so nothing waits for a user. Tests that alter process-wide settings, such
 * as an environment variable or the session's alias file, save the old value and restore it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/data/modules/vyx_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/db/database.h"
#include "platform/ui/controls/std_controls.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace core;

namespace {

TEST(VyxUtils, TextHelpers) {
  // Outer blanks are trimmed first, then dots at either end and forbidden characters become
  // underscores: .a:b. gives _a_b_. A dot inside the name stays, so an extension survives.
  EXPECT_EQ(TVyxUtils::MakeValidFileName(" .a:b. "), "_a_b_");
  EXPECT_EQ(TVyxUtils::MakeValidFileName("x\ty*?.txt"), "x_y__.txt");
  // Fields count from 1.
  EXPECT_EQ(TVyxUtils::GetDelimitedField("A;B;C;", 2), "B");
  EXPECT_EQ(TVyxUtils::GetDelimitedField("A;B;C;", 1), "A");
  // The last argument trims the field. Asking for a field past the end gives an empty string, not
  // an error.
  EXPECT_EQ(TVyxUtils::GetCommaField("a, b", 2, true), "b");
  EXPECT_EQ(TVyxUtils::GetCommaField("a, b", 2, false), " b");
  EXPECT_EQ(TVyxUtils::GetCommaField("a, b", 3, true), "");
  EXPECT_TRUE(TVyxUtils::IsUrl("ftp://x"));
  // A scheme has to start with a letter, so a leading digit or a missing scheme is refused.
  EXPECT_FALSE(TVyxUtils::IsUrl("1a://x"));
  EXPECT_FALSE(TVyxUtils::IsUrl("://x"));
  // A dash counts only with a blank on both sides; the one before c has none after it.
  EXPECT_EQ(TVyxUtils::CountDashedWords("a - b -c"), 1);
  EXPECT_EQ(TVyxUtils::ReplaceQuotesWithBackquote("O'Neil \"x\""), "O`Neil `x`");
  // A single quote is added after each quote and also after each backquote, so the backquote
  // itself is kept.
  EXPECT_EQ(TVyxUtils::SqlEscapeQuotes("O'N`x"), "O''N`'x");
  EXPECT_EQ(TVyxUtils::BoolToFlag(true), "T");
}

// Wildcards in the user's text are escaped with ^ so that they match literally, then % is added at
// the end, and in front as well for a contains search. The maximum covers the whole pattern:
// abcdef with 4 keeps three letters and the %.
TEST(VyxUtils, LikePatternsEscapeWildcardsWithinTheRoom) {
  struct Case {
    const char* text;
    bool contains;
    int maximum;
    const char* pattern;
  } cases[] = {
      {"50%", false, 20, "50^%%"}, {"50%", true, 20, "%50^%%"}, {"a_b", false, 20, "a^_b%"},
      {"abcdef", false, 4, "abc%"}, {"ab%", false, 4, "ab%"},  // no room left for the escape and the %
      {"", false, 20, ""},          {"abc", true, 2, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TVyxUtils::MakeLikePattern(c.text, c.contains, c.maximum), c.pattern) << c.text << " " << c.maximum;
}

TEST(VyxUtils, PathsAndServerLocations) {
  // One rule for the System database object and the shell: a server before the first colon, unless the
  // colon is a drive letter's or the text is a local path.
  struct Case {
    const char* text;
    const char* server;
    const char* path;
  } cases[] = {
      {"SRV:C:\\Data\\x.fdb", "SRV", "C:\\Data\\x.fdb"}, {"C:\\Data\\x.fdb", "", "C:\\Data\\x.fdb"},
      {"srv1:/data/x.fdb", "srv1", "/data/x.fdb"},         {"/data/x.fdb", "", "/data/x.fdb"},
      {"srv1:alias", "srv1", "alias"},                     {"host/3050:VRDBLIVE", "host/3050", "VRDBLIVE"},
      {"./data/a:b.fdb", "", "./data/a:b.fdb"},            {"x.fdb", "", "x.fdb"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so an output that the function fails to set shows up as old.
    std::string server = "old", path = "old";
    TVyxUtils::SplitServerPath(c.text, server, path);
    EXPECT_EQ(server, c.server) << c.text;
    EXPECT_EQ(path, c.path) << c.text;
    // Two functions split locations, and the same input must give the same answer from both.
    std::string coreServer, corePath;
    core::SplitServerPath(c.text, coreServer, corePath);
    EXPECT_EQ(coreServer + "|" + corePath, server + "|" + path) << c.text;
  }
  // The text is trimmed, and the separator added follows the style of the path: a backslash after
  // C:\Data, a slash after /data.
  EXPECT_EQ(TVyxUtils::AddTrailingBackslash(" C:\\Data "), "C:\\Data\\");
  EXPECT_EQ(TVyxUtils::AddTrailingBackslash("/data"), "/data/");
  EXPECT_EQ(TVyxUtils::AddTrailingBackslash(""), "");
  EXPECT_EQ(TVyxUtils::JoinPath("/data/", " x.txt "), "/data/x.txt");
}

TEST(VyxUtils, OnlyPathsOnNetworkMountsOrInSharedFoldersHaveAFormOtherWorkstationsReach) {
  // A mount table as Linux writes it: device, mount point, type, options. A blank in a mount point
  // is written as \040 and must be decoded before paths are compared.
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "server:/export /mnt/net nfs4 rw 0 0\n"
      "//srv/docs /mnt/my\\040docs cifs rw 0 0\n"
      "/dev/sdb1 /mnt/net/local ext4 rw 0 0\n";
  const std::vector<std::string> shared = {"/srv/share/"};
  const struct {
    // The innermost mount decides: /mnt/net/local is a local disk inside a network mount, so paths
    // there give nothing. Folders match by whole names, so /mnt/network is not under /mnt/net, nor
    // /srv/shared under /srv/share. Dots are resolved first, which takes /mnt/net/../x.pdf off the
    // mount. A path already in \\server form passes unchanged.
    const char* path;
    const char* expected;
  } cases[] = {
      {"/mnt/net/a/b.pdf", "/mnt/net/a/b.pdf"},   {"/mnt/net/a/../c.pdf", "/mnt/net/c.pdf"},
      {"/mnt/net/../x.pdf", ""},                  {"/mnt/network/x.pdf", ""},
      {"/mnt/my docs/x.doc", "/mnt/my docs/x.doc"}, {"/mnt/net/local/x.doc", ""},
      {"/srv/share/sub/x.doc", "/srv/share/sub/x.doc"}, {"/srv/shared/x.doc", ""},
      {"/home/someone/x.doc", ""},                {"\\\\srv\\docs\\x.doc", "\\\\srv\\docs\\x.doc"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TVyxUtils::GetUncPath(c.path, mounts, shared), c.expected) << c.path;
}

TEST(VyxUtils, TheSharedFoldersSettingNamesTheFoldersThatCount) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("brul_shared_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(folder + "/sub");
  const std::string file = folder + "/sub/x.txt";
  std::ofstream(file) << "x";
  const char* before = std::getenv("BRUL_SHARED_FOLDERS");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  // Folders are separated by semicolons, and one that matches nothing does not stop the next from
  // counting.
  setenv("BRUL_SHARED_FOLDERS", ("/nowhere;" + folder).c_str(), 1);
  // The result has symbolic links resolved, so the expected path is made canonical too; the
  // temporary folder may itself be reached through a link.
  EXPECT_EQ(TVyxUtils::GetUncPath(file), std::filesystem::canonical(file).string());
  setenv("BRUL_SHARED_FOLDERS", "/nowhere", 1);
  EXPECT_EQ(TVyxUtils::GetUncPath(file), "") << "a local folder nobody shares";
  // A variable that was not set before is removed, not left behind as an empty one.
  if (before) setenv("BRUL_SHARED_FOLDERS", saved.c_str(), 1); else unsetenv("BRUL_SHARED_FOLDERS");
  std::filesystem::remove_all(folder);
}

TEST(VyxUtils, TempAndTextFiles) {
  std::string name = TVyxUtils::GetTempFileName();
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name.find("/Vyx"), std::string::npos);
  TVyxUtils::WriteTextFile(name, "one\ntwo");
  // Reading ends every line with a carriage return, the last one included, although the file has a
  // line feed and no final line end.
  EXPECT_EQ(TVyxUtils::ReadTextFile(name), "one\rtwo\r");
  std::remove(name.c_str());
  std::string letters = TVyxUtils::RandomLetters(8);
  ASSERT_EQ(letters.size(), 8u);
  for (char c : letters) EXPECT_TRUE(c >= 'a' && c <= 'z');
}

TEST(VyxUtils, EditorsLookReadOnlyWhenDisabled) {
  ui::TButtonEdit edit;
  edit.AddButton(ui::TEditButton{});
  TVyxUtils::SetButtonEditEnabled(&edit, false);
  EXPECT_TRUE(edit.ReadOnly());
  EXPECT_FALSE(edit.TabStop());
  EXPECT_EQ(edit.Color(), TVyxUtils::ReadOnlyColor);
  EXPECT_FALSE(edit.Buttons(0).Visible);
  TVyxUtils::SetButtonEditEnabled(&edit, true);
  EXPECT_FALSE(edit.ReadOnly());
  EXPECT_EQ(edit.Color(), ui::clWindow);
  EXPECT_TRUE(edit.Buttons(0).Visible);
  // A null control is accepted and ignored, so callers need not check.
  TVyxUtils::SetControlEnabled(nullptr, true);

  int clicks = 0;
  // Counts a click only when it comes from the first button.
  edit.OnButtonClick = [&](ui::TComponent*, int index) { clicks += index == 0; };
  // Puts a key handler on the editor. Enter, key 13, clicks the first button and is then set to 0
  // so that nothing else acts on it; other keys pass through unchanged.
  TVyxUtils::SetEnterClicksButton(&edit);
  char32_t key = 13;
  edit.OnKeyPress(&edit, key);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(key, 0u);  // swallowed
  key = 'a';
  edit.OnKeyPress(&edit, key);
  EXPECT_EQ(key, U'a');
}

// The drawn looks: a check box goes flat, an editor keeps its buttons out of sight while it is inactive and, when
// asked, trades its frame for a bottom line; enabling brings the raised box, frame and buttons back.
TEST(VyxUtils, DisabledEditorsHideTheirButtonsAndCheckBoxesGoFlat) {
  ui::TDateTimePicker date;
  // Without the third argument the frame is left alone; the later calls pass true and so switch
  // the bottom line on and off.
  TVyxUtils::SetDateEditEnabled(&date, false);
  EXPECT_TRUE(date.ReadOnly());
  EXPECT_TRUE(date.HideButtonsWhileInactive);
  EXPECT_FALSE(date.BottomBorderOnly) << "the border changes only when asked";
  TVyxUtils::SetControlEnabled(&date, false, true);
  EXPECT_TRUE(date.BottomBorderOnly);
  TVyxUtils::SetControlEnabled(&date, true, true);
  EXPECT_FALSE(date.HideButtonsWhileInactive);
  EXPECT_FALSE(date.BottomBorderOnly);
  EXPECT_EQ(date.Color(), ui::clWindow);

  ui::TEdit edit;
  TVyxUtils::SetControlEnabled(&edit, false, true);
  EXPECT_TRUE(edit.BottomBorderOnly);
  EXPECT_EQ(edit.Color(), TVyxUtils::ReadOnlyColor);

  ui::TCheckBox box;
  TVyxUtils::SetControlEnabled(&box, false);
  EXPECT_TRUE(box.Flat);
  EXPECT_EQ(box.Font().Color, ui::clBtnShadow);
  EXPECT_EQ(box.Color(), ui::clBtnFace);
  TVyxUtils::SetControlEnabled(&box, true);
  EXPECT_FALSE(box.Flat);
  EXPECT_EQ(box.Font().Color, ui::clWindowText);
}

// A negative sign goes first and once; with a maximum of decimals a further decimal digit is refused.
TEST(VyxNumChr, NumericKeys) {
  // Each case gives the key, the text before it, the limit on decimals (-1 for none) and the
  // selection the key would replace. In 1.25 with two decimals, a 3 at the end would be a third
  // decimal and is refused, but with the 5 selected it replaces that digit and is accepted. A
  // digit before the minus sign is refused, and backspace, key 8, passes.
  struct Case {
    char key;
    const char* text;
    bool allowNegative;
    int decimals, selStart, selLength;
    bool accepted;
  } cases[] = {
      {'-', "12", true, -1, 0, 0, true},     {'-', "-12", true, -1, 0, 0, false},
      {'5', "-12", true, -1, 0, 0, false},   {'5', "-12", true, -1, 1, 0, true},
      {'-', "12", true, -1, 1, 0, false},    {'-', "12", false, -1, 0, 0, false},
      {'.', "1.5", false, -1, 3, 0, false},  {'.', "15", false, -1, 1, 0, true},
      {'3', "1.25", false, 2, 4, 0, false},  {'3', "1.25", false, 2, 3, 1, true},
      {8, "1.25", false, 2, 4, 0, true},     {'x', "1", false, -1, 1, 0, false},
      {'7', "", false, 0, 0, 0, true},       {'5', "7.", false, 0, 2, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TVyxNumChr::IsValidNumericKey(c.key, c.text, c.allowNegative, c.decimals, c.selStart, c.selLength),
              c.accepted)
        << "key " << c.key << " in '" << c.text << "' at " << c.selStart;
  char c = 0;
  // Numeric keypad digits have key codes from 96 up, so 96 + 7 becomes the character 7. Ordinary
  // digits come back unchanged, and a key that is no digit returns false.
  EXPECT_TRUE(TVyxNumChr::NumpadKeyToChar(96 + 7, c));
  EXPECT_EQ(c, '7');
  EXPECT_TRUE(TVyxNumChr::NumpadKeyToChar('3', c));
  EXPECT_EQ(c, '3');
  EXPECT_FALSE(TVyxNumChr::NumpadKeyToChar('A', c));
  EXPECT_EQ(TVyxNumChr::GetSeparatorChars(), ".-");
}

// The caller names the default as a result, and the helper turns it into the matching button: mrNo
// makes No the default.
TEST(VyxUtils, MessageBoxDefaultsToTheButtonOfTheDefaultResult) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete it?", ui::mrNo);
  EXPECT_EQ(TVyxUtils::MessageDlgWithDefault("Confirm", "Delete it?", 0, ui::mrNo, ui::mbYesNo,
                                             ui::TMsgDlgType::mtConfirmation),
            ui::mrNo);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].DefaultButton, ui::mbNo);
  EXPECT_EQ(dialogs.Shown()[0].Caption, "Confirm");
}

}  // namespace

namespace {

TEST(VyxUtils, DateAndCheckEditorsTakeTheEnabledLook) {
  ui::TDateTimePicker date;
  ui::TCheckBox box;
  box.SetColor(ui::clBtnFace);
  // Disabling comes first, so the second round proves that enabling undoes it.
  for (bool enabled : {false, true}) {
    TVyxUtils::SetDateEditEnabled(&date, enabled);
    EXPECT_EQ(date.ReadOnly(), !enabled);
    EXPECT_EQ(date.TabStop(), enabled);
    EXPECT_EQ(date.Color(), enabled ? ui::clWindow : TVyxUtils::ReadOnlyColor);
    TVyxUtils::SetCheckEditEnabled(&box, enabled);
    EXPECT_EQ(box.ReadOnly(), !enabled);
    EXPECT_EQ(box.TabStop(), enabled);
    EXPECT_EQ(box.Color(), ui::clBtnFace) << "the colour stays";
  }
  // Read-only editors refuse the user and still take values from code.
  date.SetDateTime(base::EncodeDate(2026, 2, 1));
  TVyxUtils::SetDateEditEnabled(&date, false);
  // Acts as the user would, and is refused while the editor is read-only; SetDateTime below is the
  // program's own route and still works.
  date.UserSetDateTime(base::EncodeDate(2026, 3, 1));
  EXPECT_EQ(date.Date(), base::EncodeDate(2026, 2, 1));
  date.SetDateTime(base::EncodeDate(2026, 3, 1));
  EXPECT_EQ(date.Date(), base::EncodeDate(2026, 3, 1));
  TVyxUtils::SetCheckEditEnabled(&box, false);
  box.UserClick();
  EXPECT_FALSE(box.Checked());
  TVyxUtils::SetCheckEditEnabled(&box, true);
  box.UserClick();
  EXPECT_TRUE(box.Checked());
}

TEST(VyxUtils, AliasServerNameComesFromTheAliasFile) {
  const std::string file = TVyxUtils::GetTempFileName();
  // The alias file has a section per alias. LOCAL has no server line, so it must give the same
  // empty answer as an alias that is not there.
  TVyxUtils::WriteTextFile(file, "[LIVE]\nSERVER NAME=srv1:/data/live.fdb\nUSER NAME=clerk\n[LOCAL]\nUSER NAME=x");
  // The session is shared by the process, so its alias file is put back before the temporary one
  // is deleted.
  const std::string saved = db::Session().AliasFile();
  db::Session().SetAliasFile(file);
  EXPECT_EQ(TVyxUtils::GetAliasServerName("LIVE"), "srv1:/data/live.fdb");
  // Alias names are matched without regard to case.
  EXPECT_EQ(TVyxUtils::GetAliasServerName("live"), "srv1:/data/live.fdb");
  EXPECT_EQ(TVyxUtils::GetAliasServerName("LOCAL"), "");
  EXPECT_EQ(TVyxUtils::GetAliasServerName("NONE"), "");
  db::Session().SetAliasFile(saved);
  std::remove(file.c_str());
}

TEST(VyxUtils, BrowseForFolderAsksTheDesktopsPicker) {
  testing_support::TScriptedDialogs dialogs;
  // The script answers in order: first a folder is picked, then the picker is cancelled.
  dialogs.ExpectFolder("/data/out");
  dialogs.ExpectFolder("", false);
  std::string folder;
  EXPECT_TRUE(TVyxUtils::BrowseForFolder("Select the Output File Location", "/data", "", folder));
  EXPECT_EQ(folder, "/data/out");
  EXPECT_FALSE(TVyxUtils::BrowseForFolder("Select the Output File Location", "/data", "", folder));
  // A cancelled picker clears the output, so the folder from the first call does not linger.
  EXPECT_EQ(folder, "");
}

class VyxUtilsDb : public testing_support::DbTest {};

TEST_F(VyxUtilsDb, DBUserCountLeavesThisProgramOutAndNamesItselfOnFailure) {
  // The fixture's own connection is open and still the count is 0, because connections of this
  // program are left out.
  EXPECT_EQ(TVyxUtils::DBUserCount(Company()), 0);
  db::TDatabase missing("MISSING");
  missing.Location = "/nonexistent/brul/none.fdb";
  try {
    TVyxUtils::DBUserCount(missing);
    // Reached only if the call returns normally; without it a missing error would go unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const base::Exception& e) {
    // Searching from position 0 only makes this a test for a prefix. The cause follows the prefix
    // and is free to vary.
    EXPECT_EQ(e.Message().rfind("Error occured calling TVyxUtils.DBUserCount:\r\n\r\n", 0), 0u) << e.Message();
  }
}

}  // namespace
