/*
 * Drives a two-page screen over one pair of linked datasets: a list of batch headers and, for the
 * current header, an editable grid of its lines. The header query is the master of the line table,
 * so moving or reloading it changes which lines are shown. Entering a job line number copies that
 * job line's data into the timesheet line, and posting later works from those stored copies. Page
 * changes, new records and posting first save what is pending, header before line, and stop if a
 * save is refused. The flag loading_ silences the validation and calculation handlers while the
 * list reloads, and startingNew_ lets the details page open before a new header exists.
 */
#include "areas/mrp/loading/batch_tn.h"

#include <cmath>
#include <exception>

#include "areas/sales/picking/pick_jobdetl.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/next_number.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

const char* const kPostedWarning = "Sorry - This Time Sheet has been already posted";
// The inner join means a job line is found only if its job row exists too; otherwise the result is
// empty and the number counts as unknown.
const char* const kJobLineSql =
    "Select JOBS.JOBNO, JOBS.JOBNAME, JOBDETL.REFID, JOBDETL.DESCRIPT, JOBDETL.UNIT, JOBDETL.QTY,JOBDETL.ACTQTY, "
    "JOBDETL.UNITCOST from JOBS, JOBDETL Where JOBS.JOBNO = JOBDETL.JOBNO and JOBDETL.JOBDETNO = :JOBDETNO";
// The position in this array is the option's meaning: SetEntryOption tests for index 0 and
// JobLineIdEntered for index 1, so reordering the entries changes both.
const char* const kEntryOptions[] = {"Start & End Time", "Decimal Hours"};

// NULL, empty and all-space values count alike as missing, so a field filled with blanks does not
// pass the required checks.
bool Blank(const db::TField& f) { return f.IsNull() || base::Trim(f.AsString()).empty(); }

}  // namespace

