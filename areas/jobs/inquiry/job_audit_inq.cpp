/*
 * Shows the job audit trail in two windows, one listing the events of a job and one those of a
 * user. The base class builds the controls and copies query rows into the in-memory table behind
 * the grid, while each derived class supplies its fields, its columns, its select and what a click
 * opens. A derived constructor must add its field definitions before calling FinishCreate, and the
 * key must be set before LoadEvents runs. The Show functions hand the window to the application,
 * which frees it on closing; CreateOnSheet leaves it to the caller.
 */
#include "areas/jobs/inquiry/job_audit_inq.h"

#include "areas/shell/startup/login_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/application.h"

namespace jobs {

namespace {

// JOBAUDIT_ID breaks ties, so events with the same time still come in a fixed order, highest
// number first. Both selects therefore have to use the alias A for JOBAUDIT.
const char* const kEventsOrder = " ORDER BY A.JOBAUDIT_TIME DESC, A.JOBAUDIT_ID DESC";

template <class T>
T* CreateOwnedByApp() {
  T* form = ui::Create<T>(&ui::Application());
  return form;
}

}  // namespace

// Leaves the table without fields, because they depend on the derived class. LoadEvents is pure
// virtual here, so the first load has to wait until the derived object exists.
TfrmJobAuditBase::TfrmJobAuditBase(ui::TComponent* owner, const std::string& keyCaption)
    : ui::TForm(owner), memAudit("memAudit") {
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 560, 400);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, pnlTop, "lblKeyCaption", keyCaption, 8, 8, 50);
  lblKey = coreui::MakeLabel(this, pnlTop, "lblKey", "", 60, 8, 300);
  pnlMain = coreui::MakePanel(this, this, "pnlMain", ui::TAlign::alClient, 0);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  btnRefresh = coreui::MakeButton(this, pnlButtons, "btnRefresh", "&Refresh", "", 8, 40);
  btnRefresh->OnClick = [this](ui::TComponent*) { LoadEvents(); };
  gridAudit = ui::Create<ui::TDBGrid>(this);
  gridAudit->SetName("gridAudit");
  gridAudit->SetParent(pnlMain);
  gridAudit->SetAlign(ui::TAlign::alClient);
  source_.SetDataSet(&memAudit);
  gridAudit->SetDataSource(&source_);
  gridAudit->OnClick = [this](ui::TComponent*) { GridClick(); };
}

// Creates the table from the field definitions present at this moment, which is why the derived
// constructors call it last.
void TfrmJobAuditBase::FinishCreate() { memAudit.CreateDataSet(); }

// One memory row per result row, newest event first, the fields matched by name.
void TfrmJobAuditBase::LoadRows(const std::string& select, const base::Variant& key, const std::string& orderBy) {
  memAudit.EmptyTable();
  // The key is bound as the parameter :KEY, so the select passed in must contain that name. The
  // order clause is appended as it stands and needs its leading space.
  auto q = core::OpenRoutineQuery(select + (orderBy.empty() ? std::string(kEventsOrder) : orderBy), {{"KEY", key}});
  for (; !q->Eof(); q->Next()) {
    memAudit.Append();
    for (int i = 0; i < memAudit.FieldCount(); ++i) {
      db::TField& field = memAudit.Fields(i);
      // A memory field with no column of that name in the result is left unset instead of raising
      // an error, and surplus result columns are ignored.
      if (db::TField* source = q->FindField(field.FieldName)) field.SetValue(source->Value());
    }
    memAudit.Post();
  }
  q->Close();
  memAudit.First();
}

void TfrmJobAuditBase::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  // A window opened by one of the Show functions has nobody else to free it, so closing it
  // destroys it. A window made by CreateOnSheet keeps the inherited action, since its caller still
  // holds the pointer.
  if (ownedByApp_) action = ui::TCloseAction::caFree;
}

// ---- by job ---------------------------------------------------------------------------------------

TfrmJobAuditByJobNo::TfrmJobAuditByJobNo(ui::TComponent* owner) : TfrmJobAuditBase(owner, "Job No:") {
  SetCaption("Job Events by Job No");
  memAudit.FieldDefs.Add("EVENTNAME", db::TFieldType::ftString, 100);
  memAudit.FieldDefs.Add("TIME", db::TFieldType::ftDateTime);
  memAudit.FieldDefs.Add("USERNAME", db::TFieldType::ftString, 50);
  memAudit.FieldDefs.Add("LASTFIRST", db::TFieldType::ftString, 110);
  memAudit.FieldDefs.Add("USERNUM", db::TFieldType::ftFloat);
  gridAudit->CreateColumn("TIME", "Event Time", "gridAuditTIME");
  gridAudit->CreateColumn("EVENTNAME", "Event", "gridAuditEVENTNAME");
  gridAudit->CreateColumn("LASTFIRST", "User Name", "gridAuditLASTFIRST");
  gridAudit->CreateColumn("USERNUM", "USERNUM", "gridAuditUSERNUM");
  FinishCreate();
}

TfrmJobAuditByJobNo::~TfrmJobAuditByJobNo() = default;

void TfrmJobAuditByJobNo::BeforeDestruction() {
  // A grid left on the host sheet would be freed with the sheet as well as with this window.
  if (host_) EmbedGrid(nullptr);
  // The inherited step comes last, while pnlMain still exists to take the grid back.
  TfrmJobAuditBase::BeforeDestruction();
}

