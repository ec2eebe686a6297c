/*
 * Modal dialog that enters or edits one cycle code and hands the result back as a record, without
 * writing it to the database itself. Execute fills the controls through LoadRecord, shows the
 * dialog and returns the record that btnSaveClick completed. Frequency, days and next count date
 * are linked: a change by the user to either of the first two recalculates the date. The loading_
 * flag suspends that link while code sets the controls, so a stored date is not replaced by a
 * calculated one.
 */
#include "areas/inventory/counts/cycle_count_edit.h"

#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace inventory {

namespace {
const char* const kCodeCaption = "Cycle Code";
}

TfrmCycleCountEditPopup::TfrmCycleCountEditPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCycleCountEditPopup");
  SetCaption("Add / Edit Cycle Count Code");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(300);
  auto edit = [this](const std::string& name, int top, int width, int maxLength) {
    auto* e = shell::PlaceControl<ui::TEdit>(this, this, name, 110, top, width, 24);
    e->SetMaxLength(maxLength);
    return e;
  };
  lblCycleCode = coreui::MakeLabel(this, this, "lblCycleCode", "Cycle Code", 8, 12, 100);
  edtCycleCode = edit("edtCycleCode", 8, 200, 30);
  lblDescription = coreui::MakeLabel(this, this, "lblDescription", "Description", 8, 42, 100);
  edtDescription = edit("edtDescription", 38, 300, 60);
  lblLastCountCaption = coreui::MakeLabel(this, this, "lblLastCountCaption", "Last Count", 8, 72, 100);
  lblLastCount = coreui::MakeLabel(this, this, "lblLastCount", "none", 110, 72, 200);
  // Stays hidden and only carries the stored last count through to btnSaveClick; the user sees the
  // same date in lblLastCount.
  dtpLastCount = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpLastCount", 110, 68, 120, 24);
  dtpLastCount->SetVisible(false);
  dtpLastCount->SetNull();
  lblNextCount = coreui::MakeLabel(this, this, "lblNextCount", "Next Count", 8, 102, 100);
  dtpNextCount = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpNextCount", 110, 98, 120, 24);
  rgFrequency = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgFrequency", 8, 130, 260, 120);
  rgFrequency->SetCaption(" Frequency ");
  rgFrequency->Columns = 2;
  // The position of a choice is the frequency value itself, passed to SetFrequency and put in the
  // record, so Weekly is 0 and Custom is 4. Reordering the list would change the meaning of stored
  // codes.
  for (const char* choice : {"Weekly", "Monthly", "Quarterly", "Yearly", "Custom"}) rgFrequency->Items().Add(choice);
  rgFrequency->OnClick = [this](ui::TComponent*) {
    if (!loading_) SetFrequency(rgFrequency->ItemIndex());
  };
  lblDays = coreui::MakeLabel(this, this, "lblDays", "Days", 280, 200, 40);
  edtDays = shell::PlaceControl<ui::TSpinEdit>(this, this, "edtDays", 320, 196, 80, 24);
  edtDays->OnChange = [this](ui::TComponent*) { edtDaysChange(); };
  chxActive = shell::PlaceControl<ui::TCheckBox>(this, this, "chxActive", 280, 140, 100, 20);
  chxActive->SetCaption("Active");
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 240, 264, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 328, 264, 80);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Returns a record after Cancel too, so the caller must look at Accepted, which btnSaveClick sets,
// before storing anything. An id of 0 asks for a new code.
items::TCycleCountRec TfrmCycleCountEditPopup::Execute(double cycleId) {
  ui::TOwned<TfrmCycleCountEditPopup> dialog(ui::Create<TfrmCycleCountEditPopup>(nullptr));
  dialog->LoadRecord(cycleId);
  dialog->ShowModal();
  return dialog->Result();
}

