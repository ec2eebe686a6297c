/*
 * Runs the report runner from its command line to its windows: it refuses bad arguments, opens the
 * window a code stands for, connects it to the company and ends the run. Most tests call Start in
 * this process and look at the shared application object, with scripted dialogs answering the
 * messages; a few start the real brulrpt program beside the open company database and check its
 * exit code and its picture. The settings file, the help opener and the error box are
 * process-wide, so the fixture sets them up before each test and puts them back after it. The last
 * tests cover the launcher, which opens report windows on a database chosen in it.
 */
#include "apps/brulrpt/rpt_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "apps/brulrpt/report_launcher.h"
#include "apps/brulrpt/rpt_utils.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/report_runner.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/tests/company_rows.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "schema/tool/script_runner.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using testing_support::TScriptedDialogs;
namespace fs = std::filesystem;

// Given by the build (brul_build_paths).
extern const char* const SAMPLE_SCRIPT_DIR;

namespace {

// Goes into the settings file and is passed as the first argument to Start. Its letter case
// counts, as the refused command lines show.
constexpr const char* kToken = "Vr8T26";

// Gives each test a temporary folder with settings and a help opener, on top of the database of
// DbTest. Tests that free their window by hand also clear the main form, since the application
// object outlives the runner.
class ReportRunner : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brulrpt-test");
    WriteSettings("");
    // Error boxes now go through the dialogs, where a script can expect and answer them. The
    // earlier handler is kept for TearDown.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    MakeCompany();
    // The help opener writes the address it was given.
    const std::string opener = folder_ + "/opener.sh";
    // The script writes to a temporary name and then renames it, so Opened, which waits for the
    // final name, cannot read a half-written address. The stream is a temporary object and closes
    // at the end of the statement, before the script can be run.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << folder_ << "/opened.tmp\"\nmv \"" << folder_
                          << "/opened.tmp\" \"" << folder_ << "/opened\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    os::SetDocumentOpener({opener});
  }
  void TearDown() override {
    // The application object is shared by the whole process, so forms, main form, terminated flag
    // and title left by one test would show up in the next. Each Free takes a form off the list,
    // which is why the loop keeps freeing the first one.
    ui::TApplication& app = ui::Application();
    while (app.FormCount() > 0) app.Forms(0)->Free();
    app.SetMainForm(nullptr);
    app.ResetTerminated();
    app.SetTitle("");
    os::SetDocumentOpener({});
    core::SetErrorBoxHandler(previousErrorBox_);
    core::TVyxQueryObj::ReleaseAllQueries();
    RunArgs() = {};
    unsetenv("BRUL_CONFIG");
    DbTest::TearDown();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Writes the whole file anew, so keys from an earlier call are gone. The added text lands in the
  // [Programs] section, so callers pass bare key lines, each ending in a newline.
  void WriteSettings(const std::string& more) {
    const std::string file = folder_ + "/brul.ini";
    std::ofstream(file) << "[Help]\nBaseAddress=https://help.test\n[Programs]\nReportRunnerToken=" << kToken << "\n"
                        << more;
    setenv("BRUL_CONFIG", file.c_str(), 1);
  }
  // Waits for the opener script, which runs as a process of its own, for up to 500 rounds of 10
  // ms, about 5 seconds. The file is removed after reading so that the next call waits for a new
  // address. Whatever follows a question mark is cut off; if nothing was opened the result is
  // empty.
  std::string Opened() {
    const std::string file = folder_ + "/opened";
    for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::string address;
    std::getline(in, address);
    fs::remove(file);
    return address.substr(0, address.find('?'));
  }
  // Sends key code 112, which is F1, through the application's key hooks after making the window
  // the active one, and returns the help address that was opened.
  std::string F1In(ui::TForm* window) {
    window->Activate();
    EXPECT_TRUE(ui::Application().RunKeyHooks(112, 0));
    return Opened();
  }
  // Called by SetUp once the database is ready. It is virtual so that a derived fixture can fill
  // the company with other data and keep the rest of the set-up.
  virtual void MakeCompany() {
    core_test::ExecCommitted(Company(), "update SETUP set COMPANY = 'Tulip Works', DEFAULTWKC = 'WC1'");
    // The BOM set-up done, as the import windows need it.
    core_test::ExecCommitted(Company(), "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD) values (1, 'A')");
  }
  // brulmain holds the company open on the embedded engine and starts brulrpt beside it with the code and key,
  // as its menu does, with the screenshot switch given (its picture goes to `picture`).
  os::TStartResult StartFromTheMainProgram(const std::string& code, const std::string& key,
                                           const std::string& screenshotSwitch, const std::string& picture) {
    // The alias file is switched just while ReportRunnerArgs builds the arguments, so that the
    // company's alias leads to the test database; the check of args[1] proves that it did.
    const std::string aliases = folder_ + "/aliases.ini";
    std::ofstream(aliases) << "[" << shell::CompanyAliasName << "]\nSERVER NAME=" << Dbs().CompanyPath() << "\n";
    const std::string previousAliases = db::Session().AliasFile();
    db::Session().SetAliasFile(aliases);
    // The started program inherits this and draws without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args = shell::ReportRunnerArgs(code, key);
    db::Session().SetAliasFile(previousAliases);
    EXPECT_EQ(args[1], Dbs().CompanyPath());
    EXPECT_TRUE(Company().Connected());
    // The switch and its file name come after the arguments the menu itself would pass.
    args.insert(args.end(), {screenshotSwitch, picture});
    // Callers read the exit code and the picture as soon as this returns, so the start has to wait
    // for the program to end.
    return os::StartProgram(os::ProgramPath("brulrpt"), args, true);
  }
  std::string folder_;
  core::TErrorBoxHandler previousErrorBox_;
};

