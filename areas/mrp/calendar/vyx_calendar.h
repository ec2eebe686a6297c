#pragma once
// A month as a grid of days: a title, a row of weekday headings and six weeks of day cells, laid out for
// and painted on any canvas (the screen's picture or a printer page). Cells and headings count from 1.
#include <functional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"

namespace mrp {

struct TDOWCell {
  int DayOfWeek = 0;  // 1 = Sunday ... 7 = Saturday
  std::string Text;
  ui::TRect Rect;
};

struct TDayCell {
  base::TDateTime Date;
  int DayOfWeek = 0;
  ui::TRect Rect;
  bool Selected = false;
};

class TVyxCalendar : public ui::TComponent {
 public:
  explicit TVyxCalendar(ui::TComponent* owner = nullptr);

  void SetMonth(int month, int year);
  void GoToDate(base::TDateTime date);    // today for 0
  void SelectDate(base::TDateTime date);  // today for 0; moves to the date's month when it is not on the grid
  void SelectCell(int index);
  base::TDateTime SelectedDate() const { return Days[CurrentCell].Date; }
  void SelectRange(int a, int b);
  bool GetSelectedRun(int index, int& first, int& last) const;
  void ChangeMonth(int n);
  void ChangeYear(int n);
  int DayAt(ui::TPoint point) const;
  int HeaderAt(ui::TPoint point) const;
  int CellOf(base::TDateTime date) const;  // -1 when the date is not on the grid
  void Layout();
  void Paint();

  TDOWCell Headings[8];  // 1..7
  TDayCell Days[43];     // 1..42
  ui::TCanvas* Canvas = nullptr;
  int Height = 0, Width = 0;
  int Month = 0, Year = 0;
  int CurrentCell = 1;
  ui::TRect TitleRect;
  int LeftMargin = 0;
  int TitlePercent = 5;
  ui::TFont Font;
  ui::TColor SelectedColor = ui::clHighlight;
  ui::TColor TitleFontColor = ui::clWindowText, TitleColor = ui::clWindow;
  ui::TColor HeadingFontColor = ui::clWindow, HeadingColor = ui::clBackground;
  ui::TColor DayFontColor = ui::clWindowText, DayColor = ui::clWindow;

  std::function<void(TVyxCalendar* sender)> OnChange;
  std::function<void(TVyxCalendar* sender, ui::TCanvas& canvas, const ui::TRect& rect)> OnDrawTitle;
  std::function<void(TVyxCalendar* sender, ui::TCanvas& canvas, int index, const std::string& text,
                     const ui::TRect& rect)>
      OnDrawDay;

 private:
  void PaintDay(int index);
  void MoveTo(int year, int month, int day);
};

}  // namespace mrp

#include "areas/mrp/calendar/print_preview.h"

namespace mrp {

// The months of a year as pages: page n paints month n on a print calendar sized to the page's canvas.
TDrawPageEvent CalendarYearPages(int year, const ui::TFont& font, int titlePercent);

}  // namespace mrp
