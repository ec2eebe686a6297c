/*
 * Builds the order form, reads its settings and takes it down again; the list, header, line and
 * invoice rules are only wired up here. The constructor makes controls, data links and handlers,
 * and FormCreate then does the work that needs the database, the main menu and the plug-in.
 * Closing goes through FormCloseQuery, which posts pending edits, and FormClose, which may still
 * keep the form open. FormDestroy, called by the destructor, releases what is left. The flag
 * subscribed_ and the handle plugin_ record what is still held, so the closing steps can overlap
 * without releasing anything twice.
 */
#include "areas/sales/orderform/garage.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "areas/sales/orderform/garage_setup.h"
#include "areas/sales/prices/value_discount.h"
#include "areas/shell/mainwin/main_menu.h"
#include "areas/shell/setup/text_client.h"
#include "areas/shell/startup/splash.h"
#include "areas/shell/users/user_session.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/docs/doc_store.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/docs/job_docs.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/jobs/item_level_codes_wait.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/messenger_svc.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

using TExtraFunc = void (*)(ui::TMainMenu*);

}  // namespace

// The handler gets a copy of the text and may change it. A refusal throws before the base class
// runs its own exit handling, so that handling never sees a refused text. An accepted text is put
// back into the editor only when the handler altered it.
void TValidatedDBComboBox::DoExitDefault() {
  if (OnValidate) {
    std::string text = Text(), error;
    bool accept = true;
    OnValidate(*this, text, error, accept);
    if (!accept) throw base::Exception(error);
    if (text != Text()) SetText(text);
  }
  ui::TDBComboBox::DoExitDefault();
}

// One value for the whole program, not one per form. It outlives the form, which is why FormCreate
// clears it.
std::string& TfrmJobs::LastLoadedJobNo() {
  static std::string jobNo;
  return jobNo;
}

