/*
 * Works the check list frames and their drop-down through simulated clicks, keys and menu items,
 * and checks the names, values and marks that result. NewFrame gives a frame on the fixture's
 * shown form with three unmarked rows: Bolts, Nuts and Washers. What a mark means depends on the
 * mode: with Include the marked rows give the values, with Exclude the unmarked ones do. An empty
 * value text stands for no filter.
 */
#include <gtest/gtest.h>

#include "core/ui/criteria/check_list_frame.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

using namespace coreui;

namespace {

class CheckListFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<ui::TForm>(&ui::Application());
    form_->Show();
  }
  // The frames and drop-downs have the form as owner, so the tests do not free them.
  void TearDown() override { form_->Free(); }
  template <class T>
  T* NewFrame() {
    auto* frame = ui::Create<T>(form_);
    frame->SetParent(form_);
    frame->AddItem("Bolts", "B", false);
    frame->AddItem("Nuts", "N", false);
    frame->AddItem("Washers", "W", false);
    return frame;
  }
  ui::TForm* form_ = nullptr;
};

TEST_F(CheckListFrame, ExcludeGivesTheOtherValuesAndNoFilterWhenNothingIsMarked) {
  auto* frame = NewFrame<TFraChxLstIncl>();
  frame->SetInclude(false);
  EXPECT_EQ(frame->GetCheckedValuesQuoted(), "");  // nothing excluded: no filter
  // Marking Nuts excludes it and leaves B and W. Switching to Include further down keeps the mark,
  // and the same row then gives N.
  frame->chxLstItems->UserToggle(1);
  EXPECT_EQ(frame->GetCheckedValuesQuoted(), "'B', 'W'");
  EXPECT_EQ(frame->GetCheckedNames(), "Bolts, Washers");
  frame->SetInclude(true);
  EXPECT_EQ(frame->GetCheckedValuesQuoted(), "'N'");
}

TEST_F(CheckListFrame, IncludeTermsAreInvertedWhenExcludeIsChosen) {
  auto* frame = NewFrame<TFraChxLstIncl>();
  frame->SetInclude(false);
  core::TNameValueList none;
  // The list names the rows to include. With Exclude that is turned round, so an empty list marks
  // all three.
  frame->CheckItemsIn(&none, false);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame->chxLstItems->Checked(i)) << i;  // everything excluded

  core::TNameValueList nuts;
  nuts.AddValue("Nuts", "N");
  // Only Nuts is to be included, so it is the one row left without a mark.
  frame->CheckItemsIn(&nuts, false);
  EXPECT_FALSE(frame->chxLstItems->Checked(1));
  EXPECT_TRUE(frame->chxLstItems->Checked(0));
  core::TNameValueList out;
  // The copy holds the included row, Nuts, although that is the unmarked one.
  frame->CopyItemsTo(out, false, true);
  ASSERT_EQ(out.Count(), 1);
  EXPECT_EQ(out.GetName(0), "Nuts");

  frame->CheckValue("W");  // to include: with Exclude the row loses its mark
  EXPECT_FALSE(frame->chxLstItems->Checked(2));
  EXPECT_EQ(frame->GetCheckedNames(), "Nuts, Washers");
}

TEST_F(CheckListFrame, AClickNeverLeavesEveryRowCheckedButStillNotifies) {
  auto* frame = NewFrame<TFraChxLst>();
  int notified = 0;
  frame->OnChecksChanged = [&](ui::TComponent*) { ++notified; };
  frame->chxLstItems->UserToggle(0);
  frame->chxLstItems->UserToggle(1);
  // This click would complete the set, so the frame takes the mark back: the count stays at 2, yet
  // the handler runs a third time.
  frame->chxLstItems->UserToggle(2);  // the last unchecked row
  EXPECT_FALSE(frame->chxLstItems->Checked(2));
  EXPECT_EQ(frame->CheckedCount(), 2);
  EXPECT_EQ(notified, 3);
  frame->miCheckAll->Click();  // the menu still can
  EXPECT_EQ(frame->CheckedCount(), 3);
  // Checking all rows from the menu notifies once, not once per row.
  EXPECT_EQ(notified, 4);
}

TEST_F(CheckListFrame, MenuStateAndReverseSkipsDisabledRows) {
  auto* empty = ui::Create<TFraChxLst>(form_);
  // The popup handler sets the state of the menu items; with no rows all three are disabled.
  empty->popChxLstPopup();
  EXPECT_FALSE(empty->miCheckAll->Enabled());
  EXPECT_FALSE(empty->miUnCheckAll->Enabled());
  EXPECT_FALSE(empty->miReverseChecks->Enabled());

  auto* frame = NewFrame<TFraChxLst>();
  // The last two arguments are enabled and checked: Rivets starts marked but disabled.
  frame->AddItemEx("Rivets", "R", false, true);
  frame->popChxLstPopup();
  EXPECT_TRUE(frame->miReverseChecks->Enabled());
  frame->miReverseChecks->Click();
  EXPECT_EQ(frame->GetCheckedNames(), "Bolts, Nuts, Washers, Rivets");  // the disabled row kept its mark
  // Clearing all passes over the disabled row as well, so Rivets stays.
  frame->SetAllChecked(false);
  EXPECT_EQ(frame->GetCheckedNames(), "Rivets");
}

