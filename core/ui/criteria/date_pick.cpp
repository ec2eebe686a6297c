/*
 * Shows a calendar form that closes itself, and writes the picked day into a dataset field. A new
 * date closes the form at once through dxDateEditDateChange, while Escape or a loss of activation
 * only clears calendarOpen_ and leaves the closing to the next tick of Timer1. Both ways set the
 * modal result when the form is modal, but PickDateIntoField decides by picked_, which it reads
 * with the date after ShowModal returns.
 */
#include "core/ui/criteria/date_pick.h"

#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {
std::string& CallerName() {
  static std::string caller;
  return caller;
}
}  // namespace

const std::string& DatePickCaller() { return CallerName(); }

TfrmDatePick::TfrmDatePick(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmDatePick");
  SetCaption("Select Date");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetColor(ui::clWhite);
  SetClientWidth(150);
  SetClientHeight(86);
  KeyPreview = true;

  // Shown in the form's place: the calendar is what the person sees.
  dxDateEdit = new ui::TDateTimePicker(this);
  dxDateEdit->SetName("dxDateEdit");
  dxDateEdit->SetParent(this);
  dxDateEdit->SetAlign(ui::TAlign::alClient);
  dxDateEdit->AllowNull = true;
  SetStartEmpty();
  dxDateEdit->OnChange = [this](ui::TComponent*) { dxDateEditDateChange(); };

  Timer1 = new ui::TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetInterval(300);
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](ui::TComponent*) { Timer1Timer(); };

  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnActivate = [this](ui::TComponent*) { FormClick(); };
  OnClick = [this](ui::TComponent*) { FormClick(); };
  OnDeactivate = [this](ui::TComponent*) { FormDeactivate(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { FormKeyDown(key); };
}

void TfrmDatePick::SetStartDate(base::TDateTime date) {
  // The flag makes dxDateEditDateChange ignore the change that setting the date raises.
  starting_ = true;
  // The time of day is dropped: 14:30 on a day becomes the start of that day.
  dxDateEdit->SetDateTime(base::DateOf(date));
  starting_ = false;
}

void TfrmDatePick::SetStartEmpty() {
  starting_ = true;
  dxDateEdit->SetNull();
  starting_ = false;
}

void TfrmDatePick::FormShow() {
  // Cleared on each showing, so a pick from an earlier one does not count.
  picked_ = false;
  calendarOpen_ = true;
  dxDateEdit->DropDownCalendar();
  Timer1->SetEnabled(true);
}

void TfrmDatePick::FormClick() {
  // A click or activation that comes before the next tick keeps the form open after all.
  if (!picked_) calendarOpen_ = true;
}

// A click elsewhere closes the calendar; the timer then closes the form.
void TfrmDatePick::FormDeactivate() { calendarOpen_ = false; }

void TfrmDatePick::FormKeyDown(int& key) {
  if (key != ui::vk::Escape) return;
  // A zero key marks the press as handled.
  key = 0;
  calendarOpen_ = false;
}

void TfrmDatePick::Timer1Timer() {
  // The timer keeps ticking while the calendar is open, so the form closes at most about 300 ms
  // after the flag is cleared.
  if (calendarOpen_) return;
  Timer1->SetEnabled(false);
  if (IsModal()) SetModalResult(picked_ ? ui::mrOk : ui::mrCancel);
  else Close();
}

void TfrmDatePick::dxDateEditDateChange() {
  // Emptying the edit is not a choice either.
  if (starting_ || dxDateEdit->IsNull()) return;
  picked_ = true;
  calendarOpen_ = false;
  // Stopped here because the form is already closing and a further tick would close it a second
  // time.
  Timer1->SetEnabled(false);
  if (IsModal()) SetModalResult(ui::mrOk);
  else Close();
}

void TfrmDatePick::UserChooseDate(base::TDateTime date) {
  ui::Application().RunUserAction(dxDateEdit, [&] {
    const base::TDateTime day = base::DateOf(date);
    // Choosing the day already shown changes nothing in the edit but is still a choice.
    if (!dxDateEdit->IsNull() && dxDateEdit->Date() == day) dxDateEditDateChange();
    else dxDateEdit->SetDateTime(day);
  });
}

void TfrmDatePick::UserChooseToday() { UserChooseDate(ui::Application().Now()); }

void TfrmDatePick::UserCloseCalendar() {
  ui::Application().RunUserAction(this, [this] { calendarOpen_ = false; });
}

bool PickDateIntoField(db::TField& field, int left, int top, const std::string& caller) {
  CallerName() = caller;
  ui::TOwned<TfrmDatePick> form(ui::Create<TfrmDatePick>(&ui::Application()));
  const bool jobs = caller == "FrmJobs", itemTrans = caller == "frmItemTrans";
  if (jobs) {
    if (!field.Text().empty()) form->SetStartDate(field.AsDateTime());
    else form->SetStartDate(ui::Application().Now());
  } else if (itemTrans) {
    // Any other caller keeps the empty start set in the constructor.
    form->SetStartDate(ui::Application().Now());
  }
  if (left > 0 || top > 0) form->SetBounds(left, top, form->Width(), form->Height());
  form->ShowModal();
  if (!form->DatePicked()) return false;
  db::TDataSet* dataSet = field.DataSet();
  // Reached only after a pick, and before the write below, which needs the dataset in edit.
  if (dataSet && !dataSet->IsEditing()) dataSet->Edit();
  if (jobs) field.SetAsDateTime(form->PickedDate());
  else if (itemTrans) field.SetText(base::DateTimeToStr(form->PickedDate()));
  return jobs || itemTrans;
}

}  // namespace coreui
