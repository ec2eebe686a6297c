// Hit tests, cell mouse events and dragging rows between grids, driven as a speed-entry window drives them:
// the press remembers the row and starts a hold timer, the timer begins the drag, the release drops.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/mem_data.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/timer.h"

namespace ui {
namespace {

// Stores the length of a code as its QTY, so "P10" gets 3, and ends on the first record, which is
// why the tests start with row 0 focused.
void Fill(db::TMemData& data, const std::vector<std::string>& codes) {
  data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  data.FieldDefs.Add("QTY", db::TFieldType::ftInteger);
  data.CreateDataSet();
  for (const std::string& code : codes) {
    data.Append();
    data.FieldByName("CODE").SetAsString(code);
    data.FieldByName("QTY").SetAsInteger(static_cast<int>(code.size()));
    data.Post();
  }
  data.First();
}

// ---- hit tests

struct GridHitTest : ::testing::Test {
  // Members are destroyed in reverse order of declaration, so the grid goes before the source it
  // reads, and the source before its dataset.
  db::TMemData data;
  db::TDataSource source{&data};
  TOwned<TDBGrid> grid{new TDBGrid};
  void SetUp() override {
    std::vector<std::string> codes;
    for (int i = 1; i <= 30; ++i) codes.push_back("P" + std::to_string(i));
    Fill(data, codes);
    grid->SetDataSource(&source);
    // Columns are created here only if binding the source made none; a second set would push Note
    // off index 2, which the widths and tests rely on.
    if (grid->ColumnCount() == 0) grid->CreateDefaultColumns();
    grid->CreateColumn({}, "Note", "colNote");  // unbound, last
    grid->Columns(0)->SetWidth(80);
    grid->Columns(1)->SetWidth(50);
    grid->Columns(2)->SetWidth(40);
    grid->SetBounds(0, 0, 300, 20 + 18 * 10);
  }
};

// Takes a rectangle from CellRect, feeds points of it back to CellAt and expects the same row and
// column. Both must therefore account for the indicator, header, filter row, hidden columns and
// scroll position in the same way.
TEST_F(GridHitTest, CellAtIsTheInverseOfCellRectUnderEveryLayout) {
  struct Layout {
    bool indicator, header, filterRow, hideQty;
    int topRow;
  } layouts[] = {{true, true, false, false, 0},  {false, true, false, false, 0}, {true, false, false, false, 0},
                 {true, true, true, false, 0},   {true, true, false, false, 7},  {false, false, true, false, 12},
                 {true, true, false, true, 3}};
  for (const Layout& l : layouts) {
    grid->ShowIndicator = l.indicator;
    grid->ShowHeader = l.header;
    grid->SetFilterRowVisible(l.filterRow);
    grid->Columns(1)->SetVisible(!l.hideQty);
    grid->SetTopRow(l.topRow);
    // Without this a clamped scroll would go unnoticed: the round trip below could still succeed,
    // but on a different layout from the one listed.
    ASSERT_EQ(grid->TopRow(), l.topRow);
    const std::string where = "indicator " + std::to_string(l.indicator) + " header " + std::to_string(l.header) +
                              " filter " + std::to_string(l.filterRow) + " top " + std::to_string(l.topRow);
    int checked = 0;
    for (int r : grid->VisibleRows())
      for (TGridColumn* c : grid->VisibleColumns()) {
        const TRect rect = grid->CellRect(r, c);
        // The centre and both inner corners of the cell.
        for (TPoint p : {TPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2}, TPoint{rect.Left, rect.Top},
                         TPoint{rect.Right - 1, rect.Bottom - 1}}) {
          // A value that is neither a real row nor the -1 of a miss, so a CellAt that left the
          // argument untouched would show up.
          int row = -99;
          TGridColumn* column = nullptr;
          EXPECT_TRUE(grid->CellAt(p.X, p.Y, row, column)) << where << " at " << p.X << "," << p.Y;
          EXPECT_EQ(row, r) << where << " at " << p.X << "," << p.Y;
          EXPECT_EQ(column, c) << where << " at " << p.X << "," << p.Y;
        }
        ++checked;
      }
    // If no cells were visible, the loops would pass without testing anything. The layout that
    // hides QTY still has CODE and Note, so ten rows give the 20 cells asked for.
    EXPECT_GE(checked, 10 * 2) << where;
  }
}

// The row and the column are found independently, and the result says only whether a row was hit.
// A point on the header yields a column with row -1, while one on the indicator yields row 4 with
// a null column and still returns true.
TEST_F(GridHitTest, CellAtFindsNoRowOffTheRows) {
  grid->SetTopRow(4);
  TGridColumn* code = grid->Columns(0);
  TGridColumn* note = grid->Columns(2);
  // Rows are numbered from the start of the data, not from the top of the window, so after
  // scrolling to 4 the topmost visible row is 4, not 0.
  const TRect first = grid->CellRect(4, code);  // the window's first row
  const TRect lastNote = grid->CellRect(4, note);
  struct Case {
    const char* what;
    int x, y;
    bool onRow;
    int row;
    TGridColumn* column;
  } cases[] = {
      {"header over a column", first.Left + 5, 5, false, -1, code},
      {"right of the last column", lastNote.Right + 3, first.Top + 2, false, -1, nullptr},
      {"the indicator", 4, first.Top + 2, true, 4, nullptr},
      {"left of the grid", -3, first.Top + 2, false, -1, nullptr},
      {"below the window", first.Left + 5, 20 + 18 * 10 + 40, false, -1, code},
  };
  for (const Case& c : cases) {
    int row = -99;
    // A non-null marker that is compared but never dereferenced; it proves that CellAt writes null
    // when there is no column, rather than leaving the argument alone.
    TGridColumn* column = reinterpret_cast<TGridColumn*>(1);
    EXPECT_EQ(grid->CellAt(c.x, c.y, row, column), c.onRow) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(column, c.column) << c.what;
  }
  // Scrolled to the end, the window has room below the last row.
  grid->SetTopRow(27);
  // With 30 rows, a top row of 27 leaves just 27, 28 and 29 to show. The check confirms the grid
  // does not scroll back to fill its window, which the empty area tested below depends on.
  ASSERT_EQ(grid->TopRow(), 27);
  int row = -99;
  TGridColumn* column = nullptr;
  const TRect last = grid->CellRect(29, code);
  EXPECT_TRUE(grid->CellAt(last.Left + 1, last.Bottom - 1, row, column));
  EXPECT_EQ(row, 29);
  // Bottom is the first pixel past row 29, so moving down one pixel from the hit above loses the
  // row but keeps the column.
  EXPECT_FALSE(grid->CellAt(last.Left + 1, last.Bottom, row, column)) << "the empty area under the last row";
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, code);
}

