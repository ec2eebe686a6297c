#pragma once
// The mark of a list whose filters changed since its last load: a yellow status text asking for a refresh
// and the Refresh button's picture blinking once a second until the next load.
#include <string>

namespace ui {
class TButton;
class TComponent;
class TControl;
class TImageList;
class TTimer;
}  // namespace ui

namespace coreui {

// The Refresh button's two pictures in the screen's image list: its own and the one it blinks to.
struct TRefreshPictures {
  ui::TImageList* Images = nullptr;
  int Normal = -1, Lit = -1;
};

class TStaleListMark {
 public:
  static constexpr const char* kText = "Click Refresh to update the screen using the current filters";

  // The status is a label, shown only while the list is stale, or a status bar, whose simple text it takes.
  TStaleListMark(ui::TComponent* owner, ui::TButton* refresh, ui::TControl* status, TRefreshPictures pictures);
  void SetStale(bool stale);
  bool Stale() const { return stale_; }
  bool Lit() const { return lit_; }
  void Blink();  // one tick of the timer
  ui::TTimer* Timer() const { return timer_; }

 private:
  void ShowPicture();
  ui::TButton* refresh_;
  ui::TControl* status_;
  TRefreshPictures pictures_;
  ui::TTimer* timer_;
  bool stale_ = false, lit_ = false;
};

}  // namespace coreui
