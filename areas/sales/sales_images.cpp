/*
 * Paints the sales screens' glyphs with simple shapes and serves them from one shared list. The
 * list is filled by index: the index is cast to the enum and the matching case draws on a fresh
 * raster. Enum value and list position are thus the same number, so a value, its case and the
 * count must change together.
 */
#include "areas/sales/sales_images.h"

#include <memory>

#include "core/ui/icons/glyph_raster.h"

namespace sales {

namespace {

using coreui::Rgb;
using coreui::TGlyphRaster;
using coreui::TRgba;

const TRgba kInk = Rgb(0x303030), kWhite = Rgb(0xFFFFFF), kPaper = Rgb(0xFAFAF4);
const TRgba kRed = Rgb(0xD03A3A), kGreen = Rgb(0x2E9445), kBlue = Rgb(0x2F6DB5), kAmber = Rgb(0xE8B820);

TGlyphRaster Draw(TSalesImage image) {
  TGlyphRaster r;
  switch (image) {
    case TSalesImage::AllocAll:
      r.Box(1, 1, 14, 14, kGreen, kInk);
      // The tick is drawn twice, the second time one pixel lower (d = 1), which makes its stroke
      // two pixels thick.
      for (int d = 0; d < 2; ++d) r.Line(4, 7 + d, 6, 9 + d, kWhite), r.Line(6, 9 + d, 11, 4 + d, kWhite);
      break;
    case TSalesImage::AllocPartial:
      r.Box(1, 1, 14, 14, kWhite, kInk);
      // The box's inside runs from 2 to 13, so rows 8 to 13 are the lower six of its twelve.
      r.Fill(2, 8, 13, 13, kAmber);
      break;
    case TSalesImage::AllocNone:
      r.Box(1, 1, 14, 14, kRed, kInk);
      r.Fill(4, 7, 11, 8, kWhite);
      break;
    case TSalesImage::Inquiry:  // a magnifier
      r.Disc(6, 6, 5, kInk);
      r.Disc(6, 6, 4, Rgb(0xCFE3F7));
      for (int d = 0; d < 2; ++d) r.Line(9 + d, 10, 14 + d, 15, kInk);
      break;
    case TSalesImage::Allocation:  // boxes stacked for an order
      r.Box(1, 8, 7, 14, Rgb(0xD9A066), kInk), r.Box(8, 8, 14, 14, Rgb(0xD9A066), kInk);
      r.Box(4, 1, 11, 7, Rgb(0xD9A066), kInk);
      break;
    case TSalesImage::History:  // a sheet of listed lines
      r.Box(2, 1, 13, 14, kPaper, kInk);
      // Steps y through 4, 7 and 10, which gives three lines.
      for (int y = 4; y <= 11; y += 3) r.Line(4, y, 11, y, kBlue);
      break;
    case TSalesImage::StockStatus:  // a bar chart
      r.Line(1, 14, 14, 14, kInk), r.Line(1, 1, 1, 14, kInk);
      r.Fill(3, 8, 5, 13, kBlue), r.Fill(7, 4, 9, 13, kGreen), r.Fill(11, 10, 13, 13, kAmber);
      break;
    case TSalesImage::Refresh: return coreui::RefreshGlyph(false);
    case TSalesImage::RefreshLit: return coreui::RefreshGlyph(true);
  }
  return r;
}

}  // namespace

ui::TImageList& TSalesImages::GetImageList() {
  static std::unique_ptr<ui::TImageList> list;
  return coreui::GlyphList(list, SalesImageCount, [](int i) { return Draw(static_cast<TSalesImage>(i)); });
}

}  // namespace sales
