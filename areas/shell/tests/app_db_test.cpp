/*
 * Tests the program's start up to an open company database: choosing the alias from the command
 * line, turning its location into one that can be connected to, and the checks that decide whether
 * the start goes on. Each start runs through OpenCompanyDatabase, while TScriptedDialogs supplies
 * the answers to the messages and records what was shown. Database state, such as the build number
 * or a login block, has to be written before the start that should notice it. The update utility
 * is replaced by a probe program, whose recorded arguments show whether and how it was started.
 */
#include "areas/shell/startup/app_db_dm.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "core/data/modules/data_spc.h"
#include "platform/base/strings.h"

#include "shell_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const SHELL_UPDATE_PROBE;

namespace {

using shell::TdmAppDb;
using shell_test::ShellDbTest;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// A list argument counts when its three fields are filled and each ends with a semicolon: "a;b;c;"
// gives its first field, a, but "a;b;c" and "a;;c;" fall back to the default alias. After DEMO the
// list is the second argument and its second field is used, so "b;c;d;" gives c. The beta suffix
// goes on the default aliases.
TEST(CompanyAlias, CommandLineChoosesTheAlias) {
  const struct {
    std::vector<std::string> args;
    bool beta;
    const char* alias;
    bool demo;
  } cases[] = {
      {{}, false, "VRDBLIVE", false},
      {{}, true, "VRDBLIVEBETA", false},
      {{"DEMO"}, false, "VRDBDEMO", true},
      {{"demo"}, true, "VRDBDEMOBETA", true},
      {{"a;b;c;"}, false, "a", false},
      {{" a ;b;c;"}, false, "a", false},
      {{"DEMO", "b;c;d;"}, false, "c", true},
      {{"a;;c;"}, false, "VRDBLIVE", false},
      {{"a;b"}, false, "VRDBLIVE", false},
      {{"a;b;c"}, false, "VRDBLIVE", false},
      {{"DEMO", "b;c"}, false, "VRDBDEMO", true},
      {{"x", "a;b;c;"}, false, "VRDBLIVE", false},
  };
  for (const auto& c : cases) {
    // Both outputs start with values that differ from the expected ones, so a call that leaves one
    // of them unwritten fails.
    std::string alias = "unset";
    bool demo = !c.demo;
    shell::ChooseCompanyAlias(c.args, c.beta, alias, demo);
    EXPECT_EQ(alias, c.alias) << testing::PrintToString(c.args);
    EXPECT_EQ(demo, c.demo) << testing::PrintToString(c.args);
  }
}

// Fields count from 1, and a field exists when a semicolon closes it: the third field of "a;bb;c"
// is empty although the text has a c. An empty field and one past the end give the same empty
// result.
TEST(CompanyAlias, DelimitedFields) {
  EXPECT_EQ(shell::GetDelimitedField("a;bb;c;", 2), "bb");
  EXPECT_EQ(shell::GetDelimitedField("a;bb;c;", 3), "c");
  EXPECT_EQ(shell::GetDelimitedField("a;bb;c", 3), "");
  EXPECT_EQ(shell::GetDelimitedField(";;x;", 1), "");
  EXPECT_EQ(shell::GetDelimitedField("a;", 2), "");
}

// A port of this computer that nothing listens on (it was free a moment ago), or one that listens.
class LocalPort {
 public:
  explicit LocalPort(bool listen) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // reads back which it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The global qualifier is needed because the parameter hides the socket function. In the quiet
    // case the socket is closed once its number is known, and the -1 left behind keeps the
    // destructor from closing it twice.
    if (listen)
      ::listen(fd_, 4);
    else
      close(std::exchange(fd_, -1));
  }
  ~LocalPort() {
    if (fd_ >= 0) close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1, port_ = 0;
};

TEST(CompanyLocation, LocalDatabaseWithoutServerOpensOnTheEmbeddedEngine) {
  LocalPort quiet(false), listening(true);
  const std::string q = std::to_string(quiet.Port()), l = std::to_string(listening.Port());
  const std::pair<std::string, std::string> cases[] = {
      {"/data/company.fdb", "/data/company.fdb"},
      {"localhost/" + q + ":/data/company.fdb", "/data/company.fdb"},
      {"127.0.0.1/" + q + ":/data/company.fdb", "/data/company.fdb"},
      {core::LocalComputerName() + "/" + q + ":/data/company.fdb", "/data/company.fdb"},
      {"localhost/" + l + ":/data/company.fdb", "localhost/" + l + ":/data/company.fdb"},
      {"fileserver:/srv/brul/company.fdb", "fileserver:/srv/brul/company.fdb"},
      {"fileserver/3051:brul_company", "fileserver/3051:brul_company"},
  };
  for (const auto& [location, expected] : cases) EXPECT_EQ(shell::ConnectableLocation(location), expected) << location;
}

// Prepares a live alias that points to the test's company database but leaves that database
// closed, so that the start under test has to make the connection itself.
class CompanyOpen : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    AddAlias("VRDBLIVE", Dbs().CompanyPath());
    Company().Close();
    probeOut_ = Dbs().Folder() + "/probe-args";
    // Child processes inherit the environment, so this is how the probe learns where to write its
    // arguments.
    setenv("BRUL_PROBE_OUT", probeOut_.c_str(), 1);
    // The terminated flag belongs to the whole application; a refused start would otherwise leave
    // it set for the next test.
    ui::Application().ResetTerminated();
  }
  void TearDown() override {
    unsetenv("BRUL_PROBE_OUT");
    ui::Application().ResetTerminated();
    ShellDbTest::TearDown();
  }
  // A fresh module and System database object for each start.
  bool Open(const std::vector<std::string>& args = {}) {
    // The old module goes first, since it holds an instance slot: a second module beside it would
    // get the question about multiple sessions. The base folder has to be set after the System
    // database object is freed, because it belongs to the new object.
    module_.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    core::GetSysDBObj().BaseFolder = Dbs().Folder() + "/";
    Company().Close();
    ui::Application().ResetTerminated();
    module_ = std::make_unique<TdmAppDb>(&Company());
    // Answering YES to an upgrade question then starts the probe instead of a real upgrade.
    module_->UpdateUtilityPath = SHELL_UPDATE_PROBE;
    return module_->OpenCompanyDatabase(args);
  }
  // Writes through a connection of its own, as the company connection is closed between starts.
  // The build is bound as text, so tests can store values such as " 769 " or "7x8".
  void SetBuildNo(const std::string& build) {
    db::TDatabase direct;
    direct.Location = Dbs().CompanyPath();
    direct.Open();
    direct.Execute("update SETUP set BUILDNO = ?", {build});
  }
  std::unique_ptr<TdmAppDb> module_;
  std::string probeOut_;
};

