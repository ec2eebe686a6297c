// The keyed list file, the error report and the exception manager's message log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "areas/shell/users/exception_mgr.h"
#include "areas/shell/users/vyx_file.h"
#include "core/data/modules/error_box.h"
#include "platform/ui/controls/containers.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/db_error.h"
#include "testing/db_fixture.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/window_messages.h"
#include "testing/ui/ui_script.h"

namespace {

using shell::TVyxFile;

// The body of a written file, its bytes complemented back.
std::string BodyOf(const std::string& bytes) {
  std::string body;
  // The first 28 bytes are the header, which is stored as plain text. A body byte is stored with
  // its bits flipped, so flipping it again gives the text back: 'e', 0x65, is 0x9A in the file.
  for (size_t i = 28; i < bytes.size(); ++i) body += static_cast<char>(~static_cast<unsigned char>(bytes[i]));
  return body;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the bytes and line ends exactly as written, which the header length and the
  // inverted body depend on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VyxFile, AnErrorFileHasItsHeaderAndAnInvertedBody) {
  shell::TVyxErrorFile report;
  report.ExceptionMsg = "a&b";
  report.MsgStack = {"line one"};
  const std::string path = testing::TempDir() + "/report.VyxError";
  std::filesystem::remove(path);
  { std::ofstream(path) << "an older file that is much longer than the report will be, to show it is replaced " << std::string(4000, 'x'); }
  report.SaveToFile(path);
  const std::string bytes = ReadAll(path);
  ASSERT_GE(bytes.size(), 28u);
  // The header has a fixed width: a star, the type filled up to 20 characters, a star, the version
  // filled up to 5, and a star, 1 + 20 + 1 + 5 + 1 = 28 bytes. BodyOf relies on it.
  EXPECT_EQ(bytes.substr(0, 28), "*VyxErrorFile        *1.01 *");
  const std::string body = BodyOf(bytes);
  EXPECT_EQ(body.rfind("object TVyxFileCustom\r\n", 0), 0u) << body;
  EXPECT_NE(body.find("'ExceptionMsg=a&AMP#b'"), std::string::npos) << body;
  EXPECT_NE(body.find("'ExceptionMsgStack'"), std::string::npos);
  EXPECT_NE(body.find("'OnlineUsers')\r\nend\r\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("4000"), std::string::npos);
  // The body must stop right after its last "end", so nothing of the longer old file may remain
  // behind it.
  EXPECT_EQ(body.substr(body.size() - 5), "end\r\n");
  // The empty message of a report without one is left out; its four lists are still there.
  shell::TVyxErrorFile empty;
  empty.SaveToFile(path);
  const std::string emptyBody = BodyOf(ReadAll(path));
  EXPECT_EQ(emptyBody.find("ExceptionMsg="), std::string::npos);
  // The list data begins with the number of lists, then one size for each, and only then the
  // names. A report without entries thus starts with '4' and four zeros.
  EXPECT_NE(emptyBody.find("'4'\r\n    '0'\r\n    '0'\r\n    '0'\r\n    '0'\r\n    'ExceptionMsgStack'"),
            std::string::npos)
      << emptyBody;
}

TEST(VyxFile, EscapedTextsComeBackExactly) {
  struct Case {
    // An ampersand in the text is escaped itself, so a text that happens to contain "&CRLF#"
    // becomes "&AMP#CRLF#" and does not come back as a line break. Only the pair \r\n is replaced;
    // a lone \r or \n is stored as it is.
    std::string text, stored;
  } cases[] = {{"a&b", "a&AMP#b"}, {"x&CRLF#y", "x&AMP#CRLF#y"}, {"one\r\ntwo", "one&CRLF#two"},
               {"lone\rcr\nlf", "lone\rcr\nlf"}};
  for (const Case& c : cases) {
    EXPECT_EQ(shell::EscapeListEntry(c.text), c.stored);
    EXPECT_EQ(shell::UnescapeListEntry(c.stored), c.text);
    shell::TVyxList list;
    list.Add("L").Add(c.text);
    // Lines() gives the plain text back, so the escaping shows only in the written data. Writing
    // and reading that data must not escape twice or lose a step.
    EXPECT_EQ(list.Items(0).Lines(0), c.text);
    shell::TVyxList back;
    back.ReadData(list.WriteData());
    EXPECT_EQ(back.Find("L")->Lines(0), c.text);
  }
  // This sequence has no escaped form, so a text containing it is refused instead of being stored
  // changed.
  EXPECT_THROW(shell::EscapeListEntry("a<_P_>b"), core::EVyxError);
}

TEST(VyxFile, BodyStringsAreQuotedAndBrokenEvery64Characters) {
  TVyxFile file;
  file.SetFileType("VyxErrorFile");
  file.SetFileVersion("1.01");
  // 150 characters make pieces of 64, 64 and 22. A value that long starts on a line of its own,
  // and its pieces are joined with plus signs.
  const std::string value(150, 'v');
  file.Lists().Add("Long").Add(value);
  file.Lists().Add("Odd").Add("tab\there it's");
  file.Lists().Add("Empty");
  const std::string body = BodyOf(file.FileBytes());
  // '3' is the number of lists and 1, 1, 0 are their sizes; each name is then followed by its
  // entries. The tab and the apostrophe are written outside the quotes as #9 and #39.
  const std::string expected = "    '3'\r\n    '1'\r\n    '1'\r\n    '0'\r\n    'Long'\r\n    \r\n      '" +
                               std::string(64, 'v') + "' +\r\n      '" + std::string(64, 'v') + "' +\r\n      '" +
                               std::string(22, 'v') + "'\r\n    'Odd'\r\n    'tab'#9'here it'#39's'\r\n    'Empty')\r\n";
  EXPECT_NE(body.find("  Lists.Data = (\r\n" + expected), std::string::npos) << body;
  // A file without properties leaves the whole section out and does not write an empty one.
  EXPECT_EQ(body.find("Props.Strings"), std::string::npos);
}

TEST(VyxFile, PropertiesAreReplacedInPlaceAndRemovedWhenEmpty) {
  TVyxFile file;
  file.SetProp("One", "1");
  file.SetProp("Two", "2");
  // The name is matched without regard to case. The entry keeps its place in the list but takes
  // the new spelling, so "One" turns into "ONE" and still stands before "Two".
  file.SetProp("ONE", "uno");
  EXPECT_EQ(file.Props(), (std::vector<std::string>{"ONE=uno", "Two=2"}));
  file.SetProp("two", "");
  file.SetProp("one", "");
  EXPECT_TRUE(file.Props().empty());
}

TEST(VyxFile, InvalidHeadersAndListDataAreRefused) {
  // Returns the message, or "saved", together with the file type as the object reports it after
  // the attempt. The old file is removed first, so that the check in the catch block proves that a
  // refused save creates none.
  auto saveFails = [](const std::string& type, const std::string& version) {
    TVyxFile file;
    file.SetFileType(type);
    file.SetFileVersion(version);
    const std::string path = testing::TempDir() + "/refused.VyxError";
    std::filesystem::remove(path);
    try {
      file.SaveToFile(path);
    } catch (const core::EVyxError& e) {
      EXPECT_FALSE(std::filesystem::exists(path));
      return std::pair<std::string, std::string>(e.what(), file.FileType());
    }
    return std::pair<std::string, std::string>("saved", file.FileType());
  };
  EXPECT_EQ(saveFails("Vyx2File", "1.01").first, "Invalid TVyxFile FileType");
  // The leading blank makes the save fail, although FileType() gives the name back without it.
  EXPECT_EQ(saveFails(" VyxFile", "1.01"), std::make_pair(std::string("Invalid TVyxFile FileType"), std::string("VyxFile")));
  // This version has six characters, one more than the header has room for.
  EXPECT_EQ(saveFails("VyxFile", "1.0.10").first, "Invalid TVyxFile FileVersion");
  EXPECT_EQ(saveFails("VyxFile", "1.01").first, "saved");

  shell::TVyxList list;
  list.Add("A");
  try {
    list.Add("A");
    FAIL();
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "TVyxListItem \"A\" already exists");
  }
  // Each set of data stops or goes wrong one step later than the one before: the number of lists,
  // a missing size, a size that is no number, a missing name, and a missing entry. { "2", "1" }
  // promises two lists but gives the size of only one.
  struct Bad {
    std::vector<std::string> data;
    std::string message;
  } bad[] = {{{"x"}, "Invalid TVyxList count data"},
             {{"2", "1"}, "Missing TVyxList list data"},
             {{"1", "y"}, "Invalid TVyxList list data"},
             {{"1", "1"}, "Missing TVyxList item name"},
             {{"1", "1", "A"}, "Missing TVyxList item data"}};
  for (const Bad& b : bad) {
    try {
      list.ReadData(b.data);
      ADD_FAILURE() << b.message;
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(e.what(), b.message);
    }
  }
  EXPECT_THROW(list.Items(5), core::EVyxError);
}

// The application-events module with the shell's manager installed, on a form with an edit, a password
// entry and a button.
class ExceptionManager : public testing::Test {
 protected:
  void SetUp() override {
    // The manager is installed before the events module is made, and Instance() is asked for after
    // both. The tests send their errors and messages through this pair.
    shell::InstallExceptionMgr();
    events_ = std::make_unique<coreui::TdmAppEvents>();
    mgr_ = shell::TVyxExceptionMgr::Instance();
    previousBox_ = core::UseDialogsForErrorBox();
    form_ = std::make_unique<ui::TForm>();
    form_->SetName("frmJobs");
    panel_ = new ui::TPanel(form_.get());
    panel_->SetName("pnlTop");
    panel_->SetParent(form_.get());
    // The form owns the edit, but the panel is its parent. The reports name the form and the edit
    // only, "(TForm)frmJobs.(TEdit)edtJob", so the panel must not appear in the path.
    edit_ = new ui::TEdit(form_.get());
    edit_->SetName("edtJob");
    edit_->SetParent(panel_);
    password_ = new ui::TEdit(form_.get());
    password_->SetName("edtPassword");
    password_->SetParent(form_.get());
    // The password character is what marks this box as a password entry; the log must leave its
    // keys out.
    password_->SetPasswordChar(U'*');
    button_ = new ui::TButton(form_.get());
    button_->SetName("btnGo");
    button_->SetParent(form_.get());
  }
  void TearDown() override {
    form_.reset();
    events_.reset();
    core::SetErrorBoxHandler(previousBox_);
    // The installed services are global, so they are emptied here; otherwise the manager would
    // stay connected for tests that do not expect it.
    coreui::AppEventsServices() = {};
  }
  std::unique_ptr<coreui::TdmAppEvents> events_;
  shell::TVyxExceptionMgr* mgr_ = nullptr;
  core::TErrorBoxHandler previousBox_;
  std::unique_ptr<ui::TForm> form_;
  ui::TPanel* panel_ = nullptr;
  ui::TEdit *edit_ = nullptr, *password_ = nullptr;
  ui::TButton* button_ = nullptr;
};

TEST_F(ExceptionManager, TheProgramsOwnErrorShowsOnlyItsMessage) {
  ASSERT_NE(mgr_, nullptr);
  // Puts something in the log first, so that the comparison of its size at the end has entries to
  // lose.
  edit_->UserKey('A');
  const size_t logged = mgr_->Log().size();
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;  // a report window would fail the test
  dialogs.Expect(ui::TMsgDlgType::mtError, "Job 1042 is closed.", ui::mrOk);
  button_->OnClick = [](ui::TComponent*) { throw core::EVyxError("Job 1042 is closed."); };
  button_->UserClick();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text, "Job 1042 is closed.");
  EXPECT_TRUE(modals.Shown().empty());
  EXPECT_EQ(mgr_->Log().size(), logged);
}

// Another user's change or a server that went away is no fault of the program: one plain sentence, no report, and
// the engine's texts in the error log.
TEST_F(ExceptionManager, ADatabaseFailureOfAnotherUserOrOfTheServerShowsOnePlainSentence) {
  // The log goes to a folder of its own, so the engine's texts can be looked for without meeting
  // entries from other tests.
  const std::string log = testing_support::MakeTempFolder() + "/error.log";
  setenv("BRUL_ERROR_LOG", log.c_str(), 1);
  db::EDatabaseError held("The record of table ITEM is still locked by another user's unfinished change (transaction "
                          "77)\ndeadlock\nconcurrent transaction number is 77",
                          -913, db::gds::LockTimeout, "SELECT ITEMCODE FROM ITEM WITH LOCK", db::LockFailure::Timeout,
                          "ITEM");
  // The name set here becomes the subject of the sentence the user sees. The full message, with
  // its transaction number and further lines, goes to the log only.
  held.SetRecord("The record of table ITEM");
  db::EDatabaseError lost("Error reading data from the connection.", -902, 335544726, "UPDATE ITEM SET QTY = 1");
  // The flag, and not the wording of the message, marks the connection as lost and leads to the
  // sentence about connecting again.
  lost.SetConnectionLost();
  const struct {
    db::EDatabaseError error;
    const char* shown;
  } cases[] = {
      {held, "The record of table ITEM is being changed by another user, so nothing was saved; please try again."},
      {lost, "The connection to the database server was lost, so nothing of this was saved; the next action "
             "connects again."},
      {db::EDatabaseError("Record not found or changed by another user", 0, 0, "UPDATE CUSTDEL SET PHONE = ?",
                          db::LockFailure::UpdateConflict, "CUSTDEL"),
       "Record not found or changed by another user"},
  };
  for (const auto& c : cases) {
    testing_support::TScriptedDialogs dialogs;
    testing_support::TModalScript modals;  // a report window would fail the test
    // The empty text accepts any message, so that the exact wording can be compared below, with
    // the case's own text in the failure.
    dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
    button_->OnClick = [&](ui::TComponent*) { throw c.error; };
    button_->UserClick();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, c.shown);
    EXPECT_TRUE(modals.Shown().empty());
  }
  unsetenv("BRUL_ERROR_LOG");
  std::ifstream in(log);
  const std::string logged((std::istreambuf_iterator<char>(in)), {});
  // What the box held back has to be here: the engine's own words and the statement that failed,
  // also for the conflict whose message was shown unchanged.
  for (const char* text : {"concurrent transaction number is 77", "Statement: SELECT ITEMCODE FROM ITEM WITH LOCK",
                           "Error reading data from the connection.", "Statement: UPDATE CUSTDEL"})
    EXPECT_NE(logged.find(text), std::string::npos) << text;
  std::filesystem::remove_all(std::filesystem::path(log).parent_path());
}

