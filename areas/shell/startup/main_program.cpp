#include "areas/shell/startup/main_program.h"


#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/users/exception_mgr.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/menu_control.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/startup/splash.h"
#include "areas/shell/startup/startup_wiz.h"
#include "areas/shell/users/user_messages.h"
#include "areas/shell/users/user_setup.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/users/user_object.h"
#include "areas/shell/users/user_session.h"
#include "core/data/modules/data_spc.h"
#include "core/data/purchasing/po_selection.h"
#include "core/data/modules/cfg_data_module.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/tables/dm_brul_db.h"
#include "core/data/tables/tbl_edt_dm.h"
#include "core/ui/screens/dm_app_events.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/screen_services.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {
void FreeAppEvents(coreui::TdmAppEvents* module) {
  if (module) module->Free();
}
}  // namespace

void InstallShellCommands() {
  // Screens below the shell ask the start-up mode through its gate; the main window offers the wizard.
  InstallStartupWizard();
  RegisterMenuCommand("mnuEditUsers", std::function<void()>(ShowUserSetup));
  InstallUserMessages();
}

void UninstallShellCommands() {
  UninstallStartupWizard();
  UninstallUserMessages();
}

namespace {
const char* const kCodeTableNames[] = {"ICATEG",   "SREGION", "WARRANTY",  "SUREGION", "SUPPCODE",
                                       "NOTETYPE", "LEAD",    "ASTYPES",   "CONTYPES", "ASSETCHAR",
                                       "NOTECODES", "CUSTDISC", "CUSTTYPEDISC", "GLBUDGETNO", "REPTYPE",
                                       "TAXGRPS",  "SHIPZONES", "BOMMDTYPE", "DOCGROUPS"};
}  // namespace

TCodeTableSet::TCodeTableSet()
    : codeTables_(std::make_unique<core::TdmTblEdt>()), brulTables_(std::make_unique<core::TdmBrul>()) {
  core::TdmTblEdt& t = *codeTables_;
  for (db::TTable* table : {&t.tblICATEG, &t.tblSREGION, &t.tblWARRANTY, &t.tblSUREGION, &t.tblSUPPCODE, &t.tblNOTETYPE,
                            &t.tblLEAD, &t.tblASTYPES, &t.tblCONTYPES, &t.tblASSETCHAR, &t.tblNOTECODES, &t.tblCUSTDISC,
                            &t.tblCUSTTYPEDISC, &t.tblGLBUDGETNO, &t.tblREPTYPE, &t.tblTAXGRPS, &t.tblSHIPZONES,
                            &brulTables_->tblBOMMDTYPE, &brulTables_->tblDOCGROUPS})
    RegisterCodeTable(table->TableName, [table]() -> db::TDataSet& { return *table; });
}

TCodeTableSet::~TCodeTableSet() { Unregister(); }

void TCodeTableSet::Unregister() {
  for (const char* name : kCodeTableNames) RegisterCodeTable(name, nullptr);
}

TMainProgram::TMainProgram() : appEvents_(nullptr, FreeAppEvents) {}

TMainProgram::~TMainProgram() {
  if (ProgramSession() == session_.get()) SetProgramSession(nullptr);
}

int TMainProgram::Run(const std::vector<std::string>& args) {
  IsBetaBuild = BuildIsBeta;
  CommandLineArgs = args;
  ShowSplash();
  ui::Application().SetTitle(ApplicationTitle);
  core::UseDialogsForErrorBox();
  core::InitializeRoutineUnit();

  // The data modules, in the order they build on each other.
  connectionModule_ = std::make_unique<core::TdmVyx_IBO>();
  coreui::DmModule();
  coreui::InstallScreenServices();
  dataSpc_ = std::make_unique<core::TDataSpc>();
  InstallLoginServices();
  // The routines below the shell read the users' list-filter defaults through its gate.
  core::ShellGate().getUserFilterDefault = GetUserFilterDefault;
  // Screens below the shell ask the start-up mode through its gate; the main window offers the wizard.
  InstallStartupWizard();
  RegisterMenuCommand("mnuEditUsers", std::function<void()>(ShowUserSetup));
  InstallUserMessages();
  // Unhandled handler errors become error boxes or error reports from here on.
  InstallExceptionMgr();
  appEvents_.reset(ui::Create<coreui::TdmAppEvents>(nullptr));
  appDb_ = std::make_unique<TdmAppDb>(CompanyDatabase);
  if (!appDb_->OpenCompanyDatabase()) {
    CloseSplashWhenDone();
    // Nothing of the run stays installed for a later one.
    UninstallShellCommands();
    return 1;
  }
  // The code tables the menu's table editors open.
  codeTables_ = std::make_unique<TCodeTableSet>();
  mainWindow_ = ui::Application().CreateForm<TfrmAppMain>();
  session_ = std::make_unique<TUserSession>();
  mainWindow_->Session = session_.get();
  SetProgramSession(session_.get());
  if (AfterMainWindow) AfterMainWindow(*this);
  cfgDataModule_ = std::make_unique<core::TcfgDataModule>();
  CloseSplashWhenDone();
  CreateMenuControl(mainWindow_);

  BeforeLogin();
  mainWindow_->LoginWithRetries();
  loggedIn_ = mainWindow_->LoggedIn;
  if (loggedIn_ && !DuplicateSession) {
    mainWindow_->LoadLedgerSettings();
    RunMessageLoop();
  }
  Shutdown();
  return loggedIn_ ? 0 : 1;
}

void TMainProgram::RunMessageLoop() { ui::Application().Run(); }

void TMainProgram::Shutdown() {
  if (session_) session_->EndSession();
  // The tables stay until the program ends: their editor windows may still be open.
  if (codeTables_) codeTables_->Unregister();
  core::ShellGate().getUserFilterDefault = nullptr;
  UninstallShellCommands();
  core::ClearPOSelection();
  core::FinalizeRoutineUnit();
}

void FreeAllWindows() {
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
}

}  // namespace shell
