#pragma once
// The filter controls the lookups keep in a strip under their grid.
#include <functional>
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// A bottom-aligned panel without bevel, named, on the form.
ui::TPanel* NewBottomFilterPanel(ui::TWinControl* form, const std::string& name, int height);
// The "Include Inactive" box of a lookup's filter strip, named chxInactives; a click re-runs the search.
ui::TCheckBox* NewIncludeInactiveBox(ui::TComponent* owner, ui::TWinControl* panel, int width,
                                     std::function<void()> onMouseUp);
// The rule of the paired filter boxes (taxable and non-taxable, active and inactive): after a click that
// leaves both unchecked, the other box of the pair is checked again.
void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other);

}  // namespace coreui