// The same company as the README's sample: its scripts run over the template copy.
class ReportRunnerOnTheSample : public ReportRunner {
 protected:
  void MakeCompany() override { schema::RunScriptFolder(Company(), SAMPLE_SCRIPT_DIR); }
};

TEST_F(ReportRunner, ARefusedCommandLineEndsWithItsErrorAndNoWindow) {
  const std::string company = Dbs().CompanyPath();
  // A wrong or absent token gives 1011, an empty or blank company 1012, and an absent or empty
  // code 1013. The empty list lacks all three and still gives 1011, so the token is judged first.
  struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"vr8t26", company, "BOM"}, "Error 1011"},
      {{}, "Error 1011"},
      {{kToken, "", "BOM", "910001"}, "Error 1012"},
      {{kToken, "  ", "BOM"}, "Error 1012"},
      {{kToken, company}, "Error 1013"},
      {{kToken, company, ""}, "Error 1013"},
  };
  for (const auto& c : cases) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtCustom, c.error, ui::mrOk);
    TReportRunner runner;
    EXPECT_FALSE(runner.Start(c.args)) << c.error;
    // The exit code is set by the failed Start itself; Run is not needed for it.
    EXPECT_EQ(runner.ExitCode(), 1);
    EXPECT_EQ(ui::Application().FormCount(), 0) << c.error;
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.error});
  }
}

TEST_F(ReportRunner, AnUnknownCodeOpensTheEmptyWindowAfterItsError) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtCustom, "Error 1014", ui::mrOk);
  TReportRunner runner;
  // The code in lower case is not recognised. Unlike a missing code, this does not refuse the
  // start: Start returns true and a plain main window opens.
  ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), "bom"}));
  ASSERT_NE(runner.Window(), nullptr);
  EXPECT_EQ(runner.Window()->ClassName(), "TfrmMain");
  EXPECT_EQ(runner.Window()->Caption(), "Vyx Reports");
  EXPECT_EQ(ui::Application().Title(), "Vyx Reports");
  EXPECT_EQ(ui::Application().FormCount(), 1);
  // Closing the main window is what ends the application.
  runner.Window()->Close();
  EXPECT_TRUE(ui::Application().Terminated());
}

