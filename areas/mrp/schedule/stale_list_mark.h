#pragma once
// The mark of a list whose filters changed since its last load: a yellow status text asking for a refresh
// and the Refresh button's picture blinking once a second until the next load.
#include <string>

namespace ui {
class TButton;
class TComponent;
class TLabel;
class TTimer;
}  // namespace ui

namespace mrp {

class TStaleListMark {
 public:
  // The label shows the text while stale; the button alternates between its two pictures of the MRP list.
  TStaleListMark(ui::TComponent* owner, ui::TButton* refresh, ui::TLabel* status);
  void SetStale(bool stale);
  bool Stale() const { return stale_; }
  bool Lit() const { return lit_; }
  void Blink();  // one tick of the timer
  ui::TTimer* Timer() const { return timer_; }

 private:
  ui::TButton* refresh_;
  ui::TLabel* status_;
  ui::TTimer* timer_;
  bool stale_ = false, lit_ = false;
};

}  // namespace mrp
