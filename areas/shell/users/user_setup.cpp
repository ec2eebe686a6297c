/*
 * Builds and runs the form that adds, renames, copies and deletes users and edits what belongs to
 * them. tblUnames is the master table, and the set-up row and document groups follow its selected
 * row, so the other pages show the user picked on the list page. Pending edits are posted before a
 * page change, a button action or the closing. A rename starts in the BeforePost handler and ends
 * in AfterPost or RollbackRename, with renaming_ and renameStarted_ carrying its state between
 * them. The menu list is enciphered with the user's name, so code that changes the name must also
 * rewrite the list.
 */
#include "areas/shell/users/user_setup.h"

#include "areas/shell/setup/email_user_setup.h"

#include <memory>
#include <tuple>

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/app_version.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/menu_control.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/user_object.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/drawing/canvas.h"

namespace shell {

namespace {

// An upper-case entry whose OK stays enabled for a blank text (a password may be reset to none).
class TBlankOKDlg : public coreui::TVyxUpprStrDlg {
 public:
  using coreui::TVyxUpprStrDlg::TVyxUpprStrDlg;

 protected:
  void EditorChanged() override { btnOk->SetEnabled(true); }
};

// One place where a user can leave traces. The condition may use :USERNUM or :USERNAME, the two
// parameters UserUsage binds, and the shown line is before, the count, then after.
struct TUsage {
  const char* table;
  const char* condition;
  const char* before;
  const char* after;
};
const TUsage kUsage[] = {
    {"JOBS", "JOBS_UNAMESID = :USERNUM", "User created ", " Jobs/SO/Quotes"},
    {"JOBDETL", "JOBDETL_UNAMESID = :USERNUM", "User created ", " Job/SO/Quote detail lines"},
    {"JOBAUDIT", "JOBAUDIT_USERID = :USERNUM", "User has ", " Job Events"},
    {"JOBDETL_AUDIT", "JOBDETL_AUDIT_USERID = :USERNUM", "User has ", " Job/SO Line Events"},
    {"JOBDELAUDIT", "JOBDELAUDIT_USERID = :USERNUM", "User deleted ", " Jobs"},
    {"JOBDELAUDIT", "JOBDELAUDIT_CREATEDBYUSERID = :USERNUM", "User created ", " Jobs that were later deleted"},
    {"PORDER", "PORDER_UNAMESID = :USERNUM", "User created ", " POs"},
    {"PODETL", "PODETL_UNAMESID = :USERNUM", "User created ", " PO detail lines"},
    {"MRPBATCH", "MRPBATCH_USERID = :USERNUM", "User created ", " MRP sessions"},
    {"MRPLEVEL", "MRPLEVEL_GENUSERID = :USERNUM", "User generated ", " MRP levels"},
    {"MRPLEVEL", "MRPLEVEL_CONVUSERID = :USERNUM", "User converted ", " MRP levels"},
    {"MRPSETAN_HIST", "MRPSETAN_HIST_USER_ID = :USERNUM", "User created ", " MRP Analysis sessions"},
    {"JOBNOTES", "JNOT_UNAM_UNIQNO = :USERNUM", "User created ", " Activity notes"},
    {"IMPTASK", "IMPTASK_USERID = :USERNUM", "User assigned to ", " startup wizard tasks"},
    {"SUBCONRENAMEHIST", "SUBCONRENAMEHIST_USERID = :USERNUM", "User changed ", " Subcontractor IDs"},
    {"WCRENAMEHIST", "WCRENAMEHIST_USERID = :USERNUM", "User changed ", " Work Center IDs"},
    {"SUPPRENAMEHIST", "SUPPRENAMEHIST_USERNUM = :USERNUM", "User changed ", " Supplier IDs"},
    {"CUSTRENAMEHIST", "CUSTRENAMEHIST_USERNUM = :USERNUM", "User changed ", " Customer IDs"},
    {"ITEMRENAMEHIST", "ITEMRENAMEHIST_USERNUM = :USERNUM", "User changed ", " Item IDs"},
    {"BOM_COMP_SWAP", "BOM_COMP_SWAP_USERNUM = :USERNUM", "User replaced ", " BOM components"},
    {"BOM_PROCESS_SWAP", "BOM_PROCESS_SWAP_USERNUM = :USERNUM", "User replaced ", " WC/Subcon processes"},
    {"SHOPRATESHIST", "SHOPRATESHIST_USERNUM = :USERNUM", "User changed shop rates ", " times"},
    {"USLOG", "USLOG_USERNUM = :USERNUM", "User logged in or out of Vyx ", " times"},
    {"GL_CONVERSION_HIST", "GL_CONVERSION_HIST_USERNUM = :USERNUM", "User converted ", " GL Chart of Accounts accounts"},
    {"CUST_CREDIT_ALERT", "CCALERT_USERNUM = :USERNUM", "User got ", " Credit Alerts"},
    {"CURRATE_HIST", "CURRATE_HIST_USERNUM = :USERNUM", "User made ", " Exchange Rate changes"},
    {"PO_RECEIPTS", "USERNAME = :USERNAME", "User created ", " PO Receipt batches"},
    {"JOB_ISSUES", "USERNAME = :USERNAME", "User created ", " Job Issue batches"},
    {"BATCHTTL", "USERNAME = :USERNAME", "User created ", " GL Journal entries"},
    {"EXPENSEPAID_TEMP", "USERNAME = :USERNAME", "User is processing ", " AP Payments"},
};

// Builds one union query that returns a line for each place where the user is found. "first 1"
// over the filtered table gives one row when a match exists and none otherwise, so unused tables
// add no "0" lines. With three matching PORDER rows the line reads "User created 3 POs".
std::string UsageSql() {
  std::string sql =
      "select first 1 skip 0 cast('USER IS CURRENTLY LOGGED IN!!' as varchar(100)) as USEDDESCR from CURUSERS "
      "where USID = :USERNUM";
  for (const TUsage& u : kUsage) {
    const std::string t = u.table, c = u.condition;
    // The texts go straight into quoted SQL, so an entry of kUsage must not contain an apostrophe,
    // and the finished line has to fit the 100 characters of the cast.
    sql += " union all select first 1 skip 0 cast('" + std::string(u.before) + "' || (select count(*) from " + t +
           " where " + c + ") || '" + u.after + "' as varchar(100)) from " + t + " where " + c;
  }
  return sql;
}

// The counterpart of DecipherUserMenuList: both must be given the same user name, or the list
// cannot be read back.
std::string EncipherMenuList(const std::string& list, const std::string& userName) {
  return CipherText(list, MakeCipherKey(MenuListPassPhrase(userName)), true);
}

db::TDatabase& CompanyDatabase() { return db::Session().DatabaseByName("JOBDATA2"); }

// Ledger items are kept even when a module or the company has switched them off, so their rights
// can still be edited. Both menu walks skip the whole branch below an item that is left out.
bool MenuItemLeftOut(const ui::TMenuItem* item, const base::TStringList& moduleOff, const base::TStringList& companyOff) {
  if (IsLedgerMenuItem(item)) return false;
  return moduleOff.IndexOf(item->Name()) >= 0 || companyOff.IndexOf(item->Name()) >= 0;
}

// Without the main window's menu control the company list comes from the cached user object and
// moduleOff is left untouched, so callers pass in an empty list.
void DeactivatedLists(base::TStringList& moduleOff, base::TStringList& companyOff) {
  auto* main = dynamic_cast<TfrmAppMain*>(ui::Application().MainForm());
  if (main && main->MenuControl) {
    main->MenuControl->GetDeactivatedModuleItems(moduleOff);
    companyOff = main->MenuControl->ReadCompanyMenuConfig();
  } else {
    companyOff = GetUserObject().CompanyOffItems();
  }
}

ui::TMainMenu* MainMenu() {
  ui::TForm* main = ui::Application().MainForm();
  return main ? main->Menu() : nullptr;
}

// Only the first mark goes: "&File" becomes "File", and "A&&B" becomes "A&B".
std::string WithoutFirstAmpersand(const std::string& caption) {
  std::string text = caption;
  const size_t at = text.find('&');
  if (at != std::string::npos) text.erase(at, 1);
  return text;
}

}  // namespace

std::string DefaultUserPassword() { return InstallationSetting("Users", "DefaultPassword", ""); }

// A password that is blank after LoginPasswordText is stored as empty text and not as a hash. New
// users, copied users and resets all go through here, so the stored form is the same for each.
std::string StoredUserPassword(const std::string& password) {
  const std::string text = LoginPasswordText(password);
  return base::Trim(text).empty() ? std::string() : HashUserPassword(text);
}

std::string ShownPasswordText(const std::string& password) {
  return base::Trim(password).empty() ? std::string("blank") : password;
}

// Each returned line is a reason not to delete the user, and an empty result means that no listed
// table refers to the user. Name and number are both needed because some tables record one and
// some the other.
std::vector<std::string> UserUsage(double userNumber, const std::string& userName) {
  db::TQuery q;
  q.SetDatabase(&CompanyDatabase());
  q.SQL.SetText(UsageSql());
  q.ParamByName("USERNUM").SetAsFloat(userNumber);
  q.ParamByName("USERNAME").SetAsString(userName);
  q.Open();
  std::vector<std::string> lines;
  for (; !q.Eof(); q.Next()) lines.push_back(q.Fields(0).AsString());
  q.Close();
  return lines;
}

// The constructor only wires handlers and places controls. The tables are opened later in
// FormCreate, so handlers such as AfterScroll find the status bar and the check boxes already in
// place.
TfrmEditUsers::TfrmEditUsers(ui::TComponent* owner)
    : coreui::TVyxForm(owner), tblUnames("tblUnames"), tblUsetup("tblUsetup"), tblUgroup("tblUgroup") {
  SetName("frmEditUsers");
  SetCaption("User Setup");
  SetClientWidth(640);
  SetClientHeight(440);
  // Only the height changes: the grids and the rights tree grow with it.
  Constraints.MinWidth = Constraints.MaxWidth = ClientWidth();
  Constraints.MinHeight = 294;
  tblUnames.TableName = "UNAMES";
  tblUnames.IndexFieldNames = "USERNAME";
  // filter_ is 0 for active, 1 for inactive and 2 for all users. A row whose flag is neither T nor
  // F shows only under 2.
  tblUnames.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
    const std::string active = d.FieldByName("ACTIVEUSER").AsString();
    accept = filter_ == 2 || (filter_ == 0 ? active == "T" : active == "F");
  };
  tblUnames.BeforePost = [this](db::TDataSet&) { UnamesBeforePost(); };
  tblUnames.AfterPost = [this](db::TDataSet&) { UnamesAfterPost(); };
  tblUnames.AfterDelete = [this](db::TDataSet&) { UnamesAfterDelete(); };
  // The name is kept as the edit begins, because by the time of the post the field already holds
  // the new one and UnamesBeforePost needs both.
  tblUnames.AfterEdit = [this](db::TDataSet& d) {
    editOldName_ = d.FieldByName("USERNAME").AsString();
    UpdateButtons();
  };
  // A post that failed after the rename began leaves its transaction open; cancelling the edit has
  // to end it.
  tblUnames.AfterCancel = [this](db::TDataSet&) {
    RollbackRename();
    UpdateButtons();
  };
  // Runs for each newly selected user and brings everything that depends on the row up to date:
  // the status bar, the two flags, the screen locks and the buttons.
  tblUnames.AfterScroll = [this](db::TDataSet&) {
    const bool rows = tblUnames.Active() && !tblUnames.IsEmpty();
    sbStatus->SetPanelText(0, rows ? tblUnames.FieldByName("USERNAME").AsString() : "");
    sbStatus->SetPanelText(1, rows ? tblUnames.FieldByName("FIRSTNAME").AsString() + " " +
                                         tblUnames.FieldByName("LASTNAME").AsString()
                                   : "");
    // The ADMIN user has to stay an active administrator, so both boxes are disabled while that
    // row is selected.
    const bool isAdminRow = rows && tblUnames.FieldByName("USERNAME").AsString() == "ADMIN";
    chkAdmin->SetEnabled(!isAdminRow);
    chkActive->SetEnabled(!isAdminRow);
    RefreshScreenLocks();
    UpdateButtons();
  };
  dsUnames.SetDataSet(&tblUnames);
  tblUsetup.TableName = "USETUP";
  tblUsetup.IndexFieldNames = "USET_UNAM_UNIQNO";
  tblUsetup.MasterFields = "UNAM_UNIQNO";
  tblUsetup.SetMasterSource(&dsUnames);
  dsUsetup.SetDataSet(&tblUsetup);
  tblUgroup.TableName = "UGROUP";
  tblUgroup.IndexFieldNames = "USNAME;GROUPID";
  // Groups hang on the user's name, while the set-up row hangs on the number. That is why a rename
  // has to update UGROUP but not USETUP.
  tblUgroup.MasterFields = "USERNAME";
  tblUgroup.SetMasterSource(&dsUnames);
  // The key, the owner and the type are filled in at once. The type matters early because it
  // decides which pick list GroupIdButtonClick opens.
  tblUgroup.AfterInsert = [this](db::TDataSet& d) {
    d.FieldByName("USNAME").SetAsString(tblUnames.FieldByName("USERNAME").AsString());
    d.FieldByName("UNIID").SetAsFloat(core::TDBUtils::GetNextRefNo());
    d.FieldByName("TYPEGROUP").SetAsString("Company Standard");
  };
  tblUgroup.BeforePost = [this](db::TDataSet&) { UgroupBeforePost(); };
  dsUgroup.SetDataSet(&tblUgroup);
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };

  pcMain = PlaceControl<ui::TPageControl>(this, this, "pcMain", 0, 0, 530, 418);
  pcMain->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  tsList = pcMain->AddPage("List", "tsList");
  tsModules = pcMain->AddPage("Module Security", "tsModules");
  tsDefaults = pcMain->AddPage("User Defaults", "tsDefaults");
  tsDocGroups = pcMain->AddPage("Document Groups", "tsDocGroups");
  tsJobTypes = pcMain->AddPage("SO/Job Types", "tsJobTypes");
  tsLocks = pcMain->AddPage("Screen Locks", "tsLocks");
  tsEmail = pcMain->AddPage("Email", "tsEmail");
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };

  auto label = [this](ui::TControl* parent, const std::string& name, const std::string& text, int left, int top) {
    auto* l = PlaceControl<ui::TLabel>(this, parent, name, left, top, 300, 17);
    l->SetCaption(text);
    return l;
  };
  label(tsList, "lblUserName", "User Name", 8, 8);
  edtUserName = PlaceControl<ui::TDBEdit>(this, tsList, "edtUserName", 8, 26, 150, 23);
  edtUserName->SetCharCase(ui::TEditCharCase::ecUpperCase);
  label(tsList, "lblFirstName", "First Name", 168, 8);
  edtFirstName = PlaceControl<ui::TDBEdit>(this, tsList, "edtFirstName", 168, 26, 150, 23);
  label(tsList, "lblLastName", "Last Name", 328, 8);
  edtLastName = PlaceControl<ui::TDBEdit>(this, tsList, "edtLastName", 328, 26, 150, 23);
  chkAdmin = PlaceControl<ui::TDBCheckBox>(this, tsList, "chkAdmin", 8, 56, 120, 20);
  chkAdmin->SetCaption("Administrator");
  chkActive = PlaceControl<ui::TDBCheckBox>(this, tsList, "chkActive", 140, 56, 120, 20);
  chkActive->SetCaption("Active User");
  const std::pair<ui::TDataAware*, const char*> bound[] = {{edtUserName, "USERNAME"}, {edtFirstName, "FIRSTNAME"},
                                                           {edtLastName, "LASTNAME"}, {chkAdmin, "ADLEVEL"},
                                                           {chkActive, "ACTIVEUSER"}};
  for (const auto& [control, field] : bound) {
    control->SetDataSource(&dsUnames);
    control->SetDataField(field);
  }
  for (ui::TDBEdit* edit : {edtUserName, edtFirstName, edtLastName}) edit->SetMaxLength(50);
  grdUsers = PlaceControl<ui::TDBGrid>(this, tsList, "grdUsers", 8, 84, 510, 270);
  grdUsers->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  grdUsers->SetDataSource(&dsUnames);
  grdUsers->ReadOnly = true;
  grdUsers->CreateColumn("USERNAME", "UserID")->SetWidth(110);
  grdUsers->CreateColumn("FIRSTNAME", "First Name")->SetWidth(120);
  grdUsers->CreateColumn("LASTNAME", "Last Name")->SetWidth(120);
  // The flags read as ticks, not the stored T or F.
  for (auto [field, caption, width] : {std::tuple{"ADLEVEL", "Administrator", 80}, std::tuple{"ACTIVEUSER", "Active", 60}}) {
    ui::TGridColumn* flag = grdUsers->CreateColumn(field, caption);
    flag->SetWidth(width);
    flag->Kind = ui::TColumnKind::ckCheck;
  }
  grdUsers->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.ValueOf("ACTIVEUSER").AsString() == "F") info.Color = ui::clSilver;
  };
  rbActive = PlaceControl<ui::TRadioButton>(this, tsList, "rbActive", 8, 362, 70, 20);
  rbActive->SetCaption("Active");
  rbInactive = PlaceControl<ui::TRadioButton>(this, tsList, "rbInactive", 88, 362, 80, 20);
  rbInactive->SetCaption("Inactive");
  rbAll = PlaceControl<ui::TRadioButton>(this, tsList, "rbAll", 178, 362, 60, 20);
  rbAll->SetCaption("All");
  // Ticked before the click handlers are attached below, so building the form does not run
  // ApplyFilter.
  rbActive->SetChecked(true);
  for (ui::TRadioButton* rb : {rbActive, rbInactive, rbAll}) {
    rb->SetAnchors(ui::akLeft | ui::akBottom);
    rb->OnClick = [this](ui::TComponent*) { ApplyFilter(); };
  }

  tvRights = PlaceControl<ui::TCheckTree>(this, tsModules, "tvRights", 8, 8, 510, 370);
  tvRights->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  // Ticks do not spread to parents or children, so switching a branch off and on again keeps the
  // choices made inside it.
  tvRights->Cascade = false;
  tvRights->OnChecked = [this](ui::TComponent*, ui::TTreeNode* node) {
    // An administrator's tree stays fully ticked: an untick is put back, and returning here leaves
    // rightsChanged_ alone.
    if (tblUnames.FieldByName("ADLEVEL").AsString() == "T") {
      tvRights->SetChecked(node, true);
      return;
    }
    // The node and the nodes below it show as off while it is unticked; their own ticks stay.
    const bool inactive = node->CheckState() != ui::TCheckBoxState::cbChecked;
    std::function<void(const ui::TTreeNode*)> mark = [&](const ui::TTreeNode* n) {
      if (inactive) inactiveNodes_.insert(n);
      else inactiveNodes_.erase(n);
      for (int i = 0; i < n->Count(); ++i) mark(n->Item(i));
    };
    mark(node);
    rightsChanged_ = true;
  };
  tvRights->OnCustomDrawItem = [this](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool&) {
    if (node && (node->CheckState() != ui::TCheckBoxState::cbChecked || inactiveNodes_.count(node)))
      canvas.Font.Color = ui::clGray;
  };
  // Covers leaving the tree by focus. The page change and the closing check the same flag, since
  // ticks can also be set by buttons outside the tree.
  tvRights->OnExit = [this](ui::TComponent*) {
    if (rightsChanged_) SaveMenuRights();
  };

  chkGridDef = PlaceControl<ui::TDBCheckBox>(this, tsDefaults, "chkGridDef", 8, 8, 250, 20);
  chkGridDef->SetCaption("Allow Grids to be Customized");
  chkGridDef->SetDataSource(&dsUsetup);
  chkGridDef->SetDataField("GRIDDEF");
  chkGridDef->OnClick = [this](ui::TComponent*) { UserCanEditGridDefs = chkGridDef->Checked(); };

  grdGroups = PlaceControl<ui::TDBGrid>(this, tsDocGroups, "grdGroups", 8, 8, 510, 370);
  grdGroups->SetDataSource(&dsUgroup);
  ui::TGridColumn* groupColumn = grdGroups->CreateColumn("GROUPID", "Document Group");
  groupColumn->SetWidth(300);
  groupColumn->Kind = ui::TColumnKind::ckButton;
  groupColumn->OnButtonClick = [this](ui::TGridColumn&, int) { GroupIdButtonClick(); };
  groupColumn->PropertiesChanged();
  // Typed characters are swallowed, so a group is chosen through the button's pick list.
  grdGroups->OnKeyPress = [](ui::TComponent*, char32_t& key) { key = 0; };

  label(tsJobTypes, "lblJobTypes", "Please select and save the SO/Job types allowed for this user", 8, 8);
  lstJobTypes = PlaceControl<ui::TCheckListBox>(this, tsJobTypes, "lstJobTypes", 8, 30, 300, 300);
  btnSaveJobTypes = PlaceControl<ui::TButton>(this, tsJobTypes, "btnSaveJobTypes", 8, 340, 75, 25);
  btnSaveJobTypes->SetCaption("&Save");
  btnSaveJobTypes->SetHint("Save the Job Types available");
  btnSaveJobTypes->OnClick = [this](ui::TComponent*) { btnSaveJobTypesClick(); };

  label(tsLocks, "lblLocks1", "This user has the following screens in use (screens that are checked are in use).", 8, 8)
      ->SetWidth(510);
  label(tsLocks, "lblLocks2", "Other users cannot gain access to these screens while this user has them locked.", 8, 26)
      ->SetWidth(510);
  label(tsLocks, "lblLocks3",
        "You can unlock a screen by un-checking it.  However, please first make sure that this user is not", 8, 44)
      ->SetWidth(510);
  label(tsLocks, "lblLocks4", "actually using that screen at the moment.", 8, 62)->SetWidth(510);
  chkLockGL = PlaceControl<ui::TCheckBox>(this, tsLocks, "chkLockGL", 8, 92, 150, 20);
  chkLockGL->SetCaption("GL Batch Posting");
  lblLockGL = label(tsLocks, "lblLockGL", "", 170, 94);
  chkLockMRP = PlaceControl<ui::TCheckBox>(this, tsLocks, "chkLockMRP", 8, 118, 150, 20);
  chkLockMRP->SetCaption("MRP");
  lblLockMRP = label(tsLocks, "lblLockMRP", "", 170, 120);
  for (auto [box, screen] : {std::pair{chkLockGL, "GLPOST"}, std::pair{chkLockMRP, "MRP"}}) {
    const std::string lock = screen;
    // Unticking releases the lock, and ticking does nothing, as a lock cannot be taken from here.
    // The refreshingLocks_ test keeps RefreshScreenLocks, which sets the boxes itself, from
    // releasing locks by accident.
    box->OnClick = [this, box, lock](ui::TComponent*) {
      if (refreshingLocks_ || box->Checked()) return;
      TLoginUtils::RemoveScreenLock(lock);
      RefreshScreenLocks();
    };
  }

  auto button = [this](const std::string& name, const std::string& caption, int top, std::function<void()> click) {
    auto* b = PlaceControl<ui::TButton>(this, this, name, 540, top, 92, 25);
    b->SetCaption(caption);
    b->SetAnchors(ui::akRight | ui::akTop);
    b->OnClick = [click](ui::TComponent*) { click(); };
    return b;
  };
  btnNew = button("btnNew", "&New", 24, [this] { btnNewClick(); });
  btnClose = button("btnClose", "Cl&ose", 54, [this] { Close(); });
  btnDelete = button("btnDelete", "&Delete", 84, [this] { btnDeleteClick(); });
  btnResetPW = button("btnResetPW", "&ResetPW", 114, [this] { btnResetPWClick(); });
  btnCopyUser = button("btnCopyUser", "Cop&y User", 144, [this] { btnCopyUserClick(); });
  btnCancel = button("btnCancel", "&Cancel", 174, [this] { btnCancelClick(); });
  // Changes only the ticks in the tree. rightsChanged_ makes a later save write them to the user's
  // row.
  btnCheckAll = button("btnCheckAll", "Chec&k All", 214, [this] {
    for (ui::TTreeNode* n : tvRights->AllNodes()) tvRights->SetChecked(n, true);
    rightsChanged_ = true;
  });
  btnClearAll = button("btnClearAll", "&Clear All", 244, [this] {
    for (ui::TTreeNode* n : tvRights->AllNodes()) tvRights->SetChecked(n, false);
    rightsChanged_ = true;
  });
  btnExpandAll = button("btnExpandAll", "E&xpand All", 274, [this] { tvRights->FullExpand(); });
  btnCollapseAll = button("btnCollapseAll", "Co&llapse All", 304, [this] { tvRights->FullCollapse(); });

  sbStatus = PlaceControl<ui::TStatusBar>(this, this, "sbStatus", 0, 418, 640, 22);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  sbStatus->AddPanel("", 150);
  sbStatus->AddPanel("", 300);

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// Ends a rename whose post never completed, so that the transaction does not outlive the form.
TfrmEditUsers::~TfrmEditUsers() { RollbackRename(); }