TEST_F(CompanyOpen, OpensTheLiveAliasAndChecksPass) {
  TScriptedDialogs dialogs;
  ASSERT_TRUE(Open());
  EXPECT_TRUE(Company().Connected());
  EXPECT_TRUE(core::DmVyx_IBO().IB_Vyx_Connection.Connected());
  // Two connections are open by now, Company() and IB_Vyx_Connection, yet they count as one
  // program.
  EXPECT_EQ(module_->CompanyConnectionCount(), 1);
  EXPECT_EQ(shell::CompanyAliasName, "VRDBLIVE");
  EXPECT_EQ(shell::CompanyDatabaseLocation, Dbs().CompanyPath());
  EXPECT_FALSE(shell::DemoMode);
  EXPECT_EQ(module_->InstanceSlot(), 1);
  EXPECT_FALSE(ui::Application().Terminated());
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(CompanyOpen, LocalServerLocationWithoutAServerOpensEmbedded) {
  LocalPort quiet(false);
  // Replaces the alias written by SetUp with one that names a local server where nobody listens.
  shell_test::WriteFile(aliasFile_, "[VRDBLIVE]\nSERVER NAME=localhost/" + std::to_string(quiet.Port()) + ":" +
                                        Dbs().CompanyPath() + "\n");
  TScriptedDialogs dialogs;
  ASSERT_TRUE(Open());
  EXPECT_EQ(Company().Location, Dbs().CompanyPath());
  EXPECT_TRUE(core::DmVyx_IBO().IB_Vyx_Connection.Connected());
  // The server name still comes from the alias as written, although the connection uses the
  // shortened path.
  EXPECT_EQ(shell::TLoginUtils::GetServerName(), "localhost/" + std::to_string(quiet.Port()));
}

TEST_F(CompanyOpen, UnknownAliasShowsOnlyItsMessage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"DEMO"}, {"NOPE;b;c;"}}) {
    TScriptedDialogs dialogs;
    const std::string alias = args[0] == "DEMO" ? "VRDBDEMO" : "NOPE";
    dialogs.Expect(TMsgDlgType::mtError, "BDE database alias - " + alias + " was not found", ui::mrOk);
    EXPECT_FALSE(Open(args));
    // Exactly one message: no connection error may follow the failed alias lookup.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, "BDE database alias - " + alias + " was not found");
    EXPECT_TRUE(ui::Application().Terminated());
    EXPECT_FALSE(Company().Connected());
  }
}

