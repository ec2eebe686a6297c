/*
 * Logs a user in at start-up and changes passwords, working on the UNAMES and CURUSERS tables.
 * LoginWithRetries loops over RunLoginDialog, which passes the typed name and password to
 * RegisterUserSession; that checks them, clears stale session rows and looks for a second session.
 * The outcome comes back as an lr code plus the shared flag DuplicateSession, which the loop reads
 * before the code. The user's number, level and admin flag are set only once the credentials pass.
 */
#include "areas/shell/startup/app_login.h"

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/logon_dialog.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/usetup_utils.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/host.h"
#include "platform/os/terminal_client.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace shell {

namespace {

// Password is the stored PWORD value, empty for a user who has not chosen one yet. Active counts
// as yes only when it is exactly "T".
struct TUserRow {
  double Number = 0;
  std::string UserName, Password, Level, Active, FirstName, LastName;
};

// If two names differ only in case, the row with the lowest UNAM_UNIQNO wins. When nothing
// matches, the caller's row stays as it was.
bool FindUser(const std::string& userName, TUserRow& row) {
  db::TQuery q;
  q.SQL.SetText(
      "select UNAM_UNIQNO, USERNAME, PWORD, ADLEVEL, ACTIVEUSER, FIRSTNAME, LASTNAME from UNAMES "
      "where UPPER(USERNAME) = UPPER(:USERNAME) order by UNAM_UNIQNO");
  q.ParamByName("USERNAME").SetAsString(userName);
  q.Open();
  if (q.IsEmpty()) return false;
  row.Number = q.FieldByName("UNAM_UNIQNO").AsFloat();
  row.UserName = q.FieldByName("USERNAME").AsString();
  row.Password = q.FieldByName("PWORD").AsString();
  row.Level = q.FieldByName("ADLEVEL").AsString();
  row.Active = q.FieldByName("ACTIVEUSER").AsString();
  row.FirstName = q.FieldByName("FIRSTNAME").AsString();
  row.LastName = q.FieldByName("LASTNAME").AsString();
  return true;
}

// Updates by number, so a user whose name differs only in case is left alone. Callers pass the
// plain text, because the hashing happens here.
void StorePasswordHash(double userNumber, const std::string& password) {
  db::TQuery u;
  u.SQL.SetText("update UNAMES set PWORD = :PWORD where UNAM_UNIQNO = :USERNUM");
  u.ParamByName("PWORD").SetAsString(HashUserPassword(password));
  u.ParamByName("USERNUM").SetAsFloat(userNumber);
  u.ExecSQL();
}

}  // namespace

bool SetUserPassword(const std::string& userName, const std::string& password) {
  TUserRow row;
  if (password.empty() || !FindUser(userName, row)) return false;
  StorePasswordHash(row.Number, password);
  return true;
}

void TAppLogin::CloseMainWindow() {
  if (ui::TForm* main = ui::Application().MainForm())
    main->Close();
  else
    ui::Application().Terminate();
}

// With MaxAttempts at 3, the first refusal warns of 2 attempts left, the second of 1, and the
// third, met with attemptsLeft at 1, closes the program. Cancelling, an inactive user or a second
// session closes it at once.
void TAppLogin::LoginWithRetries() {
  LoginAttemptsExceeded = false;
  UserInactive = false;
  int attemptsLeft = MaxAttempts;
  for (;;) {
    const int result = RunLoginDialog();
    // Must come before the switch: RegisterUserSession returns lrLoggedIn even when it found a
    // second session, so without this test a duplicate would reach AfterLogin.
    if (DuplicateSession) {
      ui::MessageDlg("Sorry - You can not run using the same user name", ui::TMsgDlgType::mtError, ui::mbOK);
      CloseMainWindow();
      return;
    }
    switch (result) {
      case lrInactive:
        UserInactive = true;
        ui::MessageDlg(
            "Sorry - The User you have entered is not active at this time\r\nPlease contact your system administrator "
            "for assistance.",
            ui::TMsgDlgType::mtError, ui::mbOK);
        CloseMainWindow();
        return;
      case lrRefused:
        if (attemptsLeft != 1) {
          --attemptsLeft;
          ui::MessageDlg(std::string("You have entered either the wrong Username or Password, There are ") +
                             std::to_string(attemptsLeft) + " attempts left," + "\r" +
                             "Please re-enter your details making sure both the name and password are filled in." +
                             "\r" + "Note :" + "\r" +
                             "(If this is your first time you have logged in, Use 'ADMIN' as the Username and the "
                             "password given when the company was made)",
                         ui::TMsgDlgType::mtWarning, ui::mbOK);
          continue;
        }
        LoginAttemptsExceeded = true;
        ui::MessageDlg("Sorry - You have exceeded your number of attempts", ui::TMsgDlgType::mtError, ui::mbOK);
        CloseMainWindow();
        return;
      case lrCancelled:
        CloseMainWindow();
        return;
      default:
        // Every report from here on follows the company's print settings (preview, print dialog).
        coreui::LoadReportPrintSettings();
        AfterLogin();
        return;
    }
  }
}

