#pragma once
// The desktop's input and window messages as the screen layer reports them to one application-wide
// listener (the exception manager's log of what the user did last). Reporting never changes handling.
#include <cstdint>
#include <functional>

namespace ui {

class TControl;

namespace wm {
constexpr uint32_t Activate = 6, Enable = 10, Close = 16, KeyDown = 256, KeyUp = 257;
constexpr uint32_t LButtonDown = 513, LButtonUp = 514, LButtonDblClk = 515, RButtonDown = 516, RButtonUp = 517,
                   RButtonDblClk = 518, MButtonDown = 519, MButtonUp = 520, MButtonDblClk = 521, MouseWheel = 522;
constexpr uint32_t CmRelease = 45089;
// Button-state flags of mouse messages.
constexpr uint32_t MkLButton = 1, MkRButton = 2, MkShift = 4, MkControl = 8, MkMButton = 16;
}  // namespace wm

struct TWindowMessage {
  TControl* Target = nullptr;  // the control that receives it
  uint32_t Message = 0;
  int32_t WParam = 0;
  int32_t LParam = 0;
  uint32_t Time = 0;  // the application's tick count when it was sent
  int32_t X = 0, Y = 0;  // the cursor, in screen coordinates
};

using TWindowMessageListener = std::function<void(const TWindowMessage& message)>;
// The one listener; empty when nobody listens.
TWindowMessageListener& WindowMessageListener();

// Reports a message to the listener; a listener that raises is ignored.
void ReportWindowMessage(TControl* target, uint32_t message, int32_t wParam = 0, int32_t lParam = 0, int x = 0,
                         int y = 0);
// A mouse message's lParam: the client position in its two 16-bit halves.
int32_t MakeMousePos(int x, int y);
// A key message's lParam: repeat count 1; key-ups carry the previous-state and transition bits.
int32_t MakeKeyData(bool up);
// Reports a wheel turn over the control (positive away from the user, 120 a notch).
void ReportMouseWheel(TControl* target, int delta, uint32_t buttonState, int x, int y);

}  // namespace ui
