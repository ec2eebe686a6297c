/*
 * Keeps the labour settings as flags in memory and as one-letter codes in the database, and lets
 * the user edit them in a modal dialog. A settings object reads the row while it is constructed;
 * the dialog makes a short-lived one for each load and each save, and holds the values in its
 * controls in between. ShowJobLaborDefaults owns the single dialog and loads it before it is
 * shown. The letters Save writes and those Load tests for must be changed together.
 */
#include "areas/jobs/labor/job_lab_settings.h"

#include <exception>
#include <memory>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// NULL and blank text both give an empty string, which matches no code, so Load falls back to the
// default. Only the first character after trimming counts, and case matters: " True" gives "T",
// but "true" gives "t" and is not taken as set.
std::string FirstLetter(const db::TField& field) {
  const std::string text = field.IsNull() ? std::string() : base::Trim(field.AsString());
  return text.empty() ? std::string() : text.substr(0, 1);
}

// Returns a finished SQL literal, so Save can join it straight into the statement.
std::string Letter(bool flag, const char* yes, const char* no) { return core::SqlStr(flag ? yes : no); }

}  // namespace

// ---- TJobLabSetObj

TJobLabSetObj::TJobLabSetObj(const std::string& databaseName) : TJobLabSetObj(databaseName, false) {}

// Defaults come first so the fields are defined whichever way the load goes. The table is looked
// for before it is read, which lets a missing table be told apart from a failing query. An empty
// database name means JOBDATA2.
TJobLabSetObj::TJobLabSetObj(const std::string& databaseName, bool useDefaultsWhenMissing)
    : DatabaseName(databaseName.empty() ? "JOBDATA2" : databaseName),
      useDefaultsWhenMissing_(useDefaultsWhenMissing) {
  SetDefaults();
  if (core::TableExists(DatabaseName, "JOBLABORSETTINGS")) Load();
  else TableMissing();
}

void TJobLabSetObj::TableMissing() {
  if (useDefaultsWhenMissing_) {
    SetDefaults();
    return;
  }
  throw EJobLabTableMissingException(kJobLabTableMissing);
}

// The same values Load derives from NULL columns, so a table without a row and a row with nothing
// filled in behave alike.
void TJobLabSetObj::SetDefaults() {
  SetupEntryMode = true;
  CompletionsMode = false;
  WorkerSelectionRequired = false;
  IncludeLaborLines = false;
  LinesPerSequence = 0;
}

void TJobLabSetObj::Load() {
  try {
    db::TQuery q("qryJobLabSettings");
    q.DatabaseName = DatabaseName;
    q.SQL = "SELECT SETUP_ENTRY_MODE, COMPLETIONS_MODE, STD_WORKER_REQD, WCDISPATCH_LABORLINES, "
            "WCDISPATCH_LABORLINES_NUM FROM JOBLABORSETTINGS";
    q.Open();
    // Placed after Open, so a query that fails on a repeated Load leaves the earlier values in
    // place, while an empty table gives the defaults.
    SetDefaults();
    if (q.Eof()) return;
    // Tested against "S" and not "A", because anything unknown must mean that actual hours are
    // entered, as in the defaults. The flags below test for their set letter, since their default
    // is off.
    SetupEntryMode = FirstLetter(q.FieldByName("SETUP_ENTRY_MODE")) != "S";
    CompletionsMode = FirstLetter(q.FieldByName("COMPLETIONS_MODE")) == "Q";
    WorkerSelectionRequired = FirstLetter(q.FieldByName("STD_WORKER_REQD")) == "T";
    IncludeLaborLines = FirstLetter(q.FieldByName("WCDISPATCH_LABORLINES")) == "T";
    const db::TField& lines = q.FieldByName("WCDISPATCH_LABORLINES_NUM");
    LinesPerSequence = lines.IsNull() ? 0 : lines.AsInteger();
  } catch (const EJobLaborException&) {
    // Passed on unchanged so its exact class survives; other errors are turned into the labour
    // exception below.
    throw;
  } catch (const std::exception& e) {
    throw EJobLaborException(e.what());
  }
}

