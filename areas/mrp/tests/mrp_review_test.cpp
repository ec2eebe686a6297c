/*
 * Drives the MRP review form through its two static entry points, one that edits an item's note
 * and one that asks whether the review is completed. Both show the form modally, so each test
 * registers its handler with a TModalScript before making the call. The handler plays the user,
 * checking the controls and closing the form, and the test then looks at the returned answer or
 * the stored note.
 */
#include "areas/mrp/plan/mrp_review.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class MrpReviewTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEM_MRPNOTE) VALUES ('WIDGET', 'Widget', 'EA', 'M', "
         "'Check the drawing')");
  }
  // Frees the first form until none are left, which relies on Free taking the form off the
  // application's list. This comes before the base teardown so that no form outlives the fixture's
  // data.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // Reads the stored value rather than the form's text, and keeps it a Variant so NULL can be told
  // from an empty string.
  base::Variant Note() { return Scalar("SELECT ITEM_MRPNOTE FROM ITEM WHERE ITEMCODE = 'WIDGET'"); }
};

TEST_F(MrpReviewTest, ABlankNoteIsStoredAsNullAndSaveWaitsForAChange) {
  testing_support::TModalScript modal;
  modal.On<TfrmMRPReview>([](TfrmMRPReview& f) {
    EXPECT_EQ(f.Caption(), "Edit MRP Review Note");
    EXPECT_EQ(f.edtReviewNote->Text(), "Check the drawing");
    EXPECT_EQ(f.edtItemID->Text(), "WIDGET");
    EXPECT_EQ(f.edtDescription->Text(), "Widget");
    EXPECT_EQ(f.edtUM->Text(), "EA");
    EXPECT_EQ(f.edtMorP->Text(), "M");
    EXPECT_TRUE(f.pnlEdit->Visible());
    EXPECT_FALSE(f.pnlConfirm->Visible());
    EXPECT_FALSE(f.edtReviewNote->ReadOnly());
    EXPECT_FALSE(f.btnSave->Enabled());
    f.btnClear->Click();
    EXPECT_TRUE(f.btnSave->Enabled());
    // Spaces alone count as blank, so the save must write NULL and not the three spaces.
    f.edtReviewNote->SetText("   ");
    f.btnSave->Click();
  });
  TfrmMRPReview::EditReviewNote("WIDGET");
  EXPECT_TRUE(Note().IsNull());
}

TEST_F(MrpReviewTest, ClosingWithPendingChangesAsks) {
  testing_support::TModalScript modal;
  std::vector<std::string> asked;
  // Captured by reference, so the one dialog handler can answer Cancel to the first close and Yes
  // to the second.
  ui::TModalResult answer = ui::mrCancel;
  modal.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked.push_back(d.lblMsg->Caption());
    d.SetModalResult(answer);
  });
  bool stayedOpen = false;
  modal.On<TfrmMRPReview>([&](TfrmMRPReview& f) {
    f.edtReviewNote->SetText("Use the new drawing");
    answer = ui::mrCancel;
    EXPECT_FALSE(f.CloseQuery());
    // After Cancel the edit must still be pending, otherwise the second close would have nothing
    // to ask about or save.
    stayedOpen = f.PendingChanges();
    answer = ui::mrYes;  // save
    f.UserClose();
  });
  TfrmMRPReview::EditReviewNote("WIDGET");
  EXPECT_TRUE(stayedOpen);
  // Two close attempts ask two questions. ASSERT stops the test here on a mismatch, because
  // asked[0] is read next.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].find("You currently have pending MRP Review Note changes."), std::string::npos);
  EXPECT_NE(asked[0].find("Do you want to save your changes?"), std::string::npos);
  EXPECT_EQ(Note().AsString(), "Use the new drawing");

  // Lose closes without saving; Cancel saves nothing and asks nothing.
  testing_support::TModalScript second;
  second.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc& d) { d.SetModalResult(ui::mrNo); });
  second.On<TfrmMRPReview>([](TfrmMRPReview& f) {
    f.edtReviewNote->SetText("Lost");
    f.UserClose();
  });
  TfrmMRPReview::EditReviewNote("WIDGET");
  testing_support::TModalScript third;
  third.On<TfrmMRPReview>([](TfrmMRPReview& f) {
    f.edtReviewNote->SetText("Cancelled");
    f.btnCancel->Click();
  });
  TfrmMRPReview::EditReviewNote("WIDGET");
  // One check covers both runs, as a wrong save would leave "Lost" or "Cancelled" in the row.
  EXPECT_EQ(Note().AsString(), "Use the new drawing");
}

TEST_F(MrpReviewTest, ConfirmingAnswersYesOnlyForYes) {
  struct TCase {
    bool reviewed;
    const char* press;  // "yes", "later" or "close"
    bool answer;
  };
  // Closing the window counts as not confirmed, the same as Later.
  const TCase cases[] = {{true, "yes", true}, {true, "close", false}, {false, "later", false}, {false, "yes", true}};
  for (const TCase& c : cases) {
    testing_support::TModalScript modal;
    modal.On<TfrmMRPReview>([&](TfrmMRPReview& f) {
      EXPECT_EQ(f.Caption(), "MRP Review Note");
      EXPECT_TRUE(f.pnlConfirm->Visible());
      EXPECT_FALSE(f.pnlEdit->Visible());
      EXPECT_EQ(f.lblQuestion->Caption(), "Review Completed?");
      EXPECT_TRUE(f.edtReviewNote->ReadOnly());
      EXPECT_EQ(f.edtReviewNote->Color(), core::TVyxUtils::ReadOnlyColor);
      EXPECT_TRUE(f.btnYes->Enabled());
      // An item already reviewed cannot be put off, which is why the declining case with reviewed
      // set uses "close" and not "later".
      EXPECT_EQ(f.btnLater->Enabled(), !c.reviewed);
      // Copied into a std::string so that the comparisons below test the text and not the
      // pointers.
      const std::string press = c.press;
      if (press == "yes")
        f.btnYes->Click();
      else if (press == "later")
        f.btnLater->Click();
      else
        f.UserClose();
    });
    EXPECT_EQ(TfrmMRPReview::ConfirmReview("WIDGET", c.reviewed), c.answer) << c.press << " " << c.reviewed;
  }
  // Confirming, whatever the answer, leaves the note as SetUp stored it.
  EXPECT_EQ(Note().AsString(), "Check the drawing");
}

}  // namespace