// The users are opened before the two detail tables, which take their rows from the selected user.
// The filter is switched on first, so the opening row already obeys it.
void TfrmEditUsers::FormCreate() {
  tblUnames.SetFiltered(true);
  tblUnames.Open();
  tblUsetup.Open();
  tblUgroup.Open();
  tvRights->Clear();
  UpdateButtons();
}

// The refresh makes the table run its filter handler again with the new value.
void TfrmEditUsers::ApplyFilter() {
  filter_ = rbAll->Checked() ? 2 : rbInactive->Checked() ? 1 : 0;
  if (tblUnames.Active()) tblUnames.Refresh();
  UpdateButtons();
}

// Derives the state of the buttons from the active page and the state of the tables, so it has to
// be called after each change of either. The first test lets calls pass that come before the
// buttons exist.
void TfrmEditUsers::UpdateButtons() {
  if (!btnCancel) return;
  const bool list = pcMain->ActivePage() == tsList, groups = pcMain->ActivePage() == tsDocGroups;
  const bool editing = tblUnames.Active() && tblUnames.State() != db::TDataSetState::dsBrowse;
  const bool groupEditing = tblUgroup.Active() && tblUgroup.State() != db::TDataSetState::dsBrowse;
  const bool rows = tblUnames.Active() && !tblUnames.IsEmpty();
  const bool groupRows = tblUgroup.Active() && !tblUgroup.IsEmpty();
  btnNew->SetEnabled((list && !editing) || groups);
  btnCancel->SetEnabled((list && editing) || (groups && groupEditing));
  btnDelete->SetEnabled((list && !editing && rows) || (groups && groupRows));
  // The filter is locked during an edit because changing it refreshes the table that holds the
  // unsaved row.
  for (ui::TRadioButton* rb : {rbActive, rbInactive, rbAll}) rb->SetEnabled(list && !editing);
  btnCopyUser->SetEnabled(list && !editing && rows && tblUnames.FieldByName("USERNAME").AsString() != "ADMIN");
  btnResetPW->SetEnabled(list && !editing && rows);
  const bool modules = pcMain->ActivePage() == tsModules;
  for (ui::TButton* b : {btnCheckAll, btnClearAll, btnExpandAll, btnCollapseAll}) b->SetVisible(modules);
  // The name can be typed only while the row is being edited or added, and the colour shows which
  // case applies.
  edtUserName->SetColor(editing ? ui::clWindow : ui::clBtnFace);
  edtUserName->SetEnabled(editing);
}

