/*
 * Runs the upgrade window against real database files in a temporary folder and judges it by what
 * it leaves behind: build numbers, _upd and _bak files, the log and the failure marker. The
 * fixture lays out the folders; a test adds company files, may rewrite a script or damage data,
 * then starts the window, mostly through Run. Scripted dialogs and modals must exist before the
 * window is built, since a failed start already shows its box. The database helpers close their
 * connection again, because an open one makes the run refuse the file.
 */
#include "apps/bruldbupd/upgrade_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/error_log.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/timer.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

namespace fs = std::filesystem;
using dbupd::TfrmUpgrade;

const std::string kUsageHeader = "The Database Upgrade utility is only to be run \r\nby Vyx Orvane or the Vyx Orvane Update";

// A program folder with DBPath.txt, the two scripts and the .ini folders, and a data folder with the System
// database and the company databases, all copies of the templates and none of them open.
class UpgradeRun : public ::testing::Test {
 protected:
  // The folders are made first because everything after them is written into them. prog_ and data_
  // end in a slash, and the helpers rely on that: they append a file name without adding a
  // separator.
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder("brul-dbupd-run");
    prog_ = folder_ + "/prog/";
    data_ = folder_ + "/data/";
    fs::create_directories(prog_);
    fs::create_directories(data_);
    host_ = core::TVyxUtils::GetComputerName();
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "system.fdb", data_ + "System.fdb");
    Write(prog_ + "DBPath.txt", host_ + ":" + folder_ + "/data\r\n");
    // The company template stands at build 769 and the system template at 9, so a tag of 770 or 10
    // is just high enough to run. The statement sets BUILDNO to itself, so the new number seen
    // after a run comes from the tag and not from the SQL.
    Script("DBUpdate.txt", {"--TAG NAME=Step DBVER=770", "UPDATE SETUP SET BUILDNO = BUILDNO;"});
    Script("DBUpdateSystem.txt", {"--TAG NAME=Sys DBVER=10", "UPDATE SETUP SET BUILDNO = BUILDNO;"});
    fs::create_directories(prog_ + "SysDefDataViews");
    fs::create_directories(prog_ + "SysDefRpts");
    // Both lists are empty, so a system update finds its configuration but has nothing to load.
    // Without the data view file the system update fails, as a later test shows.
    Write(prog_ + "SysDefDataViews/DataViewConfig.ini", "[TYPES]\r\nViews=\r\n");
    Write(prog_ + "SysDefRpts/ReportConfig.ini", "[TYPES]\r\nREPORTS=\r\n");
    previousErrorBox_ = core::UseDialogsForErrorBox();
  }
  // Puts back state that outlives one test: the error box handler, the shared queries and system
  // object, the log folder and the beta flag. This happens before the folder is deleted, and it
  // also runs after a failed assertion, so one test cannot change the next.
  void TearDown() override {
    core::SetErrorBoxHandler(previousErrorBox_);
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    dbupd::SetLogFolder({});
    shell::IsBetaBuild = false;
    fs::remove_all(folder_);
  }
  static void Write(const std::string& path, const std::string& text) {
    // Binary mode keeps the \r\n that the callers write from being changed on a platform that
    // translates line ends.
    std::ofstream(path, std::ios::binary) << text;
  }
  void Script(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    Write(prog_ + name, text);
  }
  // A company database file in the data folder (or another folder); its connection path.
  std::string Company(const std::string& name, const std::string& folder = {}) {
    // A folder passed in must end in a slash. copy_file throws when the target exists, so a test
    // can use each name once per folder.
    const std::string dir = folder.empty() ? data_ : folder;
    fs::copy_file(fs::path(testing_support::TemplateFolder()) / "company.fdb", dir + name);
    return host_ + ":" + dir + name;
  }
  // Turns the host-prefixed connection path into a plain file path, which is what the file checks
  // and the suffixes _upd and _bak need.
  static std::string Local(const std::string& path) { return TfrmUpgrade::ServerPathToLocalPath(path); }
  // Works on a connection of its own that is closed before returning; left open, it would count as
  // another attachment and stop the run that follows.
  static void Exec(const std::string& path, const std::string& sql) {
    db::TDatabase database;
    database.Location = Local(path);
    database.Open();
    database.ExecuteImmediate(sql);
    database.Close();
  }
  static std::string Value(const std::string& path, const std::string& sql) {
    db::TDatabase database;
    database.Location = Local(path);
    database.Open();
    db::TQuery q;
    q.SetDatabase(&database);
    q.SQL.SetText(sql);
    q.Open();
    // Tells a query without rows from a row holding NULL, and trims blanks so that padded columns
    // compare equal to plain text.
    std::string value = q.Eof() ? "<none>" : q.Fields(0).IsNull() ? "<null>" : base::Trim(q.Fields(0).AsString());
    q.Close();
    database.Close();
    return value;
  }
  static std::string BuildNo(const std::string& path) { return Value(path, "SELECT BUILDNO FROM SETUP"); }
  // Three stock lines that name no item: three integrity messages.
  static void BreakIntegrity(const std::string& path) {
    for (int n = 1; n <= 3; ++n)
      Exec(path, "INSERT INTO JOBDETL (JOBDETNO, JOBNO, LINETYPE, REFID) VALUES (" + std::to_string(n) +
                     ", 'J1', 'Stock', 'GONE')");
  }
  // Returns the whole log, or an empty string when the file does not exist.
  std::string Log() {
    std::ifstream in(prog_ + "DBUpdLog.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& path) { return fs::exists(path); }
  bool FailedMarker() { return Exists(prog_ + "UpdateFailed.Txt"); }
  // The window started on the arguments and, when it started, its run.
  std::unique_ptr<TfrmUpgrade> Run(const std::vector<std::string>& args) {
    // Calls the timer's handler directly, so the whole run is over when this returns and no event
    // loop is needed. A window that failed to start is returned as it is, for the test to inspect.
    auto window = std::make_unique<TfrmUpgrade>(args, prog_);
    if (window->Started()) window->DelayProcTimer();
    return window;
  }
  // The update left no working copy or backup of the file.
  void ExpectNoCopies(const std::string& path) {
    EXPECT_FALSE(Exists(Local(path) + "_upd")) << path;
    EXPECT_FALSE(Exists(Local(path) + "_bak")) << path;
  }

  std::string folder_, prog_, data_, host_;
  core::TErrorBoxHandler previousErrorBox_;
};

// Two kinds of refused start are covered: no arguments at all, and a request for help. The first
// has its own block so that its window and dialog script are gone before the second script takes
// over.
TEST_F(UpgradeRun, ACommandLineErrorShowsItsTextAndEndsWithTheMarkerLeft) {
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, kUsageHeader, ui::mrOk);
    auto window = Run({});
    EXPECT_FALSE(window->Started());
    EXPECT_TRUE(window->Finished());
    EXPECT_EQ(dialogs.Shown().at(0).Text, kUsageHeader);
  }
  EXPECT_TRUE(FailedMarker());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update aborted.  Have a nice day!", ui::mrOk);
  testing_support::TModalScript modals;
  std::string warning, help;
  modals.On<dbupd::TfrmErrorLog>([&](dbupd::TfrmErrorLog& f) {
    // Joins both labels with a slash, so the expected "Param Help/" also proves that the second
    // one is empty.
    warning = f.Warning() + "/" + f.WarningText();
    help = f.Text();
    f.Button1Click();
  });
  EXPECT_FALSE(Run({"/SYNCSYS", "/PARAMHELP"})->Started());
  EXPECT_EQ(warning, "Param Help/");
  EXPECT_EQ(base::SplitString(help, "\n").size(), 38u);
  // The box text begins with the usage header, so just its end is compared.
  EXPECT_TRUE(base::EndsStr("Update aborted.  Have a nice day!", dialogs.Shown().at(0).Text));
  EXPECT_TRUE(FailedMarker());
}