int TAppLogin::RunLoginDialog() {
  // This method runs once per attempt, so the flag keeps the commands from being added again on a
  // retry.
  if (!menusAdded_) {
    AddUserMenuCommands();
    menusAdded_ = true;
  }
  // A company with one user offers that user's name. Nobody logs in without the dialog: a user without
  // a password sets one first (CheckUserCredentials).
  std::string defaultUser;
  {
    // The inner block ends the query before the dialog opens. With no users or several,
    // defaultUser stays empty.
    db::TQuery q;
    q.SQL.SetText("select USERNAME, PWORD from unames");
    q.Open();
    if (q.RecordCount() == 1) defaultUser = base::LowerCase(q.FieldByName("USERNAME").AsString());
  }
  TLogonRec rec = TdlgLogon::ExecuteLogon(defaultUser);
  if (!rec.OK) return lrCancelled;
  return RegisterUserSession(rec.UserName, LoginPasswordText(rec.Password));
}

// In a terminal session the client's address and name are used, so the same user on two client
// machines does not count as a duplicate on the shared host.
void TAppLogin::FindComputer() {
  LocalAddress.clear();
  LocalHostName.clear();
  const os::TTerminalClientInfo& terminal = os::TerminalClientInfo();
  if (terminal.Present) {
    LocalAddress = terminal.ClientAddress;
    LocalHostName = terminal.ClientName;
    return;
  }
  std::string error;
  os::GetHostNameAndAddress(LocalHostName, LocalAddress, error);
}

void TAppLogin::PurgeStaleSessions() {
  if (ShellHooks().PurgeUnreachableSessions) ShellHooks().PurgeUnreachableSessions();
  // Another running instance may own a live row for this host. Deleting that row would hide its
  // session from the duplicate check.
  if (OtherInstanceRunsHere()) return;
  std::string host, address, error;
  if (!os::GetHostNameAndAddress(host, address, error)) return;
  db::TQuery d;
  d.SQL.SetText("delete from CURUSERS where LOCALIP = :locip and HOSTNAMES = :hostname");
  d.ParamByName("locip").SetAsString(address);
  d.ParamByName("hostname").SetAsString(host);
  d.ExecSQL();
}

// The typed password is recorded before the check because SetFirstPassword may replace it with the
// newly chosen one. The user name is recorded even for a refused attempt, so a current user name
// does not prove a login.
int TAppLogin::RegisterUserSession(const std::string& userName, const std::string& password) {
  TLoginUtils::SetCurrentPassword(password);
  const std::string level = CheckUserCredentials(userName, password);
  TLoginUtils::SetCurrentUserName(base::UpperCase(userName));
  CreateMessageWindow();
  if (ShellHooks().CreateMessageWindow) ShellHooks().CreateMessageWindow();
  if (level == "X") return lrRefused;
  if (level == "N") return lrInactive;
  // Asked afresh at each save, so a change in the user's set-up holds from the next screen closed.
  coreui::SetGridLayoutRightCheck([] { return TUSetupUtils::GetGridDef(); });
  // Has to run before the count below, or a row left behind by a program that ended abnormally
  // could be taken for a second session.
  PurgeStaleSessions();
  SessionRefused = false;
  FindComputer();
  {
    db::TQuery q;
    q.SQL.SetText(
        "select count(*) as iCount from curusers where usname=:usname and LOCALIP=:locip and HOSTNAMES=:hostname");
    q.ParamByName("usname").SetAsString(TLoginUtils::GetCurrentUserName());
    q.ParamByName("locip").SetAsString(LocalAddress);
    q.ParamByName("hostname").SetAsString(LocalHostName);
    q.Open();
    if (q.FieldByName("iCount").AsInteger() > 0) SessionRefused = DuplicateSession = true;
  }
  ApplyUserMenuRights(level);
  return lrLoggedIn;
}

