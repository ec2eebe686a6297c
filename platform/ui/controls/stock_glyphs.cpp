/*
 * Gives each stock glyph the name under which the desktop's icon theme knows it, and builds
 * glyph-only edit buttons from those pictures.
 */
#include "platform/ui/controls/stock_glyphs.h"

namespace ui {

// The names are string literals, so the returned pointer stays valid for the whole run and is not
// to be freed. Undo and CancelEdit share one icon.
const char* StockIconName(TStockGlyph glyph) {
  switch (glyph) {
    case TStockGlyph::Ok: return "emblem-default";
    case TStockGlyph::Cancel: return "process-stop";
    case TStockGlyph::Close: return "window-close";
    case TStockGlyph::LookUp: return "edit-find";
    case TStockGlyph::Search: return "system-search";
    case TStockGlyph::Clear: return "edit-delete";
    case TStockGlyph::Undo: return "edit-undo";
    case TStockGlyph::Output: return "x-office-spreadsheet";
    case TStockGlyph::First: return "go-first";
    case TStockGlyph::Prior: return "go-previous";
    case TStockGlyph::Next: return "go-next";
    case TStockGlyph::Last: return "go-last";
    case TStockGlyph::Insert: return "list-add";
    case TStockGlyph::Delete: return "list-remove";
    case TStockGlyph::Edit: return "accessories-text-editor";
    case TStockGlyph::Post: return "document-save";
    case TStockGlyph::CancelEdit: return "edit-undo";
    case TStockGlyph::Refresh: return "view-refresh";
    case TStockGlyph::Print: return "document-print";
    case TStockGlyph::Preview: return "document-print-preview";
    case TStockGlyph::Save: return "document-save-as";
    case TStockGlyph::ZoomIn: return "zoom-in";
    case TStockGlyph::ZoomOut: return "zoom-out";
    case TStockGlyph::WholePage: return "zoom-fit-best";
    case TStockGlyph::PageWidth: return "zoom-original";
    case TStockGlyph::Help: return "help-browser";
  }
  // Reached only by a value outside the enumeration, such as a cast integer, since the switch
  // names every enumerator and has no default.
  return "";
}

TEditButton GlyphButton(TStockGlyph glyph, const std::string& hint) {
  TEditButton button;
  button.Kind = TEditButtonKind::bkGlyph;
  button.Hint = hint;
  // Asks for 14 pixels instead of StockGlyph's default of 16.
  button.Glyph = StockGlyph(glyph, 14);
  return button;
}

}  // namespace ui