// The order matters. Datasets are set up before BuildLayout, which opens the line table at its
// end. LoadBatchList comes after the layout because it reads the Show Posted box, and
// SetEntryOption because it needs the grid columns.
TfrmBatchTN::TfrmBatchTN(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryMaster("qryMaster"), qryResources("qryResources"),
      qryLabourCodes("qryLabourCodes"), qryJobLine("qryJobLine"), tblLines("tblLines") {
  SetName("frmBatchTN");
  SetCaption("Resource Timesheets");
  SetBounds(0, 0, 980, 600);
  SetPosition(ui::TPosition::poScreenCenter);
  for (db::TCustomQuery* q : std::initializer_list<db::TCustomQuery*>{&qryMaster, &qryResources, &qryLabourCodes,
                                                                     &qryJobLine, &tblLines})
    q->SetDatabase(core::TDMVyx::GetJobDatabase());
  // The list is a query, yet it is edited in place; UpdateTable names the table that takes the
  // changes.
  qryMaster.RequestLive = true;
  qryMaster.UpdateTable = "TIMESHTMST";
  dsMaster.SetDataSet(&qryMaster);
  tblLines.TableName = "TIMESHTDTL";
  // Ties the lines to the current header by UNIMID; the index field and the master field have to
  // name the same key.
  tblLines.IndexFieldNames = "UNIMID";
  tblLines.MasterFields = "UNIMID";
  tblLines.SetMasterSource(&dsMaster);
  dsLines.SetDataSet(&tblLines);
  qryResources.SQL.SetText(
      "select distinct respons.RESPONSID,respons.DESCRIPT  from respons,RSPNTYPE Where respons.TYPEID = "
      "RSPNTYPE.TYPEID and RSPNTYPE.ISLABOUR = 'T' order by respons.responsid");
  dsResources.SetDataSet(&qryResources);
  qryLabourCodes.SQL.SetText("Select * from LABOURCODE");
  dsLabourCodes.SetDataSet(&qryLabourCodes);
  qryJobLine.SQL.SetText(kJobLineSql);

  // Throwing here stops the post; SaveLine turns the exception into a message and returns false.
  // JOBNO is read-only in the grid and filled only from a found job line, so testing it also
  // rejects a number that was typed but never resolved.
  tblLines.BeforePost = [this](db::TDataSet& d) {
    if (loading_) return;
    if (d.FieldByName("IDENTITIES").IsNull()) throw core::EVyxError("Sorry - Identity is required");
    if (Blank(d.FieldByName("JOBNO"))) throw core::EVyxError("Sorry - No Job Related");
  };
  // Only the resource is demanded of a header; its number, key, date and status are already filled
  // in by btnNewClick.
  qryMaster.BeforePost = [this](db::TDataSet& d) {
    if (loading_) return;
    if (Blank(d.FieldByName("RESPONSID"))) throw core::EVyxError("Sorry - Resource is required");
  };
  BuildLayout();
  qryResources.Open();
  qryLabourCodes.Open();
  LoadBatchList();
  SetEntryOption(0);
  pcMain->SetActivePage(tsList);
  RefreshControls();
}

TfrmBatchTN::~TfrmBatchTN() {
  // What was never saved goes with the screen.
  if (tblLines.IsEditing()) tblLines.Cancel();
  if (qryMaster.IsEditing()) qryMaster.Cancel();
  // The datasets and data sources are members and are destroyed right after this body, before the
  // base class. The controls are detached first so that none still points at a source that is
  // gone.
  grdList->SetDataSource(nullptr);
  grdLines->SetDataSource(nullptr);
  cbResource->SetDataSource(nullptr);
  cbResource->SetListSource(nullptr);
  for (ui::TDataAware* c : std::initializer_list<ui::TDataAware*>{edtBatchNo, edtDescript, edtStatus, edtDate})
    c->SetDataSource(nullptr);
  tblLines.SetMasterSource(nullptr);
}

void TfrmBatchTN::ShowTimeSheets() {
  // Shared by all calls. ShowModal does not return until the form closes, so a second call made
  // meanwhile finds the flag set and returns at once.
  static bool open = false;
  if (open) return;
  open = true;
  try {
    // The owner is scoped to the try block, so the form is destroyed before the flag is cleared,
    // on the normal path and on an exception alike.
    ui::TOwned<TfrmBatchTN> form(ui::Create<TfrmBatchTN>(&ui::Application()));
    form->ShowModal();
  } catch (...) {
    open = false;
    throw;
  }
  open = false;
}

// Works in days: times 24 gives hours, times 100 gives hundredths. From 08:00 to 08:20 is
// 33.333333 hundredths, which gives 0.33. A span of 90 seconds is 2.5 hundredths and gives 0.02,
// while 4 minutes 30 seconds is 7.5 and gives 0.08.
double TfrmBatchTN::HoursBetween(base::TDateTime start, base::TDateTime end) {
  // The float difference of two times is a hair off its hundredths; that fuzz must not decide a half.
  const double hundredths = std::round((end.value - start.value) * 24 * 100 * 1e6) / 1e6;
  // nearbyint follows the current rounding mode, by default halves to even; std::round here would
  // push each half away from zero.
  return std::nearbyint(hundredths) / 100;
}

void TfrmBatchTN::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  // Captures left by reference, so each call places its button 90 further right and the order of
  // the calls is the order on screen.
  auto button = [&](const std::string& name, const std::string& caption, const std::string& hint) {
    ui::TButton* b = coreui::MakeButton(this, pnlButtons, name, caption, hint, left, 8);
    left += 90;
    return b;
  };
  btnNew = button("btnNew", "&New", "");
  btnPost = button("btnPost", "&Post", "Post the Timesheet Batch");
  btnDelete = button("btnDelete", "&Delete", "");
  btnCancel = button("btnCancel", "&Cancel", "");
  btnOutput = button("btnOutput", "Out&put", "");
  btnCustomise = button("btnCustomise", "Custo&mise", "");
  btnClose = button("btnClose", "&Close", "");
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnPost->OnClick = [this](ui::TComponent*) { btnPostClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnCustomise->OnClick = [this](ui::TComponent*) { btnCustomiseClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("Batch List", "tsList");
  tsDetails = pcMain->AddPage("Time Sheet Details", "tsDetails");
  // OnChanging may refuse the move by clearing allow; OnChange only refreshes the controls once
  // the page has changed.
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };

  ui::TPanel* listTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 30);
  chkShowPosted = coreui::PlaceControl<ui::TCheckBox>(this, listTop, "chkShowPosted", 8, 5, 160, 20);
  chkShowPosted->SetCaption("   Show Posted");
  chkShowPosted->OnClick = [this](ui::TComponent*) { chkShowPostedClick(); };
  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->CreateColumn("BATCHNO", "Batch No", "colBATCHNO");
  grdList->CreateColumn("RESPONSID", "Resource", "colRESPONSID");
  grdList->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  grdList->CreateColumn("DATEENTR", "Date", "colDATEENTR");
  grdList->CreateColumn("STATUS", "Status", "colSTATUS");
  grdList->OnDblClick = [this](ui::TComponent*) {
    if (qryMaster.Active() && !qryMaster.IsEmpty()) ShowDetails();
  };
  grdList->SetDataSource(&dsMaster);

  pnlMaster = coreui::MakePanel(this, tsDetails, "pnlMaster", ui::TAlign::alTop, 110);
  gbMaster = coreui::PlaceControl<ui::TGroupBox>(this, pnlMaster, "gbMaster", 4, 4, 700, 100);
  gbMaster->SetCaption("Time Sheet Master");
  coreui::MakeLabel(this, gbMaster, "lblBatchNo", "Batch No", 8, 24, 70);
  edtBatchNo = coreui::MakeDBEdit(this, gbMaster, &dsMaster, "edtBatchNo", "BATCHNO", 80, 20, 80);
  edtBatchNo->SetReadOnly(true);
  coreui::MakeLabel(this, gbMaster, "lblResource", "Resource", 180, 24, 70);
  cbResource = coreui::PlaceControl<ui::TDBLookupComboBox>(this, gbMaster, "cbResource", 250, 20, 180, 22);
  cbResource->SetDataSource(&dsMaster);
  cbResource->SetDataField("RESPONSID");
  cbResource->KeyField = "RESPONSID";
  cbResource->ListField = "RESPONSID";
  cbResource->SetListSource(&dsResources);
  coreui::MakeLabel(this, gbMaster, "lblDate", "Date", 450, 24, 50);
  edtDate = coreui::PlaceControl<ui::TDBDateEdit>(this, gbMaster, "edtDate", 500, 20, 120, 22);
  edtDate->SetDataSource(&dsMaster);
  edtDate->SetDataField("DATEENTR");
  coreui::MakeLabel(this, gbMaster, "lblDescript", "Description", 8, 56, 70);
  edtDescript = coreui::MakeDBEdit(this, gbMaster, &dsMaster, "edtDescript", "DESCRIPT", 80, 52, 350);
  coreui::MakeLabel(this, gbMaster, "lblStatus", "Status", 450, 56, 50);
  edtStatus = coreui::MakeDBEdit(this, gbMaster, &dsMaster, "edtStatus", "STATUS", 500, 52, 120);
  edtStatus->SetReadOnly(true);
  coreui::MakeLabel(this, pnlMaster, "lblEntryOption", "Time Entry Option", 720, 24, 120);
  cbEntryOption = coreui::PlaceControl<ui::TComboBox>(this, pnlMaster, "cbEntryOption", 720, 44, 160, 22);
  cbEntryOption->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* option : kEntryOptions) cbEntryOption->Items().Add(option);
  cbEntryOption->OnSelect = [this](ui::TComponent*) { SetEntryOption(cbEntryOption->ItemIndex()); };

  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(tsDetails);
  grdLines->SetAlign(ui::TAlign::alClient);
  grdLines->ShowFooter = true;
  // The flag filled marks columns whose values FillFromJobLine copies from the job line; they
  // become read-only so that they can't drift from the number entered.
  struct TCol {
    const char* field;
    const char* caption;
    bool filled;
  };
  const TCol cols[] = {{"IDENTITIES", "Job Line ID", false}, {"DATEENTR", "Date", false},
                       {"STTIME", "Start Time", false},      {"EDTIME", "End Time", false},
                       {"HOURQTY", "Hours", false},          {"LABOURCODE", "Cost Code", false},
                       {"JOBNO", "Job No", true},            {"JOBNAME", "Job Name", true},
                       {"REFID", "Reference", true},         {"DESCRIPT", "Description", true},
                       {"UNIT", "UOM", true},                {"QTY", "Order Qty", true},
                       {"ACTQTY", "Actual Qty", true},       {"OSQTY", "O/S Qty", true},
                       {"UNITCOST", "Cost", true}};
  for (const TCol& c : cols) {
    ui::TGridColumn* column = grdLines->CreateColumn(c.field, c.caption, std::string("col") + c.field);
    column->ReadOnly = c.filled;
  }
  // Hidden from the user only: the field is still filled from the job line, and PostBatch computes
  // the cost from it.
  grdLines->ColumnByFieldName("UNITCOST")->SetVisible(false);
  for (const char* f : {"STTIME", "EDTIME"}) grdLines->ColumnByFieldName(f)->DisplayFormat = "hh:mm";
  grdLines->ColumnByFieldName("HOURQTY")->FooterKind = ui::TSummaryKind::skSum;
  ui::TGridColumn* identity = grdLines->ColumnByFieldName("IDENTITIES");
  identity->Kind = ui::TColumnKind::ckButton;
  identity->OnButtonClick = [this](ui::TGridColumn&, int) { PickJobLine(); };
  ui::TGridColumn* code = grdLines->ColumnByFieldName("LABOURCODE");
  code->Kind = ui::TColumnKind::ckLookup;
  code->LookupDataSet = &qryLabourCodes;
  code->LookupKeyField = "LABOURCODE";
  code->LookupListField = "LABOURCODE";
  grdLines->SetDataSource(&dsLines);
  // Tab and Enter in the job line column start the lookup. The key is zeroed so the grid does not
  // act on it too, since JobLineIdEntered picks the next column itself. The editor is closed first
  // because the lookup reads the field, not the text being typed.
  grdLines->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    ui::TGridColumn* column = grdLines->FocusedColumn();
    if ((key == ui::vk::Tab || key == ui::vk::Return) && column && column->FieldName() == "IDENTITIES") {
      key = 0;
      grdLines->HideEditor();
      JobLineIdEntered();
    }
  };
  OpenLines();
}

