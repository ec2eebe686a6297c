#pragma once
// Sizes of text on the screen in pixels (96 per inch), from the font metrics the report engine lays out
// with, so a canvas without a renderer's measurer and the dialogs that size themselves agree.
#include <string_view>

#include "platform/ui/model/control.h"

namespace ui {

int TextWidthPx(const TFont& font, std::string_view text);
int TextHeightPx(const TFont& font);  // one line

}  // namespace ui
