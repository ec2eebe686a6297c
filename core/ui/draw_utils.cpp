/*
 * Shades colours by lightness and works out rectangles and points for drawing. AdjustLuma drives
 * the colour path: ColorToRgb resolves a system colour to a fixed RGB value, RgbToHls splits it,
 * the lightness is shifted and clamped, and HlsToRgb puts it together again. Two one-entry caches
 * spare repeated conversions. The geometry helpers share no state.
 */
#include "core/ui/draw_utils.h"

#include <algorithm>

#include "platform/ui/application.h"

namespace coreui {

namespace {
// Integer arithmetic throughout: the half-divisor terms of the formulas do the rounding.
constexpr int kHlsMax = 240, kRgbMax = 255, kUndefinedHue = kHlsMax * 2 / 3;

int Red(ui::TColor c) { return static_cast<int>(c & 0xFF); }
int Green(ui::TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(ui::TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
ui::TColor Rgb(int r, int g, int b) {
  return static_cast<ui::TColor>(r) | (static_cast<ui::TColor>(g) << 8) | (static_cast<ui::TColor>(b) << 16);
}

struct THlsCache {
  bool valid = false;
  ui::TColor rgb = 0;
  uint16_t h = 0, l = 0, s = 0;
};
struct TLumaCache {
  bool valid = false;
  ui::TColor color = 0, result = 0;
  int n = 0;
};
// Each thread has its own entry, so no lock is needed; valid keeps an unfilled entry from matching
// colour 0.
thread_local THlsCache hlsCache;
thread_local TLumaCache lumaCache;

// Gives one channel on the 0..240 scale for a hue shifted by -80, 0 or 80; one wrap is enough for
// an h of 0..240. The channel climbs from m1 to m2 over hues 0..40, holds to 120, falls back by
// 160, then stays at m1.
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
  // Drops the top byte of an ordinary colour. A system colour the switch does not list comes out
  // black.
  if ((color & ui::clSystemColor) != ui::clSystemColor) return color & 0xFFFFFF;
  switch (color) {
    case ui::clWindow: case ui::clHighlightText: return 0xFFFFFF;
    case ui::clBtnFace: return 0xF0F0F0;
    case ui::clHighlight: return 0xD77800;
    case ui::clGrayText: return 0x6D6D6D;
    case ui::clInfoBk: return 0xE1FFFF;
    default: return 0;
  }
}

void RgbToHls(ui::TColor rgb, uint16_t& h, uint16_t& l, uint16_t& s) {
  if (hlsCache.valid && hlsCache.rgb == rgb) {
    h = hlsCache.h, l = hlsCache.l, s = hlsCache.s;
    return;
  }
  const int r = Red(rgb), g = Green(rgb), b = Blue(rgb);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int L = ((mx + mn) * kHlsMax + kRgbMax) / (2 * kRgbMax), H, S;
  if (mx == mn) {
    S = 0;
    H = kUndefinedHue;
  } else {
    // Neither divisor can be 0: mx and mn differ, so their sum lies between 1 and 509.
    if (L <= kHlsMax / 2)
      S = ((mx - mn) * kHlsMax + (mx + mn) / 2) / (mx + mn);
    else
      S = ((mx - mn) * kHlsMax + (2 * kRgbMax - mx - mn) / 2) / (2 * kRgbMax - mx - mn);
    const int d = mx - mn;
    // Each channel's distance from the maximum, 0..40. Pure red gives 0, 40, 40, so H is 0;
    // magenta gives bd - gd = -40, which the wrap below turns into 200.
    const int rd = ((mx - r) * (kHlsMax / 6) + d / 2) / d, gd = ((mx - g) * (kHlsMax / 6) + d / 2) / d,
              bd = ((mx - b) * (kHlsMax / 6) + d / 2) / d;
    if (r == mx)
      H = bd - gd;
    else if (g == mx)
      H = kHlsMax / 3 + rd - bd;
    else
      H = kHlsMax * 2 / 3 + gd - rd;
    if (H < 0) H += kHlsMax;
    if (H > kHlsMax) H -= kHlsMax;
  }
  h = static_cast<uint16_t>(H), l = static_cast<uint16_t>(L), s = static_cast<uint16_t>(S);
  hlsCache = {true, rgb, h, l, s};
}

ui::TColor HlsToRgb(int h, int l, int s) {
  if (s == 0) {
    int v = (l * kRgbMax + kHlsMax / 2) / kHlsMax;
    return Rgb(v, v, v);
  }
  const int m2 =
      l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax : l + s - (l * s + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * l - m2;
  auto channel = [&](int hue) { return std::min(255, (HueToRgb(m1, m2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax); };
  return Rgb(channel(h + kHlsMax / 3), channel(h), channel(h - kHlsMax / 3));
}

// The cache key is the colour before it is resolved, together with n. clBtnFace (0xF0F0F0) has
// lightness 226: n = -20 gives 206 and grey 219, while n = 20 is clamped to 240 and gives white.
ui::TColor AdjustLuma(ui::TColor color, int n) {
  if (lumaCache.valid && lumaCache.color == color && lumaCache.n == n) return lumaCache.result;
  uint16_t h, l, s;
  RgbToHls(ColorToRgb(color), h, l, s);
  ui::TColor result = HlsToRgb(h, std::clamp(l + n, 0, 240), s);
  lumaCache = {true, color, result, n};
  return result;
}

ui::TRect WorkAreaFromTaskBar(const std::optional<ui::TRect>& taskBar, int screenWidth, int screenHeight) {
  if (!taskBar) return {0, 0, screenWidth, screenHeight};
  const ui::TRect& b = *taskBar;
  // The order matters: a bar on the right also reaches the screen's bottom, so Left is tested
  // before Bottom. On 1920x1080, a bar {0, 1040, 1920, 1080} leaves {0, 0, 1920, 1040}. An edge at
  // 0 or 1 counts as touching the screen's side.
  if (b.Top >= 2) return {0, 0, b.Right, b.Top};
  if (b.Left >= 2) return {0, 0, b.Left, b.Bottom};
  if (b.Bottom == screenHeight) return {b.Right, 0, screenWidth, b.Bottom};
  return {0, b.Bottom, b.Right, screenHeight};
}

void GetWorkAreaRect(ui::TRect& rect) { rect = ui::Screen().WorkAreaRect(); }

// A size larger than rect is cut to fit. An odd spare pixel goes to the right or bottom: 16 in a
// width of 101 leaves 42 and 43.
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

// An unknown direction returns the point unchanged; a negative n moves it the opposite way.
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

}  // namespace coreui
