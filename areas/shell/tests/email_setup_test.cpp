/*
 * Tests the window for a user's mail settings and the launch of the separate mail program. The
 * first fixture writes company defaults to SETUP, opens the window for a new user, and compares
 * its boxes, dialogs and the rows in MAILBOXES and USETUP. The second points environment variables
 * and the shell's login details at a test folder; a probe program copied to the mail program's
 * place records the arguments it was started with, and the tests read them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/setup/email_user_setup.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/modules/error_box.h"
#include "platform/os/program.h"

// Given by the build (brul_build_paths).
extern const char* const SHELL_UPDATE_PROBE;

namespace {

using shell::TfrmEmailUserSetup;
using shell_test::ShellDbTest;
using testing_support::TScriptedDialogs;

class EmailSetup : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    user_ = AddUser("MAILER", "x");
    Exec(Company(), "update SETUP set EMAIL = 'office@x.example', EXTEMAIL = '0', HOSTNAME = 'smtp.x.example', "
                    "PORT = 465, AUTHREQUIRED = 'T', EMAILSECURE = 'T', EMAILTIMEOUT = 45");
    form_.reset(ui::Create<TfrmEmailUserSetup>(&ui::Application()));
  }
  void TearDown() override {
    // The window is destroyed before the base class takes down the databases it was working with.
    form_.reset();
    ShellDbTest::TearDown();
  }
  std::string Mailbox() {
    // Joining with || gives null as soon as one part is null. Only the SMTP user name is covered
    // by a coalesce, so a null in another column spoils the whole text and the comparison fails.
    return Text(Company(), "select MAILADDRESS || '|' || SMTPHOST || '|' || SMTPPORT || '|' || coalesce(SMTPUNAME, '') "
                           "|| '|' || STYLE || '|' || SECURE || '|' || TIMEOUT from MAILBOXES where USERNAMES = 'MAILER'");
  }
  std::string Extemail() {
    // The key is held as a double. Without the cast to int, to_string would write it with six
    // decimals, 5 as "5.000000".
    return Text(Company(), "select EXTEMAIL from USETUP where USET_UNAM_UNIQNO = " + std::to_string(int(user_)));
  }
  double user_ = 0;
  ui::TOwned<TfrmEmailUserSetup> form_;
};

TEST_F(EmailSetup, AUserWithoutAMailboxGetsTheCompanyDefaultsAndKeepsThemWhenValid) {
  form_->LoadSettings("MAILER");
  EXPECT_EQ(form_->edtAddress->Text(), "office@x.example");
  EXPECT_EQ(form_->edtServer->Text(), "smtp.x.example");
  EXPECT_EQ(form_->edtPort->Text(), "465");
  EXPECT_TRUE(form_->chkSecure->Checked());
  EXPECT_EQ(form_->edtTimeout->Text(), "45");
  EXPECT_TRUE(form_->chkAuthentication->Checked());
  EXPECT_TRUE(form_->edtPassword->Visible());
  EXPECT_EQ(form_->edtUserName->Text(), "");
  // Defaults taken over from the company count as a change here, since the user has no row holding
  // them yet. Once they are saved, the second window below opens with Changed false.
  EXPECT_TRUE(form_->Changed);

  {
    TScriptedDialogs dialogs;
    // The defaults ask for authentication but bring no user name or password, so the first save is
    // refused with both complaints in one box and writes no mailbox.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "User email setup is incorrect:", ui::mrOk);
    EXPECT_FALSE(form_->SaveSettings());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_NE(dialogs.Shown()[0].Text.find("User Name cannot be blank.\rPassword cannot be blank."), std::string::npos);
  }
  EXPECT_EQ(Count(Company(), "select count(*) from MAILBOXES where USERNAMES = 'MAILER'"), 0);

  form_->edtUserName->SetText("mailer");
  // The apostrophe shows that such a password survives the way into the database and back.
  form_->edtPassword->SetText("s3cret'pw");
  EXPECT_TRUE(form_->SaveSettings());
  EXPECT_EQ(Mailbox(), "office@x.example|smtp.x.example|465|mailer|1|T|45");
  EXPECT_EQ(Extemail(), "0");
  const std::string stored = Text(Company(), "select SMTPPSWORD from MAILBOXES where USERNAMES = 'MAILER'");
  EXPECT_NE(stored, "s3cret'pw");

  // Read back from the mailbox, the password deciphered.
  form_.reset();
  auto second = ui::TOwned<TfrmEmailUserSetup>(ui::Create<TfrmEmailUserSetup>(&ui::Application()));
  second->LoadSettings("MAILER");
  EXPECT_FALSE(second->Changed);
  EXPECT_EQ(second->edtPassword->Text(), "s3cret'pw");
  second->rbLegacy->UserClick();
  EXPECT_FALSE(second->edtServer->Visible());
  second->edtServer->SetText("");
  EXPECT_TRUE(second->SaveSettings());  // the legacy option asks only for the address
  EXPECT_EQ(Extemail(), "1");
}

// The company's defaults that a user without a mailbox is shown are nothing the user changed: Close asks about
// what was typed only, and No keeps the window with it.
TEST_F(EmailSetup, CloseAsksOnlyAboutWhatTheUserTyped) {
  // Each case says whether the user has a mailbox, whether something is typed, how the question is
  // answered and how the window must end. Answering No leaves the modal result at mrNone, so the
  // window stays open.
  struct TCase {
    bool hasMailbox;
    bool type;
    ui::TModalResult answer;  // mrNone: no question
    ui::TModalResult result;
  } cases[] = {{false, false, ui::mrNone, ui::mrCancel},
               {true, false, ui::mrNone, ui::mrCancel},
               {false, true, ui::mrNo, ui::mrNone},
               {true, true, ui::mrYes, ui::mrCancel}};
  for (const TCase& c : cases) {
    Exec(Company(), "delete from MAILBOXES");
    if (c.hasMailbox)
      Exec(Company(), "insert into MAILBOXES (USERNAMES, MAILADDRESS, SMTPHOST, SMTPPORT, STYLE, SECURE, TIMEOUT) "
                      "values ('MAILER', 'me@x.example', 'smtp.x.example', 25, 0, 'F', 30)");
    form_.reset();
    // Every case needs a new window, because typed changes and the modal result of the one before
    // would otherwise remain.
    form_.reset(ui::Create<TfrmEmailUserSetup>(&ui::Application()));
    TfrmEmailUserSetup* form = form_.get();
    form->LoadSettings("MAILER");
    form->Show();
    if (c.type) {
      form->edtServer->SetFocus();
      form->edtServer->UserType("x");
    }
    TScriptedDialogs dialogs;
    if (c.answer != ui::mrNone)
      dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Changes were made.  Abandon the changes?", c.answer);
    form->btnClose->UserClick();
    EXPECT_EQ(dialogs.Shown().size(), c.answer == ui::mrNone ? 0u : 1u) << c.hasMailbox << c.type;
    EXPECT_EQ(form->ModalResult(), c.result) << c.hasMailbox << c.type;
  }
  // The last case inserted one mailbox itself, so a count of one means that closing neither added
  // a row nor removed one.
  EXPECT_EQ(Count(Company(), "select count(*) from MAILBOXES"), 1) << "closing wrote nothing";
}

TEST_F(EmailSetup, ThePortTakesDigitsOnly) {
  form_->LoadSettings("MAILER");
  form_->Show();
  form_->edtPort->SetText("");
  form_->edtPort->SetFocus();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A number is required - no decimals, and non-negative.", ui::mrOk);
  // The 5 goes in, the point is refused with the one expected warning, and the 8 follows, which
  // leaves "58".
  form_->edtPort->UserType("5.8");
  EXPECT_EQ(form_->edtPort->Text(), "58");
}

// The time-out takes 1 to 300 seconds: a figure outside goes to the nearer end when the box is left.
TEST_F(EmailSetup, TheTimeoutKeepsToOneToThreeHundredSeconds) {
  form_->LoadSettings("MAILER");
  form_->Show();
  // An empty box stays empty: only a figure is moved to the nearer end.
  const std::pair<const char*, const char*> cases[] = {{"999", "300"}, {"0", "1"}, {"45", "45"}, {"", ""}};
  for (const auto& [typed, kept] : cases) {
    form_->edtTimeout->SetFocus();
    form_->edtTimeout->UserReplaceText(typed);
    form_->edtAddress->SetFocus();
    EXPECT_EQ(form_->edtTimeout->Text(), kept) << typed;
  }
  form_->edtTimeout->SetFocus();
  form_->edtTimeout->UserReplaceText("301");
  // Authentication is switched off because the user name and password are blank and the save would
  // otherwise be refused. The box is not left by hand, so the 301 has to become 300 during the
  // save.
  form_->chkAuthentication->SetChecked(false);
  form_->btnSave->UserClick();
  EXPECT_EQ(Text(Company(), "select TIMEOUT from MAILBOXES where USERNAMES = 'MAILER'"), "300");
}

class EmailLaunch : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    program_ = os::ProgramPath("brulmail");
    out_ = Dbs().Folder() + "/args";
    // Tells the probe program where to write its arguments; the tests read this file.
    setenv("BRUL_PROBE_OUT", out_.c_str(), 1);
    previousData_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // Attachment folders are made under this directory, so the test folder takes the place of the
    // user's own data.
    setenv("XDG_DATA_HOME", Dbs().Folder().c_str(), 1);
    previousBox_ = core::UseDialogsForErrorBox();
    shell::CompanyDatabaseLocation = "dbhost:/srv/brul/company.fdb";
    shell::TLoginUtils::SetCurrentUserName("MAILER");
  }
  void TearDown() override {
    // Only the test that placed the stand-in removes it: the tests run side by side in one build folder.
    if (placed_) std::filesystem::remove(program_);
    core::SetErrorBoxHandler(previousBox_);
    if (previousData_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
    ShellDbTest::TearDown();
  }
  void PlaceStandIn() {
    std::filesystem::copy_file(SHELL_UPDATE_PROBE, program_, std::filesystem::copy_options::overwrite_existing);
    placed_ = true;
  }
  std::string program_, out_, previousData_;
  core::TErrorBoxHandler previousBox_;
  bool placed_ = false;
};

TEST_F(EmailLaunch, TheProgramGetsTheTokenAndSixSeparateArguments) {
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Cannot find the Vyx Email file, \"" + program_ + "\".", ui::mrOk);
    EXPECT_FALSE(shell::LaunchEmailProgram("a@x.example", "", 1, "Acme"));
  }
  PlaceStandIn();
  ASSERT_TRUE(shell::LaunchEmailProgram("", "", 1, "O'Brien \"Tools\" Ltd"));
  // Empty values are passed as a single blank, so every argument keeps its position. The company
  // name arrives as one argument in spite of its blanks and quotes. The number 1 gives "CUST",
  // while 7 in the second launch gives a blank.
  EXPECT_EQ(shell_test::ReadProbeArgs(out_),
            (std::vector<std::string>{shell::EmailProgramToken(), "dbhost:/srv/brul/company.fdb", "MAILER", " ", " ",
                                      "O'Brien \"Tools\" Ltd", "CUST"}));
  // Without this the second read could find the arguments of the first launch.
  std::filesystem::remove(out_);
  ASSERT_TRUE(shell::LaunchEmailProgram("b c@x.example", "abcdefghij", 7, " "));
  EXPECT_EQ(shell_test::ReadProbeArgs(out_),
            (std::vector<std::string>{shell::EmailProgramToken(), "dbhost:/srv/brul/company.fdb", "MAILER",
                                      "b c@x.example", "abcdefghij", " ", " "}));
}

TEST_F(EmailLaunch, AttachmentSubfoldersAreNewAndPrivate) {
  const std::string first = shell::TEmailUtils::NewAttachmentSubfolder();
  const std::string second = shell::TEmailUtils::NewAttachmentSubfolder();
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(name.size(), 10u);
    EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((shell::TEmailUtils::GetAttachmentFolder() + "/" + name).c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. What remains must be 0700: full access for
    // the owner and none for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  EXPECT_EQ(shell::TEmailUtils::GetAttachmentFolder(), Dbs().Folder() + "/brul/EmailAttach");
}

}  // namespace
