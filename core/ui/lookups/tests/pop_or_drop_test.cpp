/*
 * Exercises a form that can appear in three ways: inside a host window dropped under a control, as
 * a free window, or as a modal popup. However it is shown, it ends in one result, prAccepted or
 * prCancelled, which the close callback reports and Result keeps. The fixture puts a screen form
 * with an edit at known coordinates, so positions can be worked out by hand. Keys and clicks are
 * simulated on the host or the form, and a script acts inside a modal popup, since Popup does not
 * return before the form closes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ui/lookups/pop_or_drop.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class PopOrDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = ui::Create<ui::TForm>(&ui::Application());
    screen_->SetBounds(100, 100, 600, 400);
    screen_->Show();
    anchor_ = new ui::TEdit(screen_);
    anchor_->SetParent(screen_);
    anchor_->SetBounds(20, 30, 120, 21);
    form_ = ui::Create<TFrmPopOrDrop>(screen_);
    form_->SetBounds(0, 0, 300, 200);
    form_->Constraints.MinHeight = 100;
    // Saved after the size and the minimum height are set, because RestoreDesignBounds brings back
    // what was saved here.
    form_->SaveDesignBounds();
    form_->OnCloseCallback = [this](TFrmPopOrDrop&, uint8_t result) { results_.push_back(result); };
  }
  void TearDown() override {
    // The screen owns the edit and the form, so both go with it; messages still queued are then
    // handled before the next test starts.
    screen_->Free();
    ui::Application().ProcessMessages();
  }
  ui::TForm* screen_ = nullptr;
  ui::TEdit* anchor_ = nullptr;
  TFrmPopOrDrop* form_ = nullptr;
  std::vector<uint8_t> results_;
};

TEST_F(PopOrDrop, TheHostAcceptsOnEnterAndCancelsOnEscOrAClickOutside) {
  struct Case {
    const char* what;
    std::function<void(TFrmPopOrDrop&)> act;
    uint8_t result;
  } cases[] = {
      {"Enter in the host", [](TFrmPopOrDrop& f) { f.Host()->UserKey(ui::vk::Return); }, prAccepted},
      {"the OK button", [](TFrmPopOrDrop& f) { f.btnOK->UserClick(); }, prAccepted},
      {"Esc in the host", [](TFrmPopOrDrop& f) { f.Host()->UserKey(ui::vk::Escape); }, prCancelled},
      {"the Cancel button", [](TFrmPopOrDrop& f) { f.btnCancel->UserClick(); }, prCancelled},
      {"a click outside", [this](TFrmPopOrDrop&) { screen_->UserActivate(); }, prCancelled},
  };
  for (const auto& c : cases) {
    // One form serves all the cases, so the results of the case before must go first.
    results_.clear();
    form_->DropDownUnder(*anchor_);
    TfrmDropDownSubFrm* host = form_->Host();
    ASSERT_TRUE(form_->InHost()) << c.what;
    EXPECT_TRUE(host->Active()) << c.what;
    // Screen top 100, edit top 30 and edit height 21 put the host at 151.
    EXPECT_EQ(host->Top(), 100 + 30 + 21) << c.what;  // under the edit
    // The host takes over the form's minimum height of 100 and adds its own bottom panel, so the
    // form cannot be squeezed below its minimum.
    EXPECT_EQ(host->Constraints.MinHeight, 100 + host->pnlBott->Height()) << c.what;
    EXPECT_EQ(form_->Constraints.MinHeight, 0) << c.what;  // the host holds them while it hosts
    c.act(*form_);
    EXPECT_EQ(results_, std::vector<uint8_t>{c.result}) << c.what;
    EXPECT_EQ(form_->Result(), c.result) << c.what;
    // The host is hidden and not destroyed at this point, so the pointer taken before the close
    // can still be read.
    EXPECT_FALSE(host->Visible()) << c.what;
    EXPECT_EQ(form_->Parent(), nullptr) << c.what;  // let go of
  }
  form_->RestoreDesignBounds();
  EXPECT_EQ(form_->Constraints.MinHeight, 100);  // its own constraints come back with its design bounds
  EXPECT_EQ(form_->Width(), 300);
}

TEST_F(PopOrDrop, AFreeWindowCancelsWhenItLosesActivationAModalOneDoesNot) {
  form_->ShowNonModal();
  EXPECT_FALSE(form_->Closed());
  // Activating the screen takes the activation from the free window, which counts as a cancel.
  screen_->UserActivate();
  EXPECT_EQ(results_, std::vector<uint8_t>{prCancelled});
  EXPECT_FALSE(form_->Visible());

  testing_support::TModalScript modal;
  modal.On<TFrmPopOrDrop>([this](TFrmPopOrDrop& f) {
    screen_->Activate();  // another window takes the activation while the modal one is up
    // Still undecided: for a modal form the loss of activation is no answer, so Accept has to end
    // it.
    EXPECT_EQ(f.Result(), prNone);
    f.Accept();
  });
  EXPECT_EQ(form_->Popup(), ui::mrOk);
  // The first entry is left from the free window above; the popup added one more.
  EXPECT_EQ(results_, (std::vector<uint8_t>{prCancelled, prAccepted}));
}

TEST_F(PopOrDrop, APopupIsCentredOnWhatOwnsIt) {
  auto* panel = new ui::TPanel(screen_);
  panel->SetParent(screen_);
  panel->SetBounds(10, 10, 200, 100);
  auto* embedded = ui::Create<ui::TForm>(screen_);
  embedded->SetParent(panel);
  embedded->Show();
  // A form without an owner is freed by nobody else, hence the Free at the end of the test.
  auto* ownerless = ui::Create<TFrmPopOrDrop>(nullptr);
  auto* inEmbedded = ui::Create<TFrmPopOrDrop>(embedded);
  // The size is fixed at 300 x 200 so that the centred position can be calculated below.
  inEmbedded->SetBounds(0, 0, 300, 200);
  inEmbedded->SaveDesignBounds();

  struct Case {
    const char* what;
    TFrmPopOrDrop* form;
    ui::TPosition position;
  } cases[] = {
      {"owner is no form", ownerless, ui::TPosition::poScreenCenter},
      {"owner form shown", form_, ui::TPosition::poOwnerFormCenter},
      {"owner form inside a panel", inEmbedded, ui::TPosition::poDesigned},
  };
  testing_support::TModalScript modal;
  ui::TPosition seen{};
  ui::TPoint at;
  // Registered once and run for each of the three popups; it reads the position while the form is
  // up, then cancels to let Popup return.
  modal.On<TFrmPopOrDrop>([&](TFrmPopOrDrop& f) {
    seen = f.Position();
    at = {f.Left(), f.Top()};
    f.Cancel();
  });
  for (const auto& c : cases) {
    EXPECT_EQ(c.form->Popup(), ui::mrCancel) << c.what;
    EXPECT_EQ(seen, c.position) << c.what;
    EXPECT_EQ(c.form->BorderStyle(), ui::TFormBorderStyle::bsSizeToolWin) << c.what;
  }
  // Centred over the panel, which lies at 110,110 to 310,210 on the screen.
  EXPECT_EQ(at, (ui::TPoint{60, 60}));
  ownerless->Free();
}

// Says no to being accepted until Refuse is switched off, to show what a refusal leaves behind.
class TRefusingPopDrp : public TFrmPopOrDrop {
 public:
  using TFrmPopOrDrop::TFrmPopOrDrop;
  bool Refuse = true;
  bool CanAccept() override { return !Refuse; }
};

TEST_F(PopOrDrop, ARefusedAcceptLeavesTheDropDownOpen) {
  auto* refusing = ui::Create<TRefusingPopDrp>(screen_);
  int closes = 0;
  refusing->OnCloseCallback = [&](TFrmPopOrDrop&, uint8_t) { ++closes; };
  refusing->DropDownUnder(*anchor_);
  // Enter asks CanAccept first. A refusal sets no result and calls no callback, so the user can
  // correct the choice and try again.
  refusing->Host()->UserKey(ui::vk::Return);
  EXPECT_TRUE(refusing->Host()->Visible());
  EXPECT_EQ(refusing->Result(), prNone);
  EXPECT_EQ(closes, 0);
  refusing->Refuse = false;
  refusing->Host()->UserKey(ui::vk::Return);
  EXPECT_FALSE(refusing->Host()->Visible());
  EXPECT_EQ(closes, 1);
}

TEST_F(PopOrDrop, AFormFreedInItsHostLeavesTheHostFirst) {
  auto* other = ui::Create<ui::TForm>(&ui::Application());
  other->Show();
  // The guest belongs to the other form while it drops under an edit of the screen, so its owner
  // can go while the drop-down is open.
  auto* guest = ui::Create<TFrmPopOrDrop>(other);
  guest->DropDownUnder(*anchor_);
  ASSERT_TRUE(guest->InHost());
  other->Free();  // frees the guest, which frees its host; neither frees the other twice
  // Handling the queued messages and activating the screen would bring out any reference to the
  // freed windows that was left behind.
  ui::Application().ProcessMessages();
  screen_->UserActivate();
  EXPECT_TRUE(screen_->Active());
}

TEST_F(PopOrDrop, TheSizeGripsFollowThePlacement) {
  auto* drop = ui::Create<TfrmDropDownSize>(screen_);
  drop->SetBounds(0, 0, 300, 200);
  const ui::TRect work = ui::Screen().WorkAreaRect();
  // The side that lies against the anchor or against the border of the work area cannot be
  // dragged, and the corner grip needs both of its sides free. With an anchor 60 from the right
  // border, a width of 300 does not fit, so the form is moved left and its right side is fixed.
  struct Case {
    const char* what;
    ui::TRect anchor;
    bool corner, topRight;
    TSizeEdge bottom, top, left, right;
  } cases[] = {
      {"below, from the anchor's left", {100, 100, 200, 120}, true, false, TSizeEdge::seBottom, TSizeEdge::seNone,
       TSizeEdge::seLeft, TSizeEdge::seRight},
      {"above", {100, work.Bottom - 30, 200, work.Bottom - 10}, false, true, TSizeEdge::seNone, TSizeEdge::seTop,
       TSizeEdge::seLeft, TSizeEdge::seRight},
      {"at the work area's right", {work.Right - 60, 100, work.Right - 10, 120}, false, false, TSizeEdge::seBottom,
       TSizeEdge::seNone, TSizeEdge::seLeft, TSizeEdge::seNone},
      {"left of the work area", {-40, 100, 20, 120}, true, false, TSizeEdge::seBottom, TSizeEdge::seNone,
       TSizeEdge::seNone, TSizeEdge::seRight},
  };
  // Presses the mouse on an edge and returns the side whose drag began, or seNone if none did. The
  // callback is set anew for each press because it refers to this call's own variable.
  auto drag = [&](ui::TControl* edge) {
    TSizeEdge started = TSizeEdge::seNone;
    drop->OnStartSizeDrag = [&](TfrmDropDownSize&, TSizeEdge e) { started = e; };
    edge->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
    return started;
  };
  for (const auto& c : cases) {
    // Placement is worked out on opening, so each case starts from a closed form.
    drop->Close();
    drop->DropDownAtRect(c.anchor);
    EXPECT_EQ(drop->imgCorner->Visible(), c.corner) << c.what;
    EXPECT_EQ(drop->pnlTopRight->Visible(), c.topRight) << c.what;
    EXPECT_EQ(drag(drop->pnlBott), c.bottom) << c.what;
    EXPECT_EQ(drag(drop->pnlTop), c.top) << c.what;
    EXPECT_EQ(drag(drop->pnlLeft), c.left) << c.what;
    EXPECT_EQ(drag(drop->pnlRight), c.right) << c.what;
    EXPECT_EQ(drop->pnlLeft->Cursor(), c.left == TSizeEdge::seNone ? ui::crDefault : ui::crSizeWE) << c.what;
  }
}

TEST_F(PopOrDrop, TheOkFormShowsItsTitleOnlyInADropDown) {
  auto* ok = ui::Create<TOkPopDrp>(screen_);
  std::vector<uint8_t> results;
  ok->OnCloseCallback = [&](TFrmPopOrDrop&, uint8_t r) { results.push_back(r); };
  EXPECT_FALSE(ok->btnCancel->Visible());
  ok->DropDownUnder(*anchor_);
  // The checks after this one use the panel, so a missing one must stop the test.
  ASSERT_NE(ok->TitlePanel(), nullptr);
  EXPECT_TRUE(ok->TitlePanel()->Visible());
  // The Cancel button is hidden, but cancelling is still possible this way, so callers must expect
  // both results.
  screen_->UserActivate();  // a click outside cancels
  EXPECT_EQ(results, std::vector<uint8_t>{prCancelled});
  ok->DropDownUnder(*anchor_);
  ok->Host()->UserKey(ui::vk::Escape);  // OK is the form's cancel button: Esc presses it
  EXPECT_EQ(results, (std::vector<uint8_t>{prCancelled, prAccepted}));

  testing_support::TModalScript modal;
  modal.On<TOkPopDrp>([](TOkPopDrp& f) {
    EXPECT_FALSE(f.TitlePanel()->Visible());
    // In the popup, too, Esc presses OK, so Popup returns mrOk.
    f.UserKey(ui::vk::Escape);
  });
  EXPECT_EQ(ok->Popup(), ui::mrOk);
  EXPECT_EQ(results, (std::vector<uint8_t>{prCancelled, prAccepted, prAccepted}));
}

}  // namespace