// Needs no open table: it only describes queries, links and controls, and FormCreate opens the
// data later. The list's handlers are attached near the end, after the Build methods, so that
// setting up the search controls does not already run list refreshes.
TfrmJobs::TfrmJobs(ui::TComponent* owner) : coreui::TfrmJobsBase(owner) {
  SetCaption("Jobs");
  Timer1 = new ui::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(300);
  // The timer starts switched off, so Timer1Timer does not run until other code enables it.
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](ui::TComponent*) { Timer1Timer(); };

  // The list's search and filter buttons.
  nfbSearch = MakeControl<ui::TButton>(Panel1, "nfbSearch", "&Search");
  nfbSearch->SetBounds(716, 29, 70, 24);
  nfbRefresh = MakeControl<ui::TButton>(Panel1, "nfbRefresh", "Re&fresh");
  nfbRefresh->SetBounds(790, 29, 70, 24);
  btnSaveFilters = MakeControl<ui::TButton>(Panel1, "btnSaveFilters", "Save as Defaults");
  btnSaveFilters->SetBounds(864, 29, 110, 24);
  ComboBox1 = MakeControl<ui::TComboBox>(Panel1, "ComboBox1");
  ComboBox1->SetBounds(490, 4, 220, 22);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  ComboBox1->Items().Add("Order by Number");
  ComboBox1->SetItemIndex(0);
  btnCreditStatus = MakeControl<ui::TButton>(Panel3, "btnCreditStatus", "C&redit Status");
  btnCreditStatus->SetBounds(8, 241, 102, 27);
  nfBtn1 = MakeControl<ui::TButton>(Panel3, "nfBtn1", "Print Quote");
  nfBtn1->SetBounds(8, 272, 102, 27);
  btnCustomise = MakeControl<ui::TButton>(Panel3, "btnCustomise", "Customise");
  btnCustomise->SetBounds(8, 303, 102, 27);
  IOPanel = MakeControl<ui::TPanel>(tbsDetail, "IOPanel");
  IOPanel->SetVisible(false);

  // The list's columns beyond the number and name, in the list query's order.
  dbgJobs->CreateColumn("JOBSTATS", "Status", "dbgJobsColumn3")->SetWidth(80);
  dbgJobs->CreateColumn("CUSTNAME", "Customer", "dbgJobsColumn4")->SetWidth(160);
  dbgJobs->CreateColumn("JOBTYPE", "Type", "dbgJobsColumn5")->SetWidth(60);
  dbgJobs->CreateColumn("CRETDATE", "Created", "dbgJobsColumn7")->SetWidth(90);
  // Field numbers run from 1 to 6 and the arrays from 0 to 5, so ADFIELD1 is kept in
  // grdBrowseADFIELD[0]. The columns start hidden under the caption "NotUsed".
  for (int n = 1; n <= 6; ++n) {
    grdBrowseADFIELD[n - 1] = dbgJobs->CreateColumn("ADFIELD" + std::to_string(n), "NotUsed",
                                                    "grdBrowseADFIELD" + std::to_string(n));
    grdBrowseADDATE[n - 1] =
        dbgJobs->CreateColumn("ADDATE" + std::to_string(n), "NotUsed", "grdBrowseADDATE" + std::to_string(n));
    grdBrowseADFIELD[n - 1]->SetVisible(false);
    grdBrowseADDATE[n - 1]->SetVisible(false);
  }

  // The header's main tab.
  dsJobs.SetDataSet(&tblJobs);
  dbeJobNo = MakeJobsEdit(TabMain, "dbeJobNo", "JOBNO", 96, 4, 120);
  dbeJobName = MakeJobsEdit(TabMain, "dbeJobName", "JOBNAME", 96, 32, 300);
  lblCustName = MakeControl<ui::TLabel>(TabMain, "lblCustName", "Customer");
  lblCustName->SetBounds(8, 120, 80, 15);
  dbeCustName = MakeJobsEdit(TabMain, "dbeCustName", "CUSTNAME", 96, 116, 300);

  // The user-defined fields: per slot a label and three editors on top of each other, all hidden as designed.
  AFPanel = MakeControl<ui::TPanel>(TabSheet1, "AFPanel");
  AFPanel->SetBounds(8, 8, 420, 200);
  lblUserFields = MakeControl<ui::TLabel>(AFPanel, "lblUserFields", "User-Defined Fields");
  lblUserFields->SetBounds(8, 4, 200, 15);
  for (int n = 1; n <= 6; ++n) {
    const std::string slot = std::to_string(n);
    // Rows are 28 pixels apart: slot 1 starts at 24 and slot 6 at 24 + 28 * 5 = 164. With editors
    // 22 high the last row ends at 186, inside the panel's height of 200.
    const int top = 24 + 28 * (n - 1);
    auto* label = MakeControl<ui::TLabel>(AFPanel, "lblAdditional" + slot);
    label->SetBounds(8, top + 4, 120, 15);
    // The plain edit and the pick list share the column ADFIELDn, while the date editor has its
    // own, ADDATEn. Showing the edit and the pick list of one slot together would give two editors
    // for the same value.
    auto* edit = MakeControl<ui::TDBEdit>(AFPanel, "dbeAdditional" + slot);
    edit->SetDataField("ADFIELD" + slot);
    auto* date = MakeControl<ui::TDBDateEdit>(AFPanel, "dbDateF" + slot);
    date->SetDataField("ADDATE" + slot);
    auto* pick = MakeControl<TValidatedDBComboBox>(AFPanel, "dbcValid" + slot);
    pick->SetDataField("ADFIELD" + slot);
    // All six pick lists share one rule method, which learns the slot from the editor passed in.
    pick->OnValidate = [this](TValidatedDBComboBox& editor, std::string& text, std::string& error, bool& accept) {
      dbcValid6Validate(editor, text, error, accept);
    };
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{label, edit, date, pick}) c->SetVisible(false);
    edit->SetDataSource(&dsJobs);
    date->SetDataSource(&dsJobs);
    pick->SetDataSource(&dsJobs);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{edit, date, pick}) c->SetBounds(136, top, 260, 22);
    lblAdditional[n - 1] = label;
    dbeAdditional[n - 1] = edit;
    dbDateF[n - 1] = date;
    dbcValid[n - 1] = pick;
  }
  qryDisplayAddFields.SQL = "select * from addfields where addmodule = 'Jobs'";
  qryJobType.SQL = "select * from JOBTYPE where UPPER(JOBTYPE) <> UPPER('Counter') and UPPER(JOBTYPE) <> "
                   "UPPER('INCOME') order by JOBTYPE";

  // The open record: the JOBS row of the number in the one-row key set; its lines follow it.
  memJobKey.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  memJobKey.CreateDataSet();
  dsJobKey.SetDataSet(&memJobKey);
  tblJobs.IndexFieldNames = "JOBNO";
  tblJobs.MasterFields = "JOBNO";
  tblJobs.SetMasterSource(&dsJobKey);
  // The pages are built after the key set and tblJobs are linked, and before the grids below get
  // their data sources.
  BuildLinesPage();
  BuildColumnViews();
  BuildRoutingPage();
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  bbnCopy->OnClick = [this](ui::TComponent*) { bbnCopyClick(); };
  BuildInvoicePage();
  BuildShippingPage();
  BuildHeaderControls();
  BuildCommandControls();
  BuildPickControls();
  BuildNotesData();
  BuildNotesPage();
  dsJobsList.SetDataSet(&qryJobs);
  dbgJobs->SetDataSource(&dsJobsList);
  dbJobDetl->SetDataSource(&dsDummy);

  // Events.
  qryJobs.BeforeScroll = [this](db::TDataSet&) { qryJobs_BeforeScroll(); };
  qryJobs.AfterScroll = [this](db::TDataSet&) { qryJobs_AfterScroll(); };
  feSearchText->OnChange = [this](ui::TComponent*) { feSearchTextChange(); };
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) { feSearchTextKeyPress(key); };
  feSearchText->OnExit = [this](ui::TComponent*) { feSearchTextExit(); };
  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  nfbSearch->OnClick = [this](ui::TComponent*) { nfbSearchClick(); };
  nfbRefresh->OnClick = [this](ui::TComponent*) { nfbSearchClick(); };
  btnSaveFilters->OnClick = [this](ui::TComponent*) { btnSaveFiltersClick(); };
  ComboBox1->OnChange = [this](ui::TComponent*) {
    RefreshJobList();
    refreshstate(1);
  };
  dbgJobs->OnDblClick = [this](ui::TComponent*) { dbgJobsDblClick(); };
  // Each menu item carries its summary kind in Tag. The mouse handler and this click handler share
  // listSummary_, which ties the chosen kind to the column the menu was opened for.
  pmListSummary = coreui::MakeSummaryMenu(this, "pmListSummary", [this](ui::TMenuItem* item) {
    coreui::SetGridColumnSummary(*dbgJobs, static_cast<ui::TSummaryKind>(item->Tag), listSummary_);
  });
  dbgJobs->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    coreui::ShowSummaryMenu(*dbgJobs, button, x, y, listSummary_, *pmListSummary);
  };
  dbgJobs->OnEnter = [this](ui::TComponent*) { bbnDelete->SetEnabled(true); };
  dbgJobs->OnExit = [this](ui::TComponent*) { bbnDelete->SetEnabled(false); };
  tnJobs->OnChanging = [this](ui::TComponent*, bool& allow) { tnJobsChanging(allow); };
  tnJobs->OnChange = [this](ui::TComponent*) { tnJobsChange(); };
  pgHead->OnChanging = [this](ui::TComponent*, bool& allow) { pgHeadChanging(allow); };
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // When FormClose returns false the close action becomes caNone, so the form stays open.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!FormClose()) action = ui::TCloseAction::caNone;
  };
}

