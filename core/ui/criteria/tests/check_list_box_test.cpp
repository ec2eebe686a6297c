/*
 * Fills a check list box from a name-value list, toggles lines as a person would and reads the
 * marks into a second list in another order, which shows that they are matched by name and not by
 * position.
 */
#include <gtest/gtest.h>

#include "core/ui/criteria/check_list_box.h"

using namespace coreui;

namespace {

TEST(CheckListBox, ANameValueListRoundTripsWithItsCheckMarks) {
  core::TNamValChkList list;
  list.AddChecked("Active", "A", true);
  list.AddChecked("On Hold", "H", false);
  list.AddChecked("Non-Active", "N", true);
  ui::TCheckListBox box;
  // Filling must replace this line: the count below is 3, not 4.
  box.Items().Add("left over");
  FillCheckListBox(list, box);
  ASSERT_EQ(box.Items().Count(), 3);
  struct Case {
    const char* name;
    bool checked;
  } shown[] = {{"Active", true}, {"On Hold", false}, {"Non-Active", true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(box.Items()[i], shown[i].name);
    EXPECT_EQ(box.Checked(i), shown[i].checked) << shown[i].name;
    EXPECT_EQ(box.Items().Objects(i), list.GetCheckItem(i)) << "each line carries its item";
  }

  box.UserToggle(0);  // Active off
  box.UserToggle(1);  // On Hold on
  core::TNamValChkList read;
  read.AddChecked("Non-Active", "N", true);
  read.AddChecked("On Hold", "H", false);
  read.AddChecked("Active", "A", true);
  read.AddChecked("Gone", "G", true);  // no line: its mark is cleared
  ReadCheckListBox(read, box);
  EXPECT_TRUE(read.IsChecked(0));   // Non-Active, by its name on the third line
  EXPECT_TRUE(read.IsChecked(1));   // On Hold
  EXPECT_FALSE(read.IsChecked(2));  // Active
  EXPECT_FALSE(read.IsChecked(3));
  // The values follow the order of the list that was read; the box shows On Hold before
  // Non-Active.
  EXPECT_EQ(read.GetCheckedValuesQuoted(), "'N', 'H'");
}

}  // namespace