// Every code the main program starts the runner with opens the window of its own, none the frame's notice.
TEST_F(ReportRunner, EveryReportCodeOpensItsOwnWindow) {
  // The company has no transactions: the windows that look at once say so.
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("No transactions match these parameters", ui::mrOk).Always();
  // The account assignments need a chart to assign.
  core_test::ExecCommitted(Company(), "insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'G', 'F')");
  // One account is enough for the GLMAP window to have something to show.
  core_test::ExecCommitted(Company(), "insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) values "
                                      "(1, '1000', 'Bank', 'Asset')");
  for (const char* code :
       {"PEI", "PEW", "IVAL", "GLJOUR", "GLPESUMM", "TRAV", "BOM", "CBOM", "BOMIMP", "IMPROUT", "PORPT", "GLMAP"}) {
    SCOPED_TRACE(code);
    // The table of codes supplies the window class expected below, so a code missing from it fails
    // here first.
    const TReportCode* known = FindReportCode(code);
    ASSERT_NE(known, nullptr);
    {
      // The inner scope destroys the runner before the forms are freed and the application is
      // reset below.
      TReportRunner runner;
      ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), code, ""}));
      auto* window = dynamic_cast<TfrmReportWindow*>(runner.Window());
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->ClassName(), known->WindowClass);
      EXPECT_EQ(window->lblNotice, nullptr);
      // The posting worksheet and the journal windows keep their size: minimise and close, no maximise.
      const std::string c = code;
      if (c == "PEW" || c == "GLJOUR" || c == "GLPESUMM") {
        EXPECT_EQ(window->BorderIcons(), static_cast<ui::TBorderIcons>(ui::biSystemMenu | ui::biMinimize));
      }
      // No label on the window may carry a notice that the report is not available.
      for (int i = 0; i < window->ComponentCount(); ++i)
        if (auto* label = dynamic_cast<ui::TLabel*>(window->Components(i))) {
          EXPECT_EQ(label->Caption().find("not available"), std::string::npos) << label->Name();
        }
    }
    // Does between two codes what TearDown does between two tests. Otherwise the next Start would
    // meet the main form and the terminated flag of the last one.
    ui::TApplication& app = ui::Application();
    while (app.FormCount() > 0) app.Forms(0)->Free();
    app.SetMainForm(nullptr);
    app.ResetTerminated();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
}

// The batch history prints as its window starts and closes with it: the run is over, and its window never
// comes back.
TEST_F(ReportRunner, AWindowClosedAsItStartedEndsTheRun) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "No transactions match these parameters.", ui::mrOk);
  TReportRunner runner;
  ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), "GLPESUMM", "7"}));
  auto* window = dynamic_cast<TfrmReportWindow*>(runner.Window());
  ASSERT_NE(window, nullptr);
  // The window object still exists after closing, so it can be asked for its state. Run then has
  // to return at once instead of showing it again, and the exit code stays 0.
  ASSERT_TRUE(window->Closed());
  runner.Run();
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(runner.ExitCode(), 0);
}

// The vector brulmain passes for "Multi-Level BOM" from the main menu: the code and an empty key.
TEST_F(ReportRunner, TheWindowOfTheCodeConnectsShowsTheCompanyAndItsHelp) {
  TReportRunner runner;
  ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), "BOM", ""}));
  auto* window = dynamic_cast<TfrmReportWindow*>(runner.Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ui::Application().MainForm(), window);
  EXPECT_EQ(window->ClassName(), "TfrmMainBOM");
  EXPECT_EQ(window->Caption(), "Print Bills of Material");
  EXPECT_EQ(ui::Application().Title(), "Print BOM");
  EXPECT_TRUE(window->Connected());
  EXPECT_EQ(window->lblCompany->Caption(), "Tulip Works");
  EXPECT_EQ(RunArgs().Key, "");
  EXPECT_EQ(window->lblNotice, nullptr);  // its own window, not the notice of a missing one
  EXPECT_EQ(F1In(window), "https://help.test/f1tfrmmainbombom");
  // The exit button ends the application and also drops the window's database connection.
  window->btnExit->Click();
  EXPECT_TRUE(ui::Application().Terminated());
  EXPECT_FALSE(window->Connected());
}

