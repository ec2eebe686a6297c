#pragma once
// The calendar that screens drop under a date column to write a picked date into a dataset field.
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/fields.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace coreui {

class TfrmDatePick : public ui::TForm {
 public:
  explicit TfrmDatePick(ui::TComponent* owner = nullptr);

  void FormShow();
  void FormClick();  // on activation and on a click: the calendar opens again
  void FormDeactivate();
  void FormKeyDown(int& key);
  void Timer1Timer();
  void dxDateEditDateChange();

  // The date the calendar starts at, without counting as a choice.
  void SetStartDate(base::TDateTime date);
  void SetStartEmpty();
  bool CalendarOpen() const { return calendarOpen_; }
  bool DatePicked() const { return picked_; }
  base::TDateTime PickedDate() const { return dxDateEdit->Date(); }

  // What a person does in the calendar: chooses a day (the "today" button chooses today), or closes it
  // without a choice.
  void UserChooseDate(base::TDateTime date);
  void UserChooseToday();
  void UserCloseCalendar();

  ui::TDateTimePicker* dxDateEdit;
  ui::TTimer* Timer1;

 private:
  bool calendarOpen_ = false, picked_ = false, starting_ = false;
};

// The caller name of the last PickDateIntoField, kept for the whole program.
const std::string& DatePickCaller();

// Shows the calendar (at left, top when either is above 0) and writes the chosen date into the field:
// for "FrmJobs" as its date-time value, starting at the field's date (today when it is empty); for
// "frmItemTrans" as date text, starting at today; for other callers the dataset is put in edit and nothing
// is written. A calendar closed without a choice leaves the field and its dataset's state alone. True when
// the field was written.
bool PickDateIntoField(db::TField& field, int left, int top, const std::string& caller);

}  // namespace coreui