// The message box of a failed start runs the event loop, where the run's timer must not fire on a window
// that never got its file manager.
TEST_F(UpgradeRun, AFailedStartLeavesTheRunTimerOffAndItsFiringHarmless) {
  struct Case {
    std::vector<std::string> args;
    bool removeDbPath;
    std::string error;
  };
  // Made once, outside the loop, because copying to the same name again would throw. The second
  // case needs valid arguments, so that the missing DBPath.txt is what fails.
  const std::string company = Company("c.fdb");
  for (const Case& c : {Case{{}, false, kUsageHeader}, Case{{"/SYNCCOMPANY", company}, true, "DBPath.txt file not found"}}) {
    SCOPED_TRACE(c.error);
    if (c.removeDbPath) fs::remove(prog_ + "DBPath.txt");
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.error, ui::mrOk);
    auto window = std::make_unique<TfrmUpgrade>(c.args, prog_);
    EXPECT_FALSE(window->Started());
    auto* timer = dynamic_cast<ui::TTimer*>(window->FindComponent("DelayProc"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->Enabled());
    // Fires the timer by hand although it is disabled, as a late event would. The dialog count
    // must stay at 1, which shows that the handler did nothing visible.
    timer->Fire();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(window->AllSucceeded());
  }
}

// The counterpart of the failed start: here the window is not run, so the timer can be seen armed
// and waiting.
TEST_F(UpgradeRun, AGoodStartArmsTheRunTimer) {
  auto window = std::make_unique<TfrmUpgrade>(std::vector<std::string>{"/SYNCCOMPANY", Company("g.fdb")}, prog_);
  ASSERT_TRUE(window->Started());
  EXPECT_EQ(window->BorderIcons(), static_cast<ui::TBorderIcons>(ui::biMinimize)) << "a minimise button, no close box";
  auto* timer = dynamic_cast<ui::TTimer*>(window->FindComponent("DelayProc"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Enabled());
}

TEST_F(UpgradeRun, AFolderWithoutDatabasesEndsWithTheFileManagersError) {
  const std::string mass = folder_ + "/empty/";
  fs::create_directories(mass + "sub.fdb");  // a folder, not a file
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "No files to copy", ui::mrOk);
  auto window = Run({"/MASS", mass});
  EXPECT_TRUE(window->Finished());
  EXPECT_FALSE(window->AllSucceeded());
  const std::string log = Log();
  EXPECT_LT(log.find("Preparing Database Update (This may take a while) ..."), log.find("No files to copy"));
  EXPECT_TRUE(FailedMarker());
}

