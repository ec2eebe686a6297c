/*
 * Runs two screens: one to browse, add, edit and delete workers and see their labour, and a small
 * one to keep the worker types. The current row of qryList decides which worker the other pages
 * show: OpenDetail reloads that row by UNIID for editing, and LoadJobHistory reads its labour by
 * EMPLOYEENO. State, the active page and the edit state of qryDetail have to agree, and
 * UpdateButtons turns them into what the user may click. Once the screen is up, page switches made
 * in code raise loadingPage_ first, because OnChanging refuses a switch while it is false.
 */
#include "areas/jobs/workers/workers.h"

#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/next_number.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Holds the open Workers form, or null when there is none. It returns a reference to the static
// pointer, so the constructor registers the form and the destructor clears it through the same
// call.
TfrmEmployees*& WorkersInstance() {
  static TfrmEmployees* instance = nullptr;
  return instance;
}

// Has to match the name of the database index on the worker number. UpdateWorker recognises a
// number clash by it; under another name the error would be rethrown instead of being shown as a
// used number.
constexpr const char* kWorkerNumberIndex = "UX_EMPLOYEES_EMPLOYEENO";
constexpr ui::TColor kWorkerReadOnlyColor = static_cast<ui::TColor>(0xE9ECED);

}  // namespace

// ---- workers

