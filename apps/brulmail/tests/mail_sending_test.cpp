/*
 * Checks how mail settings are read from the database, how address lists are split, and how a
 * message travels through the separate sender program to a local SMTP server and into the history
 * tables. The sending tests share a fixture that starts the server, adds a mailbox pointing at it
 * and builds a ready message; they then read back the numbered JSON files the server leaves. Where
 * a send has to fail, a shell script in the folder looked at first takes the sender's place. Error
 * boxes are scripted before the send that raises them. A last test steps a progress bar by hand.
 */
#include "apps/brulmail/mail_sending.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "apps/brulmail/body_editor.h"
#include "apps/brulmail/mail_client.h"
#include "apps/brulmail/tests/mail_fixture.h"
#include "apps/brulsend/tests/smtp_test_server.h"
#include "platform/os/program.h"
#include "testing/take_turns.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const BRULSEND_PATH;

using namespace brulmail;
using brulmail_test::MailTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that contents compare byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MailSettings : public MailTest {};

TEST_F(MailSettings, TheTimeOutIsInMillisecondsWithOneSecondAtLeast) {
  // The column holds seconds. 2147483 s is 2147483000 ms, the last whole second below the int
  // limit of 2147483647; one second more would pass it, so larger values stay at that figure.
  struct {
    const char* column;
    int ms;
  } cases[] = {{"null", 1000}, {"0", 1000}, {"-5", 1000}, {"30", 30000},
               // past what milliseconds in an int hold: the longest time-out, not an overflow
               {"2147483", 2147483000}, {"3000000", 2147483000}, {"2147483647", 2147483000}};
  for (const auto& c : cases) {
    // Leaves the row added next as the only mailbox the lookup can find.
    Exec("delete from MAILBOXES");
    AddMailbox("127.0.0.1", 2525, c.column);
    TUserEmailInfo info;
    std::string message;
    ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message)) << message;
    EXPECT_EQ(info.TimeoutMs, c.ms) << c.column;
  }
}

TEST_F(MailSettings, ThePasswordTheMainProgramStoredDeciphers) {
  // The semicolon and the single quote have a meaning of their own in delimited text and in SQL,
  // so the password must survive both storing and deciphering unchanged.
  AddMailbox("smtp.tulip.example", 587, "20", 1, "mailer", "p@ss;word'1", "T");
  TUserEmailInfo info;
  std::string message;
  ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message)) << message;
  EXPECT_EQ(info.SmtpPassword, "p@ss;word'1");
  EXPECT_TRUE(info.Authenticate);
  EXPECT_TRUE(info.Secure);
  EXPECT_FALSE(info.UseDesktopClient);
  EXPECT_EQ(info.SmtpPort, 587);
  EXPECT_EQ(info.SenderAddress, "sales@tulip.example");
  EXPECT_EQ(info.CompanyName, "Tulip Works");
  EXPECT_EQ(info.Signature, "<p>Regards, Tulip</p>");
}

TEST_F(MailSettings, IncompleteSettingsOfTheSenderPathAreRefused) {
  struct {
    const char* name;
    std::function<void(MailSettings&)> arrange;
  } cases[] = {
      {"no mailbox", [](MailSettings&) {}},
      {"no host", [](MailSettings& t) { t.AddMailbox("", 25, "10"); }},
      {"login without password", [](MailSettings& t) { t.AddMailbox("smtp.example", 25, "10", 1, "mailer"); }},
      {"no user settings", [](MailSettings& t) {
         t.AddMailbox("smtp.example", 25, "10");
         t.Exec("delete from USETUP");
       }},
  };
  for (const auto& c : cases) {
    Exec("delete from MAILBOXES");
    Exec("delete from USETUP");
    // Puts back the row the last case deletes, so the cases do not depend on their order. EXTEMAIL
    // '0' keeps the user on the sender path, where a mailbox is required.
    Exec("insert into USETUP (USET_UNAM_UNIQNO, EXTEMAIL) values (9001, '0')");
    c.arrange(*this);
    TUserEmailInfo info;
    std::string message;
    EXPECT_FALSE(TEmailUtils::GetUserEmailInfo("MAILER", info, message)) << c.name;
    // Every cause gives the same text, compared in full, including the two blanks after the first
    // sentence.
    EXPECT_EQ(message, "User email settings not properly defined.  Please setup your email settings first") << c.name;
  }
}