// The password is judged before the active flag, so a wrong password for an inactive user gives
// "X", and "N" comes only after a match.
std::string TAppLogin::CheckUserCredentials(const std::string& userName, const std::string& password) {
  TUserRow row;
  if (!FindUser(userName, row)) return "X";
  const bool active = row.Active == "T";
  if (row.Password.empty()) {
    if (!password.empty()) return "X";
    // Tested here as well as below, so that an inactive user is not asked to choose a password.
    if (!active) return "N";
    if (!SetFirstPassword(row.Number)) return "X";
  } else if (!UserPasswordMatches(password, row.Password)) {
    return "X";
  } else if (PasswordNeedsRehash(row.Password)) {
    // The plain text is at hand only now, and the match has just proved it right, so this is the
    // moment to renew the stored hash.
    StorePasswordHash(row.Number, password);
  }
  if (!active) return "N";
  // A row without a level is an ordinary user.
  const std::string level = row.Level.empty() ? std::string("F") : row.Level.substr(0, 1);
  // A stored level starting with X or N would read as a refusal to the caller, so it returns
  // before the current user's values are set. Otherwise the first letter decides: "TRUE" becomes
  // "T", an administrator.
  if (level == "X" || level == "N") return level;
  CurrentUserLevel = level;
  TLoginUtils::SetCurrentUserNum(row.Number);
  TLoginUtils::SetIsAdmin(level == "T");
  UserLastName = base::Trim(row.LastName);
  UserFirstName = base::Trim(row.FirstName);
  return level;
}

// Uses the password-change dialog, whose UserName field carries the current password; it must be
// blank here. Cancelling gives false, which the caller turns into "X", so it costs an attempt.
bool TAppLogin::SetFirstPassword(double userNumber) {
  ui::MessageDlg(
      "This user has no password yet and must choose one now.\r\nLeave Current Password blank and type the new "
      "password twice.",
      ui::TMsgDlgType::mtInformation, ui::mbOK);
  const TLogonRec rec = TdlgLogon::ExecuteChangePassword([](const TLogonRec& typed) {
    const std::string fresh = LoginPasswordText(typed.Password);
    return LoginPasswordText(typed.UserName).empty() && !fresh.empty() && LoginPasswordText(typed.Confirm) == fresh;
  });
  if (!rec.OK) return false;
  const std::string fresh = LoginPasswordText(rec.Password);
  StorePasswordHash(userNumber, fresh);
  // Replaces the empty password that RegisterUserSession recorded before the check.
  TLoginUtils::SetCurrentPassword(fresh);
  return true;
}

bool TAppLogin::ChangeUserPassword(const std::string& currentPassword, const std::string& newPassword) {
  TUserRow row;
  if (newPassword.empty() || !FindUser(TLoginUtils::GetCurrentUserName(), row)) return false;
  // A user with no stored password matches only an empty current password; the hash comparison is
  // left out.
  const bool matches = row.Password.empty() ? currentPassword.empty() : UserPasswordMatches(currentPassword, row.Password);
  if (!matches) return false;
  StorePasswordHash(row.Number, newPassword);
  return true;
}

// The check given to the dialog also does the work: once both new entries agree, it calls
// ChangeUserPassword, which stores the hash or refuses a wrong current password or an empty new
// one.
void TAppLogin::mnuChangePasswordClick() {
  const TLogonRec rec = TdlgLogon::ExecuteChangePassword([this](const TLogonRec& typed) {
    const std::string fresh = LoginPasswordText(typed.Password);
    return LoginPasswordText(typed.Confirm) == fresh && ChangeUserPassword(LoginPasswordText(typed.UserName), fresh);
  });
  if (rec.OK) ui::MessageDlg("Your Password was changed successfully", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

}  // namespace shell
