/*
 * Forwards progress to a window and pumps messages, dropping calls that come too soon.
 */
#include "core/ui/dialogs/progress_throttle.h"

#include "core/ui/dialogs/progress_windows.h"
#include "platform/ui/model/application.h"

namespace coreui {

void TProgressThrottle::Update(TfrmProgressBar& window, int position, int minimum, int maximum,
                               const std::string& message) {
  const base::TDateTime now = ui::Application().Now();
  // Dates count in days, so 1.0 / 86400 is one second; dropped calls leave last_ alone.
  if (now - last_ < 1.0 / 86400 && message == lastMessage_) return;
  window.SetMinValue(minimum);
  window.SetMaxValue(maximum);
  window.SetProgress(position);
  window.SetMessage(message);
  ui::Application().ProcessMessages();
  last_ = now;
  lastMessage_ = message;
}

}  // namespace coreui
