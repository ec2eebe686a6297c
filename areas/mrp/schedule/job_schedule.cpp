/*
 * Lists the NEW or RELEASED jobs in a grid and lets the planner move their dates. Refresh fills
 * the list: LoadSchedule allocates supply and material in one transaction, BuildRow makes a memory
 * row of each cursor row, and rows of unticked demand types are then dropped. Loading is set
 * meanwhile, so that the control and field handlers ignore changes made by the program. A date
 * typed in the grid or chosen in the pop-up ends in WriteDates, which updates JOBS and reloads the
 * list.
 */
#include "areas/mrp/schedule/job_schedule.h"

#include "areas/mrp/mrp_controls.h"

#include <cmath>
#include <functional>
#include <tuple>

#include "areas/items/master/item_utils.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/link_menu.h"
#include "areas/mrp/schedule/mat_alloc_screens.h"
#include "areas/mrp/schedule/supply_tree.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/mainwin/report_runner.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/page_panel.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

using db::TFieldType;

constexpr const char* kLoadError = "An error occurred while allocating.\r\n";
// Counted from the server's date; the 365th day itself is still accepted.
constexpr int kMaxStartDaysAhead = 365;
constexpr const char* kJobSchedulePendingQuestion =
    "You currently have pending Job Scheduling changes.\r\nDo you want to save your changes?";

// The material state of a NEW job: available or short, starting by today or later.
int MaterialState(bool fullyAllocated, bool startsByToday) {
  // The state packs two answers into one number: a job starting today with its material allocated
  // gives 2, one starting tomorrow and short gives 5. The Material column's picture and text
  // functions in the constructor decode the same numbers, so they must change together.
  if (startsByToday) return fullyAllocated ? 2 : 3;
  return fullyAllocated ? 4 : 5;
}

// Runs the work in the transaction and commits it; a failure is rolled back and raised with the load message.
void InTransaction(core::TIB_Transaction& transaction, const std::function<void()>& work) {
  // The work must not commit by itself. An error in the rollback is swallowed on purpose, so that
  // the caller hears of the first failure and not of its consequence. Whatever was thrown leaves
  // as an EVyxError with the load message in front, for date updates as well as for loading.
  try {
    core::DmVyx_IBO().StartTransaction(transaction);
    work();
    core::DmVyx_IBO().Commit(transaction);
  } catch (const std::exception& e) {
    try {
      core::DmVyx_IBO().Rollback(transaction);
    } catch (const std::exception&) {
    }
    throw core::EVyxError(kLoadError + std::string(e.what()));
  }
}

// A highlighted cell gets the bold but keeps its own font colour.
void RedBold(ui::TCellDrawInfo& info) {
  info.FontStyle = ui::fsBold;
  if (!Highlighted(info)) info.FontColor = ui::clRed;
}

// The late cells in red bold, the read-only ones shaded.
void DrawScheduleCell(ui::TCellDrawInfo& info) {
  const std::string f = info.Column->FieldName();
  // Only the two date columns stay unshaded, and a highlighted cell keeps its highlight colour.
  if (!Highlighted(info) && !(f == "STARDATE" || f == "ENDDATE")) info.Color = core::TVyxUtils::ReadOnlyColor;
  const base::Variant finish = info.ValueOf("ENDDATE");
  if (f == "DAYSPASTSTART" || f == "DAYSPASTREQ" || (f == "DAYSLATE" && !info.Value.IsNull())) RedBold(info);
  // Late against the requirement: required on the 3rd and finishing on the 5th turns red, both on
  // the same day does not. DateOf drops the time, so only whole days are compared.
  if (f == "NEEDDATE" && !info.Value.IsNull() && !finish.IsNull() &&
      base::DateOf(info.Value.AsDateTime()).value < base::DateOf(finish.AsDateTime()).value)
    RedBold(info);
  // A finish date is overdue from the next day on; a job finishing today is not yet red.
  if (f == "ENDDATE" && !info.Value.IsNull() && base::Date().value > base::DateOf(info.Value.AsDateTime()).value)
    RedBold(info);
}

// Blanks day counts below 1, so a job that is on time shows an empty cell instead of 0 or a
// negative number. DrawScheduleCell relies on that blank to leave DAYSLATE unmarked.
base::Variant PositiveOrBlank(const db::TField& field) {
  if (field.IsNull() || field.AsFloat() < 1) return base::Variant::Null();
  return field.Value();
}

}  // namespace

