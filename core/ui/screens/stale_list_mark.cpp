/*
 * Shows that a list is out of date by colouring a status control and alternating the Refresh
 * button's picture. SetStale switches the state and the timer; each tick calls Blink, which flips
 * lit_ and redraws through ShowPicture.
 */
#include "core/ui/screens/stale_list_mark.h"

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"

namespace coreui {

namespace {
constexpr ui::TColor kYellow = 0x80FFFF;
}  // namespace

TStaleListMark::TStaleListMark(ui::TComponent* owner, ui::TButton* refresh, ui::TControl* status,
                               TRefreshPictures pictures)
    : refresh_(refresh), status_(status), pictures_(pictures), timer_(new ui::TTimer(owner)) {
  timer_->SetInterval(1000);
  timer_->SetEnabled(false);
  // The handler keeps this object's address while the timer belongs to the owner, so the mark must
  // live as long as the timer can tick.
  timer_->OnTimer = [this](ui::TComponent*) { Blink(); };
  refresh_->Images = pictures_.Images;
  if (auto* bar = dynamic_cast<ui::TStatusBar*>(status_)) {
    bar->SetSimplePanel(true);
  } else {
    status_->SetCaption(kText);
    status_->SetVisible(false);
  }
  ShowPicture();
}

void TStaleListMark::SetStale(bool stale) {
  stale_ = stale;
  // Each call starts again from the normal picture.
  lit_ = false;
  timer_->SetEnabled(stale);
  status_->SetColor(stale ? kYellow : ui::clBtnFace);
  if (auto* bar = dynamic_cast<ui::TStatusBar*>(status_)) {
    bar->SetSimpleText(stale ? kText : "");
  } else {
    status_->SetVisible(stale);
    // A transparent label would not paint its yellow background.
    if (auto* label = dynamic_cast<ui::TLabel*>(status_)) label->Transparent = !stale;
  }
  ShowPicture();
}

void TStaleListMark::Blink() {
  if (!stale_) return;
  lit_ = !lit_;
  ShowPicture();
}

void TStaleListMark::ShowPicture() {
  refresh_->ImageIndex = lit_ ? pictures_.Lit : pictures_.Normal;
  refresh_->Invalidate();
}

}  // namespace coreui
