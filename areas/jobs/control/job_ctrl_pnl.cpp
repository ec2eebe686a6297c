/*
 * Runs a panel with three lists of jobs, to be released, in process and to be closed, of which the
 * radio group shows one at a time. A load builds the SQL for the current action, copies the rows
 * into an in-memory list, fills calculated columns on the way and cuts off the surplus row that
 * betrays a next page. Ticks stay in memory until Update posts them job by job with an audit
 * event, after which the list is loaded again. While ticks are pending the radio group is locked,
 * so the pending counters and the lock have to move together. Code that changes ticks itself
 * raises revertingTick_ to keep the row handlers out. One panel at a time is registered in
 * TheInstance, which the opening and closing code share.
 */
#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/control/jcp_images.h"

#include <cmath>
#include <utility>

#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_status_rules.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/sort_config_dlg.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/mat_alloc_services.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

// Indexed by action, in the order of the radio group. JOBNO follows the date so that jobs of the
// same day have a fixed order; otherwise a job could turn up on two pages or on none as FIRST and
// SKIP cut the result.
const char* const TFrmJobCtrlPnl::DefaultSortTexts[3] = {"STARDATE,JOBNO", "ENDDATE,JOBNO", "FINIDATE,JOBNO"};

namespace {

constexpr ui::TColor kGridColor = static_cast<ui::TColor>(0xE9ECED);

// Returns a reference, so callers assign through it to register or drop the panel. OnClose and the
// destructor clear it, which is how the next opening knows that it must create a new one.
TFrmJobCtrlPnl*& TheInstance() {
  static TFrmJobCtrlPnl* instance = nullptr;
  return instance;
}

// The customer of the sales order a job is pegged to; the first column, which the sort field "1" means.
const char* const kCustNameColumn =
    "COALESCE((SELECT FIRST 1 P.CUSTNAME FROM JOBS P JOIN SP_JOB_TYPE_SALES PT ON PT.JOBTYPE = P.JOBTYPE "
    "WHERE P.JOBNO = J.PEGGEDTO), '') AS CUSTNAME";
const char* const kOutputColumns =
    "O.REFID, O.DESCRIPT, O.QTY, O.UNIT, O.ACTQTY, O.QTY_OVERUNDER, O.ACT_QTY_REM";
// The test for the primary output belongs to the join condition. In the WHERE clause it would
// remove jobs without such an output, which now stay in the list with null output columns.
const char* const kJobsFrom =
    " FROM JOBS J JOIN SP_JOB_TYPE_MAKE JT ON J.JOBTYPE = JT.JOBTYPE LEFT JOIN SP_MAKE_JOB_OUTPUTS(J.JOBNO) O "
    "ON J.JOBNO = O.JOBNO AND O.PRIMOUT = 'T'";
// BindSearchAndPaging passes the text trimmed and in upper case, which the comparison relies on,
// since only the column side is converted here. Needs the aliases J and O of kJobsFrom.
const char* const kSearchWhere =
    " AND (UPPER(J.JOBNO) LIKE '%' || :SEARCH || '%' OR UPPER(O.REFID) LIKE '%' || :SEARCH || '%' OR "
    "UPPER(O.DESCRIPT) LIKE '%' || :SEARCH || '%')";
// Cost put in minus value taken out: inputs of 500 and closed stages of 120 against outputs of 600
// leave a variance of 20. Lines with a blank or null INOUT count as inputs. Each sum has its own
// COALESCE because a single null, from a job without closed stages for instance, would make the
// whole result null.
const char* const kVariance =
    "(COALESCE((SELECT SUM(D.ACTQTY * COALESCE(D.ACTCOST, 0)) FROM JOBDETL D WHERE D.JOBNO = J.JOBNO AND "
    "(D.INOUT = 'Input' OR D.INOUT = '' OR D.INOUT IS NULL)), 0) + COALESCE((SELECT SUM(COALESCE(SC.COST, 0)) "
    "FROM STAGECOST SC JOIN STAGE S ON S.REFNO = SC.REFNO WHERE S.JOBNO = J.JOBNO AND S.SATAUS = 'Closed'), 0) - "
    "COALESCE((SELECT SUM(D.ACTQTY * COALESCE(D.ACTCOST, 0)) FROM JOBDETL D WHERE D.JOBNO = J.JOBNO AND "
    "D.INOUT = 'Output'), 0)) AS VARIANCE";

// The order is shared: CalcReleasedJobRow fills the columns by position and grdReleasedJobsClick
// picks its drop-down by the same index. Change all three together.
const char* const kProgressFields[5] = {"SEQCOMPLSTATUS", "SEQHOURSSTATUS", "INPUTSUBCONSTATUS", "INPUTISSUESTATUS",
                                        "OUTPUTSTATUS"};

// Walks over a list without the status bar and the links following every row.
class TScrollEventOff {
 public:
  // Moves the handler out and leaves an empty one behind; the destructor puts it back, also when
  // the walk ends in an exception. Nested use works, as the inner object saves and restores an
  // empty handler while the outer one still holds the real one.
  explicit TScrollEventOff(db::TDataSet& list) : list_(list), saved_(std::move(list.AfterScroll)) {
    list.AfterScroll = {};
  }
  ~TScrollEventOff() { list_.AfterScroll = std::move(saved_); }
  TScrollEventOff(const TScrollEventOff&) = delete;
  TScrollEventOff& operator=(const TScrollEventOff&) = delete;

 private:
  db::TDataSet& list_;
  db::TDataSetNotifyEvent saved_;
};

bool Ticked(db::TDataSet& list) { return list.FieldByName("CHANGE_STATUS").AsString() == "T"; }

// Setting the field runs the OnChange handler that AttachRowEvents installed, so a caller that
// does not want the questions and counting of a user's click has to raise revertingTick_ first.
void SetTick(db::TDataSet& list, const std::string& value) {
  if (!list.IsEditing()) list.Edit();
  list.FieldByName("CHANGE_STATUS").SetValue(value);
  list.Post();
}

// Null, empty and unreadable values become 0, which the cell drawing treats as nothing to show, so
// a bad value cannot break the painting of a grid. Fractions are cut off: 2.9 gives 2.
int ProgressValue(const base::Variant& v) {
  if (v.IsNullOrEmpty()) return 0;
  try {
    return static_cast<int>(v.AsFloat());
  } catch (...) {
    return 0;
  }
}

// Compares how many lines have something and how many are complete with the total. Of three lines,
// two started give 2, three started with two complete give 1, and three complete give 0. A job
// without such lines has a total of 0 and gives 0 as well.
int Level(int any, int all, int total) {
  if (any < total) return 2;
  if (all < total) return 1;
  return 0;
}

// A column that the query lacks and a null both read as 0, so Level can compare the numbers
// without further tests.
int IntField(db::TQuery& q, const char* name) {
  db::TField* f = q.FindField(name);
  return f && !f->IsNull() ? static_cast<int>(f->AsFloat()) : 0;
}

}  // namespace

// ---- creation

TFrmJobCtrlPnl::TFrmJobCtrlPnl(ui::TComponent* owner)
    : ui::TForm(owner),
      dxNewJobs("dxNewJobs"),
      dxReleasedJobs("dxReleasedJobs"),
      dxFinishedJobs("dxFinishedJobs"),
      qryNewJobs("qryNewJobs"),
      qryReleasedJobs("qryReleasedJobs"),
      qryFinishedJobs("qryFinishedJobs"),
      qryJobStatus("qryJobStatus"),
      qrySeqStatus("qrySeqStatus"),
      qrySeqStatusCompletions("qrySeqStatusCompletions"),
      qryLinesStatus("qryLinesStatus"),
      qryOutputStatus("qryOutputStatus") {
  SetName("FrmJobCtrlPnl");
  SetCaption("Job Control Panel");
  SetBounds(0, 0, 1000, 640);
  // The panel sorts by its own copies, which ApplySortText may replace; the defaults stay
  // untouched as the fallback for an empty sort text.
  for (int i = 0; i < 3; ++i) SortTexts[i] = DefaultSortTexts[i];
  for (db::TQuery* q : {&qryNewJobs, &qryReleasedJobs, &qryFinishedJobs, &qryJobStatus, &qrySeqStatus,
                        &qrySeqStatusCompletions, &qryLinesStatus, &qryOutputStatus})
    q->DatabaseName = core::GetDatabaseName();
  qryJobStatus.SQL = "SELECT JOBNO, JOBSTATS FROM JOBS WHERE JOBNO = :JOBNO";
  qrySeqStatus.SQL = GetLaborSeqStatusSQL();
  qrySeqStatusCompletions.SQL = GetInsideSeqStatusSQL();
  qryLinesStatus.SQL = GetInputsStatusSQL();
  qryOutputStatus.SQL = GetReceiptsStatusSQL();
  dsNewJobs.SetDataSet(&dxNewJobs);
  dsReleasedJobs.SetDataSet(&dxReleasedJobs);
  dsFinishedJobs.SetDataSet(&dxFinishedJobs);
  matAlloc_ = std::make_unique<core::TMatAlloc>(false);
  wcTotals_ = std::make_unique<core::TWorkCenterDataTree>();
  BuildControls();
  BuildGrids();
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  // The registration is dropped before the form is freed, so a panel opened in the meantime is
  // created anew and does not pick up one that is going away.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (TheInstance() == this) TheInstance() = nullptr;
    action = ui::TCloseAction::caFree;
  };
  core::TSysDefUtils::ApplyWindowState("SCREENJOBCTRLPNL", *this);
}

TFrmJobCtrlPnl::~TFrmJobCtrlPnl() {
  // Covers a panel destroyed without having been closed. The comparison with this matters when an
  // old panel is freed late: by then ShowModalForJob may have registered its successor, which must
  // stay registered.
  if (TheInstance() == this) TheInstance() = nullptr;
}

TFrmJobCtrlPnl* TFrmJobCtrlPnl::Instance() { return TheInstance(); }