// ---- mouse events and dragging

struct GridDragTest : ::testing::Test {
  struct Drop {
    TComponent *sender, *source;
    int row;
    bool onRow;
  };
  TOwned<TForm> form{Create<TForm>(nullptr)};
  db::TMemData leftData, rightData;
  db::TDataSource leftSource{&leftData}, rightSource{&rightData};
  TDBGrid *left = nullptr, *right = nullptr;
  TTimer* holdTimer = nullptr;
  // Set by a press on a row and not cleared by the release. Whether a drag starts therefore
  // depends on the hold timer still being enabled, not on this pointer.
  TDBGrid* pressed = nullptr;
  std::vector<std::string> log;
  std::vector<Drop> drops;
  std::vector<std::pair<TComponent*, TComponent*>> ends;  // sender, target
  std::vector<TPoint> ups;
  int overs = 0;
  // Called by the shared drag-over handler with the row under the pointer, or -1 off the rows.
  // Tests replace it to refuse a drop or to record what it was given.
  std::function<void(TDBGrid& target, int row, bool& accept)> decide = [](TDBGrid&, int, bool& accept) {
    accept = true;
  };

  void SetUp() override {
    form->SetBounds(100, 50, 700, 400);
    Fill(leftData, {"A1", "A2", "A3", "A4", "A5"});
    Fill(rightData, {"B1", "B2", "B3"});
    holdTimer = new TTimer(form.get());
    holdTimer->SetEnabled(false);
    holdTimer->SetInterval(250);
    // Disables itself before beginning the drag, so one press starts at most one drag instead of
    // another every 250 ms.
    holdTimer->OnTimer = [this](TComponent*) {
      holdTimer->SetEnabled(false);
      if (pressed) pressed->BeginDrag();
    };
    left = MakeGrid(leftSource, 10);
    right = MakeGrid(rightSource, 320);
  }

