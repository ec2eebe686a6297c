/*
 * Builds and runs the main window with its menu, toolbar, status bar, side panels and login, and
 * starts the separate report, mail and update programs. The constructor creates the controls;
 * FormCreate, FormShow and FormPaint later do the work that depends on settings, the user and the
 * session. Menu entries and toolbar buttons meet in RunCommand, which decides how a command is
 * carried out. User level, company configuration and ledger type each adjust the same menu items,
 * and ApplyToolbarVisibility carries the menu's state over to the buttons. These steps share
 * toolbar_ and the globals for user, session and ledger.
 */
#include "areas/shell/mainwin/app_main.h"

#include <algorithm>
#include <clocale>
#include <climits>
#include <filesystem>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "areas/shell/mainwin/about_box.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/app_version.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/setup/main_setup.h"
#include "areas/shell/setup/email_user_setup.h"
#include "areas/shell/setup/screen_doc.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/menu_control.h"
#include "areas/shell/mainwin/menu_visibility.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/mainwin/report_runner.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/setup/sys_default.h"
#include "areas/shell/mainwin/user_defined_menu.h"
#include "areas/shell/users/user_message_flags.h"
#include "areas/shell/users/user_object.h"
#include "areas/shell/users/user_session.h"
#include "areas/shell/users/usetup_utils.h"
#include "areas/shell/mainwin/web_links.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/ui/dialogs/add_fields.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/lookups/form_linker.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/exception.h"
#include "platform/os/private_files.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

// Set by the constructor and reset by the destructor, so it is null before the window exists and
// after it has gone. It does not own the window.
TfrmAppMain* mainWindow = nullptr;

}  // namespace

std::string LinkServerAddress() { return InstallationSetting("Links", "LinkServer", "https://links.vyx.example"); }
std::string MakerWebSite() { return InstallationSetting("Links", "WebSite", VendorWebSite()); }
std::string ReportRunnerToken() { return InstallationSetting("Programs", "ReportRunnerToken", "VRPT26"); }
std::string EmailProgramToken() { return InstallationSetting("Programs", "EmailProgramToken", "VMAIL026"); }

TfrmAppMain* AppMain() { return mainWindow; }

// Without a main window nothing counts as hidden, but once there is one, a name it does not know
// does.
bool MainMenuItemHidden(const std::string& itemName) {
  if (!mainWindow) return false;
  ui::TMenuItem* item = mainWindow->MenuItem(itemName);
  return !item || !item->Visible();
}

int AccountingConfigFrom(const std::string& ledgerType, const std::string& arOption) {
  return core::AccountingConfigOf(ledgerType, arOption);
}

// The login of the main window: its menus, rights and the update check.
class TMainWindowLogin : public TAppLogin {
 public:
  explicit TMainWindowLogin(TfrmAppMain& main) : main_(main) {}

 protected:
  void AddUserMenuCommands() override { main_.LoadUserDefinedMenus(); }
  void ApplyUserMenuRights(const std::string& level) override { main_.ApplyUserMenuRights(level); }
  void AfterLogin() override {
    // LoggedIn is set before the update check starts, so the window already counts as logged in if
    // that check fails.
    main_.LoggedIn = true;
    main_.StartUpdateCheck();
  }
  void CloseMainWindow() override { main_.Close(); }

 private:
  TfrmAppMain& main_;
};