TEST_F(UpgradeRun, AnotherAttachmentRefusesTheDatabaseBeforeAnyChange) {
  const std::string path = Company("a.fdb");
  db::TDatabase other;
  other.Location = Local(path);
  // Stays open across the run so that the run finds one foreign connection. It is closed before
  // the build number is read back.
  other.Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "The database you are attempting to update has 1 existing connections.",
                 ui::mrOk);
  auto window = Run({"/SYNCCOMPANY", path});
  EXPECT_TRUE(window->Finished());
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_TRUE(dialogs.WasShown("Database Path: \"" + path + "\""));
  other.Close();
  EXPECT_EQ(BuildNo(path), "769");
  ExpectNoCopies(path);
}

TEST_F(UpgradeRun, TheBuildNumberIsCheckedWhileCounting) {
  const std::string path = Company("a.fdb");
  Script("DBUpdate.txt", {"--TAG NAME=Old DBVER=500", "UPDATE SETUP SET BUILDNO = BUILDNO;",
                          "--TAG NAME=New DBVER=770", "UPDATE SETUP SET BUILDNO = BUILDNO;"});
  {
    auto window = std::make_unique<TfrmUpgrade>(std::vector<std::string>{"/SYNCCOMPANY", path}, prog_);
    // Build 769 is past tag 500 but below tag 770, so one step counts. Once the SETUP row is
    // deleted the build is taken as 0, both tags lie above it and the count is 2.
    EXPECT_EQ(window->CountUpdateSteps(path, false), 1);
    Exec(path, "DELETE FROM SETUP");
    EXPECT_EQ(window->CountUpdateSteps(path, false), 2);  // no SETUP row: build 0
  }
  // The row was deleted above, so this is now the one build number in the table, and it is not a
  // number. The run must stop in its pre-update stage and leave the value untouched.
  Exec(path, "INSERT INTO SETUP (BUILDNO) VALUES ('7x')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error during pre-update:\r\nInvalid Build Number found", ui::mrOk);
  auto window = Run({"/SYNCCOMPANY", path});
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_EQ(BuildNo(path), "7x");
  ExpectNoCopies(path);
}