// Builds the controls, the table with its columns and the handlers, but loads nothing; the caller
// runs Refresh. The order matters in places: the table's fields must exist before their events are
// set, and columns before they are looked up by name.
TfrmRescheduleJobs::TfrmRescheduleJobs(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      pool_(std::make_unique<core::TQueryPool>()),
      supplyAlloc_(std::make_unique<TSupplyAlloc>()),
      matAlloc_(std::make_unique<core::TMatAlloc>(false)) {
  loadTransaction_.SetConnection(pool_->Connection());
  updateTransaction_.SetConnection(pool_->Connection());
  SetName("frmRescheduleJobs");
  SetCaption("Job Schedule");
  SetBounds(0, 0, 1200, 640);
  auto* status = shell::PlaceControl<ui::TGroupBox>(this, this, "grpJobStatus", 8, 4, 180, 44);
  status->SetCaption("Job Status");
  rbReleased = shell::PlaceControl<ui::TRadioButton>(this, status, "rbReleased", 8, 18, 80, 20);
  rbReleased->SetCaption("Released");
  rbNew = shell::PlaceControl<ui::TRadioButton>(this, status, "rbNew", 96, 18, 70, 20);
  rbNew->SetCaption("New");
  // Ticked before OnClick is set, so that the initial choice does not start a load.
  rbReleased->SetChecked(true);
  rbReleased->OnClick = [this](ui::TComponent*) { StatusClick(); };
  rbNew->OnClick = [this](ui::TComponent*) { StatusClick(); };
  auto* demand = shell::PlaceControl<ui::TGroupBox>(this, this, "grpDemandType", 196, 4, 360, 44);
  demand->SetCaption("Demand Type");
  int left = 8;
  for (auto [box, name, caption] : {std::tuple{&chkCTO, "chkCTO", "CTO"},
                                    std::tuple{&chkSalesOrder, "chkSalesOrder", "Sales Order"},
                                    std::tuple{&chkJob, "chkJob", "Job"},
                                    std::tuple{&chkToStock, "chkToStock", "To Stock"}}) {
    *box = shell::PlaceControl<ui::TCheckBox>(this, demand, name, left, 18, 84, 20);
    (*box)->SetCaption(caption);
    (*box)->SetChecked(true);
    (*box)->OnClick = [this](ui::TComponent*) { DemandTypeClick(); };
    left += 88;
  }
  chkJobFilter = shell::PlaceControl<ui::TCheckBox>(this, this, "chkJobFilter", 564, 8, 200, 20);
  chkJobFilter->SetVisible(false);
  chkJobFilter->OnClick = [this](ui::TComponent*) { JobFilterClick(); };
  edtSearch = shell::PlaceControl<ui::TEdit>(this, this, "edtSearch", 564, 28, 160, 21);
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    // 13 is the Enter key, which runs the search.
    if (key == 13) SearchClick();
  };
  btnRefresh = coreui::MakeButton(this, this, "btnRefresh", "Refresh", "", 730, 26, 70);
  btnRefresh->OnClick = [this](ui::TComponent*) {
    Page = 1;
    Refresh();
  };
  auto* pages = shell::PlaceControl<ui::TPanel>(this, this, "pnlPages", 800, 20, 220, 34);
  coreui::PlacePagePanel(*this, pages, "< Prev", "Next >");
  btnTravelers = coreui::MakeButton(this, this, "btnTravelers", "&Travelers", "Print Travelers", 1024, 26, 80);
  popTravelers = new ui::TPopupMenu(this);
  popTravelers->Items()->AddItem("Print for this job only", [this](ui::TComponent*) { PrintTravelers(false); },
                                 "miPrintThisJob");
  popTravelers->Items()->AddItem("Print for all jobs in list", [this](ui::TComponent*) { PrintTravelers(true); },
                                 "miPrintAllJobs");
  btnTravelers->OnClick = [this](ui::TComponent*) { coreui::PopupMenuBelowControl(btnTravelers, popTravelers); };
  btnClose = CloseButton(this, "Cl&ose", 1110);
  btnLinks = coreui::MakeButton(this, this, "btnLinks", "&Links", "Where Used Inquiry", 1110, 36, 80);
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "&Output", "Output Grid", 1024, 4, 80);
  // The two columns left out hold only a picture or a button, which say nothing in an output.
  btnOutput->OnClick = [this](ui::TComponent*) {
    OutputVisibleColumns(*grdJobs, Caption(), {"StockStatus_IMG", "MATERIAL_BTN"});
  };
  links_ = std::make_unique<TLinkMenu>(this);
  popLinks = links_->Menu();
  // Gives the links the job of the current row, or an empty text when the list has none.
  links_->CurrentJob = [this] { return memJob_.IsEmpty() ? std::string() : memJob_.FieldByName("JOBNO").AsString(); };
  using L = coreui::TVyxFormLinker;
  links_->Add("Work Center Scheduling", "WorkCenterScheduling1", false,
              [](const std::string&) { TfrmWorkCentreScheduling::ShowWorkCentreSchedule(); });
  links_->Add("Job Control Panel", "MassReleaseClose1", true, [](const std::string& job) { L::ShowJobControlPanel(job); });
  links_->Add("Jobs", "ManufacturingJobs1", true, [this](const std::string& job) {
    if (L::ShowJobs(job)) Close();
  });
  links_->Add("Job Inquiry", "JobInquiry1", true, [](const std::string& job) { L::ShowJobInquiry(job); });
  // The item is kept in a member because UpdateLinks hides it for jobs that are not pegged to a
  // sales order. The order opened is the one in PEGGEDTO, not the job number handed in.
  miSalesOrders = links_->Add("Sales Orders", "OrderScreen1", true, [this](const std::string&) {
    if (L::ShowSalesOrders(memJob_.FieldByName("PEGGEDTO").AsString())) Close();
  });
  links_->Add("MRP Setting", "MRPSetup2", true,
              [this](const std::string&) { L::ShowMrpSettings(memJob_.FieldByName("REFID").AsString()); });
  btnLinks->OnClick = [this](ui::TComponent*) {
    UpdateLinks();
    coreui::PopupMenuBelowControl(btnLinks, popLinks);
  };
  lblRefreshNeeded = coreui::MakeLabel(this, this, "lblRefreshNeeded", "", 8, 52, 400);
  Stale = std::make_unique<coreui::TStaleListMark>(this, btnRefresh, lblRefreshNeeded, TMrpImages::RefreshPictures());
  sbStatus = shell::PlaceControl<ui::TStatusBar>(this, this, "sbStatus", 0, 620, 1200, 20);
  sbStatus->AddPanel("Job No: ", 200);
  sbStatus->AddPanel("Job Name: ", 400);
  dsJob.SetDataSet(&memJob_);
  grdJobs = ReadOnlyGrid(this, "grdJobs", dsJob, 72, "JOBNO");
  // Entries with a null caption become hidden columns. They carry values that the code needs for
  // the row, such as ORIGSTARDATE for the date check and JOBDAYS for working out the finish.
  DefineRows(memJob_, *grdJobs,
             {{"JOBNO", "Job No", TFieldType::ftString, 10},
              {"JOBSTATS", "Status", TFieldType::ftString, 10},
              {"JOBNAME", "Job Name", TFieldType::ftString, 60},
              {"REFID", "Primary Output", TFieldType::ftString, 30},
              {"DESCRIPT", "Description", TFieldType::ftString, 100},
              {"QTY", "Job Qty", TFieldType::ftFloat, 0},
              {"UNIT", "UM", TFieldType::ftString, 10},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"STARDATE", "Planned Start", TFieldType::ftDateTime, 0},
              {"DAYSPASTSTART", "Days Past Start", TFieldType::ftInteger, 0},
              {"MATERIAL", "Material", TFieldType::ftInteger, 0},
              {"MATERIAL_BTN", " ", TFieldType::ftInteger, 0},
              {"FIRSTSEQ_WORKCENTERNAME", "First WC", TFieldType::ftString, 30},
              {"EARLIESTFINISH", "Earliest Finish", TFieldType::ftDateTime, 0},
              {"RELEDATE", "Released", TFieldType::ftDateTime, 0},
              {"ENDDATE", "Job Finish", TFieldType::ftDateTime, 0},
              {"DAYSLATE", "Days Past Finish", TFieldType::ftFloat, 0},
              {"NEEDDATE", "Required", TFieldType::ftDateTime, 0},
              {"DAYSPASTREQ", "Days Past Req", TFieldType::ftInteger, 0},
              {"PRIORITY", "Priority", TFieldType::ftFloat, 0},
              {"ORDERPOLICY", "Order Policy", TFieldType::ftString, 30},
              {"DEMANDTYPE", "Demand Type", TFieldType::ftString, 20},
              {"DEPENDENCIES", "Dependencies", TFieldType::ftInteger, 0},
              {"StockStatus_IMG", "Stock Status", TFieldType::ftInteger, 0},
              {"MRPBATCH", "MRP Session", TFieldType::ftString, 20},
              {"PEGGEDTO", "CTO  SO No", TFieldType::ftString, 10},
              {"LINKED_CUSTNAME", "CTO Customer", TFieldType::ftString, 50},
              {"DATETYPE_DISPLAY", nullptr, TFieldType::ftString, 20},
              {"DATETYPE", nullptr, TFieldType::ftString, 20},
              {"USDF1", nullptr, TFieldType::ftString, 10},
              {"BOMMETHOD", nullptr, TFieldType::ftString, 30},
              {"ORIGSTARDATE", nullptr, TFieldType::ftDateTime, 0},
              {"ACTQTY", nullptr, TFieldType::ftFloat, 0},
              {"PEGGLINEID", nullptr, TFieldType::ftFloat, 0},
              {"JOBDAYS", nullptr, TFieldType::ftFloat, 0},
              {"JOBDETNO", nullptr, TFieldType::ftFloat, 0},
              {"LINENO", nullptr, TFieldType::ftFloat, 0},
              {"FIRSTSEQ_ISSUBCON", nullptr, TFieldType::ftString, 1}});
  // Gives up 22 of height at the bottom, where the status bar stands.
  grdJobs->SetHeight(grdJobs->Height() - 22);
  grdJobs->ColumnByFieldName("JOBNAME")->SetVisible(false);
  // Of the cells only the planned start of a NEW job takes typing (UpdateControls); the row so edited is
  // checked and written when posted.
  grdJobs->ReadOnly = false;
  grdJobs->PostEditsAsEnded = false;  // typed starts wait for Save, which asks about them on closing
  // Locks each column first; UpdateControls then unlocks STARDATE alone, and only while NEW jobs
  // are listed.
  for (int i = 0; i < grdJobs->ColumnCount(); ++i) grdJobs->Columns(i)->ReadOnly = true;
  // Checks just the work day as the text is taken over. The limits that depend on the stored date
  // wait for CheckEditedRow, when the row is posted.
  memJob_.FieldByName("STARDATE").OnValidate = [this](db::TField& start) {
    if (Loading || start.IsNull()) return;
    const base::TDateTime day = base::DateOf(start.AsDateTime());
    if (!core::TWorkDaysUtils::IsWorkDay(&workDays_, day))
      throw core::EVyxError(base::ShortDateTimeText(day) + " is not a work day.");
  };
  for (const char* field : {"STARDATE", "ENDDATE"})
    memJob_.FieldByName(field).OnChange = [this](db::TField&) {
      // Separates the planner's edits from values set by the load. CheckEditedRow and the
      // AfterPost handler do nothing without this flag.
      if (!Loading) datesEdited_ = true;
    };
  memJob_.AfterCancel = [this](db::TDataSet&) { datesEdited_ = false; };
  memJob_.BeforePost = [this](db::TDataSet&) { CheckEditedRow(); };
  memJob_.AfterPost = [this](db::TDataSet&) {
    // Rows posted by BuildRow pass here too and must not be written back to the database.
    if (Loading || !datesEdited_) return;
    // Cleared before WriteDates, because that call reloads the table and so posts into it again. A
    // null finish is passed as the zero date, which WriteDates stores as null.
    datesEdited_ = false;
    WriteDates(memJob_.FieldByName("JOBNO").AsString(), memJob_.FieldByName("STARDATE").AsDateTime(),
               memJob_.FieldByName("ENDDATE").IsNull() ? base::TDateTime{} : memJob_.FieldByName("ENDDATE").AsDateTime());
  };
  // An earlier refusal stands and saves the planner the question.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = canClose && SettlePendingChanges(true); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  grdJobs->OnFocusedRowChanged = [this](ui::TComponent*) { ShowStatusBar(); };
  grdJobs->ColumnByFieldName("PRIORITY")->DisplayFormat = "0.##;-0.##";
  // Material: its picture with "Available" or "Shortage" (none for a later shortage); never the state number.
  ShowImageColumn(grdJobs->ColumnByFieldName("MATERIAL"), [](int state) {
    switch (state) {
      case 2: return TMrpImages::Index(TMrpImage::Available);
      case 3: return TMrpImages::Index(TMrpImage::Shortage);
      case 4: return TMrpImages::Index(TMrpImage::AvailableLater);
      case 5: return TMrpImages::Index(TMrpImage::ShortageLater);
      default: return -1;
    }
  }, true);
  // Replaces the state number by its words. A later shortage, state 5, falls into the empty text
  // and shows its picture alone.
  grdJobs->ColumnByFieldName("MATERIAL")->OnGetText = [](ui::TGridColumn&, int, std::string& text) {
    text = text == "2" || text == "4" ? "Available" : text == "3" ? "Shortage" : "";
  };
  ShowImageColumn(grdJobs->ColumnByFieldName("PRIORITY"),
                  [](int) { return TMrpImages::Index(TMrpImage::PriorityOnTime); }, true);
  ShowImageColumn(grdJobs->ColumnByFieldName("DEPENDENCIES"), WhenOne(TMrpImage::Dependencies));
  ShowImageColumn(grdJobs->ColumnByFieldName("StockStatus_IMG"), WhenOne(TMrpImage::StockStatus));
  grdJobs->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { DrawScheduleCell(info); };
  // The date columns' drop-down buttons open the change-date pop-up under the cell.
  for (const char* field : {"STARDATE", "ENDDATE"}) {
    ui::TGridColumn* column = grdJobs->ColumnByFieldName(field);
    // UpdateControls addresses this button as Buttons[0], so it must stay the first.
    column->Buttons = {ui::TEditButton{"", ui::TEditButtonKind::bkDown, true, true, "", -1}};
    column->OnButtonClick = [this](ui::TGridColumn& c, int) { OpenChangeDate(&c); };
  }
  // The material allocation opens from the Material cell and from the button beside it; the first sequence
  // from the First WC cell's drop-down button.
  auto showMaterial = [this] {
    // Material is allocated only when NEW jobs are loaded, so there is nothing to open for
    // released ones.
    if (memJob_.IsEmpty() || ReleasedMode()) return;
    ShowJobMaterialAllocation(memJob_.FieldByName("JOBNO").AsString(), *matAlloc_,
                              memJob_.FieldByName("STARDATE").AsDateTime());
  };
  ui::TGridColumn* materialButton = grdJobs->ColumnByFieldName("MATERIAL_BTN");
  materialButton->Buttons = {ui::TEditButton{"", ui::TEditButtonKind::bkEllipsis, true, true, "Material Allocation", -1}};
  materialButton->OnButtonClick = [showMaterial](ui::TGridColumn&, int) { showMaterial(); };
  ui::TGridColumn* firstWc = grdJobs->ColumnByFieldName("FIRSTSEQ_WORKCENTERNAME");
  firstWc->Buttons = {ui::TEditButton{"", ui::TEditButtonKind::bkDown, true, true, "First Sequence", -1}};
  firstWc->OnButtonClick = [this](ui::TGridColumn&, int) { ShowFirstSequence(); };
  // One handler serves the clickable cells, chosen by the focused column. An item screen needs a
  // non-blank REFID. Dependencies open only when the row has the mark: a CTO job shows its CTO
  // information, another job the supply tree.
  grdJobs->OnClick = [this, showMaterial](ui::TComponent*) {
    ui::TGridColumn* column = grdJobs->FocusedColumn();
    if (!column || memJob_.IsEmpty() || Loading) return;
    const std::string jobNo = memJob_.FieldByName("JOBNO").AsString();
    if (column->FieldName() == "MATERIAL")
      showMaterial();
    else if (column->FieldName() == "PRIORITY")
      ShowRemJobDaysInquiry(jobNo);
    else if (column->FieldName() == "StockStatus_IMG" && !base::Trim(memJob_.FieldByName("REFID").AsString()).empty())
      coreui::ShowStockStatus(memJob_.FieldByName("REFID").AsString(), 2, 0,
                              memJob_.FieldByName("JOBDETNO").AsFloat());
    else if (column->FieldName() == "DEPENDENCIES" && memJob_.FieldByName("DEPENDENCIES").AsInteger() == 1 &&
             memJob_.FieldByName("DEMANDTYPE").AsString() == "CTO")
      jobs::ShowCtoJobInfo(memJob_.FieldByName("PEGGEDTO").AsString(), memJob_.FieldByName("PEGGLINEID").AsFloat());
    else if (column->FieldName() == "DEPENDENCIES" && memJob_.FieldByName("DEPENDENCIES").AsInteger() == 1)
      TfrmSupplyTree::ShowSupplyTree(*supplyAlloc_, false, memJob_.FieldByName("REFID").AsString(),
                                     memJob_.FieldByName("LINENO").AsFloat(), jobNo);
  };
  ApplyMode();
  core::TSysDefUtils::ApplyWindowState("SCREENJOBSCHEDULE", *this);
}

