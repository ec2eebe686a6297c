#pragma once
// The job number typed into a job screen's Job No box, taken as a person takes it: entered with Return, or left
// for another control.
#include <string>

#include "platform/ui/controls/std_controls.h"

namespace jobs_test {

struct TTypedJobNumber {
  const char* typed;
  bool byLeaving;       // else by Return
  const char* refusal;  // the warning shown, if any
  const char* opened;   // the job the screen shows afterwards
};

inline std::string TraceOf(const TTypedJobNumber& c) {
  return std::string(c.typed) + (c.byLeaving ? " left" : " entered");
}

// Types the number over what the box holds, then enters it or moves the focus to `away`.
inline void TypeJobNumber(const TTypedJobNumber& c, ui::TCustomEdit& box, ui::TControl& away) {
  box.SetFocus();
  box.SetText("");
  box.UserType(c.typed);
  if (c.byLeaving)
    away.SetFocus();
  else
    box.UserKey(ui::vk::Return);
}

}  // namespace jobs_test
