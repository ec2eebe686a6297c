/*
 * Shows a modal dialog for three day counts and writes back the ones the user changed. The
 * constructor builds the rows, gives the edits one shared change handler and ends by loading the
 * stored numbers. Those numbers then serve as the baseline both for enabling Save and for deciding
 * what to write. ShowSalesOrderDefaults owns the form for the length of the modal call.
 */
#include "areas/sales/customers/so_defaults.h"

#include "core/data/jobs/job_neighbours.h"
#include "core/ui/screens/control_makers.h"

namespace sales {

namespace {

// A row reads as a sum: what the days are counted from, the number, then "Shop Days".
ui::TSpinEdit* DaysEdit(ui::TForm* form, const std::string& name, const std::string& caption,
                        const std::string& countedFrom, int top) {
  coreui::MakeLabel(form, form, name + "Label", caption, 16, top + 3, 100);
  coreui::MakeLabel(form, form, name + "From", countedFrom, 120, top + 3, 150);
  auto* edit = ui::Create<ui::TSpinEdit>(form);
  edit->SetName(name);
  edit->SetParent(form);
  edit->SetBounds(272, top, 60, 22);
  edit->MinValue = 0;
  edit->MaxValue = 365;
  coreui::MakeLabel(form, form, name + "Unit", "Shop Days", 340, top + 3, 70);
  return edit;
}

}  // namespace

TfrmSalesOrderDefaults::TfrmSalesOrderDefaults(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSalesOrderDefaults");
  SetCaption("SO Required Dates");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(200);
  coreui::MakeLabel(this, this, "lblToOrder", " Order Policy = To Order ", 8, 8, 300);
  speMTODays = DaysEdit(this, "speMTODays", "M items:", "Lead Days + Job Days +", 30);
  speBTODays = DaysEdit(this, "speBTODays", "P items:", "Lead Days +", 58);
  coreui::MakeLabel(this, this, "lblStocking", " Order Policy = Stocking ", 8, 92, 300);
  spePromiseDays = DaysEdit(this, "spePromiseDays", "M and P items:", "Current Date +", 114);
  for (ui::TSpinEdit* edit : {speMTODays, speBTODays, spePromiseDays})
    edit->OnChange = [this](ui::TComponent*) { UpdateSaveButton(); };
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 232, 162);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 324, 162);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  // Comes last because loading fills the edits and then sets the state of btnSave, so these
  // controls must exist by now.
  LoadSettings();
}

void TfrmSalesOrderDefaults::LoadSettings() {
  // The baseline is stored before the edits are filled, so a change event raised by SetValue
  // compares with the new numbers.
  loadedPromise_ = core::TJobUtils::GetSOPromiseDays();
  loadedMTO_ = core::TJobUtils::GetSOMTODays();
  loadedBTO_ = core::TJobUtils::GetSOBTODays();
  spePromiseDays->SetValue(loadedPromise_);
  speMTODays->SetValue(loadedMTO_);
  speBTODays->SetValue(loadedBTO_);
  UpdateSaveButton();
}

// Compares with the baseline instead of noting that an edit was touched: with 5 loaded, entering 7
// enables Save and going back to 5 disables it.
void TfrmSalesOrderDefaults::UpdateSaveButton() {
  btnSave->SetEnabled(spePromiseDays->IntValue() != loadedPromise_ || speMTODays->IntValue() != loadedMTO_ ||
                      speBTODays->IntValue() != loadedBTO_);
}

// Calls a setter just for the numbers that differ: if 10, 5 and 3 were loaded and the 5 became 7,
// one setter runs.
void TfrmSalesOrderDefaults::btnSaveClick() {
  if (spePromiseDays->IntValue() != loadedPromise_) core::TJobUtils::SetSOPromiseDays(spePromiseDays->IntValue());
  if (speMTODays->IntValue() != loadedMTO_) core::TJobUtils::SetSOMTODays(speMTODays->IntValue());
  if (speBTODays->IntValue() != loadedBTO_) core::TJobUtils::SetSOBTODays(speBTODays->IntValue());
  SetModalResult(ui::mrOk);
}

void ShowSalesOrderDefaults() {
  ui::TOwned<TfrmSalesOrderDefaults> form(coreui::TVyxForm::CreateSingleInstance<TfrmSalesOrderDefaults>());
  form->ShowModal();
}

}  // namespace sales
