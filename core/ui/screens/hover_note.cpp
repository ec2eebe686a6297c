/*
 * Builds an information picture with a hidden text panel and wires the picture's mouse events, so
 * that entering shows the panel and leaving hides it. MakeHoverNote lays out the controls once;
 * each mouse entry goes through ShowNoteBelow, which works out the place again from the picture's
 * current bounds. The handlers hold plain pointers, so the panel must live as long as the picture
 * can raise events.
 */
#include "core/ui/screens/hover_note.h"

#include <algorithm>
#include <exception>

#include "core/data/modules/vyx_error.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/screens/control_makers.h"

namespace coreui {

namespace {

constexpr int kLineHeight = 16;

// A blue disc with a white "i".
TGlyphRaster InformationGlyph() {
  TGlyphRaster r;
  r.Disc(7, 7, 7, coreui::Rgb(0x2F6DB5));
  const TRgba white = coreui::Rgb(0xFFFFFF);
  r.Fill(7, 3, 8, 4, white);
  r.Fill(7, 6, 8, 11, white);
  r.Fill(6, 11, 9, 12, white);
  return r;
}

}  // namespace

THoverNote MakeHoverNote(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                         const std::string& title, const std::vector<std::string>& lines, int width,
                         bool alignRight) {
  THoverNote made;
  made.Image = PlaceControl<ui::TImage>(owner, parent, "img" + name, left, top, 16, 16);
  made.Image->LoadFromBytes(InformationGlyph().Png());
  // Four pixels of margin above and below the rows: a title with two lines gives 8 + 16 * 3 = 56.
  const int height = 8 + kLineHeight * static_cast<int>(lines.size() + (title.empty() ? 0 : 1));
  made.Note = PlaceControl<ui::TPanel>(owner, parent, "pnl" + name, left, top + 26, width, height);
  int y = 4;
  if (!title.empty()) {
    MakeLabel(owner, made.Note, "lbl" + name + "Title", title, 6, y, width - 12)->SetFontStyle(ui::fsBold);
    y += kLineHeight;
  }
  for (const std::string& line : lines) {
    MakeLabel(owner, made.Note, "", line, 6, y, width - 12);
    y += kLineHeight;
  }
  made.Note->SetVisible(false);
  // Copied out of made, which is a local and is gone when the handlers run.
  ui::TPanel* note = made.Note;
  ui::TImage* image = made.Image;
  image->OnMouseEnter = [image, note, alignRight](ui::TComponent*) {
    try {
      ShowNoteBelow(*image, *note, alignRight);
    } catch (const std::exception& e) {
      throw core::EVyxError("error in " + image->Name() + "MouseEnter " + e.what());
    }
  };
  image->OnMouseLeave = [note](ui::TComponent*) { note->SetVisible(false); };
  return made;
}

void ShowNoteBelow(const ui::TControl& anchor, ui::TPanel& note, bool alignRight) {
  int left = alignRight ? anchor.Left() + anchor.Width() - note.Width() : anchor.Left();
  // The limit at 0 is applied last, so a note wider than its parent starts at the left edge. With
  // a parent of 400 and a note of 150, a left of 300 becomes 250.
  if (const ui::TControl* parent = note.Parent()) left = std::max(0, std::min(left, parent->Width() - note.Width()));
  note.SetBounds(left, anchor.Top() + anchor.Height() + 10, note.Width(), note.Height());
  note.BringToFront();
  note.SetVisible(true);
}

}  // namespace coreui