// With TAXNAME "VAT" the line columns read "(Sales) VAT" and "Foreign (Sales) VAT", and the
// invoice column reads "VAT". A blank name falls back to "GST". The invoice column is looked up by
// name and skipped when the grid does not have it.
void TfrmJobs::ApplyTaxCaptions() {
  std::string name = base::Trim(core::GetSetupString("TAXNAME"));
  if (name.empty()) name = "GST";
  dbJobDetlTAX->SetCaption("(Sales) " + name);
  dbJobDetlColumnFXTAX->SetCaption("Foreign (Sales) " + name);
  if (ui::TGridColumn* tax = dbgInvDetail->FindColumn("dbgInvDetailTAX")) tax->SetCaption(name);
}

TfrmJobs::~TfrmJobs() {
  // The focused control leaves while every control its exit handler touches is still there; the form's main
  // panel may sit in the proxy window, which then holds the focus.
  for (ui::TForm* form : {static_cast<ui::TForm*>(this), pnlMain->ParentForm()}) {
    // When the main panel sits in this form, both entries are the same form, and the second pass
    // finds no active control and skips it. An exit handler that raises is swallowed, because an
    // exception leaving a destructor would end the program.
    if (!form || !form->ActiveControl() || !coreui::IsControlOnPage(form->ActiveControl(), pnlMain)) continue;
    try {
      form->SetActiveControl(nullptr);
    } catch (...) {
    }
  }
  FormDestroy();
  ReleaseShippingPage();
}

