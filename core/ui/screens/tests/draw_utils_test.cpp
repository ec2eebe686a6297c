/*
 * Checks the colour, rectangle and drawing helpers of the screens. The colour and geometry tests
 * compare returned values. The drawing tests hand a canvas to a routine and then read back the
 * commands it recorded, each holding the points or rectangle together with the pen, brush and font
 * in force at that moment. That makes it possible to tell what was drawn from what the canvas is
 * left with afterwards. The last tests cover text, placed with a fake measurer or measured by the
 * canvas itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "core/ui/screens/draw_utils.h"
#include "core/ui/screens/text_extent.h"

using namespace coreui;

namespace {

// A grey has equal channels and so no hue to compute; the helper then reports 160. With saturation
// 0 the way back must yield the same grey exactly, without the tolerance the colours below need.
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
    // Each shift picks one 8-bit channel. Hue, luma and saturation are whole numbers on a coarser
    // scale, so a channel may come back up to 3 off.
    for (int shift : {0, 8, 16}) EXPECT_NEAR((back >> shift) & 0xFF, (c >> shift) & 0xFF, 3) << std::hex << c;
  }
  // The adjusted luma is held at the ends of its range: white cannot get lighter nor black darker.
  // A step of 240 spans the whole range and carries black to white.
  EXPECT_EQ(AdjustLuma(ui::clWhite, 25), ui::clWhite);
  EXPECT_EQ(AdjustLuma(ui::clBlack, -20), ui::clBlack);
  EXPECT_EQ(AdjustColorLuma(ui::clBlack, 240), ui::clWhite);
}

// The helper gets only the bar's rectangle and must infer the screen edge from it. Left and top
// bars both start at 0,0, so only their extents tell them apart: 60 by 1080 cuts the left side,
// 1920 by 30 cuts the top.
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
  // Half the spare room goes on each side: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
  EXPECT_EQ(CentreRect({0, 0, 100, 50}, {20, 10}), (ui::TRect{40, 20, 60, 30}));
  // A size larger than the box is cut down to the box; plain centring would start at -5.
  EXPECT_EQ(CentreRect({0, 0, 10, 10}, {20, 20}), (ui::TRect{0, 0, 10, 10}));
  // The shorter side, 40, sets the square, and the spare width of 60 is split: 10 + 30 = 40.
  EXPECT_EQ(LargestCentredSquare({10, 10, 110, 50}), (ui::TRect{40, 10, 80, 50}));
  // The vertical offset is subtracted, so a positive one moves the point up: 5 - 3 = 2.
  EXPECT_EQ(OffsetPoint({5, 5}, 1, 3), (ui::TPoint{5, 2}));
}

// ---- drawing

std::vector<ui::TPoint> PointsOf(const ui::TCanvas& canvas, ui::TCanvasOp op) {
  // Takes the first command of the given kind. When there is none the result is empty, so a
  // comparison with expected points fails instead of reading past the commands.
  for (const auto& c : canvas.Commands())
    if (c.Op == op) return c.Points;
  return {};
}

// Runs each routine twice on one canvas. With clDefault the recorded commands must still show the
// canvas's own colours; with red only the state left behind is checked.
TEST(DrawingHelpers, EveryRoutinePutsThePenAndBrushBack) {
  const ui::TRect r{0, 0, 40, 20};
  struct Case {
    const char* what;
    std::function<void(ui::TCanvas&, ui::TColor)> draw;
    bool ownPen = false;  // draws its bevel in the bevel colours whatever it is given
  } cases[] = {
      {"DrawRectFilled", [&](ui::TCanvas& c, ui::TColor k) { DrawRectFilled(c, r, k); }},
      {"DrawRectFrame", [&](ui::TCanvas& c, ui::TColor k) { DrawRectFrame(c, r, k); }},
      {"DrawSquareBox", [&](ui::TCanvas& c, ui::TColor k) { DrawSquareBox(c, r, k, k); }},
      {"DrawCheckBoxEx", [&](ui::TCanvas& c, ui::TColor k) { DrawCheckBoxEx(c, r, true, k, k); }},
      {"DrawCentredText", [&](ui::TCanvas& c, ui::TColor k) { DrawCentredText(c, r, "12", k, k); }},
      {"DrawNumberBox", [&](ui::TCanvas& c, ui::TColor k) { DrawNumberBox(c, r, 7, k, k); }},
      {"DrawArrow", [&](ui::TCanvas& c, ui::TColor k) { DrawArrow(c, 3, r, k); }},
      {"DrawArrowButton", [&](ui::TCanvas& c, ui::TColor k) { DrawArrowButton(c, 1, r, k, k); }},
      {"DrawTextWithArrow", [&](ui::TCanvas& c, ui::TColor k) { DrawTextWithArrow(c, r, "Go", k, k, 3); }},
      {"DrawHeaderCell", [&](ui::TCanvas& c, ui::TColor k) { DrawHeaderCell(c, r, "Code", false, k, 2); }, true},
      {"DrawPlusGlyph", [&](ui::TCanvas& c, ui::TColor k) { DrawPlusGlyph(c, r, 2, k); }},
      {"DrawMinusGlyph", [&](ui::TCanvas& c, ui::TColor k) { DrawMinusGlyph(c, r, 2, k); }},
  };
  for (const auto& c : cases) {
    ui::TCanvas canvas;
    // These colours and the width differ from what the routines are given, so a pen, brush or font
    // that is not put back shows up.
    canvas.Pen = {ui::clMaroon, 3};
    canvas.Brush = {ui::clSilver};
    canvas.Font.Color = ui::clTeal;
    c.draw(canvas, ui::clDefault);
    for (const auto& command : canvas.Commands()) {
      if (!c.ownPen) {
        EXPECT_EQ(command.Pen.Color, ui::clMaroon) << c.what << ": the default colour changes nothing";
      }
      EXPECT_EQ(command.Brush.Color, ui::clSilver) << c.what;
    }
    c.draw(canvas, ui::clRed);
    EXPECT_EQ(canvas.Pen, (ui::TPen{ui::clMaroon, 3})) << c.what;
    EXPECT_EQ(canvas.Brush.Color, ui::clSilver) << c.what;
    EXPECT_EQ(canvas.Font.Color, ui::clTeal) << c.what;
    // Without this a routine that draws nothing would pass, since there would be no commands to
    // check and no state to restore.
    EXPECT_FALSE(canvas.Commands().empty()) << c.what;
  }
}

TEST(DrawingHelpers, ACheckBoxIsASquareWithATickInside) {
  ui::TCanvas canvas;
  DrawCheckBoxEx(canvas, {0, 0, 40, 20}, true, ui::clWhite, ui::clBlack);
  // The order matters: the box is filled first and the tick is painted over it.
  ASSERT_EQ(canvas.Commands().size(), 2u);
  EXPECT_EQ(canvas.Commands()[0].Op, ui::TCanvasOp::Rectangle);
  // The side is the height, 20, and the spare width is split evenly: (40 - 20) / 2 = 10.
  EXPECT_EQ(canvas.Commands()[0].Rect, (ui::TRect{10, 0, 30, 20}));
  EXPECT_EQ(canvas.Commands()[0].Brush.Color, ui::clWhite);
  // The tick in the square shrunk by a quarter at top and bottom (10,5 to 30,15): inside it by one pixel
  // (two on the right), 2 thick, down to its lowest point at the bottom and up again.
  EXPECT_EQ(PointsOf(canvas, ui::TCanvasOp::Polygon),
            (std::vector<ui::TPoint>{{15, 9}, {18, 12}, {24, 6}, {24, 8}, {18, 14}, {15, 11}}));
  EXPECT_EQ(canvas.Commands()[1].Pen.Color, ui::clBlack);
  EXPECT_EQ(canvas.Commands()[1].Brush.Color, ui::clBlack);

  ui::TCanvas unchecked;
  DrawCheckBox(unchecked, {0, 0, 10, 30}, false);  // taller than wide: the square is cut from the height
  ASSERT_EQ(unchecked.Commands().size(), 1u);
  EXPECT_EQ(unchecked.Commands()[0].Rect, (ui::TRect{0, 10, 10, 20}));
}

// Directions 0 to 3 are left, right, up and down. The first point of each triangle is its tip, and
// the corners keep one pixel away from the box.
TEST(DrawingHelpers, ArrowsPointTheirWay) {
  struct Case {
    int direction;
    std::vector<ui::TPoint> points;
  } cases[] = {
      {0, {{1, 5}, {9, 1}, {9, 9}}},
      {1, {{9, 5}, {1, 1}, {1, 9}}},
      {2, {{5, 1}, {1, 9}, {9, 9}}},
      {3, {{5, 9}, {1, 1}, {9, 1}}},
  };
  for (const auto& c : cases) {
    ui::TCanvas canvas;
    canvas.Pen.Width = 4;
    DrawArrow(canvas, c.direction, {0, 0, 10, 10}, ui::clNavy);
    ASSERT_EQ(canvas.Commands().size(), 1u) << c.direction;
    EXPECT_EQ(canvas.Commands()[0].Points, c.points) << c.direction;
    // The outline is drawn 1 wide whatever pen the canvas came with; a 4 wide pen would spill over
    // that one pixel margin. The caller's width is back afterwards.
    EXPECT_EQ(canvas.Commands()[0].Pen.Width, 1) << c.direction;
    EXPECT_EQ(canvas.Pen.Width, 4) << c.direction;
  }
}

TEST(DrawingHelpers, EdgesAreDrawnOnlyInsideTheClip) {
  ui::TCanvas canvas;
  const ui::TColor colours[4] = {ui::clRed, ui::clLime, ui::clBlue, ui::clYellow};
  // The colours go in the order left, top, right, bottom. The clip starts at x = 5, so the top and
  // bottom lines start there instead of at 0. Right and bottom lie at 9, because the rectangle's
  // far sides at 10 are exclusive.
  DrawEdges(canvas, {0, 0, 10, 10}, {5, 0, 20, 20}, colours, 15);
  struct Line {
    ui::TPoint from, to;
    ui::TColor color;
    // Member by member equality lets whole vectors of lines be compared at once.
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  for (const auto& c : canvas.Commands()) lines.push_back({c.Points[0], c.Points[1], c.Pen.Color});
  EXPECT_EQ(lines, (std::vector<Line>{{{5, 0}, {10, 0}, ui::clLime},  // the left edge lies outside
                                      {{9, 0}, {9, 10}, ui::clBlue},
                                      {{5, 9}, {10, 9}, ui::clYellow}}));

  ui::TCanvas bevel;
  DrawBevel(bevel, {0, 0, 10, 10}, {0, 0, 10, 10}, false);
  ASSERT_EQ(bevel.Commands().size(), 4u);
  EXPECT_EQ(bevel.Commands()[0].Pen.Color, clBtnShadow);  // sunken: dark at the left and top
  EXPECT_EQ(bevel.Commands()[3].Pen.Color, clBtnHighlight);
}

TEST(DrawingHelpers, TextIsCentredByItsMeasuredSize) {
  ui::TCanvas canvas;
  // A fixed 10 pixels per byte and 10 high makes the expected positions computable by hand,
  // independent of real font widths.
  canvas.Measure = [](const ui::TFont&, const std::string& text) {
    return ui::TPoint{static_cast<int>(text.size()) * 10, 10};
  };
  DrawCentredText(canvas, {0, 0, 62, 32}, "abc", ui::clWhite, ui::clRed);
  ASSERT_EQ(canvas.Commands().size(), 1u);
  const auto& text = canvas.Commands()[0];
  // The text box is the given rectangle less one pixel on every side, 60 by 30, and centring is
  // worked out within it.
  EXPECT_EQ(text.Rect, (ui::TRect{1, 1, 61, 31}));
  EXPECT_EQ(text.Points[0], (ui::TPoint{1 + 14, 1 + 9}));  // (60 - 30) / 2 - 1, (30 - 10) / 2 - 1
  EXPECT_EQ(text.Font.Color, ui::clRed);
  EXPECT_EQ(text.Brush.Color, ui::clWhite);

  // Eighty pixels of text in a box 10 wide would start at (10 - 80) / 2 - 1 = -36 from its left
  // side; the start is held at the corner instead.
  ui::TCanvas wide;
  wide.Measure = canvas.Measure;
  DrawCentredText(wide, {0, 0, 12, 12}, "too long", ui::clDefault, ui::clDefault);
  EXPECT_EQ(wide.Commands()[0].Points[0], (ui::TPoint{1, 1}));  // larger than the box: from its corner, clipped
}

TEST(DrawingHelpers, ACanvasWithoutAMeasurerMeasuresAsTheSelfSizingDialogs) {
  ui::TCanvas canvas;
  // Only the first entry names std::tuple; it fixes the type to which the bare braces after it are
  // converted.
  for (const auto& [name, size, style] : {std::tuple{"Arial", 8, 0u}, {"Arial", 12, unsigned(ui::fsBold)},
                                          {"Courier New", 10, 0u}, {"Times New Roman", 9, unsigned(ui::fsItalic)}}) {
    canvas.Font.Name = name;
    canvas.Font.Size = size;
    canvas.Font.Style = style;
    // Covers a single letter, narrow letters, spaces and letters outside ASCII, which take more
    // than one byte in UTF-8.
    for (const char* text : {"W", "iiii", "Quantity on hand", "Größe"}) {
      EXPECT_EQ(canvas.TextWidth(text), MeasureText(canvas.Font, text, 0, false).X) << name << " " << text;
      EXPECT_EQ(canvas.TextHeight(text), MeasureText(canvas.Font, text, 0, false).Y) << name << " " << text;
    }
  }
  // The comparisons above would also hold if both sides used one width for every letter; this
  // rules that out for the default font.
  canvas.Font = {};
  EXPECT_LT(canvas.TextWidth("iiii"), canvas.TextWidth("WWWW")) << "proportional, not a fixed pitch";
}

}  // namespace
