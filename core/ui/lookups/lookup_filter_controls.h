#pragma once
// The filter controls the lookups keep in a strip under their grid.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// A bottom-aligned panel without bevel, named, on the form.
ui::TPanel* NewBottomFilterPanel(ui::TWinControl* form, const std::string& name, int height);
// The rule of the paired filter boxes (taxable and non-taxable, active and inactive): after a click that
// leaves both unchecked, the other box of the pair is checked again.
void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other);

}  // namespace coreui