void TFrmJobCtrlPnl::BuildControls() {
  rgpAction = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgpAction", 8, 4, 420, 40);
  for (const char* item : {"Release Jobs", "Work in Process", "Close Jobs"}) rgpAction->Items().Add(item);
  rgpAction->Columns = 4;
  // Set before the click handler is attached. The handler loads a list and touches the page
  // control and the paging menu, none of which exist yet at this point.
  rgpAction->SetItemIndex(0);
  rgpAction->OnClick = [this](ui::TComponent*) { rgpActionClick(); };
  lblActions1 = coreui::MakeLabel(this, this, "lblActions1", "To reactivate Actions,", 436, 4, 140);
  lblActions2 = coreui::MakeLabel(this, this, "lblActions2", "Update or Cancel all", 436, 18, 140);
  lblActions3 = coreui::MakeLabel(this, this, "lblActions3", "selections.", 436, 32, 140);
  for (ui::TLabel* l : {lblActions1, lblActions2, lblActions3}) {
    l->SetFontColor(static_cast<ui::TColor>(255));
    l->SetVisible(false);
  }
  coreui::MakeLabel(this, this, "lblSearch", "Search:", 590, 14, 50);
  edtSearch = shell::PlaceControl<ui::TEdit>(this, this, "edtSearch", 640, 10, 180, 22);
  edtSearch->SetMaxLength(60);
  edtSearch->OnChange = [this](ui::TComponent*) { edtSearchChange(); };
  btnSort = coreui::MakeButton(this, this, "btnSort", "Sort", "Sort Options", 826, 9, 50);
  btnSort->OnClick = [this](ui::TComponent*) { btnSortClick(); };
  chkJobFilter = shell::PlaceControl<ui::TCheckBox>(this, this, "chkJobFilter", 8, 48, 250, 20);
  chkJobFilter->SetChecked(true);
  chkJobFilter->SetVisible(false);
  // Only the user unticks the box; changing the action, searching and sorting drop the filter by code.
  chkJobFilter->OnClick = [this](ui::TComponent*) {
    if (!chkJobFilter->Checked()) chkJobFilterClick();
  };
  btnLinks = coreui::MakeButton(this, this, "btnLinks", "&Links", "", 820, 46);
  btnClose = coreui::MakeButton(this, this, "btnClose", "Cl&ose", "", 908, 46);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pgcActions = shell::PlaceControl<ui::TPageControl>(this, this, "pgcActions", 0, 76, 1000, 500);
  tbsNew = pgcActions->AddPage("New", "tbsNew");
  tbsReleased = pgcActions->AddPage("Released", "tbsReleased");
  tbsFinished = pgcActions->AddPage("Finished", "tbsFinished");
  // The tabs are hidden because the radio group is the only way to change pages; a click on a tab
  // would show a list that does not match Action().
  for (ui::TTabSheet* t : {tbsNew, tbsReleased, tbsFinished}) t->SetTabVisible(false);

  const auto button = [this](ui::TTabSheet* page, const std::string& name, const std::string& caption, int top,
                             std::function<void()> click) {
    ui::TButton* b = coreui::MakeButton(this, page, name, caption, "", 900, top, 90);
    b->OnClick = [click](ui::TComponent*) { click(); };
    return b;
  };
  btnAutoSelect = button(tbsNew, "btnAutoSelect", "&Auto-Select", 8, [this] { actCheckAllNewsExecute(); });
  btnUpdateNew = button(tbsNew, "btnUpdateNew", "&Update", 40, [this] { actReleaseNewExecute(); });
  btnCancelNew = button(tbsNew, "btnCancelNew", "&Cancel", 72, [this] { actCancelNewExecute(); });
  btnRefreshNew = button(tbsNew, "btnRefreshNew", "&Refresh", 104, [this] { ReloadAll(); });
  btnTravelers = button(tbsNew, "btnTravelers", "&Travelers", 136, [] {});
  btnTravelers->SetVisible(false);
  btnRefreshReleased = button(tbsReleased, "btnRefreshReleased", "&Refresh", 8, [this] { ReloadAll(); });
  btnSelectAllFinished =
      button(tbsFinished, "btnSelectAllFinished", "Select &All", 8, [this] { acrSelectAllFinishedExecute(); });
  btnUpdateFinished = button(tbsFinished, "btnUpdateFinished", "&Update", 40, [this] { actCloseFinishedExecute(); });
  btnCancelFinished = button(tbsFinished, "btnCancelFinished", "&Cancel", 72, [this] { actCancelFinishedExecute(); });
  btnRefreshFinished = button(tbsFinished, "btnRefreshFinished", "&Refresh", 104, [this] { ReloadAll(); });

  pnlPaging = shell::PlaceControl<ui::TPanel>(this, this, "pnlPaging", 0, 580, 1000, 30);
  lblPageNo = coreui::MakeLabel(this, pnlPaging, "lblPageNo", "Page 1", 440, 8, 100);
  btnPrev = coreui::MakeButton(this, pnlPaging, "btnPrev", "< Prev", "", 340, 3, 80);
  btnNext = coreui::MakeButton(this, pnlPaging, "btnNext", "Next >", "", 540, 3, 80);
  btnPrev->OnClick = [this](ui::TComponent*) { btnPrevClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  pmPaging = ui::Create<ui::TPopupMenu>(this);
  mnuPaginate = pmPaging->Items()->AddItem("Paginate", [this](ui::TComponent*) { mnuPaginateClick(); }, "mnuPaginate");
  mnuPaginate->SetChecked(true);
  mnuEditPageSize =
      pmPaging->Items()->AddItem("&Edit Page Size", [this](ui::TComponent*) { mnuEditPageSizeClick(); },
                                 "mnuEditPageSize");
  pnlPaging->SetPopupMenu(pmPaging);

  sbMain = shell::PlaceControl<ui::TStatusBar>(this, this, "sbMain", 0, 614, 1000, 22);
  sbMain->AddPanel("Job No: ", 200);
  sbMain->AddPanel("Job Name: ", 400);

  searchTimer = ui::Create<ui::TTimer>(this);
  searchTimer->SetInterval(750);
  searchTimer->SetEnabled(false);
  searchTimer->OnTimer = [this](ui::TComponent*) { searchTimerTimer(); };

  pmLinks = ui::Create<ui::TPopupMenu>(this);
  using FL = coreui::TVyxFormLinker;
  // Makes a menu item that looks up the current job when it is clicked, not when the menu is
  // built. The screen number has to agree with the one UpdateLinkMenu passes to CanOpenScreen for
  // the same item.
  const auto link = [this](const std::string& caption, const std::string& name, int screen,
                           std::function<void(const std::string&)> open) {
    return pmLinks->Items()->AddItem(caption, [this, screen, open](ui::TComponent*) { Link(screen, open); }, name);
  };
  MakeJobs1 = link("Jobs", "MakeJobs1", 0, [](const std::string& j) { FL::ShowJobs(j); });
  mnuSubcontractServices = link("Job Subcontracting", "mnuSubcontractServices", 3,
                                [](const std::string& j) { FL::ShowJobSubcontracting(j); });
  miJobIssues = link("Job Issues", "miJobIssues", 4, [](const std::string& j) { FL::ShowJobIssues(j); });
  JobTrackingLabor1 = link("Job Labor", "JobTrackingLabor1", 6, [](const std::string& j) { FL::ShowJobLabor(j, 0, ""); });
  miJobReceipts = link("Job Receipts", "miJobReceipts", 5, [](const std::string& j) { FL::ShowJobReceipts(j); });
  JobScheduling1 = link("Job Schedule", "JobScheduling1", 7, [](const std::string& j) { FL::ShowJobSchedule(j); });
  JobInquiry1 = link("Job Inquiry", "JobInquiry1", 1, [](const std::string& j) { FL::ShowJobInquiry(j); });
  JobCostProfit1 = link("Job Cost", "JobCostProfit1", 8, [](const std::string& j) { FL::ShowJobProfit(j); });
  JobTransactions1 =
      link("Job Transactions", "JobTransactions1", 9, [](const std::string& j) { FL::ShowJobTransactions(j); });
  // The popup takes screen coordinates, so the button's rectangle is converted first and the menu
  // opens at its lower left corner.
  btnLinks->OnClick = [this](ui::TComponent*) {
    const ui::TRect r = coreui::TfrmDropDown::GetControlScreenRect(*btnLinks);
    pmLinks->Popup(r.Left, r.Bottom);
  };

  pnlFirstSeq = shell::PlaceControl<ui::TPanel>(this, this, "pnlFirstSeq", 300, 120, 300, 150);
  pnlFirstSeq->SetVisible(false);
  lblFirstSeqCaption = coreui::MakeLabel(this, pnlFirstSeq, "lblFirstSeqCaption", "First Sequence", 8, 4, 200);
  lblFirstSeqCaption->SetFontStyle(ui::fsBold);
  lblFsSequence = coreui::MakeLabel(this, pnlFirstSeq, "lblFsSequence", "", 8, 24, 280);
  lblFsProcess = coreui::MakeLabel(this, pnlFirstSeq, "lblFsProcess", "", 8, 42, 280);
  lblFsWorkCenter = coreui::MakeLabel(this, pnlFirstSeq, "lblFsWorkCenter", "", 8, 60, 280);
  lblFsBufferDays = coreui::MakeLabel(this, pnlFirstSeq, "lblFsBufferDays", "", 8, 78, 280);
  lblFsQueueDays = coreui::MakeLabel(this, pnlFirstSeq, "lblFsQueueDays", "", 8, 96, 280);
  // Shares its place with the buffer days. The two popup methods show one and hide the other, so
  // they are not seen on top of each other.
  lblFsSupplier = coreui::MakeLabel(this, pnlFirstSeq, "lblFsSupplier", "", 8, 78, 280);
  chkFsSubcon = shell::PlaceControl<ui::TCheckBox>(this, pnlFirstSeq, "chkFsSubcon", 8, 120, 100, 20);
  chkFsSubcon->SetCaption("Subcon");
  chkFsSubcon->SetChecked(true);
  chkFsSubcon->SetEnabled(false);
}

void TFrmJobCtrlPnl::BuildGrids() {
  struct TCol {
    const char* field;
    const char* caption;
    bool shown;
  };
  // Wider than the default for the texts and the progress captions.
  const auto widthOf = [](const std::string& field) {
    if (field == "DESCRIPT" || field == "JOBNAME" || field == "CUSTNAME") return 130;
    // Has to come before the general test for STATUS below, which this name would match too and so
    // get 76 instead of 64.
    if (field == "STATUSOVERRIDE") return 64;
    if (field.find("STATUS") != std::string::npos) return 76;
    if (field == "REFID" || field == "FIRSTSEQ_WORKCENTERNAME" || field.find("DATE") != std::string::npos ||
        field == "MATALLOC_IMG_IDX")
      return 80;
    if (field == "QTY") return 48;
    if (field == "UNIT") return 40;
    return 64;
  };
  // Takes the grid member by reference, because the control is created in here. Component names
  // are the grid's name plus the field, such as grdNewJobsJOBNO.
  const auto build = [this, widthOf](ui::TDBGrid*& grid, ui::TTabSheet* page, const std::string& name, db::TDataSource& ds,
                            const std::vector<TCol>& cols) {
    grid = shell::PlaceControl<ui::TDBGrid>(this, page, name, 4, 4, 888, 488);
    grid->SetDataSource(&ds);
    grid->KeyFieldName = "JOBNO";
    grid->LoadAllRecords = false;
    grid->SetColor(kGridColor);
    for (const TCol& c : cols) {
      ui::TGridColumn* col = grid->CreateColumn(c.field, c.caption, name + c.field);
      col->SetVisible(c.shown);
      col->SetWidth(widthOf(c.field));
      // Columns start out read-only, and OnEditing below refuses an editor for them. The tick
      // columns and the finished jobs' status are opened again further down, after all grids are
      // built.
      col->ReadOnly = true;
    }
    grid->OnEditing = [](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
      allow = column && !column->ReadOnly;
    };
  };
  // The position of the entry without a field name counts: it is index 12, and the allocation
  // button is attached to it through Columns(12). Inserting a column ahead of it means changing
  // that number as well.
  build(grdNewJobs, tbsNew, "grdNewJobs", dsNewJobs,
        {{"STARDATE", "Planned Start", true}, {"DAYSPASTSTART", "Days Past Start", true}, {"IMG_IDX", " ", true},
         {"JOBNO", "Job No", true}, {"REFID", "Primary Output", true}, {"DESCRIPT", "Description", true},
         {"QTY", "Job Qty", true}, {"UNIT", "UM", true}, {"JOBNAME", "Job Name", false},
         {"FIRSTSEQ_WC_STATUS", "Q-Control", false}, {"FIRSTSEQ_WORKCENTERNAME", "First WC", true},
         {"MATALLOC_IMG_IDX", "Material", true}, {"", "", true}, {"FIRSTSEQ_WC_BUFFERDAYS", "BufferDays", false},
         {"CHANGE_STATUS", "Release", true}, {"PEGGEDTO", "CTO SO No", false}, {"CUSTNAME", "CTO Customer", false}});
  build(grdReleasedJobs, tbsReleased, "grdReleasedJobs", dsReleasedJobs,
        {{"JOBNO", "Job No", true}, {"REFID", "Primary Output", true}, {"DESCRIPT", "Description", true},
         {"QTY", "Job Qty", true}, {"UNIT", "UM", true}, {"JOBNAME", "Job Name", false},
         {"SEQCOMPLSTATUS", "Seq Status", true}, {"SEQHOURSSTATUS", "Hours Status", true},
         {"INPUTSUBCONSTATUS", "Subcon Status", true}, {"INPUTISSUESTATUS", "Issues Status", true},
         {"OUTPUTSTATUS", "Outputs Status", true}, {"ENDDATE", "Finish Date", true},
         {"STATUSOVERRIDE", "Status", true}, {"PEGGEDTO", "CTO SO No", false}, {"CUSTNAME", "CTO Customer", false}});
  build(grdFinishedJobs, tbsFinished, "grdFinishedJobs", dsFinishedJobs,
        {{"JOBNO", "Job No", true}, {"REFID", "Primary Output", true}, {"DESCRIPT", "Description", true},
         {"QTY", "Job Qty", true}, {"UNIT", "UM", true}, {"JOBNAME", "Job Name", false},
         {"FINIDATE", "Actual Finish", true}, {"JOBSTATS", "Job Status", true}, {"VARIANCE", "Variance", true},
         {"CHANGE_STATUS", "Close", true}, {"PEGGEDTO", "CTO SO No", false}, {"CUSTNAME", "CTO Customer", false}});

  for (ui::TDBGrid* grid : {grdNewJobs, grdFinishedJobs}) {
    ui::TGridColumn* tick = grid->ColumnByFieldName("CHANGE_STATUS");
    tick->Kind = ui::TColumnKind::ckCheck;
    tick->ReadOnly = false;
  }
  ui::TGridColumn* jobStatus = grdFinishedJobs->ColumnByFieldName("JOBSTATS");
  // A choice from this list is not a plain edit. It goes through the field's OnValidate to
  // grdFinishedJobsJOBSTATSCloseUp, which writes the change to the database at once, without
  // waiting for Update.
  jobStatus->Kind = ui::TColumnKind::ckPickList;
  jobStatus->PickList = {"RELEASED", "FINISHED"};
  jobStatus->ReadOnly = false;
  grdFinishedJobs->ColumnByFieldName("VARIANCE")->DisplayFormat = "#,##0.00";

  // The image columns draw from the panel's own pictures.
  grdNewJobs->ColumnByFieldName("IMG_IDX")->Images = &JcpColumnImages();
  grdNewJobs->ColumnByFieldName("MATALLOC_IMG_IDX")->Images = &JcpColumnImages();
  grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE")->Images = &JcpColumnImages();

  // New list cells.
  grdNewJobs->ColumnByFieldName("DAYSPASTSTART")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.FontColor = static_cast<ui::TColor>(255);
    // Jobs that are not late show an empty cell instead of zero or a negative number of days.
    if (ProgressValue(info.Value) <= 0) info.Text.clear();
  };
  grdNewJobs->ColumnByFieldName("IMG_IDX")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The cell draws picture 0 for a value of 1 and none otherwise; the text is cleared so that
    // the number does not appear beside the picture.
    info.ImageIndex = ProgressValue(info.Value) == 1 ? 0 : -1;
    info.Text.clear();
  };
  grdNewJobs->ColumnByFieldName("MATALLOC_IMG_IDX")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    static const char* const texts[] = {"", "Available", "Shortage", "Available", ""};
    // The state set by CalcNewJobRow doubles as the picture number. States 1 and 3 read as
    // available, 2 and 4 as short; whether the job starts later shows in the picture alone.
    // Anything outside 1 to 4 leaves the cell blank.
    const int state = info.Value.IsNullOrEmpty() ? 0 : ProgressValue(info.Value);
    info.ImageIndex = state >= 1 && state <= 4 ? state : -1;
    info.Text = state >= 1 && state <= 4 ? texts[state] : "";
    info.FontColor = ui::clWindowText;
  };
  grdNewJobs->ColumnByFieldName("FIRSTSEQ_WC_STATUS")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.ValueOf("FIRSTSEQ_WC_QCONTROL").AsString() == "F") {
      info.FontColor = ui::clWindowText;
      return;
    }
    info.FontStyle = ui::fsBold;
    const double q = std::round(info.ValueOf("FIRSTSEQ_WC_QDAYS").IsNullOrEmpty() ? 0 : info.ValueOf("FIRSTSEQ_WC_QDAYS").AsFloat());
    const double b =
        std::round(info.ValueOf("FIRSTSEQ_WC_BUFFERDAYS").IsNullOrEmpty() ? 0 : info.ValueOf("FIRSTSEQ_WC_BUFFERDAYS").AsFloat());
    // Rounds both sides as CalcNewJobRow does, so that the colour agrees with Open and Full. A
    // queue of 2.4 against a buffer of 2.6 compares 2 with 3 and is green; a queue of 2.5 compares
    // 3 with 3 and is red.
    info.FontColor = q < b ? static_cast<ui::TColor>(0x008000) : static_cast<ui::TColor>(255);
  };
  grdNewJobs->OnClick = [this](ui::TComponent*) {
    ui::TGridColumn* col = grdNewJobs->FocusedColumn();
    if (!col || dxNewJobs.IsEmpty()) return;
    if (col->FieldName() == "IMG_IDX") ShowStockStatus();
    // The empty field name belongs to the button column beside the material state, so a click on
    // either cell opens the same allocation window.
    if (col->FieldName() == "MATALLOC_IMG_IDX" || col->FieldName().empty()) ShowMaterialAllocation();
  };

  // Released list cells.
  for (const char* field : kProgressFields)
    grdReleasedJobs->ColumnByFieldName(field)->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      const TProgressStatusLook look = GetProgressStatusLook(static_cast<TJobProgressStatus>(ProgressValue(info.Value)));
      // Only 1 to 4 are drawn. The same range decides about the hand cursor and about the click,
      // so a cell that shows nothing does not offer itself for clicking either.
      if (!look.Visible || ProgressValue(info.Value) < 1 || ProgressValue(info.Value) > 4) {
        info.Text.clear();
        return;
      }
      info.Text = look.Caption;
      info.Color = look.Background;
      info.FontColor = look.TextColour;
      info.FontStyle = ui::fsBold;
      info.Alignment = ui::TAlignment::taRightJustify;
    };
  ui::TGridColumn* overrideCol = grdReleasedJobs->ColumnByFieldName("STATUSOVERRIDE");
  overrideCol->Kind = ui::TColumnKind::ckImage;
  overrideCol->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The row being worked on gets the coloured flag and the word; the others keep the grey flag.
    // The row's value plays no part, as the column is a constant 0 in the query.
    info.ImageIndex = info.Focused || info.Selected ? 5 : 6;
    info.Text = info.Focused || info.Selected ? "Override" : "";
  };
  grdReleasedJobs->OnClick = [this](ui::TComponent*) { grdReleasedJobsClick(); };
  // Mirrors what grdReleasedJobsClick will accept: a hand over progress cells with a value of 1 to
  // 4 and over the override column, the default cursor elsewhere. The hint is switched off again
  // when the mouse leaves the override column.
  grdReleasedJobs->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* col = nullptr;
    const bool onCell = grdReleasedJobs->CellAt(x, y, row, col) && col;
    bool progress = false;
    if (onCell)
      for (const char* field : kProgressFields)
        if (col->FieldName() == field) {
          const int value = ProgressValue(grdReleasedJobs->CellValue(row, col));
          progress = value >= 1 && value <= 4;
        }
    const bool statusColumn = onCell && col->FieldName() == "STATUSOVERRIDE";
    grdReleasedJobs->SetCursor(progress || statusColumn ? ui::crHandPoint : ui::crDefault);
    grdReleasedJobs->SetHint(statusColumn ? "Job Status Override" : "");
    grdReleasedJobs->ShowHint = statusColumn;
  };
  // The first sequence's panel: the work centre's queue, or the subcontractor of an outside first sequence.
  ui::TGridColumn* firstWc = grdNewJobs->ColumnByFieldName("FIRSTSEQ_WORKCENTERNAME");
  firstWc->Kind = ui::TColumnKind::ckButton;
  firstWc->Buttons.push_back(ui::TEditButton{});
  // An outside first sequence has a supplier and no queue to show, so the flag on the row picks
  // between the two fillings of the same small panel.
  firstWc->OnButtonClick = [this](ui::TGridColumn&, int) {
    if (dxNewJobs.Active() && !dxNewJobs.IsEmpty() && dxNewJobs.FieldByName("FIRSTSEQ_ISSUBCON").AsString() == "T")
      grdNewJobsFIRSTSEQ_SUBCONPopup();
    else
      grdNewJobsFIRSTSEQ_WC_STATUSPopup();
  };
  ui::TGridColumn* allocButton = grdNewJobs->Columns(12);
  allocButton->Kind = ui::TColumnKind::ckButton;
  allocButton->Buttons.push_back(ui::TEditButton{});
  allocButton->OnButtonClick = [this](ui::TGridColumn&, int) {
    if (dxNewJobs.Active() && !dxNewJobs.IsEmpty()) ShowMaterialAllocation();
  };

  // Both updates read the list of the current action, so one handler serves all three lists.
  dxNewJobs.AfterScroll = [this](db::TDataSet&) {
    UpdateStatusBar();
    UpdateLinksButton();
  };
  dxReleasedJobs.AfterScroll = dxNewJobs.AfterScroll;
  dxFinishedJobs.AfterScroll = dxNewJobs.AfterScroll;
}

