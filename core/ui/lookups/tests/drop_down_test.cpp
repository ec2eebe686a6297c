/*
 * Checks where the drop-down form opens and what closes it. Each test shows the form against an
 * anchor rectangle in screen coordinates, then compares its bounds or sends keys and activation
 * changes. Return runs the accept callback, while Escape, activating the owner or closing a
 * registered sub-form cancels. The owner form is freed in the tear-down, and the drop-down is
 * created with it as owner.
 */
#include <gtest/gtest.h>

#include "core/ui/lookups/drop_down.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class DropDown : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = ui::Create<ui::TForm>(&ui::Application());
    owner_->Show();
    drop_ = ui::Create<TfrmDropDown>(owner_);
    drop_->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { owner_->Free(); }
  ui::TForm* owner_ = nullptr;
  TfrmDropDown* drop_ = nullptr;
};

TEST_F(DropDown, PlacedNearTheBottomRightItOpensInsideTheWorkArea) {
  const ui::TRect work = ui::Screen().WorkAreaRect();
  // Opened from the anchor's left edge, the 400 wide form would run 300 past the work area, and
  // 300 of height does not fit in the 40 below the anchor. It therefore aligns to the right edge
  // and opens above.
  drop_->DropDownAtRect({work.Right - 100, work.Bottom - 60, work.Right - 20, work.Bottom - 40});
  EXPECT_TRUE(drop_->Visible());
  EXPECT_TRUE(drop_->Above());
  EXPECT_EQ(drop_->HorizontalMode(), TfrmDropDown::hmWorkAreaRight);
  EXPECT_EQ(drop_->Top() + drop_->Height(), work.Bottom - 60);  // bottom at the anchor's top
  EXPECT_EQ(drop_->Left() + drop_->Width(), work.Right);
  EXPECT_GE(drop_->Left(), work.Left);
  EXPECT_GE(drop_->Top(), work.Top);
  EXPECT_EQ(drop_->Width(), 400);
  EXPECT_EQ(drop_->Height(), 300);
}

// Near the bottom, the two modes differ by the anchor's height: over it the form ends at the
// anchor's bottom, 1020, and so starts at 720; otherwise it ends at the anchor's top, 1000, and
// starts at 700.
TEST_F(DropDown, PlacementCases) {
  struct Case {
    const char* what;
    ui::TRect anchor;
    bool over;
    int height;
    ui::TRect expected;  // left, top, right, bottom
  } cases[] = {
      {"room below", {100, 100, 200, 120}, false, 300, {100, 120, 500, 420}},
      {"600 high is cut to 500", {100, 100, 200, 120}, false, 600, {100, 120, 500, 620}},
      {"left of the work area", {-50, 100, 20, 120}, false, 300, {1, 120, 401, 420}},
      {"near the bottom, over", {100, 1000, 200, 1020}, true, 300, {100, 720, 500, 1020}},
      {"near the bottom, under", {100, 1000, 200, 1020}, false, 300, {100, 700, 500, 1000}},
  };
  for (const auto& c : cases) {
    // The form is still open from the previous case, and one case cuts its height, so it is closed
    // and sized afresh each time.
    drop_->Close();
    drop_->SetBounds(0, 0, 400, c.height);
    if (c.over) {
      auto* anchor = ui::Create<ui::TControl>(owner_);
      anchor->SetParent(owner_);
      // With the owner at 0,0 the anchor's position inside it equals the screen coordinates in the
      // table.
      owner_->SetBounds(0, 0, 1920, 1040);
      anchor->SetBounds(c.anchor.Left, c.anchor.Top, c.anchor.Width(), c.anchor.Height());
      drop_->DropDownOver(*anchor, nullptr);
      anchor->Free();
    } else {
      drop_->DropDownAtRect(c.anchor);
    }
    EXPECT_EQ(drop_->BoundsRect(), c.expected) << c.what;
  }
}

TEST_F(DropDown, EnterAcceptsEscCancelsAndLosingActivationCancels) {
  int accepted = 0;
  drop_->DropDownAt({100, 100, 200, 120}, [&](TfrmDropDown*) { ++accepted; });
  drop_->UserKey(ui::vk::Return);
  EXPECT_EQ(accepted, 1);
  EXPECT_FALSE(drop_->Visible());

  drop_->DropDownAt({100, 100, 200, 120}, [&](TfrmDropDown*) { ++accepted; });
  drop_->UserKey(ui::vk::Escape);
  EXPECT_FALSE(drop_->Visible());
  EXPECT_EQ(accepted, 1);

  drop_->DropDownAt({100, 100, 200, 120}, [&](TfrmDropDown*) { ++accepted; });
  owner_->UserActivate();  // a click outside
  EXPECT_FALSE(drop_->Visible());
  drop_->AcceptDropDown();  // the callback went with the close
  EXPECT_EQ(accepted, 1);
}

TEST_F(DropDown, ASubFormKeepsItOpenAndClosingThatSubFormCancels) {
  auto* sub = ui::Create<ui::TForm>(owner_);
  int subCloses = 0;
  // Set before the form is registered, so registering must keep this handler as well as listen for
  // the close.
  sub->OnClose = [&](ui::TComponent*, ui::TCloseAction&) { ++subCloses; };
  drop_->RegisterSubForm(sub);
  drop_->DropDownAtRect({100, 100, 200, 120});
  sub->Show();
  EXPECT_TRUE(drop_->Visible());
  sub->Close();
  EXPECT_EQ(subCloses, 1);  // its own handler still runs
  EXPECT_FALSE(drop_->Visible());
  sub->Free();
  drop_->DropDownAtRect({100, 100, 200, 120});
  owner_->UserActivate();  // the freed sub-form is forgotten
  EXPECT_FALSE(drop_->Visible());
}

}  // namespace