TfrmEmployees::TfrmEmployees(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      qryList("qryList"),
      qryDetail("qryDetail"),
      qryTypes("qryTypes"),
      qryShifts("qryShifts"),
      qryHistory("qryHistory") {
  SetName("frmEmployees");
  SetCaption("Workers");
  SetBounds(0, 0, 900, 560);
  for (db::TQuery* q : {&qryList, &qryDetail, &qryTypes, &qryShifts, &qryHistory})
    q->DatabaseName = core::GetDatabaseName();
  qryDetail.SQL = "select * from EMPLOYEES where UNIID = :THISUNIID";
  // A live result lets the bound controls edit this one row and lets it be posted or deleted. The
  // list query stays read-only and is reloaded after a change.
  qryDetail.RequestLive = true;
  qryTypes.SQL = "Select * from EMPLOYTYPE order by EMTYPE";
  qryShifts.SQL = "select * from WORKMASTSHIFT order by WMSHIFT_SEQ";
  // The outer join keeps labour rows that have no matching STAGE, with an empty PROCESS_ID. A
  // BCOMPLETE of null is not equal to 'T', so such a row reads as 'Actual'. THRUDATE is exclusive;
  // LoadJobHistory passes the day after the last one wanted.
  qryHistory.SQL =
      "SELECT LE.*, CASE WHEN LE.BCOMPLETE = 'T' THEN 'Standard' ELSE 'Actual' END RECORDTYPE, S.PROCESS_ID FROM "
      "LABORENTRY LE LEFT OUTER JOIN STAGE S ON (S.REFNO = LE.REFNO) WHERE LE.EMPNO = :EMPNO AND LE.WORKDATE >= "
      ":FROMDATE AND LE.WORKDATE < :THRUDATE ORDER BY LE.WORKDATE, LE.LABR_START_TIME";
  dsList.SetDataSet(&qryList);
  dsDetail.SetDataSet(&qryDetail);
  dsTypes.SetDataSet(&qryTypes);
  dsShifts.SetDataSet(&qryShifts);
  dsHistory.SetDataSet(&qryHistory);

  pgcWorkers = shell::PlaceControl<ui::TPageControl>(this, this, "pgcWorkers", 0, 0, 800, 560);
  tbsList = pgcWorkers->AddPage("List", "tbsList");
  tbsDetail = pgcWorkers->AddPage("Detail", "tbsDetail");
  tbsHistory = pgcWorkers->AddPage("Job Transactions", "tbsHistory");

  // List
  rgStatus = shell::PlaceControl<ui::TRadioGroup>(this, tbsList, "rgStatus", 8, 4, 300, 40);
  rgStatus->SetCaption("Worker Status");
  rgStatus->Columns = 3;
  for (const char* s : {"Active", "Inactive", "All"}) rgStatus->Items().Add(s);
  // LoadWorkerList tests these positions: 0 is Active, 1 is Inactive, and 2 adds no filter. The
  // click handler is attached after this line, so the first selection cannot load the list before
  // the grid below exists.
  rgStatus->SetItemIndex(0);
  rgStatus->OnClick = [this](ui::TComponent*) { LoadWorkerList(); };
  grdList = shell::PlaceControl<ui::TDBGrid>(this, tbsList, "grdList", 8, 50, 780, 470);
  grdList->SetDataSource(&dsList);
  grdList->ReadOnly = true;
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"EMPLOYEENO", "Worker No"}, {"LASTNAME", "Last Name"}, {"FIRSTNAME", "First Name"}, {"EMTYPE", "Type"},
           {"EMSTATUS", "Status"}, {"EMPL_SHIFT_CODE", "Shift"}})
    grdList->CreateColumn(field, caption, std::string("grdList") + field);
  grdList->OnDblClick = [this](ui::TComponent*) {
    if (!qryList.IsEmpty()) GoToPage(tbsDetail);
  };

  // Detail
  ui::TGroupBox* gbWorker = shell::PlaceControl<ui::TGroupBox>(this, tbsDetail, "gbWorker", 8, 4, 500, 190);
  gbWorker->SetCaption(" Worker ");
  // Builds a caption and a bound edit side by side in the Worker group. The caption sits 4 lower
  // than the edit to line up with its text, so a top of 20 puts the label at 24.
  auto edit = [&](const char* name, const char* caption, const char* field, int top) {
    coreui::MakeLabel(this, gbWorker, std::string("lbl") + name, caption, 12, top + 4, 120);
    ui::TDBEdit* e = shell::PlaceControl<ui::TDBEdit>(this, gbWorker, std::string("edt") + name, 140, top, 200, 22);
    e->SetDataSource(&dsDetail);
    e->SetDataField(field);
    return e;
  };
  edtWorkerNo = edit("WorkerNo", " Worker No", "EMPLOYEENO", 20);
  edtWorkerNo->OnKeyPress = [](ui::TComponent*, char32_t& key) {
    // Setting the key to 0 swallows it. Digits pass, and so do 8 (Backspace) and 13 (Enter), which
    // arrive here as characters too.
    if (!((key >= '0' && key <= '9') || key == 8 || key == 13)) key = 0;
  };
  edtFirstName = edit("FirstName", "First Name", "FIRSTNAME", 48);
  edtLastName = edit("LastName", "Last Name", "LASTNAME", 76);
  coreui::MakeLabel(this, gbWorker, "lblStatus", "Status", 12, 108, 120);
  cbStatus = shell::PlaceControl<ui::TDBComboBox>(this, gbWorker, "cbStatus", 140, 104, 200, 22);
  cbStatus->SetDataSource(&dsDetail);
  cbStatus->SetDataField("EMSTATUS");
  cbStatus->Items().Add("Active");
  cbStatus->Items().Add("Inactive");
  coreui::MakeLabel(this, gbWorker, "lblType", "Type", 12, 136, 120);
  cbType = shell::PlaceControl<ui::TDBLookupComboBox>(this, gbWorker, "cbType", 140, 132, 200, 22);
  cbType->SetDataSource(&dsDetail);
  cbType->SetDataField("EMTYPE");
  // Key and list field are the same column, so the worker row stores the type text itself and not
  // an id. That is why TypeBeforePost guards against renaming a type in use.
  cbType->KeyField = cbType->ListField = "EMTYPE";
  cbType->SetListSource(&dsTypes);
  coreui::MakeLabel(this, gbWorker, "lblShift", "Shift", 12, 164, 120);
  cbShift = shell::PlaceControl<ui::TDBLookupComboBox>(this, gbWorker, "cbShift", 140, 160, 200, 22);
  cbShift->SetDataSource(&dsDetail);
  cbShift->SetDataField("EMPL_SHIFT_CODE");
  cbShift->KeyField = cbShift->ListField = "WMSHIFT_CODE";
  cbShift->SetListSource(&dsShifts);
  coreui::MakeLabel(this, tbsDetail, "lblNotes", " Worker Notes", 8, 200, 200);
  memNotes = shell::PlaceControl<ui::TDBMemo>(this, tbsDetail, "memNotes", 8, 218, 500, 200);
  memNotes->SetDataSource(&dsDetail);
  memNotes->SetDataField("NOTES");

  // Job Transactions
  lblHistoryWorker = coreui::MakeLabel(this, tbsHistory, "lblHistoryWorker", "", 8, 10, 300);
  btnFirst = coreui::MakeGlyphButton(this, tbsHistory, "btnFirst", ui::TStockGlyph::First, "First worker", 320, 4, 30, 25);
  btnPrior = coreui::MakeGlyphButton(this, tbsHistory, "btnPrior", ui::TStockGlyph::Prior, "Prior worker", 352, 4, 30, 25);
  btnNext = coreui::MakeGlyphButton(this, tbsHistory, "btnNext", ui::TStockGlyph::Next, "Next worker", 384, 4, 30, 25);
  btnLast = coreui::MakeGlyphButton(this, tbsHistory, "btnLast", ui::TStockGlyph::Last, "Last worker", 416, 4, 30, 25);
  // These four buttons move the list query itself, so the row selected on the List page moves
  // along and is the one Detail would open next.
  btnFirst->OnClick = [this](ui::TComponent*) { qryList.First(), LoadJobHistory(); };
  btnPrior->OnClick = [this](ui::TComponent*) { qryList.Prior(), LoadJobHistory(); };
  btnNext->OnClick = [this](ui::TComponent*) { qryList.Next(), LoadJobHistory(); };
  btnLast->OnClick = [this](ui::TComponent*) { qryList.Last(), LoadJobHistory(); };
  coreui::MakeLabel(this, tbsHistory, "lblDateRange", "Date Range", 460, 10, 70);
  dtpFrom = shell::PlaceControl<ui::TDateTimePicker>(this, tbsHistory, "dtpFrom", 530, 6, 100, 22);
  coreui::MakeLabel(this, tbsHistory, "lblTo", "to", 634, 10, 16);
  dtpTo = shell::PlaceControl<ui::TDateTimePicker>(this, tbsHistory, "dtpTo", 652, 6, 100, 22);
  chkHoursOnly = shell::PlaceControl<ui::TCheckBox>(this, tbsHistory, "chkHoursOnly", 8, 34, 200, 20);
  chkHoursOnly->SetCaption("Display Hours Only");
  grdHistory = shell::PlaceControl<ui::TDBGrid>(this, tbsHistory, "grdHistory", 8, 58, 780, 460);
  grdHistory->SetDataSource(&dsHistory);
  grdHistory->ReadOnly = true;
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"WORKDATE", "Date"}, {"JOBNO", "Job No"}, {"JOBNAME", "Job Name"}, {"STAGE", "Sequence"},
           {"PROCESS_ID", "Process ID"}, {"WORKCENTERNAME", "Work Center"}, {"RECORDTYPE", "Hrs Type"},
           {"LSETUPHOUR", "Setup Hrs"}, {"LABORHOUR", "Labor Hrs"}, {"COMPQTY", "Completed"},
           {"SETUPCOST", "Setup Cost"}, {"LABORCOST", "Labor Cost"}, {"FIXOHCOST", "MfgOH Cost"},
           {"LABR_START_TIME", "Start Time"}, {"LABR_STOP_TIME", "End Time"},
           {"LABR_PARTIAL_WORKER", "Multi-Clockin"}, {"LABR_BREAK_HOURS", "Break Hrs"}})
    grdHistory->CreateColumn(field, caption, std::string("grdHistory") + field);
  chkHoursOnly->OnClick = [this](ui::TComponent*) {
    // These names have to stay among the columns created above, because the looked-up column is
    // used directly. Ticking the box hides quantity and costs and leaves the hours columns shown.
    for (const char* f : {"COMPQTY", "SETUPCOST", "LABORCOST", "FIXOHCOST"})
      grdHistory->ColumnByFieldName(f)->SetVisible(!chkHoursOnly->Checked());
  };
  dtpFrom->OnChange = dtpTo->OnChange = [this](ui::TComponent*) {
    // The constructor sets both dates further down while another page is active, so this test
    // keeps that from running the history query early.
    if (pgcWorkers->ActivePage() == tbsHistory) LoadJobHistory();
  };

  // Buttons
  int top = 30;
  // Stacks the buttons in the order of the calls: the first lands at 30, and each call moves top
  // by 34, so Cancel is at 64 and Delete at 98.
  auto button = [&](const char* name, const char* caption, const char* hint) {
    ui::TButton* b = coreui::MakeButton(this, this, name, caption, hint, 808, top);
    top += 34;
    return b;
  };
  btnNew = button("btnNew", "&New", "Create a new Worker");
  btnCancel = button("btnCancel", "&Cancel", "");
  btnDelete = button("btnDelete", "&Delete", "");
  btnOutput = button("btnOutput", "Out&put", "Output from the List");
  btnClose = button("btnClose", "&Close", "");
  btnUpdate = button("btnUpdate", "&Update", "");
  btnNew->OnClick = [this](ui::TComponent*) { NewWorker(); };
  btnCancel->OnClick = [this](ui::TComponent*) { CancelWorker(); };
  btnDelete->OnClick = [this](ui::TComponent*) { DeleteWorker(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { UpdateWorker(); };
  Outputer = new coreui::TFormOutputer(this);
  Outputer->SetButtonAndGrids(btnOutput, {grdList, grdHistory});
  btnOutput->OnClick = [this](ui::TComponent*) { ShowOutput(); };

  // Runs when NewWorker appends. UNIID has to be set here because ValidateWorker uses it to leave
  // the row itself out of the duplicate check. The number given is remembered so that UpdateWorker
  // can tell whether the user kept it.
  qryDetail.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UNIID").SetAsFloat(shell::GetNextUniqueNo());
    drawnWorkerNo_ = NextWorkerNumber();
    d.FieldByName("EMPLOYEENO").SetAsInteger(drawnWorkerNo_);
    d.FieldByName("EMSTATUS").SetAsString("Active");
  };
  pgcWorkers->OnChanging = [this](ui::TComponent*, bool& allow) {
    // Leaving by the user's tab choice runs the same checks as the buttons do.
    allow = loadingPage_;
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    canClose = true;
    if (pgcWorkers->ActivePage() == tbsDetail && DetailModified()) {
      canClose = ui::MessageDlg("Exit without saving changes?", ui::TMsgDlgType::mtConfirmation,
                                ui::mbYes | ui::mbNo) == ui::mrYes;
      // Dropping the pending edit here means the close that follows finds no half-edited row.
      if (canClose) qryDetail.Cancel();
    }
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    for (db::TQuery* q : {&qryList, &qryDetail, &qryTypes, &qryShifts, &qryHistory}) q->Close();
    // ShowWorkers keeps no hold on the form it creates, so closing has to free it; the destructor
    // then clears the instance pointer.
    action = ui::TCloseAction::caFree;
  };

  qryTypes.Open();
  qryShifts.Open();
  dtpTo->SetDate(base::Date());
  // The range starts seven days back and includes both ends. If today is the 10th it starts on the
  // 3rd and covers eight dates.
  dtpFrom->SetDate(base::Date() - 7.0);
  LoadWorkerList();
  pgcWorkers->SetActivePage(tbsList);
  // Registered last, so a constructor that throws, for instance while opening a query, leaves no
  // pointer to a form that was never finished.
  WorkersInstance() = this;
}

