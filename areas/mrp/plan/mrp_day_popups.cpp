#include "areas/mrp/plan/mrp_day_popups.h"

#include "areas/mrp/calendar/job_days_inq.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

// ---- Job days

TfrmMRPJobDaysPopup::TfrmMRPJobDaysPopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPJobDaysPopup");
  SetCaption("Reduce Job Days");
  SetBounds(0, 0, 460, 200);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  lblJobDays = coreui::MakeLabel(this, this, "lblJobDays", "Job Days", 8, 12, 70);
  lblJobDays->SetFontStyle(ui::fsBold);
  edtJobDays = shell::PlaceControl<ui::TEdit>(this, this, "edtJobDays", 84, 8, 100, 22);
  btnCalc = coreui::MakeButton(this, this, "btnCalc", "...", "Job Days Calculator", 190, 8);
  btnCalc->OnClick = [this](ui::TComponent*) { btnCalcClick(); };
  lblNote1 = coreui::MakeLabel(this, this, "lblNote1", "NOTE:  To assure consistency of dates from one MRP run to another,",
                               8, 48, 440);
  lblNote2 = coreui::MakeLabel(this, this, "lblNote2",
                               "it is best to leave the Job Days as a fixed allocation that does not vary", 8, 66, 440);
  lblNote3 = coreui::MakeLabel(this, this, "lblNote3", "from job to job.", 8, 84, 440);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 270, 140);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 360, 140);
  btnCancel->SetModalResult(ui::mrCancel);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
}

void TfrmMRPJobDaysPopup::Setup(const std::string& item, double allocation, double jobQty, double currentJobDays) {
  item_ = item;
  allocation_ = allocation;
  jobQty_ = jobQty;
  edtJobDays->SetText(base::FormatFloat("#.#####", currentJobDays));
}

double TfrmMRPJobDaysPopup::JobDays() const {
  double value = 0;
  return core::TryReadTypedNumber(edtJobDays->Text(), value) ? value : 0;
}

void TfrmMRPJobDaysPopup::btnCalcClick() {
  TFrmJobDaysInq::ShowJobDaysCalcForPlan(item_, coreui::TBomUtils::GetDefaultMethod(item_), jobQty_, allocation_);
}

void TfrmMRPJobDaysPopup::btnOKClick() {
  core::TMathUtils& math = core::MathUtils();
  const double days = core::ReadTypedNumber(edtJobDays->Text());
  if (math.CompareAtDecimals(days, 0, 5) <= 0) {
    core::ShowErrorBox("Job Days must be greater than zero");
    return;
  }
  if (math.CompareAtDecimals(days, allocation_, 5) > 0) {
    core::ShowErrorBox("The planned Job Days cannot exceed the item's MRP Job Days allocation (" +
                       base::FloatToStr(allocation_) + " days).");
    return;
  }
  SetModalResult(ui::mrOk);
}

void TfrmMRPJobDaysPopup::AskJobDays(const std::string& item, TMRPJobDaysResult& result, double allocation,
                                     double jobQty, double currentJobDays) {
  ui::TOwned<TfrmMRPJobDaysPopup> form(ui::Create<TfrmMRPJobDaysPopup>(&ui::Application()));
  form->Setup(item, allocation, jobQty, currentJobDays);
  result.modalResult = form->ShowModal() == ui::mrOk ? ui::mrOk : ui::mrCancel;
  result.jobDays = form->JobDays();
  result.flag = false;
}

// ---- Lead days

TfrmMRPLeadDaysPopup::TfrmMRPLeadDaysPopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPLeadDaysPopup");
  SetCaption("Change Lead Days");
  SetBounds(0, 0, 320, 170);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  coreui::MakeLabel(this, this, "lblLeadDays", "Lead Days", 8, 12, 70);
  edtLeadDays = shell::PlaceControl<ui::TSpinEdit>(this, this, "edtLeadDays", 84, 8, 80, 22);
  edtLeadDays->MinValue = -9999;
  edtLeadDays->MaxValue = 9999;
  rbChangeSetting = shell::PlaceControl<ui::TRadioButton>(this, this, "rbChangeSetting", 8, 44, 200, 20);
  rbChangeSetting->SetCaption("Change MRP Setting");
  rbException = shell::PlaceControl<ui::TRadioButton>(this, this, "rbException", 8, 68, 200, 20);
  rbException->SetCaption("Exception for this PO");
  rbChangeSetting->SetChecked(true);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 130, 110);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 220, 110);
  btnCancel->SetModalResult(ui::mrCancel);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
}

void TfrmMRPLeadDaysPopup::btnOKClick() {
  const int days = edtLeadDays->IntValue();
  if (days < 0) {
    ui::MessageDlg("Lead Days cannot be less than zero.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (days == 0 && rbChangeSetting->Checked()) {
    ui::MessageDlg("You may not change the Item's MRP Setting for Lead Days to zero.  Lead Days of zero can only be "
                   "an exception for this PO.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  SetModalResult(ui::mrOk);
}

void TfrmMRPLeadDaysPopup::AskLeadDays(const std::string& item, int currentLeadDays, TMRPLeadDaysResult& result) {
  (void)item;
  ui::TOwned<TfrmMRPLeadDaysPopup> form(ui::Create<TfrmMRPLeadDaysPopup>(&ui::Application()));
  form->edtLeadDays->SetValue(currentLeadDays);
  result.modalResult = form->ShowModal() == ui::mrOk ? ui::mrOk : ui::mrCancel;
  result.leadDays = form->edtLeadDays->IntValue();
  result.changeSetting = form->rbChangeSetting->Checked();
}

}  // namespace mrp
