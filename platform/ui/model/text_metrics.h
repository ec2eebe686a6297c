#pragma once
// Sizes of text on the screen in pixels, from the font metrics the report engine lays out with. The Qt
// rendering draws every control in fonts of the same widths (metric-compatible font files) at the same whole
// pixel size, so a layout measured here fits on the screen, and canvases and self-sizing dialogs agree.
#include <string_view>

#include "platform/ui/model/control.h"

namespace ui {

// The font's size in whole pixels, as a screen of 96 pixels an inch draws it.
int FontPixelSize(const TFont& font);
int TextWidthPx(const TFont& font, std::string_view text);
int TextHeightPx(const TFont& font);  // one line

}  // namespace ui