TfrmEmployees::~TfrmEmployees() {
  // The test keeps the destruction of one form from clearing the registration of another.
  if (WorkersInstance() == this) WorkersInstance() = nullptr;
}

TfrmEmployees* TfrmEmployees::Instance() { return WorkersInstance(); }

// Brings the open form to the front instead of creating a second one. The constructor registers
// the new form, so nothing is stored here.
void TfrmEmployees::ShowWorkers() {
  if (WorkersInstance()) {
    WorkersInstance()->BringToFront();
    return;
  }
  ui::Create<TfrmEmployees>(&ui::Application())->Show();
}

// Rebuilds the list for the chosen status and puts the screen back to browsing. Callers that are
// still on another page have to call UpdateButtons again after switching, since New and Delete
// depend on the List page being active.
void TfrmEmployees::LoadWorkerList() {
  std::string sql =
      "select E.UNIID, E.EMPLOYEENO, E.LASTNAME, E.FIRSTNAME, E.EMTYPE, E.EMSTATUS, E.EMPL_SHIFT_CODE from "
      "EMPLOYEES E ";
  if (rgStatus->ItemIndex() == 0) sql += "where EMSTATUS = " + core::SqlStr("Active") + " ";
  if (rgStatus->ItemIndex() == 1) sql += "where EMSTATUS = " + core::SqlStr("Inactive") + " ";
  qryList.Close();
  qryList.SQL = sql + "order by EMPLOYEENO ";
  qryList.Open();
  State = 0;
  UpdateButtons();
}

