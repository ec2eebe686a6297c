#include "areas/mrp/schedule/stale_list_mark.h"

#include "areas/mrp/mrp_images.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"

namespace mrp {

namespace {
constexpr const char* kStaleText = "Click Refresh to update the screen using the current filters";
constexpr ui::TColor kYellow = 0x80FFFF;
}  // namespace

TStaleListMark::TStaleListMark(ui::TComponent* owner, ui::TButton* refresh, ui::TLabel* status)
    : refresh_(refresh), status_(status), timer_(new ui::TTimer(owner)) {
  timer_->SetInterval(1000);
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](ui::TComponent*) { Blink(); };
  refresh_->Images = &TMrpImages::GetImageList();
  refresh_->ImageIndex = TMrpImages::Index(TMrpImage::Refresh);
  status_->SetCaption(kStaleText);
  status_->SetVisible(false);
}

void TStaleListMark::SetStale(bool stale) {
  stale_ = stale;
  lit_ = false;
  timer_->SetEnabled(stale);
  status_->SetVisible(stale);
  status_->Transparent = !stale;
  status_->SetColor(stale ? kYellow : ui::clBtnFace);
  refresh_->ImageIndex = TMrpImages::Index(TMrpImage::Refresh);
  refresh_->Invalidate();
}

void TStaleListMark::Blink() {
  if (!stale_) return;
  lit_ = !lit_;
  refresh_->ImageIndex = TMrpImages::Index(lit_ ? TMrpImage::RefreshLit : TMrpImage::Refresh);
  refresh_->Invalidate();
}

}  // namespace mrp
