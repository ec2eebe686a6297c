/*
 * Builds a screen with two linked grids, shifts above and the breaks of the current shift below,
 * and saves edits to both through live queries. Scrolling the shift query reloads the break query,
 * which is bound to the shift's code. Dataset events move EditState, and UpdateButtons turns that
 * state into enabled buttons. Saves and deletes run in a transaction of their own. The BeforePost
 * handlers check the row and normalise its times just before it is written, and a successful
 * change is followed by a reload of the list it belongs to.
 */
#include "areas/jobs/labor/shifts.h"

#include "areas/jobs/labor/labor_times.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Null or empty times give an empty text instead of 00:00. Otherwise only hour and minute are
// used, zero padded, so 7 hours 5 minutes reads "07:05" and the date part has no effect on what is
// shown.
std::string ShiftHourMinute(const base::Variant& value) {
  if (value.IsNullOrEmpty()) return {};
  const base::TimeParts t = base::DecodeTime(value.AsDateTime());
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
  return text;
}

ui::TButton* SpeedButton(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                         const std::string& caption, const std::string& hint, int left, int top) {
  return coreui::MakeButton(owner, parent, name, caption, hint, left, top, 60, 25);
}
}  // namespace

TfrmShifts::TfrmShifts(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryShifts("qryShifts"), qryBreaks("qryBreaks") {
  SetName("frmShifts");
  SetCaption("Shifts");
  KeyPreview = true;
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 620, 520);
  qryShifts.DatabaseName = qryBreaks.DatabaseName = core::GetDatabaseName();
  qryShifts.SQL = "select * from WORKMASTSHIFT order by WMSHIFT_START";
  // A live result set can be edited in place. The grids, Append and the row deletes below depend
  // on it.
  qryShifts.RequestLive = true;
  qryBreaks.SQL = "select * from WORKMASTSHIFT_DT where WMSHDT_SHIFT_CODE = :SHIFT_CODE order by WMSHDT_START ";
  qryBreaks.RequestLive = true;
  dsShifts.SetDataSet(&qryShifts);
  dsBreaks.SetDataSet(&qryBreaks);

  btnClose = SpeedButton(this, this, "btnClose", "&Close", "", 540, 4);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  btnAddShift = SpeedButton(this, this, "btnAddShift", "+", "Add a new shift", 8, 4);
  btnDeleteShift = SpeedButton(this, this, "btnDeleteShift", "-", "Delete this shift", 72, 4);
  btnSaveShift = SpeedButton(this, this, "btnSaveShift", "Save", "Save changes", 136, 4);
  btnCancelShift = SpeedButton(this, this, "btnCancelShift", "Cancel", "Cancel changes", 200, 4);
  grdShifts = shell::PlaceControl<ui::TDBGrid>(this, this, "grdShifts", 8, 34, 600, 200);
  grdShifts->SetDataSource(&dsShifts);
  grdShifts->KeyFieldName = "WMSHIFT_UNID";
  ui::TGridColumn* code = grdShifts->CreateColumn("WMSHIFT_CODE", "Shift ID");
  code->SetName("colShiftCode");
  grdShifts->CreateColumn("WMSHIFT_DESCRIPTION", "Description")->SetWidth(220);
  // Each handler captures its own std::string copy of the field name, because it runs long after
  // this loop and its variables are gone.
  for (const auto& [field, caption] : {std::pair{"WMSHIFT_START", "Start Time"}, {"WMSHIFT_STOP", "End Time"}})
    grdShifts->CreateColumn(field, caption)->OnGetText = [this, f = std::string(field)](ui::TGridColumn&, int row,
                                                                                        std::string& text) {
      // The row passed in is mapped through ViewRowOf before the cell is read, as in the other
      // text handlers here.
      text = ShiftHourMinute(grdShifts->CellValue(grdShifts->ViewRowOf(row), grdShifts->ColumnByFieldName(f)));
    };
  // Shows the code in upper case even while it is still being typed. ShiftBeforePost stores it
  // that way, so what is displayed matches what will be saved.
  code->OnGetText = [this](ui::TGridColumn& column, int row, std::string& text) {
    text = base::UpperCase(grdShifts->CellValue(grdShifts->ViewRowOf(row), &column).AsString());
  };
  // The key filter applies to the code column alone; descriptions and times take their keys
  // unfiltered.
  grdShifts->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (grdShifts->FocusedColumn() && grdShifts->FocusedColumn()->FieldName() == "WMSHIFT_CODE") ShiftIdKeyPress(key);
  };
  // The state goes back to idle only when no row is pending. Returning to a row whose post failed
  // therefore keeps state 1 or 2, and with it the Save and Cancel buttons.
  grdShifts->OnEnter = [this](ui::TComponent*) {
    if (!qryShifts.IsEditing()) SetState(0);
  };
  // Leaving the grid saves a pending shift. If the post fails, PostPending sends the focus back
  // here.
  grdShifts->OnExit = [this](ui::TComponent*) {
    if (qryShifts.IsEditing()) PostShift();
  };

  btnAddBreak = SpeedButton(this, this, "btnAddBreak", "+", "Add a new break", 8, 240);
  btnDeleteBreak = SpeedButton(this, this, "btnDeleteBreak", "-", "Delete this break", 72, 240);
  btnSaveBreak = SpeedButton(this, this, "btnSaveBreak", "Save", "Save changes", 136, 240);
  btnCancelBreak = SpeedButton(this, this, "btnCancelBreak", "Cancel", "Cancel changes", 200, 240);
  grdBreaks = shell::PlaceControl<ui::TDBGrid>(this, this, "grdBreaks", 8, 270, 600, 200);
  grdBreaks->SetDataSource(&dsBreaks);
  grdBreaks->KeyFieldName = "WMSHDT_UNID";
  for (const auto& [field, caption] : {std::pair{"WMSHDT_START", "Start Time"}, {"WMSHDT_STOP", "End Time"}})
    grdBreaks->CreateColumn(field, caption)->OnGetText = [this, f = std::string(field)](ui::TGridColumn&, int row,
                                                                                        std::string& text) {
      text = ShiftHourMinute(grdBreaks->CellValue(grdBreaks->ViewRowOf(row), grdBreaks->ColumnByFieldName(f)));
    };
  // This column has no field behind it. Its text is worked out from the two times of the row on
  // each request, so it follows edits without being stored.
  ui::TGridColumn* duration = grdBreaks->CreateColumn("", "Duration");
  duration->SetName("colDuration");
  duration->ReadOnly = true;
  duration->OnGetText = [this](ui::TGridColumn&, int row, std::string& text) {
    const int view = grdBreaks->ViewRowOf(row);
    const base::Variant s = grdBreaks->CellValue(view, grdBreaks->ColumnByFieldName("WMSHDT_START"));
    const base::Variant e = grdBreaks->CellValue(view, grdBreaks->ColumnByFieldName("WMSHDT_STOP"));
    // With either time missing there is no duration to show. Otherwise the difference is wrapped
    // as a time value so that the same hour and minute formatting serves it.
    text = s.IsNullOrEmpty() || e.IsNullOrEmpty()
               ? std::string()
               : ShiftHourMinute(base::Variant(base::TDateTime(ShiftTimeDuration(s.AsDateTime(), e.AsDateTime()))));
  };
  duration->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = core::TVyxUtils::ReadOnlyColor; };
  grdBreaks->CreateColumn("WMSHDT_DESCRIPTION", "Description")->SetWidth(220);
  grdBreaks->OnEnter = [this](ui::TComponent*) {
    if (!qryBreaks.IsEditing()) SetState(3);
  };
  grdBreaks->OnExit = [this](ui::TComponent*) {
    if (qryBreaks.IsEditing()) PostBreak();
  };

  btnAddShift->OnClick = [this](ui::TComponent*) { AddShift(); };
  btnDeleteShift->OnClick = [this](ui::TComponent*) { DeleteShift(); };
  btnSaveShift->OnClick = [this](ui::TComponent*) { PostShift(); };
  btnCancelShift->OnClick = [this](ui::TComponent*) { CancelShift(); };
  btnAddBreak->OnClick = [this](ui::TComponent*) { AddBreak(); };
  btnDeleteBreak->OnClick = [this](ui::TComponent*) { DeleteBreak(); };
  btnSaveBreak->OnClick = [this](ui::TComponent*) { PostBreak(); };
  btnCancelBreak->OnClick = [this](ui::TComponent*) { CancelBreak(); };

  // Runs for a freshly appended row, before the user types anything, and ends by putting the
  // screen in state 2.
  qryShifts.OnNewRecord = [this](db::TDataSet&) {
    double id = 0;
    // RDB$DATABASE holds exactly one row, so the select advances the generator once and returns
    // one new key. If no value is obtained, the key field is left unset.
    if (core::SelectFloat("SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE", "NEXTREFNO", id))
      qryShifts.FieldByName("WMSHIFT_UNID").SetAsFloat(id);
    // Both times get a starting value, so ShiftBeforePost has something to place on the base day
    // even if the user leaves them alone.
    qryShifts.FieldByName("WMSHIFT_START").SetAsDateTime(base::ZeroDate);
    qryShifts.FieldByName("WMSHIFT_STOP").SetAsDateTime(base::ZeroDate);
    SetState(2);
  };
  qryShifts.AfterEdit = [this](db::TDataSet&) { SetState(1); };
  qryShifts.BeforePost = [this](db::TDataSet&) { ShiftBeforePost(); };
  // While loading_ is raised, the scrolls caused by reopening and locating are ignored; LoadShifts
  // then loads the breaks once itself.
  qryShifts.AfterScroll = [this](db::TDataSet&) {
    if (!loading_) LoadBreaks();
  };
  qryBreaks.OnNewRecord = [this](db::TDataSet&) {
    double id = 0;
    if (core::SelectFloat("SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE", "NEXTREFNO", id))
      qryBreaks.FieldByName("WMSHDT_UNID").SetAsFloat(id);
    // A break is tied to its shift by the shift's code, not by its numeric key. The shift row that
    // is current at this moment therefore decides the owner.
    qryBreaks.FieldByName("WMSHDT_SHIFT_CODE").SetAsString(qryShifts.FieldByName("WMSHIFT_CODE").AsString());
    qryBreaks.FieldByName("WMSHDT_START").SetAsDateTime(base::ZeroDate);
    qryBreaks.FieldByName("WMSHDT_STOP").SetAsDateTime(base::ZeroDate);
    SetState(5);
  };
  qryBreaks.AfterEdit = [this](db::TDataSet&) { SetState(4); };
  qryBreaks.BeforePost = [this](db::TDataSet&) { BreakBeforePost(); };

  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = CanClose(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryBreaks.Close();
    qryShifts.Close();
    action = ui::TCloseAction::caFree;
  };
  // Has to come after the wiring above: opening the queries reaches UpdateButtons, which uses the
  // buttons, and relies on the scroll handler being in place.
  LoadShifts();
  SetState(0);
}

