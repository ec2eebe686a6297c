#pragma once
// The row of buttons along the foot of the sales set-up and price screens.
#include <string>
#include <utility>
#include <vector>

#include "core/ui/screens/control_makers.h"

namespace sales {

// The buttons side by side from `left`, each `width` wide and 4 apart, named and captioned in pairs.
inline std::vector<ui::TButton*> MakeButtonRow(ui::TComponent* owner, ui::TWinControl* parent,
                                               const std::vector<std::pair<std::string, std::string>>& buttons,
                                               int left, int top, int width) {
  std::vector<ui::TButton*> made;
  for (const auto& [name, caption] : buttons) {
    made.push_back(coreui::MakeButton(owner, parent, name, caption, "", left, top, width));
    left += width + 4;
  }
  return made;
}

}  // namespace sales
