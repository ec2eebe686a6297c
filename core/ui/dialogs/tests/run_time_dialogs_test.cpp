/*
 * Checks dialogs that are put together in code: value entry, the supplier choice, their layout and
 * the rounding helper the layout rests on. A modal script plays the user, and the locals it
 * captures by reference tell it what to type or choose, so changing them between calls changes the
 * next answer.
 */
#include "core/ui/dialogs/run_time_dialogs.h"

#include <gtest/gtest.h>

#include "core/ui/screens/text_extent.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

TEST(RunTimeDialogs, ValueDialogsGiveTheEditedValueOrNothing) {
  testing_support::TModalScript script;
  bool cancel = false;
  std::string typed = "2.75";
  std::vector<double> shownValues;
  script.On<TRunTimeInputDialog>([&](TRunTimeInputDialog& d) {
    // The offered value is noted before the edit is cleared, so the list at the end shows the
    // initial value of each of the five calls, cancelled ones included.
    shownValues.push_back(d.edtValue->Value());
    d.edtValue->SetText("");
    d.edtValue->UserType(typed);
    (cancel ? d.btnCancel : d.btnOK)->UserClick();
  });
  EXPECT_DOUBLE_EQ(InputFloatDialog("Margin", "New margin", 12.5), 2.75);
  EXPECT_DOUBLE_EQ(InputAmountDialog("Last Cost", "Cost", 1), 2.75);
  typed = "42";
  EXPECT_EQ(InputIntegerDialog("Lines", "How many", 3), 42);
  cancel = true;
  EXPECT_DOUBLE_EQ(InputFloatDialog("Margin", "New margin", 12.5), 0);  // Cancel gives 0, not the initial value
  EXPECT_EQ(InputIntegerDialog("Lines", "How many", 3), 0);
  EXPECT_EQ(shownValues, (std::vector<double>{12.5, 1, 3, 12.5, 3}));
}

TEST(RunTimeDialogs, LayoutIsInDialogUnitsOfTheFont) {
  TRunTimeInputDialog d;
  // Builds the dialog without showing it, so the measures can be read with no script.
  d.BuildValueDialog("Deposit", "Amount to return", 0, ui::TSpinValueType::vtFloat, 82);
  const TDialogUnits du(d.Font());
  ASSERT_GT(du.cx, 0);
  ASSERT_GT(du.cy, 0);
  EXPECT_EQ(du.cx, TextWidthPx(d.Font(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52);
  // A horizontal unit is a quarter of the average letter width and a vertical one an eighth of the
  // height: with cx = 6 the width is 180 * 6 / 4 = 270 pixels.
  EXPECT_EQ(d.ClientWidth(), MulDiv(180, du.cx, 4));
  EXPECT_EQ(d.ClientHeight(), MulDiv(63, du.cy, 8));
  EXPECT_EQ(d.edtValue->Width(), MulDiv(82, du.cx, 4));
  EXPECT_EQ(d.edtValue->Top(), MulDiv(19, du.cy, 8));
  EXPECT_EQ(d.btnOK->Left(), MulDiv(38, du.cx, 4));
  EXPECT_EQ(d.btnCancel->Left(), MulDiv(92, du.cx, 4));
  EXPECT_TRUE(d.btnOK->Default());
  EXPECT_TRUE(d.btnCancel->Cancel());
  EXPECT_EQ(d.Position(), ui::TPosition::poScreenCenter);
}

TEST(RunTimeDialogs, SupplierScopeGivesTheChoiceOrTenOnCancel) {
  testing_support::TModalScript script;
  int choose = 1;
  bool cancel = false;
  script.On<TRunTimeInputDialog>([&](TRunTimeInputDialog& d) {
    EXPECT_EQ(d.rgScope->Caption(), "Suppliers");
    EXPECT_EQ(d.rgScope->Items().Count(), 2);
    EXPECT_EQ(d.rgScope->Height(), 108);
    if (choose >= 0) d.rgScope->UserSelect(choose);
    (cancel ? d.btnCancel : d.btnOK)->UserClick();
  });
  EXPECT_EQ(SupplierScopeDialog("Pick", "Suppliers"), 1);
  choose = -1;
  EXPECT_EQ(SupplierScopeDialog("Pick", "Suppliers"), -1);  // OK with nothing chosen
  cancel = true;
  choose = 0;
  // An item was chosen before the cancel, yet the answer is 10, which keeps a cancel apart from
  // both an index and the -1 of an empty OK.
  EXPECT_EQ(SupplierScopeDialog("Pick", "Suppliers"), 10);
}

TEST(RunTimeDialogs, MulDivRounds) {
  EXPECT_EQ(MulDiv(50, 7, 4), 88);  // 87.5 rounds up
  EXPECT_EQ(MulDiv(8, 13, 8), 13);
  // A zero divisor gives -1 instead of a division by zero.
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

}  // namespace
