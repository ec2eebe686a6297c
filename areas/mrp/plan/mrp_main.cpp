/*
 * Runs the planning screen from its opening to the end of an MRP session. The opener takes a
 * screen lock, checks the home currency and starts or continues a session; after that the form
 * owns the lock and its destructor gives it back. Each level of the session is loaded into one
 * in-memory dataset and shown through the grid for that kind of level. A posted row is written
 * back by AfterPost unless guard_ is raised, which is how the screen rewrites rows without saving
 * them. Converting a level yields the next session state, which must go into session_ before
 * AfterEngine shows the next level or ends the session.
 */
#include "areas/mrp/plan/mrp_main.h"

#include "areas/mrp/mrp_images.h"

#include <exception>
#include <vector>

#include "areas/items/master/item_utils.h"
#include "areas/mrp/mrp_controls.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/settings/mrp_activation_wiz.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// Taking, testing and releasing the lock must all use this same key, or a lock would outlive its
// screen.
constexpr const char* kLock = "MRP";
// Blue sits in the high byte and red in the low one: 0x800000 is half-strength blue, 0x000080
// half-strength red.
constexpr ui::TColor kNavy = 0x800000, kMaroon = 0x000080;

// The order by makes "first 1" repeatable. No row and a null value both come back as an empty
// string.
std::string FirstPOType() {
  const db::TField* type = core::SelectFieldValue("select first 1 POTYPE from POTYPES order by POTYPE", "POTYPE");
  return type && !type->IsNull() ? type->AsString() : std::string();
}

// The selector used until another is set. It returns true even when no type was found, so it does
// not cancel a conversion.
bool TakeFirstPOType(std::string& poType) {
  poType = FirstPOType();
  return true;
}

// A function-local static is built on first use, so a selector can be set from another file's
// start-up code. The returned reference is what lets the setter replace it.
TSelectPOTypeProc& SelectPOTypeProc() {
  static TSelectPOTypeProc proc = TakeFirstPOType;
  return proc;
}

struct TCol {
  const char* field;
  const char* caption;
  // Only the starting state: ApplyDisplayColumns switches some columns on or off later, according
  // to the view.
  bool hidden = false;
};

// The remaining fields of the dataset, in every grid as hidden caption-less columns.
const char* const kHiddenFields[] = {"MRPPLAN_ID", "MRPPLAN_JOBDAYS", "MRPPLAN_LEADTIME", "MRPPLAN_JOBSTART",
                                     "MRPPLAN_JOBFINISH", "MRPPLAN_USERPOLINEDATE", "MRPPLAN_POLINEDATE",
                                     "SUPPQTY_OVERRIDE", "MRPPLAN_GROUPNO", "MRPPLAN_CTO_PLANQTY", "MRPPLAN_NOTES",
                                     "ITEMSTATUS", "LASTCOST", "COST", "PRICETYPE", "FIXPRICE", "PFORMULA", "FCURRENCY",
                                     "CURRATE", "CURSYMBOL", "SUPPMULTIPLIER", "SUPPUOM", "SUPPPARTNO", "MFGPARTNO",
                                     "HASSPLITS", "ITEM_NOTES", "SO_NOTES", "SO_NUM", "ERROR_CODE", "SUPPPRICE_CALC",
                                     "SUPPPRICE_ORIGIN", "SUPPPRICE_CALCSTR", "UNITPRICE", "MRPPLAN_JOBTYPE",
                                     "MRPPLAN_SUPPLIER", "MRPPLAN_MANUFACTURER", "MRPPLAN_SUPPPRICE",
                                     "MRPPLAN_SUPPPRICE_OVERRIDE", "MRPPLAN_SUPPQTY", "MRPPLAN_ROL", "MRPPLAN_ROQ",
                                     "MRPPLAN_OMULTI", "MRPPLAN_FUTURESUPPLY", "MRPPLAN_FUTUREDEMAND", "DEMANDIMGIDX",
                                     "MOVEIMGIDX", "CATEGORY", "ITEM_ORDERPOLICY_TXT", "MRPPLAN_PERIODEND"};

// Columns are created in this order. A field that is also in kHiddenFields, such as SO_NUM, gets
// one column with the caption from here, because the hidden pass skips fields that already have
// one.
const std::vector<TCol> kCTOColumns = {
    {"ERROR_IMGIDX", "Errors"}, {"MRPPLAN_CONVERT", "OK"}, {"MRPPLAN_REVIEW", "Review"},
    {"MRPPLAN_ITEMID", "Item ID"}, {"DESCRIPT", "Description"}, {"MRPPLAN_PLANQTY", "Plan Qty"},
    {"MRPPLAN_ACTQTY", "Job Qty"}, {"UOM", "UM"}, {"MRPPLAN_USERLEADTIME", "Lead Days"},
    {"MRPPLAN_USERJOBSTART", "Planned Start"}, {"MRPPLAN_USERJOBDAYS", "Job Days"},
    {"MRPPLAN_USERJOBFINISH", "Job Finish"}, {"MRPPLAN_REQUIRED", "Required"}, {"DAYSLATE", "Days Past Req"},
    {"SO_NUM", "SO No."}, {"DEMANDIMGIDX", "Stock Status"}, {"MRPPLAN_PERIODEND", "Period End"},
    {"ITEM_ORDERPOLICY_TXT", "Order Policy", true}, {"MOVEIMGIDX", "Move", true}, {"CATEGORY", ""},
    {"MRPPLAN_JOBTYPE", "Job Type"}};

// MOVEIMGIDX starts visible here, yet ApplyDisplayColumns leaves it on only in the "No Action
// Needed" view.
const std::vector<TCol> kNDColumns = {
    {"ERROR_IMGIDX", "Errors"}, {"MRPPLAN_CONVERT", "OK"}, {"MRPPLAN_REVIEW", "Review"},
    {"MRPPLAN_ITEMID", "Item ID"}, {"DESCRIPT", "Description"}, {"MRPPLAN_PLANQTY", "Plan Qty"},
    {"MRPPLAN_ACTQTY", "Job Qty"}, {"UOM", "UM"}, {"MRPPLAN_USERLEADTIME", "Lead Days"},
    {"MRPPLAN_POLINEDATE", "PO Line Req Date", true}, {"MRPPLAN_USERJOBSTART", "Planned Start"},
    {"MRPPLAN_USERJOBDAYS", "Job Days"}, {"MRPPLAN_USERJOBFINISH", "Job Finish"}, {"MRPPLAN_REQUIRED", "Required"},
    {"MOVEIMGIDX", "Move"}, {"DAYSLATE", "Days Past Req"}, {"DEMANDIMGIDX", "Stock Status"},
    {"MRPPLAN_PERIODEND", "Period End"}, {"MRPPLAN_ROL", "Reorder Point", true},
    {"ITEM_ORDERPOLICY_TXT", "Order Policy"}, {"MRPPLAN_ROQ", "Min Order"}, {"MRPPLAN_OMULTI", "Multiple"},
    {"MRPPLAN_FUTURESUPPLY", "Future Supply", true}, {"MRPPLAN_FUTUREDEMAND", "Future Demand", true},
    {"MRPPLAN_SUPPLIER", "Supplier", true}, {"MRPPLAN_MANUFACTURER", "Manufacturer", true},
    {"SO_NUM", "SO No.", true}, {"CATEGORY", "Item Category"}, {"MRPPLAN_JOBTYPE", "Job Type"}};