TEST_F(ExceptionManager, OtherErrorsBuildAReportNamingTheFormAndTheControl) {
  testing_support::TModalScript modals;
  // The values are copied out while the report window is open, so that the checks can run after it
  // has closed.
  struct {
    std::string ExceptionClass, ExceptionSender, ExceptionOwner, ExpectsDBBuildNo, OS;
    std::vector<std::string> MsgStack, MsgStackU;
  } seen;
  modals.On<shell::TfrmError>([&](shell::TfrmError& window) {
    ASSERT_NE(window.ErrorFile, nullptr);
    const shell::TVyxErrorFile& f = *window.ErrorFile;
    seen = {f.ExceptionClass, f.ExceptionSender, f.ExceptionOwner, f.ExpectsDBBuildNo, f.OS, f.MsgStack, f.MsgStackU};
    EXPECT_EQ(window.redMessage->Text(), "index out of range");
    EXPECT_FALSE(window.imgError->Picture().Empty()) << "the picture on the left";
    window.SetModalResult(ui::mrOk);
  });
  // The key press gives the log an entry for the report to carry; the first line of its message
  // stack must name this edit.
  edit_->UserKey(ui::vk::Return);
  // A standard exception is not one of the program's own errors, so it leads to the report window
  // and not to a plain message.
  edit_->OnClick = [](ui::TComponent*) { throw std::out_of_range("index out of range"); };
  edit_->UserClick();
  ASSERT_EQ(modals.Shown(), std::vector<std::string>{"TfrmError"});
  EXPECT_EQ(seen.ExceptionClass, "out_of_range");
  EXPECT_EQ(seen.ExceptionSender, "(TForm)frmJobs.(TEdit)edtJob");
  EXPECT_EQ(seen.ExceptionOwner, "(TForm)frmJobs");
  EXPECT_EQ(seen.ExpectsDBBuildNo, "769");
  ASSERT_FALSE(seen.MsgStack.empty());
  // The report carries the message stack twice, in two forms, and both must have one line for each
  // logged message.
  EXPECT_EQ(seen.MsgStack.size(), seen.MsgStackU.size());
  EXPECT_NE(seen.MsgStack[0].find("->(TForm)frmJobs:(TEdit)edtJob"), std::string::npos) << seen.MsgStack[0];
  EXPECT_FALSE(seen.OS.empty());
}