// Surrounding blanks are ignored, but "0769" still counts as out of sync although its number is
// 769, and it gets the question for older builds. For those, NO opens the database, CANCEL ends
// the program, and YES starts the update and ends it too. A newer build such as 770 can only be
// acknowledged.
TEST_F(CompanyOpen, CompanyBuildIsCheckedAgainstTheProgram) {
  const std::string head = "The database is out of sync with the application\r" + Dbs().CompanyPath() +
                           "\r\rApplication expects database version - 769\rDatabase version found was - ";
  const std::string older =
      "\r\rContinuing may cause errors, Do you wish to upgrade this database (YES),\rcontinue with no upgrade (NO), or "
      "exit application (CANCEL)?";
  const struct {
    const char* build;
    const char* found;  // nullptr: no message
    std::string ending;
    ui::TModalResult answer;
    bool opens, startsUpdate;
  } cases[] = {
      {" 769 ", nullptr, "", ui::mrOk, true, false},
      {"769", nullptr, "", ui::mrOk, true, false},
      {"768", "768", older, ui::mrNo, true, false},
      {"768", "768", older, ui::mrCancel, false, false},
      {"0769", "0769", older, ui::mrCancel, false, false},
      {"700", "700", older, ui::mrYes, false, true},
      {"770", "770", "\r\rYou cannot go backwards with database upgrades.  The application will now close.", ui::mrOk,
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.build);
    SetBuildNo(c.build);
    // Arguments left by an earlier case would look like an update started by this one.
    std::filesystem::remove(probeOut_);
    TScriptedDialogs dialogs;
    // The script matches on a fragment; the full text is compared after the start.
    if (c.found) dialogs.Expect(TMsgDlgType::mtError, "out of sync", c.answer);
    EXPECT_EQ(Open(), c.opens);
    EXPECT_EQ(ui::Application().Terminated(), !c.opens);
    if (c.found) {
      ASSERT_EQ(dialogs.Shown().size(), 1u);
      EXPECT_EQ(dialogs.Shown()[0].Text, head + c.found + c.ending);
      const ui::TMsgDlgButtons expected = std::string(c.found) == "770" ? ui::mbOK : ui::mbYesNoCancel;
      EXPECT_EQ(dialogs.Shown()[0].Buttons, expected);
    } else {
      EXPECT_TRUE(dialogs.Shown().empty());
    }
    if (c.startsUpdate)
      EXPECT_EQ(shell_test::ReadProbeArgs(probeOut_), (std::vector<std::string>{"/synccompany", Dbs().CompanyPath()}));
    else
      EXPECT_FALSE(std::filesystem::exists(probeOut_));
  }
}

// A beta build may not continue with an older database: the NO button and its line in the text are
// gone, leaving upgrade or exit.
TEST_F(CompanyOpen, BetaBuildOffersUpgradeOrExit) {
  shell::IsBetaBuild = true;
  // The beta flag changes the default alias, so the start would end at the alias lookup without
  // this entry.
  AddAlias("VRDBLIVEBETA", Dbs().CompanyPath());
  SetBuildNo("767");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "or exit application (CANCEL)?", ui::mrCancel);
  EXPECT_FALSE(Open());
  EXPECT_EQ(dialogs.Shown()[0].Buttons, ui::mbYes | ui::mbCancel);
  EXPECT_NE(dialogs.Shown()[0].Text.find("Do you wish to upgrade this database (YES),\ror exit"), std::string::npos);
}

TEST_F(CompanyOpen, DatabaseABetaUpdateUpgradedOnlyOpensInABetaBuild) {
  {
    db::TDatabase direct;
    direct.Location = Dbs().CompanyPath();
    direct.Open();
    // The mark of a beta upgrade is a comment on a system domain, so it is stored in the database
    // itself and stays with the file wherever it is copied.
    direct.ExecuteImmediate("COMMENT ON DOMAIN RDB$SECURITY_CLASS IS '@'");
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtError,
                   "This database has previously been upgraded though a Beta version install and may not be used in "
                   "Public release.",
                   ui::mrOk);
    EXPECT_FALSE(Open());
  }
  shell::IsBetaBuild = true;
  AddAlias("VRDBLIVEBETA", Dbs().CompanyPath());
  TScriptedDialogs dialogs;
  EXPECT_TRUE(Open());
  EXPECT_TRUE(module_->IsBetaUpgradedDatabase());
}

