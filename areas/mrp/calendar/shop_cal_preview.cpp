/*
 * Shows the shop calendar as a month picture in which working days, days off and vacations can be
 * changed with the mouse. LoadStates turns the editor's data into a state for each of the 42 day
 * cells, and drawing and menus rely on that copy. Left clicks and drags select days; a right click
 * builds a menu from the selection and its neighbouring cells. A chosen command changes the editor
 * first and then calls AfterCommand, which reloads the states and repaints. Without that call the
 * picture would keep showing the old state.
 */
#include "areas/mrp/calendar/shop_cal_preview.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/mrp/work_days.h"
#include "core/data/settings/regional_formats.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// Drops the time of day, so that dates can be compared as whole days.
base::TDateTime DayOf(base::TDateTime d) { return base::TDateTime(std::floor(d.value)); }

int YearOf(base::TDateTime d) { return base::DecodeDate(d).year; }

constexpr ui::TColor kInactiveBorder = ui::clSystemColor | 11;

}  // namespace

// The editor is both the owner of this form and the source of its data, so it has to outlive the
// form.
TfrmShopCalForEdit::TfrmShopCalForEdit(TfrmShopCalEdit* editor) : TfrmVyxCalendar(editor), editor_(editor) {
  SetName("frmShopCalForEdit");
  SetCaption("Shop Calendar");
  SetBounds(0, 0, 720, 520);
  Calendar->SelectedColor = ui::clBlue;
  // Attached before RebuildPicture, so that the days are drawn by DrawDay from then on.
  Calendar->OnDrawDay = [this](TVyxCalendar*, ui::TCanvas& canvas, int index, const std::string& text,
                               const ui::TRect& rect) { DrawDay(canvas, index, text, rect); };
  pmDay = new ui::TPopupMenu(this);
  pmWeekday = new ui::TPopupMenu(this);
  RebuildPicture();
}

void TfrmShopCalForEdit::CalendarChanged(TVyxCalendar* calendar) {
  TfrmVyxCalendar::CalendarChanged(calendar);
  // Cells describes the main calendar only, so changes in another one don't reload it. The base
  // class goes first, so the states are read for the days now on display.
  if (calendar == Calendar) LoadStates();
}

void TfrmShopCalForEdit::PictureMouseDown(ui::TMouseButton button, ui::TShiftState, int x, int y) {
  PictureMouseDown(button, x, y);
}

void TfrmShopCalForEdit::PictureMouseMove(ui::TShiftState shift, int x, int y) {
  TfrmVyxCalendar::PictureMouseMove(shift, x, y);
  // The base class sees the move first; then the shift state is reduced to whether the left button
  // is down, which is all the drag needs.
  PictureMouseMove((shift & ui::ssLeft) != 0, x, y);
}

void TfrmShopCalForEdit::LoadStates() {
  const base::TDateTime today = base::Date();
  base::TDateTime first = core::TWorkDaysUtils::GetFirstVacationDate();
  base::TDateTime last = core::TWorkDaysUtils::GetLastVacationDate();
  // A vacation date of 0 means there is none, and today stands in for it. Today is always inside
  // the span, even if all vacations lie in the past or the future.
  first = first.value == 0 ? today : std::min(first, today);
  last = last.value == 0 ? today : std::max(last, today);
  // With today in 2024 and vacations from 2023 to 2025, the range runs from 1 January 2021 to 31
  // December 2028.
  RangeFrom = base::EncodeDate(YearOf(first) - 2, 1, 1);
  RangeTo = base::EncodeDate(YearOf(last) + 3, 12, 31);
  for (int d = 1; d <= 7; ++d) WeekdayWorks[d] = editor_->WeekdayFlag(d) == "T";
  for (int i = 1; i <= 42; ++i) {
    TShopCalDay& cell = Cells[i];
    // Resetting the cell first clears what the previous month left behind, including for days
    // outside the range, which are skipped below.
    cell = TShopCalDay();
    const base::TDateTime date = DayOf(Calendar->Days[i].Date);
    if (date < RangeFrom || date > RangeTo) continue;
    cell.InCalendar = true;
    cell.WorkDay = WeekdayWorks[base::DayOfWeek(date)];
    const TVacation v = editor_->FindVacation(date);
    // A vacation overrides the weekday, so a cell with a VacNo is never a working day. The
    // vacation's full dates are kept because it may reach beyond the selected days.
    if (v.UNINO != 0) {
      cell.WorkDay = false;
      cell.VacNo = v.UNINO;
      cell.VacName = v.DESCRIPT;
      cell.VacFrom = DayOf(v.FROMDATE);
      cell.VacTo = DayOf(v.ENDDATE);
    }
  }
}

void TfrmShopCalForEdit::AfterCommand() {
  LoadStates();
  Calendar->Paint();
}

