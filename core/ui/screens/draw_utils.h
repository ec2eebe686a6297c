#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/control.h"

namespace coreui {

// System colours of the bevels, beside those platform/ui names.
constexpr ui::TColor clBtnShadow = ui::clSystemColor | 16, clBtnHighlight = ui::clSystemColor | 20;

// Colours as RGB (system colours resolved), HLS on the 0..240 scale.
ui::TColor ColorToRgb(ui::TColor color);
void RgbToHls(ui::TColor rgb, uint16_t& h, uint16_t& l, uint16_t& s);
ui::TColor HlsToRgb(int h, int l, int s);
ui::TColor AdjustLuma(ui::TColor color, int n);
inline ui::TColor AdjustColorLuma(ui::TColor color, int n) { return AdjustLuma(color, n); }

// The screen rectangle the task bar leaves free, from the bar's rectangle (none: the whole screen).
ui::TRect WorkAreaFromTaskBar(const std::optional<ui::TRect>& taskBar, int screenWidth, int screenHeight);
// The desktop's work area as the platform reports it.
void GetWorkAreaRect(ui::TRect& rect);

ui::TRect CentreRect(const ui::TRect& rect, ui::TPoint size);
ui::TRect CentredSquare(const ui::TRect& rect, int side);
ui::TRect LargestCentredSquare(const ui::TRect& rect);
ui::TPoint OffsetPoint(ui::TPoint point, int direction, int n);  // 0 left, 1 up, 2 right, 3 down

// Drawing. Each routine puts back the pen and brush colours (and pen width) it changed, also when it fails;
// given ui::clDefault for a colour it leaves the canvas's own colour in force.
void DrawRectFilled(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color);
void DrawRectFrame(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor color);
void DrawSquareBox(ui::TCanvas& canvas, const ui::TRect& rect, ui::TColor pen, ui::TColor brush);
void DrawCheckMark(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color);
void DrawCheckBoxEx(ui::TCanvas& canvas, const ui::TRect& rect, bool checked, ui::TColor brush, ui::TColor pen);
void DrawCheckBox(ui::TCanvas& canvas, const ui::TRect& rect, bool checked);
void DrawCentredText(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, ui::TColor brush,
                     ui::TColor pen);
void DrawNumberBox(ui::TCanvas& canvas, const ui::TRect& rect, int number, ui::TColor brush, ui::TColor pen);
// Arrow directions: 0 left, 1 right, 2 up, 3 down.
void DrawArrow(ui::TCanvas& canvas, int direction, const ui::TRect& rect, ui::TColor color);
void DrawArrowButton(ui::TCanvas& canvas, int direction, const ui::TRect& rect, ui::TColor brush, ui::TColor pen);
void DrawTextWithArrow(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, ui::TColor brush,
                       ui::TColor pen, int direction);
// Edge flags: 1 left, 2 top, 4 right, 8 bottom; colours in that order.
void DrawEdges(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& clip, const ui::TColor (&colors)[4],
               int flags);
void DrawBevel(ui::TCanvas& canvas, const ui::TRect& rect, const ui::TRect& clip, bool raised);
void DrawHeaderCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text, bool enabled,
                    ui::TColor brush, int indent);
// A button face filling the cell, raised, or sunk (its caption one pixel down and right) while pressed. The
// caption follows room for a glyph of glyphWidth pixels at the left; the glyph's square is returned, for the
// caller to draw in (empty when glyphWidth is 0).
ui::TRect DrawButtonCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& caption, bool pressed,
                         int glyphWidth = 0);
void DrawPlusGlyph(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color);
void DrawMinusGlyph(ui::TCanvas& canvas, const ui::TRect& rect, int thickness, ui::TColor color);

inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
inline bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace coreui