  // Both grids get the same handlers, so either can be the source or the target of a drag. Press
  // and release act for the grid pressed, while drag-over and drop find their target in the
  // sender.
  TDBGrid* MakeGrid(db::TDataSource& source, int x) {
    auto* g = new TDBGrid(form.get());
    g->SetParent(form.get());
    g->SetBounds(x, 30, 280, 20 + 18 * 8);
    g->SetDataSource(&source);
    if (g->ColumnCount() == 0) g->CreateDefaultColumns();
    g->OnMouseDown = [this, g](TComponent*, TMouseButton button, TShiftState, int px, int py) {
      int row = -1;
      TGridColumn* column = nullptr;
      // CellAt is also true on the indicator, so a left press there arms the timer too; the
      // header, the empty area and other buttons do not.
      if (button != TMouseButton::mbLeft || !g->CellAt(px, py, row, column)) return;
      pressed = g;
      holdTimer->SetEnabled(true);
    };
    g->OnMouseUp = [this](TComponent*, TMouseButton, TShiftState, int px, int py) {
      holdTimer->SetEnabled(false);
      ups.push_back({px, py});
    };
    g->OnDragOver = [this](TComponent* sender, TComponent*, int px, int py, TDragState state, bool& accept) {
      ++overs;
      EXPECT_EQ(state, TDragState::dsDragMove);
      auto* target = static_cast<TDBGrid*>(sender);
      int row = -1;
      TGridColumn* column = nullptr;
      // The result is ignored on purpose: off the rows, row becomes -1 and is still passed to
      // decide, which may accept such a drop.
      target->CellAt(px, py, row, column);
      decide(*target, row, accept);
    };
    g->OnDragDrop = [this](TComponent* sender, TComponent* from, int px, int py) {
      int row = -1;
      TGridColumn* column = nullptr;
      // The row is worked out again from the drop point, so the record shows where the release
      // landed and not what drag-over last saw.
      bool onRow = static_cast<TDBGrid*>(sender)->CellAt(px, py, row, column);
      drops.push_back({sender, from, row, onRow});
    };
    g->OnEndDrag = [this](TComponent* sender, TComponent* target, int, int) { ends.emplace_back(sender, target); };
    return g;
  }
  TGridColumn* Code(TDBGrid* g) { return g->ColumnByFieldName("CODE"); }
};

// The press still sees focus on row 0, the click already sees row 3, and the release comes last.
// Ctrl is reported with the press but not with the release.
TEST_F(GridDragTest, AClickIsAPressThenFocusAndClickThenARelease) {
  TGridColumn* qty = left->ColumnByFieldName("QTY");
  // Replaces the fixture's press handler, so the hold timer is never armed in this test.
  left->OnMouseDown = [&](TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(button, TMouseButton::mbLeft);
    log.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " shift " + std::to_string(shift) +
                  " focused " + std::to_string(left->FocusedRow()));
  };
  left->OnClick = [&](TComponent*) { log.push_back("click focused " + std::to_string(left->FocusedRow())); };
  left->OnMouseUp = [&](TComponent*, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(button, TMouseButton::mbLeft);
    log.push_back("up " + std::to_string(x) + "," + std::to_string(y) + " shift " + std::to_string(shift));
  };
  const TRect cell = left->CellRect(3, qty);
  const std::string at = std::to_string((cell.Left + cell.Right) / 2) + "," + std::to_string((cell.Top + cell.Bottom) / 2);
  left->UserClickCell(3, qty, ssCtrl);
  EXPECT_EQ(log, (std::vector<std::string>{"down " + at + " shift " + std::to_string(ssCtrl) + " focused 0",
                                           "click focused 3", "up " + at + " shift 0"}));
  // Rows count from 0, so row 3 is A4; the dataset's record has followed the focused row.
  EXPECT_EQ(leftData.FieldByName("CODE").AsString(), "A4");
  EXPECT_FALSE(left->Dragging());
}