// MRPPLAN_ACTQTY is "PO Qty" here and "Job Qty" in the two job tables; the error text in
// btnConvertClick uses the same two words, so they have to change together.
const std::vector<TCol> kPOColumns = {
    {"ERROR_IMGIDX", "Errors"}, {"MRPPLAN_CONVERT", "OK"}, {"MRPPLAN_REVIEW", "Review"},
    {"MRPPLAN_ITEMID", "Item ID"}, {"DESCRIPT", "Description"}, {"MRPPLAN_PLANQTY", "Plan Qty"},
    {"MRPPLAN_ACTQTY", "PO Qty"}, {"UOM", "UM"}, {"MRPPLAN_USERLEADTIME", "Lead Days"},
    {"MRPPLAN_JOBDAYS", "Job Days", true}, {"MRPPLAN_USERPOLINEDATE", "Due Date"},
    {"MRPPLAN_JOBSTART", "Job Start", true}, {"MRPPLAN_JOBFINISH", "Job Finish", true},
    {"MRPPLAN_REQUIRED", "Required"}, {"DAYSLATE", "Days Past Req"}, {"MOVEIMGIDX", "Move"},
    {"DEMANDIMGIDX", "Stock Status"}, {"MRPPLAN_PERIODEND", "Period End"}, {"MRPPLAN_ROL", "Reorder Point", true},
    {"ITEM_ORDERPOLICY_TXT", "Order Policy"}, {"MRPPLAN_ROQ", "Min Order"}, {"MRPPLAN_OMULTI", "Multiple"},
    {"MRPPLAN_FUTURESUPPLY", "Future Supply", true}, {"MRPPLAN_FUTUREDEMAND", "Future Demand", true},
    {"MRPPLAN_SUPPLIER", "Supplier"}, {"SUPPPARTNO", "Supp Part No"}, {"MRPPLAN_SUPPQTY", "Supp Qty"},
    {"SUPPUOM", "Supp UM"}, {"MRPPLAN_SUPPPRICE", "Supp Price"}, {"MRPPLAN_SUPPPRICE_OVERRIDE", "Override"},
    {"SUPPPRICE_ORIGIN", "Price Origin"}, {"FCURRENCY", "Currency", true}, {"UNITPRICE", "Vyx Unit Cost"},
    {"MRPPLAN_MANUFACTURER", "Manufacturer"}, {"MFGPARTNO", "Mfgr Part No"},
    {"MRPPLAN_POLINEDATE", "PO Line Req Date", true}, {"SUPPMULTIPLIER", "Multiplier", true},
    {"SO_NUM", "SO No.", true}, {"CATEGORY", "Item Category"}};

// A grid without the field is left alone, so one list of fields can serve grids with different
// columns.
void SetColumnVisible(ui::TDBGrid* grid, const char* field, bool visible) {
  if (ui::TGridColumn* c = grid->ColumnByFieldName(field)) c->SetVisible(visible);
}

}  // namespace

// An empty proc puts the default back, so btnConvertClick can call the selector without testing
// it.
void SetMRPSelectPOTypeProc(TSelectPOTypeProc proc) {
  SelectPOTypeProc() = proc ? std::move(proc) : TSelectPOTypeProc(TakeFirstPOType);
}

// ---- Opening

TfrmMRPMain* TfrmMRPMain::Instance() { return FindInstance<TfrmMRPMain>(); }

// The steps run in a fixed order: lock, reuse of an open screen, activation, launch choice,
// currency check, session. Until the form exists each exit has to release the lock itself;
// afterwards freeing the form does it.
void TfrmMRPMain::ShowMRPScreen() {
  using shell::TLoginUtils;
  // -1 stands for a lock that nobody holds.
  double holder = -1;
  base::TDateTime since;
  TLoginUtils::GetScreenLock(kLock, holder, since);
  // The user's own lock passes: with holder 7 and current user 7 the code goes on and finds the
  // screen already open, while user 8 gets the message.
  if (holder != -1 && holder != TLoginUtils::GetCurrentUserNum()) {
    TLoginUtils::ShowScreenLockedMessage(kLock, kLock);
    return;
  }
  // Of two users opening MRP at once only the one whose lock is stored gets in.
  if (holder == -1 && !TLoginUtils::LockScreen(kLock)) {
    // The lock was not obtained, so there is nothing to release on this way out.
    TLoginUtils::ShowScreenLockedMessage(kLock, kLock);
    return;
  }
  // When the open screen is brought forward and stays open, the lock is left in place because that
  // form still needs it.
  if (TfrmMRPMain* open = Instance()) {
    coreui::RestoreAndBringToFront(open);
    if (!core::ShellGate().isBetaBuild && core::GetStartupMode() != 2) {
      core::ShowScreenNotAvailable();
      open->Close();
      TLoginUtils::RemoveScreenLock(kLock);
    }
    return;
  }
  if (!ShowMRPActivationWiz()) {
    TLoginUtils::RemoveScreenLock(kLock);
    return;
  }
  // Only cancel and none are turned away here; other values go to SetLaunchResult, which throws
  // for one it does not know.
  const uint8_t launch = ShowMRPLaunch();
  if (launch == lrCancel || launch == lrNone) {
    TLoginUtils::RemoveScreenLock(kLock);
    return;
  }
  TfrmMRPMain* form = CreateSingleInstance<TfrmMRPMain>();
  try {
    // Checked before SetLaunchResult, which can close a running session or create a new one. An
    // unusable currency therefore leaves the sessions as they were.
    form->homeCurrency_ = core::TFXUtils::GetDefaultCurrencyCode();
    // Thrown rather than shown directly, so a missing currency and a failed CheckCurrency share
    // the same error box and clean-up.
    if (form->homeCurrency_.empty()) throw base::Exception("The Home Currency has not yet been selected.");
    core::TFXUtils::CheckCurrency(core::TFXUtils::GetCurrencyRecByCode(form->homeCurrency_), true, true, true, true);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    form->Free();  // removes the lock
    return;
  }
  try {
    form->SetLaunchResult(launch);
  } catch (...) {
    // The form may already have gone while the session was starting. Comparing the pointer with
    // Instance() does not dereference it, so this test works on a destroyed form too.
    if (Instance() == form) form->Free();
    throw;
  }
  if (Instance() != form) return;  // closed itself
  // A session that ended while starting has no level to show, so the form is freed without ever
  // appearing, and its destructor releases the lock.
  if (form->Completed())
    form->Free();
  else
    form->Show();
}

