/*
 * Runs the whole start-up through TMainProgram::Run and checks what it leaves behind: the exit
 * code, the windows, the CURUSERS sessions and the USLOG entries. The fixture hands over a closed
 * company database, and PrepareCompany makes it reachable under the live alias; a test that skips
 * that step gets a run that stops with code 1. Run does not return until the program has ended, so
 * dialog answers, modal handlers and hooks have to be in place before it is called. Checks that
 * need the program up go through OnMessage or WhileRunning, which are called from inside Run.
 */
#include "areas/shell/startup/main_program.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/dialogs/table_edit.h"

#include "areas/shell/startup/logon_dialog.h"
#include "areas/shell/startup/splash.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/screen_hooks.h"
#include "shell_fixture.h"

namespace {

using shell::TdlgLogon;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Scripted dialogs that also note which windows exist when each box is shown, and how many sessions
// the company has then.
class TWatchingDialogs : public TScriptedDialogs {
 public:
  // Optional. It is called while the box counts as open, before the scripted answer is returned,
  // so it sees the program's state at that moment.
  std::function<void()> OnMessage;
  // One entry per message box, in the order shown, so the size is also the number of boxes. An
  // entry holds the class names of the visible forms; hidden forms are left out.
  std::vector<std::vector<std::string>> Windows;
  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override {
    std::vector<std::string> windows;
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (ui::Application().Forms(i)->Visible()) windows.push_back(ui::Application().Forms(i)->ClassName());
    Windows.push_back(windows);
    if (OnMessage) OnMessage();
    return TScriptedDialogs::MessageDlg(request);
  }
};

// Whether a run has terminated is kept in the application object that the tests share, so the flag
// is reset both before and after each test. Otherwise a run that ended in one test would still
// count as ended in the next.
class MainProgram : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // The program receives this database closed, so a run cannot lean on a connection the fixture
    // had opened.
    Company().Close();
    ui::Application().ResetTerminated();
  }
  void TearDown() override {
    ui::Application().ResetTerminated();
    ShellDbTest::TearDown();
  }
  // The live alias names the company, whose administrator's password is S3CRET; `more` runs on it too.
  void PrepareCompany(const std::vector<std::string>& more = {}) {
    // The changes go through a connection of their own, local to this method, so Company() is
    // still closed when the program gets it. The statements in `more` run in the order given, so a
    // row must come after the rows it refers to.
    AddAlias("VRDBLIVE", Dbs().CompanyPath());
    db::TDatabase direct;
    direct.Location = Dbs().CompanyPath();
    direct.Open();
    direct.Execute("update UNAMES set PWORD = ? where USERNAME = 'ADMIN'", {crypto::HashPassword("S3CRET", 1000)});
    for (const std::string& sql : more) direct.Execute(sql);
  }
  // Only registers the handler; it plays when Run shows the logon dialog, so `modal` must outlive
  // the run. Name and password are typed in lower case although ADMIN and S3CRET are stored, so a
  // successful login also shows that case does not matter here.
  static void LogInAsAdmin(TModalScript& modal) {
    modal.On<TdlgLogon>([](TdlgLogon& dialog) {
      dialog.edtUN->UserReplaceText("admin");
      dialog.edtPW->UserReplaceText("s3cret");
      dialog.bbnOK->UserClick();
    });
  }
};

// No alias is added, so the alias file is still empty and Run gives up with 1. The modal script
// has no handlers, and its empty list shows that the logon dialog was not reached.
TEST_F(MainProgram, UnknownAliasShowsNothingButTheSplashAndItsMessage) {
  TWatchingDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "BDE database alias - VRDBLIVE was not found", ui::mrOk);
  TModalScript noModalForms;
  shell::TMainProgram program;
  program.CompanyDatabase = &Company();
  EXPECT_EQ(program.Run({}), 1);
  ASSERT_EQ(dialogs.Windows.size(), 1u);
  EXPECT_EQ(dialogs.Windows[0], std::vector<std::string>{"TfrmSplash"});
  EXPECT_TRUE(noModalForms.Shown().empty());
  EXPECT_EQ(shell::SplashWindow(), nullptr);
  EXPECT_TRUE(ui::Application().Terminated());
}

TEST_F(MainProgram, LoginRegistersTheSessionAndShutdownEndsIt) {
  PrepareCompany();
  TModalScript modal;
  LogInAsAdmin(modal);
  TWatchingDialogs dialogs;
  std::vector<std::string> sessionsAtMessage;
  // Reads the sessions while the activation warning is up. ADMIN must be listed then and the table
  // must be empty after Run, which brackets the life of the session row.
  dialogs.OnMessage = [&] {
    sessionsAtMessage.push_back(Text(Company(), "select list(USNAME) from CURUSERS"));
  };
  // The main window shows after the login; a new company's administrator is asked to activate the menus.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before you can use the system", ui::mrOk);
  shell::TMainProgram program;
  program.CompanyDatabase = &Company();
  EXPECT_EQ(program.Run({}), 0);
  ASSERT_NE(program.MainWindow(), nullptr);
  EXPECT_TRUE(program.MainWindow()->Visible());
  EXPECT_EQ(ui::Application().MainForm(), program.MainWindow());
  EXPECT_NE(program.MainWindow()->Caption().find("(Current User - ADMIN)"), std::string::npos);
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  // The main window was among the forms freed above, so the application's reference to it is
  // cleared as well.
  ui::Application().SetMainForm(nullptr);
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TdlgLogon"});
  EXPECT_EQ(sessionsAtMessage, std::vector<std::string>{"ADMIN"});
  EXPECT_EQ(Count(Company(), "select count(*) from CURUSERS"), 0);
  // The inner select sorts by USLOG_ID so that the joined text shows the entries in the order they
  // were written, Login before Logout.
  EXPECT_EQ(Text(Company(), "select list(MONAME || '/' || DESCRIPT, ';') from (select * from USLOG order by USLOG_ID)"),
            "Main Form/Login;Main Form/Logout");
  EXPECT_EQ(Text(Company(), "select distinct USLOG_USERNUM from USLOG"),
            Text(Company(), "select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'"));
}

