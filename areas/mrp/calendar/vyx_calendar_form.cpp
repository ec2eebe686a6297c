/*
 * Puts a one-month calendar on a paint box under a button bar and prints the year it shows as
 * twelve preview pages. The buttons and mouse clicks call the calendar, and its change event comes
 * back through CalendarChanged to refresh the month and year captions. The font is kept in the
 * form, so a rebuilt picture and the print calendars take the same one. The calendar draws on the
 * canvas of the current picture, so whatever replaces the picture must also hand over the new
 * canvas and size.
 */
#include "areas/mrp/calendar/vyx_calendar_form.h"

#include <memory>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace mrp {

namespace {

ui::TPanel* CaptionPanel(TfrmVyxCalendar* form, const std::string& name, int left, int width) {
  auto* panel = shell::PlaceControl<ui::TPanel>(form, form->pnlTop, name, left, 6, width, 25);
  panel->BevelOuter = ui::TBevelCut::bvLowered;
  return panel;
}

}  // namespace

TfrmVyxCalendar::TfrmVyxCalendar(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmVyxCalendar");
  SetCaption("Calendar");
  SetBounds(0, 0, 710, 480);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 37);
  btnPrint = coreui::MakeButton(this, pnlTop, "btnPrint", "Print", "Print the months of the year", 6, 6, 60);
  btnSetFont = coreui::MakeButton(this, pnlTop, "btnSetFont", "Set Font", "Choose the calendar's font", 70, 6, 66);
  btnClose = coreui::MakeButton(this, pnlTop, "btnClose", "&Close", "Close the calendar", 140, 6, 60);
  btnPrevYear = coreui::MakeButton(this, pnlTop, "btnPrevYear", "Previous Year", "Previous Year", 220, 6, 90);
  btnPrevMonth = coreui::MakeButton(this, pnlTop, "btnPrevMonth", "Previous Month", "Previous Month", 314, 6, 96);
  pnlMonth = CaptionPanel(this, "pnlMonth", 414, 50);
  pnlYear = CaptionPanel(this, "pnlYear", 468, 50);
  btnNextMonth = coreui::MakeButton(this, pnlTop, "btnNextMonth", "Next Month", "Next Month", 522, 6, 84);
  btnNextYear = coreui::MakeButton(this, pnlTop, "btnNextYear", "Next Year", "Next Year", 610, 6, 84);
  FontDialog1 = new ui::TFontDialog(this);
  FontDialog1->SetName("FontDialog1");
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnSetFont->OnClick = [this](ui::TComponent*) { btnSetFontClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnPrevYear->OnClick = [this](ui::TComponent*) { Calendar->ChangeYear(-1); };
  btnPrevMonth->OnClick = [this](ui::TComponent*) { Calendar->ChangeMonth(-1); };
  btnNextMonth->OnClick = [this](ui::TComponent*) { Calendar->ChangeMonth(1); };
  btnNextYear->OnClick = [this](ui::TComponent*) { Calendar->ChangeYear(1); };

  // The calendar must exist before RebuildPicture runs, because that method writes to it at once,
  // and the caption panels must exist before its change event can arrive.
  Calendar = new TVyxCalendar(this);
  Calendar->TitlePercent = 7;
  Calendar->OnChange = [this](TVyxCalendar* calendar) { CalendarChanged(calendar); };
  Picture = nullptr;
  RebuildPicture();
  // The picture always fills the form below the top panel.
  tmrResize = new ui::TTimer(this);
  tmrResize->SetName("tmrResize");
  tmrResize->SetInterval(200);
  tmrResize->SetEnabled(false);
  // The timer switches itself off first, so one pause in resizing gives one rebuild.
  tmrResize->OnTimer = [this](ui::TComponent*) {
    tmrResize->SetEnabled(false);
    RebuildPicture();
  };
  // Switching the timer off and on restarts its 200 ms wait: with resize steps at 0, 100 and 250
  // ms the rebuild comes at about 450 ms.
  OnResize = [this](ui::TComponent*) {
    tmrResize->SetEnabled(false);
    tmrResize->SetEnabled(true);
  };
}

