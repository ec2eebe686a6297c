/*
 * Keeps a month grid of 42 day cells and 7 headings, both numbered from 1, and handles its dates,
 * selection, layout, hit testing and painting. SetMonth dates the cells, calls OnChange so that a
 * listener can prepare its own data, and then paints. Paint works out the rectangles first, and
 * DayAt and HeaderAt rely on those same rectangles. Selection changes repaint just the cells whose
 * state differs. Without a Canvas the dates and the selection still work and painting is skipped.
 */
#include "areas/mrp/calendar/vyx_calendar.h"

#include <algorithm>
#include <cmath>

#include "core/data/settings/regional_formats.h"

namespace mrp {

namespace {

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap years only when divisible by 400: February has 29 days in 2000 but 28
  // in 1900.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool StrictlyInside(const ui::TRect& r, ui::TPoint p) {
  return p.X > r.Left && p.X < r.Right && p.Y > r.Top && p.Y < r.Bottom;
}

// The cell (1..count) strictly inside which the point lies, -1 for none: a border belongs to no cell.
template <class Cell>
int HitTest(const Cell* cells, int count, ui::TPoint p) {
  // The first and last cells span the whole grid, so a point outside it is rejected without
  // walking the cells. The rectangles must have been set by Layout.
  const ui::TRect area{cells[1].Rect.Left, cells[1].Rect.Top, cells[count].Rect.Right, cells[count].Rect.Bottom};
  if (!StrictlyInside(area, p)) return -1;
  for (int i = 1; i <= count; ++i)
    if (StrictlyInside(cells[i].Rect, p)) return i;
  return -1;
}

void CentreText(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text) {
  const ui::TPoint size = canvas.TextExtent(text);
  canvas.TextRect(rect, rect.Left + (rect.Width() - size.X) / 2, rect.Top + (rect.Height() - size.Y) / 2, text);
}

}  // namespace

TVyxCalendar::TVyxCalendar(ui::TComponent* owner) : ui::TComponent(owner) {}

void TVyxCalendar::SetMonth(int month, int year) {
  Month = month;
  Year = year;
  const base::TDateTime first = base::EncodeDate(year, month, 1);
  // The locale's first weekday as 1 = Sunday ... 7 = Saturday.
  const int firstDow = (core::RegionalFormats().FirstDayOfWeek + 1) % 7 + 1;
  // Counts the days shown before the 1st: with Monday first (2) and the 1st on a Wednesday (4), (4
  // - 2 + 7) % 7 = 2.
  int k = (base::DayOfWeek(first) - firstDow + 7) % 7;
  // A month starting on the first weekday gets a full week of the previous month above it, so an
  // earlier day is always visible. Even then 7 + 31 = 38 cells are enough.
  if (k == 0) k = 7;
  const base::TDateTime start = first - k;
  const auto& names = core::RegionalFormats().ShortDayNames;
  for (int i = 1; i <= 7; ++i) {
    Headings[i].DayOfWeek = base::DayOfWeek(start + (i - 1));
    Headings[i].Text = names[Headings[i].DayOfWeek - 1];
  }
  for (int i = 1; i <= 42; ++i) {
    Days[i].Date = start + (i - 1);
    Days[i].DayOfWeek = base::DayOfWeek(Days[i].Date);
    Days[i].Selected = false;
  }
  // Runs after the cells have their new dates and before Paint, so what a listener works out here
  // is ready for OnDrawDay.
  if (OnChange) OnChange(this);
  Paint();
}

void TVyxCalendar::GoToDate(base::TDateTime date) {
  if (date.value == 0) date = base::Date();
  const base::DateParts parts = base::DecodeDate(date);
  SetMonth(parts.month, parts.year);
}

// Cell dates are whole days, so the time is cut off before comparing. A zero date matches no cell,
// not even one that has no date itself.
int TVyxCalendar::CellOf(base::TDateTime date) const {
  const double day = std::floor(date.value);
  for (int i = 1; i <= 42; ++i)
    if (Days[i].Date.value == day && day != 0) return i;
  return -1;
}

void TVyxCalendar::SelectDate(base::TDateTime date) {
  if (date.value == 0) date = base::Date();
  // A date of a neighbouring month that is already on the grid is selected where it stands,
  // without changing the month.
  if (CellOf(date) < 0) GoToDate(date);
  SelectCell(CellOf(date));
}

void TVyxCalendar::SelectCell(int index) {
  if (index < 1 || index > 42) return;
  for (int i = 1; i <= 42; ++i) {
    const bool want = i == index;
    if (Days[i].Selected != want) {
      Days[i].Selected = want;
      PaintDay(i);
    }
  }
  CurrentCell = index;
}

// Takes the two ends in either order, so 10 and 5 select cells 5 to 10. CurrentCell is not moved.
void TVyxCalendar::SelectRange(int a, int b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  for (int i = 1; i <= 42; ++i) {
    const bool want = i >= lo && i <= hi;
    if (Days[i].Selected != want) {
      Days[i].Selected = want;
      PaintDay(i);
    }
  }
}

// Widens from the given cell in both directions while the neighbours are selected. Runs cross the
// end of a week, since cell 8 follows cell 7; on false, first and last are left untouched.
bool TVyxCalendar::GetSelectedRun(int index, int& first, int& last) const {
  if (index < 1 || index > 42 || !Days[index].Selected) return false;
  first = last = index;
  while (first > 1 && Days[first - 1].Selected) --first;
  while (last < 42 && Days[last + 1].Selected) ++last;
  return true;
}