// Posts the user before the set-up row and the groups, since both depend on the user's key values.
// When the user's post fails, AfterPost does not come to commit the rename, so the transaction is
// rolled back here before the error goes on.
void TfrmEditUsers::PostPendingEdits() {
  for (db::TTable* t : {&tblUnames, &tblUsetup, &tblUgroup})
    if (t->Active() && (t->State() == db::TDataSetState::dsEdit || t->State() == db::TDataSetState::dsInsert)) {
      try {
        t->Post();
      } catch (...) {
        if (t == &tblUnames) RollbackRename();
        throw;
      }
    }
}

// For callers that cannot let an exception through. On false the message has been shown and the
// edit may still be pending, so the caller must stop.
bool TfrmEditUsers::PostPendingEditsOrSay() {
  try {
    PostPendingEdits();
    return true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

// Runs inside each post of a user row and refuses it by throwing. An insert needs a new name that
// is not blank; an edit with a changed name goes on to the rename, which carries dependent rows
// along.
void TfrmEditUsers::UnamesBeforePost() {
  // User names are kept in capitals, as the entry types them.
  const std::string name = base::UpperCase(base::Trim(tblUnames.FieldByName("USERNAME").AsString()));
  if (name != tblUnames.FieldByName("USERNAME").AsString()) tblUnames.FieldByName("USERNAME").SetAsString(name);
  if (tblUnames.State() == db::TDataSetState::dsInsert) {
    if (name.empty()) throw core::EVyxError("User Name cannot be blank.");
    if (core::ValueExistsInTable("UNAMES", "USERNAME", name, false))
      throw core::EVyxError("This User Name already exists.");
    // Only a user added with New starts with the full default list. A copied user arrives with a
    // list of its own, which must not be overwritten.
    if (adding_) tblUnames.FieldByName("MENUOPT").SetAsString(EncipherMenuList(DefaultMenuList(), name));
    // Remembered for UnamesAfterPost, which creates the set-up row under this number.
    newUserNum_ = tblUnames.FieldByName("UNAM_UNIQNO").AsFloat();
    return;
  }
  // A renamed user keeps the rights and the rows kept under the name: they move with it, in one transaction
  // with the row itself.
  const std::string oldName = editOldName_;
  if (name.empty()) throw core::EVyxError("User Name cannot be blank.");
  // An unchanged name ends the work here, which is the usual way for edits of other fields, such
  // as a password reset or saved menu rights.
  if (base::SameText(oldName, name)) return;
  db::TQuery check;
  check.SetDatabase(&CompanyDatabase());
  // Leaves out the user's own row by number, so a hit means that another user has the name. The
  // comparison ignores case, as user names are unique regardless of it.
  check.SQL.SetText("select count(*) from UNAMES where upper(USERNAME) = upper(:NAME) and UNAM_UNIQNO <> :USERNUM");
  check.ParamByName("NAME").SetAsString(name);
  check.ParamByName("USERNUM").SetAsFloat(tblUnames.FieldByName("UNAM_UNIQNO").AsFloat());
  check.Open();
  const bool taken = check.Fields(0).AsInteger() > 0;
  check.Close();
  if (taken) throw core::EVyxError("This User Name already exists.");
  db::TField& menu = tblUnames.FieldByName("MENUOPT");
  if (!menu.IsNull() && !menu.AsString().empty()) {
    // The stored list still has the old name's key, although the field already shows the new name.
    // It is read with oldName and written back with name; otherwise the user's rights could not be
    // read after the rename.
    const base::TStringList rights = DecipherUserMenuList(oldName, menu.AsString());
    menu.SetAsString(EncipherMenuList(rights.CommaText(), name));
  }
  // renameStarted_ records whether the transaction was begun here. The commit and rollback helpers
  // get it back, so a transaction that was already running is left to its owner.
  renameStarted_ = core::StartTransactionIfNone(CompanyDatabase());
  renaming_ = true;
  try {
    // These tables refer to the user by name. A further table keyed by name needs a statement
    // here, and usually one in DeleteUser as well.
    for (const char* sql : {"update UGROUP set USNAME = :NEWNAME where USNAME = :OLDNAME",
                            "update MAILBOXES set USERNAMES = :NEWNAME where USERNAMES = :OLDNAME",
                            "update UFILTERDEFAULTS set UFD_USERNAME = :NEWNAME where UFD_USERNAME = :OLDNAME"}) {
      db::TQuery q;
      q.SetDatabase(&CompanyDatabase());
      q.SQL.SetText(sql);
      q.ParamByName("NEWNAME").SetAsString(name);
      q.ParamByName("OLDNAME").SetAsString(oldName);
      q.ExecSQL();
    }
  } catch (...) {
    RollbackRename();
    throw;
  }
}

// Can be called at any time and does nothing without a rename in progress. The flag is cleared
// first, so a failed post followed by a cancel and the destructor rolls back only once.
void TfrmEditUsers::RollbackRename() {
  if (!renaming_) return;
  renaming_ = false;
  core::RollbackIfStarted(CompanyDatabase(), renameStarted_);
  renameStarted_ = false;
}

// Finishes what UnamesBeforePost began, now that the row itself is written.
void TfrmEditUsers::UnamesAfterPost() {
  if (renaming_) {
    renaming_ = false;
    // The commit covers the user row and the rows moved to the new name together.
    core::CommitIfStarted(CompanyDatabase(), renameStarted_);
    renameStarted_ = false;
    // The group rows were renamed by SQL behind the table's back, so it has to read them again
    // under the new name.
    if (tblUgroup.Active()) tblUgroup.Refresh();
  }
  if (adding_) {
    // Cleared before the insert, so that a failure there does not make the next post try to add a
    // set-up row again.
    adding_ = false;
    db::TQuery q;
    q.SetDatabase(&CompanyDatabase());
    // A new user's set-up row has 'T' in its columns except the last two: GRIDDEF and AUTOLOADJOBS
    // start as 'F'.
    q.SQL.SetText(
        "insert into USETUP (USET_UNAM_UNIQNO, TEMPLATE, JOB, QUOTED, RELEASED, FINISHED, INVOICED, PAID, STARTUP, "
        "JOBEDIT, CANINVOICE, GRIDDEF, AUTOLOADJOBS) values (:USERNUM, 'T', 'T', 'T', 'T', 'T', 'T', 'T', 'T', 'T', "
        "'T', 'F', 'F')");
    q.ParamByName("USERNUM").SetAsFloat(newUserNum_);
    q.ExecSQL();
    tblUsetup.Refresh();
  }
  UpdateButtons();
}

void TfrmEditUsers::UnamesAfterDelete() {
  // A user number of 0 is taken to mean that no ADMIN exists. The row is then added again through
  // the table, so its post passes the same insert checks as any other.
  if (TLoginUtils::GetUserIDByName("ADMIN") == 0) {
    // The company always keeps an administrator it can log in with.
    tblUnames.Append();
    tblUnames.FieldByName("USERNAME").SetAsString("ADMIN");
    tblUnames.FieldByName("PWORD").SetAsString(StoredUserPassword(DefaultUserPassword()));
    tblUnames.FieldByName("ADLEVEL").SetAsString("T");
    tblUnames.FieldByName("ACTIVEUSER").SetAsString("T");
    tblUnames.FieldByName("UNAM_UNIQNO").SetAsFloat(core::TDBUtils::GetNextRefNo());
    tblUnames.Post();
  }
  UpdateButtons();
}

// The group's pick list by its type: KPI names, or the company standard groups of DOCGROUPS.
void TfrmEditUsers::GroupIdButtonClick() {
  // An empty table is accepted only while a first group is being inserted; otherwise there is no
  // row to put the choice into.
  if (!tblUgroup.Active() || (tblUgroup.IsEmpty() && tblUgroup.State() != db::TDataSetState::dsInsert)) return;
  const bool kpi = tblUgroup.FieldByName("TYPEGROUP").AsString() == "KPI";
  const std::string table = kpi ? "KPI" : "DOCGROUPS", key = kpi ? "KPINAME" : "GROUPID";
  const std::string chosen =
      (kpi ? coreui::ChooseFromQueryLookup("KPI", "KPINAME,DESCRIPT,MODULE", "T,T,T", "KPI Name,Description,Module",
                                           key, key, "Select a KPI Name", tblUgroup.FieldByName("GROUPID").AsString(),
                                           "", key, 0, "")
           : coreui::ChooseFromQueryLookup("DOCGROUPS", "GROUPID,GROUPNAME", "T,T",
                                           "Company Standard Group,Description,", key, key,
                                           "Select a Company Standard Group",
                                           tblUgroup.FieldByName("GROUPID").AsString(), "", key, 0, ""))
          .value_or(std::string());
  // A cancelled choice, or a value the table does not hold, leaves the group as it was.
  if (chosen.empty() || !core::ValueExistsInTable(table, key, chosen, false)) return;
  // A row that is already being edited or inserted stays in that state; calling Edit is needed
  // only from browse.
  if (tblUgroup.State() == db::TDataSetState::dsBrowse) tblUgroup.Edit();
  tblUgroup.FieldByName("GROUPID").SetAsString(chosen);
}

// Refuses an incomplete or repeated group by showing the reason and then throwing, which stops the
// post.
void TfrmEditUsers::UgroupBeforePost() {
  auto refuse = [](const std::string& text) {
    ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK);
    throw base::EAbort();
  };
  if (tblUgroup.FieldByName("TYPEGROUP").AsString().empty()) refuse("Sorry - Group Type is required");
  if (tblUgroup.FieldByName("GROUPID").AsString().empty()) refuse("Sorry - Group ID is required");
  db::TQuery q;
  q.SetDatabase(&CompanyDatabase());
  // A duplicate is the same type and group for the same user. The row's own UNIID is left out, so
  // saving an existing group again does not collide with itself.
  q.SQL.SetText(
      "Select * from UGROUP\nwhere TYPEGROUP = :TYPEGROUP\nand GROUPID = :GROUPID\nand USNAME = :USNAME\nand UNIID <> :UNIID");
  for (const char* f : {"TYPEGROUP", "GROUPID", "USNAME"})
    q.ParamByName(f).SetAsString(tblUgroup.FieldByName(f).AsString());
  q.ParamByName("UNIID").SetAsFloat(tblUgroup.FieldByName("UNIID").AsFloat());
  q.Open();
  const bool duplicate = !q.IsEmpty();
  q.Close();
  if (duplicate) refuse("Sorry - Duplicates are not allowed");
}

void TfrmEditUsers::btnNewClick() {
  if (!PostPendingEditsOrSay()) return;
  if (pcMain->ActivePage() == tsDocGroups) {
    tblUgroup.Append();
    UpdateButtons();
    return;
  }
  // Has to be set before the row is posted: both post handlers read it to tell a user added here
  // from a copied one.
  adding_ = true;
  tblUnames.Append();
  tblUnames.FieldByName("ADLEVEL").SetAsString("F");
  tblUnames.FieldByName("PWORD").SetAsString(StoredUserPassword(DefaultUserPassword()));
  tblUnames.FieldByName("ACTIVEUSER").SetAsString("T");
  // The number is fixed while the row is still unsaved, because the set-up row created after the
  // post must carry the same one.
  tblUnames.FieldByName("UNAM_UNIQNO").SetAsFloat(core::TDBUtils::GetNextRefNo());
  UpdateButtons();
  if (edtUserName->CanFocus()) edtUserName->SetFocus();
}

void TfrmEditUsers::btnCancelClick() {
  if (pcMain->ActivePage() == tsDocGroups) tblUgroup.Cancel();
  else tblUnames.Cancel();
  // If the flag stayed set, the next copied user would get the default menu list in place of the
  // copied one, and the post would insert a second set-up row.
  adding_ = false;
  UpdateButtons();
}

// Walks the main menu from the top and lists each named item before the items below it. A menu
// File with Open and Exit gives "File,Open,Exit". Without a main menu the list is empty.
std::string TfrmEditUsers::DefaultMenuList() {
  ui::TMainMenu* menu = MainMenu();
  if (!menu) return {};
  base::TStringList moduleOff, companyOff;
  DeactivatedLists(moduleOff, companyOff);
  std::vector<std::string> names;
  std::function<void(const ui::TMenuItem*)> walk = [&](const ui::TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i) {
      const ui::TMenuItem* sub = item->Items(i);
      // Skipping here also skips everything below the item.
      if (MenuItemLeftOut(sub, moduleOff, companyOff)) continue;
      if (!sub->Name().empty()) names.push_back(sub->Name());
      walk(sub);
    }
  };
  walk(menu->Items());
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ",") + n;
  return list;
}

