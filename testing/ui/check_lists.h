#pragma once
// Reading and ticking the entries of a check list in screen tests.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/controls/list_controls.h"

namespace testing_support {

// The entries of the list, or only the ticked ones.
inline std::set<std::string> ListEntries(const ui::TCheckListBox& list, bool tickedOnly = false) {
  std::set<std::string> entries;
  for (int i = 0; i < list.Items().Count(); ++i)
    if (!tickedOnly || list.Checked(i)) entries.insert(list.Items().Strings(i));
  return entries;
}

// Ticks the entry; a missing one fails the test.
inline void TickEntry(ui::TCheckListBox& list, const std::string& entry) {
  const int i = list.Items().IndexOf(entry);
  ASSERT_GE(i, 0) << entry;
  list.SetChecked(i, true);
}

}  // namespace testing_support