TEST_F(CheckListFrame, AllGivesNoFilterEvenWithRowsChecked) {
  auto* frame = NewFrame<TFraChxLstAllSome>();
  EXPECT_FALSE(frame->PanelAll->Visible());
  frame->chxLstItems->UserToggle(0);
  // The frame starts on All, so the mark on Bolts has no effect until Some is chosen.
  EXPECT_EQ(frame->GetCheckedValuesQuoted(), "");
  frame->rdoSome->UserClick();
  // PanelAll appears with Some and is hidden with All.
  EXPECT_TRUE(frame->PanelAll->Visible());
  EXPECT_EQ(frame->GetCheckedValuesQuoted(), "'B'");
}

TEST_F(CheckListFrame, TheDropDownPutsBackItsMarksAfterCancelAndKeepsThemForTheCallbackOnDeactivation) {
  auto* drop = ui::Create<TFrmDrpDwnChxLstIncl>(form_);
  drop->AddItemEx("Bolts", "B", true, true);
  drop->AddItemEx("Nuts", "N", true, false);
  std::string accepted;
  drop->DropDownUnder(*form_, [&](TfrmDropDown*) { accepted = drop->GetCheckedNames(); });
  drop->Frame->chxLstItems->UserToggle(1);
  // 27 is Escape, which cancels: the callback does not run and the new mark on Nuts is undone.
  int key = 27;
  drop->Frame->OnListKeyDown(drop->Frame->chxLstItems, key);
  EXPECT_EQ(accepted, "");
  EXPECT_EQ(drop->GetCheckedNames(), "Bolts");

  drop->DropDownUnder(*form_, [&](TfrmDropDown*) { accepted = drop->GetCheckedNames(); });
  // Bolts goes off and Nuts on, so the callback has to see Nuts alone.
  drop->Frame->chxLstItems->UserToggle(0);
  drop->Frame->chxLstItems->UserToggle(1);
  // The callback runs before the marks are put back, so it is the place to read the choice.
  drop->CloseIfInactive();  // a click elsewhere accepts
  EXPECT_EQ(accepted, "Nuts");
  EXPECT_EQ(drop->GetCheckedNames(), "Bolts");  // then the marks go back

  drop->DropDownUnder(*form_, [&](TfrmDropDown*) { accepted = drop->GetCheckedNames(); });
  drop->Frame->chxLstItems->UserToggle(0);
  drop->Frame->chxLstItems->UserToggle(1);
  // The same two toggles as before, but OK leaves the new marks in the list after the callback.
  drop->btnOk->Click();
  EXPECT_EQ(accepted, "Nuts");
  EXPECT_EQ(drop->GetCheckedNames(), "Nuts");
}

// The drop-down's OK and Cancel buttons stand side by side at the bottom right, under the list, each with its
// picture, where a person can click them.
TEST_F(CheckListFrame, TheDropDownsOkAndCancelStandSideBySideAtTheBottomRight) {
  auto* drop = ui::Create<TFrmDrpDwnChxLstIncl>(form_);
  drop->AddItemEx("Bolts", "B", true, true);
  // The drop-down is shown before its positions are read.
  drop->DropDownUnder(*form_, [](TfrmDropDown*) {});
  // Screen coordinates let controls with different parents be compared.
  auto screenRect = [](const ui::TControl& c) {
    const ui::TPoint at = c.ClientToScreen({0, 0});
    return ui::TRect{at.X, at.Y, at.X + c.Width(), at.Y + c.Height()};
  };
  const ui::TRect ok = screenRect(*drop->btnOk), cancel = screenRect(*drop->btnCancel);
  const ui::TRect bottom = screenRect(*drop->pnlBotSpace), list = screenRect(*drop->Frame);
  for (const ui::TRect& r : {ok, cancel}) {
    EXPECT_GT(r.Width(), 0);
    EXPECT_GT(r.Height(), 0);
    EXPECT_GE(r.Top, bottom.Top);
    EXPECT_LE(r.Bottom, bottom.Bottom);
    EXPECT_GE(r.Top, list.Bottom) << "under the list";
  }
  EXPECT_LE(ok.Right, cancel.Left) << "OK before Cancel, not over it";
  EXPECT_LE(cancel.Right, bottom.Right);
  // Cancel may end up to 10 pixels inside the panel: with a panel that ends at 300, a right edge
  // from 290 to 300 passes.
  EXPECT_GE(cancel.Right, bottom.Right - 10) << "at the right";
  EXPECT_FALSE(drop->btnOk->Glyph.Empty());
  EXPECT_FALSE(drop->btnCancel->Glyph.Empty());
  drop->btnCancel->Click();
}

}  // namespace
