#pragma once
// The base of the settings dialogs: a form whose data-aware controls edit a one-row settings object.
#include <functional>
#include <memory>
#include <type_traits>

#include "core/data/settings/one_row_settings_obj.h"
#include "platform/db/data_source.h"
#include "platform/ui/model/form.h"

namespace coreui {

class TOneRowSettingsForm;

// Classes as values: what a settings form's class functions hand back, a way to make the settings object
// it edits and a way to make the form itself.
using TSettingsClass = std::function<std::unique_ptr<core::TOneRowSettingsObj>()>;
using TSettingsFormClass = std::function<TOneRowSettingsForm*(ui::TComponent* owner)>;

template <class T>
TSettingsClass SettingsClassOf() {
  return [] { return std::unique_ptr<core::TOneRowSettingsObj>(core::TTableRowObj::Create<T>()); };
}
template <class F>
TSettingsFormClass SettingsFormClassOf() {
  return [](ui::TComponent* owner) -> TOneRowSettingsForm* { return ui::Create<F>(owner); };
}

// A subclass supplies the class functions `static TSettingsClass GetSettingsClass()` and
// `static TSettingsFormClass GetFormClass()`, and GetSettingsObj (usually the program-wide instance); it
// usually binds its controls in SettingsHooked, enables its save button in SettingsFieldChanged and moves
// values of unbound controls into the object in BeforeSaveSettings.
class TOneRowSettingsForm : public ui::TForm {
 public:
  explicit TOneRowSettingsForm(ui::TComponent* owner = nullptr);
  ~TOneRowSettingsForm() override;

  virtual core::TOneRowSettingsObj& GetSettingsObj() = 0;
  // The settings object's field changes reach SettingsFieldChanged (until the form is gone: the object
  // usually outlives it); then SettingsHooked.
  virtual void HookSettingsObj();
  virtual void SettingsFieldChanged(db::TField& field) {}
  virtual void SettingsHooked() {}
  virtual void BeforeSaveSettings() {}

  // BeforeSaveSettings, then the settings object's Save; its result.
  bool SaveSettings();

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Makes the form the class gives, owned by the owner (the application when none), and hooks its settings.
TOneRowSettingsForm* ShowSettingsForm(const TSettingsFormClass& formClass, ui::TComponent* owner = nullptr);
// ShowSettingsForm, shown modally and freed; the modal result.
ui::TModalResult ShowSettingsDialog(const TSettingsFormClass& formClass, ui::TComponent* owner = nullptr);

template <class F>
TOneRowSettingsForm* ShowSettingsForm(ui::TComponent* owner = nullptr) {
  static_assert(std::is_base_of_v<TOneRowSettingsForm, F>);
  static_assert(std::is_same_v<decltype(F::GetSettingsClass()), TSettingsClass>, "F::GetSettingsClass is missing");
  return ShowSettingsForm(F::GetFormClass(), owner);
}
template <class F>
ui::TModalResult ShowSettingsDialog(ui::TComponent* owner = nullptr) {
  static_assert(std::is_same_v<decltype(F::GetSettingsClass()), TSettingsClass>, "F::GetSettingsClass is missing");
  return ShowSettingsDialog(F::GetFormClass(), owner);
}

// Binds the data source to the control and to every control inside it, at any depth, that takes one
// (data-aware edits, grids, tree lists, inspectors); other controls are left alone.
void AssignDataSourceToControls(ui::TControl* control, db::TDataSource* dataSource);

}  // namespace coreui