// Rebuilds the tree for the selected user: one node for each menu item that is not left out,
// ticked when its name is in the stored list. It runs each time the page is opened, so it reflects
// the user and the menu settings of that moment.
void TfrmEditUsers::BuildMenuRightsTree() {
  tvRights->Clear();
  nodeItems_.clear();
  // The set holds pointers to nodes that were just cleared, and new nodes could reuse the same
  // addresses.
  inactiveNodes_.clear();
  // The root carries no menu item, which is how SaveMenuRights knows to pass over it.
  ui::TTreeNode* root = tvRights->AddChild(nullptr, "Module Detail");
  tvRights->SetChecked(root, true);
  base::TStringList moduleOff, companyOff;
  DeactivatedLists(moduleOff, companyOff);
  const base::TStringList rights =
      DecipherUserMenuList(tblUnames.FieldByName("USERNAME").AsString(), tblUnames.FieldByName("MENUOPT").AsString());
  if (ui::TMainMenu* menu = MainMenu()) {
    std::function<void(ui::TMenuItem*, ui::TTreeNode*, bool)> walk = [&](ui::TMenuItem* item, ui::TTreeNode* parent,
                                                                         bool top) {
      for (int i = 0; i < item->Count(); ++i) {
        ui::TMenuItem* sub = item->Items(i);
        // Separator lines are left out below the top level, as there is nothing to grant on them.
        if ((!top && sub->Caption() == "-") || MenuItemLeftOut(sub, moduleOff, companyOff)) continue;
        ui::TTreeNode* node = tvRights->AddChild(parent, WithoutFirstAmpersand(sub->Caption()), sub);
        tvRights->SetChecked(node, rights.IndexOf(sub->Name()) >= 0);
        walk(sub, node, false);
      }
    };
    walk(menu->Items(), root, true);
  }
  tvRights->FullExpand();
  if (tblUnames.FieldByName("ADLEVEL").AsString() == "T") {
    // An administrator is shown with every right, whatever the stored list says. The list is
    // written only when none is stored yet, so opening the page does not otherwise change the row.
    for (ui::TTreeNode* n : tvRights->AllNodes()) tvRights->SetChecked(n, true);
    if (tblUnames.FieldByName("MENUOPT").AsString().empty()) SaveMenuRights();
  }
  // Ticks set while building are not the user's edits; clearing the flag last keeps them from
  // being saved as such.
  rightsChanged_ = false;
}