TfrmRescheduleJobs::~TfrmRescheduleJobs() {
  // The allocations' statements run on the screen's transactions, which must outlive them.
  matAlloc_.reset();
  supplyAlloc_.reset();
  pool_.reset();
}

TfrmRescheduleJobs* TfrmRescheduleJobs::Instance() { return FindInstance<TfrmRescheduleJobs>(); }

// An open screen is replaced rather than reused, once its pending date change is settled. A filter
// job is looked up before anything is loaded, and an unknown job or one that is neither NEW nor
// RELEASED raises an error. In both cases the form is freed first, since it has not been shown and
// would otherwise linger as the single instance.
void TfrmRescheduleJobs::ShowJobSchedule(const std::string& jobNo) {
  if (Instance()) {
    ActivateInstance<TfrmRescheduleJobs>();
    if (!Instance()->SettlePendingChanges(false)) return;  // a kept date change keeps the open screen
    Instance()->Free();
    // Lets waiting messages run before the next instance is created.
    ui::Application().ProcessMessages();
  }
  auto* form = CreateSingleInstance<TfrmRescheduleJobs>();
  form->JobFilter = base::Trim(jobNo);
  if (!form->JobFilter.empty()) {
    // A copy, because the error texts are built after the form that holds JobFilter has been
    // freed.
    const std::string job = form->JobFilter;
    const std::string status = core::TJobUtils::GetJobStatus(job);
    if (status.empty()) {
      form->Free();
      throw core::EVyxError(job + " is not a valid Job.");
    }
    if (status != "NEW" && status != "RELEASED") {
      form->Free();
      throw core::EVyxError(job + " is not a NEW or RELEASED Job.");
    }
    form->JobFilterStatus = status;
  }
  form->Refresh();
  form->Show();
}

