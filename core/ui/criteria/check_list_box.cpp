/*
 * Carries names and check marks between a list and a box; filling marks the row that Add returns,
 * while reading back goes by name, so the two need not share an order.
 */
#include "core/ui/criteria/check_list_box.h"

namespace coreui {

void FillCheckListBox(const core::TNamValChkList& list, ui::TCheckListBox& box) {
  auto& rows = box.Items();
  rows.BeginUpdate();
  rows.Clear();
  for (int i = 0; i < list.Count(); ++i) {
    const int row = rows.Add(list.GetName(i), list.GetCheckItem(i));
    box.SetChecked(row, list.IsChecked(i));
  }
  rows.EndUpdate();
}

void ReadCheckListBox(core::TNamValChkList& list, const ui::TCheckListBox& box) {
  list.ClearChecks();
  for (int i = 0; i < box.Items().Count(); ++i)
    if (box.Checked(i)) list.SetCheckedByName(box.Items()[i], true);
}

}  // namespace coreui