// Rebuilds the stored list from the ticked nodes alone and posts it. A ticked item below an
// unticked parent is still stored. It writes to whichever user is selected, so it has to run
// before the selection moves.
void TfrmEditUsers::SaveMenuRights() {
  std::string list;
  for (ui::TTreeNode* n : tvRights->AllNodes()) {
    auto* item = static_cast<ui::TMenuItem*>(n->Data);
    if (item && n->CheckState() == ui::TCheckBoxState::cbChecked)
      list += (list.empty() ? "" : ",") + item->Name();
  }
  // Calling Edit also records the current name through AfterEdit, so the post sees an unchanged
  // name and does not start a rename.
  if (tblUnames.State() == db::TDataSetState::dsBrowse) tblUnames.Edit();
  tblUnames.FieldByName("MENUOPT").SetAsString(EncipherMenuList(list, tblUnames.FieldByName("USERNAME").AsString()));
  tblUnames.Post();
  rightsChanged_ = false;
}

// Offers the job types that are neither inactive nor deleted, a null flag counting as neither.
// With "A,B" stored and A and C on offer, A is ticked, C is not, and B does not appear.
void TfrmEditUsers::FillJobTypes() {
  lstJobTypes->Items().Clear();
  const base::TStringList allowed = MenuNamesFromCommaText(tblUsetup.Active() && !tblUsetup.IsEmpty()
                                                               ? tblUsetup.FieldByName("JOBTYPES").AsString()
                                                               : std::string());
  db::TQuery q;
  q.SetDatabase(&CompanyDatabase());
  q.SQL.SetText(
      "Select JOBTYPE  from jobtype\nwhere (ISINACTIVE <> 'T' or ISINACTIVE is null)\nand (DELETEDTYPE <>'T' or  "
      "DELETEDTYPE is null)");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string type = q.Fields(0).AsString();
    const int at = lstJobTypes->Items().Add(type);
    lstJobTypes->SetChecked(at, allowed.IndexOf(type) >= 0);
  }
  q.Close();
}