// The build order matters: the grids must exist before their columns, and the columns before the
// lookups that bind to them.
TfrmMRPMain::TfrmMRPMain(ui::TComponent* owner) : coreui::TVyxForm(owner), memPlan_("memPlan_") {
  SetName("frmMRPMain");
  SetCaption("MRP Generation");
  SetBounds(0, 0, 1200, 720);
  SetPosition(ui::TPosition::poScreenCenter);
  mrp_ = std::make_unique<TMRPObj>();
  progress_ = ui::Create<coreui::TfrmProgressBar>(this);
  DefineFields();
  BuildLayout();
  DefineColumns();
  BuildEditing();  // before the lookups bind the columns, so they chain to the columns' own buttons
  SuppFilterLookup = ui::Create<TFrmPopDrpSuppMRPLook>(this);
  BindLookupChoice(SuppFilterLookup, edtSupp, [this](coreui::TFrmPopDrpSQLLookup& l) {
    if (auto* s = dynamic_cast<TFrmPopDrpSuppMRPLook*>(&l)) SupplierChosen(s->GetSupplierName());
  });
  SuppFilterLookup->SetDropDownOnNoMatch(true);
  SuppLineLookup = ui::Create<TFrmPopDrpSuppMRPLineLook>(this);
  MfgLineLookup = ui::Create<TFrmPopDrpMfgMRPLineLook>(this);
  // Two job type lookups are made because each is bound to the column of one grid.
  JobTypeLookupCTO = ui::Create<TFrmPopDrpJobTypeLook>(this);
  JobTypeLookupND = ui::Create<TFrmPopDrpJobTypeLook>(this);
  struct TBound {
    coreui::TFrmPopDrpSQLLookup* lookup;
    ui::TDBGrid* grid;
    const char* field;
  };
  // Each entry looks its column up by field name, so the field must be among those that
  // DefineColumns gave that grid.
  for (const TBound& b : {TBound{SuppLineLookup, gridPO_, "MRPPLAN_SUPPLIER"},
                          TBound{MfgLineLookup, gridPO_, "MRPPLAN_MANUFACTURER"},
                          TBound{JobTypeLookupCTO, gridCTO_, "MRPPLAN_JOBTYPE"},
                          TBound{JobTypeLookupND, gridND_, "MRPPLAN_JOBTYPE"}}) {
    b.lookup->AutoColumnWidth = false;
    b.lookup->SetDropDownOnNoMatch(true);
    b.lookup->BindGridColumn(b.grid->ColumnByFieldName(b.field));
  }
  // A value taken from a line lookup saves the row at once.
  SuppLineLookup->SetAfterWriteCallback(
      [this](coreui::TFrmPopDrpSQLLookup&, ui::TGridColumn&, db::TField&) { ReloadSupplierLineCard(); });
  MfgLineLookup->SetAfterWriteCallback(
      [this](coreui::TFrmPopDrpSQLLookup&, ui::TGridColumn&, db::TField&) { ManufacturerChosen(); });
  // A job type needs nothing more than posting the row, whereas supplier and manufacturer choices
  // go through handlers of their own.
  for (TFrmPopDrpJobTypeLook* l : {JobTypeLookupCTO, JobTypeLookupND})
    l->SetAfterWriteCallback([this](coreui::TFrmPopDrpSQLLookup&, ui::TGridColumn&, db::TField&) { PostRow(); });
  JobTypeLookupCTO->SetActiveOnly(true);
  JobTypeLookupND->SetActiveOnly(true);
  core::TSysDefUtils::ApplyWindowState("SCREENMRP", *this);
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // Closing destroys the form, so a pointer kept across a close has to be checked against
  // Instance() before use.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmMRPMain::~TfrmMRPMain() {
  // The dataset and data source are members and are destroyed before the base class part, so the
  // grids must let go of them first.
  for (ui::TDBGrid* g : {gridCTO_, gridND_, gridPO_}) g->SetDataSource(nullptr);
  // An exception that leaves a destructor ends the program, so a failed release is swallowed.
  try {
    shell::TLoginUtils::RemoveScreenLock(kLock);
  } catch (...) {
  }
}

// The column tables, the row calculations and the save all address fields by name, so a new plan
// field has to be added here before anything else can use it.
void TfrmMRPMain::DefineFields() {
  using db::TFieldType;
  auto& d = memPlan_.FieldDefs;
  // MRPPLAN_ID is a float as well, which is why formulaErrors_ is searched with AsFloat.
  for (const char* f : {"MRPPLAN_ID", "MRPPLAN_PLANQTY", "MRPPLAN_ACTQTY", "MRPPLAN_JOBDAYS", "MRPPLAN_USERJOBDAYS",
                        "MRPPLAN_ROL", "MRPPLAN_ROQ", "MRPPLAN_OMULTI", "MRPPLAN_FUTURESUPPLY",
                        "MRPPLAN_FUTUREDEMAND", "MRPPLAN_SUPPPRICE", "MRPPLAN_SUPPQTY", "MRPPLAN_CTO_PLANQTY",
                        "LASTCOST", "COST", "FIXPRICE", "CURRATE", "SUPPMULTIPLIER", "SUPPPRICE_CALC", "UNITPRICE"})
    d.Add(f, TFieldType::ftFloat);
  for (const char* f : {"MRPPLAN_CONVERT", "SUPPQTY_OVERRIDE", "MRPPLAN_REVIEW", "MRPPLAN_GROUPNO", "DAYSLATE",
                        "DEMANDIMGIDX", "MOVEIMGIDX", "PRICETYPE", "HASSPLITS", "ERROR_CODE", "ERROR_IMGIDX",
                        "MRPPLAN_LEADTIME", "MRPPLAN_USERLEADTIME", "MRPPLAN_SUPPPRICE_OVERRIDE"})
    d.Add(f, TFieldType::ftInteger);
  for (const char* f : {"MRPPLAN_JOBSTART", "MRPPLAN_JOBFINISH", "MRPPLAN_USERJOBSTART", "MRPPLAN_USERJOBFINISH",
                        "MRPPLAN_POLINEDATE", "MRPPLAN_USERPOLINEDATE", "MRPPLAN_REQUIRED", "MRPPLAN_PERIODEND"})
    d.Add(f, TFieldType::ftDateTime);
  d.Add("MRPPLAN_ITEMID", TFieldType::ftString, 30);
  d.Add("DESCRIPT", TFieldType::ftString, 100);
  d.Add("UOM", TFieldType::ftString, 8);
  for (const char* f : {"MRPPLAN_SUPPLIER", "MRPPLAN_MANUFACTURER", "ITEMSTATUS", "CATEGORY", "ITEM_ORDERPOLICY_TXT",
                        "FCURRENCY", "CURSYMBOL", "SUPPUOM", "SUPPPARTNO", "MFGPARTNO", "SO_NUM", "MRPPLAN_JOBTYPE",
                        "SUPPPRICE_CALCSTR", "SUPPPRICE_ORIGIN"})
    d.Add(f, TFieldType::ftString, 60);
  for (const char* f : {"MRPPLAN_NOTES", "PFORMULA", "ITEM_NOTES", "SO_NOTES"}) d.Add(f, TFieldType::ftMemo);
  memPlan_.CreateDataSet();
  dsPlan_.SetDataSet(&memPlan_);
  // Edits of the planner reach MRPPLAN row by row; the screen's own rewrites do not.
  memPlan_.AfterPost = [this](db::TDataSet& row) {
    // Without this test the rows rewritten by PrepareRow during a load would each be sent back to
    // the database.
    if (guard_) return;
    // The engine receives the live row, so the guard is raised to keep a post made during the save
    // from coming back in here.
    guard_ = true;
    try {
      mrp_->UpdatePlanRecord(row);
    } catch (...) {
      // A guard left up after a failure would make every later edit skip its save without a word.
      guard_ = false;
      throw;
    }
    guard_ = false;
  };
  memPlan_.AfterScroll = [this](db::TDataSet&) {
    // A guarded loop scrolls through every row; the dependent controls are not refreshed for each,
    // and LoadPlanLines does it once at the end.
    if (!guard_) memPlan_AfterScroll();
  };
}

