#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"
#include "platform/ui/controls/picture.h"

namespace ui {

enum class TPenStyle { psSolid, psDot };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  bool operator==(const TPen&) const = default;
};

struct TBrush {
  TColor Color = clWhite;
  bool operator==(const TBrush&) const = default;
};

enum class TCanvasOp { Polygon, Polyline, Rectangle, FillRect, Line, TextRect, Draw };

// One drawing call as it was made, with the pen, brush and font in force at the time.
struct TCanvasCommand {
  TCanvasOp Op = TCanvasOp::Polygon;
  std::vector<TPoint> Points;  // polygon and polyline corners; a line's two ends; a text's or picture's origin
  TRect Rect;                  // rectangle, filled rectangle, or a text's clip
  std::string Text;
  TPicture Picture;            // a picture drawn at its own size
  TPen Pen;
  TBrush Brush;
  TFont Font;
  bool operator==(const TCanvasCommand&) const = default;
};

// A drawing surface that records what is drawn on it, in order. Owner-drawn cells and panels draw here;
// a renderer replays the commands, and a test reads them. Text is measured by the renderer's measurer when
// one is installed, else by the font metrics of text_metrics.h, so layouts are the same headless.
class TCanvas {
 public:
  TPen Pen;
  TBrush Brush;
  TFont Font;

  void Polygon(const std::vector<TPoint>& points);   // filled with the brush, outlined with the pen
  void Polyline(const std::vector<TPoint>& points);  // the pen only
  void Rectangle(const TRect& rect);                 // filled with the brush, outlined with the pen
  void FillRect(const TRect& rect);                  // the brush only
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  TPoint PenPos() const { return penPos_; }
  // Text at (x, y) on the brush colour, in the font, cut to the clip rectangle.
  void TextRect(const TRect& clip, int x, int y, const std::string& text);
  void TextOut(int x, int y, const std::string& text);
  // A picture at (x, y), at its own size.
  void Draw(int x, int y, const TPicture& picture);

  TPoint TextExtent(const std::string& text) const;
  int TextWidth(const std::string& text) const { return TextExtent(text).X; }
  int TextHeight(const std::string& text) const { return TextExtent(text).Y; }
  std::function<TPoint(const TFont& font, const std::string& text)> Measure;

  const std::vector<TCanvasCommand>& Commands() const { return commands_; }
  void Clear() { commands_.clear(); }

 private:
  void Record(TCanvasOp op, std::vector<TPoint> points, TRect rect = {}, std::string text = {});
  std::vector<TCanvasCommand> commands_;
  TPoint penPos_;
};

}  // namespace ui
