#include "platform/ui/model/text_metrics.h"

#include <algorithm>
#include <cmath>

#include "platform/report/font_metrics.h"

namespace ui {

int FontPixelSize(const TFont& font) { return std::max(1, static_cast<int>(std::lround(font.Size * 96.0 / 72.0))); }

int TextWidthPx(const TFont& font, std::string_view text) {
  if (text.empty() || font.Size <= 0) return 0;
  // Fonts are drawn at whole pixel sizes; the glyph advances scale with that size, not the point size.
  const double size = font.Size;
  const double em = rpt::TextWidthPt(font.Name, font.Style & (fsBold | fsItalic), size, text) / size;
  return static_cast<int>(std::ceil(em * FontPixelSize(font) - 0.05));
}

int TextHeightPx(const TFont& font) { return static_cast<int>(std::ceil(FontPixelSize(font) * 1.15)); }

}  // namespace ui