void TfrmEditUsers::btnSaveJobTypesClick() {
  std::string list;
  for (int i = 0; i < lstJobTypes->Items().Count(); ++i)
    if (lstJobTypes->Checked(i)) list += (list.empty() ? "" : ",") + lstJobTypes->Items().Strings(i);
  if (tblUsetup.IsEmpty()) return;
  // The forced values travel in the same post as the job types.
  tblUsetup.Edit();
  ForceUsetupValues();
  tblUsetup.FieldByName("JOBTYPES").SetAsString(list);
  tblUsetup.Post();
}

// Overwrites whatever is stored in these fields. The caller must have tblUsetup in edit or insert
// state and post it afterwards.
void TfrmEditUsers::ForceUsetupValues() {
  tblUsetup.FieldByName("JOBEDIT").SetAsString("T");
  tblUsetup.FieldByName("CANINVOICE").SetAsString("T");
  tblUsetup.FieldByName("AUTOLOADJOBS").SetAsString("F");
}

// Shows for each screen whether the selected user holds its lock. A box is enabled only while the
// lock is held, so the only possible click is the one that releases it.
void TfrmEditUsers::RefreshScreenLocks() {
  if (!chkLockGL) return;
  refreshingLocks_ = true;
  // With no user selected the number is -2, while a failed lookup leaves the holder at -1. The two
  // differ, so the absence of both does not look like a held lock.
  const double user = tblUnames.Active() && !tblUnames.IsEmpty() ? tblUnames.FieldByName("UNAM_UNIQNO").AsFloat() : -2;
  for (auto [box, lbl, screen] : {std::tuple{chkLockGL, lblLockGL, "GLPOST"}, std::tuple{chkLockMRP, lblLockMRP, "MRP"}}) {
    double holder = -1;
    base::TDateTime since;
    try {
      TLoginUtils::GetScreenLock(screen, holder, since);
    } catch (const std::exception&) {
      holder = -1;
    }
    const bool held = holder == user;
    box->SetChecked(held);
    box->SetEnabled(held);
    lbl->SetCaption(held ? "Logged in since: " + base::ShortDateTimeText(since) : "");
  }
  refreshingLocks_ = false;
}