TfrmJobAuditByJobNo* TfrmJobAuditByJobNo::ShowForJob(const std::string& jobNo) {
  auto* form = CreateOwnedByApp<TfrmJobAuditByJobNo>();
  form->ownedByApp_ = true;
  form->SetJobNo(jobNo);
  form->Show();
  return form;
}

TfrmJobAuditByJobNo* TfrmJobAuditByJobNo::CreateOnSheet(const std::string& jobNo, ui::TTabSheet* sheet) {
  // Created without an owner and with ownedByApp_ left false, so its life is entirely in the
  // caller's hands. It must be freed before the sheet goes, as it takes its grid back from there.
  auto* form = ui::Create<TfrmJobAuditByJobNo>(nullptr);
  form->SetJobNo(jobNo);
  form->EmbedGrid(sheet);
  return form;
}

void TfrmJobAuditByJobNo::SetJobNo(const std::string& jobNo) {
  jobNo_ = jobNo;
  SetCaption("Job Events by Job No - " + jobNo);
  lblKey->SetCaption(jobNo);
  // Loading comes after jobNo_ is set because LoadEvents, also used by the Refresh button, takes
  // its key from that field.
  LoadEvents();
}

void TfrmJobAuditByJobNo::EmbedGrid(ui::TTabSheet* sheet) {
  host_ = sheet;
  // Only the visual parent changes. The grid is still owned by this window and reads its memAudit,
  // so the window must live as long as the grid is shown elsewhere.
  gridAudit->SetParent(sheet ? static_cast<ui::TWinControl*>(sheet) : pnlMain);
}

void TfrmJobAuditByJobNo::LoadEvents() {
  // The aliases must equal the memory field names, since LoadRows matches by name. TIME is quoted
  // because it is a keyword in SQL. The inner joins drop events whose event type or user is not on
  // file.
  LoadRows("SELECT E.AUDITEVENT_NAME AS EVENTNAME, A.JOBAUDIT_TIME AS \"TIME\", A.JOBAUDIT_USERID AS USERNUM, "
           "U.LASTNAME || ', ' || U.FIRSTNAME AS LASTFIRST FROM JOBAUDIT A JOIN AUDITEVENT E ON "
           "(E.AUDITEVENT_ID = A.JOBAUDIT_EVENTID) JOIN UNAMES U ON (U.UNAM_UNIQNO = A.JOBAUDIT_USERID) "
           "WHERE A.JOBAUDIT_JOBNO = :KEY",
           jobNo_);
}

void TfrmJobAuditByJobNo::GridClick() {
  ui::TGridColumn* column = gridAudit->FocusedColumn();
  // Only the user name column acts as a link, and an empty list has no user to open.
  if (!column || column->FieldName() != "LASTFIRST" || memAudit.IsEmpty()) return;
  // The number comes from the USERNUM field of the current row, as names need not be unique.
  TfrmJobAuditByUser::ShowForUser(memAudit.FieldByName("USERNUM").AsFloat());
}

// ---- by user --------------------------------------------------------------------------------------

TfrmJobAuditByUser::TfrmJobAuditByUser(ui::TComponent* owner) : TfrmJobAuditBase(owner, "User:") {
  SetCaption("Job Events By User");
  memAudit.FieldDefs.Add("EVENTNAME", db::TFieldType::ftString, 100);
  memAudit.FieldDefs.Add("TIME", db::TFieldType::ftDateTime);
  memAudit.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  gridAudit->CreateColumn("TIME", "Event Time", "gridAuditTIME");
  gridAudit->CreateColumn("EVENTNAME", "Event Name", "gridAuditEVENTNAME");
  gridAudit->CreateColumn("JOBNO", "Job No", "gridAuditJOBNO");
  FinishCreate();
}

TfrmJobAuditByUser* TfrmJobAuditByUser::ShowForUser(double userNum) {
  auto* form = CreateOwnedByApp<TfrmJobAuditByUser>();
  form->ownedByApp_ = true;
  form->SetUser(userNum);
  form->Show();
  return form;
}

void TfrmJobAuditByUser::SetUser(double userNum) {
  userNum_ = userNum;
  // Windows show the name, but the query runs on the number kept in userNum_.
  const std::string name = shell::TLoginUtils::GetLastFirstName(userNum);
  SetCaption("Job Events By User - " + name);
  lblKey->SetCaption(name);
  LoadEvents();
}

void TfrmJobAuditByUser::LoadEvents() {
  // UNAMES is not joined here, so events are listed even if the user's own record is gone.
  LoadRows("SELECT E.AUDITEVENT_NAME AS EVENTNAME, A.JOBAUDIT_TIME AS \"TIME\", A.JOBAUDIT_JOBNO AS JOBNO "
           "FROM JOBAUDIT A JOIN AUDITEVENT E ON (E.AUDITEVENT_ID = A.JOBAUDIT_EVENTID) WHERE A.JOBAUDIT_USERID = :KEY",
           userNum_);
}

void TfrmJobAuditByUser::GridClick() {
  ui::TGridColumn* column = gridAudit->FocusedColumn();
  // Mirror of the by-job click: the job number column opens that job's list in a new window, and
  // this one stays open.
  if (!column || column->FieldName() != "JOBNO" || memAudit.IsEmpty()) return;
  TfrmJobAuditByJobNo::ShowForJob(memAudit.FieldByName("JOBNO").AsString());
}

}  // namespace jobs
