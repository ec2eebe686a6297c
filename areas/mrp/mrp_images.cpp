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

const TRgba kInk = Rgb(0x303030), kWhite = Rgb(0xFFFFFF), kPaper = Rgb(0xFAFAF4);
const TRgba kRed = Rgb(0xD03A3A), kGreen = Rgb(0x2E9445), kBlue = Rgb(0x2F6DB5), kAmber = Rgb(0xE8B820);

void Tick(TGlyphRaster& r, int x, int y, TRgba c) {
  for (int d = 0; d < 2; ++d) {
    r.Line(x, y + 3 + d, x + 2, y + 5 + d, c);
    r.Line(x + 2, y + 5 + d, x + 7, y + d, c);
  }
}

void Clock(TGlyphRaster& r, TRgba face) {
  r.Disc(7, 8, 7, kInk);
  r.Disc(7, 8, 6, face);
  r.Disc(7, 8, 4, kWhite);
  r.Line(7, 5, 7, 8, kInk);
  r.Line(7, 8, 9, 9, kInk);
}

void Flag(TGlyphRaster& r, TRgba c) {
  r.Line(3, 1, 3, 15, kInk);
  r.Box(4, 1, 13, 8, c, kInk);
}

void Cross(TGlyphRaster& r, int x0, int y0, int x1, int y1, TRgba c) {
  for (int d = 0; d < 2; ++d) {
    r.Line(x0 + d, y0, x1 + d, y1, c);
    r.Line(x1 + d, y0, x0 + d, y1, c);
  }
}

void Arrows(TGlyphRaster& r, TRgba c) {  // two arrows chasing round
  r.Line(3, 4, 11, 4, c), r.Line(3, 5, 11, 5, c);
  r.Line(9, 2, 12, 4, c), r.Line(9, 7, 12, 5, c);
  r.Line(4, 10, 12, 10, c), r.Line(4, 11, 12, 11, c);
  r.Line(6, 8, 3, 10, c), r.Line(6, 13, 3, 11, c);
}

