/*
 * Runs a window that shows one make job through a header and two levels of tab pages. ShowForJob
 * creates or reuses the shared instance, validates and loads the job, shows the window and then
 * picks a page. LoadJob opens qryJob and sets jobNo_, the number that the pages, links, documents
 * and event log all work from. RefreshCurrentPage fills just the leaf page in view, so the other
 * grid pages load when the user turns to them. Losing and regaining activation blanks the numbers
 * held by the embedded frames and loads the job again.
 */
#include "areas/jobs/inquiry/job_inquiry.h"

#include "areas/jobs/inquiry/job_audit_inq.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/docs/job_docs.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Returns a reference to the pointer itself, so ShowForJob can store a new window in it and
// DoClose and the destructor can reset it.
TFrmJobInq*& TheInquiry() {
  static TFrmJobInq* inquiry = nullptr;
  return inquiry;
}

// For message text; qryJob takes the job number as a bound parameter instead.
std::string Quoted(const std::string& jobNo) { return "'" + jobNo + "'"; }

// The frame class of each frame page, made and embedded on first use.
template <class T>
T* FrameOn(ui::TTabSheet* sheet) {
  return coreui::TFrmSqlGrid::GetOnTabSheet<T>(sheet);
}

// A frame that already holds this number is left alone, so flipping between tabs runs no query.
// ClearFrameJobs relies on the same test: it blanks the number, and the mismatch makes the next
// visit reload.
template <class T>
void ShowFrame(ui::TTabSheet* sheet, const std::string& jobNo) {
  T* frame = FrameOn<T>(sheet);
  if (frame->GetJobNo() == jobNo) return;
  frame->SetJobNo(jobNo);
  frame->RefreshData();
}

}  // namespace

TFrmJobInq* TFrmJobInq::Instance() { return TheInquiry(); }