void TJobLabSetObj::Save() {
  // Creates the row if there is none: RDB$DATABASE holds a single row, so the SELECT yields one
  // row or, when settings exist, nothing. It must run first, as the UPDATE would change nothing in
  // an empty table.
  core::ExecSqlQuery("INSERT INTO JOBLABORSETTINGS (SETUP_ENTRY_MODE) SELECT CAST ('A' AS VARCHAR(1)) FROM "
                     "RDB$DATABASE WHERE NOT EXISTS (SELECT * FROM JOBLABORSETTINGS)",
                     DatabaseName);
  // Has no WHERE clause because the table is meant to hold one row; with more rows, all would be
  // set alike.
  core::ExecSqlQuery("UPDATE JOBLABORSETTINGS SET SETUP_ENTRY_MODE = " + Letter(SetupEntryMode, "A", "S") +
                         ", COMPLETIONS_MODE = " + Letter(CompletionsMode, "Q", "F") +
                         ", STD_WORKER_REQD = " + Letter(WorkerSelectionRequired, "T", "F") +
                         ", WCDISPATCH_LABORLINES = " + Letter(IncludeLaborLines, "T", "F") +
                         ", WCDISPATCH_LABORLINES_NUM = " + core::SqlInt(LinesPerSequence),
                     DatabaseName);
}

TSafeJobLabSetObj::TSafeJobLabSetObj(const std::string& databaseName) : TJobLabSetObj(databaseName, true) {}

// ---- TfrmJobLaborDefaults

namespace {

// Left edge and size are fixed so the choices line up; top is measured inside the parent group
// box.
ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int top) {
  auto* radio = shell::PlaceControl<ui::TRadioButton>(owner, parent, name, 16, top, 240, 20);
  radio->SetCaption(caption);
  return radio;
}

ui::TCheckBox* Check(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int top) {
  auto* check = shell::PlaceControl<ui::TCheckBox>(owner, parent, name, 16, top, 240, 20);
  check->SetCaption(caption);
  return check;
}

}  // namespace

// Only builds the controls. LoadSettings must run before the dialog is used, as it supplies both
// the values and the database name that saving needs.
TfrmJobLaborDefaults::TfrmJobLaborDefaults(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobLaborDefaults");
  SetCaption("Job Labor Defaults");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(330);
  gbSetup = shell::PlaceControl<ui::TGroupBox>(this, this, "gbSetup", 8, 8, 284, 70);
  gbSetup->SetCaption(" Setup ");
  rbtSetupNoEntry = Radio(this, gbSetup, "rbtSetupNoEntry", "No Entry - Use Standard Hours", 20);
  rbtSetupEnterActual = Radio(this, gbSetup, "rbtSetupEnterActual", "Enter Actual Setup Hours", 44);
  gbCompletions = shell::PlaceControl<ui::TGroupBox>(this, this, "gbCompletions", 8, 84, 284, 70);
  gbCompletions->SetCaption(" Completions ");
  rbtCompletionsQtyEntry = Radio(this, gbCompletions, "rbtCompletionsQtyEntry", "Enter Completed Qty", 20);
  rbtCompletionsFlagFinished = Radio(this, gbCompletions, "rbtCompletionsFlagFinished", "Flag as Finished", 44);
  gbStandard = shell::PlaceControl<ui::TGroupBox>(this, this, "gbStandard", 8, 160, 284, 48);
  gbStandard->SetCaption(" Standard Hours ");
  chkWorkerSelectionReqd = Check(this, gbStandard, "chkWorkerSelectionReqd", "Worker Selection Required", 20);
  gbDispatch = shell::PlaceControl<ui::TGroupBox>(this, this, "gbDispatch", 8, 214, 284, 72);
  gbDispatch->SetCaption(" Work Center Dispatch List ");
  chkIncludeLaborLines = Check(this, gbDispatch, "chkIncludeLaborLines", "Include Labor Entry Lines", 20);
  lblLinesPerSequence = coreui::MakeLabel(this, gbDispatch, "lblLinesPerSequence", "Lines per Job Sequence", 32, 46, 150);
  spnLinesPerSequence = shell::PlaceControl<ui::TSpinEdit>(this, gbDispatch, "spnLinesPerSequence", 190, 42, 60, 22);
  spnLinesPerSequence->MinValue = 0;
  spnLinesPerSequence->MaxValue = 99;
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 120, 296, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 210, 296, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // The controls share one handler, since any edit has the same effect: the dialog counts as
  // changed.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbtSetupNoEntry, rbtSetupEnterActual, rbtCompletionsQtyEntry,
                                                          rbtCompletionsFlagFinished, chkWorkerSelectionReqd,
                                                          chkIncludeLaborLines})
    c->OnClick = [this](ui::TComponent*) { clickChange(); };
  spnLinesPerSequence->OnChange = [this](ui::TComponent*) { clickChange(); };
}

