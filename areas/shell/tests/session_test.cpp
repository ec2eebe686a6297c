/*
 * Checks the records kept about users at work: sessions in CURUSERS, events in USLOG, screen
 * locks, and lookups of names and menu lists in UNAMES. The current user is static state in
 * TLoginUtils, so a test sets it before calling code that acts for that user, and can play several
 * users in turn within one process. InstallLoginServices is called before the tests that log
 * events or use the shared core routines, since those reach the current user through it.
 */
#include "areas/shell/users/user_session.h"

#include "areas/shell/startup/cipher.h"
#include "core/data/modules/program_state.h"

#include "core/data/modules/data_spc.h"
#include "platform/base/strings.h"
#include "platform/os/host.h"
#include "shell_fixture.h"

namespace {

using shell::TLoginUtils;
using shell_test::ShellDbTest;
using testing_support::TScriptedDialogs;

class Session : public ShellDbTest {
 protected:
  // Sets only who the current user is. The CURUSERS row comes from TUserSession::LoginUser.
  void LogIn(const std::string& name, double number) {
    TLoginUtils::SetCurrentUserName(name);
    TLoginUtils::SetCurrentUserNum(number);
  }
  // Inputs are bound by position, and a procedure without inputs gets an empty list. The count is
  // read before Unprepare, which leaves the procedure ready for another call, as with spcUserCount
  // below.
  int SpcCount(db::TStoredProc& proc, const std::vector<base::Variant>& inputs = {}) {
    core::TDataSpc::SetParamsByPosition(proc, inputs);
    proc.ExecProc();
    const int n = proc.ParamByName("UCOUNT").AsInteger();
    proc.Unprepare();
    return n;
  }
  core::TDataSpc spc_;
};

TEST_F(Session, LoginRegistersTheComputerAndLogoutEndsIt) {
  LogIn("SMITH", 77);
  shell::TUserSession session;
  ASSERT_TRUE(session.LoginUser());
  std::string host, address, error;
  // The expected host and address are asked of the machine at run time, because they differ
  // wherever the test runs.
  os::GetHostNameAndAddress(host, address, error);
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL.SetText("select USNAME, USID, LOCALIP, HOSTNAMES, ISTERMI, SESSID, POSSIONID, SERVERIP, LOGINTIME from CURUSERS");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("USNAME").AsString(), "SMITH");
  EXPECT_EQ(q.FieldByName("USID").AsFloat(), 77);
  EXPECT_EQ(q.FieldByName("LOCALIP").AsString(), address);
  EXPECT_EQ(q.FieldByName("HOSTNAMES").AsString(), host);
  EXPECT_EQ(q.FieldByName("ISTERMI").AsString(), "N");
  EXPECT_EQ(q.FieldByName("SESSID").AsInteger(), -1);
  EXPECT_EQ(q.FieldByName("POSSIONID").AsInteger(), 0);
  EXPECT_FALSE(q.FieldByName("LOGINTIME").IsNull());
  q.Close();
  // The host name is available once a session has been registered and is empty again after
  // EndSession, as the last check shows.
  EXPECT_EQ(shell::ProgramHostName(), host);
  EXPECT_TRUE(TLoginUtils::UserIsLoggedIn(77));

  // A second user signs on while the first session is still open, so the total is 2 but the count
  // for number 77 alone stays 1.
  LogIn("JONES", 88);
  shell::TUserSession other;
  other.LoginUser();
  EXPECT_EQ(SpcCount(spc_.spcUserCount), 2);
  EXPECT_EQ(SpcCount(spc_.spcgetuserid, {77.0}), 1);

  // SMITH is made the current user again before his session ends, and the Logout entry must carry
  // 77, not 88. Only his row goes; JONES stays logged in and the total drops from 2 to 1.
  LogIn("SMITH", 77);
  shell::InstallLoginServices();
  session.EndSession();
  EXPECT_FALSE(TLoginUtils::UserIsLoggedIn(77));
  EXPECT_TRUE(TLoginUtils::UserIsLoggedIn(88));
  EXPECT_EQ(SpcCount(spc_.spcUserCount), 1);
  EXPECT_EQ(Text(Company(), "select MONAME || '/' || DESCRIPT from USLOG"), "Main Form/Logout");
  EXPECT_EQ(Text(Company(), "select cast(USLOG_USERNUM as integer) from USLOG"), "77");
  EXPECT_TRUE(shell::ProgramHostName().empty());
}

// The fixture clears the current user, so there is nobody to register. LoginUser answers false,
// and ending a session that never began writes neither a session nor a log entry.
TEST_F(Session, NoUserNoSession) {
  shell::TUserSession session;
  EXPECT_FALSE(session.LoginUser());
  session.EndSession();
  EXPECT_EQ(Count(Company(), "select count(*) from CURUSERS"), 0);
  EXPECT_EQ(Count(Company(), "select count(*) from USLOG"), 0);
}

TEST_F(Session, UserEventsAreLoggedWithTheClientTime) {
  LogIn("SMITH", 12);
  shell::InstallLoginServices();
  // Pins the client's clock, so that TRDATE can be compared exactly; a time taken from the
  // database server would not match.
  testing_support::TTestClock clock(base::EncodeDateTime(2024, 3, 5, 14, 30, 0, 0));
  spc_.LogUserEvent("Main Form", "Login");
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL.SetText("select USLOG_ID, USLOG_USERNUM, TRDATE, MONAME, DESCRIPT from USLOG");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_GT(q.FieldByName("USLOG_ID").AsFloat(), 0);
  EXPECT_EQ(q.FieldByName("USLOG_USERNUM").AsFloat(), 12);
  EXPECT_EQ(base::DateTimeToStr(q.FieldByName("TRDATE").AsDateTime()), "2024-03-05 14:30:00");
  EXPECT_EQ(q.FieldByName("DESCRIPT").AsString(), "Login");
}

