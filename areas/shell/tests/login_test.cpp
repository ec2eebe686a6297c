#include <deque>
#include <filesystem>

#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/logon_dialog.h"
#include "areas/shell/users/key_log.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/ui/grids/grid.h"
#include "platform/os/program.h"
#include "shell_fixture.h"

namespace {

using shell::TAppLogin;
using shell::TdlgLogon;
using shell::TLoginUtils;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// What the user does in one showing of the logon dialog.
struct TAnswer {
  TAnswer() = default;
  TAnswer(std::string a, std::string b, std::string c = {}, bool cancelled = false)
      : first(std::move(a)), second(std::move(b)), third(std::move(c)), cancel(cancelled) {}
  std::string first, second, third;  // login: user name, password; password change: current, new, confirm
  bool cancel = false;
};

class TRecordingLogin : public TAppLogin {
 public:
  int Closed = 0, AfterLoginRuns = 0;

 protected:
  void CloseMainWindow() override { ++Closed; }
  void AfterLogin() override { ++AfterLoginRuns; }
};

class Login : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    modal_.On<TdlgLogon>([this](TdlgLogon& dialog) {
      modes_.push_back(dialog.Mode());
      defaults_.push_back(dialog.edtUN->Text());
      ASSERT_FALSE(answers_.empty()) << "an unexpected logon dialog";
      TAnswer a = answers_.front();
      answers_.pop_front();
      if (a.cancel) {
        dialog.bbnCancel->UserClick();
        return;
      }
      dialog.edtUN->UserReplaceText(a.first);
      dialog.edtPW->UserReplaceText(a.second);
      if (dialog.Mode() == TdlgLogon::TMode::ChangePassword) dialog.edtVP->UserReplaceText(a.third);
      typed_.push_back(dialog.edtUN->Text() + "|" + dialog.edtPW->Text() + "|" + dialog.edtPW->DisplayText());
      dialog.bbnOK->UserClick();
    });
  }
  void Answer(std::initializer_list<TAnswer> answers) { answers_.insert(answers_.end(), answers); }
  int CurUsers() { return Count(Company(), "select count(*) from CURUSERS"); }

  TModalScript modal_;
  std::deque<TAnswer> answers_;
  std::vector<TdlgLogon::TMode> modes_;
  std::vector<std::string> defaults_, typed_;
};

TEST_F(Login, ThreeWrongPasswordsEndTheProgram) {
  AddUser("SMITH", "RIGHT");
  Answer({{"smith", "wrong1"}, {"SMITH", "wrong2"}, {"Smith", ""}});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "There are 2 attempts left,", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtWarning, "There are 1 attempts left,", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtError, "Sorry - You have exceeded your number of attempts", ui::mrOk);
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(modal_.Shown().size(), 3u);  // no fourth attempt
  EXPECT_EQ(login.Closed, 1);
  EXPECT_EQ(login.AfterLoginRuns, 0);
  EXPECT_TRUE(shell::LoginAttemptsExceeded);
  EXPECT_EQ(dialogs.Shown()[0].Text,
            "You have entered either the wrong Username or Password, There are 2 attempts left,\rPlease re-enter your "
            "details making sure both the name and password are filled in.\rNote :\r(If this is your first time you "
            "have logged in, Use 'ADMIN' as the Username and the password given when the company was made)");
  EXPECT_EQ(CurUsers(), 0);
  // Typed passwords are shown masked, and no message repeats them.
  EXPECT_EQ(typed_[0], "SMITH|WRONG1|******");
  for (const std::string& text : dialogs.Texts()) EXPECT_EQ(text.find("WRONG"), std::string::npos);
}

TEST_F(Login, CorrectPasswordLogsInWhateverTheCaseAndBeyondFifteenCharacters) {
  const double smith = AddUser("Smith", "ABCDEFGHIJKLMNO", "T");
  AddUser("JONES", "JPASS");
  Answer({{"nobody", "x"}, {"sMiTh", "abcdefghijklmnoPQRST"}});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtWarning, "There are 2 attempts left,", ui::mrOk);
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_EQ(login.AfterLoginRuns, 1);
  EXPECT_EQ(login.Closed, 0);
  EXPECT_EQ(TLoginUtils::GetCurrentUserName(), "SMITH");
  EXPECT_EQ(TLoginUtils::GetCurrentUserNum(), smith);
  EXPECT_EQ(TLoginUtils::GetCurrentPassword(), "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(TLoginUtils::IsAdmin());
  EXPECT_EQ(shell::CurrentUserLevel, "T");
  EXPECT_EQ(login.UserLastName, "LastSmith");
  EXPECT_EQ(defaults_[0], "");  // two users: no name offered
}

