#pragma once
// The calendar form: one month on a picture below a row of buttons that move by months and years, and a
// print of the shown year's twelve months through the print preview.
#include "areas/mrp/calendar/print_preview.h"
#include "areas/mrp/calendar/vyx_calendar.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/paint_box.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/timer.h"

namespace mrp {

class TfrmVyxCalendar : public coreui::TVyxForm {
 public:
  explicit TfrmVyxCalendar(ui::TComponent* owner = nullptr);

  base::TDateTime getSelectedDay() const { return Calendar->SelectedDate(); }
  virtual void SelectDate(base::TDateTime date) { Calendar->SelectDate(date); }
  // A calendar of the screen's title percent and font for another canvas (a printer page); the caller owns it.
  virtual TVyxCalendar* CreatePrintCalendar(ui::TCanvas& canvas, int height, int width);
  virtual void CalendarChanged(TVyxCalendar* calendar);
  virtual void PictureMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void PictureMouseMove(ui::TShiftState, int x, int y) { lastMove_ = {x, y}; }

  void btnPrintClick();
  void btnCloseClick();
  void btnSetFontClick();

  TVyxCalendar* Calendar;
  ui::TPaintBox* Picture;
  ui::TPanel *pnlTop, *pnlMonth, *pnlYear;
  ui::TButton *btnPrint, *btnSetFont, *btnClose, *btnPrevYear, *btnPrevMonth, *btnNextMonth, *btnNextYear;
  ui::TFontDialog* FontDialog1;
  // A resize rebuilds the picture once the size has held for 200 ms, not at every step of the drag.
  ui::TTimer* tmrResize;
  ui::TFont CalendarFont;
  TfrmPrintPreview* Preview = nullptr;  // while printing

 protected:
  // Rebuilds the picture to fill the form below the top panel and paints the calendar on it.
  void RebuildPicture();

 private:
  ui::TPoint lastDown_{-1, -1}, lastMove_{-1, -1};
};

}  // namespace mrp