TEST_F(MailSettings, ADesktopClientUserNeedsNoMailbox) {
  // EXTEMAIL '1' chooses the desktop client: the lookup succeeds though this test adds no mailbox,
  // and the company name is still filled in.
  Exec("update USETUP set EXTEMAIL = '1'");
  TUserEmailInfo info;
  std::string message;
  ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message)) << message;
  EXPECT_TRUE(info.UseDesktopClient);
  EXPECT_EQ(info.CompanyName, "Tulip Works");
}

TEST(AddressLists, SeparatorsBlanksAndEmptyEntries) {
  // A blank after a separator is swallowed, but a blank before one leaves an empty entry between
  // two addresses. Empty entries at either end are dropped, so a text of separators and blanks
  // alone gives an empty list.
  struct {
    const char* text;
    std::vector<std::string> list;
  } cases[] = {
      {"a@x.example; b@x.example", {"a@x.example", "b@x.example"}},
      {"a@x.example ; b@x.example", {"a@x.example", "", "b@x.example"}},
      {"  a@x.example,  ", {"a@x.example"}},
      {" ; ", {}},
      {"", {}},
      {";a@x.example", {"a@x.example"}},
  };
  for (const auto& c : cases) {
    base::TStringList list;
    TVyxEmail::ReadAddressList(c.text, list);
    std::vector<std::string> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list[i]);
    EXPECT_EQ(got, c.list) << c.text;
  }
  base::TStringList list;
  TVyxEmail::ReadAddressList("a@x.example ; b@x.example", list);
  // Joining uses bare commas and keeps the empty entry, hence the doubled comma.
  EXPECT_EQ(TVyxEmail::JoinList(list), "a@x.example,,b@x.example");
}

