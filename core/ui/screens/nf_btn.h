/*
 * A speed button with a style setting that starts at bsAutoDetect; a changed style is stored and
 * the button repainted, while setting the same style does nothing.
 */
#pragma once
// The flat button of the program's screens.
#include "platform/ui/controls/std_controls.h"

namespace coreui {

enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };

class TnfBtn : public ui::TSpeedButton {
 public:
  explicit TnfBtn(ui::TComponent* owner = nullptr) : ui::TSpeedButton(owner) {}
  TButtonStyle Style() const { return style_; }
  void SetStyle(TButtonStyle style) {
    if (style == style_) return;
    style_ = style;
    Invalidate();
  }

 private:
  TButtonStyle style_ = TButtonStyle::bsAutoDetect;
};

}  // namespace coreui
