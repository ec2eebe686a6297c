#include "areas/jobs/control/jcp_images.h"

#include <memory>

#include "core/ui/icons/glyph_raster.h"
#include "platform/ui/controls/extra_controls.h"

namespace jobs {

namespace {

using coreui::Rgb;
using coreui::TGlyphRaster;
using coreui::TRgba;

const TRgba kJcpInk = Rgb(0x303030), kJcpWhite = Rgb(0xFFFFFF);

void JcpTick(TGlyphRaster& r, TRgba c) {
  r.Line(4, 8, 6, 10, c), r.Line(6, 10, 11, 5, c);
  r.Line(4, 9, 6, 11, c), r.Line(6, 11, 11, 6, c);
}

void JcpMark(TGlyphRaster& r, TRgba c) {
  r.Fill(7, 3, 8, 9, c);
  r.Fill(7, 11, 8, 12, c);
}

// A disc for material due now; a ring (a disc with a white middle) for material of a later start.
void JcpBadge(TGlyphRaster& r, uint32_t colour, bool later) {
  r.Disc(7, 7, 7, Rgb(colour));
  if (later) r.Disc(7, 7, 5, kJcpWhite);
}

TGlyphRaster JcpGlyph(int index) {
  TGlyphRaster r;
  switch (index) {
    case 0:  // stock: two stacked cartons
      r.Box(1, 8, 8, 14, Rgb(0xD9A45B), kJcpInk);
      r.Box(7, 8, 14, 14, Rgb(0xC98E40), kJcpInk);
      r.Box(4, 2, 11, 8, Rgb(0xE4B874), kJcpInk);
      break;
    case 1: JcpBadge(r, 0x2E9445, false), JcpTick(r, kJcpWhite); break;
    case 2: JcpBadge(r, 0xC62828, false), JcpMark(r, kJcpWhite); break;
    case 3: JcpBadge(r, 0x2E9445, true), JcpTick(r, Rgb(0x2E9445)); break;
    case 4: JcpBadge(r, 0xD9822B, true), JcpMark(r, Rgb(0xD9822B)); break;
    case 5:
    case 6: {  // a flag on its pole, coloured when the override is active
      const TRgba flag = index == 5 ? Rgb(0x1C6ED8) : Rgb(0xB0B0B0);
      r.Line(3, 1, 3, 14, kJcpInk);
      r.Fill(4, 2, 12, 7, flag);
      r.Frame(4, 2, 12, 7, index == 5 ? kJcpInk : Rgb(0x808080));
      break;
    }
    default: break;
  }
  return r;
}

}  // namespace

ui::TImageList& JcpColumnImages() {
  static std::unique_ptr<ui::TImageList> list;
  if (!list) {
    auto made = std::make_unique<ui::TImageList>();
    made->Width = made->Height = TGlyphRaster::kSize;
    for (int i = 0; i < kJcpColumnImageCount; ++i) JcpGlyph(i).AddTo(*made);
    list = std::move(made);
  }
  return *list;
}

}  // namespace jobs