void TfrmJobLaborDefaults::LoadSettings(const std::string& databaseName) {
  databaseName_ = databaseName;
  // Read before loading_ is raised, so a missing table raises with the controls untouched and the
  // counter balanced.
  TJobLabSetObj settings(databaseName);
  // Setting the controls can fire their change handlers; while the counter is above zero
  // clickChange ignores them, so loading does not count as editing.
  ++loading_;
  (settings.SetupEntryMode ? rbtSetupEnterActual : rbtSetupNoEntry)->SetChecked(true);
  (settings.CompletionsMode ? rbtCompletionsQtyEntry : rbtCompletionsFlagFinished)->SetChecked(true);
  chkWorkerSelectionReqd->SetChecked(settings.WorkerSelectionRequired);
  chkIncludeLaborLines->SetChecked(settings.IncludeLaborLines);
  spnLinesPerSequence->SetValue(settings.LinesPerSequence);
  --loading_;
  modified_ = false;
  btnSave->SetEnabled(false);
  btnCancel->SetCaption("&Close");
  // Called directly because clickChange, which normally does this, was held back during loading.
  ShowLinesControls();
}

// Affects visibility only: a hidden line count keeps its value and is still saved.
void TfrmJobLaborDefaults::ShowLinesControls() {
  lblLinesPerSequence->SetVisible(chkIncludeLaborLines->Checked());
  spnLinesPerSequence->SetVisible(chkIncludeLaborLines->Checked());
}

// Once changed, the dialog stays so until saved or loaded again, even if the user puts the old
// value back.
void TfrmJobLaborDefaults::clickChange() {
  if (loading_ > 0) return;
  modified_ = true;
  btnSave->SetEnabled(true);
  btnCancel->SetCaption("&Cancel");
  ShowLinesControls();
}

// The new settings object reads the row first, but its five values are then replaced from the
// controls. The modal result is set last, so an exception from reading or saving leaves the dialog
// open with the edits in place.
void TfrmJobLaborDefaults::btnSaveClick() {
  TJobLabSetObj settings(databaseName_);
  // Asks for the negated choice, so with neither button checked the result is actual entry, in
  // line with the default.
  settings.SetupEntryMode = !rbtSetupNoEntry->Checked();
  settings.CompletionsMode = rbtCompletionsQtyEntry->Checked();
  settings.WorkerSelectionRequired = chkWorkerSelectionReqd->Checked();
  settings.IncludeLaborLines = chkIncludeLaborLines->Checked();
  settings.LinesPerSequence = spnLinesPerSequence->IntValue();
  settings.Save();
  modified_ = false;
  SetModalResult(ui::mrOk);
}

// Nothing needs undoing here: the edits live in the controls and are overwritten by the load at
// the next showing.
void TfrmJobLaborDefaults::btnCancelClick() { SetModalResult(ui::mrCancel); }

namespace {

// Hands out a reference to the pointer itself, so the show and free functions can both set it.
TfrmJobLaborDefaults*& KeptDialog() {
  static TfrmJobLaborDefaults* dialog = nullptr;
  return dialog;
}

}  // namespace

void ShowJobLaborDefaults(const std::string& databaseName) {
  TfrmJobLaborDefaults*& dialog = KeptDialog();
  if (!dialog) dialog = ui::Create<TfrmJobLaborDefaults>(&ui::Application());
  // A dialog already on screen is not reloaded, as that would throw away the user's edits. If
  // loading fails, the message is shown and the dialog stays closed but kept for the next attempt.
  if (!dialog->Showing()) {
    try {
      dialog->LoadSettings(databaseName.empty() ? "JOBDATA2" : databaseName);
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  }
  dialog->ShowModal();
}

// Clearing the pointer lets the next showing create a new dialog; with none kept, the call does
// nothing.
void FreeJobLaborDefaults() {
  if (KeptDialog()) KeptDialog()->Free();
  KeptDialog() = nullptr;
}

}  // namespace jobs
