#include "core/ui/lookups/lookup_filter_controls.h"

#include <utility>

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

ui::TCheckBox* NewIncludeInactiveBox(ui::TComponent* owner, ui::TWinControl* panel, int width,
                                     std::function<void()> onMouseUp) {
  auto* box = new ui::TCheckBox(owner);
  box->SetName("chxInactives");
  box->SetParent(panel);
  box->SetCaption("Include Inactive");
  box->SetBounds(7, 2, width, 17);
  box->OnMouseUp = [onMouseUp = std::move(onMouseUp)](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    onMouseUp();
  };
  return box;
}

void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other) {
  if (!clicked.Checked() && !other.Checked()) other.SetChecked(true);
}

}  // namespace coreui