bool TfrmRescheduleJobs::AllDemandTypes() const {
  return chkCTO->Checked() && chkSalesOrder->Checked() && chkJob->Checked() && chkToStock->Checked();
}

// Matches the texts that DemandType returns. Any other text falls to the To Stock box, so a row
// always has a box that decides about it.
ui::TCheckBox* TfrmRescheduleJobs::DemandBox(const std::string& demandType) {
  if (demandType == "CTO") return chkCTO;
  if (demandType == "Sales Order") return chkSalesOrder;
  if (demandType == "Job") return chkJob;
  return chkToStock;
}

// Works out what the job's supply is used for, strongest claim first. Make-to-order gives "CTO" at
// once. Among the job's own supply records a sales order ends the search, while a demanding job is
// only noted: a job record followed by a sales order record still gives "Sales Order". Purchase
// orders are skipped, and no match means "To Stock".
std::string TfrmRescheduleJobs::DemandType(const TSupplyAlloc& alloc, const std::string& jobNo, bool makeToOrder) {
  if (makeToOrder) return "CTO";
  std::string type = "To Stock";
  for (int i = 0; i < alloc.Records.Count(); ++i) {
    const TSupplyRec& r = *alloc.Records[i];
    if (r.IsPO || r.HeaderRef != jobNo) continue;
    if (r.IsSalesOrder) return "Sales Order";
    if (!r.DemandJobNo.empty()) type = "Job";
  }
  return type;
}

// More than a query: hiding the cell editor hands the typed text to the field, and the field's
// validation may refuse it by throwing. Callers must be ready for that, as SettlePendingChanges
// is.
bool TfrmRescheduleJobs::HasPendingChanges() {
  if (grdJobs->InplaceEditor()) grdJobs->HideEditor();
  return memJob_.IsEditing();
}