TfrmAppMain::TfrmAppMain(ui::TComponent* owner)
    : ui::TForm(owner), tbldesktop("tbldesktop"), qryDoc_("qryDoc_"), login_(std::make_unique<TMainWindowLogin>(*this)) {
  mainWindow = this;
  // The first hook captures this window, so the destructor empties the hooks again; otherwise a
  // later call would reach a destroyed object.
  coreui::TVyxFormLinker::Hooks() = {
      [this](const std::string& name) {
        ui::TMenuItem* item = MenuItem(name);
        return item && IsMenuItemShown(item);
      },
      [](const std::string& caption, const std::string& screen) { ShowScreenNotice(caption, screen); },
      [](const std::string& code, const std::string& key) { return StartReportRunner(code, key); }};
  SetName("frmAppMain");
  SetCaption("Vyx Manufacturing");
  SetClientWidth(1000);
  SetClientHeight(640);
  SetPosition(ui::TPosition::poScreenCenter);
  SetWindowState(ui::TWindowState::wsMaximized);
  KeyPreview = true;

  mmnMenu = new ui::TMainMenu(this);
  mmnMenu->SetName("mmnMenu");
  BuildMainMenu(this, *mmnMenu, [this](const TMenuCommandDef& def, ui::TComponent* sender) { RunCommand(def, sender); });
  // BuildMainMenu has to run before this, because these two items are used without a null check.
  // Their click handlers refill the submenus each time.
  MenuItem("MnuHelp")->OnClick = [this](ui::TComponent*) { MnuHelpClick(); };
  MenuItem("mnuWindows")->OnClick = [this](ui::TComponent*) { mnuWindowsClick(); };
  SetMenu(mmnMenu);

  ActionList1 = new ui::TActionList(this);
  ActionList1->SetName("ActionList1");
  // The window owns one action for each catalogue entry, named after the module's Action.
  // ModuleAction finds it again by that name, so the names must stay in step with the catalogue.
  for (const TModuleDef& module : ModuleCatalogue()) {
    auto* action = new ui::TAction(this);
    action->SetName(module.Action);
    action->SetCaption(module.Caption);
    action->SetActionList(ActionList1);
  }

  BuildToolbar();
  BuildStatusBar();
  BuildDemoPanel();
  Image2 = PlaceControl<ui::TImage>(this, this, "Image2", 0, 0, 100, 100);
  Image2->SetAlign(ui::TAlign::alClient);
  Image2->Stretch = true;
  BuildShortcutsPanel();

  DelUser = new ui::TTimer(this);
  DelUser->SetName("DelUser");
  // One tick a second, which bounds how long a waiting message or a termination request goes
  // unnoticed while the timer is being served.
  DelUser->SetInterval(1000);
  DelUser->OnTimer = [this](ui::TComponent*) { DelUserTimer(); };

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnPaint = [this](ui::TComponent*) { FormPaint(); };
  OnResize = [this](ui::TComponent*) { FormResize(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

TfrmAppMain::~TfrmAppMain() {
  // The check leaves the pointer alone if another main window has registered itself in the
  // meantime.
  if (mainWindow == this) mainWindow = nullptr;
  // The code table editors belong to the application but clear their slot in tableEditors_ when they go.
  for (auto& [name, editor] : tableEditors_)
    if (editor) editor->Free();
  coreui::TVyxFormLinker::Hooks() = {};
}

void TfrmAppMain::BuildToolbar() {
  ToolBar1 = PlaceControl<ui::TToolBar>(this, this, "ToolBar1", 0, 0, 1000, 58);
  ToolBar1->SetAlign(ui::TAlign::alTop);
  ToolBar1->ButtonWidth = 63;
  ToolBar1->ButtonHeight = 54;
  ToolBar1->ShowCaptions = true;
  // MenuItem and Command have separate tasks: the first names the menu item whose visibility the
  // button follows, the second the command a click runs. They usually agree, but tbnNotes follows
  // MnuNotes and runs NotesScreen1. An empty MenuItem leaves the button's visibility out of
  // ApplyToolbarVisibility, and an empty Command leaves it without a click handler.
  struct TButtonDef {
    coreui::TnfBtn** Button;
    const char *Name, *Caption, *Hint, *MenuItem, *Command;
    bool Visible;
    const char* Icon;  // of the icon theme, above the caption
  };
  const TButtonDef defs[] = {
      {&tbnInvent, "tbnInvent", "Item", "Item Screen", "mnustock", "mnustock", true, "package-x-generic"},
      {&tbnDesc, "tbnDesc", "Desc", "Descriptor Screen", "mnuEditDesc", "mnuEditDesc", true, "text-x-generic"},
      {&tbnBOM, "tbnBOM", "BOM", "BOM Screen", "BillofMaterial1", "BillofMaterial1", true, "format-indent-more"},
      {&tbnSales, "tbnSales", "SO", "Sales Orders Screen", "OrderScreen1", "OrderScreen1", true, "x-office-document"},
      {&tbnMake, "tbnMake", "Job", "Jobs Screen", "ManufacturingJobs1", "ManufacturingJobs1", true, "system-run"},
      {&tbnService1, "tbnService1", "Proj", "Project Jobs Screen", "", "ManufacturingJobs1", false,
       "x-office-presentation"},
      {&ToolButton1, "ToolButton1", "Serv", "Service Screen", "", "mnuAssetsEvents", false, "preferences-system"},
      {&nfBtn6, "nfBtn6", "PO", "Purchase Order Screen", "PurchaseOrders1", "PurchaseOrders1", true, "document-send"},
      {&tbnNotes, "tbnNotes", "Note", "Activity Notes Screen", "MnuNotes", "NotesScreen1", true,
       "accessories-text-editor"},
      {&tbnCust, "tbnCust", "Cust", "Customer Screen", "mnuEditCust", "mnuEditCust", true, "system-users"},
      {&tbnSupplier, "tbnSupplier", "Supp", "Supplier Screen", "SupplierScreen1", "SupplierScreen1", true,
       "x-office-address-book"},
      {&btnEmp, "btnEmp", "Emp", "Employee Screen", "", "", false, "user-info"},
      {&ToolDivider1, "ToolDivider1", "", "", "", "", false, ""},
      {&ToolDivider2, "ToolDivider2", "", "", "", "", false, ""},
  };
  for (const TButtonDef& def : defs) {
    // An entry without a caption is a divider and gets a width of 8 in place of 63. The left
    // position is provisional, as LayoutToolbar sets the real one.
    auto* button = PlaceControl<coreui::TnfBtn>(this, ToolBar1, def.Name, 0, 2, *def.Caption ? 63 : 8, 54);
    button->SetCaption(def.Caption);
    if (*def.Icon) button->Glyph = ui::TPicture::ThemeIcon(def.Icon, 24);
    button->SetHint(def.Hint);
    button->ShowHint = true;
    button->SetVisible(def.Visible);
    if (*def.Command) {
      const std::string command = def.Command;
      button->OnClick = [this, command](ui::TComponent* sender) { RunMenuCommand(command, sender); };
    }
    *def.Button = button;
    // The order of this list is the order from left to right in LayoutToolbar.
    toolbar_.push_back({button, def.MenuItem});
  }
  // The message panel is not entered in toolbar_, so neither LayoutToolbar nor the menu rights
  // touch it.
  msgPanel = PlaceControl<coreui::TnfBtn>(this, ToolBar1, "msgPanel", 0, 2, 63, 54);
  msgPanel->SetVisible(false);
  LayoutToolbar();
}

void TfrmAppMain::BuildStatusBar() {
  StatusBar1 = PlaceControl<ui::TStatusBar>(this, this, "StatusBar1", 0, 618, 1000, 22);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  lblWebSite = PlaceControl<ui::TLabel>(this, StatusBar1, "lblWebSite", 6, 3, 260, 16);
  lblWebSite->SetCaption(MakerWebSite());
  lblWebSite->SetCursor(ui::crHandPoint);
  lblWebSite->SetFontColor(ui::clBlue);
  lblWebSite->OnClick = [](ui::TComponent*) { OpenWebAddress(MakerWebSite()); };
  // Both status bar buttons start hidden. LoadLedgerSettings shows this one in demonstration mode,
  // and DelUserTimer shows the message button when a message is waiting.
  nfBDemo = PlaceControl<coreui::TnfBtn>(this, StatusBar1, "nfBDemo", 280, 1, 75, 20);
  nfBDemo->SetCaption("Demo");
  nfBDemo->SetVisible(false);
  nfBDemo->OnClick = [this](ui::TComponent*) { nfBDemoClick(); };
  btnShowMessage = PlaceControl<coreui::TnfBtn>(this, StatusBar1, "btnShowMessage", 360, 1, 75, 20);
  btnShowMessage->SetCaption("Message");
  btnShowMessage->SetVisible(false);
  btnShowMessage->OnClick = [this](ui::TComponent*) { btnShowMessageClick(); };
}

void TfrmAppMain::BuildDemoPanel() {
  pnlDemo = PlaceControl<ui::TPanel>(this, this, "pnlDemo", 0, 58, 190, 400);
  pnlDemo->SetAlign(ui::TAlign::alLeft);
  pnlDemo->SetVisible(false);
  struct TLink {
    const char *Caption, *Path;
  };
  // A null path marks a heading, shown bold and without a click handler. The other paths are added
  // to the link server's address by OpenLinkPath.
  const TLink links[] = {{"Online Resources", nullptr},
                         {"The Vyx Difference", "/demowhyvyx/"},
                         {"Step by Step Oveview", "/demostepbystep/"},
                         {"Vyx Support Center", "/onlinesupportcenter/"},
                         {"Online Documentation", "/webdocumentation/"},
                         {"Questions?", nullptr},
                         {"Ask Vyx", "/webaskvyx/"},
                         {"FAQs", "/webfaqs/"}};
  // A link moves the next label down by 24 and a heading by 30: the first heading stands at 8, the
  // links below it at 38, 62 and so on.
  int top = 8, index = 0;
  for (const TLink& link : links) {
    auto* label = PlaceControl<ui::TLabel>(this, pnlDemo, "lblDemo" + std::to_string(++index), 10, top, 170, 18);
    label->SetCaption(link.Caption);
    if (link.Path) {
      // The handler outlives this loop, so it keeps its own copy of the path.
      const std::string path = link.Path;
      label->SetFontColor(ui::clBlue);
      label->SetCursor(ui::crHandPoint);
      label->OnClick = [this, path](ui::TComponent*) { OpenLinkPath(path); };
    } else {
      label->SetFontStyle(ui::fsBold);
      top += 6;
    }
    top += 24;
  }
}

void TfrmAppMain::BuildShortcutsPanel() {
  Panel74 = PlaceControl<ui::TPanel>(this, this, "Panel74", 780, 68, 210, 180);
  Panel74->SetAnchors(ui::akTop | ui::akRight);
  Panel74->SetCaption("");
  Panel74->SetVisible(false);
  lblDesktopShortcuts = PlaceControl<ui::TLabel>(this, Panel74, "lblDesktopShortcuts", 6, 4, 198, 18);
  lblDesktopShortcuts->SetCaption("Desktop Shortcuts");
  lblDesktopShortcuts->SetFontStyle(ui::fsBold);
  // The table feeds the grid through dsdesktop and is opened later, by RefreshDesktopShortcuts.
  // Setting the names here runs no query yet.
  tbldesktop.TableName = "SCREENDOC";
  qryDoc_.SQL.SetText("select * from screendoc");
  dsdesktop.SetDataSet(&tbldesktop);
  dxDBGrid1 = PlaceControl<ui::TDBGrid>(this, Panel74, "dxDBGrid1", 4, 24, 202, 152);
  dxDBGrid1->SetHint("Double Click to run Shortcut");
  dxDBGrid1->ShowHint = true;
  dxDBGrid1->SetCursor(ui::crHandPoint);
  dxDBGrid1->SetDataSource(&dsdesktop);
  dxDBGrid1->CreateColumn("DESCRIPT", "")->SetWidth(196);
  dxDBGrid1->ShowHeader = false;
  dxDBGrid1->ShowGrid = false;
  dxDBGrid1->ReadOnly = true;
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { dxDBGrid1DblClick(); };
}

void TfrmAppMain::FormCreate() {
  paintedOnce_ = false;
  RefreshDesktopShortcuts();
  ui::Application().SetTitle("Vyx Manufacturing");
  coreui::FitFormHeightToCaption(this);
  SetColor(IsBetaBuild ? ui::clBlack : ui::clWhite);
  // A C program starts in the "C" locale, where frac_digits is CHAR_MAX, meaning not specified.
  // The monetary locale therefore has to be chosen before localeconv is read. A locale that still
  // gives no number of decimals falls back to 2, while one that states 0 keeps 0.
  std::setlocale(LC_MONETARY, "");
  const std::lconv* locale = std::localeconv();
  LocaleCurrencyDecimals = locale && locale->frac_digits != CHAR_MAX ? locale->frac_digits : 2;
  DuplicateSession = false;
}

void TfrmAppMain::FormResize() { PositionShortcutsPanel(); }

// Keeps the panel 10 pixels from the right edge and 10 below the toolbar, or below the top when
// the toolbar is hidden. A client width of 1000, a panel 210 wide and a toolbar 58 high give left
// 780 and top 68.
void TfrmAppMain::PositionShortcutsPanel() {
  Panel74->SetTop(10 + (ToolBar1->Visible() ? ToolBar1->Height() : 0));
  Panel74->SetLeft(ClientWidth() - Panel74->Width() - 10);
}

// Closing and reopening the table makes it read its rows anew, so call this after the shortcuts
// have changed. The panel disappears when no rows are left.
void TfrmAppMain::RefreshDesktopShortcuts() {
  tbldesktop.Close();
  tbldesktop.Open();
  Panel74->SetVisible(!tbldesktop.IsEmpty());
  PositionShortcutsPanel();
}

// The shortcut is looked up again by its description, so one deleted since the grid was filled
// does nothing. If several share a description, the first row returned is used, whichever of them
// was clicked. A blank description or target is ignored.
void TfrmAppMain::dxDBGrid1DblClick() {
  if (!tbldesktop.Active() || tbldesktop.IsEmpty()) return;
  const std::string description = base::Trim(tbldesktop.FieldByName("DESCRIPT").AsString());
  if (description.empty()) return;
  db::TQuery q;
  q.SQL.SetText("Select * from screendoc where descript = :descript ");
  q.ParamByName("descript").SetAsString(description);
  q.Open();
  if (q.Eof()) return;
  const std::string target = q.FieldByName("DIREC").AsString();
  if (!base::Trim(target).empty()) core::ShellOpenDocument(target);
}

bool TfrmAppMain::UserInactive() const { return login_->UserInactive; }
std::string TfrmAppMain::UserLastName() const { return login_->UserLastName; }
std::string TfrmAppMain::UserFirstName() const { return login_->UserFirstName; }

void TfrmAppMain::LoginWithRetries() { login_->LoginWithRetries(); }

void TfrmAppMain::FormShow() {
  // A session is created only if none is in place yet, and ownSession_ then keeps it alive. The
  // LoggedIn test stops a second showing of the window from logging the same session in and
  // recording the event twice.
  if (!base::Trim(TLoginUtils::GetCurrentUserName()).empty() && !SessionRefused) {
    if (!Session) {
      ownSession_ = std::make_unique<TUserSession>();
      Session = ownSession_.get();
    }
    if (!Session->LoggedIn()) {
      Session->LoginUser();
      core::DataSpc().LogUserEvent("Main Form", "Login");
    }
    // The hooks are optional functions supplied from elsewhere, so each one is tested before it is
    // called.
    if (ShellHooks().StartMessageListener) ShellHooks().StartMessageListener();
  }
  UserCanEditGridDefs = TUSetupUtils::GetGridDef();
  UserCanInvoice = TUSetupUtils::GetCanInvoice();
  const std::string picture = os::ProgramFolderFile("watermrk.jpg");
  if (os::FileExists(picture)) {
    try {
      Image2->LoadFromFile(picture);
    } catch (const std::exception&) {
      Image2->ClearPicture();
    }
  }
  // A beta build puts the version between asterisks at both ends of the caption; other builds get
  // an empty tag.
  const std::string tag = IsBetaBuild ? " ***" + TAppVersionUtils::GetVersionString(true) + "*** " : std::string();
  SetCaption(tag + " Registered to : " + TLoginUtils::GetCompany() + " (Current User - " +
             TLoginUtils::GetCurrentUserName() + ")" + tag);
  ApplyJobsMenuRights();
  // Only a user of level "T" is taken to the configuration window, and only while nothing in it
  // has been activated. It is raised above the main window before the message explains what to do
  // there.
  if (CurrentUserLevel == "T" && MenuControl && MenuControl->NeverActivated()) {
    MenuControl->SetFormStyle(ui::TFormStyle::fsStayOnTop);
    MenuControl->Show();
    MenuControl->Activate();
    ui::MessageDlg(
        "Before you can use the system, you must configure it by activating\rthe functions that apply to your "
        "company.  Click each object on\rthe tree to activate or deactivate its functionality.\rIf you wish to "
        "deactivate individual menu choices within any\rof these objects, click the Detail tab.",
        ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  // Both a blank value and "F" bring up the warning; another value counts as done.
  const std::string fixDone = base::Trim(core::GetSetupString("FIXGLDONE"));
  if (fixDone == "F" || fixDone.empty())
    ui::MessageDlg(
        "WARNING : The required Accounts Payable update has not been completed, please run \"APConversion.exe\" from "
        "the server",
        ui::TMsgDlgType::mtWarning, ui::mbOK);
  // The demo panel follows its own setting, SHOWDEMO, and not DemoMode, which governs the Demo
  // button.
  pnlDemo->SetVisible(core::GetSetupString("SHOWDEMO") == "T");
  if (CurrentUserLevel == "T" && ShellHooks().CheckInvalidLocationsAtStartup) ShellHooks().CheckInvalidLocationsAtStartup();
  // The renderer does not tell the model when a menu opens, so the Web Links submenu is filled here too.
  MnuHelpClick();
}

void TfrmAppMain::FormPaint() {
  // The refusal is acted on at painting time, when the window is already up. This test comes
  // before paintedOnce_, so it holds for later paints as well as the first.
  if (SessionRefused) {
    if (ShellHooks().ShowCurrentUsers) ShellHooks().ShowCurrentUsers("You can not run the same user twice.");
    ui::Application().Terminate();
    return;
  }
  if (paintedOnce_) return;
  // Set before the wizard is shown, because a repaint while the wizard is open would otherwise
  // come through here again and insert a second Startup item.
  paintedOnce_ = true;
  if (DemoMode || !ShellHooks().GetStartupMode || !ShellHooks().ShowStartupWizard) return;
  // Mode 2 means that neither the Startup menu item nor the wizard appears. The test above has
  // made sure that the hook exists.
  if (ShellHooks().GetStartupMode() == 2) return;
  startupItem_ = new ui::TMenuItem(this);
  startupItem_->SetName("Startup");
  startupItem_->SetCaption("Startup");
  startupItem_->SetDefault(true);
  startupItem_->OnClick = [this](ui::TComponent*) { ShellHooks().ShowStartupWizard(startupItem_); };
  // Index 1 makes it the second entry of the menu bar.
  mmnMenu->Items()->Insert(1, startupItem_);
  ShellHooks().ShowStartupWizard(startupItem_);
}

void TfrmAppMain::FormCloseQuery(bool& canClose) {
  // The question is asked only of someone who could go on working. After a cancelled login, too
  // many attempts or an inactive user, the tests to the left stop the evaluation and the window
  // closes unasked.
  if (!LoginCancelled && !LoginAttemptsExceeded && !UserInactive() &&
      ui::MessageDlg("Do you wish to exit Vyx Manufacturing?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
          ui::mrYes) {
    canClose = false;
    return;
  }
  // The casts give both pointers the common base type, without which the braced list would have no
  // single element type. A data set that is not being edited has nothing to post.
  for (db::TDataSet* dataSet : {static_cast<db::TDataSet*>(&tbldesktop), static_cast<db::TDataSet*>(&qryDoc_)}) {
    if (!dataSet->IsEditing()) continue;
    try {
      dataSet->Post();
    } catch (const std::exception&) {
      // The window closes whatever a single post says.
    }
  }
}

void TfrmAppMain::Exit1Click() { Close(); }

void TfrmAppMain::LoadLedgerSettings() {
  UserCanInvoice = TUSetupUtils::GetCanInvoice();
  {
    db::TQuery count;
    // The settings read below need a row, so an empty table is given one first.
    count.SQL.SetText("select count(*) from GLSETUP");
    count.Open();
    if (count.Fields(0).AsInteger() == 0) {
      db::TQuery insert;
      // The beginning-balance types are the mark the company's own beginning balances carry, so that the
      // batch posting can post them without GL rows.
      insert.SQL.SetText(
          "insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, PATHFILENAME2, PATHFILENAME3, JOBTYPE, PAYTYPE, TRANSTYPE, "
          "INCOMETYPE) values (1, 12, '', '', 'BEGBAL', 'BEGBAL', 'BEGBAL', 'BEGBAL')");
      insert.ExecSQL();
    }
  }
  std::string lt, ps, al, mao;
  {
    db::TQuery q;
    q.SQL.SetText("select LEDGERTYPE, POSTINGSETUP, ADDLEDGERS, ML_AR_OPTION from GLSETUP");
    q.Open();
    lt = q.FieldByName("LEDGERTYPE").AsString();
    ps = q.FieldByName("POSTINGSETUP").AsString();
    al = q.FieldByName("ADDLEDGERS").AsString();
    mao = q.FieldByName("ML_AR_OPTION").AsString();
  }
  bool changed = false;
  // Replaces a value and notes that the table has to be written back.
  auto set = [&changed](std::string& value, const char* to) {
    value = to;
    changed = true;
  };
  // The ledger type is settled first because the receivables option depends on it. A blank type
  // with option "T" becomes "G" and then "F", whereas type "M" may keep "T". The posting setup and
  // the added ledgers have one accepted value each, "A" and "0".
  if (lt != "G" && lt != "M") set(lt, "G");
  if (lt == "G" && mao != "F") set(mao, "F");
  if (lt == "M" && mao != "F" && mao != "T") set(mao, "F");
  if (ps != "A") set(ps, "A");
  if (al != "0") set(al, "0");
  // Nothing is written when the stored values were already acceptable. The update has no
  // condition, so it sets every row of GLSETUP.
  if (changed) {
    db::TQuery u;
    u.SQL.SetText("update GLSETUP set LEDGERTYPE=:LT, POSTINGSETUP=:PS, ADDLEDGERS=:AL, ML_AR_OPTION=:MAO ");
    u.ParamByName("LT").SetAsString(lt);
    u.ParamByName("PS").SetAsString(ps);
    u.ParamByName("AL").SetAsString(al);
    u.ParamByName("MAO").SetAsString(mao);
    u.ExecSQL();
  }
  GLLedgerType = lt;
  GLPostingSetup = ps;
  GLAddLedgers = al;
  GLArOption = mao;
  ApplyLedgerMenuVisibility();
  nfBDemo->SetVisible(DemoMode);
}

// Adds the company's own commands under the top-level menus named in PMENU. A row whose parent
// menu is blank or not found is skipped. The first command for a parent creates a separator and a
// "User Defined" submenu, and later rows reuse that submenu.
void TfrmAppMain::LoadUserDefinedMenus() {
  db::TQuery q;
  q.SQL.SetText("select * from custmenu order by pmenu");
  q.Open();
  ui::TMenuItem* root = mmnMenu->Items();
  for (; !q.Eof(); q.Next()) {
    const std::string parentName = q.FieldByName("PMENU").AsString();
    ui::TMenuItem* top = root->Find(parentName);
    if (!top || base::Trim(parentName).empty()) continue;
    // The parent's caption becomes part of a component name, so its spaces are dropped: "Sales
    // Orders" yields USERDEFPARENT_SalesOrders.
    std::string compact;
    for (char c : parentName)
      if (c != ' ') compact += c;
    ui::TMenuItem* userDefined = top->Find("User Defined");
    if (!userDefined) {
      top->AddItem("-", {}, "USERDEFSEP_" + compact, this);
      userDefined = top->AddItem("User Defined", {}, "USERDEFPARENT_" + compact, this);
    }
    // The name is built from the whole-number part of MENUNO, so 12 gives USERDEF12. The lookup
    // that follows skips a number already in the menu, which lets this method run again without
    // doubling commands.
    const std::string name = "USERDEF" + std::to_string(static_cast<long long>(q.FieldByName("MENUNO").AsFloat()));
    if (FindComponent(name)) continue;
    ui::TMenuItem* command = userDefined->AddItem(q.FieldByName("MENUNAME").AsString(), {}, name, this);
    // The hint carries the target, and the click handler reads it from there. Changing the hint
    // would change what the command opens.
    command->SetHint(q.FieldByName("DIREC").AsString());
    command->OnClick = [command](ui::TComponent*) { core::ShellOpenDocument(command->Hint()); };
  }
}

// Rebuilds the submenu from WEBLINKS, so changed links appear the next time Help is opened.
// FormShow calls it as well. Rows with a blank description or link are left out, and the submenu
// is disabled when none remain.
void TfrmAppMain::MnuHelpClick() {
  ui::TMenuItem* links = MenuItem("UsefulWebLinks1");
  if (!links) return;
  links->Clear();
  db::TQuery q;
  q.SQL.SetText("select DESCRIPT, LINK from WEBLINKS order by DESCRIPT");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string description = base::Trim(q.FieldByName("DESCRIPT").AsString());
    const std::string link = base::Trim(q.FieldByName("LINK").AsString());
    if (description.empty() || link.empty()) continue;
    ui::TMenuItem* item = links->AddItem(q.FieldByName("DESCRIPT").AsString(), {}, {}, links);
    item->SetHint(q.FieldByName("LINK").AsString());
    item->OnClick = [item](ui::TComponent*) { OpenWebAddress(base::Trim(item->Hint())); };
  }
  links->SetEnabled(links->Count() > 0);
}

void TfrmAppMain::mnuWindowsClick() {
  ui::TMenuItem* windows = MenuItem("mnuWindows");
  // Items up to and including the dummy are permanent, and everything after it was added by an
  // earlier opening. With the dummy at index 3 and a count of 6, the items at 5 and 4 are freed,
  // from the end so that the remaining indexes hold.
  ui::TMenuItem* dummy = MenuItem("miWindowsDummy");
  while (windows->Count() > dummy->MenuIndex() + 1) windows->Items(windows->Count() - 1)->Free();
  for (int i = 0; i < ui::Application().FormCount(); ++i) {
    ui::TForm* form = ui::Application().Forms(i);
    // The screens a person switches between: not the main window, nor a dialog waiting for its answer, nor a
    // form shown inside another.
    if (form == this || !form->Visible() || form->IsModal() || form->Parent()) continue;
    windows->AddItem(form->Caption(), [form](ui::TComponent*) { coreui::RestoreAndBringToFront(form); }, {}, windows);
  }
}

void TfrmAppMain::DelUserTimer() {
  if (TakeMessageWaiting()) btnShowMessage->SetVisible(true);
  if (TerminateRequested()) {
    // The timer stops before the message appears, because a modal dialog still lets timers run,
    // and each further tick would open the same message again.
    DelUser->SetEnabled(false);
    ui::MessageDlg("Your program is terminated by the administrator", ui::TMsgDlgType::mtInformation, ui::mbOK);
    ui::Application().Terminate();
  }
}

void TfrmAppMain::nfBDemoClick() {
  ui::MessageDlg("You are operating in Demonstration Mode", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TfrmAppMain::btnShowMessageClick() {
  // The button is hidden before the message window opens, so a message arriving meanwhile can
  // bring it back.
  btnShowMessage->SetVisible(false);
  if (ShellHooks().ShowMessageWindow) ShellHooks().ShowMessageWindow();
}

// Packs the visible buttons from the left, with hidden ones leaving no gap. Three visible buttons
// of 63 stand at 0, 63 and 126. It has to be called again whenever a button's visibility changes.
void TfrmAppMain::LayoutToolbar() {
  int left = 1;
  for (const TToolbarEntry& entry : toolbar_) {
    if (!entry.Button->Visible()) continue;
    entry.Button->SetLeft(left - 1);
    left += entry.Button->Width();
  }
}

ui::TAction* TfrmAppMain::ModuleAction(const std::string& actionName) const {
  // The cast gives null both for an unknown name and for a component that is not an action.
  return dynamic_cast<ui::TAction*>(FindComponent(actionName));
}

// Switches a module's action together with the components listed for it in the catalogue. An
// unknown action name changes nothing, not even those components.
void TfrmAppMain::SetModuleActionVisible(const std::string& actionName, bool visible) {
  ui::TAction* action = ModuleAction(actionName);
  if (!action) return;
  action->SetVisible(visible);
  for (const TModuleDef& module : ModuleCatalogue()) {
    if (module.Action != actionName) continue;
    for (const std::string& name : module.Components) {
      ui::TComponent* component = FindComponent(name);
      // A listed name may belong to a menu item or to a control, so both casts are tried; a name
      // that is not found fails both.
      if (auto* item = dynamic_cast<ui::TMenuItem*>(component)) item->SetVisible(visible);
      if (auto* control = dynamic_cast<ui::TControl*>(component)) control->SetVisible(visible);
    }
  }
}

// ---- menu rights

void TfrmAppMain::HideUnlisted(ui::TMenuItem* item, const base::TStringList& list) {
  // Hides by component name, not by caption, and never shows anything again. A listed item below
  // an unlisted parent keeps its own visibility but disappears with the parent, so a list has to
  // name the parents too. Separators are left as they are.
  for (int i = 0; i < item->Count(); ++i) {
    ui::TMenuItem* sub = item->Items(i);
    if (sub->IsSeparator()) continue;
    if (sub->Visible() && list.IndexOf(sub->Name()) < 0) sub->SetVisible(false);
    HideUnlisted(sub, list);
  }
}

void TfrmAppMain::ApplyUserMenuRights(const std::string& level) {
  // A repeated call with the level already applied does nothing.
  if (level == appliedLevel_) return;
  appliedLevel_ = level;
  if (level == "F") {
    // The list stays empty if the user has no row or MENUOPT is null, and every menu item except
    // the separators is then hidden.
    base::TStringList list;
    db::TQuery q;
    // The name is compared without regard to case, so the row's spelling can differ from the
    // current user's. It is the row's spelling that goes to DecipherUserMenuList.
    q.SQL.SetText("select USERNAME, MENUOPT from UNAMES where UPPER(USERNAME) = UPPER(:USERNAME)");
    q.ParamByName("USERNAME").SetAsString(TLoginUtils::GetCurrentUserName());
    q.Open();
    if (!q.Eof() && !q.FieldByName("MENUOPT").IsNull())
      list = DecipherUserMenuList(q.FieldByName("USERNAME").AsString(), q.FieldByName("MENUOPT").AsString());
    HideUnlisted(mmnMenu->Items(), list);
    ApplyToolbarVisibility();
    LayoutToolbar();
    // Done after the list has been applied, so that the manager menu stays hidden at level "F"
    // even if the list names it.
    MenuItem("mnuManager")->SetVisible(false);
  } else if (level == "T") {
    // Level "T" gets these two menus shown and loses none. Levels other than "F" and "T" leave the
    // menu as it is.
    MenuItem("mnuManager")->SetVisible(true);
    if (ui::TMenuItem* setup = MenuItem("mnuSetup")) setup->SetVisible(true);
  }
}

void TfrmAppMain::ApplyToolbarVisibility() {
  for (const TToolbarEntry& entry : toolbar_) {
    // Buttons with no menu item keep the visibility they have; tbnService1, for one, stays hidden.
    if (entry.MenuItemName.empty()) continue;
    entry.Button->SetVisible(IsMenuItemShown(MenuItem(entry.MenuItemName)));
  }
  LayoutToolbar();
}

// The configuration lists what is switched off, so this only hides items. Names that the menu does
// not have are passed over.
void TfrmAppMain::ApplyCompanyMenuConfig() {
  if (!MenuControl) return;
  const base::TStringList off = MenuControl->ReadCompanyMenuConfig();
  for (int i = 0; i < off.Count(); ++i)
    if (ui::TMenuItem* item = MenuItem(off[i])) item->SetVisible(false);
}

void TfrmAppMain::ApplyJobsMenuRights() {
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) {
    db::TTable& table = jobs->tblJobs;
    // The order of the tests matters: JOBTYPE is read only from an open table that has a current
    // row. In other cases the stage tab is hidden.
    const bool stages = table.Active() && !table.IsEmpty() &&
                        core::TJobUtils::JobTypeUsesStages(table.FieldByName("JOBTYPE").AsString());
    jobs->tbsStage->SetTabVisible(stages);
  }
  // The user object is reloaded, so that the rights applied below are not those of an earlier
  // load.
  const TUserObject& rights = ReloadUserObject();
  const bool taxMatrix = core::GetSetupBoolean("TAXMATRIX");
  rights.ApplyRightsIf(MenuItem("TaxCodeMatrix1"), taxMatrix);
  rights.ApplyRightsIf(MenuItem("TaxGroups2"), taxMatrix);
  if (coreui::TfrmJobsBase* jobs = coreui::JobsForm())
    for (const auto& [item, mainMenuName] : jobs->MainMenuCommandCopies()) rights.ApplyRights(item, mainMenuName);
}

void TfrmAppMain::ApplyLedgerMenuVisibility() {
  core::TLedgerSettingsObj& settings = core::GetLedgerSettings();
  const int config = settings.GetAccountingConfig();
  const TUserObject& rights = ReloadUserObject();
  // Each rule lists the accounting configurations in which its menu item applies. In configuration
  // 1, MnuBusiness passes the test and MnuSuppliers does not; in configuration 2 both do. The
  // outcome goes to the user's rights object along with the item, so a new ledger menu needs an
  // entry here.
  struct TRule {
    const char* Item;
    std::vector<int> Configs;
  };
  static const TRule rules[] = {
      {"miAbsorbedMfgCosts", {0, 1}}, {"MnuSuppliers", {2}},       {"MnuBusiness", {1, 2}},
      {"BusinessAccountTransfer1", {2}}, {"BusinessCashbook1", {2}}, {"BankInquiry1", {2}},
      {"MnuCustomers", {1, 2}},       {"Deposit1", {1, 2}},        {"mnuARTransfer", {0}},
      {"mnuML", {0, 1}},              {"mnuAPTransfer", {0, 1}},   {"mnuGLTransfer", {0, 1}},
      {"BankDepositTransfer1", {1}},  {"mnuNewPayrollImport", {2}},
  };
  for (const TRule& rule : rules)
    rights.ApplyUserListOnlyIf(MenuItem(rule.Item),
                               std::find(rule.Configs.begin(), rule.Configs.end(), config) != rule.Configs.end());
  // This item depends on the conversion mark and not on the configuration: the condition holds
  // until the column reads "T".
  rights.ApplyUserListOnlyIf(MenuItem("mnuCOAConversion"),
                             settings.GetColumnString(core::TLedgerSettingsObj::colCoaConverted) != "T");
}

// ---- commands

void TfrmAppMain::RunMenuCommand(const std::string& itemName, ui::TComponent* sender) {
  // Toolbar buttons come in here by name and so pass the same checks as the menu. An unknown name
  // does nothing, and without a sender the menu item stands in for it.
  if (const TMenuCommandDef* def = FindMenuCommandDef(itemName)) RunCommand(*def, sender ? sender : MenuItem(itemName));
}

// The order decides which handler wins. The 'v' and 'i' flags can stop a command first; then come
// registered commands, then the window's own ones in RunShellCommand, and after these the flags
// 'r' for reports, 'w' for web links and 't' for code tables. What no step takes ends in a notice
// naming its target, or its own name if it has none.
void TfrmAppMain::RunCommand(const TMenuCommandDef& def, ui::TComponent* sender) {
  ui::TMenuItem* item = MenuItem(def.Name);
  if (def.Is('v') && (!item || !item->Visible())) return;
  if (def.Is('i') && TLoginUtils::IsSampleCompany()) {
    if (ShellHooks().ShowImportUnavailableNotice) ShellHooks().ShowImportUnavailableNotice();
    return;
  }
  if (const TMenuCommand* command = FindMenuCommand(def.Name)) {
    (*command)(sender);
    return;
  }
  if (RunShellCommand(def.Name, sender)) return;
  if (def.Is('r')) {
    const std::string code = def.Target;
    // IMPROUT and BOMIMP go straight on, so RunReportRunner itself reports a missing program;
    // other codes are dropped silently in that case. BOM, CBOM and TRAV get two trailing blanks,
    // which RunReportRunner turns into an extra empty argument.
    if (code == "IMPROUT" || code == "BOMIMP")
      RunReportRunner(code);
    else if (ReportRunnerPresent())
      RunReportRunner(code == "BOM" || code == "CBOM" || code == "TRAV" ? code + "  " : code);
    return;
  }
  if (def.Is('w')) {
    OpenLinkPath(def.Target);
    return;
  }
  if (def.Is('t')) {
    OpenCodeTable(def);
    return;
  }
  ShowScreenNotice(base::Trim(def.Caption), *def.Target ? def.Target : def.Name);
}

// Returns false for a name it does not handle, which tells RunCommand to go on to the flags. A new
// branch must leave the final return true reachable.
bool TfrmAppMain::RunShellCommand(const std::string& name, ui::TComponent*) {
  if (name == "mnuChangePassword") {
    login_->mnuChangePasswordClick();
  } else if (name == "Exit1") {
    Exit1Click();
  } else if (name == "About2") {
    ShowAboutBox();
  } else if (name == "mnuLinks") {
    ShowWebLinks();
  } else if (name == "BrulvanHelp1") {
    ShowHelpTopic("");
  } else if (name == "UserDefinedMenus1") {
    ShowUserDefinedMenuSetup();
  } else if (name == "mnubrulforms") {
    StartReportForms();
  } else if (name == "DesktopLinks1") {
    ShowDesktopLinks();
  } else if (name == "EmailSettings1") {
    ShowEmailSettings(TLoginUtils::GetCurrentUserNum());
  } else if (name == "mnuSetup") {
    ShowMainSetup();
  } else if (name == "SystemDefaultSetup1") {
    ShowSystemDefaults();
  } else if (name == "AdditionalFields1") {
    coreui::TfrmAddFields::ShowAddFields();
  } else {
    return false;
  }
  return true;
}

// The two parts are joined as they stand, so the path has to begin with a slash, as in
// "/webfaqs/".
void TfrmAppMain::OpenLinkPath(const std::string& path) { OpenWebAddress(LinkServerAddress() + path); }

void TfrmAppMain::OpenCodeTable(const TMenuCommandDef& def) {
  const std::string target = def.Target;
  // The target holds the table and the window caption, divided by a bar: "TERMS|Payment Terms"
  // gives TERMS and Payment Terms. Without a bar, find returns npos and npos + 1 wraps to 0, so
  // both parts are the whole target.
  const size_t bar = target.find('|');
  const std::string table = target.substr(0, bar), caption = target.substr(bar + 1);
  const TCodeTableProvider* provider = FindCodeTable(table);
  if (!provider) {
    ShowScreenNotice(base::Trim(def.Caption), "TfrmTableEdit (" + table + ")");
    return;
  }
  // One window per table: the two Contact Types commands share theirs.
  coreui::TfrmTableEdit*& editor = tableEditors_[table];
  // The slot is null when a table is first asked for. It is a reference into tableEditors_, from
  // which the destructor frees the editors that are still there.
  coreui::ShowTableEditor(editor, caption, (*provider)());
}

bool TfrmAppMain::RunReportRunner(const std::string& reportArgs) {
  std::string serverName;
  try {
    // The first parameter whose name contains "SERVER NAME", in upper or lower case, supplies the
    // server. If reading the alias fails, the company database location is used; if no parameter
    // matches, the name stays empty.
    for (const auto& [key, value] : db::Session().AliasParams(CompanyAliasName))
      if (base::UpperCase(key).find("SERVER NAME") != std::string::npos) {
        serverName = value;
        break;
      }
  } catch (const std::exception&) {
    serverName = CompanyDatabaseLocation;
  }
  const std::string program = os::ProgramPath("brulrpt");
  if (!os::FileExists(program)) {
    core::ShowErrorBox("File \"" + program + "\" does not exist, so BOM Import failed.");
    return false;
  }
  std::vector<std::string> args = {ReportRunnerToken(), serverName};
  // The report arguments are the code and, after blanks, the report key (empty here).
  const std::string code = base::Trim(reportArgs);
  args.push_back(code);
  // For "BOM  " the trimmed code has 3 of 5 characters, so a fourth, empty argument follows.
  // "IMPROUT" is sent with three arguments.
  if (reportArgs.size() > code.size()) args.push_back("");
  return RunReportProgram(args);
}

std::string TEmailUtils::GetAttachmentFolder() { return os::UserDataFolder("EmailAttach"); }

// Returns the bare name of the new folder; a caller needing the path has to put
// GetAttachmentFolder in front. Mode 0700 gives access to the owner alone.
std::string TEmailUtils::NewAttachmentSubfolder() {
  const std::string folder = GetAttachmentFolder();
  for (;;) {
    const std::string name = core::TVyxUtils::RandomLetters(10);
    // mkdir refuses an existing name, so two callers never share a folder.
    if (::mkdir((folder + "/" + name).c_str(), 0700) == 0) return name;
    // Only a name already taken leads to another try. Any other failure, such as a missing parent
    // folder, would repeat for ever and is thrown instead.
    if (errno != EEXIST) throw base::EFileError("Cannot create the attachment folder " + folder + "/" + name);
  }
}


bool LaunchEmailProgram(const std::string& recipient, const std::string& attachmentFolder, int linkKind,
                        const std::string& accountName) {
  const std::string program = os::ProgramPath("brulmail");
  if (!os::FileExists(program)) {
    core::ShowErrorBox("Cannot find the Vyx Email file, \"" + program + "\".");
    return false;
  }
  // A blank value is sent as a single space, so that no argument except possibly the leading token
  // is empty and each keeps its position.
  auto orBlank = [](const std::string& text) { return base::Trim(text).empty() ? std::string(" ") : text; };
  // A link kind of 1 becomes CUST and 2 becomes SUPP. Another number gives an empty text, which
  // orBlank then sends as a space.
  const std::string kind = linkKind == 1 ? "CUST" : linkKind == 2 ? "SUPP" : "";
  const std::vector<std::string> args = {EmailProgramToken(),    orBlank(CompanyDatabaseLocation),
                                         orBlank(TLoginUtils::GetCurrentUserName()), orBlank(recipient),
                                         orBlank(attachmentFolder), orBlank(accountName), orBlank(kind)};
  // True means that the program was started, not that a message was sent.
  return os::StartProgram(program, args).Started;
}

void TfrmAppMain::StartUpdateCheck() {
  // The check runs only when it is switched on and due, for a user of level "T", and not in a beta
  // build. A missing checker program is passed over without a message.
  if (IsBetaBuild || !core::GetSetupBoolean("ADMIN_CHECK_UPDATES") || !core::IsUpdateCheckDue() ||
      CurrentUserLevel != "T")
    return;
  const std::string checker = os::ProgramFolderFile("Updates/brulcheck");
  if (os::FileExists(checker)) os::StartProgram(checker, {"Vrel", "Silent"});
}

void TfrmAppMain::StartReportForms() {
  const std::string forms = os::ProgramPath("brulforms");
  // A missing program does nothing here, whereas RunReportRunner shows an error.
  if (os::FileExists(forms)) os::StartProgram(forms, {});
}

}  // namespace shell