// Sending through the sender program to the test server.
class MailSending : public MailTest {
 protected:
  // The turn is taken before anything touches the shared sender folder. When an ASSERT here fails,
  // the test body is skipped but TearDown still runs, possibly with no server made.
  void SetUp() override {
    MailTest::SetUp();
    // The sender program is looked for beside the test program, where a test may put a fake one.
    ASSERT_TRUE(turn_.Take(FakeSenderFolder()));
    fs::create_directories(folder_ + "/received");
    server_ = std::make_unique<brulsend_test::TSmtpServer>(folder_ + "/received", "mailer", "s3cret-pass");
    ASSERT_GT(server_->Port(), 0) << "python3 with aiosmtpd could not start";
    // Written only after the server is up, because the row needs the port it got. The login must
    // match the one given to the server above.
    AddMailbox("127.0.0.1", server_->Port(), "10", 1, "mailer", "s3cret-pass");
    Exec("insert into CUST (CUSTNAME) values ('Acme')");
  }
  // The fake sender goes while the turn is still held, so the next holder does not find it. The
  // error code form keeps a failed removal from throwing past the release and the base clean-up.
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    fs::remove_all(FakeSenderFolder(), ec);
    turn_.Release();
    MailTest::TearDown();
  }
  static std::string FakeSenderFolder() { return os::ProgramFolderFile("Utilities"); }
  // A sender program in the place looked at first.
  void FakeSender(const std::string& script) {
    const std::string dir = FakeSenderFolder() + "/Vyx.Utilities.Email/bin/Debug";
    fs::create_directories(dir);
    const std::string path = dir + "/Vyx.Utilities.Email";
    // The unnamed stream closes at the end of this statement. The script must be complete and
    // closed before it is run, as Linux refuses to execute a file still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    // A newly written file has no execute permission, which the launch needs.
    fs::permissions(path, fs::perms::owner_all);
  }
  // Builds a message with the settings read afresh, so the mailbox row must exist by then. The
  // apostrophe in the subject and the two-byte é test quoting and encoding along the whole way.
  std::unique_ptr<TVyxEmailCSharp> Message() {
    auto email = std::make_unique<TVyxEmailCSharp>();
    std::string message;
    EXPECT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", email->Info, message)) << message;
    // The blank before the semicolon makes an empty entry on purpose: delivery must skip it, while
    // the history row keeps it.
    email->SetTo("buyer@acme.example ; boss@acme.example");
    email->SetCc("cc@acme.example");
    email->SetBcc("archive@tulip.example");
    email->Subject = "Quote it's ready";
    email->HtmlBody = "<p>Caf\xC3\xA9 <b>menu</b></p>";
    email->PlainBody = "Caf\xC3\xA9 menu";
    email->Name = "Acme";
    // 1 records the message under a customer, 2 under a supplier; another value such as 0 is
    // refused when the row is written.
    email->LinkType = 1;
    return email;
  }
  // Counts up from 1.json and stops at the first number missing; no files give an empty list.
  std::vector<nlohmann::json> Received() const {
    std::vector<nlohmann::json> out;
    for (int i = 1; fs::exists(folder_ + "/received/" + std::to_string(i) + ".json"); ++i)
      out.push_back(nlohmann::json::parse(ReadAll(folder_ + "/received/" + std::to_string(i) + ".json")));
    return out;
  }
  // A folder that was never made counts as empty too.
  bool HandOffEmpty() const { return !fs::exists(HandOff()) || fs::is_empty(HandOff()); }
  std::unique_ptr<brulsend_test::TSmtpServer> server_;
  testing_support::TTurn turn_;
};

TEST_F(MailSending, DeliversEveryRecipientAndAttachmentAndRecordsTheCopies) {
  // Two files of one name from different folders, so that the copies would collide unless one is
  // renamed.
  fs::create_directories(folder_ + "/one");
  fs::create_directories(folder_ + "/two");
  std::ofstream(folder_ + "/one/report.pdf") << "first";
  std::ofstream(folder_ + "/two/report.pdf") << "second";
  auto email = Message();
  email->Attachments.Add(folder_ + "/one/report.pdf");
  email->Attachments.Add(folder_ + "/two/report.pdf");
  TScriptedDialogs dialogs;
  email->SendAndRecord();

  const auto got = Received();
  ASSERT_EQ(got.size(), 1u);
  // The envelope lists To, Cc and Bcc in that order, without the empty entry.
  EXPECT_EQ(got[0]["rcpt_tos"], nlohmann::json({"buyer@acme.example", "boss@acme.example", "cc@acme.example",
                                                "archive@tulip.example"}));
  EXPECT_EQ(got[0]["subject"], "Quote it's ready");
  EXPECT_EQ(got[0]["from"], "Tulip Works <sales@tulip.example>");
  EXPECT_NE(got[0]["html"].get<std::string>().find("Caf\xC3\xA9"), std::string::npos);
  ASSERT_EQ(got[0]["attachments"].size(), 2u);
  EXPECT_TRUE(HandOffEmpty()) << "the message file with the password stays behind";
  struct stat st {};
  ASSERT_EQ(stat(HandOff().c_str(), &st), 0);
  // The mask drops the file type bits; what remains must let the owner alone into the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string row = Rows(
      "select CUSTNAME, ATTACHED, FOLDERID, RECIPIENTS, CCTO, BCCTO, SUBJECT, SENT, RECEIVED, MAILADDRESS from "
      "MAILFILES_CUST");
  const std::string folder = Rows("select FOLDERID from MAILFILES_CUST");
  // The folder name is generated, so it is read from the row instead of predicted. The paths below
  // are built from it, hence the ASSERT.
  ASSERT_EQ(folder.size(), 10u) << row;
  EXPECT_EQ(folder.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
  EXPECT_EQ(row, "Acme,T," + folder +
                     ",buyer@acme.example,,boss@acme.example,cc@acme.example,archive@tulip.example,Quote it's "
                     "ready,T,F,sales@tulip.example");
  EXPECT_EQ(ReadAll(AttachRoot() + folder + "/report.pdf"), "first");
  EXPECT_EQ(ReadAll(AttachRoot() + folder + "/report_2.pdf"), "second");
  // The copy keeps the original's modification time.
  EXPECT_EQ(fs::last_write_time(AttachRoot() + folder + "/report.pdf"),
            fs::last_write_time(folder_ + "/one/report.pdf"));
}

