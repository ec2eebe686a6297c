#pragma once
// A name/value list with check marks shown in a check-list box, and read back from it.
#include "core/data/sql/lists.h"
#include "platform/ui/controls/list_controls.h"

namespace coreui {

// Clears the box and adds every name with its item attached, each line checked as its item is.
void FillCheckListBox(const core::TNamValChkList& list, ui::TCheckListBox& box);
// Clears the list's check marks, then checks by name every line checked in the box.
void ReadCheckListBox(core::TNamValChkList& list, const ui::TCheckListBox& box);

}  // namespace coreui