// EditState is changed through here so that the buttons cannot lag behind it.
void TfrmShifts::SetState(uint8_t state) {
  EditState = state;
  UpdateButtons();
}

// Reopens the shift list and returns to the row that was current, found by its key because its
// position may change with the ordering by start time. A key of 0 means there was no row to return
// to, and the cursor stays where Open left it.
void TfrmShifts::LoadShifts() {
  double unid = qryShifts.Active() && !qryShifts.IsEmpty() ? qryShifts.FieldByName("WMSHIFT_UNID").AsFloat() : 0;
  // A counter rather than a flag, so a nested load would not lift the suppression of the outer one
  // too early.
  ++loading_;
  qryShifts.Close();
  qryShifts.Open();
  if (unid != 0) qryShifts.Locate("WMSHIFT_UNID", {base::Variant(unid)});
  --loading_;
  LoadBreaks();
}

// The parameter can only take effect on a closed query, hence close, bind, open. With no shift at
// all an empty code is bound instead of reading a field from a row that does not exist.
void TfrmShifts::LoadBreaks() {
  qryBreaks.Close();
  qryBreaks.ParamByName("SHIFT_CODE")
      .SetAsString(qryShifts.IsEmpty() ? std::string() : qryShifts.FieldByName("WMSHIFT_CODE").AsString());
  qryBreaks.Open();
  UpdateButtons();
}