TEST_F(ExceptionManager, AnErrorWithoutASenderShowsThePlainBox) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Application Error occured in Vyx Manufacturing:\r\n\r\nlost", ui::mrOk);
  // Without a sender there is no form or control to report on, so the message comes in a simple
  // box under a fixed heading and no report window opens.
  events_->AppException(nullptr, std::runtime_error("lost"));
}

TEST_F(ExceptionManager, EnterIsLoggedWithItsKeyAndAPasswordEntrysKeysWithout) {
  edit_->UserKey(ui::vk::Return);
  const std::string stack = mgr_->GetMessageStack(true);
  // The decoded line gives the message name, the key with its code in hex, and the second
  // parameter; the path of the control follows at the end of the line.
  const std::string down = "WM_KEYDOWN, VK_RETURN ($000D), $0001, ";
  const size_t at = stack.find(down);
  ASSERT_NE(at, std::string::npos) << stack;
  EXPECT_NE(stack.find("->(TForm)frmJobs:(TEdit)edtJob\r\n", at), std::string::npos);
  // Newest first: the key-up (its lParam has bit 31 set, so no hex text) comes before the key-down.
  EXPECT_EQ(stack.find("WM_KEYUP, VK_RETURN ($000D), , "), 0u) << stack;

  password_->UserKey('S');
  const std::string withPassword = mgr_->GetMessageStack(true);
  // The press itself is still logged, with the control's path, but its key is replaced by 0 before
  // it is stored. The undecoded form has to hide it as well: 256 is the key-down message and 83
  // the code of S.
  EXPECT_EQ(withPassword.find("VK_S"), std::string::npos) << withPassword;
  EXPECT_NE(withPassword.find("WM_KEYDOWN, Undefined ($0), $0, "), std::string::npos);
  EXPECT_NE(withPassword.find("->(TForm)frmJobs:(TEdit)edtPassword"), std::string::npos);
  EXPECT_EQ(mgr_->GetMessageStack(false).find("256,83,"), std::string::npos);
}

