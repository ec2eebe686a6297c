// The owner-drawn grid and the stand-alone scroll bar.
#include <gtest/gtest.h>

#include "platform/ui/grids/draw_grid.h"
#include "platform/ui/model/form.h"

namespace {

// A grid of 200 by 100 with columns 40, 50 and 60 wide and rows 20 high. Each test sets its own
// row count.
ui::TOwned<ui::TDrawGrid> Grid() {
  ui::TOwned<ui::TDrawGrid> grid(ui::Create<ui::TDrawGrid>(nullptr));
  grid->SetBounds(0, 0, 200, 100);
  grid->SetColCount(3);
  for (int c = 0; c < 3; ++c) grid->SetColWidth(c, 40 + 10 * c);
  grid->SetDefaultRowHeight(20);
  return grid;
}

TEST(DrawGrid, CellsSitBetweenOnePixelLinesAndScrollByRows) {
  auto grid = Grid();
  grid->SetRowCount(12);
  // Column 1 begins after the 40 pixels of column 0 and a line of one, at 41, and ends at 91;
  // column 2 then begins at 92. Rows follow at steps of 20, so row 2 starts at 40.
  EXPECT_EQ(grid->CellRect(1, 0), (ui::TRect{41, 0, 91, 20}));
  EXPECT_EQ(grid->CellRect(2, 2), (ui::TRect{92, 40, 152, 60}));
  EXPECT_TRUE(grid->ShowsVertScrollBar());
  EXPECT_EQ(grid->ClientWidth(), 200 - ui::TDrawGrid::ScrollBarWidth);
  EXPECT_EQ(grid->VisibleRowCount(), 5);

  int moved = 0;
  grid->OnTopLeftChanged = [&](ui::TComponent*) { ++moved; };
  grid->SetTopRow(100);
  EXPECT_EQ(grid->TopRow(), 12 - 5) << "kept so that the last row shows";
  EXPECT_EQ(grid->CellRect(0, 7).Top, 0);
  int col = -1, row = -1;
  // The point is 25 down, in the second row shown; with row 7 on top that is row 8. Across, 95
  // falls in column 2, which spans 92 to 152.
  ASSERT_TRUE(grid->MouseToCell(95, 25, col, row));
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 8);
  EXPECT_FALSE(grid->MouseToCell(40, 25, col, row)) << "on the line between two cells";
  EXPECT_FALSE(grid->MouseToCell(180, 25, col, row)) << "right of the last column";
  // Row 7 is on top already, so this raises no event and the count stays at 1.
  grid->SetTopRow(7);
  EXPECT_EQ(moved, 1);

  // The wheel scrolls a row unless a handler takes it.
  grid->UserMouseWheel(120, 0, {});
  EXPECT_EQ(grid->TopRow(), 6);
  grid->OnMouseWheelUp = [](ui::TComponent*, ui::TShiftState, ui::TPoint, bool& handled) { handled = true; };
  grid->UserMouseWheel(120, 0, {});
  EXPECT_EQ(grid->TopRow(), 6);
  bool ended = false;
  grid->OnVertScrollEnd = [&](ui::TComponent*) { ended = true; };
  grid->UserScrollVert(2);
  grid->UserEndScrollVert();
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_TRUE(ended);
}

TEST(DrawGrid, PaintDrawsTheVisibleCellsThenTheOverlayLine) {
  auto grid = Grid();
  grid->SetRowCount(12);
  grid->SetTopRow(3);
  std::vector<std::pair<int, int>> drawn;
  grid->OnDrawCell = [&](ui::TComponent*, ui::TCanvas& canvas, int col, int row, const ui::TRect& rect) {
    drawn.push_back({col, row});
    canvas.FillRect(rect);
  };
  grid->SetOverlayLine(50, 20, 80, {ui::clBlack, 1, ui::TPenStyle::psDot});
  grid->Paint();
  ASSERT_EQ(drawn.size(), 3u * 6u) << "five whole rows and the part of the next";
  EXPECT_EQ(drawn.front(), (std::pair<int, int>{0, 3}));
  EXPECT_EQ(drawn.back(), (std::pair<int, int>{2, 8}));
  // The overlay line has to be the last command, or the cells would be painted over it.
  const ui::TCanvasCommand& last = grid->Canvas().Commands().back();
  EXPECT_EQ(last.Op, ui::TCanvasOp::Line);
  EXPECT_EQ(last.Pen.Style, ui::TPenStyle::psDot);
  EXPECT_EQ(last.Points, (std::vector<ui::TPoint>{{50, 20}, {50, 80}}));

  grid->ClearOverlayLine();
  grid->Paint();
  EXPECT_NE(grid->Canvas().Commands().back().Op, ui::TCanvasOp::Line) << "the cells alone, without repainting them";
}

TEST(ScrollBar, ScrollHandlerLimitsWhereTheThumbGoes) {
  ui::TOwned<ui::TScrollBar> bar(ui::Create<ui::TScrollBar>(nullptr));
  bar->SetMax(200);
  bar->SetPageSize(50);
  bar->LargeChange = 50;
  std::vector<int> changes;
  bar->OnChange = [&](ui::TComponent*) { changes.push_back(bar->Position()); };
  // The handler may change the position before it is taken: 190 is cut to 200 - 50 = 150. Page up
  // then goes back by LargeChange to 100.
  bar->OnScroll = [&](ui::TComponent*, ui::TScrollCode, int& pos) { pos = std::min(pos, bar->Max() - bar->PageSize()); };
  bar->UserScroll(ui::TScrollCode::scTrack, 190);
  EXPECT_EQ(bar->Position(), 150);
  bar->UserScroll(ui::TScrollCode::scPageUp);
  EXPECT_EQ(bar->Position(), 100);
  // A position set by code is kept at or above the minimum of 0, and the change is still reported.
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(changes, (std::vector<int>{150, 100, 0}));
}

}  // namespace