// Deleting is allowed in the idle states 0 and 3, saving and cancelling in the edit states of the
// respective list. In state 4, for example, Save and Cancel of the breaks are enabled while both
// delete buttons are off. Add for breaks needs just a shift row, because AddBreak posts pending
// work first.
void TfrmShifts::UpdateButtons() {
  const bool shiftRow = qryShifts.Active() && !qryShifts.IsEmpty();
  const bool breakRow = qryBreaks.Active() && !qryBreaks.IsEmpty();
  btnDeleteShift->SetEnabled(shiftRow && (EditState == 0 || EditState == 3));
  btnSaveShift->SetEnabled(EditState == 1 || EditState == 2);
  btnCancelShift->SetEnabled(EditState == 1 || EditState == 2);
  btnAddBreak->SetEnabled(shiftRow);
  btnDeleteBreak->SetEnabled(breakRow && (EditState == 0 || EditState == 3));
  btnSaveBreak->SetEnabled(EditState == 4 || EditState == 5);
  btnCancelBreak->SetEnabled(EditState == 4 || EditState == 5);
}

void TfrmShifts::ShiftIdKeyPress(char32_t& key) {
  if (IsShiftIdKey(key)) return;
  key = 0;
  ui::MessageDlg(kShiftIdKeyWarning, ui::TMsgDlgType::mtWarning, ui::mbOK);
}