// The company's print settings hold for every report from the login on, not only after System Defaults are
// saved: a report previews, or offers the print dialog, as they say.
TEST_F(Login, TheCompanysPrintSettingsHoldFromTheLogin) {
  AddUser("SMITH", "RIGHT");
  struct Case {
    const char* preview;
    const char* dialog;
  } cases[] = {{"T", "F"}, {"F", "T"}, {"F", "F"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("SHOWPREV ") + c.preview + ", SHOWPDLG " + c.dialog);
    Exec(Company(), "update SETUP set SHOWPREV = ?, SHOWPDLG = ?", {c.preview, c.dialog});
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = std::string(c.preview) != "T";
    coreui::ReportPrintSettings().ShowPrintDialog = std::string(c.dialog) != "T";
    Answer({{"smith", "right"}});
    TRecordingLogin login;
    login.LoginWithRetries();
    ASSERT_EQ(login.AfterLoginRuns, 1);
    EXPECT_EQ(coreui::ReportPrintSettings().ShowPreview, std::string(c.preview) == "T");
    EXPECT_EQ(coreui::ReportPrintSettings().ShowPrintDialog, std::string(c.dialog) == "T");
    TLoginUtils::ClearCurrentUser();
    Exec(Company(), "delete from CURUSERS");
  }
  coreui::ReportPrintSettings() = {};
}

TEST_F(Login, LevelsAndInactiveUsers) {
  const struct {
    const char* level;
    const char* active;
    const char* result;
  } cases[] = {{"T", "T", "T"}, {"F", "T", "F"}, {"", "T", "F"}, {"X", "T", "X"}, {"N", "T", "N"}, {"T", "F", "N"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "U" + std::to_string(++n);
    AddUser(name, "PW", c.level, c.active);
    TAppLogin login;
    EXPECT_EQ(login.CheckUserCredentials(name, "PW"), c.result) << name;
    EXPECT_EQ(login.CheckUserCredentials(name, "PX"), "X") << name;
  }
}

TEST_F(Login, AnEarlierDatabasesScrambledPasswordLogsInOnceAndIsReplacedByAHash) {
  // The earlier program kept PWORD as the typed capitals reversed with bit 7 set; the UTF-8 column holds each
  // of those characters as two bytes ("PW1" gives 0xB1 0xD7 0xD0).
  const double user = AddUser("OLDTIMER", "");
  const std::string scrambled = "\xC2\xB1\xC3\x97\xC3\x90";
  Exec(Company(), "update UNAMES set PWORD = ? where UNAM_UNIQNO = ?", {scrambled, user});
  TAppLogin login;
  EXPECT_EQ(login.CheckUserCredentials("OLDTIMER", shell::LoginPasswordText("pw2")), "X");
  EXPECT_EQ(login.CheckUserCredentials("OLDTIMER", shell::LoginPasswordText("1wp")), "X");  // the scrambled order
  EXPECT_EQ(Text(Company(), "select PWORD from UNAMES where USERNAME = 'OLDTIMER'"), scrambled);

  Answer({{"oldtimer", "pw1"}});
  TRecordingLogin first;
  first.LoginWithRetries();
  EXPECT_EQ(first.AfterLoginRuns, 1);
  EXPECT_EQ(TLoginUtils::GetCurrentUserNum(), user);
  const std::string stored = Text(Company(), "select PWORD from UNAMES where USERNAME = 'OLDTIMER'");
  EXPECT_TRUE(crypto::IsPasswordHash(stored));
  EXPECT_TRUE(crypto::CheckPassword("PW1", stored));
  // From now on the hash decides.
  EXPECT_EQ(TAppLogin().CheckUserCredentials("OLDTIMER", "PW1"), "F");
  EXPECT_EQ(TAppLogin().CheckUserCredentials("OLDTIMER", "PW2"), "X");
}

TEST_F(Login, InactiveUserIsToldAndTheProgramEnds) {
  AddUser("OLD", "PW", "F", "F");
  Answer({{"OLD", "PW"}});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError,
                 "Sorry - The User you have entered is not active at this time\r\nPlease contact your system "
                 "administrator for assistance.",
                 ui::mrOk);
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_TRUE(login.UserInactive);
  EXPECT_EQ(login.Closed, 1);
}