// Shows the labour of the current list row within the two dates. The old result is closed first,
// so an empty list leaves the grid without another worker's rows.
void TfrmEmployees::LoadJobHistory() {
  qryHistory.Close();
  if (qryList.IsEmpty()) return;
  const int no = qryList.FieldByName("EMPLOYEENO").AsInteger();
  lblHistoryWorker->SetCaption(std::to_string(no) + "  " + base::Trim(qryList.FieldByName("FIRSTNAME").AsString()) +
                               " " + base::Trim(qryList.FieldByName("LASTNAME").AsString()));
  qryHistory.ParamByName("EMPNO").SetAsInteger(no);
  qryHistory.ParamByName("FROMDATE").SetAsDateTime(dtpFrom->Date());
  // Adding a day and comparing with "less than" keeps work timed during the last day. With an end
  // date of the 7th the bound is the 8th at midnight, so 15:30 on the 7th is included.
  qryHistory.ParamByName("THRUDATE").SetAsDateTime(dtpTo->Date() + 1.0);
  qryHistory.Open();
  // Rows are sorted oldest first, so moving to the end brings the latest work into view.
  qryHistory.Last();
}

// Tests the edit state and not the values: a row counts as modified once editing or appending has
// begun, even if its text is the same as before.
bool TfrmEmployees::DetailModified() const { return qryDetail.Active() && qryDetail.IsEditing(); }