TEST_F(MailSending, TheLaunchersFolderKeepsItsFilesAndNamesTheRow) {
  // The main program put the quote into its sub-folder; the user added a file from elsewhere.
  const std::string launched = TEmailUtils::NewAttachmentSubfolder();
  std::ofstream(AttachRoot() + launched + "/quote.pdf") << "quote";
  std::ofstream(folder_ + "/quote.pdf") << "other quote";
  auto email = Message();
  // Naming a folder makes the send use it instead of making a new one. The file already there
  // keeps its name, and the outside one becomes quote_2.pdf.
  email->AttachmentFolder = launched;
  email->Attachments.Add(AttachRoot() + launched + "/quote.pdf");
  email->Attachments.Add(folder_ + "/quote.pdf");
  TScriptedDialogs dialogs;
  email->SendAndRecord();
  EXPECT_EQ(Rows("select FOLDERID, ATTACHED from MAILFILES_CUST"), launched + ",T");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(AttachRoot() + launched)) files.push_back(entry.path().filename());
  // Directory iteration has no fixed order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"quote.pdf", "quote_2.pdf"}));
  EXPECT_EQ(ReadAll(AttachRoot() + launched + "/quote.pdf"), "quote");
  EXPECT_EQ(ReadAll(AttachRoot() + launched + "/quote_2.pdf"), "other quote");
}

TEST_F(MailSending, WithoutAttachmentsNoFolderIsMade) {
  auto email = Message();
  email->LinkType = 2;
  email->Name = "Bolts Ltd";
  TScriptedDialogs dialogs;
  email->SendAndRecord();
  EXPECT_EQ(Received().size(), 1u);
  // coalesce lets a null and an empty FOLDERID pass alike.
  EXPECT_EQ(Rows("select SUPPNAME, ATTACHED, coalesce(FOLDERID, '') from MAILFILES_SUPP"), "Bolts Ltd,F,");
  EXPECT_TRUE(!fs::exists(AttachRoot()) || fs::is_empty(AttachRoot()));
}

TEST_F(MailSending, AFailedSendShowsItsErrorAndRecordsNothing) {
  // The script gets the message file as $2 and the error file as $3. Text in the error file is
  // shown in place of the exit code. In the last case a missing message file would exit 0, a
  // success without the expected box.
  struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"exit 3", "Email failed to send with error code 3"},
      {"umask 077\nprintf 'The server refused the login' > \"$3\"\nexit 10", "The server refused the login"},
      // The message file is there while the sender runs (and gone afterwards).
      {"test -f \"$2\" || exit 0\nexit 5", "Email failed to send with error code 5"},
  };
  for (const auto& c : cases) {
    FakeSender(c.script);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.error, ui::mrOk);
    Message()->SendAndRecord();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.error});
    EXPECT_TRUE(HandOffEmpty()) << c.script;
  }
  EXPECT_EQ(Rows("select count(*) from MAILFILES_CUST"), "0");
  EXPECT_TRUE(Received().empty());
}

