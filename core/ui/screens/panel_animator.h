#pragma once
// Slides a panel open and closed: each tick moves its height (or width) half the way to the target, within
// the step limits.
#include "platform/ui/model/component.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/timer.h"

namespace coreui {

class TPanelAnimator : public ui::TComponent {
 public:
  // A negative initial size keeps the panel's current one; the initial sizes apply at once.
  TPanelAnimator(ui::TComponent* owner, ui::TPanel* panel, bool animateHeight, bool animateWidth, int initialHeight,
                 int initialWidth, int minStep, int maxStep);

  void SetHeight(int target);
  void SetWidth(int target);
  void TimerTick();

  ui::TPanel* Panel() const { return panel_; }
  ui::TTimer* Timer() const { return timer_; }
  int TargetHeight() const { return targetHeight_; }
  int TargetWidth() const { return targetWidth_; }
  int MinStep() const { return minStep_; }
  int MaxStep() const { return maxStep_; }
  bool AnimateHeight() const { return animateHeight_; }
  bool AnimateWidth() const { return animateWidth_; }

  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  int StepTowards(int current, int target) const;
  ui::TPanel* panel_;
  bool animateHeight_, animateWidth_;
  int targetHeight_ = 0, targetWidth_ = 0;
  int minStep_, maxStep_;
  ui::TTimer* timer_;
  bool started_ = false;
};

}  // namespace coreui