void TVyxCalendar::MoveTo(int year, int month, int day) {
  // Needed although SelectDate can change the month itself: it would stay on the old month if the
  // target date were already visible there.
  SetMonth(month, year);
  // The day is limited to the length of the target month, so going from 31 January to February
  // gives the 28th or 29th.
  SelectDate(base::EncodeDate(year, month, std::min(day, DaysInMonth(year, month))));
}

void TVyxCalendar::ChangeMonth(int n) {
  const int day = base::DecodeDate(SelectedDate()).day;
  // Counting months from zero carries the year: December 2024 plus 1 is 2024 * 12 + 11 + 1 =
  // 24300, which gives 2025 and remainder 0, January.
  const int months = Year * 12 + (Month - 1) + n;
  MoveTo(months / 12, months % 12 + 1, day);
}

void TVyxCalendar::ChangeYear(int n) {
  const base::DateParts parts = base::DecodeDate(SelectedDate());
  MoveTo(Year + n, Month, parts.day);
}

void TVyxCalendar::Layout() {
  const int t = Height * TitlePercent / 100;
  TitleRect = {0, 0, Width, t};
  // The height below the title is split into 13 units: one for the headings and two for each of
  // the six weeks. With a height of 300 and a 10 percent title, t is 30 and u is 270 / 13 = 20, so
  // the first week starts at 50 and the second at 90.
  const int u = (Height - t) / 13;
  const int c = Width / 7;
  LeftMargin = (Width - 7 * c) / 2;
  for (int i = 1; i <= 7; ++i) Headings[i].Rect = {LeftMargin + (i - 1) * c, t, LeftMargin + i * c, t + u};
  for (int r = 1; r <= 6; ++r)
    for (int col = 1; col <= 7; ++col) {
      const int top = t + u + (r - 1) * 2 * u;
      Days[(r - 1) * 7 + col].Rect = {LeftMargin + (col - 1) * c, top, LeftMargin + col * c, top + 2 * u};
    }
}

int TVyxCalendar::DayAt(ui::TPoint point) const { return HitTest(Days, 42, point); }

int TVyxCalendar::HeaderAt(ui::TPoint point) const { return HitTest(Headings, 7, point); }

void TVyxCalendar::Paint() {
  if (!Canvas) return;
  Layout();
  ui::TCanvas& canvas = *Canvas;
  canvas.Font = Font;
  if (TitlePercent != 0) {
    canvas.Font.Color = TitleFontColor;
    canvas.Font.Style = 0;
    canvas.Brush.Color = TitleColor;
    if (OnDrawTitle)
      OnDrawTitle(this, canvas, TitleRect);
    else if (Month >= 1)
      CentreText(canvas, TitleRect,
                 core::RegionalFormats().LongMonthNames[Month - 1] + ", " + std::to_string(Year));
  }
  // Starts again from the plain font, because the title changed its colour and style.
  canvas.Font = Font;
  canvas.Font.Color = HeadingFontColor;
  canvas.Brush.Color = HeadingColor;
  for (int i = 1; i <= 7; ++i) {
    canvas.FillRect(Headings[i].Rect);
    CentreText(canvas, Headings[i].Rect, Headings[i].Text);
  }
  for (int i = 1; i <= 42; ++i) PaintDay(i);
}

void TVyxCalendar::PaintDay(int index) {
  if (!Canvas) return;
  ui::TCanvas& canvas = *Canvas;
  const TDayCell& cell = Days[index];
  ui::TRect rect = cell.Rect;
  // Neighbouring borders overlap.
  if (index > 7) rect.Top -= 1;
  // Cells outside the first column reach one pixel to the left, as those below the first row do
  // upwards, so adjoining cells share one line.
  if ((index - 1) % 7 != 0) rect.Left -= 1;
  canvas.Pen.Width = 1;
  std::string text;
  bool inMonth = false;
  if (cell.Date.value != 0) {
    const base::DateParts parts = base::DecodeDate(cell.Date);
    text = std::to_string(parts.day);
    inMonth = parts.month == Month && parts.year == Year;
  }
  canvas.Font = Font;
  canvas.Font.Style = inMonth ? ui::TFontStyles{ui::fsBold} : 0u;
  canvas.Font.Color = DayFontColor;
  // The selection colour fills the whole cell and the inner area is then painted over in DayColor,
  // which leaves a selected day with a coloured frame.
  canvas.Brush.Color = cell.Selected ? SelectedColor : DayColor;
  canvas.Rectangle(rect);
  const int in = 3 * canvas.Pen.Width;
  const ui::TRect inner{rect.Left + in, rect.Top + in, rect.Right - in, rect.Bottom - in};
  canvas.Brush.Color = DayColor;
  canvas.FillRect(inner);
  if (OnDrawDay)
    OnDrawDay(this, canvas, index, text, inner);
  else
    canvas.TextRect(inner, inner.Left, inner.Top, text);
}

}  // namespace mrp

namespace mrp {

// Each page prints one month, page 1 being January, so pages must run from 1 to 12. The arguments
// are captured by value because the event runs after this call has returned.
TDrawPageEvent CalendarYearPages(int year, const ui::TFont& font, int titlePercent) {
  return [year, font, titlePercent](ui::TCanvas& canvas, int height, int, int page, int width) {
    TVyxCalendar print;
    print.Canvas = &canvas;
    print.Height = height;
    print.Width = width;
    print.Font = font;
    print.TitlePercent = titlePercent;
    // Has to come last: it paints at once with the canvas, size and font set above.
    print.SetMonth(page, year);
  };
}

}  // namespace mrp
