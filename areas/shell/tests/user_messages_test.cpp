// Messages between sessions and the logging off of sessions, over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "areas/shell/users/user_message_flags.h"
#include "areas/shell/users/user_messages.h"
#include "areas/shell/users/user_session.h"
#include "shell_fixture.h"

namespace {

using shell::TfrmMessage;
using shell_test::ShellDbTest;
using testing_support::TScriptedDialogs;

// A loopback port nobody listens on, from the given one on.
uint16_t FreePort(uint16_t from) {
  // Tries up to 300 ports by listening on each for a moment. The probe goes when the function
  // returns, which leaves the port for the caller; 0 means none of them was free.
  for (uint16_t port = from; port < from + 300; ++port) {
    net::TTcpLineServer probe([](const std::string&, const std::string&) {});
    if (probe.Start(port, "127.0.0.1")) return port;
  }
  return 0;
}

// Gives each test a message window on loopback that belongs to SMITH on computer PC2. Sessions are
// rows in CURUSERS, written by Register, and the window does not listen until a test calls Listen
// or StartListener, so the port range can be set first.
class UserMessages : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    shell::ResetUserMessageFlags();
    // The port range and the address are shared by all message windows. They are saved here and
    // put back in TearDown.
    savedFirst_ = TfrmMessage::FirstPort;
    savedLast_ = TfrmMessage::LastPort;
    savedAddress_ = TfrmMessage::ListenAddress;
    TfrmMessage::ListenAddress = "127.0.0.1";
    me_ = AddUser("SMITH", "x");
    shell::TLoginUtils::SetCurrentUserNum(me_);
    shell::TLoginUtils::SetCurrentUserName("SMITH");
    // The window takes a session as this program's own by its user and computer, so rows
    // registered for SMITH on PC2 stand for it.
    shell::ProgramHostName() = "PC2";
    window = shell::CreateMessageWindow();
  }
  void TearDown() override {
    ui::Application().ProcessMessages();  // frees the windows released by their close
    shell::FreeMessageWindow();
    TfrmMessage::FirstPort = savedFirst_;
    TfrmMessage::LastPort = savedLast_;
    TfrmMessage::ListenAddress = savedAddress_;
    shell::ProgramHostName().clear();
    shell::ResetUserMessageFlags();
    shell::TLoginUtils::SetIsAdmin(false);
    ShellDbTest::TearDown();
  }
  // A port of 0 is stored as null, which stands for a session that has not recorded a port yet.
  void Register(double id, const std::string& user, double usid, const std::string& host, const std::string& ip,
                int port) {
    Exec(Company(),
         "insert into CURUSERS (CURUSERS_ID, USNAME, USID, LOGINTIME, LOCALIP, HOSTNAMES, SERVERPORT, ISTERMI) "
         "values (?, ?, ?, current_timestamp, ?, ?, ?, 'N')",
         {id, user, usid, ip, host, port > 0 ? base::Variant(port) : base::Variant::Null()});
  }
  // Lets the connection threads hand over their lines, a bounded number of times.
  void PumpUntil(const std::function<bool()>& done) {
    // Waits about two seconds at most, 200 rounds of 10 milliseconds. Running out of time is no
    // failure here; the check after the call reports it.
    for (int i = 0; i < 200 && !done(); ++i) {
      ui::Application().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void Listen() {
    const uint16_t base = FreePort(30558);
    ASSERT_NE(base, 0);
    // The range is six ports wide, so the window can still start if the first one has been taken
    // meanwhile.
    TfrmMessage::FirstPort = base;
    TfrmMessage::LastPort = base + 5;
    window->StartListener();
    ASSERT_TRUE(window->Listening());
  }

  TfrmMessage* window = nullptr;
  double me_ = 0;
  int savedFirst_ = 0, savedLast_ = 0;
  std::string savedAddress_;
};

TEST_F(UserMessages, ASecondProgramOnTheComputerListensOnTheNextPortAndRecordsIt) {
  const uint16_t base = FreePort(30658);
  ASSERT_NE(base, 0);
  net::TTcpLineServer firstProgram([](const std::string&, const std::string&) {});
  // The first program holds the first port of the range, so the window has to move on to base + 1.
  ASSERT_TRUE(firstProgram.Start(base, "127.0.0.1"));
  TfrmMessage::FirstPort = base;
  TfrmMessage::LastPort = base + 99;
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", 0);
  Register(2, "SMITH", me_, "PC9", "10.0.0.9", 0);  // the same user elsewhere keeps its own port
  window->StartListener();
  ASSERT_TRUE(window->Listening());
  EXPECT_EQ(window->ListenPort(), base + 1);
  EXPECT_EQ(Text(Company(), "select SERVERPORT from CURUSERS where CURUSERS_ID = 1"), std::to_string(base + 1));
  // Coalesce turns the null of the session on PC9 into 0, so the check shows that its port was
  // left unset.
  EXPECT_EQ(Text(Company(), "select coalesce(SERVERPORT, 0) from CURUSERS where CURUSERS_ID = 2"), "0");
}

TEST_F(UserMessages, WithNoPortFreeItRunsWithoutAListenerAndSaysSoOnce) {
  const uint16_t base = FreePort(30758);
  ASSERT_NE(base, 0);
  net::TTcpLineServer other([](const std::string&, const std::string&) {});
  ASSERT_TRUE(other.Start(base, "127.0.0.1"));
  TfrmMessage::FirstPort = base;
  // First and last port are the same and that one is taken, so there is nothing to move on to.
  TfrmMessage::LastPort = base;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "runs without receiving messages", ui::mrOk);
  window->StartListener();
  // Only one dialog is scripted for two starts, so the second has to stay silent.
  window->StartListener();
  EXPECT_FALSE(window->Listening());
}

