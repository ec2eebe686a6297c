/*
 * Exercises the small input dialogs for text, check box, number and time, together with the
 * numeric key check and the time object. Modal tests register a handler in a TModalScript and then
 * call a static Execute function; the handler plays the user, and the answer comes back through
 * the reference argument. The other dialog tests create a form directly and read its controls
 * without showing it. Handlers capture locals by reference, so one handler can serve several
 * Execute calls with different settings.
 */
#include "core/ui/dialogs/input_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// The same handler serves two calls: one that refuses quotes and passes 0 for the length, which
// does not cut the text, and one that allows quotes but stops at 4 characters.
TEST(StrDialog, OkWaitsForTextAndQuotesAreRefusedWhenAsked) {
  testing_support::TModalScript script;
  std::vector<bool> okEnabled;
  int beeps = -1;
  script.On<TVyxStrDialog>([&](TVyxStrDialog& d) {
    okEnabled.push_back(d.btnOk->Enabled());
    const int before = ui::Application().BeepCount();
    d.Edit()->UserType("O'Bri,en`\"");
    // Minus one means not measured yet, so the second call, which has other rules, does not
    // overwrite the count.
    if (beeps < 0) beeps = ui::Application().BeepCount() - before;
    okEnabled.push_back(d.btnOk->Enabled());
    d.btnOk->UserClick();
  });
  std::string text;
  EXPECT_EQ(TVyxStrDialog::Execute("Job", "Job number", text, 0, true), ui::mrOk);
  // Four of the ten typed characters are refused: the apostrophe, the comma, the backquote and the
  // double quote. That leaves the six letters.
  EXPECT_EQ(text, "OBrien");
  // Compared before the second call, whose handler adds two more entries to the same vector.
  EXPECT_EQ(okEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(beeps, 4);  // each refused key sounds
  text = "";
  EXPECT_EQ(TVyxStrDialog::Execute("Job", "Job number", text, 4, false), ui::mrOk);
  EXPECT_EQ(text, "O'Br");  // quotes allowed, length held to 4
}

TEST(StrDialog, UpperCaseDialogAndCancelKeepTheText) {
  testing_support::TModalScript script;
  bool cancel = false;
  script.On<TVyxUpprStrDlg>([&](TVyxUpprStrDlg& d) {
    EXPECT_TRUE(d.btnOk->Enabled());  // started with a text
    // The first call starts from "grid" and shows it in capitals; the second starts from the "ABC"
    // that the first one left in text.
    EXPECT_EQ(d.Edit()->Text(), cancel ? "ABC" : "GRID");
    d.Edit()->UserType("abc");  // replaces the text, which focusing selected
    (cancel ? d.btnCancel : d.btnOk)->UserClick();
  });
  std::string text = "grid";
  EXPECT_EQ(TVyxUpprStrDlg::Execute("Save format", "Name", text), ui::mrOk);
  EXPECT_EQ(text, "ABC");
  cancel = true;
  EXPECT_EQ(TVyxUpprStrDlg::Execute("Save format", "Name", text), ui::mrCancel);
  EXPECT_EQ(text, "ABC");
}

TEST(ChxDialog, GivesTheBoxState) {
  testing_support::TModalScript script;
  script.On<TVyxChxDialog>([&](TVyxChxDialog& d) {
    EXPECT_TRUE(d.btnOk->Enabled());
    EXPECT_EQ(d.CheckBox()->Caption(), "Do not ask again");
    // The box starts from the caller's false, so a single click must end in true.
    d.CheckBox()->UserClick();
    d.btnOk->UserClick();
  });
  bool checked = false;
  EXPECT_EQ(TVyxChxDialog::Execute("Confirm", "Post the batch?", "Do not ask again", checked), ui::mrOk);
  EXPECT_TRUE(checked);
}

// A number dialog as the user sees it after SetValue: the text shown and whether OK may be pressed.
TEST(NumDialog, ValuesAreRoundedHeldToTheRangeAndCheckedForOk) {
  // A minimum and maximum that are both 0 mean no range: 12.346 is then only rounded to 12.35,
  // while a range of 0 to 10 holds the same value to 10.
  struct Case {
    double minimum, maximum;
    uint8_t decimals;
    double value;
    const char* shown;
    bool ok;
  };
  const Case cases[] = {
      {0, 0, 2, 12.346, "12.35", true},
      {0, 10, 2, 12.346, "10", true},
      {0, 0, 2, 0, "0", true},         // no range: any value, 0 included
      {1, 10, 0, 0, "1", true},        // raised to the minimum
      {0, 0, 2, -2.345, "-2.35", true},  // halves away from zero
      {0, 0, 0, 7.5, "8", true},
  };
  for (const Case& c : cases) {
    auto d = ui::TOwned<TVyxNumDialog>(ui::Create<TVyxNumDialog>());
    // The range and the number of decimals must be known before SetValue, which uses both to make
    // the shown text.
    d->CreateSpec({"Qty", "Quantity", c.minimum, c.maximum, c.decimals});
    d->SetValue(c.value);
    EXPECT_EQ(d->Spin()->Text(), c.shown) << c.value;
    EXPECT_EQ(d->btnOk->Enabled(), c.ok) << c.value;
  }
  auto d = ui::TOwned<TVyxNumDialog>(ui::Create<TVyxNumDialog>());
  d->CreateSpec({"Qty", "Quantity", 1, 10, 0});
  // Text put straight into the edit is not pulled into the range as SetValue does it; it stays and
  // turns OK off. With a range of 1 to 10, both 0 and 11 are outside, and the limit 10 itself is
  // allowed.
  d->Spin()->SetText("0");
  EXPECT_FALSE(d->btnOk->Enabled());
  d->Spin()->SetText("11");
  EXPECT_FALSE(d->btnOk->Enabled());
  d->Spin()->SetText("10");
  EXPECT_TRUE(d->btnOk->Enabled());
}

TEST(NumDialog, TypedTextThatIsNoNumberReadsAsZero) {
  testing_support::TModalScript script;
  std::string typed;
  script.On<TVyxNumDialog>([&](TVyxNumDialog& d) {
    // The edit starts with the caller's value, so it is emptied first to make the typed text the
    // whole content.
    d.Spin()->SetText("");
    d.Spin()->UserType(typed);
    d.btnOk->UserClick();
  });
  const std::pair<std::string, double> cases[] = {{"-", 0}, {".", 0}, {"", 0}, {"-1.25", -1.25}, {"3.14159", 3.14}};
  for (const auto& [text, expected] : cases) {
    typed = text;
    // No case expects 99, so a dialog that left the argument untouched would be noticed.
    double value = 99;
    EXPECT_EQ(TVyxNumDialog::ExecuteDecimals(value, "Qty", "Quantity", 2), ui::mrOk);
    EXPECT_DOUBLE_EQ(value, text == "3.14159" ? 3.14 : expected) << text;
  }
  // The integer call opens the same form class, so the handler above types into it as well.
  int whole = 0;
  typed = "42";
  EXPECT_EQ(TVyxNumDialog::ExecuteInteger("Run size", "Run size", whole), ui::mrOk);
  EXPECT_EQ(whole, 42);
}

TEST(NumDialog, PositiveDialogRefusesTheSign) {
  testing_support::TModalScript script;
  script.On<TVyxPosNumDialog>([&](TVyxPosNumDialog& d) {
    EXPECT_EQ(d.Spin()->Text(), "0");  // a negative start becomes 0
    d.Spin()->SetText("");
    // The minus key is refused and the digit is taken, so the dialog answers 5 and not -5.
    d.Spin()->UserType("-5");
    d.btnOk->UserClick();
  });
  double value = -3;
  EXPECT_EQ(TVyxPosNumDialog::ExecuteSpec(value, {"Qty", "Quantity", 0, 0, 2}), ui::mrOk);
  EXPECT_DOUBLE_EQ(value, 5);
}

TEST(NumericKeys, SignDecimalsAndSelection) {
  // The key is judged against the text as it stands before the key is applied, with the caret at
  // selStart and selLength characters selected. A 5 at the end of "1.25" would make 1.255 and is
  // refused at two decimals; with the last digit selected it replaces that digit, and the text
  // stays at two decimals.
  struct Case {
    char32_t key;
    const char* text;
    bool allowNegative;
    int decimals, selStart, selLength;
    bool accepted;
  };
  const Case cases[] = {
      {'-', "12", true, -1, 0, 0, true},
      {'-', "-12", true, -1, 0, 0, false},
      {'1', "-12", true, -1, 0, 0, false},  // a digit before the sign
      {'-', "12", false, -1, 0, 0, false},
      {'.', "1.2", true, -1, 3, 0, false},
      {'5', "1.25", true, 2, 4, 0, false},  // a third decimal
      {'5', "1.25", true, 2, 3, 1, true},   // replacing a selected decimal
      {8, "1.25", true, 2, 4, 0, true},     // backspace
      {'x', "1", true, -1, 1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidNumericKey(c.key, c.text, c.allowNegative, c.decimals, c.selStart, c.selLength), c.accepted)
        << c.text << " key " << static_cast<int>(c.key);
}

TEST(TimeDialog, HoursSplitIntoTheEditsAndBack) {
  struct Case {
    double hours;
    double h, m, s;
    const char* decimal;
  };
  // Hours do not roll over into days, so 25 stays 25. The fraction goes to minutes: 0.25 of an
  // hour is 15 minutes. The decimal edit shows five places here.
  const Case cases[] = {{1.5, 1, 30, 0, "1.50000"}, {25, 25, 0, 0, "25.00000"}, {0.25, 0, 15, 0, "0.25000"}};
  for (const Case& c : cases) {
    auto d = ui::TOwned<THrMinSecDeciHrDlg>(ui::Create<THrMinSecDeciHrDlg>());
    d->SetHours(c.hours);
    EXPECT_EQ(d->speHours->Value(), c.h);
    EXPECT_EQ(d->speMinutes->Value(), c.m);
    EXPECT_EQ(d->speSeconds->Value(), c.s);
    EXPECT_EQ(d->edtDecimalHours->Text(), c.decimal);
  }
  testing_support::TModalScript script;
  script.On<THrMinSecDeciHrDlg>([&](THrMinSecDeciHrDlg& d) {
    EXPECT_EQ(d.Caption(), "Decimal Hours");
    d.speMinutes->SetText("45");
    d.speSeconds->SetText("36");
    // The 2 hours come from the caller: 2 + 45/60 + 36/3600 = 2 + 0.75 + 0.01 = 2.76. Changing the
    // minutes or seconds must refresh this edit without a further step.
    EXPECT_EQ(d.edtDecimalHours->Text(), "2.76");
    d.btnOk->UserClick();
  });
  double hours = 2;
  EXPECT_EQ(THrMinSecDeciHrDlg::ExecuteDecimals(hours, 2), ui::mrOk);
  EXPECT_DOUBLE_EQ(hours, 2.76);  // 2:45:36 exactly, not rounded to the shown decimals
}

// Split keeps the day apart, while SplitHours folds it into the hours: 24 + 2 = 26. As one number
// the time is 26 + 0.05 + 0.00125 = 26.05125 hours.
TEST(TimeObj, SplitAndSet) {
  TTimeObj t;
  t.SetTime(1, 2, 3, 4.5);
  int d = 0, h = 0, m = 0;
  double s = 0;
  t.Split(d, h, m, s);
  EXPECT_EQ(std::vector<int>({d, h, m}), std::vector<int>({1, 2, 3}));
  EXPECT_DOUBLE_EQ(s, 4.5);
  t.SplitHours(h, m, s);
  EXPECT_EQ(h, 26);
  EXPECT_DOUBLE_EQ(t.GetHours(), 26 + 3 / 60.0 + 4.5 / 3600.0);
}

}  // namespace