// AfterOpen has to be assigned before Open, or the first opening would leave the fields without
// their handlers.
void TfrmBatchTN::OpenLines() {
  // The lines open again with every move of the batch; their field handlers go with each opening.
  tblLines.AfterOpen = [this](db::TDataSet&) { DefineLineEvents(); };
  tblLines.Open();
}

void TfrmBatchTN::DefineLineEvents() {
  // Hours are derived only once both times are present. With one missing, hours typed by hand
  // stay; when both are there, a change to either time replaces them.
  auto times = [this](db::TField&) {
    if (loading_) return;
    db::TField &start = tblLines.FieldByName("STTIME"), &end = tblLines.FieldByName("EDTIME");
    if (start.IsNull() || end.IsNull()) return;
    tblLines.FieldByName("HOURQTY").SetAsFloat(HoursBetween(start.AsDateTime(), end.AsDateTime()));
  };
  tblLines.FieldByName("STTIME").OnChange = times;
  tblLines.FieldByName("EDTIME").OnChange = times;
  tblLines.FieldByName("LABOURCODE").OnChange = [this](db::TField& f) {
    if (loading_) return;
    // A blank code stores 0, which PostBatch reads as "no factor" and not as a cost of nothing.
    double factor = 0;
    if (!Blank(f))
      factor = core::RoutineFirstFloat("select COSTFACTOR from LABOURCODE where LABOURCODE = :CODE",
                                       {{"CODE", f.AsString()}});
    tblLines.FieldByName("CFACTOR").SetAsFloat(factor);
  };
}