TEST_F(UserMessages, AHiddenWindowCollectsMessagesOfRegisteredSessionsOnly) {
  Listen();
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", window->ListenPort());
  // A line starts with its kind, 1 for a message, then "brulvan:" and the text. The window drops
  // that prefix and keeps "PC1:SMITH> hello".
  ASSERT_TRUE(net::SendTcpLine("127.0.0.1", static_cast<uint16_t>(window->ListenPort()), "1brulvan:PC1:SMITH> hello"));
  PumpUntil([&] { return !window->History().empty(); });
  EXPECT_EQ(window->History(), std::vector<std::string>{"PC1:SMITH> hello"});
  // Asking also clears the flag, which is why the same question further down answers false until a
  // new message is accepted.
  EXPECT_TRUE(shell::TakeMessageWaiting());
  // Short lines, other kinds and computers without a session are ignored.
  window->TakeLine("1brulvan", "127.0.0.1");
  window->TakeLine("3brulvan:x", "127.0.0.1");
  window->TakeLine("1brulvan:EVIL:X> spoofed", "10.1.2.3");
  EXPECT_EQ(window->History().size(), 1u);
  EXPECT_FALSE(shell::TakeMessageWaiting());
}

TEST_F(UserMessages, ATerminateNoticeEndsTheProgramOnlyOnceItsSessionIsGone) {
  Listen();
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", window->ListenPort());
  window->TakeLine("2brulvan:Sorry - Your user connection has been terminated by PC1:ADMIN", "10.1.2.3");
  // Row 1 still exists, so the notice has no effect. What counts is the program's own session row
  // and not who sent the notice.
  EXPECT_FALSE(shell::TerminateRequested());
  Exec(Company(), "delete from CURUSERS where CURUSERS_ID = 1");
  // The window sends the notice to its own port, so it takes the whole way through the connection
  // and the message loop.
  ASSERT_TRUE(window->SendTerminateNotice("127.0.0.1", window->ListenPort()));
  PumpUntil([] { return shell::TerminateRequested(); });
  EXPECT_TRUE(shell::TerminateRequested());
}

