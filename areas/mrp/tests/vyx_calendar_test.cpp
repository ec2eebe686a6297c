/*
 * Tests the calendar itself, without a form. The month is a grid of 42 cells numbered from 1, and
 * the tests check which date falls into which cell, how month and year steps move the selection,
 * which cell a point hits and what is painted. Painting is checked through the commands recorded
 * by a canvas. The first weekday comes from a program-wide setting, which is why it is saved and
 * restored around each test.
 */
#include "areas/mrp/calendar/vyx_calendar.h"

#include <gtest/gtest.h>

#include "core/data/settings/regional_formats.h"

using namespace mrp;

namespace {

class VyxCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = core::RegionalFormats().FirstDayOfWeek; }
  void TearDown() override { core::RegionalFormats().FirstDayOfWeek = saved_; }
  int saved_ = 6;
};

// The grid never opens with the 1st: if the 1st falls on the first weekday, a full week of the
// previous month goes before it.
TEST_F(VyxCalendarTest, AMonthOpeningOnTheFirstWeekdayShowsAWholeWeekBefore) {
  const struct {
    int firstDayOfWeek;  // 0 Monday ... 6 Sunday
    int month, year;
    base::TDateTime firstCell;
    int firstHeading;  // 1 = Sunday
  } cases[] = {
      {0, 9, 2025, base::EncodeDate(2025, 8, 25), 2},  // 1 September 2025 is a Monday
      {6, 6, 2025, base::EncodeDate(2025, 5, 25), 1},  // 1 June 2025 is a Sunday
      {6, 9, 2025, base::EncodeDate(2025, 8, 31), 1},  // a Monday: one day before
      {0, 6, 2025, base::EncodeDate(2025, 5, 26), 2},  // a Sunday: six days before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.firstDayOfWeek));
    core::RegionalFormats().FirstDayOfWeek = c.firstDayOfWeek;
    TVyxCalendar cal;
    cal.SetMonth(c.month, c.year);
    EXPECT_EQ(cal.Days[1].Date, c.firstCell);
    // Six rows of seven days, whatever the length of the month.
    EXPECT_EQ(cal.Days[42].Date, c.firstCell + 41);
    // The two countings differ: the setting runs from 0 for Monday, the headings from 1 for
    // Sunday. So 0 becomes 2 and 6 becomes 1.
    EXPECT_EQ(cal.Headings[1].DayOfWeek, c.firstHeading);
    // The names are indexed from 0 with Sunday first, hence the minus 1.
    EXPECT_EQ(cal.Headings[1].Text, core::RegionalFormats().ShortDayNames[c.firstHeading - 1]);
    // Cell 8 opens the second row and so falls on the same weekday as the first heading.
    EXPECT_EQ(cal.Days[8].DayOfWeek, c.firstHeading);
  }
}

TEST_F(VyxCalendarTest, MonthAndYearStepsClampTheDayToTheMonth) {
  TVyxCalendar cal;
  int changes = 0;
  cal.OnChange = [&](TVyxCalendar*) { ++changes; };
  const struct {
    base::TDateTime from;
    bool year;
    int n;
    base::TDateTime to;
  } cases[] = {
      {base::EncodeDate(2024, 1, 31), false, 1, base::EncodeDate(2024, 2, 29)},
      {base::EncodeDate(2025, 1, 31), false, 1, base::EncodeDate(2025, 2, 28)},
      {base::EncodeDate(2024, 2, 29), true, 1, base::EncodeDate(2025, 2, 28)},
      {base::EncodeDate(2025, 3, 31), false, -1, base::EncodeDate(2025, 2, 28)},
      {base::EncodeDate(2025, 1, 15), false, -1, base::EncodeDate(2024, 12, 15)},
      {base::EncodeDate(2025, 12, 31), false, 2, base::EncodeDate(2026, 2, 28)},
  };
  for (const auto& c : cases) {
    cal.SelectDate(c.from);
    ASSERT_EQ(cal.SelectedDate(), c.from);
    // Selecting the start date may itself count as a change, so the counter starts again just
    // before the step.
    changes = 0;
    c.year ? cal.ChangeYear(c.n) : cal.ChangeMonth(c.n);
    EXPECT_EQ(cal.SelectedDate(), c.to);
    // One notice per step, even where the day was clamped as well.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(cal.Days[cal.CurrentCell].Selected);
  }
}