// A run whose message loop is a test's: the program is up, the user logged in.
class TProgramWithChecks : public shell::TMainProgram {
 public:
  std::function<void(TProgramWithChecks&)> WhileRunning;

 protected:
  // The checks run after the inherited loop returns but before Run goes on to its shutdown, so the
  // session and the code tables still exist.
  void RunMessageLoop() override {
    shell::TMainProgram::RunMessageLoop();  // headless: returns once the main window shows
    if (WhileRunning) WhileRunning(*this);
  }
};

TEST_F(MainProgram, RevisionNamesAndDocumentGroupsOpenTheirTableEditorsWithTheModulesRules) {
  // Method A is used by both the bill 900001 and its revision 910001, which is why deleting it has
  // to be refused below.
  PrepareCompany({"insert into BOMMDTYPE (METHOD, DESCRIPT) values ('A', 'First')",
                  "insert into ITEM (ITEMCODE, DESCRIPT, UOM, MORP) values ('P1', 'Pump', 'EA', 'M')",
                  "insert into BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) "
                  "values (900001, 'P1', 'Pump bill', 'A', 'B')",
                  "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
                  "values (910001, 900001, 'A', 'C', 1, 'P1', 'Rev A')"});
  TModalScript modal;
  LogInAsAdmin(modal);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before you can use the system", ui::mrOk);
  // Both editors are of the same class, so only the caption tells them apart. Returns null when no
  // such form is open.
  auto editorCalled = [](const std::string& caption) -> coreui::TfrmTableEdit* {
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (auto* e = dynamic_cast<coreui::TfrmTableEdit*>(ui::Application().Forms(i)); e && e->Caption() == caption)
        return e;
    return nullptr;
  };
  TProgramWithChecks program;
  program.CompanyDatabase = &Company();
  // Without this flag the test could pass with the lambda never called. A failed ASSERT inside the
  // lambda leaves only the lambda; the run still shuts down and the checks after it still execute.
  bool ran = false;
  program.WhileRunning = [&](TProgramWithChecks& p) {
    ran = true;
    p.MainWindow()->RunMenuCommand("BOMMethod1");
    coreui::TfrmTableEdit* revisions = editorCalled("Revision Names");
    ASSERT_NE(revisions, nullptr) << "no notice: the table editor opens";
    ASSERT_TRUE(revisions->Table().Locate("METHOD", base::Variant("A")));
    // Confirming the deletion is not enough: the answer is mrOk, then the rule on used revisions
    // shows its warning and the row stays.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrOk);
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing BOMs with this Revision", ui::mrOk);
    // The handler is called directly, so an EAbort that cancels the deletion would reach the test;
    // it is swallowed here and the row count decides.
    try {
      revisions->btnDeleteClick();
    } catch (const base::EAbort&) {
    }
    EXPECT_EQ(Count(Company(), "select count(*) from BOMMDTYPE where METHOD = 'A'"), 1);
    p.MainWindow()->RunMenuCommand("DocumentGroupSetup1");
    coreui::TfrmTableEdit* groups = editorCalled("Document Groups");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->Table().FindField("GROUPID") != nullptr, true);
  };
  EXPECT_EQ(program.Run({}), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(shell::FindCodeTable("BOMMDTYPE"), nullptr) << "the run's end removes the tables";
  EXPECT_EQ(shell::FindCodeTable("DOCGROUPS"), nullptr);
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  ui::Application().SetMainForm(nullptr);
}

// The screens' placement, spelling, "Show Me" and grid-export services are connected by the start-up, not by
// whoever happens to open a screen first.
TEST_F(MainProgram, StartUpConnectsTheScreenServices) {
  // These hooks outlive a single test, so they are emptied first; whatever is set afterwards was
  // set by this run.
  coreui::ScreenHooks() = {};
  coreui::DmModule().Hooks.ExportToCsv = nullptr;
  TWatchingDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "BDE database alias - VRDBLIVE was not found", ui::mrOk);
  TModalScript noModalForms;
  shell::TMainProgram program;
  program.CompanyDatabase = &Company();
  // The run fails on the missing alias, yet the hooks must be set, so they have to be connected
  // before the alias check ends the start-up.
  EXPECT_EQ(program.Run({}), 1);
  const coreui::TScreenHooks& hooks = coreui::ScreenHooks();
  EXPECT_TRUE(hooks.RestoreAndBringToFront && hooks.ShowCenteredMessageDlg && hooks.SpellCheckActiveControl &&
              hooks.ShowMeNow && hooks.ShowPopMenuNow);
  EXPECT_TRUE(coreui::DmModule().Hooks.ExportToCsv);
}

}  // namespace