// ---- opening

bool TFrmJobCtrlPnl::GetJobStatus(const std::string& jobNo, std::string& status) {
  db::TQuery q("qryJobStatus");
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = "SELECT JOBNO, JOBSTATS FROM JOBS WHERE JOBNO = :JOBNO";
  q.ParamByName("JOBNO").SetAsString(jobNo);
  q.Open();
  const bool found = !q.Eof();
  status = found ? q.FieldByName("JOBSTATS").AsString() : std::string();
  q.Close();
  return found;
}

namespace {
// Every other status, and the empty one when the panel is opened without a job, leads to the
// release list.
int ActionOfStatus(const std::string& status) {
  if (status == "RELEASED") return jcpReleased;
  if (status == "FINISHED") return jcpFinished;
  return jcpNew;
}

// Sets the item without running its click handler.
void SetActionQuietly(ui::TRadioGroup& group, int index) {
  // The click handler would drop the job filter, reset the paging and load a list, while the
  // callers have just set the filter and reload by themselves right after.
  ui::TNotifyEvent saved = group.OnClick;
  group.OnClick = {};
  group.SetItemIndex(index);
  group.OnClick = saved;
}
}  // namespace

// Opens the panel without blocking, reusing one that is already there. A given job chooses the
// list by its status, and because JobFilter stays false the whole list is loaded and LoadGrid
// merely moves to that job. An unknown job ends in an exception, while an empty number is accepted
// and opens the release list.
void TFrmJobCtrlPnl::ShowPanel(const std::string& jobNumber) {
  const std::string jobNo = base::Trim(jobNumber);
  TFrmJobCtrlPnl* panel = TheInstance();
  if (!panel) panel = TheInstance() = ui::Create<TFrmJobCtrlPnl>(&ui::Application());
  std::string status;
  if (!jobNo.empty() && !GetJobStatus(jobNo, status)) throw core::EVyxError(jobNo + " is not a valid Job No.");
  panel->SetJobFilter(jobNo);
  panel->JobFilter = false;
  SetActionQuietly(*panel->rgpAction, ActionOfStatus(status));
  panel->ReloadAll();
  panel->Show();
}