TEST_F(VyxCalendarTest, APointOnABorderHitsNoCell) {
  TVyxCalendar cal;
  cal.Height = 300;
  // Seven columns of 100 leave 3 pixels over; half of that, rounded down, is the left margin of 1.
  cal.Width = 703;
  cal.SetMonth(3, 2025);
  cal.Layout();
  EXPECT_EQ(cal.LeftMargin, 1);
  EXPECT_EQ(cal.TitleRect, (ui::TRect{0, 0, 703, 15}));
  // (9 - 1) / 7 = 1 and (9 - 1) % 7 = 1, so one full row and one full column lie before this cell.
  const ui::TRect c9 = cal.Days[9].Rect;  // row 2, column 2
  // Its top is the title's 15, the headings' 21 and one row of 42; its left edge is the margin of
  // 1 plus one column of 100.
  EXPECT_EQ(c9, (ui::TRect{101, 15 + 21 + 42, 201, 15 + 21 + 84}));
  EXPECT_EQ(cal.DayAt({c9.Left + 1, c9.Top + 1}), 9);
  EXPECT_EQ(cal.DayAt({c9.Left, c9.Top + 5}), -1);
  EXPECT_EQ(cal.DayAt({c9.Left + 5, c9.Top}), -1);
  EXPECT_EQ(cal.DayAt({c9.Right, c9.Top + 5}), -1);
  EXPECT_EQ(cal.DayAt({5, 5}), -1);  // the title
  EXPECT_EQ(cal.HeaderAt({c9.Left + 5, 20}), 2);
  EXPECT_EQ(cal.HeaderAt({c9.Left, 20}), -1);
}

TEST_F(VyxCalendarTest, SelectionRunsAndPainting) {
  TVyxCalendar cal;
  ui::TCanvas canvas;
  // Set before the month, so that the painting caused by SetMonth is recorded.
  cal.Canvas = &canvas;
  cal.Height = 300;
  cal.Width = 700;
  cal.SetMonth(1, 2025);
  bool titleSeen = false;
  for (const ui::TCanvasCommand& c : canvas.Commands()) titleSeen |= c.Text == "January, 2025";
  EXPECT_TRUE(titleSeen);
  cal.SelectRange(10, 13);
  int first = 0, last = 0;
  // Asked from a cell inside the run, it finds both ends; the call for cell 14 below, just
  // outside, returns false.
  EXPECT_TRUE(cal.GetSelectedRun(11, first, last));
  EXPECT_EQ(first, 10);
  EXPECT_EQ(last, 13);
  EXPECT_FALSE(cal.GetSelectedRun(14, first, last));
  canvas.Clear();
  cal.SelectCell(20);
  // Only the cells that changed are painted again, the new one framed in the selection colour.
  int framed = 0, plain = 0;
  for (const ui::TCanvasCommand& c : canvas.Commands())
    if (c.Op == ui::TCanvasOp::Rectangle) (c.Brush.Color == cal.SelectedColor ? framed : plain)++;
  EXPECT_EQ(framed, 1);
  // The four are cells 10 to 13, which lose their selection to cell 20.
  EXPECT_EQ(plain, 4);
  EXPECT_EQ(cal.SelectedDate(), cal.Days[20].Date);
  // Days of the shown month bold, of its neighbours plain.
  canvas.Clear();
  cal.Paint();
  // January 2025 shows the number 30 twice, as 30 December in the first row and as 30 January
  // further down, so the row tells which of them must be bold.
  for (const ui::TCanvasCommand& c : canvas.Commands())
    if (c.Op == ui::TCanvasOp::TextRect && c.Text == "30") {
      EXPECT_EQ(c.Font.Style, (c.Rect.Top < cal.Days[8].Rect.Top ? 0u : static_cast<unsigned>(ui::fsBold)));
    }
}

}  // namespace