// Returns true when nothing is pending any more and the caller may go on. Refused text or a
// cancelled question returns false and leaves the row in edit. Answering No discards the edit, and
// answering Yes posts it, which runs CheckEditedRow and then WriteDates.
bool TfrmRescheduleJobs::SettlePendingChanges(bool closing) {
  try {
    if (!HasPendingChanges()) return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtInformation, ui::mbOK);  // the typed text was refused
    return false;
  }
  const ui::TModalResult answer =
      coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(kJobSchedulePendingQuestion, ui::TMsgDlgType::mtConfirmation);
  if (answer == ui::mrNo) {
    memJob_.Cancel();
    return true;
  }
  if (answer != ui::mrYes) return false;
  try {
    memJob_.Post();
  } catch (const std::exception& e) {
    // On closing, a refused post is shown and the screen stays open; otherwise the error goes on
    // to the caller.
    if (!closing) throw;
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  return true;
}

// Returns the reason for refusing the day, or an empty text when it is allowed. Both dates are
// expected without a time. A start already in the past may stay as it is, so a job planned for
// last week can be posted with that same day but not moved to yesterday. The unchanged day must
// still be a work day.
std::string TfrmRescheduleJobs::PlannedStartRefusal(base::TDateTime day, base::TDateTime current) {
  const base::TDateTime today = core::GetServerDate();
  if (day.value != current.value && day.value < today.value)
    return "You may not change Planned Start to a date earlier than today.";
  if (day.value > today.value + kMaxStartDaysAhead)
    return "You may not change Planned Start to a date greater than one year from today.";
  if (!core::TWorkDaysUtils::IsWorkDay(&workDays_, day)) return base::ShortDateTimeText(day) + " is not a work day.";
  return {};
}

// Runs before the post, and throwing here keeps the row in edit. The day is compared with
// ORIGSTARDATE, the start as loaded, because STARDATE already holds the typed one. An accepted
// start also moves the finish, worked out from the job's days, so that AfterPost writes a matching
// pair.
void TfrmRescheduleJobs::CheckEditedRow() {
  if (Loading || !datesEdited_ || ReleasedMode()) return;
  db::TField& start = memJob_.FieldByName("STARDATE");
  if (start.IsNull()) throw core::EVyxError("Planned Start must have a value.");
  const base::TDateTime day = base::DateOf(start.AsDateTime());
  const db::TField& loaded = memJob_.FieldByName("ORIGSTARDATE");
  const std::string refusal =
      PlannedStartRefusal(day, loaded.IsNull() ? base::TDateTime{} : base::DateOf(loaded.AsDateTime()));
  if (!refusal.empty()) throw core::EVyxError(refusal);
  memJob_.FieldByName("ENDDATE")
      .SetAsDateTime(core::TJobUtils::GetJobFinishDateFromStartDate(day, memJob_.FieldByName("JOBDAYS").AsFloat()));
}

// Reloads the list and settles the screen afterwards. Loading goes on first, so that emptying and
// refilling the table raises no checks or writes. A failure is shown here and not thrown, and
// RefreshNeeded then keeps its value. afterDateChange narrows the allocation to the current row's
// item and job.
void TfrmRescheduleJobs::Refresh(bool afterDateChange) {
  Loading = true;
  datesEdited_ = false;
  coreui::ShowPleaseWait("Updating Required Dates...", "Job Schedule");
  try {
    LoadSchedule(afterDateChange);
    coreui::HidePleaseWait();
  } catch (const std::exception& e) {
    coreui::HidePleaseWait();
    // The grid and the screen's events come back even when the load failed.
    memJob_.EnableControls();
    Loading = false;
    UpdateControls();
    core::ShowErrorBox(e.what());
    return;
  }
  // With a filter the cursor goes to the filtered job, or to the first row if that job is not in
  // the list; without one it goes to the first row.
  if (!memJob_.IsEmpty() && !(JobFilter.empty() || memJob_.Locate("JOBNO", base::Variant(JobFilter))))
    memJob_.First();
  else if (!memJob_.IsEmpty() && JobFilter.empty())
    memJob_.First();
  UpdateControls();
  ShowStatusBar();
  Loading = false;
  RefreshNeeded = false;
  Stale->SetStale(false);
}