// The user must really exist in UNAMES, because the lock holds only a number and the warning has
// to show the name SMITH.
TEST_F(Session, ScreenLocks) {
  const double smith = AddUser("SMITH", "PW");
  LogIn("SMITH", smith);
  double holder = 0;
  base::TDateTime since;
  TLoginUtils::GetScreenLock("MRP", holder, since);
  // A holder of -1 with a time of 0 means that the screen is free; the same holder comes back once
  // the lock is removed.
  EXPECT_EQ(holder, -1);
  EXPECT_EQ(since.value, 0);
  EXPECT_TRUE(TLoginUtils::LockScreen("MRP"));
  TLoginUtils::GetScreenLock("MRP", holder, since);
  EXPECT_EQ(holder, smith);
  EXPECT_GT(since.value, 40000);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Error: Attempted to lock a screen that was already locked", ui::mrOk);
    // A lock is not re-entrant: even the user who holds it gets the error box and false.
    EXPECT_FALSE(TLoginUtils::LockScreen("MRP"));
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Another user (SMITH) is currently logged in to the MRP screen \r",
                   ui::mrOk);
    TLoginUtils::ShowScreenLockedMessage("MRP", "MRP");
    EXPECT_NE(dialogs.Shown()[0].Text.find("Only one user at a time is allowed to use the MRP screen.  You can clear "
                                           "this screen lock\r\nby accessing the Screen Lock tab"),
              std::string::npos);
  }
  // The table itself keeps a second lock of the same screen out.
  EXPECT_THROW(Exec(Company(), "insert into SCREENLOCK (SCREENLOCK_ID, SCREENLOCK_SCREEN) values (-1, 'MRP')"),
               db::EDatabaseError);
  TLoginUtils::RemoveScreenLock("MRP");
  TLoginUtils::GetScreenLock("MRP", holder, since);
  EXPECT_EQ(holder, -1);
}

TEST_F(Session, UserQueries) {
  const double smith = AddUser("SMITH", "PW");
  // Only the number is set, so the names must be looked up by it. AddUser builds them from the
  // user name, giving FirstSMITH and LastSMITH.
  TLoginUtils::SetCurrentUserNum(smith);
  EXPECT_EQ(TLoginUtils::GetFirstName(), "FirstSMITH");
  EXPECT_EQ(TLoginUtils::GetLastName(), "LastSMITH");
  // Number 0 stands for the current user here, while an unknown number such as -5 gives an empty
  // text.
  EXPECT_EQ(TLoginUtils::GetLastFirstName(0), "LastSMITH, FirstSMITH");
  EXPECT_EQ(TLoginUtils::GetLastFirstName(-5), "");
  EXPECT_EQ(TLoginUtils::GetUserNameByID(smith), "SMITH");
  EXPECT_EQ(TLoginUtils::GetUserIDByName("SMITH"), smith);
  // An unknown name gives 0 rather than an error.
  EXPECT_EQ(TLoginUtils::GetUserIDByName("NOBODY"), 0);
  // An empty company name is read again; a found one is kept.
  EXPECT_EQ(TLoginUtils::GetCompany(), "");
  Exec(Company(), "update SETUP set COMPANY = '  Vyx Sample Company '");
  // This call reads the name, with the outer spaces trimmed, and keeps it. The change to "Other"
  // is therefore not seen by the GetCompany call after it.
  EXPECT_TRUE(TLoginUtils::IsSampleCompany());
  Exec(Company(), "update SETUP set COMPANY = 'Other'");
  EXPECT_EQ(TLoginUtils::GetCompany(), "Vyx Sample Company");
}

TEST_F(Session, SharedRoutinesReadTheUsersMenuList) {
  const double smith = AddUser("SMITH", "PW");
  // The list is stored enciphered with a key made from the user's own name, so the reader needs
  // the right current user to get it back.
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuStockItems,mnuJobs", shell::MakeCipherKey("SMITH"), true), smith});
  shell::InstallLoginServices();
  LogIn("SMITH", smith);
  shell::CurrentUserLevel = "F";
  EXPECT_EQ(core::CurrentUserName(), "SMITH");
  EXPECT_EQ(core::GetUserMenuList(), "mnuStockItems,mnuJobs");
  // A list enciphered under another name is no list at all.
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuStockItems", shell::MakeCipherKey("JONES"), true), smith});
  EXPECT_NE(core::GetUserMenuList(), "mnuStockItems");
  // The level is a global variable, so it is cleared for whatever runs next.
  shell::CurrentUserLevel.clear();
}

// The insert gives no WEBLINKS_ID, so the database has to supply one. If it were missing,
// std::stod would throw on the empty text and fail the test.
TEST_F(ShellDbTest, WebLinksGetTheirRowIdentifier) {
  Exec(Company(), "insert into WEBLINKS (LINK, DESCRIPT) values ('https://a.example', 'A')");
  EXPECT_GT(std::stod(Text(Company(), "select WEBLINKS_ID from WEBLINKS")), 0);
}

}  // namespace