// Runs inside the post, so an exception thrown here stops the row from being written and its text
// ends up in the message shown by ChangeInOwnTransaction.
void TfrmShifts::ShiftBeforePost() {
  const std::string code = base::UpperCase(base::Trim(qryShifts.FieldByName("WMSHIFT_CODE").AsString()));
  if (code.empty()) throw core::EVyxError("Please specify the Shift ID.");
  if (base::Trim(qryShifts.FieldByName("WMSHIFT_DESCRIPTION").AsString()).empty())
    throw core::EVyxError("Please specify the Description.");
  qryShifts.FieldByName("WMSHIFT_CODE").SetAsString(code);
  std::string sql = "select WMSHIFT_CODE from WORKMASTSHIFT where WMSHIFT_CODE = " + core::SqlStr(code);
  // An edited row is already in the table under its own key and must not count as its own
  // duplicate. An inserted row is not there yet, so it needs no exclusion.
  if (qryShifts.State() == db::TDataSetState::dsEdit)
    sql += " and WMSHIFT_UNID <> " + core::SqlFloat(qryShifts.FieldByName("WMSHIFT_UNID").AsFloat());
  if (!core::OpenSqlQuery(sql).Eof()) throw core::EVyxError("Shift ID \"" + code + "\" already exists.");
  // Breaks and workers know their shift by its ID: a renamed shift takes them along, in the post's transaction,
  // rather than leaving them on an ID no shift has.
  if (qryShifts.State() == db::TDataSetState::dsEdit) {
    // The old code is trimmed but not upper-cased. Changing a stored "a1" to "A1" therefore counts
    // as a rename and also updates the breaks and employees.
    const std::string was = base::Trim(qryShifts.FieldByName("WMSHIFT_CODE").OldValue().AsString());
    if (!was.empty() && was != code) {
      core::ExecRoutineSql("update WORKMASTSHIFT_DT set WMSHDT_SHIFT_CODE = :NEWCODE where WMSHDT_SHIFT_CODE = :OLDCODE",
                           {{"NEWCODE", code}, {"OLDCODE", was}});
      core::ExecRoutineSql("update EMPLOYEES set EMPL_SHIFT_CODE = :NEWCODE where EMPL_SHIFT_CODE = :OLDCODE",
                           {{"NEWCODE", code}, {"OLDCODE", was}});
    }
  }
  // The start is read before its field is overwritten, so the stop is placed relative to the time
  // as entered.
  const base::TDateTime start = qryShifts.FieldByName("WMSHIFT_START").AsDateTime();
  qryShifts.FieldByName("WMSHIFT_START").SetAsDateTime(OnBaseDay(start, 0));
  qryShifts.FieldByName("WMSHIFT_STOP")
      .SetAsDateTime(ShiftStopOnBaseDay(start, qryShifts.FieldByName("WMSHIFT_STOP").AsDateTime()));
}

// Places the break in relation to the times of the current shift row, then writes both adjusted
// values back. The current shift must be the owner of the break being posted.
void TfrmShifts::BreakBeforePost() {
  base::TDateTime start = qryBreaks.FieldByName("WMSHDT_START").AsDateTime();
  base::TDateTime stop = qryBreaks.FieldByName("WMSHDT_STOP").AsDateTime();
  PlaceBreakOnBaseDays(qryShifts.FieldByName("WMSHIFT_START").AsDateTime(),
                       qryShifts.FieldByName("WMSHIFT_STOP").AsDateTime(), start, stop);
  qryBreaks.FieldByName("WMSHDT_START").SetAsDateTime(start);
  qryBreaks.FieldByName("WMSHDT_STOP").SetAsDateTime(stop);
}