// Called once after construction; the order matters. The set-up defaults are filled in before the
// set-up row is read, and the menu commands are added after the plug-in had its turn with the
// menu.
void TfrmJobs::FormCreate() {
  coreui::FitFormHeightToCaption(this);
  ChangeLabels();

  Creating = false;
  ForceReload = false;
  LastLoadedJobNo().clear();
  qryJobType.Close();
  qryJobType.Open();
  Settings.noSchedule = core::GetSetupBoolean("NOSCHEDULE");
  tnJobs->SetActivePage(tbsList);
  core::LoadDecimalSettings();
  // Sized to the screen; the window may then shrink no smaller than it can show itself.
  SetBounds(0, 0, ui::Screen().Width - 20, ui::Screen().Height - 40);
  Constraints.MinWidth = 740;
  Constraints.MinHeight = 520;
  Settings.poTransType = core::GetPOTransType();

  // A caller that wants another defaults file must set SetupDefaultsFile before FormCreate, since
  // it is read here. This runs before tblSetup opens, so ReadSetupSettings sees the completed row.
  FillSetupDefaults(SetupDefaultsFile.empty() ? os::ProgramFolderFile("setvals.txt") : SetupDefaultsFile);
  core::MigrateFixedCostMethods();

  tblSetup.Open();
  ReadSetupSettings();

  SyncUniqueIdGenerator();
  EnsureDefaultWorkCentre();
  refreshstate(1);
  tblSetup.Close();
  ApplyTaxCaptions();
  RunOneTimeDataFixes();

  // A plug-in that cannot be loaded is left out; the rest of the form is still made.
  LoadPlugin();

  // Without a main window or without its menu the form still works, only without these menu
  // commands.
  if (ui::TForm* main = ui::Application().MainForm(); main && main->Menu()) {
    if (ui::TMenuItem* service = main->Menu()->FindItem("MnuService")) service->SetVisible(true);
    AddOrderValueDiscountCommand(*main->Menu());
    AddMenuCommands(*main->Menu());
  }
  core::LoadAppIcon();
  PriceConfiguratorModels();

  core::GetSysDBObj().GetFingerPrint();
  accountingConfig_ = core::GetLedgerSettings().GetAccountingConfig();
  // The credit status button is offered for accounting configurations 1 and 2 only.
  btnCreditStatus->SetVisible(accountingConfig_ == 1 || accountingConfig_ == 2);
  // Made without an owner, so no other component frees it; FormDestroy does.
  if (!jobDocs_) jobDocs_ = ui::Create<coreui::TfrmJobDoc>(nullptr);
  coreui::ApplyReadOnlyEditLook(*this);
  // The callback holds a pointer to this form, so the subscription must end before the form does.
  // FormClose and FormDestroy both see to that, and subscribed_ makes sure only one of them
  // unsubscribes.
  coreui::TMessengerSvc::GetMessengerSvc().Subscribe(0, this, [this](coreui::TStringObject& notice) {
    JobLinesChanged(notice.Text);
  });
  subscribed_ = true;
}

// What the form keeps of the set-up row; tblSetup is open.
void TfrmJobs::ReadSetupSettings() {
  Settings.docType = tblSetup.FieldByName("DFDOCTYP").AsInteger();
  coreui::SetReportFileType(Settings.docType);
  // Only an exact "T" counts as true; an empty column or any other text reads as false.
  auto flag = [this](const char* column) { return tblSetup.FieldByName(column).AsString() == "T"; };
  auto text = [this](const char* column) { return tblSetup.FieldByName(column).AsString(); };
  Settings.defaultInv = flag("DEFAULTINV");
  Settings.raf = flag("RAF");
  Settings.showPDlg = flag("SHOWPDLG");
  Settings.showPrev = flag("SHOWPREV");
  Settings.maxPrev = flag("MAXPREV");
  Settings.backupOnExit = flag("BACKUPONEXIT");
  Settings.allowEdit = flag("ALLOWEDT");
  Settings.showNews = flag("SHOWNEWS");
  Settings.tsheets = text("TSHEETS");
  Settings.stages = text("STAGES");
  Settings.invoName = text("INVONAME");
  Settings.credName = text("CREDNAME");
  Settings.jobDetailOff = text("JOBDETAILOFF");
  Settings.paperSize = text("GLOBALPAPERSIZE");
  Settings.addFields = tblSetup.FieldByName("NOOFADDFIELDS").AsInteger();
  Settings.marginMode = text("MARGIN");
}