// The script itself succeeds here; the failure comes from the integrity check after it. The total
// of 3 in the log matches the three rows that BreakIntegrity inserts.
TEST_F(UpgradeRun, IntegrityMessagesFailTheDatabaseAndLeaveItsFileAsItWas) {
  const std::string path = Company("a.fdb");
  BreakIntegrity(path);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update failed!", ui::mrOk);
  testing_support::TModalScript modals;
  std::string shownLog;
  modals.On<dbupd::TfrmErrorLog>([&](dbupd::TfrmErrorLog& f) {
    shownLog = f.Text();
    f.Button1Click();
  });
  auto window = Run({"/SYNCCOMPANY", path});
  EXPECT_FALSE(window->AllSucceeded());
  const std::string log = Log();
  EXPECT_NE(log.find("    Database Integrity Errors:\n        "), std::string::npos) << log;
  EXPECT_NE(log.find("[[XXXXXXXXXX Total errors - 3 " + path + " XXXXXXXXXX]]"), std::string::npos) << log;
  EXPECT_NE(shownLog.find("Total errors - 3"), std::string::npos);
  // Bars are looked up by the full connection path, not by the caption shown.
  EXPECT_EQ(window->frameProgress->Bar(path)->Colour, ui::clRed);
  EXPECT_EQ(BuildNo(path), "769");
  ExpectNoCopies(path);
  EXPECT_TRUE(FailedMarker());
}

TEST_F(UpgradeRun, AnErrorInsideTheIntegrityCheckFailsTheDatabase) {
  const std::string path = Company("a.fdb");
  // The script succeeds but takes away a table the check reads.
  Script("DBUpdate.txt", {"--TAG NAME=Step DBVER=770", "DROP TABLE SHIPDETL;"});
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Unexpected error occured during update.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update failed!", ui::mrOk);
  // /OKWHENDONE silences the closing message of a good run, but the boxes of a failed one still
  // appear.
  auto window = Run({"/SYNCCOMPANY", path, "/OKWHENDONE"});
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_FALSE(dialogs.WasShown("Update done."));
  // The count is 1 because the live file still has the table: the script dropped it in a working
  // copy that was then thrown away.
  EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SHIPDETL'"), "1");
  ExpectNoCopies(path);
}

// The directory holds two databases, one with its extension in capitals, and a text file that must
// be passed over. The first database is broken, so the second is not reached, and both must end as
// they began.
TEST_F(UpgradeRun, AFailingFirstDatabaseStopsTheRunAndBothAreReverted) {
  const std::string mass = folder_ + "/mass/";
  fs::create_directories(mass);
  const std::string a = Company("a.fdb", mass), b = Company("b.FDB", mass);
  Write(mass + "notes.txt", "not a database");
  BreakIntegrity(a);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update failed!", ui::mrOk);
  auto window = Run({"/MASS", mass});  // no error-log window under /MASS
  EXPECT_FALSE(window->AllSucceeded());
  // Three bars are the two databases and the overall one; notes.txt gets none.
  EXPECT_EQ(window->frameProgress->BarCount(), 3);
  EXPECT_EQ(window->frameProgress->Bar(b)->Caption(), "b.FDB");
  const std::string log = Log();
  EXPECT_NE(log.find("Total errors - 3 " + a), std::string::npos);
  // The log line that closes a database's update ends with its path, so its absence shows that the
  // run stopped before finishing b.
  EXPECT_EQ(log.find(b + " XXXXXXXXXX]]"), std::string::npos) << "the second database was updated";
  EXPECT_EQ(BuildNo(a), "769");
  EXPECT_EQ(BuildNo(b), "769");
  ExpectNoCopies(a);
  ExpectNoCopies(b);
  EXPECT_TRUE(FailedMarker());
}

