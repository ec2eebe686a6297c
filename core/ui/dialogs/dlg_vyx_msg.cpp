/*
 * Builds a modal message window with two buttons, fits it to its text and returns the modal
 * result. The constructor makes the controls with starting sizes; Execute then stores the focus
 * choice, has Arrange set the texts and redo the geometry, and runs the modal loop. FormActivate
 * reads the stored choice when the window becomes active, so it has to be set before ShowModal.
 */
#include "core/ui/dialogs/dlg_vyx_msg.h"

#include <algorithm>
#include <cmath>

#include "core/ui/screens/text_extent.h"
#include "platform/ui/model/application.h"

namespace coreui {

TDlgVyxMsg::TDlgVyxMsg(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  ui::TFont font = Font();
  font.Name = "MS Sans Serif";
  SetFont(font);
  SetClientWidth(249);
  SetClientHeight(104);

  pnlBottom = new ui::TPanel(this);
  pnlBottom->SetName("pnlBottom");
  pnlBottom->SetParent(this);
  pnlBottom->SetCaption("");
  pnlBottom->BevelOuter = ui::TBevelCut::bvNone;
  pnlBottom->SetHeight(42);
  pnlBottom->SetAlign(ui::TAlign::alBottom);
  btnOK = new ui::TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(pnlBottom);
  btnOK->SetCaption("OK");
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetBounds(40, 8, 75, 25);
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(pnlBottom);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetBounds(135, 8, 75, 25);

  pnlMessage = new ui::TPanel(this);
  pnlMessage->SetName("pnlMessage");
  pnlMessage->SetParent(this);
  pnlMessage->SetCaption("");
  pnlMessage->BevelOuter = ui::TBevelCut::bvRaised;
  pnlMessage->BevelInner = ui::TBevelCut::bvLowered;
  pnlMessage->SetBounds(16, 16, 217, 41);
  lblMessage = new ui::TLabel(this);
  lblMessage->SetName("lblMessage");
  lblMessage->SetParent(pnlMessage);
  lblMessage->WordWrap = true;
  lblMessage->SetBounds(10, 10, 197, 21);

  // Focus waits for activation because FocusOk gets the caller's value only after construction.
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
}

void TDlgVyxMsg::Arrange(const std::string& message, const std::string& okCaption, const std::string& cancelCaption) {
  Message = message;
  btnOK->SetCaption(okCaption);
  btnCancel->SetCaption(cancelCaption);
  lblMessage->SetCaption(message);

  const ui::TPoint text = MeasureText(Font(), message, ui::Screen().Width / 2, true);
  pnlMessage->SetBounds(pnlMessage->Left(), pnlMessage->Top(), text.X + 20, text.Y + 20);
  lblMessage->SetBounds(lblMessage->Left(), lblMessage->Top(), text.X, text.Y);

  // Width of the button row, with a gap of 20 before, between and after the buttons. Two captions
  // of 55 pixels give buttons of 75 and a need of 20 + 95 + 95 = 210. A hidden button takes no
  // room.
  int need = 20;
  for (ui::TButton* button : {btnOK, btnCancel}) {
    if (!button->Visible()) continue;
    button->SetWidth(TextWidthPx(Font(), StripAccelerator(button->Caption())) + 20);
    need += button->Width() + 20;
  }
  SetClientHeight(pnlMessage->Top() + pnlMessage->Height() + pnlBottom->Height() + 10);
  SetClientWidth(std::max(pnlMessage->Left() + pnlMessage->Width() + 10, need));
  pnlMessage->SetWidth(ClientWidth() - pnlMessage->Left() - 20);

  // Centres the row by splitting the spare width: client width 300 and need 210 give 45 + 20 = 65,
  // so the buttons start at 65 and 160 and 65 pixels remain on the right. This loop must skip the
  // same buttons as the one above.
  int left = static_cast<int>(std::lround((ClientWidth() - need) / 2.0)) + 20;
  for (ui::TButton* button : {btnOK, btnCancel}) {
    if (!button->Visible()) continue;
    button->SetLeft(left);
    left += button->Width() + 20;
  }
}

void TDlgVyxMsg::FormActivate() {
  ui::TButton* target = FocusOk ? btnOK : btnCancel;
  if (target->CanFocus()) target->SetFocus();
}

ui::TModalResult TDlgVyxMsg::Execute(const std::string& caption, const std::string& message,
                                     const std::string& okCaption, const std::string& cancelCaption, bool focusOk) {
  ui::TOwned<TDlgVyxMsg> dialog(ui::Create<TDlgVyxMsg>(&ui::Application()));
  dialog->SetCaption(caption);
  dialog->FocusOk = focusOk;
  dialog->Arrange(message, okCaption, cancelCaption);
  return dialog->ShowModal();
}

}  // namespace coreui