TEST_F(UserMessages, APurgeDeletesTheSessionsThatCannotBeReached) {
  Listen();
  // The search starts beyond the six ports Listen may use, and the second one starts after the
  // first, so the two closed ports differ from each other and from the window's.
  const uint16_t closed1 = FreePort(static_cast<uint16_t>(window->ListenPort() + 10));
  const uint16_t closed2 = FreePort(static_cast<uint16_t>(closed1 + 1));
  // A's session points at the window's own port, which answers. B and C point at ports where
  // nobody listens.
  Register(1, "A", 1, "PCA", "127.0.0.1", window->ListenPort());
  Register(2, "B", 2, "PCB", "127.0.0.1", closed1);
  Register(3, "C", 3, "PCC", "127.0.0.1", closed2);
  window->PurgeStaleSessions();
  EXPECT_EQ(Text(Company(), "select list(USNAME) from CURUSERS"), "A");
}

TEST_F(UserMessages, OnlyAdministratorsLogOffOtherUsers) {
  Listen();
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", window->ListenPort());
  Register(2, "JONES", 77, "PC3", "127.0.0.1", window->ListenPort());
  shell::TLoginUtils::SetIsAdmin(false);
  TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  modals.On<shell::TfrmCurrentUsers>([&](shell::TfrmCurrentUsers& form) {
    EXPECT_EQ(form.Caption(), "Current Online Users");
    ASSERT_TRUE(form.qryUsers.Locate("USNAME", base::Variant(std::string("JONES"))));
    EXPECT_FALSE(form.btnLogOff->Enabled());
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - Only Admin users may log out other users.", ui::mrOk);
    // The button is disabled, so its handler is called directly. It checks the rights again and
    // refuses with a message of its own.
    form.btnLogOffClick();
    // An administrator may: the row goes first, then the session hears of it.
    shell::TLoginUtils::SetIsAdmin(true);
    // The button does not notice the new rights by itself; this call works out its state again for
    // the selected row.
    form.UpdateLogOff();
    EXPECT_TRUE(form.btnLogOff->Enabled());
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to log off this current user?", ui::mrYes);
    form.btnLogOffClick();
    form.btnOK->Click();
  });
  shell::ShowCurrentUsers("Current Online Users");
  // Only the row of JONES, the one selected in the list, has been deleted.
  EXPECT_EQ(Text(Company(), "select list(USNAME) from CURUSERS"), "SMITH");
}

// Typing in the list finds the session by the column typed in, and "&Log Off" follows the row found.
TEST_F(UserMessages, TypingInTheOnlineUsersListFindsTheSession) {
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", 0);
  Register(2, "JONES", 77, "PC3", "127.0.0.1", 0);
  Register(3, "ADAMS", 78, "PC1", "127.0.0.1", 0);
  shell::TLoginUtils::SetIsAdmin(false);
  testing_support::TModalScript modals;
  std::string found;
  // Starts as true, the opposite of what is expected, so the test fails if the handler never runs.
  bool logOff = true;
  modals.On<shell::TfrmCurrentUsers>([&](shell::TfrmCurrentUsers& form) {
    ui::TDBGrid& grid = *form.grdUsers;
    grid.SetFocusedColumn(grid.ColumnByFieldName("USNAME"));
    // Two small letters are enough to reach JONES: the search takes the start of a name and
    // ignores case.
    grid.UserType("jo");
    found = base::Trim(form.qryUsers.FieldByName("USNAME").AsString());
    logOff = form.btnLogOff->Enabled();
    form.btnOK->Click();
  });
  shell::ShowCurrentUsers("Current Online Users");
  EXPECT_EQ(found, "JONES");
  EXPECT_FALSE(logOff);
}

TEST_F(UserMessages, TheRefusedSecondStartShowsWhyAndEndsTheSessionItRegistered) {
  Register(1, "SMITH", me_, "PC2", "127.0.0.1", 0);
  // The flag marks this start as refused, so closing the list also removes the session registered
  // above. It is shared by the whole program and is set back after the window closes.
  shell::SessionRefused = true;
  testing_support::TModalScript modals;
  std::string caption;
  modals.On<shell::TfrmCurrentUsers>([&](shell::TfrmCurrentUsers& form) {
    caption = form.Caption();
    form.btnOK->Click();
  });
  shell::ShowCurrentUsers("You can not run the same user twice.");
  shell::SessionRefused = false;
  EXPECT_EQ(caption, "You can not run the same user twice.");
  EXPECT_EQ(Count(Company(), "select count(*) from CURUSERS"), 0);
}

}  // namespace