// Leaves tblSetup open or closed as it was found. NOSCHEDULE is read separately because
// ReadSetupSettings does not cover it, just as in FormCreate.
void TfrmJobs::SetupSaved() {
  const bool open = tblSetup.Active();
  if (!open) tblSetup.Open();
  ReadSetupSettings();
  if (!open) tblSetup.Close();
  Settings.noSchedule = core::GetSetupBoolean("NOSCHEDULE");
}

// The member pointer doubles as the "already added" mark, so a second call does nothing. With
// "Discounts1" at position 2 of its parent menu, the new item goes to position 3.
void TfrmJobs::AddOrderValueDiscountCommand(ui::TMainMenu& menu) {
  ui::TMenuItem* discounts = menu.FindItem("Discounts1");
  if (OrderValueDiscount1 || !discounts || !discounts->Parent()) return;
  OrderValueDiscount1 = ui::Create<ui::TMenuItem>(this);
  OrderValueDiscount1->SetName("OrderValueDiscount1");
  OrderValueDiscount1->SetCaption("Order Value Discounts");
  OrderValueDiscount1->OnClick = [this](ui::TComponent*) { OrderValueDiscount1Click(); };
  ui::TMenuItem* pricing = discounts->Parent();
  pricing->Insert(pricing->IndexOf(discounts) + 1, OrderValueDiscount1);
}

void TfrmJobs::OrderValueDiscount1Click() { ShowCustValueDiscounts(); }

void TfrmJobs::AddMenuCommands(ui::TMainMenu& menu) {
  // Takes the member pointer by reference, so the first call fills it and later calls stop there.
  // If the parent menu is not found the pointer stays null, and a later call can try again.
  auto add = [this, &menu](ui::TMenuItem*& item, const char* top, const char* name, const char* caption,
                           void (TfrmJobs::*click)()) {
    ui::TMenuItem* parent = menu.FindItem(top);
    if (item || !parent) return;
    item = ui::Create<ui::TMenuItem>(this);
    item->SetName(name);
    item->SetCaption(caption);
    item->OnClick = [this, click](ui::TComponent*) { (this->*click)(); };
    parent->Add(item);
  };
  add(SendTextMessage1, "MnuJobs", "SendTextMessage1", "Send - Text Message", &TfrmJobs::SendTextMessage1Click);
  add(GenerateItemLevelCodes1, "MnuBOM", "GenerateItemLevelCodes1", "Generate Item Level Codes",
      &TfrmJobs::GenerateItemLevelCodes1Click);
  // Kept in a local variable because c_str() must stay valid through the three calls that use it.
  const std::string jobReports = shell::SubmenuName("MnuJobs", "Reports");
  add(mnuDetailJobCost, jobReports.c_str(), "mnuDetailJobCost", "Report - Detail Job Cost",
      &TfrmJobs::mnuDetailJobCostClick);
  add(mnuDetailJobProfit, jobReports.c_str(), "mnuDetailJobProfit", "Report - Detail Job Profit",
      &TfrmJobs::mnuDetailJobProfitClick);
  add(mnuResourceList, jobReports.c_str(), "mnuResourceList", "Report - Job Resource List",
      &TfrmJobs::mnuResourceListClick);
}