void TfrmVyxCalendar::RebuildPicture() {
  // The canvas belongs to the picture about to be freed, so the calendar lets go of it first and
  // gets the new one below.
  Calendar->Canvas = nullptr;
  if (Picture) Picture->Free();
  const int top = pnlTop->Height();
  // The height stops at zero when the form is lower than its top panel: 30 pixels of client height
  // under a 37 pixel panel would otherwise give -7.
  Picture = shell::PlaceControl<ui::TPaintBox>(this, this, "imgCalendar", 0, top, ClientWidth(),
                                               std::max(0, ClientHeight() - top));
  Picture->SendToBack();
  Picture->OnPaint = [this](ui::TComponent*) { Calendar->Paint(); };
  Picture->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
    PictureMouseDown(button, shift, x, y);
  };
  Picture->OnMouseMove = [this](ui::TComponent*, ui::TShiftState shift, int x, int y) { PictureMouseMove(shift, x, y); };
  Calendar->Canvas = &Picture->Canvas();
  Calendar->Font = CalendarFont;
  Calendar->Width = Picture->Width();
  Calendar->Height = Picture->Height();
  Calendar->Paint();
}

// The new calendar has no owner component, so it lives until the caller deletes it.
TVyxCalendar* TfrmVyxCalendar::CreatePrintCalendar(ui::TCanvas& canvas, int height, int width) {
  auto* print = new TVyxCalendar();
  print->Canvas = &canvas;
  print->Height = height;
  print->Width = width;
  print->TitlePercent = Calendar->TitlePercent;
  print->Font = CalendarFont;
  print->OnChange = [this](TVyxCalendar* calendar) { CalendarChanged(calendar); };
  return print;
}

void TfrmVyxCalendar::CalendarChanged(TVyxCalendar* calendar) {
  // Print calendars share this handler. Without this test, printing would run the captions through
  // the months of the pages.
  if (calendar != Calendar) return;
  const core::TRegionalFormats& formats = core::RegionalFormats();
  // Months count from 1 and the names from 0, so March (3) reads entry 2.
  if (calendar->Month >= 1 && calendar->Month <= 12) pnlMonth->SetCaption(formats.ShortMonthNames[calendar->Month - 1]);
  pnlYear->SetCaption(std::to_string(calendar->Year));
}

void TfrmVyxCalendar::PictureMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  lastDown_ = {x, y};
  // The second press of a double click is ignored, as the first has already selected the day.
  if (button != ui::TMouseButton::mbLeft || (shift & ui::ssDouble)) return;
  // Day cells count from 1, so a result of zero or less means no day was hit.
  const int cell = Calendar->DayAt({x, y});
  if (cell > 0) Calendar->SelectCell(cell);
}

void TfrmVyxCalendar::btnSetFontClick() {
  FontDialog1->Font = CalendarFont;
  // A cancelled dialog leaves the font and the picture as they were.
  if (!FontDialog1->Execute()) return;
  CalendarFont = FontDialog1->Font;
  if (!Picture) {
    RebuildPicture();
    return;
  }
  Calendar->Font = CalendarFont;
  Picture->Invalidate();
  Calendar->Paint();
}

void TfrmVyxCalendar::btnCloseClick() {
  // A modal form ends by its result, which returns control to the code that showed it; otherwise
  // it is closed directly.
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

void TfrmVyxCalendar::btnPrintClick() {
  // A preview that is still open blocks a second print request.
  if (Preview) return;
  // The year is copied here and captured by value, so the pages keep to it whatever the screen
  // calendar shows later.
  const int year = Calendar->Year;
  // The preview goes with its print request, also when printing failed.
  struct TDone {
    TfrmVyxCalendar* form;
    ~TDone() {
      if (form->Preview) form->Preview->Free();
      form->Preview = nullptr;
      form->CalendarChanged(form->Calendar);
    }
  } done{this};
  Preview = ui::Create<TfrmPrintPreview>(this);
  Preview->SetPageCount(12);
  Preview->SetCurrentPage(Calendar->Month);
  Preview->PrintRange = TPrintRange::prPageNums;
  // The page number serves as the month, so page 3 is March. Each page gets its own calendar,
  // which is deleted as soon as the page is done.
  Preview->OnDrawPage = [this, year](ui::TCanvas& canvas, int height, int, int page, int width) {
    std::unique_ptr<TVyxCalendar> print(CreatePrintCalendar(canvas, height, width));
    print->SetMonth(page, year);
  };
  Preview->ShowModal();
}

}  // namespace mrp
