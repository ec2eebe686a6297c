/*
 * Appends each drawing call to a command list together with the drawing state of that moment.
 */
#include "platform/ui/drawing/canvas.h"

#include "platform/ui/model/text_metrics.h"

namespace ui {

// Pen, Brush and Font are copied, so changing them later leaves recorded commands as they were.
// The empty braces fill the Picture slot, which Draw sets afterwards.
void TCanvas::Record(TCanvasOp op, std::vector<TPoint> points, TRect rect, std::string text) {
  commands_.push_back({op, std::move(points), rect, std::move(text), {}, Pen, Brush, Font});
}

void TCanvas::Draw(int x, int y, const TPicture& picture) {
  if (picture.Empty()) return;
  Record(TCanvasOp::Draw, {{x, y}}, {x, y, x + picture.Width(), y + picture.Height()});
  commands_.back().Picture = picture;
}

void TCanvas::Polygon(const std::vector<TPoint>& points) { Record(TCanvasOp::Polygon, points); }

void TCanvas::Polyline(const std::vector<TPoint>& points) { Record(TCanvasOp::Polyline, points); }

void TCanvas::Rectangle(const TRect& rect) { Record(TCanvasOp::Rectangle, {}, rect); }

void TCanvas::FillRect(const TRect& rect) { Record(TCanvasOp::FillRect, {}, rect); }

void TCanvas::LineTo(int x, int y) {
  Record(TCanvasOp::Line, {penPos_, {x, y}});
  // The end becomes the next start: MoveTo(0, 0), LineTo(10, 0), LineTo(10, 5) records two lines
  // that meet at (10, 0).
  penPos_ = {x, y};
}

void TCanvas::TextRect(const TRect& clip, int x, int y, const std::string& text) {
  Record(TCanvasOp::TextRect, {{x, y}}, clip, text);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TPoint size = TextExtent(text);
  // The clip is the measured extent itself.
  TextRect({x, y, x + size.X, y + size.Y}, x, y, text);
}

TPoint TCanvas::TextExtent(const std::string& text) const {
  if (Measure) return Measure(Font, text);
  return {TextWidthPx(Font, text), TextHeightPx(Font)};
}

}  // namespace ui