void TfrmJobs::SendTextMessage1Click() {
  const std::string jobNo = base::Trim(CommandJobNo());
  std::string resource;
  // The open job's resource as it stands on the form, edits included; a job of the list as saved.
  if (tblJobs.Active() && !tblJobs.IsEmpty() && base::SameText(base::Trim(tblJobs.FieldByName("JOBNO").AsString()), jobNo))
    resource = tblJobs.FieldByName("UFIELD4").AsString();
  else if (!jobNo.empty())
    resource = core::RoutineFirstText("select UFIELD4 from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  // Without a job number the text client still opens, and the second argument tells it that there
  // is no job.
  shell::ShowTextClient(base::Trim(resource), !jobNo.empty(), jobNo);
}

void TfrmJobs::GenerateItemLevelCodes1Click() { coreui::GenerateItemLevelCodesWithWait(); }

// A missing file is normal and passes silently, while a file that fails to load is reported on
// stderr. Neither raises, so FormCreate goes on. A library without "ExtraFunc" stays loaded but
// nothing in it is called.
void TfrmJobs::LoadPlugin() {
  const std::string path = os::ProgramFolderFile("addfunc.so");
  if (!os::FileExists(path)) return;
  // RTLD_NOW resolves every symbol at once, so an incomplete library fails here and not at some
  // later call. RTLD_LOCAL keeps its symbols from being used by libraries loaded afterwards.
  plugin_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!plugin_) {
    const char* error = dlerror();
    std::fprintf(stderr, "The plug-in %s was not loaded: %s\n", path.c_str(), error ? error : "unknown error");
    return;
  }
  if (auto entry = reinterpret_cast<TExtraFunc>(dlsym(plugin_, "ExtraFunc"))) {
    ui::TForm* main = ui::Application().MainForm();
    // The entry function can receive a null menu, when there is no main window.
    entry(main ? main->Menu() : nullptr);
  }
}

// The handle is reset after closing, so FormClose and FormDestroy can both call this.
void TfrmJobs::UnloadPlugin() {
  if (!plugin_) return;
  dlclose(plugin_);
  plugin_ = nullptr;
}

// Without a program session the login counts as failed.
bool TfrmJobs::LoginUser() {
  shell::TUserSession* session = shell::ProgramSession();
  return session && session->LoginUser();
}

void TfrmJobs::LogoutUser() {
  if (shell::TUserSession* session = shell::ProgramSession()) session->LogoutUser();
}

// Answers the notice that another screen changed a job's lines. Notices for a job other than the
// open one are ignored. A line being edited must be given up first, since the refresh reads the
// rows again, so the user is told which item is affected before the edit is cancelled.
void TfrmJobs::JobLinesChanged(const std::string& jobNo) {
  if (!tblJobs.Active() || tblJobs.IsEmpty() || tblJobs.FieldByName("JOBNO").AsString() != jobNo) return;
  if (tblJobdet.Active() && tblJobdet.IsEditing()) {
    const std::string mode = core::CurrentJobListMode;
    const std::string kind = mode == "SalesJobs" ? "Sales Order" : mode == "QuoteJobs" ? "Quote" : "Job";
    const bool adding = tblJobdet.State() == db::TDataSetState::dsInsert;
    ui::MessageDlg("The detail lines of this " + kind + " need to be refreshed " +
                       "due to the changes you just made in the picking/issuing screen." + "\r\n\r\n" + "You were " +
                       (adding ? "adding a new line" : "editing a line") + " for item ID " +
                       tblJobdet.FieldByName("REFID").AsString() + ".  These changes " +
                       "will be discarded as part of this refresh process.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    try {
      tblJobdet.Cancel();
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      // A failed cancel leaves the line in edit and skips the refresh.
      return;
    }
  }
  if (!tblJobdet.Active()) return;
  // Controls are switched off so the grid does not follow each step of the refresh. The calls must
  // stay paired, so the error path enables them again before passing the exception on.
  tblJobdet.DisableControls();
  try {
    tblJobdet.Refresh();
  } catch (...) {
    tblJobdet.EnableControls();
    throw;
  }
  tblJobdet.EnableControls();
}

void TfrmJobs::FormActivate() { core::LoadDecimalSettings(); }