// Offers only the commands that fit the run of selected days around the clicked cell; without a
// run the list is empty and no menu opens. The actions capture copies of numbers, names and dates,
// not pointers into Cells, because LoadStates overwrites those cells.
std::vector<TShopCalMenuItem> TfrmShopCalForEdit::DayMenu(int index) {
  std::vector<TShopCalMenuItem> items;
  int a = 0, b = 0;
  if (!Calendar->GetSelectedRun(index, a, b)) return items;
  const base::TDateTime d1 = DayOf(Calendar->Days[a].Date), d2 = DayOf(Calendar->Days[b].Date);
  bool allIn = true;
  std::set<double> vacations;
  int inVacation = 0;
  const TShopCalDay* found = nullptr;
  for (int i = a; i <= b; ++i) {
    allIn &= Cells[i].InCalendar;
    if (Cells[i].VacNo != 0) {
      ++inVacation;
      vacations.insert(Cells[i].VacNo);
      if (!found) found = &Cells[i];
    }
  }
  // 0 means no selected day is in a vacation, 1 some days of one vacation, 2 all days in one
  // vacation, and 3 more than one vacation. Four selected days with two in the same vacation give
  // 1.
  const int cover = vacations.size() > 1 ? 3 : inVacation == 0 ? 0 : inVacation == b - a + 1 ? 2 : 1;
  // The bounds tests keep the lookup inside cells 1 to 42 when the run touches the edge of the
  // picture.
  const TShopCalDay* before = a > 1 && Cells[a - 1].VacNo != 0 ? &Cells[a - 1] : nullptr;
  const TShopCalDay* after = b < 42 && Cells[b + 1].VacNo != 0 ? &Cells[b + 1] : nullptr;
  // 0 means no vacation next to the run, 1 only before it, 2 only after it, 3 the same vacation on
  // both sides, and 4 two different ones.
  const int neighbours = !before && !after ? 0
                         : before && !after ? 1
                         : !before         ? 2
                         : before->VacNo == after->VacNo ? 3
                                                         : 4;
  const TShopCalDay* neighbour = neighbours == 2 ? after : before;
  TfrmShopCalEdit* editor = editor_;

  if (!allIn) {
    // Only the end that the selection passes is moved. For a range of 2021 to 2028, selecting 3 to
    // 5 January 2029 gives 1 January 2021 to 5 January 2029.
    const base::TDateTime from = d1 < RangeFrom ? d1 : RangeFrom, to = d1 < RangeFrom ? RangeTo : d2;
    items.push_back({"Extend Shop Calendar to " + DateRangeText(from, to), [this, editor, from, to] {
                       editor->SetCalendarRange(from, to);
                       AfterCommand();
                     }});
  }
  if (allIn && cover == 0)
    items.push_back({"Add new vacation " + DateRangeText(d1, d2), [this, editor, d1, d2] {
                       std::string descript;
                       // Cancelling or entering only blanks leaves the calendar unchanged.
                       if (!ui::InputQuery("Add New Vacation", "Description", descript) || base::Trim(descript).empty())
                         return;
                       editor->AddVacation({descript, d1, d2});
                       AfterCommand();
                     }});
  if (cover == 2 && neighbours == 0) {
    const double no = found->VacNo;
    const std::string name = QuotedVacationName(found->VacName);
    items.push_back({"Delete vacation " + name + " " + DateRangeText(d1, d2), [this, editor, no, name] {
                       if (ui::MessageDlg("Are you sure you want to delete vacation " + name,
                                          ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
                         return;
                       editor->DeleteVacation(no);
                       AfterCommand();
                     }});
  }
  // A partly covered run extends the vacation it overlaps; a free run extends the adjacent one,
  // with the earlier taking precedence when there is one on each side.
  const TShopCalDay* extended = allIn && cover == 1 ? found : allIn && cover == 0 && neighbours != 0 ? neighbour : nullptr;
  if (extended) {
    const double no = extended->VacNo;
    // Taking the outer dates means an extension never shortens a vacation: one from the 5th to the
    // 10th with the 11th and 12th selected becomes the 5th to the 12th.
    const base::TDateTime from = std::min(d1, extended->VacFrom), to = std::max(d2, extended->VacTo);
    items.push_back({"Extend vacation " + QuotedVacationName(extended->VacName) + " to " + DateRangeText(from, to),
                     [this, editor, no, from, to] {
                       editor->SetVacationDates(no, from, to);
                       AfterCommand();
                     }});
  }
  if (cover == 2 && (neighbours == 1 || neighbours == 2 || neighbours == 4)) {
    const double no = found->VacNo;
    // Cuts days off one end. From a vacation of the 1st to the 10th, selecting the 8th to the 10th
    // leaves the 1st to the 7th, and selecting the 1st to the 3rd leaves the 4th to the 10th.
    const base::TDateTime from = d1 != found->VacFrom ? found->VacFrom : d2 + 1;
    const base::TDateTime to = d2 != found->VacTo ? found->VacTo : d1 - 1;
    items.push_back({"Delete " + DateRangeText(d1, d2) + " from vacation " + QuotedVacationName(found->VacName),
                     [this, editor, no, from, to] {
                       editor->SetVacationDates(no, from, to);
                       AfterCommand();
                     }});
  }
  // The selection lies in the middle of one vacation. Selecting the 4th and 5th out of the 1st to
  // the 10th leaves the 1st to the 3rd and the 6th to the 10th; the user is asked to describe the
  // second part.
  if (cover == 2 && neighbours == 3) {
    const double no = found->VacNo;
    const std::string second = DateRangeText(d2 + 1, found->VacTo);
    items.push_back({"Divide vacation " + QuotedVacationName(found->VacName) + " " +
                         DateRangeText(found->VacFrom, d1 - 1) + ", " + second,
                     [this, editor, no, d1, d2, second] {
                       std::string descript;
                       if (!ui::InputQuery("Divide Vacation", "Description for " + second, descript) ||
                           base::Trim(descript).empty())
                         return;
                       editor->DivideVacation(no, d1, d2, descript);
                       AfterCommand();
                     }});
  }
  return items;
}

TShopCalMenuItem TfrmShopCalForEdit::WeekdayMenu(int heading) {
  const int dow = Calendar->Headings[heading].DayOfWeek;
  const bool works = WeekdayWorks[dow];
  // Weekdays count from 1 to 7 but the array of names starts at 0, hence the subtraction.
  const std::string name = core::RegionalFormats().ShortDayNames[dow - 1];
  TfrmShopCalEdit* editor = editor_;
  return {"Make " + name + (works ? " a &Non-Working Day" : " a &Working Day"), [this, editor, dow, works] {
            editor->SetWeekdayFlag(dow, !works);
            AfterCommand();
          }};
}

void TfrmShopCalForEdit::ShowMenu(ui::TPopupMenu* menu, const std::vector<TShopCalMenuItem>& items, int x, int y) {
  menu->Items()->Clear();
  for (const TShopCalMenuItem& item : items) {
    // The action is copied into the menu item because the vector may be gone by the time the user
    // picks the command.
    auto run = item.Run;
    menu->Items()->AddItem(item.Caption, [run](ui::TComponent*) { run(); });
  }
  if (!items.empty()) menu->Popup(x, y);
}

void TfrmShopCalForEdit::PictureMouseDown(ui::TMouseButton button, int x, int y) {
  const int day = Calendar->DayAt({x, y});
  if (button == ui::TMouseButton::mbLeft) {
    if (day > 0) Calendar->SelectCell(day);
    // Also stored when the press misses a day, so that a drag begun there selects nothing.
    dragStart_ = day;
    return;
  }
  if (button != ui::TMouseButton::mbRight) return;
  if (day > 0) {
    // A right click inside the selection keeps it, so the menu can act on several days; elsewhere
    // the clicked day is selected first.
    if (!Calendar->Days[day].Selected) Calendar->SelectCell(day);
    ShowMenu(pmDay, DayMenu(day), x, y);
    return;
  }
  const int heading = Calendar->HeaderAt({x, y});
  if (heading > 0) ShowMenu(pmWeekday, {WeekdayMenu(heading)}, x, y);
}

void TfrmShopCalForEdit::PictureMouseMove(bool leftDown, int x, int y) {
  if (!leftDown || dragStart_ < 1) return;
  const int day = Calendar->DayAt({x, y});
  if (day > 0) Calendar->SelectRange(dragStart_, day);
}

void TfrmShopCalForEdit::DrawDay(ui::TCanvas& canvas, int index, const std::string& text, const ui::TRect& rect) {
  const TShopCalDay& cell = Cells[index];
  if (!cell.InCalendar) {
    canvas.Font.Color = ui::clWindowText;
  } else if (cell.WorkDay) {
    canvas.Font.Color = ui::clBlue;
  } else {
    // The background is filled before the text is drawn, otherwise it would cover the day number.
    canvas.Brush.Color = kInactiveBorder;
    canvas.FillRect(rect);
    canvas.Font.Color = ui::clRed;
    canvas.Font.Style |= ui::fsItalic;
  }
  canvas.TextRect(rect, rect.Left, rect.Top, text);
  if (cell.VacNo != 0) {
    // Measured before the font is halved, since the name has to start to the right of the
    // full-size number.
    const int numberWidth = canvas.TextWidth(text);
    canvas.Font.Size = std::max(1, canvas.Font.Size / 2);
    canvas.Font.Style = 0;
    // Its own clip, so that the text's background leaves the day number alone.
    const ui::TRect clip{std::min(rect.Right, rect.Left + numberWidth * 5 / 4), rect.Top + 1, rect.Right, rect.Bottom};
    canvas.TextRect(clip, clip.Left, clip.Top, cell.VacName);
  }
}

}  // namespace mrp