void TfrmMRPMain::BuildLayout() {
  sbStatus = ui::Create<ui::TStatusBar>(this);
  sbStatus->SetName("sbStatus");
  sbStatus->SetParent(this);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  // UpdateStatusBar addresses the panels by position, 0 for the item and 1 for the description, so
  // the order of these two calls counts.
  sbStatus->AddPanel("Item ID: ", 260);
  sbStatus->AddPanel("Description: ", 600);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 32);
  coreui::MakeLabel(this, pnlTop, "lblSessionNoCap", "Session No:", 8, 8, 70);
  lblSessionNo = coreui::MakeLabel(this, pnlTop, "lblSessionNo", "", 80, 8, 80);
  coreui::MakeLabel(this, pnlTop, "lblStartedCap", "Started:", 170, 8, 50);
  lblStarted = coreui::MakeLabel(this, pnlTop, "lblStarted", "", 224, 8, 160);
  btnLinks = coreui::MakeButton(this, pnlTop, "btnLinks", "Links", "", 1000, 4);
  btnClose = coreui::MakeButton(this, pnlTop, "btnClose", "Close", "Close Screen", 1090, 4);
  btnLinks->OnClick = [this](ui::TComponent*) { btnLinksClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  pmLinks = ui::Create<ui::TPopupMenu>(this);
  // Builds a click handler from a link function. The item is read at the click, not when the menu
  // is built, and an empty plan does nothing.
  auto currentItemLink = [this](bool (*show)(const std::string&)) {
    return [this, show](ui::TComponent*) {
      if (!memPlan_.IsEmpty()) show(CurrentItem());
    };
  };
  mnuLinksMRPSettings = pmLinks->Items()->AddItem("MRP Settings", currentItemLink(&coreui::TVyxFormLinker::ShowMrpSettings),
                                                  "mnuLinksMRPSettings");
  mnuLinksStockItems = pmLinks->Items()->AddItem("Stock Items", currentItemLink(&coreui::TVyxFormLinker::ShowStockItems),
                                                 "mnuLinksStockItems");
  mnuLinksBOM = pmLinks->Items()->AddItem("Bill of Manufacturing", currentItemLink(&coreui::TVyxFormLinker::ShowBom),
                                          "mnuLinksBOM");
  // Opened with 0 instead of the current item, so this link works on an empty plan too.
  mnuLinksPOScheduling = pmLinks->Items()->AddItem(
      "PO Schedule", [](ui::TComponent*) { coreui::TVyxFormLinker::ShowPOSchedule(0); }, "mnuLinksPOScheduling");

  // Top-aligned panels stack by their tops: session line, level header, tool bar, banner.
  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 34);
  pnlHeader->SetTop(40);
  coreui::MakeLabel(this, pnlHeader, "lblLevelCap", "Level:", 8, 10, 40);
  lblLevel = coreui::MakeLabel(this, pnlHeader, "lblLevel", "", 50, 10, 50);
  coreui::MakeLabel(this, pnlHeader, "lblForCap", "For:", 110, 10, 30);
  lblFor = coreui::MakeLabel(this, pnlHeader, "lblFor", "", 142, 10, 80);
  coreui::MakeLabel(this, pnlHeader, "lblDisplayCap", "Display:", 240, 10, 50);
  // The three boxes share one position and SelectLevelGrid shows at most one. Index 0 is the
  // planned view and index 1 the no-action view, which is what DisplayMode relies on.
  auto display = [this](const std::string& name, const std::string& planned) {
    auto* c = ui::Create<ui::TComboBox>(this);
    c->SetName(name);
    c->SetParent(pnlHeader);
    c->SetBounds(292, 6, 160, 22);
    c->SetStyle(ui::TComboBoxStyle::csDropDownList);
    c->Items().Add(planned);
    c->Items().Add("No Action Needed");
    // Set before OnChange is assigned, so building the box cannot start a load.
    c->SetItemIndex(0);
    c->OnChange = [this](ui::TComponent*) { cbxDisplayChange(); };
    return c;
  };
  cbxDisplayCTO = display("cbxDisplayCTO", "Planned Jobs");
  cbxDisplayND = display("cbxDisplayND", "Planned Jobs");
  cbxDisplayPO = display("cbxDisplayPO", "Planned POs");
  lblSupplier = coreui::MakeLabel(this, pnlHeader, "lblSupplier", "Supplier:", 470, 10, 56);
  edtSupp = ui::Create<ui::TButtonEdit>(this);
  edtSupp->SetName("edtSupp");
  edtSupp->SetParent(pnlHeader);
  edtSupp->SetBounds(528, 6, 220, 22);
  // Removes any buttons already there, so that look-up is index 0 and clear is index 1, as the
  // click handler expects.
  edtSupp->ClearButtons();
  edtSupp->AddButton(ui::GlyphButton(ui::TStockGlyph::LookUp, "Look up a supplier"));
  edtSupp->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear the supplier"));
  edtSupp->OnButtonClick = [this](ui::TComponent*, int index) {
    // Clearing does not reload here: the text change reaches edtSuppChange, which loads the plan
    // without a filter.
    if (index == 1)
      edtSupp->SetText("");
    else
      SuppFilterLookup->DropDownSearch(*edtSupp, edtSupp->Text(), [this](coreui::TFrmPopDrpSQLLookup& l, uint8_t r) {
        if (r == ui::mrOk) SupplierChosen(dynamic_cast<TFrmPopDrpSuppMRPLook&>(l).GetSupplierName());
      });
  };
  edtSupp->OnChange = [this](ui::TComponent*) { edtSuppChange(); };

  pnlToolbar = coreui::MakePanel(this, this, "pnlToolbar", ui::TAlign::alTop, 34);
  pnlToolbar->SetTop(80);
  int left = 8;
  // Captures left by reference and moves it on by 90 each time, so the buttons sit at 8, 98, 188,
  // 278, 368 and 458 in the order of the calls below.
  auto tool = [&](const std::string& name, const std::string& caption, const std::string& hint) {
    ui::TButton* b = coreui::MakeButton(this, pnlToolbar, name, caption, hint, left, 4);
    left += 90;
    return b;
  };
  btnSelectAll = tool("btnSelectAll", "Select All", "Select All");
  btnClearAll = tool("btnClearAll", "Clear All", "Clear All");
  btnSort = tool("btnSort", "Sort", "Sort the Grid");
  btnRefresh = tool("btnRefresh", "Refresh", "Refresh Item Master Data");
  btnOutput = tool("btnOutput", "Output", "Output Grid");
  btnConvert = tool("btnConvert", "Convert", "Convert Planned Jobs / POs");
  btnSelectAll->OnClick = [this](ui::TComponent*) { btnSelectAllClick(true); };
  btnClearAll->OnClick = [this](ui::TComponent*) { btnSelectAllClick(false); };
  btnSort->OnClick = [this](ui::TComponent*) { btnSortClick(); };
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnConvert->OnClick = [this](ui::TComponent*) { btnConvertClick(); };

  pnlNotes = coreui::MakePanel(this, this, "pnlNotes", ui::TAlign::alBottom, 80);
  lblNotes = coreui::MakeLabel(this, pnlNotes, "lblNotes", "Job Header Notes", 8, 4, 140);
  chkNotesOverride = ui::Create<ui::TCheckBox>(this);
  chkNotesOverride->SetName("chkNotesOverride");
  chkNotesOverride->SetCaption("Override");
  chkNotesOverride->SetParent(pnlNotes);
  chkNotesOverride->SetBounds(160, 2, 90, 20);
  memNotes = ui::Create<ui::TMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(pnlNotes);
  memNotes->SetBounds(8, 24, 900, 52);

  pnlBanner = coreui::MakePanel(this, this, "pnlBanner", ui::TAlign::alTop, 22);
  pnlBanner->SetTop(120);
  lblBanner = coreui::MakeLabel(this, pnlBanner, "lblBanner", "", 8, 3, 400);
  lblBanner->SetFontColor(ui::clWhite);
  lblBanner->SetFontStyle(ui::fsBold);

  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);
  // All three grids fill the same panel and start hidden without a data source; SelectLevelGrid
  // binds the one that fits the level.
  auto grid = [this](const std::string& name) {
    auto* g = ui::Create<ui::TDBGrid>(this);
    g->SetName(name);
    g->SetParent(pnlMain);
    g->SetAlign(ui::TAlign::alClient);
    g->KeyFieldName = "MRPPLAN_ID";
    g->SetVisible(false);
    return g;
  };
  gridCTO_ = grid("gridCTO_");
  gridND_ = grid("gridND_");
  gridPO_ = grid("gridPO_");
}

