#include "platform/ui/model/text_metrics.h"

#include <cmath>

#include "platform/report/font_metrics.h"

namespace ui {

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;

rpt::TppFont ReportFont(const TFont& font) {
  rpt::TppFont f;
  f.Name = font.Name;
  f.Size = font.Size;
  f.Style = font.Style & (fsBold | fsItalic);
  return f;
}

}  // namespace

int TextWidthPx(const TFont& font, std::string_view text) {
  return static_cast<int>(std::lround(rpt::TextWidthPt(ReportFont(font), text) * kPixelsPerPoint));
}

int TextHeightPx(const TFont& font) { return static_cast<int>(std::ceil(font.Size * kPixelsPerPoint * 1.15)); }

}  // namespace ui
