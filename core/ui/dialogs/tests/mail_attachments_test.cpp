// What the customer and supplier mail histories offer of a sent mail: only the files of its own attachment
// folder, never a program, and its body without scripts or pictures fetched from elsewhere.
#include "core/ui/dialogs/mail_attachments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/mem_data.h"
#include "platform/os/launch.h"
#include "platform/ui/controls/menus.h"
#include "testing/ui/ui_script.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder with an attachment root inside it; the tests then add
// one subfolder per mail through Write.
class MailAttachments : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brul-mailatt-XXXXXX";
    // mkdtemp writes the final name into pattern, which must therefore be a writable array. The
    // assertion stops the setup before root_ is built from a folder that does not exist.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = fs::path(pattern) / "EmailAttach";
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    // Removes the parent, so the temporary folder goes along with the root inside it. The error
    // code form does not throw on a failed removal.
    fs::remove_all(root_.parent_path(), ec);
  }
  void Write(const fs::path& path, const std::string& text = "x") {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // test goes on.
    std::ofstream(path) << text;
  }
  fs::path root_;
};

TEST_F(MailAttachments, OnlyPlainFoldersAndTheirOwnFilesAreListed) {
  Write(root_ / "good" / "b.txt");
  Write(root_ / "good" / "a.txt");
  Write(root_ / "other" / "secret.txt");
  fs::create_directories(root_ / "good" / "sub");
  // A subfolder and a link to another mail's file both sit inside the folder, and neither may be
  // listed.
  fs::create_symlink(root_ / "other" / "secret.txt", root_ / "good" / "link.txt");
  // The names are expected in alphabetical order although b.txt was written first.
  EXPECT_EQ(coreui::ListMailAttachments(root_.string(), "good"), (std::vector<std::string>{"a.txt", "b.txt"}));
  // The folder must be one plain name. Even "good/../other", which would end up inside the root,
  // is refused, as are the empty name, an absolute path and a backslash.
  for (const char* bad : {"", ".", "..", "../other", "good/../other", "/etc", "good\\x"})
    EXPECT_TRUE(coreui::ListMailAttachments(root_.string(), bad).empty()) << bad;
  EXPECT_TRUE(coreui::ListMailAttachments(root_.string(), "missing").empty());
  EXPECT_TRUE(coreui::ListMailAttachments("", "good").empty());
}

TEST_F(MailAttachments, ProgramsAndFilesOutsideTheFolderAreNotOpened) {
  testing_support::TScriptedDialogs dialogs;
  Write(root_ / "m1" / "run.sh", "#!/bin/sh\n");
  ::chmod((root_ / "m1" / "run.sh").c_str(), 0700);
  Write(root_ / "m1" / "note.txt");
  Write(root_ / "m2" / "other.txt");
  const std::vector<std::string> previous = os::DocumentOpener();
  // The Unix command true does nothing and succeeds, so no real viewer starts. The opener is
  // shared by the whole process, hence the saved value put back at the end.
  os::SetDocumentOpener({"true"});
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "is a program and is not opened", ui::mrOk);
  EXPECT_FALSE(coreui::OpenMailAttachment(root_.string(), "m1", "run.sh"));
  // The first name leads back to a file that is in the right folder, but by way of a path; the
  // second points into another mail's folder; the third exists only in that other folder. All
  // three get the same error.
  for (const char* foreign : {"../m1/note.txt", "../m2/other.txt", "other.txt"}) {
    dialogs.Expect(ui::TMsgDlgType::mtError, "is not in the mail's attachment folder", ui::mrOk);
    EXPECT_FALSE(coreui::OpenMailAttachment(root_.string(), "m1", foreign)) << foreign;
  }
  EXPECT_TRUE(coreui::OpenMailAttachment(root_.string(), "m1", "note.txt"));
  os::SetDocumentOpener(previous);
}

TEST_F(MailAttachments, TheMenuHoldsTheFilesOfAMailMarkedAsAttachedOnly) {
  Write(root_ / "f1" / "order.pdf");
  Write(root_ / "f1" / "terms.pdf");
  db::TMemData mails;
  mails.FieldDefs.Add("ATTACHED", db::TFieldType::ftString, 1);
  mails.FieldDefs.Add("FOLDERID", db::TFieldType::ftString, 60);
  mails.CreateDataSet();
  // Stores one mail per call, so the record numbers used below follow the order of the add calls,
  // starting at 1.
  auto add = [&mails](const std::string& attached, const std::string& folder) {
    mails.Append();
    mails.FieldByName("ATTACHED").SetAsString(attached);
    mails.FieldByName("FOLDERID").SetAsString(folder);
    mails.Post();
  };
  add("T", "f1");
  add("F", "f1");
  add("T", "../f1");
  add("T", "gone");
  ui::TPopupMenu menu;
  struct Case {
    int row;
    // Row 1 is marked and has a folder with files. Row 2 names the same folder but is not marked,
    // row 3 uses a path instead of a plain name, and the folder of row 4 does not exist.
    std::vector<std::string> files;
  } cases[] = {{1, {"order.pdf", "terms.pdf"}}, {2, {}}, {3, {}}, {4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    mails.SetRecNo(c.row);
    EXPECT_EQ(coreui::FillMailAttachmentMenu(mails, root_.string(), menu), c.files);
    EXPECT_EQ(menu.Items()->Count(), static_cast<int>(c.files.size()));  // the last mail's items are gone
  }
}

TEST(MailBody, ScriptsAndRemotePicturesAreDropped) {
  const std::string html = coreui::SafeMailBodyHtml(
      "<html><body><p>Hello<script>alert(1)</script><img src=\"http://tracker.example/p.gif\">"
      "<img src=\"data:image/png;base64,AAAA\"></p></body></html>");
  // Looks for the script's content and not its tag, so stripping the tags alone would not be
  // enough.
  EXPECT_EQ(html.find("alert"), std::string::npos) << html;
  EXPECT_EQ(html.find("tracker.example"), std::string::npos) << html;
  // Guards against a filter that passes the checks above by throwing the whole body away.
  EXPECT_NE(html.find("Hello"), std::string::npos) << html;
  EXPECT_NE(coreui::SafeMailBodyHtml("plain text body").find("plain text body"), std::string::npos);
}

}  // namespace
