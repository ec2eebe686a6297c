#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/report/draw_page.h"
#include "platform/report/events.h"

namespace rpt {

// A value as text by a display format: number masks ("#,0.00;(#,0.00)", "$#,0.00") for numbers, date masks
// ("mm/dd/yyyy", "h:nn:ss") for dates and times; without a format numbers print in their shortest form and dates
// in the program's short date form (base::ShortDateText). Null prints as "".
std::string FormatValue(const base::Variant& value, TppDataType type, std::string_view displayFormat);
std::string FormatDateTime(std::string_view mask, base::TDateTime dt);

// Lines of text placed in a box: wrapped at word (or character) boundaries when asked, tab characters moved to the
// tab stops, each line aligned. Baselines start one ascent below `top`.
struct TTextBox {
  double Left = 0, Top = 0, Width = 0;
  TppTextAlignment Alignment = TppTextAlignment::taLeftJustified;
  bool WordWrap = false, CharWrap = false;
  std::vector<double> TabStops;  // millimetres from the box's left edge
};
std::vector<TDrawTextLine> LayoutText(const TppFont& font, std::string_view text, const TTextBox& box);
// The lines text wraps into in a given width.
std::vector<std::string> WrapLines(const TppFont& font, std::string_view text, double widthMm, bool wordWrap,
                                   bool charWrap);

}  // namespace rpt