TEST_F(ExceptionManager, MouseAndWindowMessagesAreDecoded) {
  edit_->UserMouseDown(ui::TMouseButton::mbLeft, ui::ssShift, 5, -2);
  ui::ReportMouseWheel(edit_, -120, 0, 3, 4);
  button_->SetEnabled(false);
  auto* dialog = new ui::TForm(nullptr);
  dialog->SetName("frmNote");
  // Release only posts its message, so ProcessMessages has to run before the log can contain
  // CM_RELEASE.
  dialog->Release();
  ui::Application().ProcessMessages();
  const std::string stack = mgr_->GetMessageStack(true);
  const size_t release = stack.find("CM_RELEASE, , , ");
  const size_t enable = stack.find("WM_ENABLE, 0, , ");
  const size_t wheel = stack.find("WM_MOUSEWHEEL, [delta=-120], (3, 4), ");
  const size_t click = stack.find("WM_LBUTTONDOWN, [MK_LBUTTON][MK_SHIFT], (5, -2), ");
  ASSERT_NE(click, std::string::npos) << stack;
  // The log is newest first, so the positions must run against the order of the actions: release,
  // then enable, then wheel, then click.
  EXPECT_LT(release, enable);
  EXPECT_LT(enable, wheel);
  EXPECT_LT(wheel, click);
  // The path must close its line. "->(TForm)frmNote" has 16 characters, so it has to begin 16
  // before the line break; the edit's path in the next check has 30.
  EXPECT_EQ(stack.find("->(TForm)frmNote\r\n", release), stack.find("\r\n", release) - 16);
  EXPECT_EQ(stack.find("->(TForm)frmJobs:(TEdit)edtJob\r\n", click), stack.find("\r\n", click) - 30);
}