// Unlike ShowPanel this narrows the list to the one job and needs a valid number. An open panel is
// closed first, which may ask the user about pending ticks.
void TFrmJobCtrlPnl::ShowModalForJob(const std::string& jobNumber) {
  const std::string jobNo = base::Trim(jobNumber);
  if (TFrmJobCtrlPnl* open = TheInstance()) {
    // Makes FormCloseQuery tell the user that the question comes from an earlier session and not
    // from the window just asked for.
    open->Superseded = true;
    open->Close();
    ui::Application().ProcessMessages();
    // OnClose clears the registration, so finding the same panel still registered means that the
    // user cancelled the closing. The request is then given up and the old ticks survive.
    if (TheInstance() == open) return;  // the user kept it open
  }
  TFrmJobCtrlPnl* panel = TheInstance() = ui::Create<TFrmJobCtrlPnl>(&ui::Application());
  std::string status;
  if (!GetJobStatus(jobNo, status)) throw core::EVyxError(jobNo + " is not a valid Job No.");
  if (status == "CLOSED") throw core::EVyxError("Another user may have already closed Job No. " + jobNo);
  panel->SetJobFilter(jobNo);
  panel->JobFilter = true;
  SetActionQuietly(*panel->rgpAction, ActionOfStatus(status));
  panel->ReloadAll();
  panel->ShowModal();
  // Normally OnClose has dropped the registration and arranged for the form to be freed. Only a
  // panel that is still registered after the modal loop is released here, which avoids freeing it
  // twice.
  if (TheInstance() == panel) {
    TheInstance() = nullptr;
    panel->Release();
  }
}

// Stores the number and shows or hides the check box. Whether the number narrows the query or just
// places the cursor depends on JobFilter, which callers set separately.
void TFrmJobCtrlPnl::SetJobFilter(const std::string& jobNo) {
  filterJobNo_ = jobNo;
  chkJobFilter->SetCaption("Job Filter: " + jobNo);
  chkJobFilter->SetVisible(!jobNo.empty());
}

// ---- loading

void TFrmJobCtrlPnl::ReloadAll() {
  UpdateLinkMenu();
  dxNewJobs.Close();
  dxReleasedJobs.Close();
  dxFinishedJobs.Close();
  actLoadJobsExecute();
  UpdatePagination();
}

// FIRST and SKIP appear only while paginating, under the same condition by which
// BindSearchAndPaging sets them; a parameter without a value or a value without a parameter would
// result if the two drifted apart. The cast of 'mystatus' merely creates a text column of ten
// characters, which CalcNewJobRow overwrites with words such as Subcon.
std::string TFrmJobCtrlPnl::BuildNewJobsSQL() const {
  return std::string("SELECT ") + (Paginate ? "FIRST :FIRST SKIP :SKIP " : "") +
         "JOBNO, JOBSTATS, PEGGEDTO, JOBNAME, REFID, DESCRIPT, QTY, UNIT, ACTQTY, QTY_OVERUNDER, ACT_QTY_REM, "
         "FIRSTSEQ_WC_QDAYS, FIRSTSEQ_WC_BUFFERDAYS, FIRSTSEQ_WC_QCONTROL, FIRSTSEQ_WORKCENTERNAME, "
         "FIRSTSEQ_ISSUBCON, CUSTNAME, STARDATE, DAYSPASTSTART, CHANGE_STATUS, IMG_IDX, DAYS_PAST, "
         "MATALLOC_IMG_IDX, CAST('mystatus' AS VARCHAR(10)) AS FIRSTSEQ_WC_STATUS "
         "FROM SP_JCP_NEWJOBS(:JOBNO, :SEARCH) ORDER BY " +
         SortTexts[jcpNew];
}

// The constant zeros reserve columns in the result: CalcReleasedJobRow writes the five progress
// values into them, and STATUSOVERRIDE only carries the flag that is clicked. JOBS_JOBDAYS and
// STARDATE are not shown but are needed when a job goes back to NEW.
std::string TFrmJobCtrlPnl::BuildReleasedJobsSQL() const {
  return std::string("SELECT ") + (Paginate ? "FIRST :FIRST SKIP :SKIP " : "") + kCustNameColumn +
         ", J.JOBNO, J.JOBSTATS, J.PEGGEDTO, " + kOutputColumns +
         ", J.JOBNAME, J.ENDDATE, J.STARDATE, J.JOBS_JOBDAYS, 0 AS SEQCOMPLSTATUS, 0 AS SEQHOURSSTATUS, "
         "0 AS INPUTSUBCONSTATUS, 0 AS INPUTISSUESTATUS, 0 AS OUTPUTSTATUS, 0 AS STATUSOVERRIDE" +
         kJobsFrom + " WHERE J.JOBSTATS = 'RELEASED'" + kSearchWhere + (JobFilter ? " AND J.JOBNO = :A_JOBNO" : "") +
         " ORDER BY " + SortTexts[jcpReleased];
}

// CHANGE_STATUS starts as a constant F, so a load brings all rows in unticked, which fits
// PendingFinished being set to 0 after it.
std::string TFrmJobCtrlPnl::BuildFinishedJobsSQL() const {
  return std::string("SELECT ") + (Paginate ? "FIRST :FIRST SKIP :SKIP " : "") + kCustNameColumn +
         ", J.JOBNO, J.JOBSTATS, J.PEGGEDTO, J.JOBNAME, " + kOutputColumns + ", J.FINIDATE, " + kVariance +
         ", CAST('F' AS CHAR(1)) AS CHANGE_STATUS" + kJobsFrom + " WHERE J.JOBSTATS = 'FINISHED'" + kSearchWhere +
         (JobFilter ? " AND J.JOBNO = :A_JOBNO" : "") + " ORDER BY " + SortTexts[jcpFinished];
}

void TFrmJobCtrlPnl::BindSearchAndPaging(db::TQuery& query) {
  if (Paginate) {
    // Asks for one row more than a page holds, and its arrival proves that there is a next page.
    // With 50 rows a page, page 3 reads 51 rows after skipping 100.
    query.ParamByName("FIRST").SetAsInteger(PageSize + 1);
    query.ParamByName("SKIP").SetAsInteger((PageNo - 1) * PageSize);
  }
  query.ParamByName("SEARCH").SetAsString(base::UpperCase(base::Trim(edtSearch->Text())));
}

