/*
 * Clears the canvas and raises OnPaint inside RunUserAction, so each paint starts from an empty
 * drawing.
 */
#include "platform/ui/drawing/paint_box.h"

#include "platform/ui/model/application.h"

namespace ui {

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  Application().RunUserAction(this, [this] {
    canvas_.Clear();
    if (OnPaint && EventsLive()) OnPaint(this);
  });
}

}  // namespace ui
