/*
 * Checks how core::ShellOpenDocument starts programs and documents, then the loading of the
 * application icon and the terminal client text. Launches are observed through small shell scripts
 * that record their arguments in a file, and refusals through scripted dialogs. The user name
 * source, the company alias, the alias file and the document opener are program-wide, so the
 * fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/data/modules/host_routines.h"
#include "core/data/modules/program_state.h"
#include "platform/db/database.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using testing_support::TScriptedDialogs;

class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("brul-shell");
    // A name with a blank and both kinds of quotes, to show that it reaches a program as one
    // unaltered argument.
    core::SetCurrentUserNameSource([] { return std::string("O'BRIEN \"OB\""); });
  }
  void TearDown() override {
    core::SetCurrentUserNameSource({});
    core::CompanyAliasName.clear();
    db::Session().SetAliasFile("");
    os::SetDocumentOpener({});
    std::filesystem::remove_all(folder_);
  }
  // A program that writes its arguments, each followed by a NUL, to `out`.
  std::string MakeRecorder(const std::string& name, const std::string& out) {
    const std::string path = folder_ + "/" + name;
    // Writes to a .part file and renames it when done, so the final name appears only with
    // complete contents; Recorded relies on this. The NULs keep empty arguments and those with
    // blanks apart.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" << out << ".part'\nmv '"
                        << out << ".part' '" << out << "'\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  // The program runs on its own, so this polls for its file, up to 1000 times 10 ms, about ten
  // seconds. If the file does not appear, the list comes back empty and the caller's comparison
  // fails.
  static std::vector<std::string> Recorded(const std::string& out) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == '\0') {
        // Two NULs in a row yield an empty text, which is how an empty argument is kept.
        args.push_back(all.substr(start, i - start));
        start = i + 1;
      }
    return args;
  }
  std::string folder_;
};

TEST_F(ShellOpenTest, ProgramGetsItsBracketedArgumentsOneByOne) {
  std::ofstream(folder_ + "/aliases.ini") << "[JOBS]\nSERVER NAME=shop-server:/data/my jobs.fdb\n";
  db::Session().SetAliasFile(folder_ + "/aliases.ini");
  core::CompanyAliasName = "JOBS";
  const std::string out = folder_ + "/args";
  const std::string program = MakeRecorder("calc tool", out);
  TScriptedDialogs dialogs;
  // The program path itself contains a blank and ends at the bracket. {PASSWORD} must arrive as an
  // empty argument and not vanish, the database path stays whole despite its blank, and the quoted
  // words lose their quotes.
  ASSERT_TRUE(core::ShellOpenDocument(program + " [{USER} {PASSWORD} -db {DBPATH} \"two words\"]"));
  EXPECT_EQ(Recorded(out),
            (std::vector<std::string>{"O'BRIEN \"OB\"", "", "-db", "shop-server:/data/my jobs.fdb", "two words"}));
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(ShellOpenTest, DocumentGoesToTheOpenerWithoutParameters) {
  const std::string out = folder_ + "/opened";
  os::SetDocumentOpener({MakeRecorder("opener", out)});
  // Blank, semicolon and quotes are all legal in a file name and would be taken apart if the path
  // went through a shell.
  const std::string doc = folder_ + "/Quote; \"Q-1\".pdf";
  std::ofstream(doc) << "%PDF";
  TScriptedDialogs dialogs;
  ASSERT_TRUE(core::ShellOpenDocument(doc));
  EXPECT_EQ(Recorded(out), std::vector<std::string>{doc});
}

TEST_F(ShellOpenTest, RefusalsShowTheirMessageAndTheText) {
  std::ofstream(folder_ + "/doc.txt") << "x";
  struct Case {
    std::string text, message;
    bool no_opener = false;
  } cases[] = {
      {folder_ + "/missing.pdf [x]", "File not found, make sure the file path is correct."},
      {folder_ + "/no such folder/a.pdf", "The system cannot find the path specified."},
      {folder_ + "/doc.txt", "There is no application associated with the given filename extension.", true},
  };
  for (const auto& c : cases) {
    // An opener that does not exist brings about the third message; the empty list sets no opener
    // of its own for the other cases.
    os::SetDocumentOpener(c.no_opener ? std::vector<std::string>{folder_ + "/no-opener"} : std::vector<std::string>{});
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, c.message, ui::mrOk);
    EXPECT_FALSE(core::ShellOpenDocument(c.text)) << c.text;
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The box repeats the whole text as given, including the bracketed part of the first case.
    EXPECT_EQ(dialogs.Shown()[0].Text, c.message + "\rFile name \"" + c.text + "\".");
  }
  if (geteuid() != 0) {  // the superuser may read anything
    const std::string locked = folder_ + "/locked.txt";
    std::ofstream(locked) << "x";
    chmod(locked.c_str(), 0);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "denied access", ui::mrOk);
    EXPECT_FALSE(core::ShellOpenDocument(locked));
  }
}

TEST(HostRoutinesTest, AppIconIsLoadedOnlyWhenItIsAnIcon) {
  const std::string path = os::ProgramFolderFile("Appicon.ico");
  // The test writes and finally deletes this file, so it stops here if one is already present.
  ASSERT_FALSE(os::FileExists(path));
  EXPECT_FALSE(core::LoadAppIcon());
  // The length is given because the text contains NULs and would otherwise end at the first one.
  std::string icon("\0\0\1\0\1\0", 6);
  icon += std::string(16, '\x10');
  std::ofstream(path, std::ios::binary) << icon;
  EXPECT_TRUE(core::LoadAppIcon());
  EXPECT_EQ(core::AppIconBytes(), icon);
  std::ofstream(path, std::ios::binary) << "not an icon at all, just text";
  // An earlier success must not carry over: the file is read and judged again on each call.
  EXPECT_FALSE(core::LoadAppIcon());
  std::filesystem::remove(path);
}

TEST(HostRoutinesTest, TerminalClientTextIsClearedWithoutTheLibrary) {
  std::string text = "old";
  core::GetTerminalClientInfo(text);
  EXPECT_EQ(text, "");
}

}  // namespace
