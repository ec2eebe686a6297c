/*
 * Carries the program from start to exit code: it shows the splash, builds the data modules, opens
 * the company database, has a person log in and ends the session afterwards. TStartupLogin holds a
 * reference to loggedIn_, and its AfterLogin is how Run learns that the login worked. The message
 * loop is entered only after that, and only when the session is no duplicate.
 */
#include "areas/shell/main_program.h"

#include "areas/shell/app_db_dm.h"
#include "areas/shell/app_login.h"
#include "areas/shell/login_utils.h"
#include "areas/shell/shell_globals.h"
#include "areas/shell/splash.h"
#include "areas/shell/user_session.h"
#include "core/data/data_spc.h"
#include "core/data/cfg_data_module.h"
#include "core/data/dm_vyx_ibo.h"
#include "core/data/error_box.h"
#include "core/data/program_state.h"
#include "core/ui/dm_app_events.h"
#include "core/ui/dm_module.h"
#include "core/ui/screen_services.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace shell {

namespace {

// Tells the login that it succeeded: the message loop then starts.
class TStartupLogin : public TAppLogin {
 public:
  explicit TStartupLogin(bool& loggedIn) : loggedIn_(loggedIn) {}

 protected:
  void AfterLogin() override { loggedIn_ = true; }

 private:
  bool& loggedIn_;
};

}  // namespace

namespace {
void FreeAppEvents(coreui::TdmAppEvents* module) {
  if (module) module->Free();
}
}  // namespace

// The deleter calls the module's Free method in place of delete, so it has to be given here, while
// the pointer is still null.
TMainProgram::TMainProgram() : appEvents_(nullptr, FreeAppEvents) {}

TMainProgram::~TMainProgram() = default;

std::unique_ptr<TAppLogin> TMainProgram::CreateLogin() { return std::make_unique<TStartupLogin>(loggedIn_); }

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
  appEvents_.reset(ui::Create<coreui::TdmAppEvents>(nullptr));
  appDb_ = std::make_unique<TdmAppDb>(CompanyDatabase);
  // Without the company database the run ends with 1, before a session or a login object exists.
  if (!appDb_->OpenCompanyDatabase()) {
    CloseSplashWhenDone();
    return 1;
  }
  // The windows of the run come here once they exist: the main window, the order and job form.
  cfgDataModule_ = std::make_unique<core::TcfgDataModule>();
  CloseSplashWhenDone();

  session_ = std::make_unique<TUserSession>();
  login_ = CreateLogin();
  BeforeLogin();
  login_->LoginWithRetries();
  if (loggedIn_ && !DuplicateSession) RunMessageLoop();
  Shutdown();
  // The exit code follows the login alone: a duplicate or refused session after a successful login
  // still gives 0.
  return loggedIn_ ? 0 : 1;
}

void TMainProgram::RunMessageLoop() {
  // A refused session is not logged in and leaves no Login event.
  if (SessionRefused) return;
  session_->LoginUser();
  core::DataSpc().LogUserEvent("Main Form", "Login");
  ui::MessageDlg("You are logged in as " + TLoginUtils::GetCurrentUserName() + " to " + CompanyAliasName +
                     ".\r\nThe main window of Vyx Manufacturing is not available yet, so the program ends here.",
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TMainProgram::Shutdown() {
  if (session_) session_->EndSession();
  core::FinalizeRoutineUnit();
}

}  // namespace shell