// True means nothing is left pending, which includes a closed table and one that is not being
// edited. False means the row could not be saved and is the caller's sign to stop.
bool TfrmJobs::PostIfEditing(db::TDataSet& dataSet, bool showError) {
  if (!dataSet.Active() || !dataSet.IsEditing()) return true;
  try {
    dataSet.Post();
  } catch (const base::EAbort&) {
    return false;  // a rule refused the row and said so itself, or drops it silently
  } catch (const std::exception& e) {
    if (showError) ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

// Posts the header first, then its lines and the rest, and stops at the first failure. Rows posted
// before that point stay saved even though the form remains open.
void TfrmJobs::FormCloseQuery(bool& canClose) {
  for (db::TDataSet* dataSet : std::initializer_list<db::TDataSet*>{&tblJobs, &tblJobdet, &tblstage, &tbltask,
                                                                    &tblSetup, &tblinvoice})
    if (!PostIfEditing(*dataSet, true)) {
      canClose = false;
      return;
    }
}

bool TfrmJobs::FormClose() {
  ui::TOwned<shell::TfrmCloseVyx> closing(ui::Create<shell::TfrmCloseVyx>(nullptr));
  closing->Show();
  // Asked before anything is released, so a refusal leaves the form with its subscription, its
  // open tables and its plug-in.
  if (!ConfirmPendingUpdates()) return false;
  if (subscribed_) {
    coreui::TMessengerSvc::GetMessengerSvc().Unsubscribe(0, this);
    subscribed_ = false;
  }
  PostIfEditing(tblSetup, false);
  // The SQL trace files the program leaves in its folder.
  std::error_code error;
  const std::filesystem::path folder(os::ProgramFolder());
  // Only names that begin with "_SQL" match: "_SQL1.txt" is removed, "my_SQL.txt" stays. A file
  // that cannot be deleted is passed over, because remove reports into the error code and does not
  // throw.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && entry.path().filename().string().rfind("_SQL", 0) == 0)
      std::filesystem::remove(entry.path(), error);
  std::string layout;
  // The default column configuration is applied before the layout is saved, so the view in use at
  // closing time is not what gets stored. It also has to happen before the tables below are
  // closed.
  coreui::GetDefaultJobsScreenConfig(*this, layout);
  coreui::ApplyJobsScreenConfig(*this, layout);
  coreui::SaveGridLayout(*this);
  for (db::TDataSet* dataSet :
       std::initializer_list<db::TDataSet*>{&qryJobs, &tblJobRef, &tblJobdet, &tblJobNotes, &tblJobs, &tblstage,
                                            &tbltask, &tblSetup, &tblinvoice, &qryDisplayAddFields, &qryJobType}) {
    dataSet->Close();
    shell::StepCloseProgress(*closing);
  }
  closing->Close();
  // The question appears only when the setting is on. Settings is a copy in memory, so it can
  // still be read after tblSetup was closed.
  if (Settings.backupOnExit &&
      ui::MessageDlg("Do you wish to run Backup Manager now?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) == ui::mrYes)
    os::StartProgram(os::ProgramPath("BackupManager"), {});
  UnloadPlugin();
  return true;
}

// Runs from the destructor, whether or not FormClose came first, so each step checks what is still
// there. Tasks are cancelled before their sequences and lines before the header, so no detail edit
// is open when its parent is cancelled. Errors in cancelling are swallowed so that the later steps
// still run.
void TfrmJobs::FormDestroy() {
  // What the close query did not post is dropped: the data sources go before the grids that would post it.
  for (db::TDataSet* dataSet : std::initializer_list<db::TDataSet*>{&tbltask, &tblstage, &tblJobdet, &tblOperations,
                                                                    &tblJobNotes, &tblJobRef, &tblJobs})
    if (dataSet->Active() && dataSet->IsEditing()) {
      try {
        dataSet->Cancel();
      } catch (...) {
      }
    }
  if (jobDocs_) {
    jobDocs_->Free();
    jobDocs_ = nullptr;
  }
  if (subscribed_) {
    coreui::TMessengerSvc::GetMessengerSvc().Unsubscribe(0, this);
    subscribed_ = false;
  }
  try {
    core::TDocStoreCache::GetInstance().Clear();
  } catch (...) {
  }
  // The session ends once: whichever of this and the program's end comes first ends it.
  if (shell::TUserSession* session = shell::ProgramSession()) session->EndSession();
  UnloadPlugin();
}

std::string TfrmJobs::ShownJobType() const {
  // The cast is there because the table is read through calls that a const object does not offer;
  // nothing is changed. With no open record the result is empty.
  auto& table = const_cast<db::TTable&>(tblJobs);
  return table.Active() && !table.IsEmpty() ? table.FieldByName("JOBTYPE").AsString() : std::string();
}

// Asks the set-up at each call and is not kept in Settings, so it does not depend on
// ReadSetupSettings having run.
std::string TfrmJobs::UseDimsValue() const { return core::GetSetupString("USEDIMS"); }

}  // namespace sales