TEST_F(ReportRunner, F1OpensTheTopicOfTheActiveWindow) {
  // The topics are listed in full because they follow no single pattern: the one for CBOM ends in
  // its code, while GLPESUMM opens a topic that does not contain its code at all.
  struct {
    const char* code;
    const char* topic;
  } cases[] = {{"CBOM", "tfrmmainbomcbom"}, {"TRAV", "tfrmmaintrav"}, {"IMPROUT", "tfrmmainbomimpimprout"},
               {"GLPESUMM", "tfrmmainglJour"}};
  for (const auto& c : cases) {
    // The batch history prints at once: this company has no posting 1.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "No transactions match these parameters.", ui::mrOk).Always();
    TReportRunner runner;
    ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), c.code, "1"}));
    std::string topic = c.topic;
    // The opened address is in lower case, so "tfrmmainglJour" is expected as "tfrmmaingljour".
    // The cast keeps tolower defined for characters with a negative value.
    for (char& ch : topic) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(F1In(runner.Window()), "https://help.test/f1" + topic) << c.code;
    // Frees the window before the next case starts its own runner, so that one window at a time is
    // open.
    runner.Window()->Free();
    ui::Application().SetMainForm(nullptr);
    ui::Application().ResetTerminated();
  }
  // The help routine also works when called directly with a topic, with no window open.
  ShowReportHelp("tfrmmainivalx");
  EXPECT_EQ(Opened(), "https://help.test/f1tfrmmainivalx");
}

// Goes through three states of the settings: no developer keys, a developer database alone, then a
// developer code and database together.
TEST_F(ReportRunner, TheDeveloperCodeOpensTheLauncherOnlyWhereTheInstallationNamesIt) {
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtCustom, "Error 1011", ui::mrOk);
    TReportRunner runner;
    EXPECT_FALSE(runner.Start({"Dev42xyz", Dbs().CompanyPath(), "BOM"}));
  }
  {
    // The shipped code reaches nothing while no developer database is named.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtCustom, "Error 1012", ui::mrOk);
    TReportRunner runner;
    // The company path on the command line does not make up for the missing setting: the error is
    // the one for an absent company.
    EXPECT_FALSE(runner.Start({"Tulip482", Dbs().CompanyPath(), "BOM"}));
  }
  // Naming the database is enough for the shipped code to open the launcher.
  WriteSettings("ReportRunnerDeveloperDatabase=" + Dbs().CompanyPath() + "\n");
  {
    TReportRunner runner;
    ASSERT_TRUE(runner.Start({"Tulip482", Dbs().CompanyPath(), "BOM"}));
    EXPECT_EQ(runner.Window()->ClassName(), "TfrmMainPORPT");
    runner.Window()->Free();
    ui::Application().SetMainForm(nullptr);
  }
  WriteSettings("ReportRunnerDeveloperCode=Dev42xyz\nReportRunnerDeveloperDatabase=" + Dbs().CompanyPath() + "\n");
  // The same launcher opens with further arguments and with the code alone, so the company, report
  // code and key after a developer code are not needed.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"Dev42xyz", Dbs().CompanyPath(), "BOM", "7"}, std::vector<std::string>{"Dev42xyz"}}) {
    TReportRunner runner;
    ASSERT_TRUE(runner.Start(args));
    EXPECT_EQ(runner.Window()->ClassName(), "TfrmMainPORPT");
    EXPECT_EQ(ui::Application().Title(), "PO Report");
    runner.Window()->Free();
    ui::Application().SetMainForm(nullptr);
  }
}

TEST_F(ReportRunner, ACompanyWithoutItsSystemRecordEndsTheRun) {
  // The database still connects, but the row that holds the company's own settings is gone.
  core_test::ExecCommitted(Company(), "delete from SETUP");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "ERROR: This company does not have a system record.", ui::mrOk);
  TReportRunner runner;
  EXPECT_FALSE(runner.Start({kToken, Dbs().CompanyPath(), "TRAV"}));
  EXPECT_EQ(runner.ExitCode(), 1);
  // No window is left behind, and the application is already marked as terminated although Start
  // failed before Run.
  EXPECT_EQ(runner.Window(), nullptr);
  EXPECT_TRUE(ui::Application().Terminated());
}