TEST_F(GridDragTest, HoldingAPressBeginsADragThatDropsWhereItIsReleased) {
  struct Case {
    const char* what;
    bool fromLeft, toLeft;
    int fromRow, toRow;
  } cases[] = {{"left to right", true, false, 1, 2},
               {"right to left", false, true, 0, 4},
               {"within the left grid", true, true, 4, 0}};
  for (const Case& c : cases) {
    TDBGrid* from = c.fromLeft ? left : right;
    TDBGrid* to = c.toLeft ? left : right;
    // The fixture's logs keep growing across cases, so they are emptied before the counts of
    // exactly one below.
    drops.clear();
    ends.clear();
    ups.clear();
    EXPECT_TRUE(from->UserDragDrop(c.fromRow, Code(from), *to, c.toRow)) << c.what;
    ASSERT_EQ(drops.size(), 1u) << c.what;
    EXPECT_EQ(drops[0].sender, to) << c.what;
    EXPECT_EQ(drops[0].source, from) << c.what;
    EXPECT_TRUE(drops[0].onRow) << c.what;
    EXPECT_EQ(drops[0].row, c.toRow) << c.what;
    ASSERT_EQ(ends.size(), 1u) << c.what;
    EXPECT_EQ(ends[0], (std::pair<TComponent*, TComponent*>{from, to})) << c.what;
    EXPECT_FALSE(from->Dragging()) << c.what;
    // The drop does not move the source's focus: dragging row 4 onto row 0 within the left grid
    // leaves row 4 focused.
    EXPECT_EQ(from->FocusedRow(), c.fromRow) << c.what;
    // The source hears the release in its own coordinates: the target's point shifted by the grids' offset.
    const TRect dropCell = to->CellRect(c.toRow, Code(to));
    ASSERT_EQ(ups.size(), 1u) << c.what;
    // The grids sit at 10 and 320, so a drop from left to right adds 310 to the target's x, right
    // to left subtracts 310, and within one grid nothing is added.
    EXPECT_EQ(ups[0].X, (dropCell.Left + dropCell.Right) / 2 + to->Left() - from->Left()) << c.what;
    EXPECT_EQ(ups[0].Y, (dropCell.Top + dropCell.Bottom) / 2 + to->Top() - from->Top()) << c.what;
  }
}

TEST_F(GridDragTest, TheSameDragDoneStepByStepDrops) {
  left->UserPressCell(2, Code(left));
  EXPECT_FALSE(left->Dragging());
  // Stops one millisecond short of the 250 ms interval, so the single millisecond that follows
  // pins the exact moment the drag begins.
  Application().AdvanceTimers(249);
  EXPECT_FALSE(left->Dragging());
  Application().AdvanceTimers(1);
  EXPECT_TRUE(left->Dragging());
  right->SetTopRow(0);
  const TRect r = right->CellRect(1, Code(right));
  left->UserReleaseOver(right, 1, r.Left + 2, r.Top + 2);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].row, 1);
  EXPECT_FALSE(left->Dragging());
}

TEST_F(GridDragTest, AReleaseBeforeTheHoldEndsDropsNothing) {
  // The last argument is the hold time; 200 ms is under the timer's 250, so the release comes
  // while the button is merely pressed.
  EXPECT_FALSE(left->UserDragDrop(1, Code(left), *right, 2, 200));
  EXPECT_EQ(overs, 0);
  EXPECT_TRUE(drops.empty());
  EXPECT_TRUE(ends.empty()) << "no drag began, so none ends";
  EXPECT_EQ(ups.size(), 1u);
  // Runs well past the interval, to tell a timer that was stopped from one that had simply not
  // come due yet.
  Application().AdvanceTimers(1000);
  EXPECT_FALSE(left->Dragging()) << "the release stopped the hold timer";
}