// The files of a run succeed or fail together. b is updated with 0 errors, yet it goes back to 769
// because a failed.
TEST_F(UpgradeRun, ContinueOnErrorUpdatesTheRestAndStillRevertsAll) {
  const std::string mass = folder_ + "/mass/";
  fs::create_directories(mass);
  const std::string a = Company("a.fdb", mass), b = Company("b.fdb", mass);
  BreakIntegrity(a);
  // No box is expected: /SKIPFAILEDDIALOG suppresses the failure message that would otherwise
  // close this run.
  testing_support::TScriptedDialogs dialogs;
  auto window = Run({"/MASS", mass, "/CONTINUEONERROR", "/SKIPFAILEDDIALOG"});
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_NE(Log().find("[[XXXXXXXXXX Total errors - 0 " + b + " XXXXXXXXXX]]"), std::string::npos);
  EXPECT_EQ(BuildNo(a), "769");
  EXPECT_EQ(BuildNo(b), "769");
  ExpectNoCopies(a);
  ExpectNoCopies(b);
}

TEST_F(UpgradeRun, NoBackupUpdatesTheLiveFileAndCannotRevertIt) {
  const std::string path = Company("a.fdb");
  // The new table is a trace that can be looked for afterwards, beside the build number, to show
  // that the script's changes stayed in the file.
  Script("DBUpdate.txt", {"--TAG NAME=Step DBVER=770", "CREATE TABLE T_LIVE (N INTEGER);"});
  BreakIntegrity(path);
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  modals.On<dbupd::TfrmErrorLog>([](dbupd::TfrmErrorLog& f) { f.Button1Click(); });
  auto window = Run({"/SYNCCOMPANY", path, "/NOBACKUP", "/SKIPFAILEDDIALOG"});
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_EQ(BuildNo(path), "770");  // the script ran on the file itself and stays
  EXPECT_EQ(Value(path, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T_LIVE'"), "1");
  ExpectNoCopies(path);
}

// After success the working copy has taken the place of the live file, so _upd is gone while _bak
// remains. The marker, which failed runs leave behind, must be gone too.
TEST_F(UpgradeRun, ASuccessfulRunReplacesTheFilesKeepsBackupsAndDeletesTheMarker) {
  const std::string path = Company("a.fdb");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Update done.", ui::mrOk);
  auto window = Run({"/synccompany", path});
  EXPECT_TRUE(window->AllSucceeded());
  EXPECT_EQ(BuildNo(path), "770");
  EXPECT_TRUE(Exists(Local(path) + "_bak"));
  EXPECT_FALSE(Exists(Local(path) + "_upd"));
  EXPECT_FALSE(FailedMarker());
  EXPECT_NE(Log().find("[[XXXXXXXXXX Total errors - 0 " + path + " XXXXXXXXXX]]"), std::string::npos);
  EXPECT_EQ(window->frameProgress->GetPosition("OVERALL"), 1);
}

// A run that saves a picture of its window has nobody to answer a box: the closing message goes to the log, and
// the picture is taken as the run ends.
TEST_F(UpgradeRun, AnUnattendedRunEndsWithItsClosingMessageInTheLog) {
  struct Case {
    bool fail;
    const char* message;
  };
  for (const Case& c : {Case{false, "Update done."}, Case{true, "Update failed!"}}) {
    SCOPED_TRACE(c.message);
    // Each pass needs a file name of its own, because the first pass leaves its database in the
    // same data folder.
    const std::string path = Company(c.fail ? "bad.fdb" : "good.fdb");
    if (c.fail) BreakIntegrity(path);
    testing_support::TScriptedDialogs dialogs;  // any box shown fails the test
    auto window = std::make_unique<TfrmUpgrade>(std::vector<std::string>{"/synccompany", path}, prog_);
    ASSERT_TRUE(window->Started());
    // Both this flag and OnFinished have to be set between construction and the run, which is why
    // the window is built here and not through Run.
    window->Unattended = true;
    bool pictured = false;
    window->OnFinished = [&] { pictured = true; };
    window->DelayProcTimer();
    EXPECT_TRUE(window->Finished());
    EXPECT_TRUE(pictured);
    EXPECT_EQ(window->AllSucceeded(), !c.fail);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_NE(Log().find(c.message), std::string::npos);
  }
}

// /INTEGRITYCHECKONLY spares the companies but not the system database: the system build goes from
// 9 to 10 while the company stays at 769.
TEST_F(UpgradeRun, AllUpdatesTheSystemDatabaseAndOnlyChecksTheRegisteredCompanies) {
  const std::string company = Company("a.fdb");
  const std::string system = host_ + ":" + data_ + "System.fdb";
  // The registered location names another computer. The run still finds the file under this host,
  // and afterwards the registry row holds the plain local path.
  Exec(system, "INSERT INTO DBREG (DBREG_ID, DBREG_LOCATION, DBREG_COMPANY) VALUES (1, 'OTHERPC:" + Local(company) +
                   "', '')");
  testing_support::TScriptedDialogs dialogs;
  auto window = Run({"/ALL", "/INTEGRITYCHECKONLY", "/OKWHENDONE"});
  EXPECT_TRUE(window->AllSucceeded());
  ASSERT_NE(window->frameProgress->Bar(company), nullptr);
  EXPECT_EQ(window->frameProgress->Bar(company)->Caption(), "Main - Unregistered");
  EXPECT_EQ(window->frameProgress->Bar(system)->Caption(), "System Database");
  EXPECT_EQ(BuildNo(system), "10");
  EXPECT_EQ(BuildNo(company), "769");  // checked, not updated
  // A database that is merely checked gets a backup all the same.
  EXPECT_TRUE(Exists(Local(company) + "_bak"));
  EXPECT_EQ(Value(system, "SELECT DBREG_LOCATION FROM DBREG"), Local(company));
}

// Both cases use the same system file, so the first failure must be fully reverted for the second
// to start again from build 9 with no data views.
TEST_F(UpgradeRun, SystemDataThatDoesNotLoadFailsTheSystemDatabase) {
  const std::string system = host_ + ":" + data_ + "System.fdb";
  struct Case {
    std::string ini, text;
  } cases[] = {
      {"[TYPES]\r\nViews=Jobs\r\n[TYPE_Jobs]\r\nDEFAULTFILE=x.lay\r\n",
       "Failed to update System Data Views\r\nTDVUtils.SetSystemDefaultLayout attempted to set invalid Template"},
      {"", "Could not find system defined data views"},
  };
  for (const Case& c : cases) {
    if (c.ini.empty())
      fs::remove(prog_ + "SysDefDataViews/DataViewConfig.ini");
    else
      Write(prog_ + "SysDefDataViews/DataViewConfig.ini", c.ini);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Unexpected error occured during update.\r\n\r\n" + c.text, ui::mrOk);
    testing_support::TModalScript modals;
    auto window = Run({"/SYNCSYS", "/SKIPFAILEDDIALOG"});
    EXPECT_FALSE(window->AllSucceeded()) << c.text;
    EXPECT_EQ(BuildNo(system), "9");
    EXPECT_EQ(Value(system, "SELECT COUNT(*) FROM DATAVIEWS"), "0");
    ExpectNoCopies(system);
  }
}

// The first run succeeds and leaves a mark in the database's own description; the second run then
// meets that mark and must refuse the file.
TEST_F(UpgradeRun, InABetaBuildAMarkedDatabaseFailsAndAnUpdatedOneIsMarked) {
  shell::IsBetaBuild = true;
  const std::string path = Company("a.fdb");
  {
    testing_support::TScriptedDialogs dialogs;
    auto window = Run({"/SYNCCOMPANY", path, "/OKWHENDONE"});
    EXPECT_TRUE(window->AllSucceeded());
  }
  EXPECT_EQ(Value(path, "SELECT RDB$DESCRIPTION FROM RDB$DATABASE"), "@");
  // Sets the build back below 770 so that the script would have work to do again. The second run
  // therefore fails because of the mark, not for want of a step.
  Exec(path, "UPDATE SETUP SET BUILDNO = '769'");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "upgraded though a Beta version install", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update failed!", ui::mrOk);
  auto window = Run({"/SYNCCOMPANY", path});
  EXPECT_FALSE(window->AllSucceeded());
  EXPECT_EQ(BuildNo(path), "769");
  // Searches from the last "Preparing Database..." onward, so that a total written by the first
  // run does not count. No total after that point means the second run stopped before the
  // integrity check reported.
  EXPECT_EQ(Log().find("Total errors", Log().rfind("Preparing Database...")), std::string::npos);
}

}  // namespace