void TfrmMRPMain::DefineColumns() {
  auto fill = [](ui::TDBGrid* g, const std::vector<TCol>& cols) {
    for (const TCol& c : cols) {
      // The grid's name is put in front of the field to keep column names distinct under one form,
      // as in gridPO_MRPPLAN_ITEMID and gridND_MRPPLAN_ITEMID.
      ui::TGridColumn* col = g->CreateColumn(c.field, c.caption, g->Name() + c.field);
      col->SetVisible(!c.hidden);
      col->ReadOnly = true;
    }
    // Runs after the visible table so that the test for an existing column keeps captions and
    // order from that table.
    for (const char* f : kHiddenFields)
      if (!g->ColumnByFieldName(f)) g->CreateColumn(f, "", g->Name() + f)->SetVisible(false);
    // What the planner types or ticks until the line rules take over.
    for (const char* f : {"MRPPLAN_CONVERT", "MRPPLAN_ACTQTY"}) g->ColumnByFieldName(f)->ReadOnly = false;
    ui::TGridColumn* ok = g->ColumnByFieldName("MRPPLAN_CONVERT");
    ok->Kind = ui::TColumnKind::ckCheck;
    // The field is an integer holding 1 or 0, and these texts are how the check box matches it.
    ok->CheckedValue = "1";
    ok->UncheckedValue = "0";
    // Shows up to six decimals and no trailing zeros: 12.5 appears as 12.5 and 12 as 12.
    g->ColumnByFieldName("MRPPLAN_ACTQTY")->DisplayFormat = "0.######";
    ShowImageColumn(g->ColumnByFieldName("ERROR_IMGIDX"), WhenOne(TMrpImage::Error));
    ShowImageColumn(g->ColumnByFieldName("MRPPLAN_REVIEW"), ReviewPicture);
    ShowImageColumn(g->ColumnByFieldName("DEMANDIMGIDX"), WhenOne(TMrpImage::StockStatus));
    ShowImageColumn(g->ColumnByFieldName("MOVEIMGIDX"), WhenOne(TMrpImage::Move));
  };
  fill(gridCTO_, kCTOColumns);
  fill(gridND_, kNDColumns);
  fill(gridPO_, kPOColumns);
}

// ---- Session and level

int TfrmMRPMain::LevelKind(int status) { return status >= 0 && status <= 3 ? status : lkClosed; }

// Null when the session is on none of the three levels, so callers must test the result.
ui::TComboBox* TfrmMRPMain::DisplayBox() const {
  switch (LevelKind()) {
    case lkCTO: return cbxDisplayCTO;
    case lkNetDemand: return cbxDisplayND;
    case lkPO: return cbxDisplayPO;
    default: return nullptr;
  }
}

int TfrmMRPMain::DisplayMode() const {
  ui::TComboBox* box = DisplayBox();
  // With no box, or with nothing chosen in it, the mode falls back to 0, the planned view.
  return box && box->ItemIndex() == 1 ? 1 : 0;
}

ui::TDBGrid* TfrmMRPMain::CurrentGrid() const {
  // As with DisplayBox, a finished or closed session gives null.
  switch (LevelKind()) {
    case lkCTO: return gridCTO_;
    case lkNetDemand: return gridND_;
    case lkPO: return gridPO_;
    default: return nullptr;
  }
}

std::string TfrmMRPMain::SupplierFilter() const {
  // Text left in the box from a purchase level is ignored at the job levels, and a box holding
  // only blanks counts as no filter.
  return LevelKind() == lkPO ? base::Trim(edtSupp->Text()) : std::string();
}

std::string TfrmMRPMain::CurrentItem() {
  // An empty string stands for "no row", which LoadPlanLines takes as "go to the first row".
  return memPlan_.Active() && !memPlan_.IsEmpty() ? memPlan_.FieldByName("MRPPLAN_ITEMID").AsString() : std::string();
}

void TfrmMRPMain::SetLaunchResult(uint8_t result) {
  switch (result) {
    case lrContinue: ContinueSession(); break;
    case lrRegenerate: {
      TMRPSessionRec running;
      mrp_->GetCurrentSession(running);
      // The running session is closed before a new one is created; an Id of -1 means there was
      // none to close.
      if (running.Id != -1) mrp_->CloseSession(running);
      StartNewSession();
      break;
    }
    case lrGenerate: StartNewSession(); break;
    default: throw base::Exception("TfrmMRPMain.SetLaunchResult received unexpected value");
  }
}

// With no running session, or one past its last level, completed_ is set and the opener frees the
// form instead of showing it.
void TfrmMRPMain::ContinueSession() {
  TMRPSessionRec running;
  mrp_->GetCurrentSession(running);
  ShowSessionHeader(running);
  if (running.Id != -1 && LevelKind() < lkFinished)
    ShowLevel();
  else
    completed_ = true;
}

void TfrmMRPMain::StartNewSession() {
  progress_->SetMinValue(0);
  progress_->SetMaxValue(100);
  progress_->SetProgress(0);
  progress_->Show();
  TMRPSessionRec created;
  try {
    // Progress arrives through the callback while the engine works. On success the window stays
    // up, because AfterEngine is what hides it.
    mrp_->CreateSession(
        created, [this](int p, int mn, const std::string& m, int mx) { ShowProgress(p, mn, m, mx); }, this);
  } catch (...) {
    progress_->Hide();
    throw;
  }
  // Must come before AfterEngine: ShowLevel works from session_, not from the record handed to
  // AfterEngine.
  ShowSessionHeader(created);
  AfterEngine(created);
}

// After the engine made or converted a level: show the next one, or end the session.
void TfrmMRPMain::AfterEngine(const TMRPSessionRec& next) {
  SetScreenEnabled(false);
  progress_->Hide();
  try {
    if (next.Id != -1 && LevelKind(next.Status) < lkFinished) {
      // ShowLevel can convert a level without planned lines at once and so return to this method
      // nested; one call may pass through several levels.
      ShowLevel();
    } else {
      // Set before Close so that FormCloseQuery knows to announce the completed session.
      completed_ = true;
      // A screen not shown yet is freed by its opener; it only says so. A session that ends before any level
      // was shown found nothing to plan, and says that too.
      if (Visible())
        Close();
      else
        ui::MessageDlg("The MRP session is completed.\r\rNo demand needed planning: no job and no purchase order "
                       "had to be made.",
                       ui::TMsgDlgType::mtInformation, ui::mbOK);
    }
  } catch (...) {
    // The screen was disabled at the top, so a failure must enable it again before the exception
    // moves on.
    SetScreenEnabled(true);
    throw;
  }
  SetScreenEnabled(true);
}

void TfrmMRPMain::ShowSessionHeader(const TMRPSessionRec& session) {
  // From here on the level, the grid, the filter and the engine calls all follow this copy.
  session_ = session;
  // The cast makes the number print whole; std::to_string of a double would give 1042.000000 for
  // 1042.
  lblSessionNo->SetCaption(std::to_string(static_cast<long long>(session.Id)));
  lblStarted->SetCaption(session.Id != -1 ? base::ShortDateTimeText(session.Start) : "");
  SelectLevelGrid();
}