// Copies the open query into the in-memory list, with the hook called for the calculated columns,
// and closes the query whether or not the copy succeeds. Scroll events stay off meanwhile;
// actLoadJobsExecute refreshes the status bar and the links once at the end.
void TFrmJobCtrlPnl::LoadGrid(db::TQuery& query, db::TMemData& list,
                              const std::function<void(db::TDataSet&, db::TDataSet&)>& hook) {
  TScrollEventOff quiet(list);
  try {
    query.Open();
    core::TDMVyx::CopyToMemData(query, list, hook);
    query.Close();
  } catch (...) {
    query.Close();
    throw;
  }
  if (!list.Active()) list.Open();
  list.First();
  // Places the cursor on the job the panel was opened for; if it is not among the loaded rows, the
  // first row is taken.
  if (!filterJobNo_.empty() && !list.Locate("JOBNO", base::Variant(filterJobNo_))) list.First();
}

// Loads the list of the current action from the first SQL text to the unlocked radio group. The
// steps build on each other: parameters exist only once the SQL is set, and the surplus row can be
// cut only after the copy.
void TFrmJobCtrlPnl::actLoadJobsExecute() {
  const int action = Action();
  db::TMemData& list = action == jcpNew ? dxNewJobs : action == jcpReleased ? dxReleasedJobs : dxFinishedJobs;
  if (action == jcpNew) {
    // Makes the first row of this load calculate material and queues afresh, so a refresh does not
    // show the figures of the previous one.
    allocationLoaded_ = false;
    qryNewJobs.Close();
    qryNewJobs.SQL = BuildNewJobsSQL();
    BindSearchAndPaging(qryNewJobs);
    db::TParam& job = qryNewJobs.ParamByName("JOBNO");
    if (JobFilter)
      job.SetAsString(filterJobNo_);
    else {
      // Without a filter the procedure gets a null job number. The type is stated explicitly
      // because a cleared parameter has no value from which it could be told.
      job.Clear();
      job.DataType = db::TFieldType::ftString;
    }
    LoadGrid(qryNewJobs, list, [this](db::TDataSet& row, db::TDataSet&) { CalcNewJobRow(row); });
    // The ticks counted so far belonged to the rows that were just replaced.
    PendingNew = 0;
    pgcActions->SetActivePage(tbsNew);
  } else {
    db::TQuery& query = action == jcpReleased ? qryReleasedJobs : qryFinishedJobs;
    query.Close();
    query.SQL = action == jcpReleased ? BuildReleasedJobsSQL() : BuildFinishedJobsSQL();
    BindSearchAndPaging(query);
    if (JobFilter) query.ParamByName("A_JOBNO").SetAsString(filterJobNo_);
    if (action == jcpReleased)
      LoadGrid(query, list, [this](db::TDataSet& row, db::TDataSet&) { CalcReleasedJobRow(row); });
    else
      LoadGrid(query, list, {});
    if (action == jcpFinished) PendingFinished = 0;
    pgcActions->SetActivePage(action == jcpReleased ? tbsReleased : tbsFinished);
  }
  AttachRowEvents();
  HasNextPage = false;
  // With a page size of 50 and 51 rows loaded, the last row is the proof of a next page and not
  // part of this one, so it is deleted from memory. The database is not touched, and exactly 50
  // rows mean that no further page exists.
  if (Paginate && list.RecordCount() > PageSize) {
    HasNextPage = true;
    TScrollEventOff quiet(list);
    list.Last();
    list.Delete();
    list.First();
  }
  UpdateLinksButton();
  UpdateStatusBar();
  UpdateLinkMenu();
  // A fresh list has nothing pending, so the user may change the action again.
  SetActionsEnabled(true);
}

// Hooks the row handlers to the fields that exist; a list that has not been loaded yet may lack
// them and is skipped. The handlers do nothing while revertingTick_ is above zero, which keeps
// changes made by code from asking questions or counting.
void TFrmJobCtrlPnl::AttachRowEvents() {
  if (db::TField* f = dxNewJobs.FindField("CHANGE_STATUS"))
    f->OnChange = [this](db::TField&) {
      if (!revertingTick_) grdNewJobsCHANGE_STATUSToggleClick();
    };
  if (db::TField* f = dxFinishedJobs.FindField("CHANGE_STATUS"))
    f->OnChange = [this](db::TField&) {
      if (!revertingTick_) grdFinishedJobsCHANGE_STATUSToggleClick();
    };
  if (db::TField* f = dxFinishedJobs.FindField("JOBSTATS"))
    f->OnValidate = [this](db::TField& field) {
      if (revertingTick_) return;
      // The abort keeps the chosen status out of the row, whether the user said no or a rule
      // refused it; the reason has been shown by then.
      if (!grdFinishedJobsJOBSTATSCloseUp(field.AsString())) base::Abort();
    };
}

// Fills the calculated columns of one new job while it is copied: queue days, queue status and
// material state.
void TFrmJobCtrlPnl::CalcNewJobRow(db::TDataSet& row) {
  // Done with the first row and then kept for the rest of the load, so an empty list does not pay
  // for it. The server's date is read once too, so all rows are judged by the same day.
  if (!allocationLoaded_) {
    allocationLoaded_ = true;
    matAlloc_->AllocateNewJobs(nullptr);
    wcTotals_->Load(false, nullptr);
    today_ = core::GetServerDate();
  }
  // Replaces the queue days from the query by the freshly loaded total of the work centre; a work
  // centre without a total keeps the query's figure.
  db::TField& wcName = row.FieldByName("FIRSTSEQ_WORKCENTERNAME");
  if (!wcName.IsNull())
    if (core::TWorkCenterData* wc = wcTotals_->Find(wcName.AsString()))
      row.FieldByName("FIRSTSEQ_WC_QDAYS").SetValue(wc->QueueDays);
  std::string status;
  // The order of the tests decides: no work centre beats subcontracting, which beats queue control
  // being off, and only then are the days compared. A queue of 2.4 against a buffer of 2.6 rounds
  // to 2 and 3 and is Open, while 2.5 rounds to 3 and is Full.
  if (base::Trim(wcName.AsString()).empty())
    status = "None";
  else if (row.FieldByName("FIRSTSEQ_ISSUBCON").AsString() == "T")
    status = "Subcon";
  else if (row.FieldByName("FIRSTSEQ_WC_QCONTROL").AsString() == "F")
    status = "N/A";
  else
    status = std::round(row.FieldByName("FIRSTSEQ_WC_QDAYS").AsFloat()) <
                     std::round(row.FieldByName("FIRSTSEQ_WC_BUFFERDAYS").AsFloat())
                 ? "Open"
                 : "Full";
  row.FieldByName("FIRSTSEQ_WC_STATUS").SetValue(status);
  const std::string jobNo = row.FieldByName("JOBNO").AsString();
  core::TMatAllocJob* alloc = matAlloc_->FindJob(jobNo);
  // A job that the allocation run did not list is added individually, so that the state below has
  // something to read.
  if (!alloc) alloc = matAlloc_->AddJob(jobNo);
  const bool startsLater = base::DateOf(row.FieldByName("STARDATE").AsDateTime()) > today_;
  // The states 1 and 2 are for jobs due by today, 3 and 4 for later ones, with the even number
  // meaning a shortage. A job that starts tomorrow and lacks material gets 4. Tick handling, audit
  // events and pictures depend on these numbers.
  const int state = startsLater ? (alloc->FullyAllocated ? 3 : 4) : (alloc->FullyAllocated ? 1 : 2);
  row.FieldByName("MATALLOC_IMG_IDX").SetValue(state);
}

void TFrmJobCtrlPnl::CalcReleasedJobRow(db::TDataSet& row) {
  TJobProgressStatuses s;
  ReadJobProgressStatuses(row.FieldByName("JOBNO").AsString(), qrySeqStatus, &qryOutputStatus, qryLinesStatus,
                          qrySeqStatusCompletions, s);
  // Listed in the order of kProgressFields, because the loop below pairs them by position.
  const TJobProgressStatus values[5] = {s.Closed, s.Hours, s.SubconIssues, s.Issues, s.Receipts};
  for (int i = 0; i < 5; ++i) row.FieldByName(kProgressFields[i]).SetValue(static_cast<int>(values[i]));
}

void TFrmJobCtrlPnl::UpdatePagination() {
  // A single page needs no buttons, so they vanish on page 1 without a successor and the label
  // says that all records are shown. On the last of several pages they stay, with only Next
  // disabled.
  const bool shown = Paginate && !(PageNo == 1 && !HasNextPage);
  btnPrev->SetVisible(shown);
  btnNext->SetVisible(shown);
  btnNext->SetEnabled(HasNextPage);
  btnPrev->SetEnabled(PageNo > 1);
  lblPageNo->SetCaption(shown ? "Page " + std::to_string(PageNo) : "All Records");
  pnlPaging->SetHint(Paginate ? "Pagination: On\r\nPage Size: " + std::to_string(PageSize) +
                                    "\r\n-----------------------\r\n(right click to modify)"
                              : "Pagination: Off\r\n-----------------------\r\n(right click to modify)");
}

db::TMemData& TFrmJobCtrlPnl::ActiveList() {
  return Action() == jcpNew ? dxNewJobs : Action() == jcpReleased ? dxReleasedJobs : dxFinishedJobs;
}

ui::TDBGrid& TFrmJobCtrlPnl::ActiveGrid() {
  return Action() == jcpNew ? *grdNewJobs : Action() == jcpReleased ? *grdReleasedJobs : *grdFinishedJobs;
}

// Empty when the list is closed or has no rows; UpdateLinksButton turns that into a disabled
// button, so the links are not opened without a job.
std::string TFrmJobCtrlPnl::CurrentJobNo() {
  db::TMemData& list = ActiveList();
  if (!list.Active() || list.IsEmpty()) return {};
  return list.FieldByName("JOBNO").AsString();
}

void TFrmJobCtrlPnl::UpdateLinksButton() { btnLinks->SetEnabled(!CurrentJobNo().empty()); }

void TFrmJobCtrlPnl::UpdateStatusBar() {
  db::TMemData& list = ActiveList();
  const bool rows = list.Active() && !list.IsEmpty();
  sbMain->SetPanelText(0, "Job No: " + (rows ? list.FieldByName("JOBNO").AsString() : std::string()));
  sbMain->SetPanelText(1, "Job Name: " + (rows ? list.FieldByName("JOBNAME").AsString() : std::string()));
}

