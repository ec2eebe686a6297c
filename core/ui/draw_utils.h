#pragma once
#include <cstdint>
#include <optional>

#include "platform/ui/control.h"

namespace coreui {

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
inline int MinInt(int a, int b) { return a < b ? a : b; }
inline int MaxInt(int a, int b) { return a > b ? a : b; }
inline bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace coreui