// Returns 0 when there is no current header, and callers test for that. The insert state is
// checked as well, so that a new header in an otherwise empty list still yields its key.
double TfrmBatchTN::MasterId() {
  if (!qryMaster.Active() || (qryMaster.IsEmpty() && qryMaster.State() != db::TDataSetState::dsInsert)) return 0;
  return qryMaster.FieldByName("UNIMID").AsFloat();
}

// Closes and reopens the query, so pending edits must be saved beforehand. The current key is
// remembered and looked up again; if the filter now hides that batch, the search simply finds
// nothing.
void TfrmBatchTN::LoadBatchList() {
  const double current = qryMaster.Active() && !qryMaster.IsEmpty() ? MasterId() : 0;
  loading_ = true;
  qryMaster.Close();
  // A NULL status fails the <> test in SQL and would be hidden too, so a header needs a real
  // status to be listed; btnNewClick sets 'Open'.
  qryMaster.SQL.SetText(std::string("SELECT * from TIMESHTMST") +
                        (chkShowPosted->Checked() ? "" : " WHERE STATUS <> 'Posted'") + " Order by BATCHNO");
  qryMaster.Open();
  if (current != 0) qryMaster.Locate("UNIMID", base::Variant(current));
  loading_ = false;
  RefreshControls();
}

// With 41 as the highest stored number this gives 42. Nothing is reserved: two users can be
// offered the same number until one of them saves, and SaveMaster settles that.
int TfrmBatchTN::NextBatchNo() {
  return static_cast<int>(core::RoutineFirstFloat("Select MAX(BATCHNO) from TIMESHTMST")) + 1;
}

