#include "areas/mrp/mrp_images.h"

#include <memory>

#include "core/ui/icons/glyph_raster.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

namespace {

using coreui::Rgb;
using coreui::TGlyphRaster;
using coreui::TRgba;

const TRgba kGlyphInk = Rgb(0x303030), kGlyphWhite = Rgb(0xFFFFFF), kGlyphPaper = Rgb(0xFAFAF4);
const TRgba kGlyphRed = Rgb(0xD03A3A), kGlyphGreen = Rgb(0x2E9445), kGlyphBlue = Rgb(0x2F6DB5), kGlyphAmber = Rgb(0xE8B820);

void Tick(TGlyphRaster& r, int x, int y, TRgba c) {
  for (int d = 0; d < 2; ++d) {
    r.Line(x, y + 3 + d, x + 2, y + 5 + d, c);
    r.Line(x + 2, y + 5 + d, x + 7, y + d, c);
  }
}

void Clock(TGlyphRaster& r, TRgba face) {
  r.Disc(7, 8, 7, kGlyphInk);
  r.Disc(7, 8, 6, face);
  r.Disc(7, 8, 4, kGlyphWhite);
  r.Line(7, 5, 7, 8, kGlyphInk);
  r.Line(7, 8, 9, 9, kGlyphInk);
}

void Flag(TGlyphRaster& r, TRgba c) {
  r.Line(3, 1, 3, 15, kGlyphInk);
  r.Box(4, 1, 13, 8, c, kGlyphInk);
}

void Cross(TGlyphRaster& r, int x0, int y0, int x1, int y1, TRgba c) {
  for (int d = 0; d < 2; ++d) {
    r.Line(x0 + d, y0, x1 + d, y1, c);
    r.Line(x1 + d, y0, x0 + d, y1, c);
  }
}

TGlyphRaster Draw(TMrpImage image) {
  TGlyphRaster r;
  switch (image) {
    case TMrpImage::Dependencies:  // two links of a chain
      r.Box(1, 5, 8, 10, kGlyphWhite, kGlyphBlue), r.Frame(2, 6, 7, 9, kGlyphBlue);
      r.Box(7, 5, 14, 10, kGlyphWhite, kGlyphBlue), r.Frame(8, 6, 13, 9, kGlyphBlue);
      r.Fill(5, 7, 10, 8, kGlyphBlue);
      break;
    case TMrpImage::StockStatus:  // a bar chart
      r.Line(1, 14, 14, 14, kGlyphInk), r.Line(1, 1, 1, 14, kGlyphInk);
      r.Fill(3, 8, 5, 13, kGlyphBlue), r.Fill(7, 4, 9, 13, kGlyphGreen), r.Fill(11, 10, 13, 13, kGlyphAmber);
      break;
    case TMrpImage::Error:
      r.Disc(7, 7, 7, kGlyphRed);
      Cross(r, 4, 4, 10, 10, kGlyphWhite);
      break;
    case TMrpImage::Warning:  // a yellow triangle with its mark
      for (int y = 1; y <= 14; ++y) r.Line(7 - (y - 1) / 2, y, 8 + (y - 1) / 2, y, kGlyphAmber);
      r.Fill(7, 5, 8, 10, kGlyphInk), r.Fill(7, 12, 8, 13, kGlyphInk);
      break;
    case TMrpImage::Review:  // a note with a pencil
      r.Box(1, 1, 11, 14, kGlyphPaper, kGlyphInk);
      for (int y = 4; y <= 11; y += 3) r.Line(3, y, 9, y, Rgb(0x8090A0));
      for (int d = 0; d < 2; ++d) r.Line(8 + d, 13, 14 + d, 5, Rgb(0xD9822B));
      break;
    case TMrpImage::Move: coreui::DrawArrows(r, kGlyphBlue); break;
    case TMrpImage::Available:
    case TMrpImage::AvailableLater:
      r.Box(1, 1, 14, 14, image == TMrpImage::Available ? kGlyphGreen : Rgb(0x8CC79A), kGlyphInk);
      Tick(r, 4, 4, kGlyphWhite);
      break;
    case TMrpImage::Shortage:
    case TMrpImage::ShortageLater:
      r.Box(1, 1, 14, 14, image == TMrpImage::Shortage ? kGlyphRed : Rgb(0xE8A0A0), kGlyphInk);
      r.Fill(4, 7, 11, 8, kGlyphWhite);
      break;
    case TMrpImage::PriorityLate: Flag(r, kGlyphRed); break;
    case TMrpImage::PriorityOnTime: Flag(r, kGlyphGreen); break;
    case TMrpImage::Labor:  // a worker: head and shoulders
      r.Disc(7, 4, 3, Rgb(0xE0B080));
      r.Fill(2, 9, 13, 15, kGlyphBlue);
      r.Fill(3, 8, 12, 8, kGlyphBlue);
      break;
    case TMrpImage::RemDaysLate: Clock(r, kGlyphRed); break;
    case TMrpImage::RemDaysOnTime: Clock(r, kGlyphGreen); break;
    case TMrpImage::Refresh: return coreui::RefreshGlyph(false);
    case TMrpImage::RefreshLit: return coreui::RefreshGlyph(true);
    case TMrpImage::Start:  // a play mark
      for (int x = 4; x <= 12; ++x) r.Line(x, 2 + (x - 4) * 6 / 8, x, 13 - (x - 4) * 6 / 8, kGlyphGreen);
      break;
    case TMrpImage::Continue:  // an hourglass
      r.Line(3, 1, 12, 1, kGlyphInk), r.Line(3, 14, 12, 14, kGlyphInk);
      for (int y = 2; y <= 7; ++y) r.Line(3 + (y - 2), y, 12 - (y - 2), y, y < 5 ? kGlyphPaper : kGlyphAmber);
      for (int y = 8; y <= 13; ++y) r.Line(3 + (13 - y), y, 12 - (13 - y), y, kGlyphAmber);
      break;
    case TMrpImage::Complete: Tick(r, 3, 4, kGlyphGreen); break;
    case TMrpImage::Cto:  // a box with a C: built to order
      r.Box(1, 1, 14, 14, Rgb(0xD9822B), kGlyphInk);
      r.Letter('C', 5, 3, kGlyphWhite);
      break;
    case TMrpImage::Forecast:
      r.Line(1, 14, 14, 14, kGlyphInk), r.Line(1, 1, 1, 14, kGlyphInk);
      for (int d = 0; d < 2; ++d) r.Line(2, 12 - d, 6, 8 - d, kGlyphBlue), r.Line(6, 8 - d, 9, 10 - d, kGlyphBlue),
                                  r.Line(9, 10 - d, 14, 3 - d, kGlyphBlue);
      break;
    case TMrpImage::LeadTimeTree:
      r.Box(5, 0, 10, 4, kGlyphGreen, kGlyphInk);
      r.Line(7, 5, 7, 8, kGlyphInk), r.Line(2, 8, 13, 8, kGlyphInk), r.Line(2, 8, 2, 10, kGlyphInk), r.Line(13, 8, 13, 10, kGlyphInk);
      r.Box(0, 11, 5, 15, kGlyphBlue, kGlyphInk), r.Box(10, 11, 15, 15, kGlyphBlue, kGlyphInk);
      break;
    case TMrpImage::JobDays:  // a calendar leaf
      r.Box(1, 2, 14, 15, kGlyphPaper, kGlyphInk);
      r.Fill(1, 2, 14, 5, kGlyphRed);
      for (int y = 7; y <= 13; y += 3)
        for (int x = 3; x <= 12; x += 3) r.Fill(x, y, x + 1, y + 1, kGlyphInk);
      break;
  }
  return r;
}

}  // namespace

ui::TImageList& TMrpImages::GetImageList() {
  static std::unique_ptr<ui::TImageList> list;
  return coreui::GlyphList(list, MrpImageCount, [](int i) { return Draw(static_cast<TMrpImage>(i)); });
}

int ReviewPicture(int review) {
  if (review == 1) return TMrpImages::Index(TMrpImage::Review);
  return review == 2 ? TMrpImages::Index(TMrpImage::Complete) : -1;
}

void ShowImageColumn(ui::TGridColumn* column, std::function<int(int value)> picture, bool keepText) {
  column->Images = &TMrpImages::GetImageList();
  column->OnCustomDrawCell = [before = column->OnCustomDrawCell, picture = std::move(picture), keepText](
                                 ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    if (before) before(grid, info);  // the column's colours stay
    info.ImageIndex = info.Value.IsNull() ? -1 : picture(info.Value.AsInteger());
    if (!keepText) info.Text.clear();
  };
}

}  // namespace mrp
