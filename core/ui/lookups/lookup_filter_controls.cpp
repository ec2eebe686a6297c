#include "core/ui/lookups/lookup_filter_controls.h"

namespace coreui {

ui::TPanel* NewBottomFilterPanel(ui::TWinControl* form, const std::string& name, int height) {
  auto* panel = new ui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetBounds(0, 0, form->Width(), height);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetAlign(ui::TAlign::alBottom);
  return panel;
}

void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other) {
  if (!clicked.Checked() && !other.Checked()) other.SetChecked(true);
}

}  // namespace coreui