TEST_F(ExceptionManager, TheThousandAndFirstMessageDropsTheOldest) {
  // The log holds 1000 messages. Numbering them by WParam shows which one was dropped: 1001 is on
  // the first line, 2 on the last, and 1 is gone. Any messages from earlier tests are pushed out
  // as well.
  for (int i = 1; i <= 1001; ++i) {
    coreui::TAppMessage m;
    m.Message = ui::wm::KeyDown;
    m.WParam = i;
    bool handled = false;
    events_->AppMessage(m, handled);
    // The manager only watches: if it set the flag, the message would not reach its control.
    EXPECT_FALSE(handled);
  }
  coreui::TAppMessage ignored;
  ignored.Message = 512;  // mouse moves are not logged
  bool handled = false;
  events_->AppMessage(ignored, handled);
  const std::vector<std::string> lines = shell::SplitStackLines(mgr_->GetMessageStack(false));
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front().rfind("256,1001,", 0), 0u);
  EXPECT_EQ(lines.back().rfind("256,2,", 0), 0u);
}

TEST(ExceptionTexts, HexAndKeyNames) {
  // Values are filled up to four digits, so 13 gives $000D, and longer ones keep their length.
  // Zero is written as $0 without filling, and a negative value gives no text at all.
  EXPECT_EQ(shell::HexWithDollar(13), "$000D");
  EXPECT_EQ(shell::HexWithDollar(0x1C0001), "$1C0001");
  EXPECT_EQ(shell::HexWithDollar(0), "$0");
  EXPECT_EQ(shell::HexWithDollar(-1), "");
  // The number 7 and the character '7' are different codes: 7 has no key name, while '7' is 55 and
  // gives VK_7.
  const std::pair<int, const char*> keys[] = {{13, "VK_RETURN"}, {21, "VK_KANA"},  {25, "VK_HANJA"},
                                              {93, "VK_APPS"},   {95, "VK_SLEEP"}, {254, "VK_OEM_CLEAR"},
                                              {255, "ScanCode"}, {7, "Undefined"}, {'7', "VK_7"},
                                              {'Q', "VK_Q"},     {123, "VK_F12"},  {100, "VK_NUMPAD4"}};
  for (const auto& [key, name] : keys) EXPECT_EQ(shell::VirtualKeyName(key), name) << key;
  EXPECT_EQ(shell::ButtonStateText(0), "[]");
  // 31 is 1 + 2 + 4 + 8 + 16, so all five flags are set. The names come out in alphabetical order
  // and not in the order of their bits.
  EXPECT_EQ(shell::ButtonStateText(31), "[MK_CONTROL][MK_LBUTTON][MK_MBUTTON][MK_RBUTTON][MK_SHIFT]");
}

}  // namespace
