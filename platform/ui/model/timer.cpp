/*
 * Ties each timer to the application from construction to destruction; a changed interval or
 * enabled state starts the count from zero, while setting the same value again leaves the running
 * count alone.
 */
#include "platform/ui/model/timer.h"

#include "platform/ui/model/application.h"

namespace ui {

TTimer::TTimer(TComponent* owner) : TComponent(owner) { Application().AddTimer(this); }

TTimer::~TTimer() { Application().RemoveTimer(this); }

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  elapsed = 0;
  Changed(TProp::Interval);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  elapsed = 0;
  Changed(TProp::Enabled);
}

void TTimer::Fire() {
  Application().RunUserAction(this, [this] {
    if (OnTimer && EventsLive()) OnTimer(this);
  });
}

}  // namespace ui