void TfrmMRPMain::SelectLevelGrid() {
  // Every grid is unbound first, so the dataset never feeds the grid of the previous level as well
  // as the new one.
  for (ui::TDBGrid* g : {gridCTO_, gridND_, gridPO_}) {
    g->SetDataSource(nullptr);
    g->SetVisible(false);
  }
  const int kind = LevelKind();
  // When DisplayBox() is null no box matches, so all three are hidden.
  for (ui::TComboBox* c : {cbxDisplayCTO, cbxDisplayND, cbxDisplayPO}) c->SetVisible(c == DisplayBox());
  lblSupplier->SetVisible(kind == lkPO);
  edtSupp->SetVisible(kind == lkPO);
  // A net-demand level shows its own number: level 0 reads "0" for "Sell Items", level 2 reads "2"
  // for "Sub Items". The CTO and purchase levels have fixed texts.
  lblLevel->SetCaption(kind == lkCTO ? "0" : kind == lkPO ? "Final" : std::to_string(session_.Level));
  lblFor->SetCaption(kind == lkCTO ? "CTO Items" : kind == lkPO ? "P Items" : session_.Level == 0 ? "Sell Items"
                                                                                                   : "Sub Items");
  if (ui::TDBGrid* g = CurrentGrid()) {
    g->SetVisible(true);
    g->SetDataSource(&dsPlan_);
  }
}

void TfrmMRPMain::RefreshConvertCaption() {
  // Asked with an empty supplier, so hasPlanned_ speaks for the whole level whatever the filter
  // shows.
  hasPlanned_ = mrp_->HasCurrentDemand(session_, "");
  btnConvert->SetCaption(hasPlanned_ ? "Convert" : "Next");
}

void TfrmMRPMain::SetDisplay(int index) {
  ui::TComboBox* box = DisplayBox();
  if (!box || box->ItemIndex() == index) return;
  box->SetItemIndex(index);
  // The handler is called directly after the index is set from code; ShowLevel sets the index
  // without it because it does its own load.
  cbxDisplayChange();
}