TFrmJobInq::TFrmJobInq(ui::TComponent* owner) : ui::TForm(owner), qryJob("qryJob") {
  SetName("FrmJobInq");
  SetCaption("Job Inquiry");
  SetPosition(ui::TPosition::poScreenCenter);
  Constraints.MinWidth = 650;
  Constraints.MinHeight = 400;
  SetBounds(0, 0, 900, 600);
  qryJob.DatabaseName = core::GetDatabaseName();
  // The joins are inner joins, so a job whose type is not in SP_JOB_TYPE_MAKE, or which has no
  // output with PRIMOUT = 'T', gives no row at all. LoadJob takes that empty result as an invalid
  // job number.
  qryJob.SQL.SetText(
      "SELECT J.JOBNO, J.JOBNAME, J.JOBSTATS, J.ENDDATE, JO.JOBDETNO, JO.REFID, JO.DESCRIPT, JO.UNIT, JO.QTY, "
      "JO.ACTQTY FROM JOBS J JOIN SP_JOB_TYPE_MAKE JT ON (J.JOBTYPE = JT.JOBTYPE) JOIN SP_JOB_OUTPUTS(:JOBNO) JO ON "
      "(J.JOBNO = JO.JOBNO AND JO.PRIMOUT = 'T') WHERE J.JOBNO = :JOBNO ORDER BY J.JOBNO");
  dsJob.SetDataSet(&qryJob);

  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 80);
  pnlButtons = coreui::MakePanel(this, pnlHeader, "pnlButtons", ui::TAlign::alRight, 100);
  // Puts a caption at the given top and a read-only field bound to qryJob 14 units below it. With
  // top 4 the field sits at 18, level with the job number box, which is unbound and gets its text
  // from LoadJob.
  auto edit = [this](const std::string& name, const std::string& caption, const std::string& field, int left,
                     int top, int width) {
    coreui::MakeLabel(this, pnlHeader, "lbl" + name, caption, left, top, width);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName("edt" + name);
    e->SetParent(pnlHeader);
    e->SetBounds(left, top + 14, width, 21);
    e->SetDataSource(&dsJob);
    e->SetDataField(field);
    e->SetReadOnly(true);
    return e;
  };
  coreui::MakeLabel(this, pnlHeader, "lblJobNo", "Job No", 8, 4, 90);
  edtLookupJob = ui::Create<ui::TButtonEdit>(this);
  edtLookupJob->SetName("edtLookupJob");
  edtLookupJob->SetParent(pnlHeader);
  edtLookupJob->SetBounds(8, 18, 90, 21);
  edtLookupJob->SetReadOnly(true);
  edtLookupJob->OnButtonClick = [this](ui::TComponent*, int) { edtLookupJobButtonClick(); };
  edtJobName = edit("JobName", "Job Name", "JOBNAME", 104, 4, 200);
  edtStatus = edit("Status", "Status", "JOBSTATS", 310, 4, 80);
  edtFinishDate = edit("FinishDate", "Finish Date", "ENDDATE", 396, 4, 90);
  edtOutputId = edit("OutputId", "Output ID / Desc", "REFID", 8, 40, 120);
  // No caption of its own, because the label over the output ID covers both fields.
  edtOutputDesc = edit("OutputDesc", "", "DESCRIPT", 134, 40, 170);
  edtQty = edit("Qty", "Job Qty", "QTY", 310, 40, 60);
  edtUnit = edit("Unit", "UM", "UNIT", 376, 40, 40);
  edtActQty = edit("ActQty", "Actual Qty", "ACTQTY", 422, 40, 64);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, 2);
  btnClose->OnClick = [this](ui::TComponent*) { actCloseExecute(); };
  btnLinks = coreui::MakeButton(this, pnlButtons, "btnLinks", "&Links", "", 8, 28);
  btnLinks->OnClick = [this](ui::TComponent*) { btnLinksClick(); };
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "&Output", "", 8, 54);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };

  pgcStatusCosts = coreui::MakePageControl(this, this, "pgcStatusCosts");
  tsStatus = Sheet(pgcStatusCosts, "tsStatus", "Status");
  tsCosts = Sheet(pgcStatusCosts, "tsCosts", "Job Costs");
  tsDocuments = Sheet(pgcStatusCosts, "tsDocuments", "Documents");
  pgcStatus = coreui::MakePageControl(this, tsStatus, "pgcStatus");
  tsRouting = Sheet(pgcStatus, "tsRouting", "Routing");
  tsJobLines = Sheet(pgcStatus, "tsJobLines", "Job Lines");
  tsIssueBatches = Sheet(pgcStatus, "tsIssueBatches", "Issue Batches");
  tsOutputs = Sheet(pgcStatus, "tsOutputs", "Outputs");
  tsReceiptBatches = Sheet(pgcStatus, "tsReceiptBatches", "Receipt Batches");
  tsEventsLog = Sheet(pgcStatus, "tsEventsLog", "Events Log");
  pgcCosts = coreui::MakePageControl(this, tsCosts, "pgcCosts");
  tsSummary = Sheet(pgcCosts, "tsSummary", "Summary");
  tsCostRouting = Sheet(pgcCosts, "tsCostRouting", "Routing");
  tsCostJobLines = Sheet(pgcCosts, "tsCostJobLines", "Job Lines");
  tsCostOutputs = Sheet(pgcCosts, "tsCostOutputs", "Outputs");
  tsWipBalance = Sheet(pgcCosts, "tsWipBalance", "WIP Balance");
  // The visible leaf can change at the outer or at either inner level, so all three controls share
  // one handler.
  for (ui::TPageControl* p : {pgcStatusCosts, pgcStatus, pgcCosts})
    p->OnChange = [this](ui::TComponent*) { RefreshCurrentPage(); };

  auto* docTop = coreui::MakePanel(this, tsDocuments, "pnlDocs", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, docTop, "lblDocuments", "Documents", 8, 8, 80);
  btnViewDoc = coreui::MakeButton(this, docTop, "btnViewDoc", "", "View Attached Document", 100, 2, 30);
  btnViewDoc->OnClick = [this](ui::TComponent*) { btnViewDocClick(); };
  gridJobDocs = ui::Create<ui::TDBGrid>(this);
  gridJobDocs->SetName("gridJobDocs");
  gridJobDocs->SetParent(tsDocuments);
  gridJobDocs->SetAlign(ui::TAlign::alClient);
  gridJobDocs->ReadOnly = true;
  gridJobDocs->OnDblClick = [this](ui::TComponent*) { btnViewDocClick(); };

  pmLinks = ui::Create<ui::TPopupMenu>(this);
  // The click function is captured by value because the menu item keeps using it after the
  // constructor has returned.
  auto item = [this](const std::string& caption, std::function<void()> click) {
    auto* mi = new ui::TMenuItem(this);
    mi->SetCaption(caption);
    mi->OnClick = [click](ui::TComponent*) { click(); };
    pmLinks->Items()->Add(mi);
    return mi;
  };
  using L = coreui::TVyxFormLinker;
  // The number is the screen whose access Link checks. SetLinkVisibility holds the same item and
  // number pairs, so a new or renumbered entry must be changed in both places. Jobs is the one
  // entry that closes the inquiry after a successful opening.
  miMakeJobs = item("Jobs", [this] { Link(0, L::ShowJobs, true); });
  miJobControlPanel = item("Job Control Panel", [this] { Link(2, L::ShowJobControlPanel); });
  miSubcontractServices = item("Job Subcontracting", [this] { Link(3, L::ShowJobSubcontracting); });
  // Wrapped in a lambda to fit the one-argument callback that Link takes; the labor entry below
  // does the same and fills in its two further arguments.
  miJobIssues = item("Job Issues", [this] { Link(4, [](const std::string& j) { return L::ShowJobIssues(j); }); });
  miJobTrackingLabor =
      item("Job Labor", [this] { Link(6, [](const std::string& j) { return L::ShowJobLabor(j, 0, ""); }); });
  miJobReceipts = item("Job Receipts", [this] { Link(5, L::ShowJobReceipts); });
  miJobScheduling = item("Job Scheduling", [this] { Link(7, L::ShowJobSchedule); });
  miJobCost = item("Job Cost", [this] { Link(8, L::ShowJobProfit); });
  miJobTransactions = item("Job Transactions", [this] { Link(9, L::ShowJobTransactions); });

  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  OnDeactivate = [this](ui::TComponent*) { FormDeactivate(); };

  lookup_ = ui::Create<coreui::TFrmPopDrpMakeLook>(this);
  lookup_->SetCaption("Job Lookup");
  pgcStatusCosts->SetActivePage(tsStatus);
  pgcStatus->SetActivePage(tsRouting);
  pgcCosts->SetActivePage(tsSummary);
  // Created without an owner, so docs_ alone is responsible for deleting it. dsDocs_ then points
  // at a query inside this object, which ties the grid to its lifetime.
  docs_.reset(ui::Create<coreui::TfrmJobDoc>(nullptr));
  dsDocs_.SetDataSet(&docs_->GetListQuery());
  gridJobDocs->SetDataSource(&dsDocs_);
  // Both tabs stay hidden until LoadJob has a job; Documents then appears for each loaded job, WIP
  // Balance depending on its status.
  tsWipBalance->SetTabVisible(false);
  tsDocuments->SetTabVisible(false);
  coreui::ApplyReadOnlyEditLook(*this);
}