// Returns true when there is nothing to save, so callers can chain it freely. False means the
// header is still unsaved and the caller must not go on.
bool TfrmBatchTN::SaveMaster() {
  if (!qryMaster.IsEditing()) return true;
  // Read before the post because the list is reloaded afterwards, and the saved batch is found
  // again by this key and not by its number, which may have changed while posting.
  const double id = qryMaster.FieldByName("UNIMID").AsFloat();
  try {
    core::PostWithNextNumber(qryMaster, "BATCHNO", "UX_TIMESHTMST_BATCHNO", [] { return NextBatchNo(); });
  } catch (const base::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  startingNew_ = false;
  LoadBatchList();
  qryMaster.Locate("UNIMID", base::Variant(id));
  return true;
}

// Like SaveMaster, true means nothing is left pending. The messages thrown by the line's
// BeforePost handler surface here.
bool TfrmBatchTN::SaveLine() {
  if (!tblLines.IsEditing()) return true;
  try {
    tblLines.Post();
  } catch (const base::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  RefreshControls();
  return true;
}

// The comparison is exact, so the text must stay identical to the one PostBatch writes and the one
// LoadBatchList filters on.
bool TfrmBatchTN::BatchPosted() {
  return qryMaster.Active() && !qryMaster.IsEmpty() && qryMaster.FieldByName("STATUS").AsString() == "Posted";
}

// Calls the change handler itself, so the controls are refreshed without relying on an event from
// setting the page.
void TfrmBatchTN::ShowDetails() {
  pcMain->SetActivePage(tsDetails);
  pcMainChange();
}

void TfrmBatchTN::ShowList() {
  pcMain->SetActivePage(tsList);
  pcMainChange();
}

// From the list, the details open only if there is a header to show or one is about to be created.
// Leaving the details requires both saves to succeed; otherwise the user stays on the page.
void TfrmBatchTN::pcMainChanging(bool& allow) {
  if (OnListPage()) {
    allow = startingNew_ || (qryMaster.Active() && !qryMaster.IsEmpty());
    return;
  }
  allow = SavePending();
}

void TfrmBatchTN::pcMainChange() { RefreshControls(); }

// Derives the control states afresh from the page, the status and the edit states, so it has to
// run after each step that changes one of them. Posting is offered on the list page only, and a
// posted batch locks its lines and its resource.
void TfrmBatchTN::RefreshControls() {
  const bool list = OnListPage();
  const bool posted = BatchPosted();
  btnPost->SetEnabled(list);
  grdLines->ReadOnly = posted;
  cbResource->SetReadOnly(posted);
  btnCancel->SetEnabled(qryMaster.IsEditing() || tblLines.IsEditing());
  btnCustomise->SetEnabled(true);
}

// Index 0 shows the start and end columns; any other index hides them and leaves hours to be
// typed. Times already stored are not cleared.
void TfrmBatchTN::SetEntryOption(int index) {
  cbEntryOption->SetItemIndex(index);
  const bool times = index == 0;
  for (const char* f : {"STTIME", "EDTIME"}) grdLines->ColumnByFieldName(f)->SetVisible(times);
}

// Creates a batch on the list page and a line on the details page. In both cases pending work is
// saved first, and a refused save ends the action.
void TfrmBatchTN::btnNewClick() {
  if (OnListPage()) {
    if (!SavePending()) return;
    const int next = NextBatchNo();
    // Set before ShowDetails, because the header is appended only afterwards and pcMainChanging
    // would otherwise refuse to leave an empty list.
    startingNew_ = true;
    ShowDetails();
    qryMaster.Append();
    qryMaster.FieldByName("BATCHNO").SetAsInteger(next);
    // The key is assigned at once and not at saving, so it is stable for linking lines and for
    // finding the row after a reload, even if the batch number changes.
    qryMaster.FieldByName("UNIMID").SetAsFloat(shell::GetNextUniqueNo());
    qryMaster.FieldByName("DATEENTR").SetAsDateTime(base::Date());
    qryMaster.FieldByName("STATUS").SetAsString("Open");
    if (edtDescript->CanFocus()) edtDescript->SetFocus();
    RefreshControls();
    return;
  }
  if (!SavePending()) return;
  if (MasterId() == 0) return;
  if (BatchPosted()) {
    ui::WarningBox(kPostedWarning);
    return;
  }
  // The key and date are taken from the header before the line is appended; the date is only a
  // default that can be changed per line.
  const double master = MasterId();
  const base::TDateTime date = qryMaster.FieldByName("DATEENTR").AsDateTime();
  tblLines.Append();
  tblLines.FieldByName("UNIMID").SetAsFloat(master);
  tblLines.FieldByName("UNIDID").SetAsFloat(shell::GetNextUniqueNo());
  tblLines.FieldByName("DATEENTR").SetAsDateTime(date);
  grdLines->SetFocusedColumn(grdLines->ColumnByFieldName("IDENTITIES"));
  RefreshControls();
}

void TfrmBatchTN::JobLineIdEntered() {
  if (!tblLines.Active()) return;
  db::TField& identity = tblLines.FieldByName("IDENTITIES");
  if (!identity.IsNull() && FillFromJobLine(identity.AsFloat())) {
    // The start time column is hidden in decimal mode, so the focus goes to the hours instead.
    const bool hours = cbEntryOption->ItemIndex() == 1;
    grdLines->SetFocusedColumn(grdLines->ColumnByFieldName(hours ? "HOURQTY" : "STTIME"));
    return;
  }
  PickJobLine();
}

// Does nothing for a posted batch. A result of 0 means no choice was made and leaves the line
// untouched.
void TfrmBatchTN::PickJobLine() {
  if (!tblLines.Active() || BatchPosted()) return;
  db::TField& identity = tblLines.FieldByName("IDENTITIES");
  // The number is passed on as plain whole digits, so 12345 becomes "12345"; a missing one is
  // passed as an empty text.
  const std::string typed = identity.IsNull() ? std::string() : base::FormatFloat("0", identity.AsFloat());
  const double chosen = sales::PickJobLine(typed);
  if (chosen == 0) return;
  if (!tblLines.IsEditing()) tblLines.Edit();
  identity.SetAsFloat(chosen);
  // When the chosen number can't be read back, the number itself stays on the line but the copied
  // fields are emptied. The empty JOBNO then keeps the line from being posted until a valid job
  // line is entered.
  if (!FillFromJobLine(chosen)) {
    ui::WarningBox("Sorry - No Time Unit Job details relate this Identity");
    ClearJobLineFields();
  }
}

// Copies the job line into the current timesheet line, putting it in edit mode if needed. When
// nothing is found it returns false and leaves the line unchanged; clearing old values is up to
// the caller.
bool TfrmBatchTN::FillFromJobLine(double jobDetNo) {
  // Closed before the parameter is set, so that the reopening runs the query for the new number.
  qryJobLine.Close();
  qryJobLine.ParamByName("JOBDETNO").SetAsFloat(jobDetNo);
  qryJobLine.Open();
  const bool found = !qryJobLine.IsEmpty();
  if (found) {
    if (!tblLines.IsEditing()) tblLines.Edit();
    for (const char* f : {"JOBNO", "JOBNAME", "REFID", "DESCRIPT", "UNIT"})
      tblLines.FieldByName(f).SetAsString(qryJobLine.FieldByName(f).AsString());
    const double qty = qryJobLine.FieldByName("QTY").AsFloat(), actual = qryJobLine.FieldByName("ACTQTY").AsFloat();
    tblLines.FieldByName("QTY").SetAsFloat(qty);
    tblLines.FieldByName("ACTQTY").SetAsFloat(actual);
    // Outstanding as of this moment: 10 ordered and 4 done gives 6, and 12 done gives -2. It is a
    // stored copy and does not follow later postings.
    tblLines.FieldByName("OSQTY").SetAsFloat(qty - actual);
    tblLines.FieldByName("UNITCOST").SetAsFloat(qryJobLine.FieldByName("UNITCOST").AsFloat());
  }
  qryJobLine.Close();
  return found;
}

void TfrmBatchTN::ClearJobLineFields() {
  if (!tblLines.IsEditing()) tblLines.Edit();
  for (const char* f : {"JOBNO", "JOBNAME", "REFID", "DESCRIPT", "UNIT", "LABOURCODE"}) tblLines.FieldByName(f).Clear();
  for (const char* f : {"QTY", "ACTQTY", "OSQTY", "UNITCOST", "CFACTOR"}) tblLines.FieldByName(f).SetAsFloat(0);
}

// On the details page this removes one line, on the list page a whole batch with its lines. Posted
// batches are refused in both cases, because their hours are already in the job lines.
void TfrmBatchTN::btnDeleteClick() {
  if (!OnListPage()) {
    if (MasterId() == 0) return;
    if (BatchPosted()) {
      ui::WarningBox(kPostedWarning);
      return;
    }
    if (tblLines.IsEmpty() && !tblLines.IsEditing()) return;
    if (ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
      return;
    // A line still being inserted was never stored, so there is nothing to delete; cancelling
    // discards it.
    if (tblLines.State() == db::TDataSetState::dsInsert) tblLines.Cancel();
    else tblLines.Delete();
    RefreshControls();
    return;
  }
  if (!qryMaster.Active() || qryMaster.IsEmpty()) return;
  if (BatchPosted()) {
    ui::WarningBox(kPostedWarning);
    return;
  }
  const double id = MasterId();
  // Asks the database directly, so the wording of the question and the deletion below rest on the
  // stored lines.
  const bool hasLines = core::RoutineHasRow("select 1 from TIMESHTDTL where UNIMID = :UNIMID", {{"UNIMID", id}});
  const char* question =
      hasLines ? "Time Sheet Details Exist. Do you still wish to delete?" : "Are you sure you wish to delete this record?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
  if (hasLines) {
    // Lines go before the header so that none is left pointing at a deleted key; the refresh then
    // drops them from the open table.
    core::ExecRoutineSql("DELETE FROM TIMESHTDTL Where UNIMID = :UNIMID", {{"UNIMID", id}});
    tblLines.Refresh();
  }
  qryMaster.Delete();
  RefreshControls();
}

// Each press undoes one thing, and the order of the tests decides which. A new line goes first
// when the grid has the focus, then a line edit if the header is not being edited. Only after that
// comes the header, and cancelling a new one returns to the list.
void TfrmBatchTN::btnCancelClick() {
  if (grdLines->Focused() && tblLines.State() == db::TDataSetState::dsInsert) {
    tblLines.Cancel();
  } else if (tblLines.IsEditing() && !qryMaster.IsEditing()) {
    tblLines.Cancel();
  } else if (qryMaster.State() == db::TDataSetState::dsInsert) {
    qryMaster.Cancel();
    // The header is already cancelled and the flag cleared before the page changes, so leaving the
    // details finds no new header to save.
    startingNew_ = false;
    ShowList();
  } else if (qryMaster.IsEditing()) {
    qryMaster.Cancel();
  }
  RefreshControls();
}

// PostBatch reads the lines from the database and not from the grid, so unsaved input has to be
// stored first or it would be left out.
void TfrmBatchTN::btnPostClick() {
  if (!SavePending()) return;
  PostBatch();
}

void TfrmBatchTN::PostBatch() {
  if (!qryMaster.Active() || qryMaster.IsEmpty()) return;
  if (BatchPosted()) {
    ui::WarningBox(kPostedWarning);
    return;
  }
  const double id = MasterId();
  auto lines = core::OpenRoutineQuery(
      "select IDENTITIES, HOURQTY, CFACTOR, UNITCOST, JOBNO, DATEENTR, UNIT from TIMESHTDTL where UNIMID = :UNIMID "
      "order by UNIDID",
      {{"UNIMID", id}});
  if (lines->IsEmpty()) {
    ui::WarningBox("Sorry - No Time Sheet Detail exists");
    return;
  }
  // The lines are copied into memory and the query is released before the transaction starts; both
  // loops below then work on the same set of rows.
  struct TLine {
    double jobDetNo, hours, factor, unitCost;
    std::string jobNo, unit;
    base::Variant date;
  };
  std::vector<TLine> rows;
  for (lines->First(); !lines->Eof(); lines->Next())
    rows.push_back({lines->FieldByName("IDENTITIES").AsFloat(), lines->FieldByName("HOURQTY").AsFloat(),
                    lines->FieldByName("CFACTOR").AsFloat(), lines->FieldByName("UNITCOST").AsFloat(),
                    lines->FieldByName("JOBNO").AsString(), lines->FieldByName("UNIT").AsString(),
                    lines->FieldByName("DATEENTR").Value()});
  lines.reset();
  const std::string resource = qryMaster.FieldByName("RESPONSID").AsString();
  const std::string description = qryMaster.FieldByName("DESCRIPT").AsString();
  // The batch posts whole or not at all: a failure on any line leaves it open and the job lines as they were.
  try {
    core::BeginQueryTransaction();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  try {
    // NULL in the average below would make the whole result NULL, so missing quantities and costs
    // become 0 first. Both updates cover the entire table, not just this batch's job lines.
    core::ExecRoutineSql("UPDATE JOBDETL SET ACTQTY = 0 Where ACTQTY is null");
    core::ExecRoutineSql("UPDATE JOBDETL SET ACTCOST = 0 Where ACTCOST is null");
    for (const TLine& line : rows) {
      const bool factored = line.factor != 0;
      // This is the cost of all the hours, while ACTCOST holds an average per unit. At 20 an hour,
      // 3 hours and factor 1.5 it is 90. A job line with ACTQTY 2 and ACTCOST 10 then gets (10*2 +
      // 90) / 5 = 22 and ACTQTY 5. Lines for the same job line are applied in turn, each building
      // on the result of the one before.
      const double cost = factored ? line.unitCost * line.hours * line.factor : line.unitCost * line.hours;
      // With no quantity before or after, the average is undefined: the line keeps its cost.
      core::ExecRoutineSql(
          "UPDATE JOBDETL SET  ACTCOST = CASE WHEN ACTQTY + :HOURQTY = 0 THEN ACTCOST ELSE (ACTCOST*ACTQTY + "
          ":ENTRCOST)/(ACTQTY + :HOURQTY) END, ACTQTY = ACTQTY + :HOURQTY Where JOBDETNO = :JOBDETNO",
          {{"ENTRCOST", cost}, {"HOURQTY", line.hours}, {"JOBDETNO", line.jobDetNo}});
      core::StartOperationOfJobLine(line.jobDetNo);
    }
    for (const TLine& line : rows) {
      // Here the cost is per hour, since the entry carries its quantity separately: 20 with factor
      // 1.5 gives 30, and 3 hours make the same 90 as above.
      const double cost = line.factor != 0 ? line.unitCost * line.factor : line.unitCost;
      core::ExecRoutineSql(
          "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, UNIT, DESCRIPT, RESOURCE, COST, LOCATION, QTY, "
          "POSTED) values (:UNUMBER, :JOBNO, :JOBDETNO, :DATEENTR, :UNIT, :DESCRIPT, :RESOURCE, :COST, '', :QTY, 'T')",
          {{"UNUMBER", shell::GetNextUniqueNo()},
           {"JOBNO", line.jobNo},
           {"JOBDETNO", line.jobDetNo},
           {"DATEENTR", line.date},
           {"UNIT", line.unit},
           {"DESCRIPT", description},
           {"RESOURCE", resource},
           {"COST", cost},
           {"QTY", line.hours}});
    }
    // Written within the same transaction, so the status can't say Posted without the bookings, or
    // the reverse. It bypasses the dataset, so the list has to be reloaded to show it.
    core::ExecRoutineSql("update TIMESHTMST set STATUS = 'Posted' where UNIMID = :UNIMID", {{"UNIMID", id}});
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    // A failing rollback is swallowed so that the user sees the error that caused it.
    try {
      core::RollbackQueryTransaction();
    } catch (...) {
    }
    core::ShowErrorBox(e.what());
    LoadBatchList();
    return;
  }
  LoadBatchList();
  // With posted batches hidden, this one has just left the list, so there is nothing to return to.
  if (chkShowPosted->Checked()) qryMaster.Locate("UNIMID", base::Variant(id));
}

void TfrmBatchTN::btnOutputClick() {
  if (OnListPage()) {
    grdList->SetCaption("Time Sheet List");
    coreui::ShowGridOutputMenu("TimeSHTLIST", grdList, btnOutput);
    return;
  }
  // Without a header the caption gets an empty number, and the grid can still be output.
  const std::string batch = MasterId() != 0 ? qryMaster.FieldByName("BATCHNO").AsString() : std::string();
  grdLines->SetCaption("Details for Sheet(" + batch + ")");
  coreui::ShowGridOutputMenu("TimeSHTDETAILS", grdLines, btnOutput);
}

void TfrmBatchTN::btnCustomiseClick() { (OnListPage() ? grdList : grdLines)->ShowCustomization(true); }

void TfrmBatchTN::chkShowPostedClick() {
  // Changing the filter reopens the header query, so pending edits are saved first.
  if (!SavePending()) return;
  LoadBatchList();
}

}  // namespace mrp
