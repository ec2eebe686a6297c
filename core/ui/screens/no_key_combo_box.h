#pragma once
// A sorted drop-down list that only the mouse changes: typed keys would otherwise jump to the first entry
// starting with the letter and refilter a screen on every key.
#include "platform/ui/controls/list_controls.h"

namespace coreui {

class TNoKeyComboBox : public ui::TComboBox {
 public:
  explicit TNoKeyComboBox(ui::TComponent* owner = nullptr) : ui::TComboBox(owner) {
    SetStyle(ui::TComboBoxStyle::csDropDownList);
    SetSorted(true);
  }
  bool WantsKey(int, ui::TShiftState) const override { return false; }

 protected:
  void KeyPress(char32_t& key) override { key = 0; }
  void KeyDown(int& key, ui::TShiftState) override { key = 0; }
};

}  // namespace coreui