// Offers the default password for editing, asks for confirmation and stores the result through
// StoredUserPassword. Pending edits are posted first, so the post below carries nothing but the
// password.
void TfrmEditUsers::btnResetPWClick() {
  if (!PostPendingEditsOrSay()) return;
  if (tblUnames.IsEmpty()) return;
  std::string entry = DefaultUserPassword();
  auto dlg = std::unique_ptr<TBlankOKDlg>(new TBlankOKDlg(&ui::Application()));
  dlg->SetCaption("Change Password");
  dlg->SetPrompt("Enter the new password:");
  dlg->SetMaxLength(static_cast<int>(MaxPasswordLength));
  dlg->SetText(entry);
  if (dlg->ShowModal() != ui::mrOk) return;
  entry = dlg->Text();
  const std::string shown = ShownPasswordText(entry);
  if (ui::MessageDlg("Reset this user's password to " + shown + "?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbOK | ui::mbCancel) != ui::mrOk)
    return;
  tblUnames.Edit();
  tblUnames.FieldByName("PWORD").SetAsString(StoredUserPassword(entry));
  tblUnames.Post();
  ui::MessageDlg("User's password has been reset to " + shown + ".", ui::TMsgDlgType::mtInformation, ui::mbOK);
  UpdateButtons();
  if (grdUsers->CanFocus()) grdUsers->SetFocus();
}

// Creates a user with the selected user's fields, set-up row and document groups, but with a new
// name and number and the default password.
void TfrmEditUsers::btnCopyUserClick() {
  if (!PostPendingEditsOrSay()) return;
  if (tblUnames.IsEmpty()) return;
  const std::string newName = base::Trim(base::UpperCase(ui::InputBox("Copy Select User", "Add New User Name", "")));
  if (newName.empty()) return;
  // Number and name of the source are kept now, because the append below moves the table away from
  // that row.
  const double source = tblUnames.FieldByName("UNAM_UNIQNO").AsFloat();
  const std::string sourceName = tblUnames.FieldByName("USERNAME").AsString();
  copying_ = true;
  const double number = core::TDBUtils::GetNextRefNo();
  try {
    db::TQuery src;
    src.SetDatabase(&CompanyDatabase());
    src.SQL.SetText("select * from unames where UNAM_UNIQNO = :USERNUM");
    src.ParamByName("USERNUM").SetAsFloat(source);
    src.Open();
    tblUnames.Append();
    // Fields are copied by name, and those the table does not have are skipped. Whatever must not
    // carry over has to be set after this loop, as the lines below do.
    for (int i = 0; i < src.FieldCount(); ++i) {
      if (db::TField* target = tblUnames.FindField(src.Fields(i).FieldName)) target->SetValue(src.Fields(i).Value());
    }
    tblUnames.FieldByName("USERNAME").SetAsString(newName);
    tblUnames.FieldByName("PWORD").SetAsString(StoredUserPassword(DefaultUserPassword()));
    // A copy starts as an ordinary active user, even when the source is an administrator or
    // inactive.
    tblUnames.FieldByName("ADLEVEL").SetAsString("F");
    tblUnames.FieldByName("UNAM_UNIQNO").SetAsFloat(number);
    tblUnames.FieldByName("ACTIVEUSER").SetAsString("T");
    if (!src.FieldByName("MENUOPT").IsNull()) {
      // The copied text is enciphered for the source's name, so it is read with that and written
      // again for the new user.
      const base::TStringList rights = DecipherUserMenuList(sourceName, src.FieldByName("MENUOPT").AsString());
      tblUnames.FieldByName("MENUOPT").SetAsString(EncipherMenuList(rights.CommaText(), newName));
    }
    src.Close();
    // The insert checks run inside this post; a name that is already taken throws and ends the
    // copy before anything else is written.
    tblUnames.Post();

    db::TQuery setup;
    setup.SetDatabase(&CompanyDatabase());
    setup.SQL.SetText("select * from usetup where USET_UNAM_UNIQNO = :USERNUM");
    setup.ParamByName("USERNUM").SetAsFloat(source);
    setup.Open();
    if (!setup.IsEmpty()) {
      std::string columns, values;
      std::vector<base::Variant> params;
      // The insert is put together from the columns the query returns, so further USETUP columns
      // are copied without a change here. Two columns A and B give "A, B" and "?, ?". Only the
      // user number is exchanged for the new one.
      for (int i = 0; i < setup.FieldCount(); ++i) {
        columns += (i ? ", " : "") + setup.Fields(i).FieldName;
        values += i ? ", ?" : "?";
        params.push_back(setup.Fields(i).FieldName == "USET_UNAM_UNIQNO" ? base::Variant(number)
                                                                        : setup.Fields(i).Value());
      }
      CompanyDatabase().Execute("insert into USETUP (" + columns + ") values (" + values + ")", params);
    }
    setup.Close();

    db::TQuery groups;
    groups.SetDatabase(&CompanyDatabase());
    groups.SQL.SetText("Select * from UGROUP Where USNAME = :USNAME");
    groups.ParamByName("USNAME").SetAsString(sourceName);
    groups.Open();
    // Each copied group needs a UNIID of its own, since that number tells the rows apart in the
    // duplicate check.
    for (; !groups.Eof(); groups.Next())
      CompanyDatabase().Execute("insert into UGROUP (UNIID, TYPEGROUP, GROUPID, USNAME) values (?, ?, ?, ?)",
                          {base::Variant(core::TDBUtils::GetNextRefNo()), groups.FieldByName("TYPEGROUP").Value(),
                           groups.FieldByName("GROUPID").Value(), base::Variant(newName)});
    groups.Close();
  } catch (const std::exception& e) {
    copying_ = false;
    // There is something to cancel only while the new row is unposted, for example after a refused
    // name.
    if (tblUnames.State() != db::TDataSetState::dsBrowse) tblUnames.Cancel();
    core::ShowErrorBox(e.what());
    return;
  }
  copying_ = false;
  // Both sets of rows were inserted by SQL, so the tables have to read them before they can show
  // them.
  tblUsetup.Refresh();
  tblUgroup.Refresh();
  ui::MessageDlg("The initial password for the user just created is  \r\r" + std::string(27, ' ') +
                     ShownPasswordText(DefaultUserPassword()),
                 ui::TMsgDlgType::mtInformation, ui::mbOK);
  UpdateButtons();
}

// Deletes a group on the groups page and otherwise the selected user. For a user, the cheap
// refusals come first, then the search for recorded history, and the question is asked only when
// nothing stands in the way.
void TfrmEditUsers::btnDeleteClick() {
  if (!PostPendingEditsOrSay()) return;
  if (pcMain->ActivePage() == tsDocGroups) {
    if (!tblUgroup.IsEmpty() &&
        ui::MessageDlg("Are you sure delete this group set", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) ==
            ui::mrYes)
      tblUgroup.Delete();
    UpdateButtons();
    return;
  }
  if (tblUnames.IsEmpty()) return;
  const double number = tblUnames.FieldByName("UNAM_UNIQNO").AsFloat();
  const std::string name = tblUnames.FieldByName("USERNAME").AsString();
  if (number == TLoginUtils::GetCurrentUserNum()) {
    ui::MessageDlg("You may not delete yourself.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (TLoginUtils::UserIsLoggedIn(number)) {
    ui::MessageDlg("This user is currently logged in, and may not be deleted.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (name == "ADMIN") {
    ui::MessageDlg("The ADMIN user ID may not be deleted.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Users with recorded history are kept, because those rows refer to them. The lines found are
  // shown so that the reader knows where.
  const std::vector<std::string> usage = UserUsage(number, name);
  if (!usage.empty()) {
    std::string text = "User ID " + name + " cannot be deleted.\r\nIt is used to track event history in the following places:";
    for (const std::string& line : usage) text += "\r\n" + line;
    coreui::TfrmMemoDlg::MemoMessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Delete user ID " + name + "?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  if (DeleteUser(name, number)) {
    // The rows were removed by SQL and not through the tables, so the tables still hold them until
    // refreshed.
    tblUnames.Refresh();
    tblUsetup.Refresh();
    tblUgroup.Refresh();
  }
  UpdateButtons();
}

// Removes the user and the rows kept under the name in one transaction, so a failure leaves none
// of the four deletions behind. The error is shown here; the caller needs only the result.
bool TfrmEditUsers::DeleteUser(const std::string& userName, double userNumber) {
  db::TDatabase& database = CompanyDatabase();
  const bool started = core::StartTransactionIfNone(database);
  try {
    database.Execute("delete from UNAMES where UNAM_UNIQNO = ?", {userNumber});
    database.Execute("delete from MAILBOXES where USERNAMES = ?", {userName});
    database.Execute("delete from UGROUP where USNAME = ?", {userName});
    database.Execute("delete from UFILTERDEFAULTS where UFD_USERNAME = ?", {userName});
    core::CommitIfStarted(database, started);
    return true;
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    core::ShowErrorBox(std::string("An error occurred in DeleteUser.\r\n") + e.what());
    return false;
  }
}

// Runs while the old page is still active, so the tests on ActivePage concern the page being left.
// A post that fails keeps the user on it.
void TfrmEditUsers::pcMainChanging(bool& allow) {
  if (!PostPendingEditsOrSay()) {
    allow = false;
    return;
  }
  // The other pages work on the selected user, so without one the list page cannot be left.
  if (pcMain->ActivePage() == tsList && tblUnames.IsEmpty()) {
    allow = false;
    return;
  }
  if (rightsChanged_) SaveMenuRights();
  // Settings that do not validate are dropped after the warning.
  if (pcMain->ActivePage() == tsEmail && EmailSetup && EmailSetup->Changed) EmailSetup->SaveSettings();
}

// Fills the new page on arrival, as another user may have been selected since it was last shown.
void TfrmEditUsers::pcMainChange() {
  if (pcMain->ActivePage() == tsEmail && tblUnames.Active() && !tblUnames.IsEmpty())
    EmbedEmailSettings(EmailSetup, tsEmail, tblUnames.FieldByName("UNAM_UNIQNO").AsFloat());
  if (pcMain->ActivePage() == tsModules) BuildMenuRightsTree();
  else if (pcMain->ActivePage() == tsJobTypes) FillJobTypes();
  UpdateButtons();
}

// Stores what a page change would have stored, since the form can be closed from any page. If one
// of the saves throws, the form stays open with the edit still in place.
void TfrmEditUsers::FormCloseQuery(bool& canClose) {
  try {
    PostPendingEdits();
    if (rightsChanged_) SaveMenuRights();
    if (pcMain->ActivePage() == tsEmail && EmailSetup && EmailSetup->Changed) EmailSetup->SaveSettings();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    canClose = false;
  }
}

// Runs after FormCloseQuery has agreed, so pending edits are already posted and the set-up row can
// be opened for its own edit.
void TfrmEditUsers::FormClose(ui::TCloseAction& action) {
  if (tblUnames.Active() && !tblUnames.IsEmpty()) {
    // The selected user always leaves with a set-up row holding the values every screen forces.
    if (tblUsetup.IsEmpty()) {
      tblUsetup.Append();
      tblUsetup.FieldByName("USET_UNAM_UNIQNO").SetAsFloat(tblUnames.FieldByName("UNAM_UNIQNO").AsFloat());
    } else {
      tblUsetup.Edit();
    }
    ForceUsetupValues();
    tblUsetup.Post();
    UserCanInvoice = tblUsetup.FieldByName("CANINVOICE").AsString() != "F";
  }
  // The detail tables are closed before the users they follow.
  tblUgroup.Close();
  tblUsetup.Close();
  tblUnames.Close();
  action = ui::TCloseAction::caFree;
}

// Brings an open form to the front instead of creating another, so two copies do not edit the same
// tables side by side.
void ShowUserSetup() {
  if (coreui::TVyxForm::ActivateInstance<TfrmEditUsers>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmEditUsers>()->Show();
}

}  // namespace shell