void TfrmRescheduleJobs::LoadSchedule(bool afterDateChange) {
  if (!chkCTO->Checked() && !chkSalesOrder->Checked() && !chkJob->Checked() && !chkToStock->Checked()) {
    ui::MessageDlg("Please choose at least one Demand Type", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // A row's demand type is known only once BuildRow has looked at the allocation, so the query
  // cannot filter by it. Paging with a box unticked would give pages of uneven length, hence the
  // whole list is read in that case.
  const bool paging = Paginate && AllDemandTypes();
  std::string itemFilter, jobFilter;
  // Read before the table is emptied, as the current row is gone after that.
  if (afterDateChange && !memJob_.IsEmpty()) {
    itemFilter = memJob_.FieldByName("REFID").AsString();
    jobFilter = memJob_.FieldByName("JOBNO").AsString();
  }
  memJob_.DisableControls();
  memJob_.EmptyTable();
  if (!JobFilter.empty()) {
    // The job's status may have changed since the filter was set, so it is read again and the
    // matching radio button follows it. Loading keeps StatusClick from taking this for a click and
    // clearing the filter.
    const std::string status = core::TJobUtils::GetJobStatus(JobFilter);
    if (status == "NEW") {
      rbNew->SetChecked(true);
    } else {
      rbReleased->SetChecked(true);
      if (status != "RELEASED") JobFilterStatus.clear();
    }
  }
  // Taken only now, because the filter may just have switched the radio button.
  const bool released = ReleasedMode();
  InTransaction(loadTransaction_, [&] {
    // The allocations come before the cursor loop, because BuildRow reads demand type,
    // dependencies and material state from them. They run in the same transaction as the list
    // query.
    supplyAlloc_->Allocate(2, itemFilter, &loadTransaction_);
    if (!released) matAlloc_->AllocateMaterials(&loadTransaction_, jobFilter);
    if (released) remJobDays_.Load(&loadTransaction_);
    auto cursor = pool_->NewCursor();
    cursor->SetTransaction(&loadTransaction_);
    cursor->SQL = std::string("select ") + (paging ? "first :FIRST skip :SKIP " : "") + "* from " +
                  (released ? "SP_JOBSCHEDULE_RELEASED" : "SP_JOBSCHEDULE_NEW") + "(:A_JOBNO, :A_SEARCH)";
    if (JobFilter.empty())
      cursor->ParamByName("A_JOBNO").Clear();
    else
      cursor->ParamByName("A_JOBNO").SetAsString(JobFilter);
    cursor->ParamByName("A_SEARCH").SetAsString(base::Trim(SearchText));
    if (paging) {
      // Asks for one row more than a page to learn whether another page follows. With 100 rows to
      // a page, page 3 skips 200 and asks for 101.
      cursor->ParamByName("FIRST").SetAsInteger(PageSize + 1);
      cursor->ParamByName("SKIP").SetAsInteger((Page - 1) * PageSize);
    }
    int rows = 0;
    for (cursor->First(); !cursor->Eof(); cursor->Next()) {
      BuildRow(*cursor, released);
      ++rows;
    }
    cursor->Close();
    MorePages = paging && rows > PageSize;
    // The extra row only proved that there is a next page and is taken out again.
    if (MorePages) {
      memJob_.Last();
      memJob_.Delete();
    }
  });
  // A filtered job must not vanish because its demand type is unticked, so its box is ticked
  // before DeleteUncheckedDemand runs. Loading keeps the box's click handler from clearing the
  // filter.
  if (!JobFilter.empty() && memJob_.Locate("JOBNO", base::Variant(JobFilter))) {
    ui::TCheckBox* box = DemandBox(memJob_.FieldByName("DEMANDTYPE").AsString());
    if (!box->Checked()) {
      Loading = true;
      box->SetChecked(true);
    }
  }
  DeleteUncheckedDemand();
  ApplyMode();
  memJob_.EnableControls();
}

// Appends and posts one list row from the cursor's current row. It needs the allocations of this
// load: supplyAlloc_ for both lists, remJobDays_ for released jobs and matAlloc_ for new ones.
// Fields that belong to the other list are left unset, and ApplyMode hides their columns.
void TfrmRescheduleJobs::BuildRow(core::TQueryPoolCursor& row, bool released) {
  db::TDataSet& source = *row.Statement();
  AppendFields(memJob_, source,
               {"JOBNO", "JOBSTATS", "JOBNAME", "PEGGEDTO", "UNIT", "USDF1", "STARDATE", "RELEDATE", "ENDDATE",
                "REFID", "DESCRIPT", "BOMMETHOD", "QTY", "ACTQTY", "DATETYPE", "DATETYPE_DISPLAY", "PEGGLINEID",
                "NEEDDATE", "JOBDETNO", "LINENO", "LINKED_CUSTNAME"});
  const std::string jobNo = row.FieldByName("JOBNO").AsString();
  memJob_.FieldByName("StockStatus_IMG").SetAsInteger(1);
  // A second copy of the start, which stays as loaded when the planner types over STARDATE.
  memJob_.FieldByName("ORIGSTARDATE").SetValue(row.FieldByName("STARDATE").Value());
  memJob_.FieldByName("JOBDAYS").SetValue(row.FieldByName("JOBS_JOBDAYS").Value());
  memJob_.FieldByName("DAYSPASTREQ").SetValue(PositiveOrBlank(row.FieldByName("DAYSPASTREQ")));
  const db::TField& batch = row.FieldByName("MRPBATCH_ID");
  // A job without an MRP batch was not made by a session and is shown as "Manual".
  memJob_.FieldByName("MRPBATCH").SetAsString(batch.IsNull() ? "Manual" : base::FloatToStr(batch.AsFloat()));
  memJob_.FieldByName("ORDERPOLICY")
      .SetAsString(items::TItemUtils::GetOrderPolicyName(row.FieldByName("ITEM_ORDERPOLICY").AsInteger()));
  memJob_.FieldByName("DEMANDTYPE")
      .SetAsString(DemandType(*supplyAlloc_, jobNo, row.FieldByName("MAKETOORDER").AsString() == "T"));
  // Becomes 1 when the job's primary output supplies another job. The picture and the click
  // handler both test for exactly 1.
  int dependencies = 0;
  for (int i = 0; i < supplyAlloc_->Records.Count(); ++i) {
    const TSupplyRec& r = *supplyAlloc_->Records[i];
    if (!r.IsPO && r.HeaderRef == jobNo && !r.DemandJobNo.empty() && r.PrimaryOutput) dependencies = 1;
  }
  memJob_.FieldByName("DEPENDENCIES").SetAsInteger(dependencies);
  if (released) {
    const db::TField& remProd = row.FieldByName("REMPRODDAYS");
    // The query's own figure wins; the days loaded by LoadSchedule only fill in for a null.
    const double remProdDays = remProd.IsNull() ? remJobDays_.GetRemJobDays(jobNo) : remProd.AsFloat();
    // Days left until required minus production days left, to two decimals: 5.25 - 7.5 gives
    // -2.25, and 10 - 3.333 gives 6.67. A negative priority means more work than time.
    memJob_.FieldByName("PRIORITY")
        .SetValue(std::round((row.FieldByName("REMREQDAYS").AsFloat() - remProdDays) * 100) / 100);
    memJob_.FieldByName("DAYSLATE").SetValue(PositiveOrBlank(row.FieldByName("DAYSPASTFINISH")));
    memJob_.FieldByName("REMQTY").SetValue(row.FieldByName("REMQTY").Value());
  } else {
    const base::TDateTime start = row.FieldByName("STARDATE").AsDateTime();
    const bool byToday = base::DateOf(start).value <= base::Date().value;
    core::TMatAllocJob* job = matAlloc_->FindJob(jobNo);
    // A job the allocation did not list is added, so that there is an entry to read the state
    // from.
    if (!job) job = matAlloc_->AddJob(jobNo);
    memJob_.FieldByName("MATERIAL").SetAsInteger(MaterialState(job->FullyAllocated, byToday));
    memJob_.FieldByName("FIRSTSEQ_WORKCENTERNAME").SetValue(row.FieldByName("FIRSTSEQ_WORKCENTERNAME").Value());
    memJob_.FieldByName("FIRSTSEQ_ISSUBCON").SetValue(row.FieldByName("FIRSTSEQ_ISSUBCON").Value());
    memJob_.FieldByName("DAYSPASTSTART").SetValue(PositiveOrBlank(row.FieldByName("DAYSPASTSTART")));
    memJob_.FieldByName("EARLIESTFINISH").SetValue(row.FieldByName("EARLIESTFINISH").Value());
  }
  memJob_.Post();
}

// Does nothing while the four boxes are ticked. Delete brings the following row under the cursor,
// so Next is called only for a row that is kept; calling it after a delete would skip one.
void TfrmRescheduleJobs::DeleteUncheckedDemand() {
  if (AllDemandTypes()) return;
  memJob_.First();
  while (!memJob_.Eof()) {
    if (DemandBox(memJob_.FieldByName("DEMANDTYPE").AsString())->Checked())
      memJob_.Next();
    else
      memJob_.Delete();
  }
}

// Shows the columns of the chosen list and hides those of the other. It changes nothing but the
// grid, so it can be run again at any time after the columns exist.
void TfrmRescheduleJobs::ApplyMode() {
  const bool released = ReleasedMode();
  grdJobs->ColumnByFieldName("JOBSTATS")->SetVisible(false);
  for (const char* field : {"REMQTY", "RELEDATE", "ENDDATE", "DAYSLATE", "PRIORITY"})
    grdJobs->ColumnByFieldName(field)->SetVisible(released);
  for (const char* field : {"FIRSTSEQ_WORKCENTERNAME", "DAYSPASTSTART", "MATERIAL", "MATERIAL_BTN", "EARLIESTFINISH"})
    grdJobs->ColumnByFieldName(field)->SetVisible(!released);
  grdJobs->ColumnByFieldName("MATERIAL")->SetWidth(83);
}

void TfrmRescheduleJobs::UpdateControls() {
  btnTravelers->SetEnabled(ReleasedMode());
  ui::TGridColumn* start = grdJobs->ColumnByFieldName("STARDATE");
  start->ReadOnly = ReleasedMode();
  // A released job keeps its start, so the drop-down button goes together with the typing.
  start->Buttons[0].Visible = !ReleasedMode();
  coreui::TPagePanel panel{pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize};
  panel.AllRecordsWhenOnePage = true;
  panel.Update(Paginate, Page, MorePages, PageSize);
  chkJobFilter->SetVisible(!JobFilter.empty());
  if (!JobFilter.empty()) {
    chkJobFilter->SetCaption("Job Filter:  " + JobFilter);
    // The former value is put back rather than false, because Refresh calls this while it is still
    // loading.
    const bool loading = Loading;
    Loading = true;  // ticking it is not the user's click
    chkJobFilter->SetChecked(true);
    Loading = loading;
  }
}

// The general update runs first and the Sales Orders item is then hidden if the row is not pegged
// to a sales order, so the narrower rule has the last word.
void TfrmRescheduleJobs::UpdateLinks() {
  links_->Update();
  const std::string peggedTo = memJob_.IsEmpty() ? std::string() : memJob_.FieldByName("PEGGEDTO").AsString();
  if (peggedTo.empty() || core::TJobUtils::GetJobClassGroup(peggedTo) != "Sales Orders")
    miSalesOrders->SetVisible(false);
}

void TfrmRescheduleJobs::ShowStatusBar() {
  const bool row = !memJob_.IsEmpty();
  sbStatus->SetPanelText(0, "Job No: " + (row ? memJob_.FieldByName("JOBNO").AsString() : std::string()));
  sbStatus->SetPanelText(1, "Job Name: " + (row ? memJob_.FieldByName("JOBNAME").AsString() : std::string()));
}

// Loading is tested so that a click during a load cannot start a second one; the same holds for
// the next page.
void TfrmRescheduleJobs::btnPrevClick() {
  if (Loading || Page <= 1) return;
  --Page;
  Refresh();
}

void TfrmRescheduleJobs::btnNextClick() {
  if (Loading || !MorePages) return;
  ++Page;
  Refresh();
}

void TfrmRescheduleJobs::miPaginateClick() {
  // Turning paging on or off starts again at page 1, since the old page number means nothing in
  // the other layout.
  Paginate = !Paginate;
  Page = 1;
  Refresh();
}

void TfrmRescheduleJobs::miEditPageSizeClick() {
  const int size = coreui::TfrmEditPageSize::AskPageSize(PageSize);
  // A size below 1 or the same size leaves the list alone. A new size restarts at page 1, because
  // the old page would begin at another row.
  if (size < 1 || size == PageSize) return;
  PageSize = size;
  Page = 1;
  Refresh();
}

void TfrmRescheduleJobs::SearchClick() {
  SearchText = base::Trim(edtSearch->Text());
  Page = 1;
  Refresh();
}

// A click on Released or New gives up the job filter; if it were kept, LoadSchedule would set the
// radio button back to that job's status. Paging returns to 100 rows from page 1.
void TfrmRescheduleJobs::StatusClick() {
  if (Loading) return;
  JobFilter.clear();
  JobFilterStatus.clear();
  Page = 1;
  PageSize = 100;
  Paginate = true;
  Refresh();
}

// Only marks the list as out of date and leaves the reload to the planner, who may want to tick
// several boxes first. The job filter goes, as the reload would otherwise tick that job's box
// again.
void TfrmRescheduleJobs::DemandTypeClick() {
  if (Loading) return;
  JobFilter.clear();
  RefreshNeeded = true;
  Stale->SetStale(true);
}

// The box is visible only while a filter is set, so the planner's click on it means removing the
// filter.
void TfrmRescheduleJobs::JobFilterClick() {
  if (Loading) return;
  JobFilter.clear();
  JobFilterStatus.clear();
  Page = 1;
  Refresh();
}

void TfrmRescheduleJobs::OpenChangeDate(ui::TGridColumn* column) {
  if (memJob_.IsEmpty()) return;
  const bool start = column->FieldName() == "STARDATE";
  if (start && ReleasedMode()) return;  // a released job keeps its start
  ShowChangeDate(column,
                 std::string(start ? "Change Planned Start for " : "Change Job Finish for ") +
                     memJob_.FieldByName("JOBNO").AsString(),
                 [this](ui::TGridColumn* c, base::TDateTime d) { DateChosen(c, d); }, this);
}

// The pop-up reports its column with the date, and the column decides which of the two dates is
// changed.
void TfrmRescheduleJobs::DateChosen(ui::TGridColumn* column, base::TDateTime date) {
  const bool done = column->FieldName() == "STARDATE" ? ChangePlannedStart(date) : ChangeJobFinish(date);
  if (!done) OpenChangeDate(column);  // refused or cleared: the pop-up opens again
}

// Returns false when the date was refused or cleared, a zero value meaning cleared, and DateChosen
// then opens the pop-up again. A true result means that the write was tried; a failing write has
// shown its own message.
bool TfrmRescheduleJobs::ChangePlannedStart(base::TDateTime date) {
  if (memJob_.IsEmpty() || date.value == 0) return false;
  // Cancelling before STARDATE is read also makes sure that the day is compared with the loaded
  // start.
  memJob_.Cancel();  // the chosen date takes the place of one typed and not yet saved
  const base::TDateTime day = base::DateOf(date);
  const base::TDateTime current = base::DateOf(memJob_.FieldByName("STARDATE").AsDateTime());
  const std::string refusal = PlannedStartRefusal(day, current);
  if (!refusal.empty()) {
    core::ShowErrorBox(refusal);
    return false;
  }
  base::TDateTime finish = memJob_.FieldByName("ENDDATE").AsDateTime();
  // A NEW job's finish is worked out afresh from its days, as in CheckEditedRow, so typing and
  // choosing a date give the same result.
  if (!ReleasedMode())
    finish = core::TJobUtils::GetJobFinishDateFromStartDate(day, memJob_.FieldByName("JOBDAYS").AsFloat());
  WriteDates(memJob_.FieldByName("JOBNO").AsString(), day, finish);
  return true;
}

// The finish must be a work day and, for a released job, not before its release; the release day
// itself is accepted. The start is written back unchanged, because WriteDates sets both columns.
bool TfrmRescheduleJobs::ChangeJobFinish(base::TDateTime date) {
  if (memJob_.IsEmpty() || date.value == 0) return false;
  const base::TDateTime day = base::DateOf(date);
  if (!core::TWorkDaysUtils::IsWorkDay(&workDays_, day)) {
    core::ShowErrorBox(base::ShortDateTimeText(day) + " is not a work day.");
    return false;
  }
  const db::TField& released = memJob_.FieldByName("RELEDATE");
  if (ReleasedMode() && !released.IsNull() && day.value < base::DateOf(released.AsDateTime()).value) {
    core::ShowErrorBox("Job Finish may not be before the Released date.");
    return false;
  }
  // Comes after the checks, so a refused finish does not cost the planner a pending edit.
  memJob_.Cancel();
  WriteDates(memJob_.FieldByName("JOBNO").AsString(), memJob_.FieldByName("STARDATE").AsDateTime(), day);
  return true;
}

// Updates both dates in a transaction of their own, then reloads the list. If the update fails,
// the message is shown and the list is left without a reload.
void TfrmRescheduleJobs::WriteDates(const std::string& jobNo, base::TDateTime start, base::TDateTime finish) {
  try {
    InTransaction(updateTransaction_, [&] {
      auto cursor = pool_->NewCursor();
      cursor->SetTransaction(&updateTransaction_);
      cursor->SQL = "update JOBS set ENDDATE = :ENDDATE, STARDATE = :STARDATE where JOBNO = :JOBNO";
      // The zero date stands for no finish and is stored as null.
      if (finish.value == 0)
        cursor->ParamByName("ENDDATE").Clear();
      else
        cursor->ParamByName("ENDDATE").SetAsDateTime(finish);
      cursor->ParamByName("STARDATE").SetAsDateTime(start);
      cursor->ParamByName("JOBNO").SetAsString(jobNo);
      cursor->Execute();
    });
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  // The reload reallocates only the changed job's item (and, for NEW jobs, that job's material).
  Refresh(true);
  // Refresh puts the cursor on the first row or the filtered job, so the changed job is looked up
  // again.
  memJob_.Locate("JOBNO", base::Variant(jobNo));
}

// Opens the panel for a NEW job and returns whether it did. Subcontracted and in-house sequences
// come from different queries, but both name their columns with FIRSTSEQ_, so one panel reads
// either.
bool TfrmRescheduleJobs::ShowFirstSequence() {
  if (memJob_.IsEmpty() || ReleasedMode()) return false;
  const std::string jobNo = memJob_.FieldByName("JOBNO").AsString();
  const bool subcontracted = memJob_.FieldByName("FIRSTSEQ_ISSUBCON").AsString() == "T";
  if (subcontracted) {
    FirstSequence = core::OpenRoutineQuery(SubconSequenceSql("FIRSTSEQ_", jobNo));
    if (FirstSequence->Eof()) return false;
  } else {
    FirstSequence =
        core::OpenRoutineQuery("select * from SP_JOB_STAGE_1STSEQ_WC_Q_TOTAL(" + core::SqlStr(jobNo) + ")");
    // The procedure may answer with a row whose reference is 0, which counts as no sequence just
    // like an empty result.
    if (FirstSequence->Eof() || FirstSequence->FieldByName("FIRSTSEQ_REFNO").AsFloat() == 0) {
      ui::MessageDlg("There is no non-subcontract first sequence", ui::TMsgDlgType::mtInformation, ui::mbOK);
      return false;
    }
  }
  FirstSequencePanel = ShowSequencePanel(this, grdJobs->ColumnByFieldName("FIRSTSEQ_WORKCENTERNAME"),
                                         "First Sequence", *FirstSequence, "FIRSTSEQ_", subcontracted);
  return true;
}

// Returns the current job, or the jobs of the loaded rows in list order; with paging on, that is
// one page. The walk moves the cursor, so the row number is kept and restored while the grid is
// held still.
std::vector<std::string> TfrmRescheduleJobs::TravelerJobs(bool allJobs) {
  std::vector<std::string> jobs;
  if (memJob_.IsEmpty()) return jobs;
  if (!allJobs) return {memJob_.FieldByName("JOBNO").AsString()};
  const int at = memJob_.RecNo();
  memJob_.DisableControls();
  for (memJob_.First(); !memJob_.Eof(); memJob_.Next()) jobs.push_back(memJob_.FieldByName("JOBNO").AsString());
  memJob_.SetRecNo(at);
  memJob_.EnableControls();
  return jobs;
}

void TfrmRescheduleJobs::PrintTravelers(bool allJobs) {
  const std::vector<std::string> jobs = TravelerJobs(allJobs);
  if (jobs.empty()) {
    ui::MessageDlg("There are no jobs in the list.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The report takes the jobs as one text parted by commas: three jobs A, B and C become "A,B,C",
  // with no comma in front of the first.
  std::string list;
  for (const std::string& job : jobs) list += (list.empty() ? "" : ",") + job;
  shell::StartReportRunner("TRAV", list);
}

}  // namespace mrp