TFrmJobInq::~TFrmJobInq() {
  // Covers a window freed without being closed, as ShowForJob does with a hidden one. The
  // comparison keeps a separately constructed form from clearing the pointer to the shared one.
  if (TheInquiry() == this) TheInquiry() = nullptr;
  // The grid reads through dsDocs_ from a query owned by docs_, so it is detached before docs_ is
  // released.
  gridJobDocs->SetDataSource(nullptr);
  if (events_) events_->Free();
  docs_.reset();
}

ui::TTabSheet* TFrmJobInq::Sheet(ui::TPageControl* pages, const std::string& name, const std::string& caption) {
  auto* sheet = ui::Create<ui::TTabSheet>(this);
  sheet->SetName(name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  return sheet;
}

// True means that an inquiry is showing, not that the requested job was loaded: if the window was
// already open and the new number is rejected, it stays open with the job it had. Errors raised
// while loading reach the caller after a hidden window has been freed.
bool TFrmJobInq::ShowForJob(const std::string& jobNo, int page) {
  TFrmJobInq*& inquiry = TheInquiry();
  if (!inquiry) inquiry = ui::Create<TFrmJobInq>(&ui::Application());
  TFrmJobInq* form = inquiry;
  // The window is still hidden when the number was rejected, the lookup was cancelled or loading
  // threw before Show. Freeing it runs the destructor, which resets the shared pointer, so the
  // next opening starts afresh. A visible window is kept.
  auto dropIfHidden = [&] {
    if (form->Visible()) return false;
    form->Free();
    return true;
  };
  try {
    // An empty number falls back to the loaded job. A new window has none either, so it goes on to
    // ask through the lookup.
    std::string job = jobNo.empty() ? form->jobNo_ : jobNo;
    if (!job.empty()) {
      form->ShowLoadedJob(job);
    } else {
      form->lookup_->ResetCriteriaAndControls();
      if (form->lookup_->Popup() == ui::mrOk) {
        job = form->lookup_->GetJobNo();
        if (!job.empty()) form->ShowLoadedJob(job);
      }
    }
  } catch (...) {
    // A number the lookup knows but that is no make job with a primary output: nothing is left half-open.
    dropIfHidden();
    throw;
  }
  if (dropIfHidden()) return false;
  // Page 10 asks for WIP Balance, while 0 or an out-of-range 12 keeps the current page and just
  // refreshes it. The refresh costs little after Show, since ShowFrame skips a frame that already
  // holds the job.
  if (page != 0 && page >= 1 && page <= 10)
    form->SelectPage(page);
  else
    form->RefreshCurrentPage();
  return true;
}

// The stored number is trimmed before comparing but the argument is not, so callers pass it
// without padding. The empty test matters because a failed LoadJob leaves the query open with no
// rows.
bool TFrmJobInq::IsJobLoaded(const std::string& jobNo) {
  return qryJob.Active() && !qryJob.IsEmpty() && base::Trim(qryJob.FieldByName("JOBNO").AsString()) == jobNo;
}

bool TFrmJobInq::ValidateJobNo(const std::string& jobNo) { return lookup_->ValidateKey(jobNo); }

// Loads before showing, so that if LoadJob throws on a new window it is still hidden and
// ShowForJob can free it. A job that is already loaded is shown without running the query again.
void TFrmJobInq::ShowLoadedJob(const std::string& jobNo) {
  if (!ValidateJobNo(jobNo)) {
    ui::MessageDlg("Sorry - " + Quoted(jobNo) + " is not a valid Job No.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return;
  }
  if (!IsJobLoaded(jobNo)) LoadJob(jobNo);
  Show();
}

// Failure is reported by exception; the return value is true whenever the method returns. Before
// throwing it clears jobNo_, the lookup box and the two optional tabs, so nothing goes on working
// with the earlier number.
bool TFrmJobInq::LoadJob(const std::string& jobNo) {
  qryJob.Close();
  qryJob.ParamByName("JOBNO").SetAsString(jobNo);
  qryJob.Open();
  if (qryJob.IsEmpty()) {
    jobNo_.clear();
    tsWipBalance->SetTabVisible(false);
    tsDocuments->SetTabVisible(false);
    edtLookupJob->SetText("");
    throw core::EVyxError("Warning - " + Quoted(jobNo) + " is not a valid Job No.");
  }
  // Takes the number as the database holds it, trimmed, so later comparisons with frames and
  // histories use one form of it.
  jobNo_ = base::Trim(qryJob.FieldByName("JOBNO").AsString());
  edtLookupJob->SetText(jobNo_);
  const std::string status = base::Trim(qryJob.FieldByName("JOBSTATS").AsString());
  tsWipBalance->SetTabVisible(status == "FINISHED" || status == "CLOSED");
  // If WIP Balance was in front for a finished job and the next job has another status, its tab
  // has just been hidden, so Summary takes its place. This must come before the refresh, which
  // fills whichever page is active.
  if (pgcCosts->ActivePage() == tsWipBalance && !tsWipBalance->TabVisible()) pgcCosts->SetActivePage(tsSummary);
  RefreshCurrentPage();
  LoadDocuments();
  tsDocuments->SetTabVisible(true);
  // The event log receives its job number when it is created, so each load replaces it, including
  // the reload when the window is activated again.
  if (events_) {
    events_->EmbedGrid(nullptr);
    events_->Free();
  }
  events_ = TfrmJobAuditByJobNo::CreateOnSheet(jobNo_, tsEventsLog);
  return true;
}

void TFrmJobInq::LoadDocuments() {
  docs_->SetRecordKey(jobNo_);
  docs_->ApplySummaryColumns(*gridJobDocs);
  // Disabling the button does not stop a double-click on the grid, which is why btnViewDocClick
  // repeats this test.
  btnViewDoc->SetEnabled(docs_->GetListQuery().Active() && !docs_->GetListQuery().IsEmpty());
}

// A hidden sheet leaves the current selection alone, so asking for WIP Balance on an unfinished
// job changes nothing. For a sheet on an inner control the outer tab is switched too, otherwise
// the choice would be made out of sight.
void TFrmJobInq::SelectPageIfVisible(ui::TTabSheet* sheet) {
  if (!sheet->TabVisible()) return;
  ui::TPageControl* inner = sheet->PageControl();
  ui::TTabSheet* outer = inner == pgcStatus ? tsStatus : inner == pgcCosts ? tsCosts : nullptr;
  if (outer && !outer->TabVisible()) return;
  if (outer) pgcStatusCosts->SetActivePage(outer);
  inner->SetActivePage(sheet);
}

void TFrmJobInq::SelectPage(int page) {
  // The index is the page number: 0 and 1 both mean Routing, 2 to 5 are the other status pages and
  // 6 to 10 the cost pages. Events Log and Documents have no number. ShowForJob does not pass 0
  // on, which is how its page 0 keeps the page instead of going to Routing.
  ui::TTabSheet* const sheets[] = {tsRouting,     tsRouting,     tsJobLines,     tsIssueBatches,
                                   tsOutputs,     tsReceiptBatches, tsSummary,   tsCostRouting,
                                   tsCostJobLines, tsCostOutputs, tsWipBalance};
  if (page >= 0 && page <= 10) SelectPageIfVisible(sheets[page]);
  RefreshCurrentPage();
}

// Status and Job Costs hold inner tabs, so the answer is the active inner sheet; Documents has
// none and is itself the leaf.
ui::TTabSheet* TFrmJobInq::ActiveLeaf() const {
  ui::TTabSheet* top = pgcStatusCosts->ActivePage();
  if (top == tsStatus) return pgcStatus->ActivePage();
  if (top == tsCosts) return pgcCosts->ActivePage();
  return top;
}

// Does nothing while the window is hidden, so LoadJob can call it before Show and DoShow calls it
// again. Events Log and Documents are absent from the chain because LoadJob fills them itself.
void TFrmJobInq::RefreshCurrentPage() {
  if (!Visible() || jobNo_.empty()) return;
  ui::TTabSheet* sheet = ActiveLeaf();
  if (sheet == tsRouting) ShowFrame<TJobStagesStatusSubLaborFrm>(sheet, jobNo_);
  else if (sheet == tsJobLines) ShowFrame<TJobInputsStatusSubTransFrm>(sheet, jobNo_);
  else if (sheet == tsOutputs) ShowFrame<TJobOutputsStatusSubTransFrm>(sheet, jobNo_);
  else if (sheet == tsSummary) ShowFrame<TJobCostsSumFrm>(sheet, jobNo_);
  else if (sheet == tsCostRouting) ShowFrame<TJobStagesCostFrm>(sheet, jobNo_);
  else if (sheet == tsCostJobLines) ShowFrame<TJobInputsCostsSubTransFrm>(sheet, jobNo_);
  else if (sheet == tsCostOutputs) ShowFrame<TJobOutputsCostsSubTransFrm>(sheet, jobNo_);
  else if (sheet == tsWipBalance) ShowFrame<TJobWipBalanceFrm>(sheet, jobNo_);
  else if (sheet == tsIssueBatches) ShowIssueBatches();
  else if (sheet == tsReceiptBatches) ShowReceiptBatches();
}

// Returns the first grid frame among the sheet's direct children. Frames are made on first
// refresh, so a page that has not been filled yet gives null.
ui::TForm* TFrmJobInq::CurrentFrame() const {
  ui::TTabSheet* sheet = ActiveLeaf();
  if (!sheet) return nullptr;
  for (int i = 0; i < sheet->ControlCount(); ++i)
    if (auto* frame = dynamic_cast<coreui::TFrmSqlGrid*>(sheet->Controls(i))) return frame;
  return nullptr;
}

namespace {

// A batch history is made on first use, placed borderless over its page, and reloaded when its job differs.
template <class T>
void ShowBatches(T*& hist, TFrmJobInq& owner, ui::TTabSheet* sheet, const std::string& jobNo) {
  // The pointer is passed by reference, so the new form lands in the caller's issueHist_ or
  // receiptHist_ and is reused on later visits.
  if (!hist) {
    hist = T::CreateForJobs(&owner);
    hist->SetBorderStyle(ui::TFormBorderStyle::bsNone);
    hist->SetParent(sheet);
    hist->SetAlign(ui::TAlign::alClient);
    hist->SetVisible(true);
  }
  if (hist->Number() != jobNo) {
    hist->SetNumber(jobNo);
    hist->SelectUndispatched();
  }
}

}  // namespace

void TFrmJobInq::ShowIssueBatches() { ShowBatches(issueHist_, *this, tsIssueBatches, jobNo_); }

void TFrmJobInq::ShowReceiptBatches() { ShowBatches(receiptHist_, *this, tsReceiptBatches, jobNo_); }

// Blanks the numbers without reloading anything. Each frame then differs from jobNo_, so the
// visible one reloads at the next refresh and the others when their tab is opened.
void TFrmJobInq::ClearFrameJobs() {
  for (ui::TPageControl* pages : {pgcStatus, pgcCosts})
    for (int p = 0; p < pages->PageCount(); ++p) {
      ui::TTabSheet* sheet = pages->Pages(p);
      for (int i = 0; i < sheet->ControlCount(); ++i)
        if (auto* frame = dynamic_cast<TJobNoFrm*>(sheet->Controls(i))) frame->SetJobNo("");
    }
  if (issueHist_) issueHist_->Clear();
  if (receiptHist_) receiptHist_->Clear();
}

void TFrmJobInq::FormDeactivate() { reactivate_ = true; }

// The first activation is skipped because no deactivation came before it. Coming back from another
// window reloads everything, so changes made there show up. The flag is reset before LoadJob,
// which can throw if the job no longer qualifies.
void TFrmJobInq::FormActivate() {
  if (!reactivate_) return;
  reactivate_ = false;
  ClearFrameJobs();
  if (!jobNo_.empty()) LoadJob(jobNo_);
}

// LoadJob's own refresh was skipped if the window was hidden at the time, so the first page is
// filled from here.
void TFrmJobInq::DoShow() {
  ui::TForm::DoShow();
  SetLinkVisibility();
  RefreshCurrentPage();
}

// The pointer is reset at once and not left to the destructor, so an opening that comes between
// close and destruction builds a new window. A form that is not the shared one keeps the close
// action chosen by the base class.
void TFrmJobInq::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  if (TheInquiry() == this) {
    action = ui::TCloseAction::caFree;
    TheInquiry() = nullptr;
  }
}

// Picking the job that is already loaded does nothing. A job known to the lookup can still lack a
// primary output, in which case LoadJob throws.
void TFrmJobInq::edtLookupJobButtonClick() {
  lookup_->DropDownSearch(*edtLookupJob, "", [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result != coreui::prAccepted) return;
    const std::string job = lookup_->GetJobNo();
    if (!job.empty() && !IsJobLoaded(job)) LoadJob(job);
  });
}

