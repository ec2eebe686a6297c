/*
 * Runs a modal screen that edits the rows of GLPERIODS in a grid, together with the number of
 * periods per year kept in GLSETUP. The constructor builds the controls, attaches the handlers and
 * opens the table last. A change to a period number or year rebuilds PERIODID at once through
 * PeriodFieldChange, and PeriodsBeforePost checks the whole row when it is posted. Both that check
 * and the proposal of a new row use the count shown in the spin edit, saved or not. Closing posts
 * a pending row first and then writes the count if it changed.
 */
#include "areas/ledger/setup/gl_period.h"

#include <tuple>

#include "areas/ledger/setup/gl_period_rules.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The fixed left edge of 8 and width of 75 leave a margin of 8 on the right of the 91 wide button
// panel (8 + 75 + 8).
ui::TButton* AddButton(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                       int top) {
  return coreui::MakeButton(&form, parent, name, caption, "", 8, top, 75);
}

// Keeps an empty date distinct from a real one, so that the row check receives "no date" and not
// some default day.
std::optional<base::TDateTime> DateOrNone(const db::TField& field) {
  if (field.IsNull()) return std::nullopt;
  return field.AsDateTime();
}

}  // namespace

TfrmGLPeriod::TfrmGLPeriod(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLPeriod");
  SetCaption("Accounting Periods");
  SetBounds(0, 0, 560, 380);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 36);
  lblNoOfPeriods = coreui::MakeLabel(this, pnlTop, "lblNoOfPeriods", "No. of periods per year", 8, 10, 150);
  dxSpinEditNoOfPeriods = new ui::TSpinEdit(this);
  dxSpinEditNoOfPeriods->SetName("dxSpinEditNoOfPeriods");
  dxSpinEditNoOfPeriods->SetParent(pnlTop);
  dxSpinEditNoOfPeriods->SetBounds(164, 6, 70, 22);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 91);
  btnAdd = AddButton(*this, pnlButtons, "btnAdd", "&New", 8);
  bbnDelete = AddButton(*this, pnlButtons, "bbnDelete", "&Delete", 40);
  btnCancel = AddButton(*this, pnlButtons, "btnCancel", "&Cancel", 72);
  bbnPrintList = AddButton(*this, pnlButtons, "bbnPrintList", "Out&put", 104);
  bbnOk = AddButton(*this, pnlButtons, "bbnOk", "&Close", 136);

  tblGLPeriods.DatabaseName = "JOBDATA2";
  tblGLPeriods.TableName = "GLPERIODS";
  tblGLPeriods.IndexFieldNames = "PERIODID";
  dsGLPeriods.SetDataSet(&tblGLPeriods);
  dxDBGrid1 = new ui::TDBGrid(this);
  dxDBGrid1->SetName("dxDBGrid1");
  dxDBGrid1->SetParent(this);
  dxDBGrid1->SetAlign(ui::TAlign::alClient);
  dxDBGrid1->AddBand("GL Period Listing");
  dxDBGrid1->SetDataSource(&dsGLPeriods);
  dxDBGrid1->CreateColumn("PERIODNO", "Period No", "colPeriodNo")->SetWidth(75);
  ui::TGridColumn* year = dxDBGrid1->CreateColumn("PERIODYEAR", "Fiscal Year", "colPeriodYear");
  year->Kind = ui::TColumnKind::ckPickList;
  year->SetWidth(85);
  for (int y = 2002; y <= 2020; ++y) year->PickList.push_back(std::to_string(y));
  for (auto [field, caption, name] : {std::tuple{"STARTDATE", "Start Date", "colStartDate"},
                                      {"ENDDATE", "End Date", "colEndDate"}}) {
    ui::TGridColumn* date = dxDBGrid1->CreateColumn(field, caption, name);
    date->Kind = ui::TColumnKind::ckDate;
    date->SetWidth(95);
  }
  ui::TGridColumn* id = dxDBGrid1->CreateColumn("PERIODID", "Period ID", "colPeriodId");
  id->ReadOnly = true;
  id->SetWidth(85);

  tblGLPeriods.BeforePost = [this](db::TDataSet& d) { PeriodsBeforePost(d); };
  // PeriodFieldChange overwrites PERIODID while the user types, so the stored identifier has to be
  // captured here, before the first change. An inserted row has none, hence the reset below.
  tblGLPeriods.AfterEdit = [this](db::TDataSet& d) { editId_ = d.FieldByName("PERIODID").AsString(); };
  tblGLPeriods.AfterInsert = [this](db::TDataSet&) { editId_.reset(); };
  // The change handlers are attached each time the table opens, so this must be assigned before
  // the Open() that ends the constructor.
  tblGLPeriods.AfterOpen = [this](db::TDataSet& d) {
    for (const char* name : {"PERIODNO", "PERIODYEAR"})
      d.FieldByName(name).OnChange = [this](db::TField&) { PeriodFieldChange(); };
  };
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { bbnOkClick(); };
  dxSpinEditNoOfPeriods->OnExit = [this](ui::TComponent*) { dxSpinEditNoOfPeriodsExit(); };
  dxDBGrid1->OnKeyPress = [this](ui::TComponent*, char32_t& key) { dxDBGrid1KeyPress(key); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  // Without a GLSETUP row the count is 0, which SaveNoOfPeriods does not write back.
  storedNoOfPeriods_ =
      static_cast<int>(core::RoutineFirstFloat("select first 1 NOOFPERIODS from GLSETUP", {}, 0));
  dxSpinEditNoOfPeriods->SetValue(storedNoOfPeriods_);
  tblGLPeriods.Open();
}

