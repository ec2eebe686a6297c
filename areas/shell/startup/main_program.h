#pragma once
// The run of the main program: the order in which its modules and windows come into being, the company
// database open and checks, the login, the message loop and the shutdown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class TDataSpc;
class TdmVyx_IBO;
class TcfgDataModule;
class TdmTblEdt;
class TdmBrul;
}
namespace coreui {
class TdmAppEvents;
}
namespace db {
class TDatabase;
}

namespace shell {

class TdmAppDb;
class TfrmAppMain;
class TUserSession;

// The shell's own commands and hooks of a run: the user setup, the user messages and the start-up wizard.
// The program installs them before the company opens; tests that walk the menu do too.
void InstallShellCommands();
void UninstallShellCommands();

// What the program does once its message loop has ended, however it ended (the user's exit, the
// administrator's terminate notice): every window goes, each screen giving up what it holds, such as its
// screen lock, while the databases they read are still open.
void FreeAllWindows();

// The code tables the menu's table editors open, on the company database, registered by table name while
// they are; Unregister (or the end) takes them off the menu again.
class TCodeTableSet {
 public:
  TCodeTableSet();
  ~TCodeTableSet();
  TCodeTableSet(const TCodeTableSet&) = delete;
  TCodeTableSet& operator=(const TCodeTableSet&) = delete;
  void Unregister();

 private:
  std::unique_ptr<core::TdmTblEdt> codeTables_;
  std::unique_ptr<core::TdmBrul> brulTables_;  // revision names and document groups
};

class TMainProgram {
 public:
  TMainProgram();
  virtual ~TMainProgram();
  TMainProgram(const TMainProgram&) = delete;
  TMainProgram& operator=(const TMainProgram&) = delete;

  // The whole run on the command line (without the program name); the process's exit code: 0 after a
  // run that logged in, 1 when the start-up refused.
  int Run(const std::vector<std::string>& args);

  // Runs right after the main window is made, before the login: the order and job form comes into being here
  // (hidden), and with it the company's tie to its System database row.
  std::function<void(TMainProgram&)> AfterMainWindow;

  // The company database component the run opens; the module's own when not set.
  db::TDatabase* CompanyDatabase = nullptr;

  TdmAppDb* AppDb() const { return appDb_.get(); }
  TUserSession* Session() const { return session_.get(); }
  bool LoggedIn() const { return loggedIn_; }
  // The main window of the run (owned by the application), once made.
  TfrmAppMain* MainWindow() const { return mainWindow_; }

 protected:
  // Runs just before the login (the screenshot of the logon dialog hooks in here).
  virtual void BeforeLogin() {}
  // Shows the main window and runs the application's message loop (headless: returns once it shows).
  virtual void RunMessageLoop();
  virtual void Shutdown();

 private:
  // The connections go last: everything else works on them.
  std::unique_ptr<core::TdmVyx_IBO> connectionModule_;
  std::unique_ptr<TdmAppDb> appDb_;
  std::unique_ptr<core::TDataSpc> dataSpc_;
  std::unique_ptr<coreui::TdmAppEvents, void (*)(coreui::TdmAppEvents*)> appEvents_;
  std::unique_ptr<core::TcfgDataModule> cfgDataModule_;
  std::unique_ptr<TCodeTableSet> codeTables_;
  std::unique_ptr<TUserSession> session_;
  TfrmAppMain* mainWindow_ = nullptr;
  bool loggedIn_ = false;
};

}  // namespace shell
