#pragma once
// Sizes of text on the screen in pixels (96 per inch), for the dialogs that size themselves to their text.
#include <string>
#include <string_view>

#include "platform/ui/model/control.h"
#include "platform/ui/model/text_metrics.h"

namespace coreui {

using ui::TextHeightPx;
using ui::TextWidthPx;
// A caption as drawn: "&&" shows one '&', a single '&' marks the next character as the accelerator.
std::string StripAccelerator(std::string_view caption);
char32_t AcceleratorOf(std::string_view caption);  // 0 when the caption has none
// The size the text needs: tabs expanded to stops of eight average characters; with wordWrap, lines broken
// between words so that none is wider than maxWidth (a single longer word stands on its own line).
ui::TPoint MeasureText(const ui::TFont& font, std::string_view text, int maxWidth, bool wordWrap);

}  // namespace coreui
