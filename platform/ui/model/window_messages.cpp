/*
 * Passes input and window messages to one application-wide listener and swallows what it raises,
 * so reporting cannot disturb the caller. The helpers pack positions, key data and wheel turns
 * into 32-bit parameters.
 */
#include "platform/ui/model/window_messages.h"

#include "platform/ui/model/application.h"
#include "platform/ui/model/foreign_window.h"
#include "platform/ui/model/control.h"

namespace ui {

TWindowMessageListener& WindowMessageListener() {
  static TWindowMessageListener listener;
  return listener;
}

void ReportWindowMessage(TControl* target, uint32_t message, int32_t wParam, int32_t lParam, int x, int y) {
  TWindowMessageListener& listener = WindowMessageListener();
  if (!listener) return;
  try {
    TWindowMessage m;
    m.Target = target;
    m.Message = message;
    m.WParam = wParam;
    m.LParam = lParam;
    m.Time = static_cast<uint32_t>(Application().TickCount());
    m.X = x;
    m.Y = y;
    listener(m);
  } catch (...) {
  }
}

// The masks keep a negative coordinate out of the other half: x = -1, y = 2 gives 0x0002FFFF.
int32_t MakeMousePos(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

int32_t MakeKeyData(bool up) { return static_cast<int32_t>(up ? 0xC0000001u : 0x00000001u); }

void ReportMouseWheel(TControl* target, int delta, uint32_t buttonState, int x, int y) {
  // A turn towards the user stays readable as a signed 16-bit value: -120 becomes 0xFF88 in the
  // upper half.
  const int32_t wParam =
      static_cast<int32_t>((static_cast<uint32_t>(delta & 0xFFFF) << 16) | (buttonState & 0xFFFF));
  TPoint screen = target ? target->ClientToScreen({x, y}) : TPoint{x, y};
  ReportWindowMessage(target, wm::MouseWheel, wParam, MakeMousePos(x, y), screen.X, screen.Y);
}

}  // namespace ui

namespace ui {

std::function<std::string()>& ActiveForeignWindowClass() {
  static std::function<std::string()> active;
  return active;
}

}  // namespace ui
