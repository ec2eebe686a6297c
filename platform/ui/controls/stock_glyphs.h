#pragma once
// The pictures of the buttons screens share (OK and Cancel, Look Up, search and clear, the navigator's, the
// tool bars'), each drawn from its icon of the desktop's icon theme by the name the renderer looks it up by.
#include <string>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"

namespace ui {

enum class TStockGlyph {
  Ok, Cancel, Close, LookUp, Search, Clear, Undo, Output,
  First, Prior, Next, Last, Insert, Delete, Edit, Post, CancelEdit, Refresh,
  Print, Preview, Save, ZoomIn, ZoomOut, WholePage, PageWidth, Help,
};

// The freedesktop icon name of the glyph ("document-print").
const char* StockIconName(TStockGlyph glyph);
// The glyph as a picture `size` pixels square.
inline TPicture StockGlyph(TStockGlyph glyph, int size = 16) { return TPicture::ThemeIcon(StockIconName(glyph), size); }
// A button inside a button edit that shows the glyph alone (sized to the edit's height), with its hint as tooltip.
TEditButton GlyphButton(TStockGlyph glyph, const std::string& hint);

}  // namespace ui