void TfrmCycleCountEditPopup::LoadRecord(double cycleId) {
  rec_ = items::TCycleCountRec();
  rec_.Id = cycleId;
  loading_ = true;
  if (cycleId == 0) {
    SetCaption(std::string("Add New ") + kCodeCaption);
    edtCycleCode->SetText("");
    edtDescription->SetText("");
    chxActive->SetChecked(true);
    // Cleared before SetFrequency, unlike in the edit path below, so that a new code opens with a
    // next count date already proposed for the yearly frequency.
    loading_ = false;
    SetFrequency(fqYearly);
    return;
  }
  SetCaption(std::string("Edit ") + kCodeCaption);
  items::TCycleCountRec stored;
  items::TItemUtils::GetCycleCountRec(cycleId, stored);
  if (!stored.Found) {
    core::ShowErrorBox(std::string("The ") + kCodeCaption + " record was not found.");
    chxActive->SetChecked(true);
    SetFrequency(fqYearly);
    loading_ = false;
    return;
  }
  edtCycleCode->SetText(stored.Code);
  loadedCode_ = stored.Code;
  edtDescription->SetText(stored.Description);
  // Must come before SetFrequency, which keeps the days for Custom but resets them for the other
  // choices: a stored 45 stays 45 under Custom and becomes 0 under Monthly.
  edtDays->SetValue(stored.FrequencyDays);
  if (stored.LastCount.value > 0) {
    dtpLastCount->SetDateTime(stored.LastCount);
    lblLastCount->SetCaption(base::ShortDateTimeText(stored.LastCount));
  } else {
    dtpLastCount->SetNull();
    lblLastCount->SetCaption("none");
  }
  // Runs while loading_ is still set, so no date is proposed and the stored next count, or its
  // absence, is what the dialog shows.
  SetFrequency(stored.Frequency);
  if (stored.NextCount.value > 0)
    dtpNextCount->SetDateTime(stored.NextCount);
  else
    dtpNextCount->SetNull();
  chxActive->SetChecked(stored.Active == "T");
  loading_ = false;
}

// Replaces whatever date is in the picker, including one the user entered by hand.
void TfrmCycleCountEditPopup::ProposeNextCount() {
  dtpNextCount->SetDateTime(items::TItemUtils::CalcNextCycleCountDate(Frequency(), edtDays->IntValue()));
}

void TfrmCycleCountEditPopup::SetFrequency(int frequency) {
  // The earlier value is restored instead of plain false, because LoadRecord calls this in the
  // middle of its own loading. Meanwhile, handlers raised by the setters below do nothing, which
  // also prevents a call back into this method.
  const bool wasLoading = loading_;
  loading_ = true;
  if (frequency != fqCustom) edtDays->SetValue(0);
  edtDays->SetEnabled(frequency == fqCustom);
  rgFrequency->SetItemIndex(frequency);
  loading_ = wasLoading;
  if (!loading_) ProposeNextCount();
}

void TfrmCycleCountEditPopup::edtDaysChange() {
  if (!loading_) ProposeNextCount();
}

// Each failed check raises before rec_ or the modal result is touched, so the dialog remains open
// with the user's entries.
void TfrmCycleCountEditPopup::btnSaveClick() {
  const std::string code = base::Trim(edtCycleCode->Text());
  edtCycleCode->SetText(code);
  if (code.empty()) throw core::EVyxError("A Cycle Code must be specified.");
  // An unchanged code needs no lookup. The comparison ignores case, so "ab1" collides with another
  // code's "AB1", while excluding the record's own id lets a code change only its case.
  if (rec_.Id == 0 || code != loadedCode_) {
    db::TQuery q;
    q.SetDatabase(core::TDMVyx::GetJobDatabase());
    q.SQL.SetText("select STCYCLE_ID from STCYCLE where STCYCLE_CODE_UPPER = :CODE and STCYCLE_ID <> :ID");
    q.ParamByName("CODE").SetAsString(base::UpperCase(code));
    q.ParamByName("ID").SetAsFloat(rec_.Id);
    q.Open();
    const bool exists = !q.Eof();
    q.Close();
    if (exists) throw core::EVyxError("This Cycle Code already exists.");
  }
  if (base::Trim(edtDescription->Text()).empty()) throw core::EVyxError("A Description must be specified.");
  if (Frequency() == fqCustom && (edtDays->Value() <= 0 || edtDays->Value() > 999))
    throw core::EVyxError("Frequency Days must be between 1 and 999.");
  rec_.Accepted = true;
  // A number is drawn only after every check has passed, so refused attempts use none up.
  if (rec_.Id == 0) rec_.Id = core::TDBUtils::GetNextRefNo();
  rec_.Code = code;
  rec_.Description = edtDescription->Text();
  rec_.Active = chxActive->Checked() ? "T" : "F";
  rec_.LastCount = dtpLastCount->IsNull() ? base::TDateTime() : dtpLastCount->DateTime();
  rec_.NextCount = dtpNextCount->IsNull() ? base::TDateTime() : dtpNextCount->DateTime();
  rec_.Frequency = Frequency();
  rec_.FrequencyDays = edtDays->IntValue();
  SetModalResult(ui::mrOk);
}

}  // namespace inventory
