/*
 * Checks the shared list of BOM glyphs, the helpers that turn types, statuses and glyph kinds into
 * its indexes, and the drawing of a glyph with text. Glyphs lie in pairs, the normal form at an
 * even index and its highlighted form at the next one. The canvas records its commands, so the
 * drawing test reads back their order and positions.
 */
#include "core/ui/bom/bom_images.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/report/image_data.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/extra_controls.h"

using namespace coreui;

namespace {

TEST(BomImages, OneSharedListHoldsFortyTwoDistinctGlyphsOfSixteenPixels) {
  ui::TImageList& list = TBomImages::GetImageList();
  EXPECT_EQ(&TBomImages::GetImageList(), &list);
  ASSERT_EQ(list.Count(), 42);
  std::set<std::string> seen;
  for (int i = 0; i < list.Count(); ++i) {
    const ui::TPicture& p = list.Images(i);
    EXPECT_EQ(p.Format(), ui::TPictureFormat::pfPng) << i;
    const rpt::TDecodedPng png = rpt::DecodePng(p.Bytes());
    EXPECT_EQ(png.Width, 16) << i;
    EXPECT_EQ(png.Height, 16) << i;
    // A normal glyph lets the background show around it; a highlighted one lies on the opaque selection mark.
    const bool clearCorner = png.Alpha.size() == 256u && png.Alpha[0] == 0;
    // An alpha plane that does not hold 16 x 16 = 256 values counts as not clear, and the size is
    // tested first so that an empty plane is not indexed.
    EXPECT_EQ(clearCorner, i % 2 == 0) << i;
    // The set is keyed by the raw picture bytes, so two indexes sharing a picture would leave it
    // with fewer than 42 entries.
    seen.insert(p.Bytes());
  }
  EXPECT_EQ(seen.size(), 42u);
}

TEST(BomImages, TypesAndStatusesTakeTheirGlyphsAndHighlightedFormsTheNextOne) {
  using T = TBomType;
  for (auto [type, normal] :
       {std::pair{T::bmtBom, 0}, {T::bmtPhantom, 2}, {T::bmtFormula, 4}, {T::bmtCustom, 6}, {T::bmtSecondary, 8}}) {
    EXPECT_EQ(TBomImages::BomTypeImageIndex(type, false), normal);
    EXPECT_EQ(TBomImages::BomTypeImageIndex(type, true), normal + 1);
  }
  using S = TBomMethodStatus;
  EXPECT_EQ(TBomImages::MethodStatusImageIndex(S::bmsArchived, false), 12);
  EXPECT_EQ(TBomImages::MethodStatusImageIndex(S::bmsArchived, true), 13);
  EXPECT_EQ(TBomImages::MethodStatusImageIndex(S::bmsCurrent, false), 14);
  EXPECT_EQ(TBomImages::MethodStatusImageIndex(S::bmsPending, true), 17);
  EXPECT_EQ(TBomImages::ImageIndexOf(TBomImageKind::OUTPUTSHLTBMP), 41);

  ui::TImageList other;
  other.Add(TBomImages::GetImageList().Images(0));
  // The result is the position in the list passed in, here 1 after the glyph at 0, and not the
  // shared list's index 14.
  EXPECT_EQ(TBomImages::AddGlyph(other, TBomImageKind::REVCURBMP), 1);
  EXPECT_EQ(other.Images(1), TBomImages::GetImageList().Images(14));
}

TEST(BomImages, DrawImageTextFillsDrawsTheGlyphAndPutsTheTextAfterIt) {
  ui::TCanvas canvas;
  TBomImages::DrawImageText(canvas, {10, 20, 200, 40}, 14, 0x00FFEEDD, "REV-B");
  ASSERT_EQ(canvas.Commands().size(), 3u);
  EXPECT_EQ(canvas.Commands()[0].Op, ui::TCanvasOp::FillRect);
  EXPECT_EQ(canvas.Commands()[0].Brush.Color, 0x00FFEEDDu);
  EXPECT_EQ(canvas.Commands()[1].Op, ui::TCanvasOp::Draw);
  EXPECT_EQ(canvas.Commands()[1].Points.at(0).X, 10);
  EXPECT_EQ(canvas.Commands()[1].Points.at(0).Y, 20);
  EXPECT_EQ(canvas.Commands()[1].Picture, TBomImages::GetImageList().Images(14));
  EXPECT_EQ(canvas.Commands()[2].Op, ui::TCanvasOp::TextRect);
  EXPECT_EQ(canvas.Commands()[2].Text, "REV-B");
  // The glyph covers 10 to 26, and the text starts 5 pixels further on, at 31.
  EXPECT_EQ(canvas.Commands()[2].Points.at(0).X, 31);

  canvas.Clear();
  // An empty text leaves out the TextRect command, while the fill and the glyph are still drawn.
  TBomImages::DrawImageText(canvas, {0, 0, 100, 18}, 3, 0x00FFFFFF, "");
  ASSERT_EQ(canvas.Commands().size(), 2u);
  EXPECT_EQ(canvas.Commands()[1].Op, ui::TCanvasOp::Draw);
}

}  // namespace