void TFrmJobInq::SetLinkVisibility() {
  using L = coreui::TVyxFormLinker;
  const std::pair<ui::TMenuItem*, int> entries[] = {{miMakeJobs, 0},    {miJobControlPanel, 2}, {miSubcontractServices, 3},
                                                    {miJobIssues, 4},   {miJobTrackingLabor, 6}, {miJobReceipts, 5},
                                                    {miJobScheduling, 7}, {miJobCost, 8},       {miJobTransactions, 9}};
  for (const auto& [item, screen] : entries) item->SetVisible(L::CanOpenScreen(screen));
}

// Access is checked again at the click, whatever the menu shows. The inquiry closes only if the
// target reports success and the entry asked for it.
void TFrmJobInq::Link(int screen, const std::function<bool(const std::string&)>& open, bool closeAfter) {
  if (!coreui::TVyxFormLinker::CanOpenScreen(screen)) return;
  if (open(jobNo_) && closeAfter) Close();
}

void TFrmJobInq::btnLinksClick() {
  SetLinkVisibility();
  const ui::TRect r = coreui::TfrmDropDown::GetControlScreenRect(*btnLinks);
  pmLinks->Popup(r.Left, r.Bottom);
}

// Does nothing on pages without a job frame, such as Documents.
void TFrmJobInq::btnOutputClick() {
  auto* frame = dynamic_cast<TJobNoFrm*>(CurrentFrame());
  if (!frame) return;
  ui::TTabSheet* sheet = ActiveLeaf();
  base::TStringList excluded;
  // These four pages leave the STOCK_STATUS_BTN_IDX column out of the output; the others pass null
  // and exclude nothing.
  const bool withButton = sheet == tsJobLines || sheet == tsOutputs || sheet == tsCostJobLines || sheet == tsCostOutputs;
  if (withButton) excluded.Add("STOCK_STATUS_BTN_IDX");
  coreui::TFrmGridOutput::Execute(frame->Grid1, frame->Title(), withButton ? &excluded : nullptr);
}

void TFrmJobInq::btnViewDocClick() {
  if (docs_->GetListQuery().Active() && !docs_->GetListQuery().IsEmpty()) docs_->ViewDocument();
}

}  // namespace jobs
