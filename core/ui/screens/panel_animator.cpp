/*
 * Resizes a panel towards a target height and width in timer steps. SetHeight and SetWidth store
 * the target and start the timer; each TimerTick moves one step and starts the timer again only
 * while a target is unmet. The panel is not owned: when it is removed, Notification clears the
 * pointer and the animation stops.
 */
#include "core/ui/screens/panel_animator.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/exception.h"
#include "platform/ui/model/application.h"

namespace coreui {

// The smallest step is raised to 1 so that every tick makes progress, and the largest is kept no
// lower than it, as std::clamp requires.
TPanelAnimator::TPanelAnimator(ui::TComponent* owner, ui::TPanel* panel, bool animateHeight, bool animateWidth,
                               int initialHeight, int initialWidth, int minStep, int maxStep)
    : ui::TComponent(owner),
      panel_(panel),
      animateHeight_(animateHeight),
      animateWidth_(animateWidth),
      minStep_(std::max(1, minStep)),
      maxStep_(std::max(std::max(1, minStep), maxStep)) {
  if (!panel_) throw base::Exception("TPanelAnimator created with unassigned panel");
  panel_->FreeNotification(this);
  timer_ = new ui::TTimer(this);
  timer_->SetInterval(100);
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](ui::TComponent*) { TimerTick(); };
  // While started_ is false the setters size the panel directly instead of starting the timer.
  SetHeight(initialHeight < 0 ? panel_->Height() : initialHeight);
  SetWidth(initialWidth < 0 ? panel_->Width() : initialWidth);
  started_ = true;
}

void TPanelAnimator::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove && component == panel_) {
    panel_ = nullptr;
    if (timer_) timer_->SetEnabled(false);
  }
  if (operation == ui::TOperation::opRemove && component == timer_) timer_ = nullptr;
  ui::TComponent::Notification(component, operation);
}

void TPanelAnimator::SetHeight(int target) {
  targetHeight_ = std::max(0, target);
  if (!animateHeight_ || !panel_) return;
  if (started_) timer_->SetEnabled(true);
  else panel_->SetHeight(targetHeight_);
}

void TPanelAnimator::SetWidth(int target) {
  targetWidth_ = std::max(0, target);
  if (!animateWidth_ || !panel_) return;
  if (started_) timer_->SetEnabled(true);
  else panel_->SetWidth(targetWidth_);
}

int TPanelAnimator::StepTowards(int current, int target) const {
  // Half the distance, within the limits, but never past the target. With limits 5 and 30, going
  // from 0 to 100 passes 30, 60, 80, 90 and 95.
  const int remaining = std::abs(target - current);
  const int step = std::min(remaining, std::clamp(remaining / 2, minStep_, maxStep_));
  return target > current ? current + step : current - step;
}

void TPanelAnimator::TimerTick() {
  // Stopped first, so that the message processing below does not itself set off a nested tick.
  timer_->SetEnabled(false);
  if (!panel_) return;
  if (animateHeight_ && panel_->Height() != targetHeight_)
    panel_->SetHeight(StepTowards(panel_->Height(), targetHeight_));
  if (animateWidth_ && panel_->Width() != targetWidth_) panel_->SetWidth(StepTowards(panel_->Width(), targetWidth_));
  ui::Application().ProcessMessages();
  if (!panel_ || !timer_) return;  // the panel went while messages ran
  // Compared afresh, since a handler may have set a new target while messages ran.
  if ((animateHeight_ && panel_->Height() != targetHeight_) || (animateWidth_ && panel_->Width() != targetWidth_))
    timer_->SetEnabled(true);
}

}  // namespace coreui
