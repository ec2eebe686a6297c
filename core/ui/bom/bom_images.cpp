/*
 * Draws the bill-of-material glyphs in code and serves them from one image list made on first use.
 * An ordinal of TBomImageKind is at once the number DrawNormal switches on and the position in the
 * list, which is why GetImageList adds the kinds in ascending order. Glyph draws the even kind
 * and, for the odd one after it, combines the same picture with a selection mark. The index
 * functions rely on that pairing and add 1 for the highlighted form.
 */
#include "core/ui/bom/bom_images.h"

#include "core/ui/icons/glyph_raster.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"

namespace coreui {

namespace {

constexpr int kSize = TGlyphRaster::kSize;
using TRaster = TGlyphRaster;

// ---- The glyphs

const TRgba kInk = Rgb(0x303030), kWhite = Rgb(0xFFFFFF), kPaper = Rgb(0xFAFAF4);

void TypeBox(TRaster& r, uint32_t colour, char letter, bool dashed = false) {
  const TRgba fill = Rgb(colour);
  r.Box(1, 1, 14, 14, fill, kInk);
  // Breaks the frame by painting every third pixel of the four sides in the fill colour: positions
  // 2, 5, 8 and 11.
  if (dashed)
    for (int i = 2; i < 14; i += 3) {
      r.Set(i, 1, fill), r.Set(1, i, fill), r.Set(i, 14, fill), r.Set(14, i, fill);
    }
  r.Letter(letter, 5, 3, kWhite);
}

// Takes 9 by 12 pixels from its top-left corner, with four text lines at rows y+3, y+5, y+7 and
// y+9.
void Page(TRaster& r, int x, int y) {
  r.Box(x, y, x + 8, y + 11, kPaper, kInk);
  for (int row = y + 3; row < y + 10; row += 2) r.Line(x + 2, row, x + 6, row, Rgb(0x8090A0));
}

void Cube(TRaster& r, int x, int y, int size, uint32_t colour) {
  r.Box(x, y, x + size, y + size, Rgb(colour), kInk);
  r.Line(x + 1, y + 1, x + size - 1, y + 1, Rgb(0xFFFFFF));
}

// A shaft three pixels high and a head of four columns that shrink by two pixels each: 9, 7, 5 and
// 3 high. The head begins one row above y, so y must be at least 1 to stay inside the picture.
void Chevron(TRaster& r, int x, int y, TRgba c) {
  r.Fill(x, y + 2, x + 5, y + 4, c);
  for (int i = 0; i < 4; ++i) r.Line(x + 5 + i, y + i - 1, x + 5 + i, y + 7 - i, c);
}

// The stroke is drawn twice, the second time one pixel lower, to make it two pixels thick.
void Tick(TRaster& r, int x, int y, TRgba c) {
  r.Line(x, y + 2, x + 2, y + 4, c);
  r.Line(x + 2, y + 4, x + 6, y, c);
  r.Line(x, y + 3, x + 2, y + 5, c);
  r.Line(x + 2, y + 5, x + 6, y + 1, c);
}

// The stem goes first, so that the disc covers its upper end.
void Pin(TRaster& r, int x, int y, uint32_t colour) {
  r.Line(x, y + 2, x, y + 6, kInk);
  r.Disc(x, y, 2, Rgb(colour));
}

// Takes the even ordinal of a kind and draws nothing for other numbers. The case labels are
// ordinals of TBomImageKind, so moving a member of the enum means renumbering them here.
void DrawNormal(TRaster& r, int base) {
  switch (base) {
    case 0: TypeBox(r, 0x2F6DB5, 'B'); break;
    case 2: TypeBox(r, 0x8A8A8A, 'P', true); break;
    case 4: TypeBox(r, 0x2E9445, 'F'); break;
    case 6: TypeBox(r, 0xD9822B, 'C'); break;
    case 8: TypeBox(r, 0x7B4FA8, 'S'); break;
    case 10:  // revisions: a stack of pages
      // Drawn from back to front: each later page covers part of the one before it.
      Page(r, 6, 0);
      Page(r, 3, 2);
      Page(r, 0, 4);
      break;
    case 12:  // archived: a page filed into a box
      Page(r, 1, 0);
      r.Box(6, 9, 15, 15, Rgb(0xA07040), kInk);
      r.Line(9, 11, 12, 11, kInk);
      break;
    case 14:  // current: a page with a tick
      Page(r, 1, 0);
      Tick(r, 8, 9, Rgb(0x1E9E3A));
      break;
    case 16:  // pending: a page with a clock
      Page(r, 1, 0);
      r.Disc(11, 11, 4, Rgb(0xE8B820));
      r.Line(11, 8, 11, 11, kInk);
      r.Line(11, 11, 13, 12, kInk);
      break;
    case 18:  // sequences: steps joined into a route
      r.Box(0, 1, 4, 5, Rgb(0x2A9D9D), kInk);
      r.Box(6, 6, 10, 10, Rgb(0x2A9D9D), kInk);
      r.Box(11, 11, 15, 15, Rgb(0x2A9D9D), kInk);
      r.Line(4, 3, 8, 3, kInk), r.Line(8, 3, 8, 6, kInk);
      r.Line(10, 8, 13, 8, kInk), r.Line(13, 8, 13, 11, kInk);
      break;
    case 20: Chevron(r, 2, 4, Rgb(0x2A9D9D)); break;  // a sequence
    case 22:  // tasks: a clipboard list
      r.Box(2, 1, 13, 15, kPaper, kInk);
      r.Fill(5, 0, 10, 2, Rgb(0x707070));
      // Three entries, at rows 5, 8 and 11, each a small square with a line beside it.
      for (int row = 5; row <= 12; row += 3) {
        r.Fill(4, row, 5, row + 1, Rgb(0x2F6DB5));
        r.Line(7, row, 11, row, kInk);
      }
      break;
    case 24:  // a task: a ticked box
      r.Box(2, 2, 13, 13, kPaper, kInk);
      Tick(r, 4, 5, Rgb(0x2F6DB5));
      break;
    case 26:  // components: a pile of parts
      Cube(r, 0, 7, 7, 0xC99A3C);
      Cube(r, 8, 7, 7, 0x5C8FC8);
      Cube(r, 4, 0, 7, 0x6CAF5A);
      break;
    case 28:  // a descriptor: a tag
      r.Fill(4, 3, 14, 12, Rgb(0xF2D15C));
      // Builds the pointed end column by column, from 10 pixels high at x 4 to 2 pixels at x 0,
      // where the outline below meets it in rows 7 and 8.
      for (int i = 0; i < 5; ++i) r.Line(4 - i, 3 + i, 4 - i, 12 - i, Rgb(0xF2D15C));
      r.Line(4, 3, 14, 3, kInk), r.Line(4, 12, 14, 12, kInk), r.Line(14, 3, 14, 12, kInk);
      r.Line(0, 7, 4, 3, kInk), r.Line(0, 8, 4, 12, kInk);
      r.Disc(5, 7, 1, kInk);
      break;
    case 30: Cube(r, 1, 1, 13, 0x2F6DB5), r.Letter('M', 5, 3, kWhite); break;
    case 32: Cube(r, 1, 1, 13, 0x2E9445), r.Letter('P', 5, 3, kWhite); break;
    case 34: Cube(r, 1, 1, 13, 0x9A9A9A), r.Letter('?', 5, 3, kWhite); break;
    case 36:  // references: a row of markers
      Pin(r, 3, 3, 0xD03A3A);
      Pin(r, 8, 6, 0xD03A3A);
      Pin(r, 13, 3, 0xD03A3A);
      r.Line(0, 14, 15, 14, kInk);
      break;
    case 38: Pin(r, 8, 5, 0xD03A3A), r.Line(4, 13, 12, 13, kInk); break;  // a reference
    case 40:  // outputs: a box with a part leaving it
      r.Box(0, 4, 9, 14, Rgb(0x7B4FA8), kInk);
      Chevron(r, 6, 1, Rgb(0xE08A1E));
      break;
    default: break;
  }
}

// A highlighted glyph lies on the selection mark: a light fill with a strong frame.
TRaster Glyph(TBomImageKind kind) {
  const int index = static_cast<int>(kind);
  TRaster normal;
  // Clearing the lowest bit gives the normal kind of a pair: 21 draws as 20, and the set bit then
  // asks for the mark.
  DrawNormal(normal, index & ~1);
  if ((index & 1) == 0) return normal;
  TRaster marked;
  marked.Box(0, 0, 15, 15, Rgb(0xCDE6FF), Rgb(0x1C6ED8));
  marked.Underlay(normal);
  return marked;
}

// Returns the pointer itself by reference, so that GetImageList can fill it. The list inside is
// not made until then.
std::unique_ptr<ui::TImageList>& SharedList() {
  static std::unique_ptr<ui::TImageList> list;
  return list;
}

}  // namespace

std::string TBomImages::GlyphPng(TBomImageKind kind) { return Glyph(kind).Png(); }

int TBomImages::AddGlyph(ui::TImageList& images, TBomImageKind kind) { return Glyph(kind).AddTo(images); }

ui::TImageList& TBomImages::GetImageList() {
  auto& list = SharedList();
  if (!list) {
    // The list is completed before it is stored, so an error while drawing leaves no half-filled
    // list and the next call starts again.
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = kSize;
    for (int i = 0; i < BomImageCount; ++i) AddGlyph(*made, static_cast<TBomImageKind>(i));
    list = std::move(made);
  }
  return *list;
}

// Types without a case, bmtBom among them, take the plain bill glyph. A highlighted phantom gives
// 2 + 1 = 3.
int TBomImages::BomTypeImageIndex(TBomType type, bool highlighted) {
  TBomImageKind kind = TBomImageKind::BOMBOMBMP;
  switch (type) {
    case TBomType::bmtFormula: kind = TBomImageKind::BOMBATCHBMP; break;
    case TBomType::bmtCustom: kind = TBomImageKind::BOMCUSTBMP; break;
    case TBomType::bmtPhantom: kind = TBomImageKind::BOMPHANTBMP; break;
    case TBomType::bmtSecondary: kind = TBomImageKind::BOMSECOUTBMP; break;
    default: break;
  }
  return ImageIndexOf(kind) + (highlighted ? 1 : 0);
}

// A status that is neither current nor archived shows as pending. A highlighted current revision
// gives 14 + 1 = 15.
int TBomImages::MethodStatusImageIndex(TBomMethodStatus status, bool highlighted) {
  TBomImageKind kind = TBomImageKind::REVPENDBMP;
  if (status == TBomMethodStatus::bmsCurrent) kind = TBomImageKind::REVCURBMP;
  if (status == TBomMethodStatus::bmsArchived) kind = TBomImageKind::REVARCHBMP;
  return ImageIndexOf(kind) + (highlighted ? 1 : 0);
}

void TBomImages::DrawImageText(ui::TCanvas& canvas, const ui::TRect& rect, int imageIndex, ui::TColor background,
                               const std::string& text) {
  const ui::TImageList& images = GetImageList();
  canvas.Brush.Color = background;
  canvas.FillRect(rect);
  images.Draw(canvas, rect.Left, rect.Top, imageIndex);
  if (text.empty()) return;
  ui::TRect textRect = rect;
  // With pictures 16 wide the text starts 21 pixels from the left edge. A rectangle of 21 pixels
  // or less gets the glyph alone, because the check below finds no room.
  textRect.Left = rect.Left + images.Width + 5;
  if (textRect.Left < textRect.Right) canvas.TextRect(textRect, textRect.Left, textRect.Top, text);
}

}  // namespace coreui
