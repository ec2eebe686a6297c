#pragma once
#include <cstdint>

#include "platform/ui/model/component.h"

namespace ui {

// A repeating timer. The renderer runs it on the clock; tests step it with Application().AdvanceTimers
// (or the test clock), and anyone may fire it by hand.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);  // enabling starts the interval afresh
  TNotifyEvent OnTimer;
  // Runs OnTimer (exceptions go to the application's hook, as from the message loop).
  void Fire();
  // Internal: milliseconds since the interval started.
  int64_t elapsed = 0;

 private:
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace ui