void TfrmMRPMain::ShowLevel() {
  // A sort kept from the last level could name a key that btnSortClick offers only there, such as
  // JD.JOBNO at the CTO level.
  sortText_ = "mrpplan_itemid";
  // A choice of job type makes sense only from two active types up: with 1 the column stays
  // hidden, with 2 it is shown. The purchase level never has it.
  jobTypeFlag_ = LevelKind() <= lkNetDemand && core::TJobUtils::CountOfActiveMakeJobTypes() > 1;
  RefreshConvertCaption();
  const int kind = LevelKind();
  // A supplier kept from before that has no demand in this session would make the level look
  // empty, so it is dropped. SetSuppText keeps that from starting a load of its own.
  if (kind == lkPO && !SupplierFilter().empty() && !mrp_->HasCurrentDemand(session_, SupplierFilter()))
    SetSuppText("");
  // Reset before the columns and lines are prepared, since both depend on DisplayMode.
  if (ui::TComboBox* box = DisplayBox()) box->SetItemIndex(0);
  ApplyDisplayColumns();
  SetLevelColumns();
  lblNotes->SetCaption(kind == lkPO ? "PO Line Notes" : "Job Header Notes");
  LoadPlanLines();
  if (memPlan_.IsEmpty()) {
    progress_->Hide();
    if (ui::MessageDlg("Only future requirements exist at this level.  Do you wish to view them?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes) {
      // Goes through cbxDisplayChange, which swaps the columns, loads the future lines and adjusts
      // the buttons.
      SetDisplay(1);
    } else {
      // Answering no moves the session on. The return matters because the nested call may have
      // left session_ on another level, and the lookup settings below would then be applied a
      // second time out of order.
      btnConvertClick();
      return;
    }
  }
  // The supplier list has to match the view and level in use, or it could offer suppliers without
  // lines here.
  SuppFilterLookup->SetGroup(DisplayMode());
  SuppFilterLookup->SetLevelId(mrp_->CurrentLevel(session_));
}

// Fills in the derived values of the current row. The caller holds guard_, so the Post at the end
// stays in memory and is not saved through AfterPost.
void TfrmMRPMain::PrepareRow(double levelId) {
  (void)levelId;
  const bool poLevel = LevelKind() == lkPO;
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  memPlan_.Edit();
  if (poLevel) {
    db::TField& suppQty = memPlan_.FieldByName("MRPPLAN_SUPPQTY");
    // An empty supplier quantity means it is to be derived: 10 ordered with a multiplier of 2.5
    // gives 25, rounded to the inventory decimals, with the override flag at 0. A stored quantity
    // is kept and flagged 1.
    if (suppQty.IsNull()) {
      const double multiplier =
          memPlan_.FieldByName("SUPPMULTIPLIER").IsNull() ? 1 : memPlan_.FieldByName("SUPPMULTIPLIER").AsFloat();
      suppQty.SetAsFloat(decimals.RoundInvQuantity(memPlan_.FieldByName("MRPPLAN_ACTQTY").AsFloat() * multiplier));
      memPlan_.FieldByName("SUPPQTY_OVERRIDE").SetAsInteger(0);
    } else {
      memPlan_.FieldByName("SUPPQTY_OVERRIDE").SetAsInteger(1);
    }
    // A line without a supplier takes the item's default one with its line card, keeping the typed side.
    db::TField& supplier = memPlan_.FieldByName("MRPPLAN_SUPPLIER");
    if (supplier.IsNull() || supplier.AsString().empty()) {
      const std::string preferred = items::TItemUtils::GetSupplier(memPlan_.FieldByName("MRPPLAN_ITEMID").AsString());
      if (!preferred.empty()) {
        // Written before ApplySupplierLineCard, which takes no argument and so has to find the
        // supplier in the row.
        supplier.SetAsString(preferred);
        ApplySupplierLineCard();
      }
    }
  }
  // Comes last so that the calculated fields see the quantity and supplier settled above.
  CalcRowFields();
  memPlan_.Post();
}

// Reloads the level with the current filter, sort and view. Pass an item to return to its row; an
// empty or vanished item lands on the first row.
void TfrmMRPMain::LoadPlanLines(const std::string& item) {
  const std::string supplier = SupplierFilter();
  // Must precede guard_: a post under the guard would skip the save, and EmptyTable would then
  // throw the edit away.
  PostPending();
  ui::TDBGrid* grid = CurrentGrid();
  // Whatever fails, the grid shows the dataset again and the guard is clear, so later edits are saved.
  guard_ = true;
  // Unbinding the grid spares it from following each row while the dataset is emptied, filled and
  // walked.
  if (grid) grid->SetDataSource(nullptr);
  // One transaction for the level and the per-row checks, rather than one each.
  core::TdmVyx_IBO& ibo = core::DmVyx_IBO();
  bool started = false;
  try {
    // The result tells whether this call opened the transaction. Only then is it committed or
    // rolled back here; one that was already running is left to whoever began it.
    started = ibo.StartTransaction(mrp_->Transaction());
    memPlan_.EmptyTable();
    mrp_->LoadLevelDataset(memPlan_, session_, supplier, sortText_, DisplayMode());
    AttachFieldHandlers();
    // Errors of the previous load are dropped before the rows are calculated again.
    formulaErrors_.clear();
    const double levelId = mrp_->CurrentLevel(session_);
    for (memPlan_.First(); !memPlan_.Eof(); memPlan_.Next()) PrepareRow(levelId);
    if (started) ibo.Commit(mrp_->Transaction());
  } catch (...) {
    // Only a transaction begun here is undone; its own failure is swallowed so that it cannot
    // replace the first exception.
    if (started) {
      try {
        ibo.Rollback(mrp_->Transaction());
      } catch (...) {
        // The load's own failure is the one to report.
      }
    }
    if (grid) grid->SetDataSource(&dsPlan_);
    guard_ = false;
    throw;
  }
  if (grid) grid->SetDataSource(&dsPlan_);
  if (item.empty() || !memPlan_.Locate("MRPPLAN_ITEMID", base::Variant(item), {})) memPlan_.First();
  // Lowered only after the positioning, so the scrolls of Locate and First do not refresh the
  // screen; the direct call below does it once for the final row.
  guard_ = false;
  memPlan_AfterScroll();
  ShowDemandBanner();
}

// Brings everything that depends on the current row into line with it. It runs on each unguarded
// scroll and once after a load.
void TfrmMRPMain::memPlan_AfterScroll() {
  const std::string item = CurrentItem();
  // The supplier and manufacturer lookups are bound to the purchase grid alone, so the job levels
  // need no item set.
  if (LevelKind() == lkPO) {
    SuppLineLookup->SetItem(item);
    MfgLineLookup->SetItem(item);
  }
  ShowLineNotes();
  UpdateStatusBar();
  ui::TDBGrid* g = CurrentGrid();
  if (g && g->FocusedColumn() && g->FocusedColumn()->FieldName() == "MRPPLAN_SUPPLIER" && !item.empty())
    rememberedSupplier_ = memPlan_.FieldByName("MRPPLAN_SUPPLIER").AsString();
  RefreshRowState();
  // A formula price that failed says so once for each visit of its row, not at every repaint.
  if (!item.empty()) {
    auto failed = formulaErrors_.find(memPlan_.FieldByName("MRPPLAN_ID").AsFloat());
    // The entry is not removed here, so returning to the row shows the message again.
    if (failed != formulaErrors_.end()) core::ShowErrorBox(failed->second);
  }
}

void TfrmMRPMain::UpdateStatusBar() {
  // With no row the panels keep their labels and lose the old values, instead of showing the last
  // item.
  const bool any = memPlan_.Active() && !memPlan_.IsEmpty();
  sbStatus->SetPanelText(0, "Item ID: " + (any ? memPlan_.FieldByName("MRPPLAN_ITEMID").AsString() : std::string()));
  sbStatus->SetPanelText(1, "Description: " + (any ? memPlan_.FieldByName("DESCRIPT").AsString() : std::string()));
}

void TfrmMRPMain::ShowDemandBanner() {
  if (DisplayMode() == 0) {
    lblBanner->SetCaption(LevelKind() == lkPO ? "Planned POs" : "Planned Jobs");
    pnlBanner->SetColor(kNavy);
  } else {
    lblBanner->SetCaption("Future Requirements - No Action");
    pnlBanner->SetColor(kMaroon);
  }
}

// Sets column visibility from the view, the level, the supplier filter and jobTypeFlag_, so it has
// to run again whenever one of these changes.
void TfrmMRPMain::ApplyDisplayColumns() {
  ui::TDBGrid* g = CurrentGrid();
  if (!g) return;
  const bool planned = DisplayMode() == 0;
  const int kind = LevelKind();
  // The no-action view is for reading only, so the whole grid is locked there whatever its single
  // columns allow.
  g->ReadOnly = !planned;
  for (const char* f : {"ERROR_IMGIDX", "MRPPLAN_CONVERT", "DAYSLATE", "MRPPLAN_PLANQTY", "MRPPLAN_ACTQTY",
                        "MRPPLAN_REVIEW"})
    SetColumnVisible(g, f, planned);
  // The opposite of the fields above: the move picture belongs to the no-action view only.
  SetColumnVisible(g, "MOVEIMGIDX", !planned);
  if (kind == lkPO) {
    for (const char* f : {"MRPPLAN_USERPOLINEDATE", "MRPPLAN_SUPPPRICE_OVERRIDE", "MRPPLAN_SUPPQTY"})
      SetColumnVisible(g, f, planned);
    // With a filter every line has the same supplier, so the column would add nothing.
    SetColumnVisible(g, "MRPPLAN_SUPPLIER", SupplierFilter().empty());
  } else {
    SetColumnVisible(g, "MRPPLAN_JOBTYPE", jobTypeFlag_ && planned);
    for (const char* f : {"MRPPLAN_USERJOBSTART", "MRPPLAN_USERJOBFINISH"}) SetColumnVisible(g, f, planned);
  }
}

void TfrmMRPMain::cbxDisplayChange() {
  // Cleared without raising edtSuppChange, so switching the view loads the lines once and not
  // twice.
  SetSuppText("");
  SuppFilterLookup->SetGroup(DisplayMode());
  ApplyDisplayColumns();
  LoadPlanLines();
  RefreshConvertCaption();
  const bool planned = DisplayMode() == 0;
  btnSelectAll->SetEnabled(planned);
  btnClearAll->SetEnabled(planned);
  // Uses the hasPlanned_ just refreshed. In the no-action view the button works only if the level
  // has nothing planned, when it reads "Next"; otherwise the user has to go back to the planned
  // view.
  btnConvert->SetEnabled(planned || !hasPlanned_);
}

void TfrmMRPMain::SupplierChosen(const std::string& supplier) {
  // Set quietly because a change to a non-empty text does not load anything; the two calls below
  // do that work.
  SetSuppText(supplier);
  ApplyDisplayColumns();
  LoadPlanLines();
}

void TfrmMRPMain::SetSuppText(const std::string& text) {
  // While this is up edtSuppChange returns at once, so the caller decides when to load.
  suppQuiet_ = true;
  edtSupp->SetText(text);
  suppQuiet_ = false;
}

void TfrmMRPMain::edtSuppChange() {
  // Typing part of a name does nothing: the plan reloads only when the box becomes empty, and a
  // chosen supplier goes through SupplierChosen.
  if (suppQuiet_ || !base::Trim(edtSupp->Text()).empty()) return;
  ApplyDisplayColumns();
  LoadPlanLines();
}

void TfrmMRPMain::PostPending() {
  // Posting is what triggers the save in AfterPost, so commands call this before they read or
  // reload the plan. With no edit open it does nothing.
  if (memPlan_.IsEditing()) memPlan_.Post();
}

// ---- Commands

void TfrmMRPMain::btnSelectAllClick(bool select) {
  PostPending();
  const std::string item = CurrentItem();
  // With a supplier filter only that supplier's lines are ticked or cleared. The change is made by
  // the engine, so the lines are loaded again, back on the same item.
  mrp_->SelectAllPlanLines(session_, select, SupplierFilter());
  LoadPlanLines(item);
}

// Checks the level, converts it and moves to the next one. The screen is disabled first, so every
// early return has to enable it again; on success AfterEngine does.
void TfrmMRPMain::btnConvertClick() {
  SetScreenEnabled(false);
  try {
    PostPending();
    const bool poLevel = LevelKind() == lkPO;
    const std::string qtyWord = poLevel ? "PO Qty" : "Job Qty";
    const std::string supplier = SupplierFilter();
    // Runs before the counts below, so that they see the selection after invalid lines have been
    // taken out of it.
    mrp_->UnselectInvalid(session_);
    // Counts within the supplier filter at the purchase level; at the job levels the filter is
    // empty and the whole level is counted.
    const int errors = mrp_->GetLevelErrorCount(session_, supplier);
    if (errors > 0) {
      core::ShowErrorBox(std::to_string(errors) + " errors exist for lines that have " + "non-zero " + qtyWord +
                         ".  You must fix the errors or set the " + qtyWord +
                         " to zero for each line with errors in order to convert the " + "level." + "\r\n\r\n" +
                         "You may view each line's errors by " + "clicking on the error icon.");
      SetScreenEnabled(true);
      return;
    }
    std::string poType;
    if (poLevel) {
      hasPlanned_ = mrp_->HasCurrentDemand(session_, "");
      // Refused only if something is planned. A level without planned lines passes with nothing
      // selected, which is how "Next" moves on.
      if (hasPlanned_ && mrp_->SelectedCount(session_) == 0) {
        core::ShowErrorBox("Conversion is not allowed until OK is selected against one or more planned POs.");
        SetScreenEnabled(true);
        return;
      }
      // With two or more active types the selector decides, and false from it cancels the
      // conversion. With fewer, or nothing planned, the default type is used.
      if (hasPlanned_ && purchasing::TPOUtils::CountOfActivePOTypes() >= 2) {
        if (!SelectPOTypeProc()(poType)) {
          SetScreenEnabled(true);
          return;
        }
      } else {
        poType = core::TSetupUtils::GetDefaultPOType();
      }
    } else if (mrp_->UnSelected(session_) > 0) {
      ShowJobConvError();
      SetScreenEnabled(true);
      return;
    }
    progress_->Reset();
    progress_->Show();
    // Starts as a copy so that session_ keeps the current level until the conversion has
    // succeeded.
    TMRPSessionRec next = session_;
    try {
      mrp_->ConvertLevel(
          session_, supplier, next, [this](int p, int mn, const std::string& m, int mx) { ShowProgress(p, mn, m, mx); },
          this, poType);
    } catch (const std::exception& e) {
      progress_->Hide();
      core::ShowErrorBox(e.what());
      // A failed conversion stays on this level and reads the lines again, so the grid shows what
      // is stored, with the same item in place.
      LoadPlanLines(CurrentItem());
      SetScreenEnabled(true);
      return;
    }
    // Moves session_ on to the new level before AfterEngine loads it.
    ShowSessionHeader(next);
    AfterEngine(next);
  } catch (...) {
    progress_->Hide();
    SetScreenEnabled(true);
    throw;
  }
}

void TfrmMRPMain::btnSortClick() {
  PostPending();
  // The dialog is returned before the choice is made, which is why its fields can be added below;
  // the callback receives the sort text later.
  auto* dlg = coreui::TfrmGridSortConfig::ShowGridSortConfig(false, true, "Sort Options",
                                                               [this](coreui::TfrmGridSortConfig& sort) {
                                                                 const std::string text = sort.GetSortText();
                                                                 // An empty choice falls back to the item order, so
                                                                 // the load always has a sort.
                                                                 sortText_ = text.empty() ? "mrpplan_itemid" : text;
                                                                 LoadPlanLines(CurrentItem());
                                                               });
  dlg->DefaultSortText = "mrpplan_itemid";
  dlg->AddField("MRPPLAN_ITEMID", "Item ID");
  // The chosen text goes to LoadLevelDataset unchanged, so these names, with prefixes such as I.
  // and JD., have to be ones its sorting understands.
  dlg->AddField("I.DESCRIPT", "Item Description");
  dlg->AddField("CATEGORY", "Item Category");
  dlg->AddField("i.item_mrpreview", "Review Note");
  dlg->AddField("MRPPLAN_REQUIRED", "Required Date");
  if (LevelKind() == lkCTO) dlg->AddField("JD.JOBNO", "SO Number");
  if (LevelKind() == lkPO) dlg->AddField("MRPPLAN_SUPPLIER", "Supplier");
  dlg->SetSortText(sortText_);
}

void TfrmMRPMain::btnOutputClick() {
  ui::TDBGrid* g = CurrentGrid();
  if (!g) return;
  PostPending();
  base::TStringList excluded;
  for (const char* f : {"DEMANDIMGIDX", "ERROR_CODE", "HASSPLITS", "MRPPLAN_GROUPNO", "MOVEIMGIDX"}) excluded.Add(f);
  // Left out when there are fewer than two job types to tell apart, in step with the hidden grid
  // column.
  if (LevelKind() != lkPO && !jobTypeFlag_) excluded.Add("MRPPLAN_JOBTYPE");
  ui::TGridColumn* price = LevelKind() == lkPO ? g->ColumnByFieldName("MRPPLAN_SUPPPRICE") : nullptr;
  ui::TGridColumn* text = LevelKind() == lkPO ? g->ColumnByFieldName("SUPPPRICE_CALCSTR") : nullptr;
  const bool priceShown = price && price->Visible();
  // For the output the text column SUPPPRICE_CALCSTR stands in for the numeric price: it borrows
  // the caption and visibility, and the price column is hidden meanwhile.
  if (price && text) {
    text->SetCaption(price->Caption());
    text->SetVisible(priceShown);
    price->SetVisible(false);
  }
  coreui::TFrmGridOutput::Execute(g, "MRP Generation", &excluded);
  // Undoes the swap: the text column goes back to hidden without a caption, and the price column
  // to the visibility noted before.
  if (price && text) {
    text->SetCaption("");
    text->SetVisible(false);
    price->SetVisible(priceShown);
  }
}

void TfrmMRPMain::btnLinksClick() {
  PostPending();
  const bool poLevel = LevelKind() == lkPO;
  // The bill of manufacturing belongs to job levels and the PO schedule to the purchase level, so
  // one of the two is always hidden.
  mnuLinksBOM->SetVisible(!poLevel);
  mnuLinksPOScheduling->SetVisible(poLevel);
  coreui::PopupMenuBelowControl(btnLinks, pmLinks);
}

void TfrmMRPMain::btnCloseClick() {
  PostPending();
  Close();
}

void TfrmMRPMain::FormCloseQuery(bool& canClose) {
  // Posted here as well because the window can be closed by ways other than the Close button.
  PostPending();
  canClose = true;
  if (completed_) {
    // Hidden first so that the message does not appear over a plan that is finished.
    Hide();
    ui::MessageDlg("The MRP session is completed.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
}

void TfrmMRPMain::SetScreenEnabled(bool on) {
  // The list type is spelled out because the controls have different pointer types, from which no
  // common one can be deduced.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{pnlMain, btnConvert, btnLinks, btnClose, memNotes,
                                                             chkNotesOverride, cbxDisplayCTO, cbxDisplayND,
                                                             cbxDisplayPO, btnOutput, btnRefresh, btnSort, edtSupp})
    c->SetEnabled(on);
  // Enabling the screen must not enable these two in the no-action view, where there is nothing to
  // tick.
  const bool planned = on && DisplayMode() == 0;
  btnSelectAll->SetEnabled(planned);
  btnClearAll->SetEnabled(planned);
  for (ui::TDBGrid* g : {gridCTO_, gridND_, gridPO_}) g->SetColor(on ? ui::clWindow : core::TVyxUtils::ReadOnlyColor);
}

void TfrmMRPMain::ShowProgress(int position, int minimum, const std::string& message, int maximum) {
  // The engine's callback passes the message before the maximum, while Update takes it last; mind
  // the order when changing either.
  throttle_.Update(*progress_, position, minimum, maximum, message);
}

}  // namespace mrp