TfrmGLPeriod::~TfrmGLPeriod() {
  // An edit still pending here is dropped, not posted, so no row check runs while the form is
  // being destroyed.
  if (tblGLPeriods.Active()) {
    if (tblGLPeriods.IsEditing()) tblGLPeriods.Cancel();
    tblGLPeriods.Close();
  }
}

void TfrmGLPeriod::FormShow() { coreui::SetFocusIfPossible(dxDBGrid1); }

// Normalises the number and year together and derives PERIODID from them. The writes below change
// the very fields that call this handler, so normalising_ stops it from re-entering itself. It is
// cleared on the exception path too, otherwise later changes would be ignored.
void TfrmGLPeriod::PeriodFieldChange() {
  if (normalising_ || !tblGLPeriods.IsEditing()) return;
  normalising_ = true;
  try {
    std::string no = tblGLPeriods.FieldByName("PERIODNO").AsString();
    std::string year = tblGLPeriods.FieldByName("PERIODYEAR").AsString();
    const std::string id = NormalisePeriod(no, year);
    tblGLPeriods.FieldByName("PERIODNO").SetAsString(no);
    tblGLPeriods.FieldByName("PERIODYEAR").SetAsString(year);
    tblGLPeriods.FieldByName("PERIODID").SetAsString(id);
  } catch (...) {
    normalising_ = false;
    throw;
  }
  normalising_ = false;
}

void TfrmGLPeriod::PeriodsBeforePost(db::TDataSet& d) {
  TPeriodRow row;
  row.PeriodNo = d.FieldByName("PERIODNO").AsString();
  row.PeriodYear = d.FieldByName("PERIODYEAR").AsString();
  row.StartDate = DateOrNone(d.FieldByName("STARTDATE"));
  row.EndDate = DateOrNone(d.FieldByName("ENDDATE"));
  row.StoredId = editId_;
  // The check comes before any write, so if it throws, the fields keep what the user typed. It
  // gets the row's number and year, which are written back afterwards along with the identifier it
  // returns.
  const std::string id = CheckPeriodRow(row, PeriodsPerYear());
  normalising_ = true;
  d.FieldByName("PERIODNO").SetAsString(row.PeriodNo);
  d.FieldByName("PERIODYEAR").SetAsString(row.PeriodYear);
  d.FieldByName("PERIODID").SetAsString(id);
  normalising_ = false;
}