TEST_F(CompanyOpen, UniqueNumbersNeverRepeat) {
  TScriptedDialogs dialogs;
  ASSERT_TRUE(Open());
  core::TDataSpc spc;
  const double first = shell::GetNextUniqueNo(), second = shell::GetNextUniqueNo();
  EXPECT_GT(second, first);
  // GEN_ID with a step of 1 advances the generator and returns the new value, which must lie above
  // the numbers already handed out.
  EXPECT_GT(std::stod(Text(Company(), "select GEN_ID(NEXTUNIID, 1) from RDB$DATABASE")), second);
}

// The build is put in upper case before it is converted, which is why the message quotes 7X8 for a
// stored 7x8.
TEST_F(CompanyOpen, BuildThatIsNoNumberIsRefusedWithAMessage) {
  SetBuildNo("7x8");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "'7X8' is not a valid integer value", ui::mrOk);
  EXPECT_FALSE(Open());
}

TEST_F(CompanyOpen, MissingUpdateUtilityIsReported) {
  SetBuildNo("700");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "out of sync", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtError, "Could not find the database update utility, BRULDBUPD.EXE", ui::mrOk);
  // Repeats the resets of Open() by hand, because Open() would set the utility path back to the
  // probe.
  module_.reset();
  core::FreeSysDBObj();
  core::GetSysDBObj().BaseFolder = Dbs().Folder() + "/";
  TdmAppDb module(&Company());
  module.UpdateUtilityPath = Dbs().Folder() + "/no-such-program";
  EXPECT_FALSE(module.OpenCompanyDatabase({}));
}

// The system database is checked before the company is connected, and there is no choice to
// continue without the upgrade. YES starts the utility with /syncsys alone and still ends this
// start.
TEST_F(CompanyOpen, OutOfDateSystemDatabaseAsksAndStartsTheUpdate) {
  System().Execute("update SETUP set BUILDNO = '8'");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "The system database is out of sync with the application\r", ui::mrYes);
  EXPECT_FALSE(Open());
  EXPECT_NE(dialogs.Shown()[0].Text.find("Application expects system database version - 9\rSystem database version "
                                         "found was - 8\r\rDo you wish to upgrade this system database (YES),\ror "
                                         "exit application (CANCEL)?"),
            std::string::npos);
  EXPECT_EQ(dialogs.Shown()[0].Buttons, ui::mbYes | ui::mbCancel);
  EXPECT_EQ(shell_test::ReadProbeArgs(probeOut_), std::vector<std::string>{"/syncsys"});
  EXPECT_FALSE(Company().Connected());
}

TEST_F(CompanyOpen, DatabaseBlockedForLoginsIsRefused) {
  // The block is found by the registered location, so the row must carry the same path as the
  // alias.
  System().Execute("insert into DBREG (DBREG_ID, DBREG_LOCATION, DBREG_BLOCKLOGIN) values (1, ?, 1)",
                   {Dbs().CompanyPath()});
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "This database has been temporarily locked for database backup or restore.",
                 ui::mrOk);
  EXPECT_FALSE(Open());
  EXPECT_FALSE(Company().Connected());
}

TEST_F(CompanyOpen, MissingCompanyFileGivesTheConnectionMessage) {
  // The alias exists but its file does not, so the start passes the alias lookup and fails at the
  // connection, with a different message.
  shell_test::WriteFile(aliasFile_, "[VRDBLIVE]\nSERVER NAME=" + Dbs().Folder() + "/missing.fdb\n");
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtError, "Unable to connect to the database.\r\n\r\nPossible causes include:", ui::mrOk);
  EXPECT_FALSE(Open());
}

TEST_F(CompanyOpen, AtMostThreeInstancesRunOnOneComputer) {
  // Another program runs here: it holds the first slot.
  os::TNamedLock first, second;
  // A slot is a named lock made of the application title and a number from 1 to 3; holding one
  // here has the same effect as another running program.
  ASSERT_TRUE(first.TryAcquire(shell::ApplicationTitle + "#1"));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "Opening multiple sessions of Vyx Manufacturing", ui::mrNo);
    EXPECT_FALSE(Open());
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, "do you wish to continue?", ui::mrYes);
    EXPECT_TRUE(Open());
    EXPECT_EQ(module_->InstanceSlot(), 2);
  }
  // Destroying the module releases slot 2, which the test then takes with a lock of its own.
  module_.reset();
  ASSERT_TRUE(second.TryAcquire(shell::ApplicationTitle + "#2"));
  os::TNamedLock third;
  ASSERT_TRUE(third.TryAcquire(shell::ApplicationTitle + "#3"));
  {
    TScriptedDialogs dialogs;
    // The question about multiple sessions comes first even when all three slots are taken; the
    // limit is reported after YES.
    dialogs.Expect(TMsgDlgType::mtInformation, "do you wish to continue?", ui::mrYes);
    dialogs.Expect(TMsgDlgType::mtError, "You cannot run more sessions (Max of 3)", ui::mrOk);
    EXPECT_FALSE(Open());
    const std::string& text = dialogs.Shown()[1].Text;
    EXPECT_NE(text.find("(the sessions hold their locks in " + os::LockFolder() + ")"), std::string::npos) << text;
    EXPECT_EQ(text.find("ETMP"), std::string::npos) << text;
  }
}

