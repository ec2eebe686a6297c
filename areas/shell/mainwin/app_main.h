#pragma once
// brulmain's main window: the main menu that reaches every screen, the toolbar of the most used screens,
// the desktop shortcuts, the status bar, the online-resources panel and the one-second timer of user
// messages; the frame of a run (login, ledger settings, menu rights, session, exit question).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/shell/mainwin/main_menu.h"
#include "platform/base/string_list.h"
#include "core/ui/screens/nf_btn.h"
#include "core/ui/dialogs/table_edit.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"

namespace shell {

class TAppLogin;
class TUserSession;
class TfrmMenuControl;

// The accounting configuration of the ledger settings: 2 legacy financials (LEDGERTYPE "G"), 1 the financial
// transfer with receivables kept in the program (LEDGERTYPE "M", ML_AR_OPTION "T"), else 0.
int AccountingConfigFrom(const std::string& ledgerType, const std::string& arOption);

class TfrmAppMain : public ui::TForm {
 public:
  explicit TfrmAppMain(ui::TComponent* owner);
  ~TfrmAppMain() override;

  void FormCreate();
  void FormShow();
  void FormPaint();
  void FormResize();
  void FormCloseQuery(bool& canClose);

  // The frame of a run.
  void LoginWithRetries();
  void LoadLedgerSettings();
  void LoadUserDefinedMenus();
  void RefreshDesktopShortcuts();
  void PositionShortcutsPanel();
  void LayoutToolbar();

  // Menu rights.
  void ApplyUserMenuRights(const std::string& level);
  void ApplyToolbarVisibility();
  void ApplyCompanyMenuConfig();
  void ApplyJobsMenuRights();
  void ApplyLedgerMenuVisibility();

  // Runs the command of a main-menu item as its click does (the toolbar and other screens call it).
  void RunMenuCommand(const std::string& itemName, ui::TComponent* sender = nullptr);
  ui::TMenuItem* MenuItem(const std::string& name) const { return mmnMenu->FindItem(name); }
  // Starts the report runner with the report arguments; false when it is missing (reported) or did not start.
  bool RunReportRunner(const std::string& reportArgs);
  // Makes a module's action visible or hidden, and with it every component bound to it.
  void SetModuleActionVisible(const std::string& actionName, bool visible);
  ui::TAction* ModuleAction(const std::string& actionName) const;

  void dxDBGrid1DblClick();
  void MnuHelpClick();
  void mnuWindowsClick();
  void DelUserTimer();
  void nfBDemoClick();
  void btnShowMessageClick();
  void Exit1Click();

  ui::TMainMenu* mmnMenu;
  ui::TImage* Image2;
  ui::TPanel* Panel74;
  ui::TLabel* lblDesktopShortcuts;
  ui::TDBGrid* dxDBGrid1;
  db::TTable tbldesktop;
  db::TDataSource dsdesktop;
  db::TQuery qryDoc_;
  ui::TStatusBar* StatusBar1;
  ui::TLabel* lblWebSite;
  coreui::TnfBtn *nfBDemo, *btnShowMessage;
  ui::TToolBar* ToolBar1;
  coreui::TnfBtn *tbnInvent, *tbnDesc, *tbnBOM, *tbnSales, *tbnMake, *tbnService1, *ToolButton1, *nfBtn6, *tbnNotes,
      *tbnCust, *tbnSupplier, *btnEmp, *ToolDivider1, *ToolDivider2, *msgPanel;
  ui::TPanel* pnlDemo;
  ui::TTimer* DelUser;
  ui::TActionList* ActionList1;

  // The menu-activation window, once created (it registers itself).
  TfrmMenuControl* MenuControl = nullptr;
  // The session the window registers when first shown; its own when not set.
  TUserSession* Session = nullptr;
  // The login succeeded.
  bool LoggedIn = false;
  bool UserInactive() const;
  std::string UserLastName() const, UserFirstName() const;

 private:
  struct TToolbarEntry {
    coreui::TnfBtn* Button;
    std::string MenuItemName;
  };
  void BuildToolbar();
  void BuildStatusBar();
  void BuildDemoPanel();
  void BuildShortcutsPanel();
  void RunCommand(const TMenuCommandDef& def, ui::TComponent* sender);
  bool RunShellCommand(const std::string& name, ui::TComponent* sender);
  void OpenLinkPath(const std::string& path);
  void OpenCodeTable(const TMenuCommandDef& def);
  void StartUpdateCheck();
  friend class TMainWindowLogin;
  void StartReportForms();
  void HideUnlisted(ui::TMenuItem* item, const base::TStringList& list);
  std::unique_ptr<TAppLogin> login_;
  std::unique_ptr<TUserSession> ownSession_;
  std::vector<TToolbarEntry> toolbar_;
  std::map<std::string, coreui::TfrmTableEdit*> tableEditors_;
  std::string appliedLevel_;
  bool paintedOnce_ = false;
  ui::TMenuItem* startupItem_ = nullptr;
};

// The main window of the run, or null.
TfrmAppMain* AppMain();

// The maker's link server and web site: [Links] LinkServer and WebSite of the installation settings.
std::string LinkServerAddress();
std::string MakerWebSite();
// The token the report runner requires as its first argument: [Programs] ReportRunnerToken of the
// installation settings.
std::string ReportRunnerToken();
// The token the e-mail program requires as its first argument: [Programs] EmailProgramToken.
std::string EmailProgramToken();

// The attachment folders of the e-mail program.
class TEmailUtils {
 public:
  // "EmailAttach" in the user's own data folder ($XDG_DATA_HOME/brul, else ~/.local/share/brul), created
  // with its missing parents, 0700; the e-mail program reads the same one.
  static std::string GetAttachmentFolder();
  // A new sub-folder of 10 random lower-case letters under the attachment folder, created 0700 (never one
  // that exists); its name. The callers write the attachments into it 0600.
  static std::string NewAttachmentSubfolder();
};

// Starts the e-mail program with the launch token, the company database, the logged-in user, the recipient
// address, the attachment sub-folder name, the account name and the link kind (1 "CUST", 2 "SUPP"), each
// one argument, a single blank for an empty one; false when it is missing (reported) or did not start.
bool LaunchEmailProgram(const std::string& recipient, const std::string& attachmentFolder, int linkKind,
                        const std::string& accountName);

}  // namespace shell
