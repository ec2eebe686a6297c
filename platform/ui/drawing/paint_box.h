#pragma once
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/control.h"

namespace ui {

// A control its owner draws: whenever it is painted, OnPaint draws on its canvas, which the renderer then
// shows (and a test reads).
class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TComponent* owner = nullptr);
  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }
  TNotifyEvent OnPaint;
  // The renderer (or a test) paints: the canvas starts empty and OnPaint draws on it.
  void Paint();

 private:
  TCanvas canvas_;
};

}  // namespace ui