namespace {
// Runs the change of the dataset's row (post or delete) in a transaction of its own; a failure is rolled back
// and shown under the caption.
bool ChangeInOwnTransaction(db::TQuery& query, bool post, const std::string& failureCaption) {
  try {
    core::ChangeRowInOwnTransaction(query, post);
    return true;
  } catch (const std::exception& e) {
    ui::MessageDlg(failureCaption + "\r\r" + e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

// Posts a pending row; after a failure the grid takes the focus again.
bool PostPending(db::TQuery& query, ui::TDBGrid& grid, const std::string& failureCaption) {
  if (!query.IsEditing()) return true;
  if (ChangeInOwnTransaction(query, true, failureCaption)) return true;
  if (grid.CanFocus()) grid.SetFocus();
  return false;
}
}  // namespace

// Returns true when nothing was pending, so callers can use it as a gate before moving on. False
// means that the row is still unsaved and the caller should stop.
bool TfrmShifts::PostShift() {
  // Remembered beforehand, because after a successful post the query no longer reports that it is
  // editing. Without a pending row the reload is skipped.
  const bool pending = qryShifts.IsEditing();
  if (!PostPending(qryShifts, *grdShifts, "The changes to the shift record cannot be posted:")) return false;
  if (pending) {
    LoadShifts();
    SetState(0);
  }
  return true;
}

bool TfrmShifts::PostBreak() {
  const bool pending = qryBreaks.IsEditing();
  if (!PostPending(qryBreaks, *grdBreaks, "The changes to the downtime record cannot be posted:")) return false;
  if (pending) {
    LoadBreaks();
    SetState(3);
  }
  return true;
}

// Append triggers OnNewRecord, which fills in the key and times and sets state 2.
void TfrmShifts::AddShift() {
  if (!PostShift()) return;
  qryShifts.Append();
  grdShifts->SetFocusedColumn(grdShifts->ColumnByFieldName("WMSHIFT_CODE"));
}

void TfrmShifts::AddBreak() {
  // The shift is posted first so that the new break picks up a code that has been saved, in its
  // final upper-case form.
  if (qryShifts.IsEmpty() || !PostShift() || !PostBreak()) return;
  qryBreaks.Append();
  grdBreaks->SetFocusedColumn(grdBreaks->ColumnByFieldName("WMSHDT_START"));
}

// The state is reset even if nothing was being edited, which also brings the buttons back to idle.
void TfrmShifts::CancelShift() {
  if (qryShifts.IsEditing()) qryShifts.Cancel();
  SetState(0);
}

void TfrmShifts::CancelBreak() {
  if (qryBreaks.IsEditing()) qryBreaks.Cancel();
  SetState(3);
}

void TfrmShifts::DeleteShift() {
  if (qryShifts.IsEmpty()) return;
  if (ui::MessageDlg("OK to delete shift: " + qryShifts.FieldByName("WMSHIFT_CODE").AsString() + "?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // The list is reloaded only after a successful delete. LoadShifts then keeps whichever row the
  // dataset has moved to.
  if (ChangeInOwnTransaction(qryShifts, false, "An unexpected error caused deletion of the shift to fail:"))
    LoadShifts();
  SetState(0);
}

void TfrmShifts::DeleteBreak() {
  if (qryBreaks.IsEmpty()) return;
  const std::string text =
      "OK to delete this downtime code?: \r\rShift: " + qryShifts.FieldByName("WMSHIFT_CODE").AsString() +
      "\rDowntime: " + ShiftHourMinute(qryBreaks.FieldByName("WMSHDT_START").Value()) + " - " +
      ShiftHourMinute(qryBreaks.FieldByName("WMSHDT_STOP").Value()) + "  " +
      qryBreaks.FieldByName("WMSHDT_DESCRIPTION").AsString();
  if (ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
  if (ChangeInOwnTransaction(qryBreaks, false, "An unexpected error caused deletion of the downtime to fail:"))
    LoadBreaks();
  SetState(3);
}

// Breaks go first: posting a shift reloads the break query, which would close it with a break
// still pending. If the break fails, the shift is not attempted and the screen stays open.
bool TfrmShifts::CanClose() { return PostBreak() && PostShift(); }

// An instance that is already open is brought forward instead of creating a second one.
void ShowShifts() {
  if (coreui::TVyxForm::ActivateInstance<TfrmShifts>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmShifts>()->Show();
}

}  // namespace jobs