// The count of connected programs as the server would give it.
class TCountedAppDb : public TdmAppDb {
 public:
  using TdmAppDb::TdmAppDb;
  int Programs = 1;
  // CheckDbOptimizerState asks for the count through this virtual method, so a case can pretend
  // that other programs are connected.
  int CompanyConnectionCount() override { return Programs; }
};

class OptimizerState : public ShellDbTest {};

// A state starting with T means a run in progress if other programs are connected: login is
// refused and the state stays. If this program is alone, the run was broken off, so the user is
// warned and TR becomes XR. An X state warns again at each login but lets the user in. F, blank
// and NULL pass silently, and an unknown state is refused.
TEST_F(OptimizerState, StatesAndOtherPrograms) {
  const struct {
    const char* state;  // nullptr: NULL
    int programs;
    bool allowed;
    const char* message;  // nullptr: none
    const char* after;
  } cases[] = {
      {"F", 1, true, nullptr, "F"},
      {"F", 3, true, nullptr, "F"},
      {nullptr, 1, true, nullptr, ""},
      {"", 1, true, nullptr, ""},
      {"TR", 1, true, "WARNING - The Database Optimizer did not complete its processing.", "XR"},
      {"tc", 1, true, "YOU MUST RUN IT AGAIN all the way through completion.", "XC"},
      {"TR", 2, false, "Sorry - You cannot log into Vyx while the Database Optimizer is running.", "TR"},
      {"TC", 2, false, "Your System Administrator can inform you when the system is available for login.", "TC"},
      {"XC", 1, true, "WARNING - The Database Optimizer did not complete", "XC"},
      {"XR", 2, true, "WARNING - The Database Optimizer did not complete", "XR"},
      {"Q", 1, false, "optimizer state 'Q'", "Q"},
  };
  TCountedAppDb module(&Company());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state ? c.state : "NULL") + " with programs " + std::to_string(c.programs));
    // NULL is bound as a real null, so it is tested apart from the empty string.
    Exec(Company(), "update SETUP set DBOPTIMIZER = ?",
         {c.state ? base::Variant(std::string(c.state)) : base::Variant::Null()});
    module.Programs = c.programs;
    TScriptedDialogs dialogs;
    if (c.message) dialogs.ExpectAny(c.message, ui::mrOk);
    EXPECT_EQ(module.CheckDbOptimizerState(), c.allowed);
    EXPECT_EQ(dialogs.Shown().size(), c.message ? 1u : 0u);
    // Compared in upper case, so the test does not depend on the case in which the state is
    // stored.
    EXPECT_EQ(base::UpperCase(Text(Company(), "select DBOPTIMIZER from SETUP")), c.after);
  }
}

// A second connection from the same process leaves the count at 1. If it were counted, this
// program's own connections would look like other users and a broken-off optimizer run would
// refuse the login.
TEST_F(OptimizerState, ThisProgramsOwnConnectionsCountOnce) {
  TdmAppDb module(&Company());
  EXPECT_EQ(module.CompanyConnectionCount(), 1);
  db::TDatabase another;
  another.Location = Dbs().CompanyPath();
  another.Open();
  EXPECT_EQ(module.CompanyConnectionCount(), 1);
}

// The other tests rely on this: a template with another build would bring up an upgrade question
// in starts that expect no message. When an expected build changes, the template has to follow, as
// do the 769 and 9 written out in the messages above.
TEST_F(ShellDbTest, TemplateCompanyStartsIdleAtTheExpectedBuild) {
  EXPECT_EQ(Text(Company(), "select DBOPTIMIZER from SETUP"), "F");
  EXPECT_EQ(Text(Company(), "select BUILDNO from SETUP"), shell::ExpectedDatabaseBuild);
  EXPECT_EQ(Text(System(), "select BUILDNO from SETUP"), core::CurrentSysDBBuild);
}

}  // namespace