TEST_F(ReportRunner, AConnectionThatFailsLeavesTheWindowWithoutACompany) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  TReportRunner runner;
  // No database file has this name. A failed connection is milder than a missing system record:
  // Start still returns true and the window stays open, showing that no company is selected.
  ASSERT_TRUE(runner.Start({kToken, folder_ + "/missing.fdb", "IVAL"}));
  auto* window = dynamic_cast<TfrmReportWindow*>(runner.Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->lblCompany->Caption(), "Company not yet selected");
}

TEST_F(ReportRunner, APreviewOpensMaximisedAtFullSize) {
  rpt::TppReport report;
  report.PrintSetup.DocumentName = "test";
  // Called without a report window, as it is static; the preview it opens then hangs on the
  // report.
  TfrmReportWindow::PreviewReport(report);
  ASSERT_NE(report.Preview(), nullptr);
  EXPECT_EQ(report.Preview()->WindowState, rpt::TppWindowState::wsMaximized);
  EXPECT_EQ(report.Preview()->ZoomSetting, rpt::TppZoomSetting::zsPercentage);
  EXPECT_EQ(report.Preview()->ZoomPercentage(), 100);
}

TEST_F(ReportRunner, StartedFromTheMainProgramItOpensItsWindowWhileTheMainProgramRuns) {
  const std::string picture = folder_ + "/bom.png";
  const os::TStartResult result = StartFromTheMainProgram("BOM", "", "--screenshot", picture);
  ASSERT_TRUE(result.Started) << result.Error;
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_TRUE(fs::exists(picture));
  // The company connection of this process must still answer after the other program has opened
  // and left the same database.
  EXPECT_EQ(core_test::SelectRows(Company(), "select COMPANY from SETUP"), "Tulip Works");
}

// On the sample company the window opens, and the conveyor's bill, keyed as the bill editor passes it, prints
// to the preview; so does the inventory value, and each run ends once its window is closed.
TEST_F(ReportRunnerOnTheSample, StartedFromTheMainProgramItOpensItsWindowAndPrintsTheConveyorsBill) {
  // Looks up the bill of the conveyor item made by its default method. The cast gives the key as a
  // whole number in text, the form in which it is passed on the command line.
  const std::string bill = core_test::SelectRows(
      Company(), "select cast(M.BOMMNO as integer) from BOMLIST L join BOMMASTER M on M.BOMLNO = L.BOMLNO and M.METHOD ="
                 " L.DEFAULTMETHOD where L.PITEMCODE = 'CONV-1M'");
  ASSERT_FALSE(bill.empty());
  // Two runs picture the window itself and two picture the preview. The tuple holds a bare pointer
  // into `bill`, so that string has to outlive the loop.
  for (const auto& [code, key, screenshotSwitch] :
       {std::tuple{"BOM", "", "--screenshot"}, std::tuple{"TRAV", "", "--screenshot"},
        std::tuple{"BOM", bill.c_str(), "--screenshot-preview"}, std::tuple{"IVAL", "", "--screenshot-preview"}}) {
    // The switch is part of the name, so the two BOM runs do not overwrite each other's picture.
    const std::string picture = folder_ + "/" + code + screenshotSwitch + ".png";
    const os::TStartResult result = StartFromTheMainProgram(code, key, screenshotSwitch, picture);
    ASSERT_TRUE(result.Started) << result.Error;
    EXPECT_EQ(result.ExitCode, 0) << code << screenshotSwitch;
    EXPECT_TRUE(fs::exists(picture)) << code << screenshotSwitch;
    // The preview's picture, not that of a small message box in its place.
    std::string header(24, '\0');
    std::ifstream(picture, std::ios::binary).read(header.data(), 24);
    // A PNG file stores its width in bytes 16 to 19, highest byte first, and the last two suffice
    // for widths below 65536. Bytes 4 and 0 give 4 * 256 + 0 = 1024. If the file could not be
    // read, the zeros stay and the width is 0, which fails the check for a preview.
    const int width = (static_cast<unsigned char>(header[18]) << 8) | static_cast<unsigned char>(header[19]);
    if (std::string(screenshotSwitch) == "--screenshot-preview") { EXPECT_GT(width, 500) << code; }
  }
  EXPECT_EQ(core_test::SelectRows(Company(), "select COMPANY from SETUP"), "Vyx Sample Company");
}

}  // namespace