TEST_F(Login, CancelEndsWithoutAMessage) {
  SetAdminPassword("SECRET");
  Answer({{"", "", "", true}});
  TScriptedDialogs dialogs;
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_TRUE(shell::LoginCancelled);
  EXPECT_EQ(login.Closed, 1);
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(defaults_[0], "ADMIN");  // the one user's name, shown in capitals
}

TEST_F(Login, AdministratorWithoutPasswordMustChooseOneFirst) {
  // The fresh company's administrator has no password: the dialog is shown all the same.
  Answer({{"ADMIN", ""}, {"", "newsecret", "newsecret"}});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "This user has no password yet and must choose one now.", ui::mrOk);
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_EQ(login.AfterLoginRuns, 1);
  ASSERT_EQ(modes_.size(), 2u);
  EXPECT_EQ(modes_[1], TdlgLogon::TMode::ChangePassword);
  const std::string stored = Text(Company(), "select PWORD from UNAMES where USERNAME = 'ADMIN'");
  EXPECT_TRUE(crypto::IsPasswordHash(stored));
  EXPECT_TRUE(crypto::CheckPassword("NEWSECRET", stored));
  EXPECT_EQ(stored.find("NEWSECRET"), std::string::npos);
  EXPECT_EQ(TLoginUtils::GetCurrentUserName(), "ADMIN");
}

TEST_F(Login, UserWithoutPasswordIsNotLetInOtherwise) {
  const struct {
    TAnswer login, choose;
    const char* error;  // the message before the retry warning, if any
  } cases[] = {
      {{"ADMIN", "GUESS"}, {}, nullptr},                                         // typed something: wrong password
      {{"ADMIN", ""}, {"", "ONE", "ONF"}, "didn`t match - Please re-enter"},     // confirmation differs
      {{"ADMIN", ""}, {"", "", ""}, "didn`t match - Please re-enter"},           // an empty new password
      {{"ADMIN", ""}, {"", "", "", true}, nullptr},                              // cancelled
  };
  for (const auto& c : cases) {
    answers_.clear();
    answers_.push_back(c.login);
    if (!c.login.second.size()) answers_.push_back(c.choose);
    if (c.error) answers_.push_back({"", "", "", true});  // the choice dialog, kept open after the error, cancelled
    answers_.push_back({"", "", "", true});
    TScriptedDialogs dialogs;
    if (!c.login.second.size())
      dialogs.Expect(TMsgDlgType::mtInformation, "must choose one now", ui::mrOk);
    if (c.error) dialogs.Expect(TMsgDlgType::mtError, c.error, ui::mrOk);
    dialogs.Expect(TMsgDlgType::mtWarning, "There are 2 attempts left,", ui::mrOk);
    TRecordingLogin login;
    login.LoginWithRetries();
    EXPECT_EQ(login.AfterLoginRuns, 0);
    EXPECT_EQ(Text(Company(), "select PWORD from UNAMES where USERNAME = 'ADMIN'"), "");
  }
}

TEST_F(Login, SecondSessionOfTheSameUserOnThisComputerIsRefused) {
  const double smith = AddUser("SMITH", "PW");
  TAppLogin probe;
  ASSERT_EQ(probe.RegisterUserSession("SMITH", "PW"), TAppLogin::lrLoggedIn);
  const std::string address = probe.LocalAddress, host = probe.LocalHostName;
  Exec(Company(), "execute procedure USLOGIN3 (?, ?, CURRENT_TIMESTAMP, ?, ?, 'N', -1, 0, '')",
       {"SMITH", smith, address, host});

  // Another instance of the program runs here, so the row is a live session.
  os::TNamedLock otherProgram;
  ASSERT_TRUE(otherProgram.TryAcquire(shell::ApplicationTitle + "#1"));
  Answer({{"smith", "pw"}});
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtError, "Sorry - You can not run using the same user name", ui::mrOk);
    TRecordingLogin login;
    login.LoginWithRetries();
    EXPECT_TRUE(shell::DuplicateSession);
    EXPECT_TRUE(shell::SessionRefused);
    EXPECT_EQ(login.Closed, 1);
    EXPECT_EQ(login.AfterLoginRuns, 0);
  }
  // Once no other instance runs here, the row is left over from a program that ended abnormally.
  otherProgram.Release();
  shell::DuplicateSession = shell::SessionRefused = false;
  Answer({{"smith", "pw"}});
  TScriptedDialogs dialogs;
  TRecordingLogin login;
  login.LoginWithRetries();
  EXPECT_EQ(login.AfterLoginRuns, 1);
  EXPECT_FALSE(shell::SessionRefused);
  EXPECT_EQ(CurUsers(), 0);
}