// Reloads the current list row from the database by UNIID, so Detail shows what is stored now and
// not what the list read earlier. The caller must make sure the list has a row. On success State
// is 1, and the caller switches the page and refreshes the buttons.
bool TfrmEmployees::OpenDetail() {
  const double uniid = qryList.FieldByName("UNIID").AsFloat();
  qryDetail.Close();
  qryDetail.ParamByName("THISUNIID").SetAsFloat(uniid);
  qryDetail.Open();
  // The list can be older than the table. When the row is gone, the screen returns to the List
  // page before reloading, so that the UpdateButtons call inside LoadWorkerList sees the right
  // page.
  if (qryDetail.IsEmpty()) {
    ui::MessageDlg("This worker no longer exists - another user may have deleted it.",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    loadingPage_ = true;
    pgcWorkers->SetActivePage(tbsList);
    loadingPage_ = false;
    LoadWorkerList();
    return false;
  }
  State = 1;
  return true;
}

// Checks come first and changes after, so a refusal by the early tests leaves page, State and
// pending edit as they were. Asking for the page already shown succeeds without reloading it.
bool TfrmEmployees::GoToPage(ui::TTabSheet* page) {
  ui::TTabSheet* from = pgcWorkers->ActivePage();
  if (page == from) return true;
  // With no list row there is nobody to show on the other pages; a new worker is the exception,
  // since that row lives in qryDetail.
  if (from == tbsList && qryList.IsEmpty() && State != 2) return false;
  if (page == tbsHistory && State == 2) {
    ui::MessageDlg("Job history cannot be viewed for newly-added workers.", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
    return false;
  }
  if (from == tbsDetail && DetailModified()) {
    if (ui::MessageDlg("Exit without saving changes?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) !=
        ui::mrYes)
      return false;
    qryDetail.Cancel();
  }
  // Leaving Detail ends both viewing and adding. This has to come after the history test above,
  // which relies on State still being 2.
  if (from == tbsDetail) State = 0;
  // OpenDetail sets State to 1, or handles a vanished worker itself, in which case the List page
  // is already showing.
  if (page == tbsDetail && State != 2 && !OpenDetail()) return false;
  loadingPage_ = true;
  pgcWorkers->SetActivePage(page);
  loadingPage_ = false;
  if (page == tbsHistory) LoadJobHistory();
  UpdateButtons();
  return true;
}

// Derives the buttons from State and the active page. New and Delete need the List page with State
// 0, while Cancel and Update need an open or new worker.
void TfrmEmployees::UpdateButtons() {
  const bool onList = pgcWorkers->ActivePage() == tbsList;
  btnNew->SetEnabled(State == 0 && onList);
  btnDelete->SetEnabled(State == 0 && onList && qryList.Active() && !qryList.IsEmpty());
  btnCancel->SetEnabled(State == 1 || State == 2);
  btnUpdate->SetEnabled(State == 1 || State == 2);
  // The number can be typed for a new worker and is fixed afterwards: labour, activity notes and
  // user setup refer to a worker by it.
  edtWorkerNo->SetReadOnly(State != 2);
  edtWorkerNo->SetColor(State == 2 ? ui::clWindow : kWorkerReadOnlyColor);
}

// Takes one more than the highest stored number: 1042 gives 1043, and 12 gives 13. With no usable
// highest, as in an empty table, numbering starts at 1000. Gaps left by deleted workers are not
// filled. The number is not reserved, so two users can draw the same one.
int TfrmEmployees::NextWorkerNumber() {
  double highest = 0;
  if (!core::SelectFloat("SELECT MAX(EMPLOYEENO) HIGHEST from EMPLOYEES ", "HIGHEST", highest) || highest <= 0)
    return 1000;
  return static_cast<int>(highest) + 1;
}

void TfrmEmployees::NewWorker() {
  qryDetail.Close();
  // Opens the query on an id that should match no worker, which gives an open, empty result to
  // append to. Append then runs OnNewRecord, which fills in the id, number and status.
  qryDetail.ParamByName("THISUNIID").SetAsFloat(-999);
  qryDetail.Open();
  qryDetail.Append();
  State = 2;
  loadingPage_ = true;
  pgcWorkers->SetActivePage(tbsDetail);
  loadingPage_ = false;
  UpdateButtons();
}

// Checks names and type before the number, so the user sees one message at a time, in the order of
// this code. Text made of spaces counts as blank.
std::string TfrmEmployees::ValidateWorker() {
  auto blank = [this](const char* field) { return base::Trim(qryDetail.FieldByName(field).AsString()).empty(); };
  if (blank("FIRSTNAME")) return "Please enter the Worker First Name";
  if (blank("LASTNAME")) return "Please enter the Worker Last Name";
  if (blank("EMTYPE")) return "Please enter the Worker Type";
  const int no = qryDetail.FieldByName("EMPLOYEENO").AsInteger();
  if (no <= 0) return "Please enter the Worker Number";
  // Looks for the number on another row, leaving out this one by UNIID. Someone else can still
  // store the number between this query and the post, so UpdateWorker also handles the duplicate
  // error from the index.
  if (!core::OpenSqlQuery("Select EMPLOYEENO from EMPLOYEES where EMPLOYEENO = " + core::SqlInt(no) +
                          " and UNIID <> " + core::SqlFloat(qryDetail.FieldByName("UNIID").AsFloat()))
           .Eof())
    return "This Worker Number has already been used";
  return {};
}

// Validates, posts in a transaction of its own and returns to the list. When a check fails or the
// number clashes, it returns false with Detail still showing, so the user can correct the entry.
bool TfrmEmployees::UpdateWorker() {
  if (!DetailModified()) {
    ui::MessageDlg("No changes have been made - nothing to update.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  const std::string problem = ValidateWorker();
  if (!problem.empty()) {
    ui::MessageDlg(problem, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // A new worker keeping the number drawn for it takes the next free one when another user stored that number
  // meanwhile; a number typed by hand is the user's to change.
  const bool drawn = State == 2 && qryDetail.FieldByName("EMPLOYEENO").AsInteger() == drawnWorkerNo_;
  try {
    if (drawn)
      core::PostWithNextNumber(qryDetail, "EMPLOYEENO", kWorkerNumberIndex, [] { return NextWorkerNumber(); },
                               [this] { core::ChangeRowInOwnTransaction(qryDetail, true); });
    else
      core::ChangeRowInOwnTransaction(qryDetail, true);
  } catch (const std::exception& e) {
    // Just a clash on the worker number index is turned into a message; other database errors go
    // on to the caller.
    if (!core::IsDuplicateIn(e, kWorkerNumberIndex)) throw;
    ui::MessageDlg("This Worker Number has already been used", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // This sets State to 0 while Detail is still the active page, which leaves New and Delete
  // disabled. The second UpdateButtons below enables them once the List page shows.
  LoadWorkerList();
  loadingPage_ = true;
  pgcWorkers->SetActivePage(tbsList);
  loadingPage_ = false;
  UpdateButtons();
  return true;
}

// Drops pending changes without asking and returns to the List page from an open or new worker.
// The list is not reloaded, as nothing was stored.
void TfrmEmployees::CancelWorker() {
  if (DetailModified()) qryDetail.Cancel();
  if (State == 1 || State == 2) {
    State = 0;
    loadingPage_ = true;
    pgcWorkers->SetActivePage(tbsList);
    loadingPage_ = false;
  }
  UpdateButtons();
}

// Looks for labour first, then activity notes, then a linked user, and returns the reason for the
// first one found. The number is passed as quoted text in the three queries.
std::string TfrmEmployees::WorkerDeleteBlock(int workerNo) {
  const std::string key = core::SqlStr(std::to_string(workerNo));
  if (!core::OpenSqlQuery("select first 1 EMPNO from LABORENTRY where EMPNO = " + key).Eof())
    return "Cannot delete: Labor transactions have been entered for this worker.";
  if (!core::OpenSqlQuery("select first 1 EMPLOYEENO from JOBNOTES where EMPLOYEENO = " + key).Eof())
    return "Cannot delete: Activity Notes exist for this worker.";
  if (!core::OpenSqlQuery("select first 1 EMPLOYEENO from USETUP where EMPLOYEENO = " + key).Eof())
    return "Cannot delete: This worker is linked to a User ID.";
  return {};
}

bool TfrmEmployees::DeleteWorker() {
  if (qryList.IsEmpty()) return false;
  // Reloads the row first, so the checks, the question and the deletion work on the stored worker
  // even if the list is out of date.
  if (!OpenDetail()) return false;
  // OpenDetail has set State to 1, but the page stays on the List, so it goes back to browsing
  // before a refusal can return.
  State = 0;
  const int no = qryDetail.FieldByName("EMPLOYEENO").AsInteger();
  const std::string block = WorkerDeleteBlock(no);
  if (!block.empty()) {
    ui::MessageDlg(block, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Delete worker " + std::to_string(no) + ": " +
                         base::Trim(qryDetail.FieldByName("FIRSTNAME").AsString()) + " " +
                         base::Trim(qryDetail.FieldByName("LASTNAME").AsString()) + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  // False deletes the current row in its own transaction, where true posts it.
  core::ChangeRowInOwnTransaction(qryDetail, false);
  LoadWorkerList();
  return true;
}

// ---- worker types

void TfrmEmployees::ShowOutput() {
  const bool history = pgcWorkers->ActivePage() == tbsHistory;
  ui::TDBGrid* grid = history ? grdHistory : grdList;
  if (pgcWorkers->ActivePage() == tbsList || history) {
    // The band caption titles the output; the output name names its file.
    if (grid->BandCount() == 0) grid->AddBand("");
    // The caption and title are set at each call, because the user may have switched between the
    // list and the history since the last output. The band has to exist before it can be given a
    // caption.
    grid->Bands(0).Caption = history ? "Job Labor History" : "Worker List";
    Outputer->DefaultTitle = history ? "JobLaborHistory" : "WorkerList";
  }
  Outputer->ShowOutputMenu(btnOutput);
}

TfrmEMtype::TfrmEMtype(ui::TComponent* owner) : coreui::TVyxForm(owner), tblTypes("tblTypes") {
  SetName("frmEMtype");
  SetCaption("Worker Types");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 520, 400);
  tblTypes.DatabaseName = core::GetDatabaseName();
  tblTypes.SQL = "select * from EMPLOYTYPE order by EMTYPE";
  tblTypes.RequestLive = true;
  dsTypes.SetDataSet(&tblTypes);
  grdTypes = shell::PlaceControl<ui::TDBGrid>(this, this, "grdTypes", 8, 8, 400, 380);
  grdTypes->SetDataSource(&dsTypes);
  grdTypes->KeyFieldName = "UNIID";
  grdTypes->CreateColumn("EMTYPE", "Worker Type", "grdTypesEMTYPE");
  grdTypes->CreateColumn("DESCRIPT", "Description", "grdTypesDESCRIPT");
  btnNew = coreui::MakeButton(this, this, "btnNew", "&New", "", 420, 8);
  btnDelete = coreui::MakeButton(this, this, "btnDelete", "&Delete", "", 420, 42);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 420, 76);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 420, 110);
  btnNew->OnClick = [this](ui::TComponent*) { NewType(); };
  btnDelete->OnClick = [this](ui::TComponent*) { DeleteType(); };
  btnCancel->OnClick = [this](ui::TComponent*) { CancelType(); };
  btnClose->OnClick = [this](ui::TComponent*) {
    if (PostType()) Close();
  };
  // The id is assigned before the user types, since the duplicate check in TypeBeforePost compares
  // against it.
  tblTypes.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("UNIID").SetAsFloat(shell::GetNextUniqueNo()); };
  tblTypes.BeforePost = [this](db::TDataSet&) { TypeBeforePost(); };
  // Leaving the grid tries to store the pending row; a refusal is shown by PostType and the row
  // stays in edit.
  grdTypes->OnExit = [this](ui::TComponent*) { PostType(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { tblTypes.Close(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // Reacts to F9 with Shift and no other modifier, and just when a menu hook is installed.
    // Zeroing the key keeps it from reaching the focused control.
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  tblTypes.Open();
}

bool TfrmEMtype::IsTypeUsed(const std::string& emType) {
  db::TQuery& q = core::OpenSqlQuery("Select EMTYPE from EMPLOYEES where EMTYPE = " + core::SqlStr(emType));
  return !q.Eof();
}

// Runs inside the post and stops it by throwing; PostType catches the exception and shows its
// text. Blank fields are refused first, then types in use, then duplicates.
void TfrmEMtype::TypeBeforePost() {
  db::TField& type = tblTypes.FieldByName("EMTYPE");
  if (base::Trim(type.AsString()).empty()) throw core::EVyxError("Please enter the Worker Type");
  if (base::Trim(tblTypes.FieldByName("DESCRIPT").AsString()).empty())
    throw core::EVyxError("Please enter the Type Description");
  const double uniid = tblTypes.FieldByName("UNIID").AsFloat();
  // The stored type counts too: renaming a used type would leave its workers on a type that is gone.
  std::string stored;
  // An appended row has nothing stored yet, so the old name is read for an edit alone.
  if (tblTypes.State() == db::TDataSetState::dsEdit) {
    db::TQuery& old = core::OpenSqlQuery("select EMTYPE from EMPLOYTYPE where UNIID = " + core::SqlFloat(uniid));
    if (!old.Eof()) stored = old.FieldByName("EMTYPE").AsString();
  }
  // Both names are tested. If "Welder" is renamed "Fitter" while workers hold "Welder", the stored
  // name blocks it. Changing just the description of a used type is refused as well.
  if (IsTypeUsed(type.AsString()) || (!stored.empty() && IsTypeUsed(stored)))
    throw core::EVyxError("Sorry - Worker type cannot be edited as one or more Workers are using this type");
  if (!core::OpenSqlQuery("select EMTYPE from EMPLOYTYPE where EMTYPE = " + core::SqlStr(type.AsString()) +
                          " and UNIID <> " + core::SqlFloat(uniid))
           .Eof())
    throw core::EVyxError("Sorry - This is a Duplicate Worker Type");
  type.SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(type.AsString()));
}

void TfrmEMtype::NewType() {
  // A pending row has to be stored before another is appended; if it is refused, the user stays on
  // it.
  if (!PostType()) return;
  tblTypes.Append();
  grdTypes->SetFocusedColumn(grdTypes->ColumnByFieldName("EMTYPE"));
}

// Returns true when nothing is pending, so Close and New can call it freely. The post runs
// TypeBeforePost, and a failure there or in the database is shown and reported as false.
bool TfrmEMtype::PostType() {
  if (!tblTypes.IsEditing()) return true;
  try {
    core::ChangeRowInOwnTransaction(tblTypes, true);
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

void TfrmEMtype::CancelType() {
  if (tblTypes.IsEditing()) tblTypes.Cancel();
}

bool TfrmEMtype::DeleteType() {
  if (tblTypes.IsEmpty()) return false;
  // Workers hold the type text, so deleting a used type would leave them with a type that is no
  // longer in the table.
  if (IsTypeUsed(tblTypes.FieldByName("EMTYPE").AsString())) {
    ui::MessageDlg("This Type cannot be deleted.  It is being used by one or more Workers.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  core::ChangeRowInOwnTransaction(tblTypes, false);
  return true;
}

void ShowWorkerTypes() {
  TfrmEMtype* form = ui::Create<TfrmEMtype>(&ui::Application());
  try {
    form->ShowModal();
  } catch (...) {
    // The form has to be freed on this path too, before the exception goes on.
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace jobs