// The compose window keeps a message that did not go, as typed, for the user to send again; once the cause is
// mended the same Send delivers it and the window closes.
TEST_F(MailSending, AMessageThatDidNotGoStaysInItsWindowToBeSentAgain) {
  FakeSender("exit 3");
  TUserEmailInfo info;
  std::string message;
  ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message)) << message;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Email failed to send with error code 3", ui::mrOk);
  TModalScript modals;
  bool stayed = false, closed = false;
  // Runs while ShowEmailClientWindow holds its modal loop, so the outcome is kept in flags and
  // checked after that call returns.
  modals.On<TfrmVyxEmailClient>([&](TfrmVyxEmailClient& w) {
    w.edtSubject->SetText("Delivery dates");
    w.HtmlEditor->SetHtml("<p>The conveyors ship on Friday.</p>");
    w.btnSendClick();
    // mrNone means that nothing has asked the modal loop to end.
    stayed = w.Visible() && w.Enabled() && w.ModalResult() == ui::mrNone;
    EXPECT_EQ(w.edtSubject->Text(), "Delivery dates");
    EXPECT_EQ(w.HtmlEditor->GetPlainText(), "The conveyors ship on Friday.");
    EXPECT_EQ(Rows("select count(*) from MAILFILES_CUST"), "0");
    fs::remove_all(FakeSenderFolder());  // the real sender again
    w.btnSendClick();
    closed = !w.Visible() || w.ModalResult() != ui::mrNone;
    // Ends the loop if the send did not, so that a failure is reported instead of hanging the
    // test.
    if (!closed) w.SetModalResult(ui::mrCancel);
  });
  ShowEmailClientWindow(info, "buyer@acme.example", 1, "Acme", "");
  EXPECT_TRUE(stayed) << "the window went with the message after the failed send";
  EXPECT_TRUE(closed) << "the window stays after the message went";
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Email failed to send with error code 3"});
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_EQ(Received()[0]["subject"], "Delivery dates");
  EXPECT_EQ(Rows("select SUBJECT, SENT from MAILFILES_CUST"), "Delivery dates,T");
}

TEST_F(MailSending, ASenderThatCannotStartIsReported) {
  FakeSender("exit 0");
  // Leaves the script in place but without any execute bit, which stops even root from running it.
  fs::permissions(FakeSenderFolder() + "/Vyx.Utilities.Email/bin/Debug/Vyx.Utilities.Email", fs::perms::owner_read);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "cannot be started", ui::mrOk);
  Message()->SendAndRecord();
  EXPECT_EQ(Rows("select count(*) from MAILFILES_CUST"), "0");
}

TEST_F(MailSending, TheHistoryRowNeedsACustomerOrSupplierLink) {
  auto email = Message();
  email->LinkType = 0;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error in CreateEmailHistoryRecord: ALinkType param not valid.", ui::mrOk);
  email->SendAndRecord();
  // The mail goes out before the row is written, so a refused row does not hold back the delivery.
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_EQ(Rows("select count(*) from MAILFILES_CUST") + Rows("select count(*) from MAILFILES_SUPP"), "00");
}

TEST(ProgressIndicator, TheBarStartsAgainPastTheEnd) {
  TfrmProgressBarIndeterminate bar;
  EXPECT_EQ(bar.Step(), 165);
  EXPECT_EQ(bar.Maximum(), 10000);
  EXPECT_FALSE(bar.ShowsPercentage());
  // Ticks are made by hand, with no wait for the timer: 60 steps of 165 reach 9900.
  for (int i = 0; i < 60; ++i) bar.Tick();
  EXPECT_EQ(bar.Position(), 9900);
  bar.Tick();
  // 9900 + 165 = 10065 passes the maximum of 10000, and the bar carries on from the excess, 65.
  EXPECT_EQ(bar.Position(), 65);
  bar.Start();
  EXPECT_TRUE(bar.Form()->Visible());
  EXPECT_TRUE(bar.Timer()->Enabled());
  bar.Stop();
  EXPECT_FALSE(bar.Form()->Visible());
  EXPECT_FALSE(bar.Timer()->Enabled());
}

}  // namespace
