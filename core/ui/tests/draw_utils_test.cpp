/*
 * Checks the drawing helpers as pure calculations, with fixed inputs and no window. Colours go to
 * hue, luma and saturation and back, and rectangles are compared by their exact edges.
 */
#include <gtest/gtest.h>

#include "core/ui/draw_utils.h"

using namespace coreui;

namespace {

TEST(ColourHelpers, GreyHasNoHueAndConvertsBack) {
  uint16_t h, l, s;
  RgbToHls(0x808080, h, l, s);
  EXPECT_EQ(h, 160);
  EXPECT_EQ(l, 120);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(HlsToRgb(h, l, s), 0x808080u);
}

TEST(ColourHelpers, ColoursRoundTripAndLumaStaysInRange) {
  for (ui::TColor c : {ui::clRed, ui::clLime, ui::clBlue, ui::TColor{0x3366CC}, ui::clCream}) {
    uint16_t h, l, s;
    RgbToHls(c, h, l, s);
    ui::TColor back = HlsToRgb(h, l, s);
    // Conversion through whole-number parts can lose a little, so each of the three colour bytes
    // may differ by up to 3.
    for (int shift : {0, 8, 16}) EXPECT_NEAR((back >> shift) & 0xFF, (c >> shift) & 0xFF, 3) << std::hex << c;
  }
  EXPECT_EQ(AdjustLuma(ui::clWhite, 25), ui::clWhite);
  EXPECT_EQ(AdjustLuma(ui::clBlack, -20), ui::clBlack);
  EXPECT_EQ(AdjustColorLuma(ui::clBlack, 240), ui::clWhite);
}

TEST(ColourHelpers, WorkAreaBesideTheTaskBar) {
  struct Case {
    const char* where;
    std::optional<ui::TRect> bar;
    ui::TRect expected;
  } cases[] = {
      {"none", std::nullopt, {0, 0, 1920, 1080}},
      {"bottom", ui::TRect{0, 1040, 1920, 1080}, {0, 0, 1920, 1040}},
      {"right", ui::TRect{1860, 0, 1920, 1080}, {0, 0, 1860, 1080}},
      {"left", ui::TRect{0, 0, 60, 1080}, {60, 0, 1920, 1080}},
      {"top, 30 high", ui::TRect{0, 0, 1920, 30}, {0, 30, 1920, 1080}},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkAreaFromTaskBar(c.bar, 1920, 1080), c.expected) << c.where;
}

TEST(ColourHelpers, CentredRectangles) {
  EXPECT_EQ(CentreRect({0, 0, 100, 50}, {20, 10}), (ui::TRect{40, 20, 60, 30}));
  // An item larger than its frame yields the frame itself, not a rectangle with negative offsets.
  EXPECT_EQ(CentreRect({0, 0, 10, 10}, {20, 20}), (ui::TRect{0, 0, 10, 10}));
  // The area is 100 by 40, so the side is 40 and the spare 60 is split into 30 on the left and
  // right.
  EXPECT_EQ(LargestCentredSquare({10, 10, 110, 50}), (ui::TRect{40, 10, 80, 50}));
  EXPECT_EQ(OffsetPoint({5, 5}, 1, 3), (ui::TPoint{5, 2}));
}

}  // namespace