// Subcontracting, issues, labor and receipts are offered for jobs in process only, and the link to
// Jobs is left out while the panel is narrowed to one job. Each number must be the one given to
// the same item in BuildControls.
void TFrmJobCtrlPnl::UpdateLinkMenu() {
  using FL = coreui::TVyxFormLinker;
  const bool wip = Action() == jcpReleased;
  MakeJobs1->SetVisible(FL::CanOpenScreen(0) && !JobFilter);
  mnuSubcontractServices->SetVisible(FL::CanOpenScreen(3) && wip);
  miJobIssues->SetVisible(FL::CanOpenScreen(4) && wip);
  JobTrackingLabor1->SetVisible(FL::CanOpenScreen(6) && wip);
  miJobReceipts->SetVisible(FL::CanOpenScreen(5) && wip);
  JobScheduling1->SetVisible(FL::CanOpenScreen(7));
  JobInquiry1->SetVisible(FL::CanOpenScreen(1));
  JobCostProfit1->SetVisible(FL::CanOpenScreen(8));
  JobTransactions1->SetVisible(FL::CanOpenScreen(9));
}

void TFrmJobCtrlPnl::Link(int, const std::function<void(const std::string&)>& open) { open(CurrentJobNo()); }

// Ticks belong to the list on screen, and switching the action would reload and lose them. The
// radio group is therefore disabled while something is pending, and the three red labels tell the
// user how to get it back.
void TFrmJobCtrlPnl::SetActionsEnabled(bool enabled) {
  rgpAction->SetEnabled(enabled);
  for (ui::TLabel* l : {lblActions1, lblActions2, lblActions3}) l->SetVisible(!enabled);
}

bool TFrmJobCtrlPnl::ActionsEnabled() const { return rgpAction->Enabled(); }

// ---- selections

bool TFrmJobCtrlPnl::HasSelection(db::TMemData& list) { return CountSelected(list) > 0; }

// Walks the whole list and returns to the row where the user was. The count comes from the rows
// themselves, not from the pending counters, so it can be used to correct those.
int TFrmJobCtrlPnl::CountSelected(db::TMemData& list) {
  if (!list.Active()) return 0;
  int count = 0;
  const db::TBookmark mark = list.GetBookmark();
  TScrollEventOff quiet(list);
  for (list.First(); !list.Eof(); list.Next())
    if (Ticked(list)) ++count;
  if (list.BookmarkValid(mark)) list.GotoBookmark(mark);
  return count;
}

// Sets the tick on all rows, or with autoSelect only on the rows that qualify; rows that do not
// qualify keep what they had. The row handlers are muted throughout, so the callers must set the
// pending counter and the lock afterwards.
void TFrmJobCtrlPnl::SetChangeStatusAll(db::TMemData& list, const std::string& value, bool autoSelect) {
  if (!list.Active()) return;
  ++revertingTick_;
  const db::TBookmark mark = list.GetBookmark();
  TScrollEventOff quiet(list);
  const base::TDateTime today = base::Date();
  for (list.First(); !list.Eof(); list.Next()) {
    if (autoSelect) {
      const bool startsByToday = base::DateOf(list.FieldByName("STARDATE").AsDateTime()) <= today;
      const bool queueRoom = list.FieldByName("FIRSTSEQ_WC_QCONTROL").AsString() == "F" ||
                             list.FieldByName("FIRSTSEQ_WC_BUFFERDAYS").AsFloat() >
                                 list.FieldByName("FIRSTSEQ_WC_QDAYS").AsFloat();
      // A job qualifies when it is due, its first work centre has room or is not controlled, and
      // its material is allocated. A start today, a buffer of 3, a queue of 2.5 and state 1 pass;
      // a queue of 3 would not, as the buffer has to be larger.
      if (!(startsByToday && queueRoom && list.FieldByName("MATALLOC_IMG_IDX").AsInteger() == 1)) continue;
    }
    SetTick(list, value);
  }
  if (list.BookmarkValid(mark)) list.GotoBookmark(mark);
  --revertingTick_;
}

// Runs after the tick of a new job has changed, so the row already holds the new value. Ticking
// counts up and locks the actions, unticking counts down and unlocks them when none is left.
void TFrmJobCtrlPnl::grdNewJobsCHANGE_STATUSToggleClick() {
  const auto untick = [this] {
    if (--PendingNew <= 0) {
      PendingNew = 0;
      SetActionsEnabled(true);
    }
  };
  if (!Ticked(dxNewJobs)) return untick();
  ++PendingNew;
  SetActionsEnabled(false);
  const int state = dxNewJobs.FieldByName("MATALLOC_IMG_IDX").AsInteger();
  // Allocated material needs no question. For the states 2 and 4 the user has to confirm the
  // release of a job that is short.
  if (state == 1 || state == 3) return;
  if (AskJobReleaseWarning(false)) return;
  // The tick is taken back by code, so the handler must not run again for it. The count raised
  // above is then lowered by calling untick directly.
  ++revertingTick_;
  dxNewJobs.FieldByName("CHANGE_STATUS").SetValue(std::string("F"));
  --revertingTick_;
  untick();
}

void TFrmJobCtrlPnl::actCheckAllNewsExecute() {
  SetChangeStatusAll(dxNewJobs, "T", true);
  // The handlers were muted during the selection, and rows ticked earlier by hand are still
  // ticked, so the number is counted anew from the list.
  PendingNew = CountSelected(dxNewJobs);
  SetActionsEnabled(PendingNew == 0);
}

void TFrmJobCtrlPnl::actCancelNewExecute() {
  SetChangeStatusAll(dxNewJobs, "F", false);
  SetActionsEnabled(true);
  PendingNew = 0;
}

// Writes the audit event and the new status as one unit, so neither is kept without the other. The
// status has to be given in upper case because the current one is converted before the comparison.
// Returns false after any failure, with the message already shown, which lets callers carry on
// with the next job.
bool TFrmJobCtrlPnl::ChangeJobStatusWithEvent(const std::string& jobNo, const std::string& status, int eventId) {
  db::TDatabase& database = db::Session().DatabaseByName(core::GetDatabaseName());
  // A job another user moved there first still gets its event, without a status change of its own.
  const bool already = base::UpperCase(core::TJobUtils::GetJobStatus(jobNo)) == status;
  // Remembers whether this call opened the transaction. If one was running before, the helpers
  // leave commit and rollback to whoever started it.
  const bool started = core::StartTransactionIfNone(database);
  try {
    TJobAuditBDE audit;
    audit.WriteEvent(eventId, jobNo);
    if (!core::TJobUtils::UpdateJobStatus(jobNo, status) && !already) {
      core::RollbackIfStarted(database, started);  // the failure was shown
      return false;
    }
    core::CommitIfStarted(database, started);
    return true;
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    core::ShowErrorBox(std::string("An error occured while updating job status.\r\n") + e.what());
    return false;
  }
}