// The login gives the screens the grid right of the user who logged in (USETUP.GRIDDEF "T"): a screen closed by
// that user has its grid layout written; one closed by a user without the right, or without a set-up row, does
// not. The right is asked at each close, so a change to the user's set-up holds from then on.
TEST_F(Login, OnlyAUserWhoKeepsGridLayoutsHasAClosedScreensLayoutWritten) {
  coreui_tests::TProgramFolder program;
  shell::InstallLoginServices();
  struct Case {
    const char* user;
    const char* gridDef;  // null: no USETUP row
    bool written;
  };
  for (const Case& c : {Case{"KEEPER", "T", true}, Case{"PLAIN", "F", false}, Case{"NOSETUP", nullptr, false}}) {
    SCOPED_TRACE(c.user);
    const double number = AddUser(c.user, "PW");
    if (c.gridDef) Exec(Company(), "insert into USETUP (USET_UNAM_UNIQNO, GRIDDEF) values (?, ?)", {number, c.gridDef});
    TAppLogin login;
    ASSERT_EQ(login.RegisterUserSession(c.user, "PW"), TAppLogin::lrLoggedIn);
    ui::TOwned<ui::TForm> screen(ui::Create<ui::TForm>(nullptr));
    screen->SetName("frmList");
    auto* grid = new ui::TDBGrid(screen.get());
    grid->SetName("grdList");
    grid->CreateColumn({}, "Code", "colCode")->SetWidth(140);
    coreui::SaveGridLayout(*screen);
    EXPECT_EQ(std::filesystem::exists(coreui::GridLayoutFilePath()), c.written) << coreui::GridLayoutFilePath();
    if (c.gridDef) {
      Exec(Company(), "update USETUP set GRIDDEF = ? where USET_UNAM_UNIQNO = ?",
           {std::string(c.written ? "F" : "T"), number});
      EXPECT_EQ(coreui::UserMayDefineGrids(), !c.written);
    }
    TLoginUtils::ClearCurrentUser();
  }
  EXPECT_FALSE(coreui::UserMayDefineGrids()) << "nobody logged in";
}

// A refused change keeps the dialog open over what was typed: the person corrects it there, or cancels.
TEST_F(Login, PasswordChange) {
  AddUser("SMITH", "OLDPASS");
  TAppLogin login;
  ASSERT_EQ(login.CheckUserCredentials("SMITH", "OLDPASS"), "F");
  TLoginUtils::SetCurrentUserName("SMITH");
  const struct {
    TAnswer change;
    bool changed;
  } cases[] = {
      {{"wrong", "NEWPASS", "NEWPASS"}, false},
      {{"OLDPASS", "NEWPASS", "NEWPAS"}, false},   // the confirmation a prefix of the new password
      {{"OLDPASS", "", ""}, false},                // no empty passwords
      {{"oldpass", "newpass", "newpass"}, true},
      {{"OLDPASS", "OTHER", "OTHER"}, false},      // the old one no longer counts
  };
  const char* const refused =
      "There is an error either with your Old Password or the New and Confirm Password didn`t match - Please re-enter";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change.first + "/" + c.change.second + "/" + c.change.third);
    Answer({c.change});
    TScriptedDialogs dialogs;
    if (c.changed) {
      dialogs.Expect(TMsgDlgType::mtInformation, "Your Password was changed successfully", ui::mrOk);
    } else {
      dialogs.Expect(TMsgDlgType::mtError, refused, ui::mrOk);
      Answer({{"", "", "", true}});  // the same dialog, still open after the error, cancelled
    }
    login.mnuChangePasswordClick();
    EXPECT_TRUE(answers_.empty());
    // After the error the dialog came back as it was left: the current password still in its field.
    if (!c.changed) { EXPECT_EQ(defaults_.back(), base::UpperCase(c.change.first)); }
  }
  EXPECT_EQ(login.CheckUserCredentials("SMITH", "NEWPASS"), "F");
  EXPECT_EQ(login.CheckUserCredentials("SMITH", "OLDPASS"), "X");
  EXPECT_EQ(modes_.back(), TdlgLogon::TMode::ChangePassword);

  // A wrong current password corrected in the dialog that stayed: the change is made.
  Answer({{"WRONG", "THIRD", "THIRD"}, {"NEWPASS", "THIRD", "THIRD"}});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, refused, ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtInformation, "Your Password was changed successfully", ui::mrOk);
  login.mnuChangePasswordClick();
  EXPECT_TRUE(answers_.empty());
  EXPECT_EQ(login.CheckUserCredentials("SMITH", "THIRD"), "F");
}