TGlyphRaster Draw(TMrpImage image) {
  TGlyphRaster r;
  switch (image) {
    case TMrpImage::Dependencies:  // two links of a chain
      r.Box(1, 5, 8, 10, kWhite, kBlue), r.Frame(2, 6, 7, 9, kBlue);
      r.Box(7, 5, 14, 10, kWhite, kBlue), r.Frame(8, 6, 13, 9, kBlue);
      r.Fill(5, 7, 10, 8, kBlue);
      break;
    case TMrpImage::StockStatus:  // a bar chart
      r.Line(1, 14, 14, 14, kInk), r.Line(1, 1, 1, 14, kInk);
      r.Fill(3, 8, 5, 13, kBlue), r.Fill(7, 4, 9, 13, kGreen), r.Fill(11, 10, 13, 13, kAmber);
      break;
    case TMrpImage::Error:
      r.Disc(7, 7, 7, kRed);
      Cross(r, 4, 4, 10, 10, kWhite);
      break;
    case TMrpImage::Warning:  // a yellow triangle with its mark
      for (int y = 1; y <= 14; ++y) r.Line(7 - (y - 1) / 2, y, 8 + (y - 1) / 2, y, kAmber);
      r.Fill(7, 5, 8, 10, kInk), r.Fill(7, 12, 8, 13, kInk);
      break;
    case TMrpImage::Review:  // a note with a pencil
      r.Box(1, 1, 11, 14, kPaper, kInk);
      for (int y = 4; y <= 11; y += 3) r.Line(3, y, 9, y, Rgb(0x8090A0));
      for (int d = 0; d < 2; ++d) r.Line(8 + d, 13, 14 + d, 5, Rgb(0xD9822B));
      break;
    case TMrpImage::Move: Arrows(r, kBlue); break;
    case TMrpImage::Available:
    case TMrpImage::AvailableLater:
      r.Box(1, 1, 14, 14, image == TMrpImage::Available ? kGreen : Rgb(0x8CC79A), kInk);
      Tick(r, 4, 4, kWhite);
      break;
    case TMrpImage::Shortage:
    case TMrpImage::ShortageLater:
      r.Box(1, 1, 14, 14, image == TMrpImage::Shortage ? kRed : Rgb(0xE8A0A0), kInk);
      r.Fill(4, 7, 11, 8, kWhite);
      break;
    case TMrpImage::PriorityLate: Flag(r, kRed); break;
    case TMrpImage::PriorityOnTime: Flag(r, kGreen); break;
    case TMrpImage::Labor:  // a worker: head and shoulders
      r.Disc(7, 4, 3, Rgb(0xE0B080));
      r.Fill(2, 9, 13, 15, kBlue);
      r.Fill(3, 8, 12, 8, kBlue);
      break;
    case TMrpImage::RemDaysLate: Clock(r, kRed); break;
    case TMrpImage::RemDaysOnTime: Clock(r, kGreen); break;
    case TMrpImage::Refresh: Arrows(r, kGreen); break;
    case TMrpImage::RefreshLit:
      r.Fill(0, 0, 15, 15, Rgb(0xFFF176));
      Arrows(r, kRed);
      break;
    case TMrpImage::Start:  // a play mark
      for (int x = 4; x <= 12; ++x) r.Line(x, 2 + (x - 4) * 6 / 8, x, 13 - (x - 4) * 6 / 8, kGreen);
      break;
    case TMrpImage::Continue:  // an hourglass
      r.Line(3, 1, 12, 1, kInk), r.Line(3, 14, 12, 14, kInk);
      for (int y = 2; y <= 7; ++y) r.Line(3 + (y - 2), y, 12 - (y - 2), y, y < 5 ? kPaper : kAmber);
      for (int y = 8; y <= 13; ++y) r.Line(3 + (13 - y), y, 12 - (13 - y), y, kAmber);
      break;
    case TMrpImage::Complete: Tick(r, 3, 4, kGreen); break;
    case TMrpImage::Cto:  // a box with a C: built to order
      r.Box(1, 1, 14, 14, Rgb(0xD9822B), kInk);
      r.Letter('C', 5, 3, kWhite);
      break;
    case TMrpImage::Forecast:
      r.Line(1, 14, 14, 14, kInk), r.Line(1, 1, 1, 14, kInk);
      for (int d = 0; d < 2; ++d) r.Line(2, 12 - d, 6, 8 - d, kBlue), r.Line(6, 8 - d, 9, 10 - d, kBlue),
                                  r.Line(9, 10 - d, 14, 3 - d, kBlue);
      break;
    case TMrpImage::LeadTimeTree:
      r.Box(5, 0, 10, 4, kGreen, kInk);
      r.Line(7, 5, 7, 8, kInk), r.Line(2, 8, 13, 8, kInk), r.Line(2, 8, 2, 10, kInk), r.Line(13, 8, 13, 10, kInk);
      r.Box(0, 11, 5, 15, kBlue, kInk), r.Box(10, 11, 15, 15, kBlue, kInk);
      break;
    case TMrpImage::JobDays:  // a calendar leaf
      r.Box(1, 2, 14, 15, kPaper, kInk);
      r.Fill(1, 2, 14, 5, kRed);
      for (int y = 7; y <= 13; y += 3)
        for (int x = 3; x <= 12; x += 3) r.Fill(x, y, x + 1, y + 1, kInk);
      break;
  }
  return r;
}

}  // namespace

ui::TImageList& TMrpImages::GetImageList() {
  static std::unique_ptr<ui::TImageList> list;
  if (!list) {
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = TGlyphRaster::kSize;
    for (int i = 0; i < MrpImageCount; ++i) Draw(static_cast<TMrpImage>(i)).AddTo(*made);
    list = std::move(made);
  }
  return *list;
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
