/*
 * Connects a settings form to the settings object it edits. A form is made by its class function,
 * then hooked, so field changes in the object reach the form's virtual methods; saving runs the
 * other way, from the form's last values into the object. The hook is set after construction
 * because it calls a pure virtual method that only the finished subclass provides.
 */
#include "core/ui/dialogs/one_row_settings_form.h"

#include "platform/ui/model/application.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

TOneRowSettingsForm::TOneRowSettingsForm(ui::TComponent* owner) : ui::TForm(owner) {}

TOneRowSettingsForm::~TOneRowSettingsForm() = default;

void TOneRowSettingsForm::HookSettingsObj() {
  // The hook goes quiet with the form, so a settings object that lives on never calls into a freed form.
  std::weak_ptr<char> alive = alive_;
  // The token is a member of the form and expires with it, which makes `this` usable only while
  // the test holds.
  GetSettingsObj().OnFieldChange = [this, alive](db::TField& field) {
    if (!alive.expired()) SettingsFieldChanged(field);
  };
  SettingsHooked();
}

bool TOneRowSettingsForm::SaveSettings() {
  // Goes first, so values from unbound controls are in the object before it is written.
  BeforeSaveSettings();
  return GetSettingsObj().Save();
}

TOneRowSettingsForm* ShowSettingsForm(const TSettingsFormClass& formClass, ui::TComponent* owner) {
  TOneRowSettingsForm* form = formClass(owner ? owner : &ui::Application());
  try {
    form->HookSettingsObj();
  } catch (...) {
    // The caller has not received the pointer yet, so a form whose hooking fails has to be freed
    // here.
    form->Free();
    throw;
  }
  return form;
}

ui::TModalResult ShowSettingsDialog(const TSettingsFormClass& formClass, ui::TComponent* owner) {
  ui::TOwned<TOneRowSettingsForm> form(ShowSettingsForm(formClass, owner));
  return form->ShowModal();
}

void AssignDataSourceToControls(ui::TControl* control, db::TDataSource* dataSource) {
  if (!control) return;
  if (auto* aware = dynamic_cast<ui::TDataAware*>(control)) aware->SetDataSource(dataSource);
  else if (auto* grid = dynamic_cast<ui::TDBGrid*>(control)) grid->SetDataSource(dataSource);
  else if (auto* tree = dynamic_cast<ui::TTreeList*>(control)) tree->SetDataSource(dataSource);
  else if (auto* inspector = dynamic_cast<ui::TInspector*>(control)) inspector->SetDataSource(dataSource);
  // Runs whether or not this control took the source, so controls nested in plain panels are
  // reached.
  for (int i = 0; i < control->ControlCount(); ++i) AssignDataSourceToControls(control->Controls(i), dataSource);
}

}  // namespace coreui