void TfrmGLPeriod::btnAddClick() {
  // A pending row is posted first so that the query below can find it as the latest period. If the
  // post throws, no new row is started.
  if (tblGLPeriods.IsEditing()) tblGLPeriods.Post();
  // The cast orders the identifiers as numbers; as text, "99" would rank above "100".
  auto last = core::OpenRoutineQuery(
      "select first 1 PERIODID, ENDDATE from GLPERIODS order by cast(PERIODID as bigint) desc");
  // With no period stored yet, the row starts as period 01 of the current calendar year and the
  // dates are left for the user. Each assignment runs PeriodFieldChange, so the last one builds
  // PERIODID from both year and number.
  if (last->Eof()) {
    tblGLPeriods.Append();
    tblGLPeriods.FieldByName("PERIODYEAR").SetAsString(std::to_string(base::DecodeDate(base::Date()).year));
    tblGLPeriods.FieldByName("PERIODNO").SetAsString("01");
  } else {
    const TProposedPeriod next = ProposeNextPeriod(last->FieldByName("PERIODID").AsString(),
                                                   last->FieldByName("ENDDATE").AsDateTime(), PeriodsPerYear());
    last->Close();
    tblGLPeriods.Append();
    tblGLPeriods.FieldByName("PERIODYEAR").SetAsString(next.PeriodYear);
    tblGLPeriods.FieldByName("PERIODNO").SetAsString(next.PeriodNo);
    tblGLPeriods.FieldByName("STARTDATE").SetAsDateTime(next.StartDate);
    tblGLPeriods.FieldByName("ENDDATE").SetAsDateTime(next.EndDate);
    // The other fields are already filled in, so the cursor goes to the end date, the proposed
    // value left to confirm or change.
    dxDBGrid1->SetFocusedColumn(dxDBGrid1->FindColumn("colEndDate"));
  }
  coreui::SetFocusIfPossible(dxDBGrid1);
}

void TfrmGLPeriod::bbnDeleteClick() {
  if (tblGLPeriods.IsEmpty()) return;
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // A row still being inserted is not in the table yet, so it is cancelled; a stored row is
  // deleted, even while it is being edited.
  if (tblGLPeriods.State() == db::TDataSetState::dsInsert) tblGLPeriods.Cancel();
  else tblGLPeriods.Delete();
}

// Drops only the row being edited or inserted; the screen stays open and rows already posted are
// kept.
void TfrmGLPeriod::btnCancelClick() {
  if (tblGLPeriods.IsEditing()) tblGLPeriods.Cancel();
}

void TfrmGLPeriod::bbnPrintListClick() { coreui::ShowGridOutputMenu("GLPeriodListing", dxDBGrid1, bbnPrintList); }

void TfrmGLPeriod::bbnOkClick() { Close(); }

void TfrmGLPeriod::dxSpinEditNoOfPeriodsExit() {
  if (dxSpinEditNoOfPeriods->Value() <= 0) throw core::EVyxError("The number of periods must be greater than zero.");
}

// Lets through digits, the slash used in dates, Backspace (8) and Enter (13). Other characters are
// swallowed by setting the key to 0, so "-" never reaches a cell, whichever column has the focus.
void TfrmGLPeriod::dxDBGrid1KeyPress(char32_t& key) {
  const bool digit = key >= U'0' && key <= U'9';
  if (!digit && key != U'/' && key != 8 && key != 13) key = 0;
}

void TfrmGLPeriod::FormCloseQuery(bool& canClose) {
  // Refuses the close until both steps have succeeded: if the post or the save throws, canClose is
  // still false. The row goes first, so a rejected row also leaves the stored count untouched.
  canClose = false;
  if (tblGLPeriods.IsEditing()) tblGLPeriods.Post();
  SaveNoOfPeriods();
  canClose = true;
}

// Writes only a count of at least 1 that differs from the stored one: with 12 stored, 13 is
// written, while 12 or 0 returns at once. The update has no where clause and so sets every GLSETUP
// row. The remembered value changes only after the update succeeds, so a failed save is tried
// again on the next close.
void TfrmGLPeriod::SaveNoOfPeriods() {
  const int periods = PeriodsPerYear();
  if (periods < 1 || periods == storedNoOfPeriods_) return;
  core::ExecRoutineSql("update GLSETUP set NOOFPERIODS = :NEWNO", {{"NEWNO", periods}});
  storedNoOfPeriods_ = periods;
}

// Takes over the form: it is freed on both paths, so the caller must not use the pointer
// afterwards. An exception from showing it is passed on after the free.
void ShowModalAndFree(ui::TForm* form) {
  try {
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

void ShowAccountingPeriods() { ShowModalAndFree(ui::Create<TfrmGLPeriod>(&ui::Application())); }

}  // namespace ledger
