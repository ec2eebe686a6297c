#pragma once
// A progress window refreshed at most once a second unless its message changes: long engine loops report
// every step, and redrawing and pumping messages for each would cost more than the step.
#include <string>

#include "platform/base/datetime.h"

namespace coreui {

class TfrmProgressBar;

class TProgressThrottle {
 public:
  // Sets the gauge and message and lets pending messages run, unless too soon after the last refresh.
  void Update(TfrmProgressBar& window, int position, int minimum, int maximum, const std::string& message);

 private:
  base::TDateTime last_;
  std::string lastMessage_;
};

}  // namespace coreui
