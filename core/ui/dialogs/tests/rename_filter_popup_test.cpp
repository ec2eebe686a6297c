// The "Set Filter" pop-up: what it hands back, the value it insists on and the room it leaves for a pattern.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ui/dialogs/rename_filter_popup.h"
#include "testing/ui/ui_script.h"

using coreui::TfrmRenameFilterPopup;
using coreui::TRenameFilterPopupRec;

namespace {

// The script is registered once in SetUp and calls whatever answer holds when the window opens. A
// test must therefore set answer before Execute, as calling an empty std::function throws.
class RenameFilterPopupTest : public ::testing::Test {
 protected:
  testing_support::TScriptedDialogs dialogs;
  testing_support::TModalScript modals;
  std::function<void(TfrmRenameFilterPopup&)> answer;
  void SetUp() override {
    modals.On<TfrmRenameFilterPopup>([this](TfrmRenameFilterPopup& p) { answer(p); });
  }
};

TEST_F(RenameFilterPopupTest, AConfirmedFilterCarriesTheModeTheValueAndItsPattern) {
  answer = [](TfrmRenameFilterPopup& p) {
    EXPECT_EQ(p.Caption(), "Set History Filter");
    EXPECT_EQ(p.lblFieldDescription->Caption(), "Old ID or New ID");
    EXPECT_TRUE(p.rbContains->Checked());
    EXPECT_EQ(p.edtSearch->Text(), "OLD");
    // Typed text is upper-cased; the edit leaves room for the two "%" of a contains pattern.
    EXPECT_EQ(p.edtSearch->MaxLength(), 10);
    // Fourteen characters are typed, and the limit of 12 - 2 = 10 keeps "A_B%C^DEFG".
    p.edtSearch->UserReplaceText("a_b%c^defghijk");
    EXPECT_EQ(p.edtSearch->Text(), "A_B%C^DEFG");
    p.btnOK->Click();
  };
  const TRenameFilterPopupRec rec =
      TfrmRenameFilterPopup::Execute("Old ID or New ID", 1, "OLD", "Set History Filter", 12);
  EXPECT_TRUE(rec.Confirmed);
  EXPECT_EQ(rec.FieldDescription, "Old ID or New ID");
  EXPECT_EQ(rec.MatchMode, 1);
  EXPECT_EQ(rec.SearchValue, "A_B%C^DEFG");
  // Each "_", "%" and "^" of the value gets a "^" in front, which would make the pattern 15
  // characters long. It is cut to the field's 12 so that the closing "%" stays, and E, F and G are
  // lost from the pattern but not from SearchValue.
  EXPECT_EQ(rec.LikePattern, "%A^_B^%C^^D%");
}

TEST_F(RenameFilterPopupTest, OkWithoutAValueAsksForOneAndEnterActsAsOk) {
  int pressed = 0;
  answer = [&](TfrmRenameFilterPopup& p) {
    EXPECT_TRUE(p.rbStartsWith->Checked());
    p.btnOK->Click();
    ++pressed;
    EXPECT_EQ(p.ModalResult(), ui::mrNone);
    p.edtSearch->UserKey(13);  // empty: nothing happens
    EXPECT_EQ(p.ModalResult(), ui::mrNone);
    p.edtSearch->UserReplaceText("x");
    p.edtSearch->UserKey(13);
    EXPECT_EQ(p.ModalResult(), ui::mrOk);
  };
  // Expected once only: the OK click on an empty edit brings the message, while Enter on it stays
  // silent. It must be set before Execute, which does not return until the script is done.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Please provide the search value.", ui::mrOk);
  const TRenameFilterPopupRec rec = TfrmRenameFilterPopup::Execute("Old Name or New Name", 0, "", "Filter", 50);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(rec.Confirmed);
  EXPECT_EQ(rec.MatchMode, 0);
  // A starts-with pattern has just the closing "%".
  EXPECT_EQ(rec.LikePattern, "X%");
}

TEST_F(RenameFilterPopupTest, CancelHandsBackNothingConfirmed) {
  answer = [](TfrmRenameFilterPopup& p) {
    p.edtSearch->UserReplaceText("abc");
    p.btnCancel->Click();
  };
  EXPECT_FALSE(TfrmRenameFilterPopup::Execute("Old ID or New ID", 0, "", "Filter", 30).Confirmed);
  // Cancelling must also leave no instance of the window behind.
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmRenameFilterPopup>(), nullptr);
}

}  // namespace
