/*
 * Shows the progress of a long run that calls in from outside through Start, SetPosition and
 * SetMessage. Each of them ends in RefreshState, which also handles waiting window messages, so a
 * click on Cancel gets through while the run is working. Ending the run, by either route, goes
 * through Stop.
 */
#include "areas/bom/prog_msg.h"

#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace bom {

TfrmProgMsg::TfrmProgMsg(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmProgMsg");
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetBounds(0, 0, 420, 300);
  ui::TPanel* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 70);
  pbProgress = ui::Create<ui::TProgressBar>(this);
  pbProgress->SetName("pbProgress");
  pbProgress->SetParent(bottom);
  pbProgress->SetBounds(8, 6, 400, 16);
  lblPosition = coreui::MakeLabel(this, bottom, "lblPosition", "0", 8, 26, 60);
  lblOf = coreui::MakeLabel(this, bottom, "lblOf", "of", 72, 26, 20);
  lblMax = coreui::MakeLabel(this, bottom, "lblMax", "0", 96, 26, 60);
  lblPercent = coreui::MakeLabel(this, bottom, "lblPercent", "0", 170, 26, 60);
  coreui::MakeLabel(this, bottom, "lblPercentSign", "%", 232, 26, 20);
  btnCancel = coreui::MakeButton(this, bottom, "btnCancel", "&Cancel", "", 320, 40);
  // Shares its place with btnCancel; RefreshState shows one of the two, depending on busy_.
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "Close", "", 320, 40);
  btnCancel->OnClick = [this](ui::TComponent*) { Cancel(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  memMessage = ui::Create<ui::TMemo>(this);
  memMessage->SetName("memMessage");
  memMessage->SetParent(this);
  memMessage->SetAlign(ui::TAlign::alClient);
  memMessage->SetReadOnly(true);
}

void TfrmProgMsg::Start(const std::string& caption, const std::string& text, int position, int maximum) {
  // Set first, because SetMax and SetPosition already refresh the buttons from it.
  busy_ = true;
  SetCaption(caption);
  memMessage->SetText(text);
  SetMax(maximum);
  SetPosition(position);
  RefreshState();
}

void TfrmProgMsg::Stop() {
  busy_ = false;
  // The busy state is over before OnStop fires, so a handler that asks Busy() gets false.
  RefreshState();
  if (OnStop) OnStop();
}

void TfrmProgMsg::Finish() { Stop(); }
void TfrmProgMsg::Cancel() { Stop(); }

void TfrmProgMsg::SetMax(int maximum) {
  pbProgress->SetMax(maximum);
  lblMax->SetCaption(std::to_string(maximum));
  // Recomputes the percentage against the new maximum.
  SetPosition(GetPosition());
}

void TfrmProgMsg::SetPosition(int position) {
  pbProgress->SetPosition(position);
  lblPosition->SetCaption(std::to_string(position));
  // A maximum of 0 shows "0" instead of dividing by it; position 3 of 8 shows "37.50".
  lblPercent->SetCaption(GetMax() == 0 ? std::string("0")
                                       : base::Format("{:3.2f}", 100.0 * position / GetMax()));
  RefreshState();
}

void TfrmProgMsg::SetMessage(const std::string& text) {
  memMessage->SetText(text);
  RefreshState();
}

void TfrmProgMsg::RefreshState() {
  btnCancel->SetVisible(busy_);
  btnClose->SetVisible(!busy_);
  // Event handlers can run inside this call, so busy_ may have changed by the time a caller gets
  // control back.
  ui::Application().ProcessMessages();
  Show();
  Invalidate();
}

}  // namespace bom