// Posts the ticked jobs one by one, each by its own call, so one failure does not undo the jobs
// before it. Only the jobs that succeeded are remembered for the travelers.
void TFrmJobCtrlPnl::ReleaseSelectedJobs() {
  releasedJobs_.clear();
  {
    TScrollEventOff quiet(dxNewJobs);
    for (dxNewJobs.First(); !dxNewJobs.Eof(); dxNewJobs.Next()) {
      if (!Ticked(dxNewJobs)) continue;
      const std::string jobNo = dxNewJobs.FieldByName("JOBNO").AsString();
      const int state = dxNewJobs.FieldByName("MATALLOC_IMG_IDX").AsInteger();
      // The event number records under which material state the job was released: states 1, 2, 3
      // and 4 become events 2, 3, 12 and 13.
      const int event = state == 1 ? 2 : state == 2 ? 3 : state == 3 ? 12 : 13;
      if (ChangeJobStatusWithEvent(jobNo, "RELEASED", event)) releasedJobs_.push_back(jobNo);
    }
  }
  if (ui::MessageDlg("All selected jobs have been released.\r\n\r\nWould you like to print a traveler for all of "
                     "the newly-released jobs?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    actPrintTravelerExecute();
  // Released jobs have left one list for the other, so both are closed; the current one is loaded
  // again and the other when the user goes there.
  dxNewJobs.Close();
  dxReleasedJobs.Close();
  actLoadJobsExecute();
}

void TFrmJobCtrlPnl::actReleaseNewExecute() {
  if (HasSelection(dxNewJobs)) ReleaseSelectedJobs();
}

// The report runner gets the released jobs as one argument; a missing runner prints nothing.
void TFrmJobCtrlPnl::actPrintTravelerExecute() {
  if (releasedJobs_.empty()) return;
  std::string jobs;
  for (const std::string& job : releasedJobs_) jobs += (jobs.empty() ? "" : ",") + job;
  if (auto& start = coreui::TVyxFormLinker::Hooks().startReportRunner) start("TRAV", jobs);
}

// Fills the small panel for an inside first sequence. It is hidden first, so when there is nothing
// to show the details of the previous job do not stay on screen.
bool TFrmJobCtrlPnl::grdNewJobsFIRSTSEQ_WC_STATUSPopup() {
  pnlFirstSeq->SetVisible(false);
  if (dxNewJobs.IsEmpty() || dxNewJobs.FieldByName("FIRSTSEQ_ISSUBCON").AsString() == "T" ||
      base::Trim(dxNewJobs.FieldByName("FIRSTSEQ_WORKCENTERNAME").AsString()).empty())
    return false;
  db::TQuery& q = core::OpenSqlQuery("select * from SP_JOB_STAGE_1STSEQ_WC_Q_TOTAL(" +
                                     core::SqlStr(dxNewJobs.FieldByName("JOBNO").AsString()) + ")");
  // A reference number of 0 is treated like no row at all: the job has no inside first sequence.
  if (q.Eof() || q.FieldByName("FIRSTSEQ_REFNO").AsFloat() == 0) {
    q.Close();
    ui::MessageDlg("There is no non-subcontract first sequence", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  const double buffer = q.FieldByName("FIRSTSEQ_WC_BUFFERDAYS").AsFloat();
  const double queue = q.FieldByName("FIRSTSEQ_WC_Q_TOT_DAYS").AsFloat();
  lblFsSequence->SetCaption("Sequence: " + q.FieldByName("FIRSTSEQ_STAGE").AsString());
  lblFsProcess->SetCaption("Process ID: " + q.FieldByName("FIRSTSEQ_PROCESS_ID").AsString());
  lblFsWorkCenter->SetCaption("Work Center: " + q.FieldByName("FIRSTSEQ_WORKCENTERNAME").AsString());
  lblFsBufferDays->SetCaption("Buffer Days: " + base::FormatFloat("##0.00", buffer));
  lblFsQueueDays->SetCaption("Queue Days: " + base::FormatFloat("##0.00", queue));
  // Red when the work centre is queue controlled and its buffer does not exceed the queue, equal
  // values included. A buffer of 2 against a queue of 2 is therefore red.
  lblFsQueueDays->SetFontColor(q.FieldByName("FIRSTSEQ_WC_QCONTROL").AsString() != "F" && !(buffer > queue)
                                   ? static_cast<ui::TColor>(255)
                                   : ui::clWindowText);
  q.Close();
  for (ui::TControl* c : {static_cast<ui::TControl*>(lblFsBufferDays), static_cast<ui::TControl*>(lblFsQueueDays)})
    c->SetVisible(true);
  lblFsSupplier->SetVisible(false);
  chkFsSubcon->SetVisible(false);
  pnlFirstSeq->SetVisible(true);
  return true;
}

// The counterpart for an outside first sequence. Ordering by STAGE with first 1 takes the lowest
// stage, and the inner join to JOBDETL limits the choice to stages that have a detail line, from
// which the supplier comes.
bool TFrmJobCtrlPnl::grdNewJobsFIRSTSEQ_SUBCONPopup() {
  pnlFirstSeq->SetVisible(false);
  if (dxNewJobs.IsEmpty()) return false;
  db::TQuery& q = core::OpenSqlQuery(
      "select first 1 jd.SUPPNAME as SUPPNAME, coalesce(S.STAGE,'') as FIRSTSEQ_STAGE, coalesce(S.PROCESS_ID,'') as "
      "FIRSTSEQ_PROCESS_ID, coalesce(S.WORKCENTERNAME,'') as FIRSTSEQ_WORKCENTERNAME from STAGE S left outer join "
      "WORKCENTER WC on WC.WORKCENTERNAME = S.WORKCENTERNAME join JOBDETL jd on jd.JOBDETNO = S.REFNO where "
      "S.JOBNO = " +
      core::SqlStr(dxNewJobs.FieldByName("JOBNO").AsString()) + " order by S.STAGE");
  if (q.Eof()) {
    q.Close();
    return false;
  }
  lblFsSequence->SetCaption("Sequence: " + q.FieldByName("FIRSTSEQ_STAGE").AsString());
  lblFsProcess->SetCaption("Process ID: " + q.FieldByName("FIRSTSEQ_PROCESS_ID").AsString());
  lblFsWorkCenter->SetCaption("Subcon ID: " + q.FieldByName("FIRSTSEQ_WORKCENTERNAME").AsString());
  lblFsSupplier->SetCaption("Supplier: " + q.FieldByName("SUPPNAME").AsString());
  q.Close();
  // Both fillings use the same labels, so each method has to set the visibility of all four
  // changing controls and not rely on what the last one left.
  lblFsBufferDays->SetVisible(false);
  lblFsQueueDays->SetVisible(false);
  lblFsSupplier->SetVisible(true);
  chkFsSubcon->SetVisible(true);
  pnlFirstSeq->SetVisible(true);
  return true;
}

void TFrmJobCtrlPnl::ShowMaterialAllocation() {
  // Ends an edit still open on the row, such as a tick just set, before its values are read and
  // another window takes over.
  dxNewJobs.CheckBrowseMode();
  const std::string jobNo = dxNewJobs.FieldByName("JOBNO").AsString();
  if (jobNo.empty()) return;
  coreui::ShowJobMaterialAllocation(jobNo, *matAlloc_, dxNewJobs.FieldByName("STARDATE").AsDateTime());
}

void TFrmJobCtrlPnl::ShowStockStatus() {
  dxNewJobs.CheckBrowseMode();
  coreui::TVyxFormLinker::ShowStockStatus(dxNewJobs.FieldByName("REFID").AsString(), 2, 0, 0);
}

// ---- released jobs

void TFrmJobCtrlPnl::grdReleasedJobsClick() {
  ui::TGridColumn* col = grdReleasedJobs->FocusedColumn();
  if (!col || !dxReleasedJobs.Active() || dxReleasedJobs.IsEmpty()) return;
  const std::string field = col->FieldName();
  if (field == "STATUSOVERRIDE") return RunStatusOverride();
  // Reads whichever column was clicked, so a job quantity of 3 passes this range test too. The
  // search through kProgressFields below is what rejects columns without a progress status.
  const int value = ProgressValue(dxReleasedJobs.FieldByName(field).Value());
  if (value < 1 || value > 4) return;
  int index = -1;
  for (int i = 0; i < 5; ++i)
    if (field == kProgressFields[i]) index = i;
  if (index < 0) return;
  const std::string jobNo = dxReleasedJobs.FieldByName("JOBNO").AsString();
  const ui::TRect grid = coreui::TfrmDropDown::GetControlScreenRect(*grdReleasedJobs);
  ui::TRect cell = grdReleasedJobs->CellRect(grdReleasedJobs->FocusedRow(), col);
  // The cell's rectangle is relative to the grid, while the drop-down needs screen coordinates.
  // With the grid at 300 and the cell at 40, the left edge becomes 340.
  cell.Left += grid.Left;
  cell.Right += grid.Left;
  cell.Top += grid.Top;
  cell.Bottom += grid.Top;
  switch (index) {
    case 0: TJobNoFrm::ShowDropDownAt<TJobStagesComplFrm>(cell, jobNo); break;
    case 1: TJobNoFrm::ShowDropDownAt<TJobHoursFrm>(cell, jobNo); break;
    case 2: TJobNoFrm::ShowDropDownAt<TJobInptsSubConEligStsFrm>(cell, jobNo); break;
    case 3: TJobNoFrm::ShowDropDownAt<TJobInputsStatusFrm>(cell, jobNo); break;
    default: TJobNoFrm::ShowDropDownAt<TJobOutputsStatusFrm>(cell, jobNo); break;
  }
}

// Gathers the levels for the override dialog from the database, not from the row, so they reflect
// postings made since the list was loaded. Sequences and hours know only 0 and 2; the other three
// can also be partial.
TJobWarningLevels TFrmJobCtrlPnl::ReadWarningLevels(const std::string& jobNo) {
  TJobWarningLevels levels;
  levels.Sequences = core::TJobUtils::JobHasUnclosedSeq(jobNo) ? 2 : 0;
  qrySeqStatus.Close();
  qrySeqStatus.ParamByName("JOBNO").SetAsString(jobNo);
  qrySeqStatus.Open();
  levels.Hours = IntField(qrySeqStatus, "ANY_LABOR") < IntField(qrySeqStatus, "TOTAL") ? 2 : 0;
  qrySeqStatus.Close();
  // The same query answers for both kinds of input lines: T gives the subcontract level, F the
  // issue level. It is closed after each pass because the parameter changes.
  for (const char* subcon : {"T", "F"}) {
    qryLinesStatus.Close();
    qryLinesStatus.ParamByName("JOBNO").SetAsString(jobNo);
    qryLinesStatus.ParamByName("SUBCON").SetAsString(subcon);
    qryLinesStatus.Open();
    const int level = Level(IntField(qryLinesStatus, "ISSUES"), IntField(qryLinesStatus, "COMPLETE"),
                            IntField(qryLinesStatus, "TOTAL"));
    qryLinesStatus.Close();
    (std::string(subcon) == "T" ? levels.Subcon : levels.Issues) = level;
  }
  qryOutputStatus.Close();
  qryOutputStatus.ParamByName("JOBNO").SetAsString(jobNo);
  qryOutputStatus.Open();
  levels.Outputs = Level(IntField(qryOutputStatus, "RECEIPTS"), IntField(qryOutputStatus, "RECEIPTS_FULL"),
                         IntField(qryOutputStatus, "TOTAL"));
  qryOutputStatus.Close();
  return levels;
}

// Shows the override dialog for the current row and posts the choice. Status, audit entry and
// status transaction are written in one database transaction, and afterwards the list is reloaded
// because the job no longer belongs in it.
void TFrmJobCtrlPnl::RunStatusOverride() {
  TJobStatusChangeArgs args;
  args.JobNo = dxReleasedJobs.FieldByName("JOBNO").AsString();
  args.PrimaryOutput = dxReleasedJobs.FieldByName("REFID").AsString();
  args.Description = dxReleasedJobs.FieldByName("DESCRIPT").AsString();
  args.JobQty = dxReleasedJobs.FieldByName("QTY").AsFloat();
  args.Status = dxReleasedJobs.FieldByName("JOBSTATS").AsString();
  args.HasTransactions = core::JobHasTransactions(args.JobNo);
  args.Levels = ReadWarningLevels(args.JobNo);
  TJobStatusChange change = jscNone;
  if (TfrmJCPJobStatusChangePopup::Execute(args, change) != ui::mrOk || change == jscNone) return;
  // Going back to NEW needs the start date and the job days, which are read from the row while the
  // list is still open.
  const base::TDateTime start = dxReleasedJobs.FieldByName("STARDATE").AsDateTime();
  const double jobDays = dxReleasedJobs.FieldByName("JOBS_JOBDAYS").AsFloat();
  try {
    core::BeginQueryTransaction();
    try {
      if (change == jscBackToNew) {
        // A count of zero means that no released job of that number was found to change. The
        // transaction is rolled back before the message appears, so it is not held open while the
        // user reads.
        if (core::SetReleasedJobBackToNew(args.JobNo, start, jobDays) == 0) {
          // Another user moved the job on: nothing to record.
          core::RollbackQueryTransaction();
          ui::MessageDlg("Job No. " + args.JobNo +
                             " is no longer RELEASED, so its status was not changed. Another user may have "
                             "changed it.",
                         ui::TMsgDlgType::mtInformation, ui::mbOK);
          dxReleasedJobs.Close();
          actLoadJobsExecute();
          return;
        }
      } else {
        core::SetJobFinishedManually(args.JobNo);
      }
      TJobAuditBDE audit;
      switch (change) {
        case jscBackToNew: audit.LogOverrideBackToNew(args.JobNo); break;
        case jscFinishManual: audit.LogOverrideFinish2(args.JobNo); break;
        case jscFinishIncomplete: audit.LogOverrideFinish3(args.JobNo); break;
        // Stands for a finish without transactions. jscNone cannot arrive here, since it has
        // returned right after the dialog.
        default: audit.LogOverrideFinish4(args.JobNo); break;
      }
      core::TJobUtils::CreateStatusTrxn(args.JobNo, change == jscBackToNew ? "NEW" : "FINISHED");
      core::CommitQueryTransaction();
    } catch (...) {
      // The inner block only undoes the transaction and passes the exception on; the outer one
      // reports it. The list is then left as it was, since nothing changed.
      core::RollbackQueryTransaction();
      throw;
    }
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An unexpected error caused posting of the job status change to fail.\r\r") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  dxReleasedJobs.Close();
  actLoadJobsExecute();
}

// ---- finished jobs

void TFrmJobCtrlPnl::grdFinishedJobsCHANGE_STATUSToggleClick() {
  if (!Ticked(dxFinishedJobs)) {
    // Compares the value before the decrement, so the actions are unlocked when the last pending
    // tick goes. The next line keeps the counter from staying below zero.
    if (PendingFinished-- == 1) SetActionsEnabled(true);
    if (PendingFinished < 0) PendingFinished = 0;
    return;
  }
  bool asked = false;
  if (core::ConfirmJobFinish(dxFinishedJobs.FieldByName("JOBNO").AsString(), "CLOSED", asked)) {
    ++PendingFinished;
    SetActionsEnabled(false);
    return;
  }
  ++revertingTick_;
  dxFinishedJobs.FieldByName("CHANGE_STATUS").SetValue(std::string("F"));
  --revertingTick_;
}

// The handlers are muted here, so ConfirmJobFinish is not asked for the single jobs. All rows end
// up ticked, which is why the record count can serve as the number pending.
void TFrmJobCtrlPnl::acrSelectAllFinishedExecute() {
  SetChangeStatusAll(dxFinishedJobs, "T", false);
  SetActionsEnabled(false);
  PendingFinished = dxFinishedJobs.Active() ? dxFinishedJobs.RecordCount() : 0;
}

void TFrmJobCtrlPnl::actCancelFinishedExecute() {
  SetChangeStatusAll(dxFinishedJobs, "F", false);
  SetActionsEnabled(true);
  PendingFinished = 0;
}

// Closes the ticked jobs one by one. ChangeJobStatusWithEvent shows its own errors, so a job that
// fails is passed over and comes back with the reload if it is still FINISHED.
void TFrmJobCtrlPnl::CloseSelectedJobs() {
  {
    TScrollEventOff quiet(dxFinishedJobs);
    for (dxFinishedJobs.First(); !dxFinishedJobs.Eof(); dxFinishedJobs.Next())
      if (Ticked(dxFinishedJobs))
        ChangeJobStatusWithEvent(dxFinishedJobs.FieldByName("JOBNO").AsString(), "CLOSED", 9);
  }
  dxFinishedJobs.Close();
  actLoadJobsExecute();
}

void TFrmJobCtrlPnl::actCloseFinishedExecute() {
  if (!HasSelection(dxFinishedJobs)) return;
  if (ui::MessageDlg("Are you sure you wish to Close the selected jobs?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  CloseSelectedJobs();
}

// Decides about a status picked for a finished job and, if all is well, posts it at once.
// OnValidate calls it, so false as well as an exception keeps the choice out of the row.
bool TFrmJobCtrlPnl::grdFinishedJobsJOBSTATSCloseUp(const std::string& newStatus) {
  if (!dxFinishedJobs.Active() || dxFinishedJobs.IsEmpty()) return false;
  const std::string jobNo = dxFinishedJobs.FieldByName("JOBNO").AsString();
  // The list holds the jobs as loaded, all FINISHED; the row's own value may already hold the choice.
  const std::string oldStatus = "FINISHED";
  if (newStatus == oldStatus) return false;
  // The reload after a change would throw the ticks away, so they have to be posted or cancelled
  // first.
  if (HasSelection(dxFinishedJobs)) {
    ui::MessageDlg("You have checked some jobs as ready to be closed, but have not posted those changes yet.  Please "
                   "post these changes (using the Update button) before trying to change the status of this job.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Are you sure you wish to change the status of job " + jobNo + " from " + oldStatus + " to " +
                         newStatus + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  db::TDatabase& database = db::Session().DatabaseByName(core::GetDatabaseName());
  const bool started = core::StartTransactionIfNone(database);
  try {
    core::SetFinishedJobStatus(jobNo, newStatus);
    // Only the return to RELEASED gets an audit entry, while the status transaction below is
    // written for the change in either case.
    if (newStatus == "RELEASED") {
      TJobAuditBDE audit;
      audit.LogBackToReleased(jobNo);
    }
    core::TJobUtils::CreateStatusTrxn(jobNo, newStatus);
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    // After the rollback the exception goes on to the caller, so the edit fails visibly and the
    // row does not show a status that was not stored.
    throw;
  }
  // The list is rebuilt once the pick list has let go of the row.
  ui::Application().Queue([this] {
    if (TheInstance() != this && TheInstance() != nullptr) return;
    dxFinishedJobs.Close();
    actLoadJobsExecute();
  });
  return true;
}

// ---- action, filter, search, sort, paging

void TFrmJobCtrlPnl::rgpActionClick() {
  PageNo = 1;
  Paginate = true;
  mnuPaginate->SetChecked(true);
  PageSize = 50;
  // Dropping the filter reloads everything already, so the plain load is needed only when the box
  // is not ticked.
  if (chkJobFilter->Checked()) {
    chkJobFilterClick();
  } else {
    actLoadJobsExecute();
    UpdatePagination();
  }
}

// Clears the number as well as the flag: the flag would narrow the query, and the number alone
// would still move the cursor after each load.
void TFrmJobCtrlPnl::chkJobFilterClick() {
  SetJobFilter("");
  JobFilter = false;
  ReloadAll();
}

void TFrmJobCtrlPnl::btnNextClick() {
  // Changed before the reload, because the rows to skip are worked out from it. Next is enabled
  // only while HasNextPage is set.
  ++PageNo;
  ReloadAll();
}

void TFrmJobCtrlPnl::btnPrevClick() {
  if (PageNo > 1) --PageNo;
  ReloadAll();
}

void TFrmJobCtrlPnl::mnuPaginateClick() {
  Paginate = !Paginate;
  // Without this, switching the paging back on could resume in the middle of the list.
  PageNo = 1;
  mnuPaginate->SetChecked(Paginate);
  ReloadAll();
}

void TFrmJobCtrlPnl::mnuEditPageSizeClick() {
  const int size = coreui::TfrmEditPageSize::AskPageSize(PageSize);
  // The same size or one that is not positive changes nothing and saves the reload; zero would
  // make each page empty.
  if (size == PageSize || size <= 0) return;
  PageNo = 1;
  PageSize = size;
  ReloadAll();
}

// Offers the sortable columns of the current list. The names end up in ORDER BY as they are, so
// each has to be valid in that list's SQL; for the released and finished lists "1" is the position
// of the customer column.
void TFrmJobCtrlPnl::btnSortClick() {
  coreui::TfrmGridSortConfig* sort = coreui::TfrmGridSortConfig::ShowGridSortConfig(
      false, true, "Sort Options", [this](coreui::TfrmGridSortConfig& sender) { ApplySortText(sender.GetSortText()); });
  const int action = Action();
  sort->DefaultSortText = DefaultSortTexts[action];
  if (action == jcpNew) {
    sort->AddField("STARDATE", "Planned Start");
    sort->AddField("DAYSPASTSTART", "Days Past Start");
    sort->AddField("JOBNO", "Job No");
    sort->AddField("REFID", "Primary Output");
    sort->AddField("DESCRIPT", "Description");
    sort->AddField("FIRSTSEQ_WORKCENTERNAME", "First WC");
  } else {
    sort->AddField("JOBNO", "Job No");
    sort->AddField("REFID", "Primary Output");
    sort->AddField("DESCRIPT", "Description");
    if (action == jcpReleased)
      sort->AddField("ENDDATE", "Finish Date");
    else
      sort->AddField("FINIDATE", "Actual Finish");
    sort->AddField("PEGGEDTO", "CTO So No");
    sort->AddField("1", "CTO Customer");
  }
  sort->SetSortText(SortTexts[action]);
}

// Only the sort window's text reaches ORDER BY; an empty one falls back to the list's default.
void TFrmJobCtrlPnl::ApplySortText(const std::string& sortText) {
  const std::string text = base::Trim(sortText);
  SortTexts[Action()] = text.empty() ? DefaultSortTexts[Action()] : text;
  // A new order makes the old page number meaningless, so the list starts again at page 1 and a
  // job filter is dropped.
  rgpActionClick();
}

void TFrmJobCtrlPnl::edtSearchChange() {
  // Switching the timer off and on starts its 750 milliseconds again, so the search runs once the
  // user pauses and not after each letter.
  searchTimer->SetEnabled(false);
  searchTimer->SetEnabled(true);
}

void TFrmJobCtrlPnl::searchTimerTimer() {
  // The timer would otherwise fire again and reload the list every 750 milliseconds.
  searchTimer->SetEnabled(false);
  rgpActionClick();
}

// ---- closing

bool TFrmJobCtrlPnl::FormCloseQuery() {
  const std::string prefix = Superseded ? "A JOB CONTROL PANEL SESSION WITH UNSAVED CHANGES EXISTS\r\n\r\n" : "";
  const bool newTicks = Action() == jcpNew && HasSelection(dxNewJobs);
  const bool finishedTicks = Action() == jcpFinished && HasSelection(dxFinishedJobs);
  if (!newTicks && !finishedTicks) return true;
  const std::string question =
      newTicks ? "Jobs have been flagged for release but these changes have not yet been updated.\r\nDo you want to "
                 "save these changes?"
               : "Jobs have been flagged to be closed but these changes have not yet been updated.\r\nDo you want to "
                 "save these changes?";
  const ui::TModalResult answer =
      coreui::TDlgSaveLoseCanc::Execute(prefix + question, 0, ui::TMsgDlgType::mtConfirmation, "");
  if (answer == ui::mrCancel) {
    // The panel stays, so a later closing by the user must not speak of another session.
    // ShowModalForJob learns of the refusal from the panel still being registered.
    Superseded = false;
    return false;
  }
  if (answer == ui::mrYes) {
    if (newTicks)
      ReleaseSelectedJobs();
    else
      CloseSelectedJobs();
  }
  return true;
}

}  // namespace jobs