TEST_F(ShellDbTest, SetUserPasswordStoresOnlyAHash) {
  EXPECT_TRUE(shell::SetUserPassword("admin", "S3CRET"));
  const std::string stored = Text(Company(), "select PWORD from UNAMES where USERNAME = 'ADMIN'");
  EXPECT_TRUE(crypto::CheckPassword("S3CRET", stored));
  EXPECT_EQ(stored.find("S3CRET"), std::string::npos);
  EXPECT_EQ(stored.find("TERC3S"), std::string::npos);
  EXPECT_FALSE(shell::SetUserPassword("admin", ""));
  EXPECT_FALSE(shell::SetUserPassword("nobody", "X"));
}

// The left side holds the installation's "Logon.jpg" when it has one; without it, a picture of the icon theme.
TEST(LogonDialog, ItsLeftSideShowsAPictureWithoutTheInstallationsOwn) {
  ASSERT_FALSE(os::FileExists(os::ProgramFolderFile("Logon.jpg")));
  TdlgLogon* dialog = ui::Create<TdlgLogon>(&ui::Application());
  EXPECT_FALSE(dialog->imgLogon->Picture().Empty());
  EXPECT_EQ(dialog->imgLogon->Picture().IconName(), "avatar-default");
  EXPECT_TRUE(dialog->imgLogon->Center);
  dialog->Free();
}

TEST(LogonDialog, KeysAndModes) {
  testing_support::TModalScript none;
  TdlgLogon* dialog = ui::Create<TdlgLogon>(&ui::Application());
  dialog->PrepareControls();
  EXPECT_EQ(dialog->edtPW->PasswordChar(), U'*');
  dialog->edtUN->UserType("ab");
  EXPECT_EQ(dialog->edtUN->Text(), "AB");
  char32_t enter = U'\r';
  dialog->edtPWKeyPress(enter);
  EXPECT_EQ(enter, 0u);
  EXPECT_EQ(dialog->ModalResult(), ui::mrOk);
  dialog->Free();

  dialog = ui::Create<TdlgLogon>(&ui::Application());
  dialog->SetMode(TdlgLogon::TMode::ChangePassword);
  dialog->PrepareControls();
  EXPECT_EQ(dialog->Caption(), "Change Password");
  EXPECT_EQ(dialog->lblUN->Caption(), "Current Password");
  EXPECT_EQ(dialog->lblPW->Caption(), "New Password");
  EXPECT_TRUE(dialog->edtVP->Visible());
  EXPECT_EQ(dialog->edtUN->PasswordChar(), U'*');
  EXPECT_EQ(dialog->lblUN->Left(), dialog->lblVP->Left());
  EXPECT_EQ(dialog->edtPW->Left(), dialog->edtVP->Left());
  enter = U'\r';
  dialog->edtPWKeyPress(enter);
  EXPECT_EQ(dialog->ModalResult(), ui::mrNone);  // on to the confirmation
  enter = U'\r';
  dialog->edtVPKeyPress(enter);
  EXPECT_EQ(dialog->ModalResult(), ui::mrOk);
  dialog->Free();
}

}  // namespace

namespace {

TEST(LoginPasswordText, CapitalsAndFifteenCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"secret", "SECRET"},
      {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNO"},
      {"", ""},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9"},  // sixteen accented letters: fifteen kept whole
  };
  for (const auto& [typed, kept] : cases) EXPECT_EQ(shell::LoginPasswordText(typed), kept) << typed;
}

}  // namespace

namespace {

TEST(KeyLog, PasswordEntriesKeepTheirKeysOut) {
  shell::TdlgLogon* dialog = ui::Create<shell::TdlgLogon>(&ui::Application());
  EXPECT_TRUE(shell::KeyLogRecordsKeys(dialog->edtUN));
  EXPECT_FALSE(shell::KeyLogRecordsKeys(dialog->edtPW));
  EXPECT_FALSE(shell::KeyLogRecordsKeys(dialog->edtVP));
  EXPECT_TRUE(shell::KeyLogRecordsKeys(dialog->bbnOK));
  dialog->SetMode(shell::TdlgLogon::TMode::ChangePassword);
  dialog->PrepareControls();
  EXPECT_FALSE(shell::KeyLogRecordsKeys(dialog->edtUN));  // the current password
  dialog->Free();
}

}  // namespace