TEST_F(GridDragTest, WhatTheTargetDecidesIsWhatHappens) {
  // Accept reaches the handler as true, so one that leaves it alone allows the drop, whereas a
  // grid with no handler refuses it. A refused drag still ends once, with a null target.
  struct Case {
    const char* what;
    std::function<void(TDBGrid&, int, bool&)> decide;
    bool handler, accepted;
  } cases[] = {
      {"refused", [](TDBGrid&, int, bool& accept) { accept = false; }, true, false},
      {"refused on that row only", [](TDBGrid&, int row, bool& accept) { accept = row != 2; }, true, false},
      {"left as it came", [](TDBGrid&, int, bool&) {}, true, true},
      {"no handler", nullptr, false, false},
  };
  // Keeps a copy of the fixture's handler, since the last case removes it from the grid and the
  // others need it in place.
  auto over = right->OnDragOver;
  for (const Case& c : cases) {
    drops.clear();
    ends.clear();
    overs = 0;
    if (c.handler) decide = c.decide;
    right->OnDragOver = c.handler ? over : nullptr;
    EXPECT_EQ(left->UserDragDrop(0, Code(left), *right, 2), c.accepted) << c.what;
    EXPECT_EQ(overs, c.handler ? 1 : 0) << c.what;
    EXPECT_EQ(drops.size(), c.accepted ? 1u : 0u) << c.what;
    ASSERT_EQ(ends.size(), 1u) << c.what;
    EXPECT_EQ(ends[0].first, left) << c.what;
    EXPECT_EQ(ends[0].second, c.accepted ? right : nullptr) << c.what;
    EXPECT_FALSE(left->Dragging()) << c.what;
  }
}

// A target row of -1 asks for a release below the rows. The grid itself still takes the drop if
// the handler accepts it, so drop handlers have to cope with row -1.
TEST_F(GridDragTest, ADropOnTheEmptyAreaBelowTheRowsHasNoRow) {
  // Both start at values opposite to those expected, so the checks fail if the drag-over handler
  // never runs.
  bool overRow = true;
  int overAt = 99;
  decide = [&](TDBGrid& target, int row, bool& accept) {
    overRow = row >= 0;
    overAt = row;
    accept = &target == right;
  };
  EXPECT_TRUE(left->UserDragDrop(3, Code(left), *right, -1));
  EXPECT_FALSE(overRow);
  EXPECT_EQ(overAt, -1);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_FALSE(drops[0].onRow);
  EXPECT_EQ(drops[0].row, -1);
}

// The exception from the drop handler goes to the application's handler instead of reaching the
// caller. The drag then counts as not dropped: the call returns false and the end event gets a
// null target, although drag-over had accepted.
TEST_F(GridDragTest, AFailingDropStillEndsTheDragAndReleasesTheButton) {
  std::vector<std::string> errors;
  auto previous = Application().OnException;
  Application().OnException = [&](TComponent*, const std::exception& e) { errors.push_back(e.what()); };
  right->OnDragDrop = [](TComponent*, TComponent*, int, int) { throw std::runtime_error("no room on the job"); };
  EXPECT_FALSE(left->UserDragDrop(1, Code(left), *right, 0));
  // The application object outlives this test, and the lambda refers to the local errors list, so
  // the old handler is put back before an assertion can return early.
  Application().OnException = previous;
  EXPECT_EQ(errors, std::vector<std::string>{"no room on the job"});
  EXPECT_FALSE(left->Dragging());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].second, nullptr);
  EXPECT_EQ(ups.size(), 1u);
  EXPECT_FALSE(holdTimer->Enabled()) << "no drag starts again from a timer left running";
}

TEST_F(GridDragTest, AReleaseOverNoGridEndsTheDragWithoutATarget) {
  left->UserPressCell(0, Code(left));
  Application().AdvanceTimers(300);
  ASSERT_TRUE(left->Dragging());
  // With no target there is no grid offset to apply, so the source's release event gets x = 500
  // exactly as passed, and no drag-over is raised.
  left->UserReleaseOver(nullptr, -1, 500, 500);
  EXPECT_FALSE(left->Dragging());
  EXPECT_EQ(overs, 0);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].second, nullptr);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].X, 500);
}

}  // namespace
}  // namespace ui