namespace {

using testing_support::TModalScript;

// The database each window of the launcher connected to, in order.
struct TOpenedWindows {
  std::vector<std::string> Locations;
  // The handler keeps a pointer to this object, so the object must stay in place for as long as
  // `modals` may call it.
  explicit TOpenedWindows(TModalScript& modals) {
    // Plays the user for each report window shown modally: it notes the database, or "(none)"
    // without a connection, then closes the window so that the click that opened it can return.
    modals.On<TfrmReportWindow>([this](TfrmReportWindow& w) {
      Locations.push_back(w.Connected() ? w.Database.Location : std::string("(none)"));
      w.SetModalResult(ui::mrCancel);
      w.Close();
    });
  }
};

TEST_F(ReportRunner, TheLauncherOpensEachWindowOnItsDatabase) {
  WriteSettings("ReportRunnerDeveloperCode=Dev42xyz\nReportRunnerDeveloperDatabase=" + Dbs().CompanyPath() + "\n");
  const std::string other = folder_ + "/other.fdb";
  // A copy of the company file serves as a second database, so the two can be told apart by their
  // location alone.
  fs::copy_file(Dbs().CompanyPath(), other);
  TReportRunner runner;
  ASSERT_TRUE(runner.Start({"Dev42xyz"}));
  auto* launcher = dynamic_cast<TfrmMainPORPT*>(runner.Window());
  ASSERT_NE(launcher, nullptr);
  EXPECT_EQ(launcher->edtLocation->Text(), Dbs().CompanyPath());
  TModalScript modals;
  TOpenedWindows opened(modals);
  launcher->btnPrint->Click();
  ASSERT_NE(launcher->mnuReports, nullptr);
  ASSERT_EQ(launcher->mnuReports->Items()->Count(), 11);
  EXPECT_EQ(launcher->mnuReports->Items()->Items(0)->Caption(), "PEI - Invoicing Worksheet");
  EXPECT_EQ(launcher->mnuReports->Items()->Items(10)->Caption(), "IMPROUT - Import Routings");
  // Opens the first window, while the launcher still points at the database from the settings.
  launcher->mnuReports->Items()->Items(0)->Click();
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({other});
    // The scripted file choice replaces the launcher's database, which the next window must use.
    launcher->BrowseDatabase();
    EXPECT_EQ(dialogs.LastFileRequest().Filter, "Brulvan database file (bruldb.fdb)|bruldb.fdb");
  }
  launcher->btnPrint->Click();
  EXPECT_EQ(launcher->mnuReports->Items()->Count(), 11);  // built once
  launcher->mnuReports->Items()->Items(2)->Click();
  // The order matters: first the database from the settings, then the one picked by browsing.
  EXPECT_EQ(opened.Locations, (std::vector<std::string>{Dbs().CompanyPath(), other}));
  EXPECT_FALSE(ui::Application().Terminated());  // closing a window returns to the launcher
  runner.Window()->Free();
  ui::Application().SetMainForm(nullptr);
  // With the launcher freed, there is no longer a database text to offer to other windows.
  EXPECT_FALSE(LauncherDatabaseText());
}

TEST_F(ReportRunner, TheLauncherOfTheCommandLineKeepsItsDatabase) {
  const std::string other = folder_ + "/other.fdb";
  fs::copy_file(Dbs().CompanyPath(), other);
  TReportRunner runner;
  // Here the launcher is reached by the ordinary token and its report code, not by a developer
  // code.
  ASSERT_TRUE(runner.Start({kToken, Dbs().CompanyPath(), "PORPT"}));
  auto* launcher = dynamic_cast<TfrmMainPORPT*>(runner.Window());
  ASSERT_NE(launcher, nullptr);
  // Typing another database has no effect in this mode: the window opened below still connects to
  // the company of the command line.
  launcher->edtLocation->SetText(other);
  TModalScript modals;
  TOpenedWindows opened(modals);
  launcher->OpenReport("TRAV");
  EXPECT_EQ(opened.Locations, (std::vector<std::string>{Dbs().CompanyPath()}));
  runner.Window()->Free();
  ui::Application().SetMainForm(nullptr);
}

}  // namespace
