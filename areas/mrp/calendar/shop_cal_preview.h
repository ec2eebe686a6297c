#pragma once
// The month preview of the shop calendar editor: the unsaved weekly pattern and vacations day by day, changed
// through right-click menus on the weekday headings and on runs of selected days.
#include <functional>
#include <string>
#include <vector>

#include "areas/mrp/calendar/shop_calendar.h"
#include "areas/mrp/calendar/vyx_calendar.h"
#include "areas/mrp/calendar/vyx_calendar_form.h"
#include "platform/ui/controls/menus.h"

namespace mrp {

struct TShopCalDay {
  bool WorkDay = false;
  bool InCalendar = false;
  double VacNo = 0;
  std::string VacName;
  base::TDateTime VacFrom, VacTo;
};

struct TShopCalMenuItem {
  std::string Caption;
  std::function<void()> Run;
};

// The calendar form with the shop's days drawn in and menus to change them.
class TfrmShopCalForEdit : public TfrmVyxCalendar {
 public:
  explicit TfrmShopCalForEdit(TfrmShopCalEdit* editor);

  // Reads the editor's unsaved pattern and vacations for the 42 cells shown.
  void LoadStates();
  // The items of the day menu for the run of selected days around a cell, in menu order.
  std::vector<TShopCalMenuItem> DayMenu(int index);
  TShopCalMenuItem WeekdayMenu(int heading);
  void PictureMouseDown(ui::TMouseButton button, int x, int y);
  void PictureMouseMove(bool leftDown, int x, int y);
  void PictureMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void PictureMouseMove(ui::TShiftState shift, int x, int y) override;
  void CalendarChanged(TVyxCalendar* calendar) override;

  ui::TPopupMenu *pmDay, *pmWeekday;
  bool WeekdayWorks[8] = {};  // 1 = Sunday ... 7 = Saturday
  TShopCalDay Cells[43];
  base::TDateTime RangeFrom, RangeTo;  // the dates the preview treats as in the calendar

 private:
  void AfterCommand();
  void DrawDay(ui::TCanvas& canvas, int index, const std::string& text, const ui::TRect& rect);
  void ShowMenu(ui::TPopupMenu* menu, const std::vector<TShopCalMenuItem>& items, int x, int y);
  TfrmShopCalEdit* editor_;
  int dragStart_ = -1;
};

}  // namespace mrp
