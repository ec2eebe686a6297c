/*
 * Runs the main program from logon through to its end with the order form created after the main
 * window, then checks the sessions, log entries and registry rows left behind. Test data is
 * written over separate connections while the shared company connection is closed. RunProgram
 * scripts the logon, hands the form to a callback once Run has returned, and frees the forms
 * before the database is examined. A second run in the same process is possible only after the
 * global shell and system state has been reset.
 */
#include <gtest/gtest.h>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/sales_commands.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/logon_dialog.h"
#include "areas/shell/startup/main_program.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/screens/messenger_svc.h"

namespace {

using shell::TdlgLogon;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class GarageProgram : public shell_test::ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // The shared connection is closed so that the run starts without an open company database, as
    // a fresh program would.
    Company().Close();
    ui::Application().ResetTerminated();
    AddAlias("VRDBLIVE", Dbs().CompanyPath());
    db::TDatabase direct;
    direct.Location = Dbs().CompanyPath();
    direct.Open();
    // The stored hash is made from the upper-case password, while RunProgram types it in lower
    // case, so the logon succeeds only if case is folded before hashing.
    direct.Execute("update UNAMES set PWORD = ? where USERNAME = 'ADMIN'", {crypto::HashPassword("S3CRET", 1000)});
  }
  // Uses a connection of its own for the statement, so Company() can stay closed between runs.
  void Direct(const std::string& sql) {
    db::TDatabase direct;
    direct.Location = Dbs().CompanyPath();
    direct.Open();
    direct.Execute(sql);
  }
  void TearDown() override {
    ui::Application().ResetTerminated();
    ShellDbTest::TearDown();
  }
  // One run of the program as brulmain makes it: the order and job form made after the main window.
  void RunProgram(bool firstRun, const std::function<void(sales::TfrmJobs&)>& whileRunning) {
    TModalScript modal;
    modal.On<TdlgLogon>([](TdlgLogon& dialog) {
      dialog.edtUN->UserReplaceText("admin");
      dialog.edtPW->UserReplaceText("s3cret");
      dialog.bbnOK->UserClick();
    });
    TScriptedDialogs dialogs;
    // The setup warning is expected on the first run alone. A later run scripts no dialog, because
    // the setup is then already there.
    if (firstRun) dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before you can use the system", ui::mrOk);
    shell::TMainProgram program;
    program.CompanyDatabase = &Company();
    sales::TfrmJobs* form = nullptr;
    program.AfterMainWindow = [&](shell::TMainProgram&) { form = sales::CreateJobsForm(); };
    EXPECT_EQ(program.Run({}), 0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(coreui::JobsForm(), form);
    EXPECT_FALSE(form->Visible());
    // The callback gets the form after Run has returned but before the loop below frees it, so it
    // must not keep the reference.
    if (whileRunning) whileRunning(*form);
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    // The main window was freed with the other forms, so the application's pointer to it is
    // cleared before another run.
    ui::Application().SetMainForm(nullptr);
  }
};

TEST_F(GarageProgram, OneLoginAndOneEndLeaveOneLogoutAndNoSessionAndOneRegistryRow) {
  Direct("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, 'M', 'F')");  // accounting configuration 0
  Direct("insert into JOBTYPE (JOBTYPE, CLASSGROUP, USESTAGE) values ('STAGED', 'Make Jobs', 'T')");
  Direct("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('PLAIN', 'Make Jobs')");
  Direct("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('Income', 'Sales Orders')");
  Direct("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('J1', 'STAGED', 'NEW')");
  Direct("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('J2', 'PLAIN', 'NEW')");
  RunProgram(true, [](sales::TfrmJobs& form) {
    EXPECT_FALSE(form.btnCreditStatus->Visible());
    EXPECT_TRUE(coreui::TMessengerSvc::GetMessengerSvc().IsSubscribed(0, &form));
    std::string types;
    for (form.qryJobType.First(); !form.qryJobType.Eof(); form.qryJobType.Next())
      types += form.qryJobType.FieldByName("JOBTYPE").AsString() + ",";
    // The Income type belongs to 'Sales Orders' and is absent from the list; the two 'Make Jobs'
    // types come in order of name.
    EXPECT_EQ(types, "PLAIN,STAGED,");
    // The main window shows the routing page exactly while the form's job uses stages.
    core::CurrentJobListMode = "MakeJobs";
    form.dbcNew->SetChecked(true);
    form.RefreshJobList();
    for (const char* jobNo : {"J1", "J2"}) {
      ASSERT_TRUE(form.qryJobs.Locate("JOBNO", base::Variant(std::string(jobNo))));
      form.dbgJobsClick();
      // Sets the tab to the wrong state first: hidden for J1, which uses stages, and visible for
      // J2, which does not. The rights call then has to correct both.
      form.tbsStage->SetTabVisible(jobNo != std::string("J1"));
      shell::AppMain()->ApplyJobsMenuRights();
      EXPECT_EQ(form.tbsStage->TabVisible(), jobNo == std::string("J1")) << jobNo;
    }
    // The list mode is global and would otherwise carry over into the second run.
    core::CurrentJobListMode.clear();
  });
  EXPECT_EQ(Count(Company(), "select count(*) from CURUSERS"), 0);
  EXPECT_EQ(Text(Company(), "select list(MONAME || '/' || DESCRIPT, ';') from (select * from USLOG order by USLOG_ID)"),
            "Main Form/Login;Main Form/Logout");
  EXPECT_EQ(Count(System(), "select count(*) from DBREG"), 1);
  EXPECT_EQ(Text(Company(), "select TAXNAME from SETUP"), "GST");
  // A second start ties the company to the same row; configuration 2 shows the credit status.
  Company().Close();
  Direct("update GLSETUP set LEDGERTYPE = 'G'");
  // The system object, the shell state and the current user outlive a run within one process. They
  // are reset here, and the system folder is set again, so that the second start finds the same
  // registry instead of leftovers.
  core::FreeSysDBObj();
  core::GetSysDBObj().BaseFolder = Dbs().Folder() + "/";
  shell::ResetShellState();
  shell::TLoginUtils::ClearCurrentUser();
  ui::Application().ResetTerminated();
  RunProgram(false, [](sales::TfrmJobs& form) { EXPECT_TRUE(form.btnCreditStatus->Visible()); });
  EXPECT_EQ(Count(System(), "select count(*) from DBREG"), 1);
  EXPECT_EQ(Count(Company(), "select count(*) from CURUSERS"), 0);
}

}  // namespace
