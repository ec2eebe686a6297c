/*
 * Two groups of helpers work here: colour arithmetic between RGB and an integer HLS scale, and
 * routines that paint glyphs, edges and cells on a canvas. AdjustLuma joins the colour half: it
 * resolves a system colour, converts it to HLS, moves the lightness and converts back, with the
 * last result kept per thread. The drawing half first computes a square or centred rectangle, then
 * paints inside a TCanvasColours scope that restores the canvas when it ends. Composite routines
 * close one scope before calling the next routine, so the order of blocks matters: faces and text
 * are painted first, glyphs and bevels over them.
 */
#include "core/ui/screens/draw_utils.h"

#include <algorithm>
#include <vector>

#include "platform/ui/model/application.h"

namespace coreui {

namespace {
// Integer arithmetic throughout: the half-divisor terms of the formulas do the rounding.
constexpr int kHlsMax = 240, kRgbMax = 255, kUndefinedHue = kHlsMax * 2 / 3;

// Red sits in the lowest byte and blue in the third, so 0xD77800 reads as red 0x00, green 0x78 and
// blue 0xD7.
int Red(ui::TColor c) { return static_cast<int>(c & 0xFF); }
int Green(ui::TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(ui::TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
// Nothing is masked here: a channel outside 0..255 would spill into its neighbour, so callers must
// limit the values first.
ui::TColor Rgb(int r, int g, int b) {
  return static_cast<ui::TColor>(r) | (static_cast<ui::TColor>(g) << 8) | (static_cast<ui::TColor>(b) << 16);
}

// The last conversion of RgbToHls. The valid flag is needed because 0 is also a real key, black.
struct THlsCache {
  bool valid = false;
  ui::TColor rgb = 0;
  uint16_t h = 0, l = 0, s = 0;
};
// The last answer of AdjustLuma, which fills it by position: color and result share a type, so
// swapping them here would compile and return wrong colours.
struct TLumaCache {
  bool valid = false;
  ui::TColor color = 0, result = 0;
  int n = 0;
};
// One copy per thread, so the caches need no lock.
thread_local THlsCache hlsCache;
thread_local TLumaCache lumaCache;

// Gives one channel from its hue position: a ramp up from m1 to m2, a plateau at m2, a ramp down,
// then m1. With m1 0, m2 240 and h 20 the ramp gives (240 * 20 + 20) / 40 = 120. The hue is
// wrapped only once, which suffices because HlsToRgb shifts it by at most a third of the circle.
int HueToRgb(int m1, int m2, int h) {
  if (h < 0) h += kHlsMax;
  if (h > kHlsMax) h -= kHlsMax;
  if (h < kHlsMax / 6) return m1 + ((m2 - m1) * h + kHlsMax / 12) / (kHlsMax / 6);
  if (h < kHlsMax / 2) return m2;
  if (h < kHlsMax * 2 / 3) return m1 + ((m2 - m1) * (kHlsMax * 2 / 3 - h) + kHlsMax / 12) / (kHlsMax / 6);
  return m1;
}
}  // namespace

// The desktop's default system colours; the renderer's theme may differ, the shades only need to be close.
ui::TColor ColorToRgb(ui::TColor color) {
  // A plain colour keeps its low 24 bits; a system colour missing from the table below comes out
  // black.
  if ((color & ui::clSystemColor) != ui::clSystemColor) return color & 0xFFFFFF;
  switch (color) {
    case ui::clWindow: case ui::clHighlightText: return 0xFFFFFF;
    case ui::clBtnFace: return 0xF0F0F0;
    case ui::clHighlight: return 0xD77800;
    case ui::clGrayText: return 0x6D6D6D;
    case ui::clInfoBk: return 0xE1FFFF;
    case clBtnShadow: return 0xA0A0A0;
    case clBtnHighlight: return 0xFFFFFF;
    default: return 0;
  }
}

// Pure red (255, 0, 0) gives L = 61455 / 510 = 120, S = 240 and H = 40 - 40 = 0. All divisions are
// on integers, so the order of multiplying, adding the half and dividing must stay.
void RgbToHls(ui::TColor rgb, uint16_t& h, uint16_t& l, uint16_t& s) {
  if (hlsCache.valid && hlsCache.rgb == rgb) {
    h = hlsCache.h, l = hlsCache.l, s = hlsCache.s;
    return;
  }
  const int r = Red(rgb), g = Green(rgb), b = Blue(rgb);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int L = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax), H, S;
  // Greys leave here because d would be 0 and the hue divisions below would fail.
  if (mx == mn) {
    S = 0;
    H = kUndefinedHue;
  } else {
    // The divisor is the largest spread possible at this lightness, so it changes at the middle of
    // the scale. Black and white would make it 0, but both are greys and never get here.
    if (L <= kHlsMax / 2)
      S = ((mx - mn) * kHlsMax + (mx + mn) / 2) / (mx + mn);
    else
      S = ((mx - mn) * kHlsMax + (2 * kRgbMax - mx - mn) / 2) / (2 * kRgbMax - mx - mn);
    const int d = mx - mn;
    // Each is the channel's distance from the maximum, scaled to a sixth of the circle (0..40).
    const int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d, gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d,
              bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
    if (r == mx)
      H = bd - gd;
    else if (g == mx)
      H = kHlsMax / 3 + rd - bd;
    else
      H = kHlsMax * 2 / 3 + gd - rd;
    // Reds leaning to blue come out negative: (255, 0, 128) gives 20 - 40 = -20, which wraps to
    // 220.
    if (H < 0) H += kHlsMax;
    if (H > kHlsMax) H -= kHlsMax;
  }
  h = static_cast<uint16_t>(H), l = static_cast<uint16_t>(L), s = static_cast<uint16_t>(S);
  hlsCache = {true, rgb, h, l, s};
}

// Expects l and s within 0..240, as RgbToHls and the clamp in AdjustLuma supply them.
ui::TColor HlsToRgb(int h, int l, int s) {
  // Without saturation the hue has no meaning, so the placeholder hue RgbToHls gives greys is not
  // read.
  if (s == 0) {
    int v = (l * kRgbMax + kHlsMax / 2) / kHlsMax;
    return Rgb(v, v, v);
  }
  // m2 is the strongest channel level and m1 the weakest, both on the 240 scale; they lie evenly
  // about l. For l 120 and s 240 they are 240 and 0.
  const int m2 =
      l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * l - m2;
  auto channel = [&](int hue) { return std::min(255, (HueToRgb(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax); };
  return Rgb(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

// The cache key is the colour as passed, before resolving; that holds because ColorToRgb works
// from a fixed table. An n of 0 is not an identity, since rounding both ways can shift a channel:
// grey 0x080808 comes back as 0x090909.
ui::TColor AdjustLuma(ui::TColor color, int n) {
  if (lumaCache.valid && lumaCache.color == color && lumaCache.n == n) return lumaCache.result;
  uint16_t h, l, s;
  RgbToHls(ColorToRgb(color), h, l, s);
  ui::TColor result = HlsToRgb(h, std::clamp(l + n, 0, 240), s);
  lumaCache = {true, color, result, n};
  return result;
}

// The bar's side is deduced from its rectangle, and the order of tests matters. On a 1920 by 1080
// screen a bar {0, 1040, 1920, 1080} leaves {0, 0, 1920, 1040}. A bar starting near the top left
// corner is at the left if it reaches the screen's bottom, otherwise at the top.
ui::TRect WorkAreaFromTaskBar(const std::optional<ui::TRect>& taskBar, int screenWidth, int screenHeight) {
  if (!taskBar) return {0, 0, screenWidth, screenHeight};
  const ui::TRect& b = *taskBar;
  if (b.Top >= 2) return {0, 0, b.Right, b.Top};
  if (b.Left >= 2) return {0, 0, b.Left, b.Bottom};
  if (b.Bottom == screenHeight) return {b.Right, 0, screenWidth, b.Bottom};
  return {0, b.Bottom, b.Right, screenHeight};
}

void GetWorkAreaRect(ui::TRect& rect) { rect = ui::Screen().WorkAreaRect(); }

// The size is first cut to the rectangle, so the result never sticks out of it; an odd spare pixel
// goes to the right or bottom.
ui::TRect CentreRect(const ui::TRect& rect, ui::TPoint size) {
  const int w = std::min(size.X, rect.Width()), h = std::min(size.Y, rect.Height());
  const int left = rect.Left + (rect.Width() - w) / 2, top = rect.Top + (rect.Height() - h) / 2;
  return {left, top, left + w, top + h};
}

ui::TRect CentredSquare(const ui::TRect& rect, int side) {
  side = std::min({side, rect.Height(), rect.Width()});
  return CentreRect(rect, {side, side});
}

ui::TRect LargestCentredSquare(const ui::TRect& rect) {
  return CentredSquare(rect, std::min(rect.Width(), rect.Height()));
}

// These direction codes differ from those of DrawArrow, where 1 is right and 2 is up. An unknown
// code returns the point unmoved.
ui::TPoint OffsetPoint(ui::TPoint point, int direction, int n) {
  switch (direction) {
    case 0: point.X -= n; break;
    case 1: point.Y -= n; break;
    case 2: point.X += n; break;
    case 3: point.Y += n; break;
    default: break;
  }
  return point;
}

namespace {

// Puts the canvas's pen, brush and font colour back at the end of a drawing routine, errors included.
class TCanvasColours {
 public:
  // Copies the whole pen and brush, width and style included, but of the font only the colour; a
  // routine that changes another font property must restore it itself.
  explicit TCanvasColours(ui::TCanvas& canvas)
      : canvas_(canvas), pen_(canvas.Pen), brush_(canvas.Brush), font_(canvas.Font.Color) {}
  ~TCanvasColours() {
    canvas_.Pen = pen_;
    canvas_.Brush = brush_;
    canvas_.Font.Color = font_;
  }
  // A copy would restore the canvas a second time, at a moment of its own.
  TCanvasColours(const TCanvasColours&) = delete;
  TCanvasColours& operator=(const TCanvasColours&) = delete;
  void Pen(ui::TColor color) {
    if (color != ui::clDefault) canvas_.Pen.Color = color;
  }
  void Brush(ui::TColor color) {
    if (color != ui::clDefault) canvas_.Brush.Color = color;
  }
  void Font(ui::TColor color) {
    if (color != ui::clDefault) canvas_.Font.Color = color;
  }

 private:
  ui::TCanvas& canvas_;
  ui::TPen pen_;
  ui::TBrush brush_;
  ui::TColor font_;
};

ui::TRect Shrink(const ui::TRect& r, int n) { return {r.Left + n, r.Top + n, r.Right - n, r.Bottom - n}; }

// The largest square inside the rectangle, cut from the sides of its longer dimension.
ui::TRect SquareOf(const ui::TRect& r) {
  // A negative d means taller than wide, and subtracting it moves the top down. A 20 by 12
  // rectangle loses 4 pixels at each side.
  const int d = (r.Width() - r.Height()) / 2;
  if (d >= 0) return {r.Left + d, r.Top, r.Right - d, r.Bottom};
  return {r.Left, r.Top - d, r.Right, r.Bottom + d};
}

// Pen and brush get the same colour so that the outline belongs to the shape.
void FilledPolygon(ui::TCanvas& canvas, const std::vector<ui::TPoint>& points, ui::TColor color) {
  TCanvasColours saved(canvas);
  saved.Pen(color);
  saved.Brush(color);
  canvas.Polygon(points);
}

void Segment(ui::TCanvas& canvas, ui::TPoint from, ui::TPoint to) {
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
}

}  // namespace

void DrawRectFilled(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color) {
  TCanvasColours saved(canvas);
  saved.Pen(color);
  canvas.Polygon({{rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}});
}

void DrawRectFrame(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color) {
  TCanvasColours saved(canvas);
  saved.Pen(color);
  // The first corner is repeated because a polyline does not close itself.
  canvas.Polyline({{rect.Left, rect.Top},
                   {rect.Right, rect.Top},
                   {rect.Right, rect.Bottom},
                   {rect.Left, rect.Bottom},
                   {rect.Left, rect.Top}});
}

void DrawSquareBox(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor pen, ui::TColor brush) {
  TCanvasColours saved(canvas);
  saved.Pen(pen);
  saved.Brush(brush);
  canvas.Rectangle(SquareOf(rect));
}

void DrawCheckMark(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color) {
  const ui::TRect r{rect.Left + 1, rect.Top + 1, rect.Right - 2, rect.Bottom - 1};
  // c is the rise of the long stroke and d that of the short one, both at 45 degrees, so the mark
  // is c + d wide. DrawCheckBoxEx on a 16 pixel square gives a height of 6 here and thickness 2,
  // hence c = 4 and d = 2.
  const int c = r.Height() - thickness, d = c / 2;
  const int x = r.Left + std::max(0, (r.Width() - c - d) / 2), y = r.Bottom - d - thickness;
  FilledPolygon(canvas,
                {{x, y},
                 {x + d, y + d},
                 {x + d + c, y + d - c},
                 {x + d + c, y + d - c + thickness},
                 {x + d, y + d + thickness},
                 {x, y + thickness}},
                color);
}

void DrawCheckBoxEx(ui::TCanvas& canvas, const ui::TRect& rect, bool checked, ui::TColor brush, ui::TColor pen) {
  DrawSquareBox(canvas, rect, pen, brush);
  if (!checked) return;
  const ui::TRect box = SquareOf(rect);
  // The mark gets the middle half of the box's height.
  const int quarter = box.Height() / 4;
  DrawCheckMark(canvas, {box.Left, box.Top + quarter, box.Right, box.Bottom - quarter}, 2, pen);
}

void DrawCheckBox(ui::TCanvas& canvas, const ui::TRect& rect, bool checked) {
  DrawCheckBoxEx(canvas, rect, checked, ui::clDefault, ui::clBlack);
}

void DrawCentredText(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, ui::TColor brush,
                     ui::TColor pen) {
  TCanvasColours saved(canvas);
  saved.Brush(brush);
  saved.Pen(pen);
  saved.Font(pen);
  // One pixel in, so that the text keeps off the border DrawNumberBox has just drawn.
  const ui::TRect r = Shrink(rect, 1);
  const ui::TPoint size = canvas.TextExtent(text);
  // Text larger than the cell starts at the left or top edge instead of at a negative offset.
  const int dx = std::max(0, (r.Width() - size.X) / 2 - 1), dy = std::max(0, (r.Height() - size.Y) / 2 - 1);
  canvas.TextRect(r, r.Left + dx, r.Top + dy, text);
}

void DrawNumberBox(ui::TCanvas& canvas, const ui::TRect& rect, int number, ui::TColor brush, ui::TColor pen) {
  DrawSquareBox(canvas, rect, pen, brush);
  DrawCentredText(canvas, SquareOf(rect), std::to_string(number), brush, pen);
}

void DrawArrow(ui::TCanvas& canvas, int direction, const ui::TRect& rect, ui::TColor color) {
  const ui::TRect r = Shrink(rect, 1);
  const int midX = r.Left + r.Width() / 2, midY = r.Top + r.Height() / 2;
  std::vector<ui::TPoint> points;
  switch (direction) {
    case 0: points = {{r.Left, midY}, {r.Right, r.Top}, {r.Right, r.Bottom}}; break;
    case 1: points = {{r.Right, midY}, {r.Left, r.Top}, {r.Left, r.Bottom}}; break;
    case 2: points = {{midX, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}}; break;
    case 3: points = {{midX, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}}; break;
    default: return;
  }
  TCanvasColours saved(canvas);
  // FilledPolygon saves and restores this width of 1; the outer scope then brings back the
  // caller's width.
  canvas.Pen.Width = 1;
  FilledPolygon(canvas, points, color);
}

void DrawArrowButton(ui::TCanvas& canvas, int direction, const ui::TRect& rect, ui::TColor brush, ui::TColor pen) {
  const ui::TRect square = LargestCentredSquare(rect);
  {
    // This scope ends before the arrow is drawn; otherwise an arrow given clDefault would take the
    // button face's brush.
    TCanvasColours saved(canvas);
    saved.Brush(brush);
    canvas.FillRect(square);
  }
  DrawArrow(canvas, direction, Shrink(square, 3), pen);
}

void DrawTextWithArrow(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, ui::TColor brush,
                       ui::TColor pen, int direction) {
  const int textWidth = canvas.TextWidth(text), arrowSide = canvas.TextHeight("A");
  // The added "i" gives the box a line's height even when the text is empty.
  const ui::TRect box = CentreRect(rect, {textWidth + canvas.TextWidth("A"), canvas.TextHeight(text + "i") + 2});
  {
    TCanvasColours saved(canvas);
    saved.Brush(brush);
    saved.Font(pen);
    canvas.FillRect(box);
    canvas.TextRect(box, box.Left, box.Top + 1, text);
  }
  const int top = box.Top + (box.Height() - arrowSide) / 2, left = box.Left + textWidth;
  DrawArrow(canvas, direction, {left, top, left + arrowSide, top + arrowSide}, pen);
}

// Right and bottom bounds are exclusive, hence the - 1 below. An edge outside the clip is skipped,
// not moved to its border: with a cell 0..100 wide and a clip of 50..80, only the rows are drawn,
// from 50 to 80. Later edges paint over earlier ones where they meet.
void DrawEdges(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& clip, const ui::TColor (&colors)[4],
               int flags) {
  TCanvasColours saved(canvas);
  const int top = std::max(rect.Top, clip.Top), bottom = std::min(rect.Bottom, clip.Bottom);
  const int left = std::max(rect.Left, clip.Left), right = std::min(rect.Right, clip.Right);
  auto column = [&](int x, ui::TColor color) {
    if (x < clip.Left || x >= clip.Right || top >= bottom) return;
    saved.Pen(color);
    Segment(canvas, {x, top}, {x, bottom});
  };
  auto row = [&](int y, ui::TColor color) {
    if (y < clip.Top || y >= clip.Bottom || left >= right) return;
    saved.Pen(color);
    Segment(canvas, {left, y}, {right, y});
  };
  if (flags & 1) column(rect.Left, colors[0]);
  if (flags & 2) row(rect.Top, colors[1]);
  if (flags & 4) column(rect.Right - 1, colors[2]);
  if (flags & 8) row(rect.Bottom - 1, colors[3]);
}

void DrawBevel(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& clip, bool raised) {
  // Light falls from the top left; swapping the two colours makes the same frame look sunk.
  const ui::TColor light = raised ? clBtnHighlight : clBtnShadow, dark = raised ? clBtnShadow : clBtnHighlight;
  DrawEdges(canvas, rect, clip, {light, light, dark, dark}, 15);
}

void DrawHeaderCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, bool enabled,
                    ui::TColor brush, int indent) {
  {
    TCanvasColours saved(canvas);
    saved.Brush(brush);
    saved.Font(enabled ? ui::clWindowText : clBtnShadow);
    const int top = rect.Top + std::max(0, (rect.Height() - canvas.TextHeight(text)) / 2);
    canvas.TextRect(rect, rect.Left + indent, top, text);
  }
  // Comes after the text, which is drawn across the whole cell and could cover the edges.
  DrawBevel(canvas, rect, rect, true);
}

ui::TRect DrawButtonCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& caption, bool pressed,
                         int glyphWidth) {
  const int shift = pressed ? 1 : 0;
  ui::TRect glyph;
  {
    TCanvasColours saved(canvas);
    saved.Brush(ui::clBtnFace);
    canvas.FillRect(rect);
    saved.Font(ui::clWindowText);
    const ui::TRect inner = Shrink(rect, 2);
    int left = inner.Left + 2 + shift;
    if (glyphWidth > 0) {
      // A glyph taller than the face is reduced, and the caption then follows the reduced side.
      // For a cell {0, 0, 80, 24} with glyphWidth 16, not pressed, the glyph is {4, 4, 20, 20} and
      // the caption starts at 22.
      const int side = std::min(glyphWidth, inner.Height());
      const int top = inner.Top + (inner.Height() - side) / 2 + shift;
      glyph = {left, top, left + side, top + side};
      left += side + 2;
    }
    const int top = inner.Top + std::max(0, (inner.Height() - canvas.TextHeight(caption)) / 2) + shift;
    canvas.TextRect(inner, left, top, caption);
  }
  DrawBevel(canvas, rect, rect, !pressed);
  return glyph;
}

void DrawPlusGlyph(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color) {
  const ui::TRect s = LargestCentredSquare(rect);
  // Top left corner of the square where the bars cross: side 11 and thickness 3 put it 4 pixels
  // in, leaving equal arms of 4.
  const int x = s.Left + (s.Width() - thickness) / 2, y = s.Top + (s.Height() - thickness) / 2;
  const int x2 = x + thickness, y2 = y + thickness;
  FilledPolygon(canvas,
                {{x, s.Top}, {x2, s.Top}, {x2, y}, {s.Right, y}, {s.Right, y2}, {x2, y2},
                 {x2, s.Bottom}, {x, s.Bottom}, {x, y2}, {s.Left, y2}, {s.Left, y}, {x, y}},
                color);
}

// The bar spans the full width given, whereas the plus keeps to a centred square; pass a square
// for the two to match.
void DrawMinusGlyph(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color) {
  const int y = rect.Top + (rect.Height() - thickness) / 2;
  FilledPolygon(canvas, {{rect.Left, y}, {rect.Right, y}, {rect.Right, y + thickness}, {rect.Left, y + thickness}},
                color);
}

}  // namespace coreui
