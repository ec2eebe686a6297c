/*
 * Shows one form as a modal pop-up, as a free window, or as a guest inside a drop-down host that
 * the form creates for itself. Accept and Cancel record a result and go through CloseSelf; DoClose
 * then passes that result to OnCloseCallback. The host sends its own accept and cancel to a
 * visible guest, so both sides end on the same path. Bounds, constraints and border change with
 * the way of showing, so the design values are saved at creation and restored before each showing.
 * InitForm must run before DropDown, because it creates the host.
 */
#include "core/ui/lookups/pop_or_drop.h"

#include <cmath>

#include "platform/ui/model/application.h"
#include "platform/ui/drawing/canvas.h"

namespace coreui {

// ---- TFrmPopOrDrop

TFrmPopOrDrop::TFrmPopOrDrop(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("FrmPopOrDrop");
  SetPosition(ui::TPosition::poOwnerFormCenter);
  // Its own Enter and Esc: the search box of a modal pop-up keeps Esc, a drop-down's host hands both on.
  DialogButtonsByCaption = false;
  pnlBott = new ui::TPanel(this);
  pnlBott->SetName("pnlBott");
  pnlBott->SetParent(this);
  pnlBott->SetBounds(0, 0, Width(), 33);
  pnlBott->SetAlign(ui::TAlign::alBottom);
  pnlBotRight = new ui::TPanel(this);
  pnlBotRight->SetName("pnlBotRight");
  pnlBotRight->SetParent(pnlBott);
  pnlBotRight->SetBounds(0, 0, 168, 33);
  pnlBotRight->BevelOuter = ui::TBevelCut::bvNone;
  pnlBotRight->SetAlign(ui::TAlign::alRight);
  btnOK = new ui::TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(pnlBotRight);
  btnOK->SetCaption("&Ok");
  btnOK->SetBounds(6, 4, 75, 25);
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(pnlBotRight);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetBounds(87, 4, 75, 25);
  for (ui::TButton* b : {btnOK, btnCancel}) b->SetCursor(ui::crHandPoint);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnDeactivate = [this](ui::TComponent*) { FormDeactivate(); };
}

void TFrmPopOrDrop::DoCreate() {
  // Called here and not in the constructor, where a virtual call would not reach the version of a
  // derived class such as TOkPopDrp.
  InitForm();
  ui::TForm::DoCreate();
}

void TFrmPopOrDrop::InitForm() {
  result_ = prNone;
  SaveDesignBounds();
  // While this is set, FormDeactivate does not cancel; ShowNonModal clears it.
  closed_ = true;
  host_ = ui::Create<TfrmDropDownSubFrm>(this);
  host_->SetName(Name() + "_sub");
  host_->SetBounds(host_->Left(), host_->Top(), 500, 300);
}

// The host frees its child controls with itself; a guest still inside must leave first.
void TFrmPopOrDrop::BeforeDestruction() {
  if (!IsDestroying()) {
    if (InHost()) host_->ReleaseGuest();
    DoneForm();
  }
  ui::TForm::BeforeDestruction();
}

void TFrmPopOrDrop::DoShow() {
  // Clears the result of the previous showing, so a close without Accept or Cancel reports prNone.
  result_ = prNone;
  ui::TForm::DoShow();
}

void TFrmPopOrDrop::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  // A refused close leaves the form open, so no bounds are saved and no callback runs.
  if (action == ui::TCloseAction::caNone) return;
  // Keeps the user's resizing for the next showing. Inside the host the bounds are those of the
  // host's client area and must not replace the design values.
  if (!Parent()) SaveDesignBounds();
  DoCloseCallback(result_);
  closed_ = true;
}

void TFrmPopOrDrop::FormDeactivate() {
  // Losing the activation cancels only a free window that has no result yet; a result already set
  // means that Accept or Cancel is closing it.
  if (result_ == prNone && !closed_ && !IsModal()) Cancel();
}

void TFrmPopOrDrop::DoCloseCallback(uint8_t result) {
  if (OnCloseCallback) OnCloseCallback(*this, result);
}

ui::TModalResult TFrmPopOrDrop::Popup() {
  // Closing comes before the restore, so that a free window's current bounds are saved first and
  // then reused.
  if (Visible()) Close();
  if (InHost()) host_->CloseHost();
  RestoreDesignBounds();
  // Must follow RestoreDesignBounds, which sets the border back to bsSizeable.
  SetBorderStyle(ui::TFormBorderStyle::bsSizeToolWin);
  auto* ownerForm = dynamic_cast<ui::TForm*>(Owner());
  if (ownerForm && ownerForm->Showing()) {
    if (ownerForm->Parent())
      CenterOver(*ownerForm->Parent());
    else
      SetPosition(ui::TPosition::poOwnerFormCenter);
  } else {
    SetPosition(ui::TPosition::poScreenCenter);
  }
  BeforePopup();
  return ShowModal();
}

void TFrmPopOrDrop::DropDown(const ui::TRect& anchor) {
  RestoreDesignBounds();
  BeforeDropDown();
  host_->HostAndShow(this, anchor);
}

void TFrmPopOrDrop::Accept() {
  // A refusal leaves the form open with its result unchanged.
  if (!CanAccept()) return;
  result_ = prAccepted;
  CloseSelf(ui::mrOk);
}

void TFrmPopOrDrop::Cancel() {
  result_ = prCancelled;
  CloseSelf(ui::mrCancel);
}

// The host is marked closing before the guest's close callback runs, so that a window the callback opens
// (taking the activation from the host) does not cancel a second time.
void TFrmPopOrDrop::CloseSelf(ui::TModalResult modalResult) {
  // Read before closing starts, since releasing the guest clears the parent that InHost tests.
  const bool hosted = InHost();
  if (hosted) host_->BeginClosing();
  // A modal form ends through its modal result, which Popup returns.
  if (IsModal())
    SetModalResult(modalResult);
  else
    Close();
  if (hosted && host_->Visible()) host_->CloseHost();
}

bool TFrmPopOrDrop::InHost() const { return host_ && Parent() == host_; }

void TFrmPopOrDrop::DropDownUnder(const ui::TControl& control) {
  DropDown(TfrmDropDown::GetControlScreenRect(control));
}

void TFrmPopOrDrop::ShowNonModal() {
  RestoreDesignBounds();
  closed_ = false;
  BeforePopup();
  Show();
}

void TFrmPopOrDrop::CenterOver(const ui::TControl& control) {
  const ui::TRect r = TfrmDropDown::GetControlScreenRect(control);
  // A form 500 wide over a control 400 wide at left 100 goes to 100 - 50 = 50; with the control at
  // left 20 the sum is -30 and becomes 0.
  const int left = std::max(0, r.Left + (r.Width() - Width()) / 2);
  const int top = std::max(0, r.Top + (r.Height() - Height()) / 2);
  SetPosition(ui::TPosition::poDesigned);
  SetBounds(left, top, Width(), Height());
}

void TFrmPopOrDrop::SaveDesignBounds() { design_ = {Left(), Top(), Width(), Height(), Constraints}; }

// Brings back what hosting takes away: TakeGuestConstraints empties the constraints and
// HostAndShow removes the border.
void TFrmPopOrDrop::RestoreDesignBounds() {
  SetBounds(design_.Left, design_.Top, design_.Width, design_.Height);
  Constraints = design_.Constraints;
  SetBorderStyle(ui::TFormBorderStyle::bsSizeable);
}

void TFrmPopOrDrop::HandleHostKey(int key) {
  if (InHost()) host_->HandleKey(key);
}

void TFrmPopOrDrop::ShowTitlePanel() {
  if (!titlePanel_) {
    titlePanel_ = new ui::TPanel(this);
    titlePanel_->SetName("pnlTitle");
    titlePanel_->SetParent(this);
    ui::TCanvas measure;
    measure.Font = Font();
    // One and a half text lines: a text height of 13 gives 19.5, rounded to 20.
    titlePanel_->SetBounds(0, 0, Width(), static_cast<int>(std::lround(1.5 * measure.TextHeight("W"))));
    titlePanel_->SetAlign(ui::TAlign::alTop);
    titlePanel_->BevelInner = ui::TBevelCut::bvRaised;
    titlePanel_->BevelOuter = ui::TBevelCut::bvLowered;
    titlePanel_->Alignment = ui::TAlignment::taCenter;
    titlePanel_->SetFontStyle(ui::fsBold);
    titlePanel_->SetCaption("");
  }
  titlePanel_->Show();
}

// ---- TfrmDropDownSubFrm

// Keys stay with the guest's controls, which hand Enter and Esc on through HandleHostKey; previewing them
// here would take Enter from a search box.
TfrmDropDownSubFrm::TfrmDropDownSubFrm(ui::TComponent* owner) : TfrmDropDownSize(owner) {
  KeyPreview = false;
  pnlBott->SetHeight(8);
}

// A guest shown as a free window is closed before its constraints move to the host, so that the close does
// not record the cleared constraints as its own.
void TfrmDropDownSubFrm::HostAndShow(TFrmPopOrDrop* guest, const ui::TRect& anchor) {
  if (guest_ && guest_ != guest) ReleaseGuest();
  guest_ = guest;
  // Asks to be told when the guest is freed, so that Notification can clear guest_ before it
  // dangles.
  guest->FreeNotification(this);
  if (guest->Visible()) guest->Close();
  TakeGuestConstraints();
  guest->SetAlign(ui::TAlign::alClient);
  guest->SetParent(this);
  guest->SetBorderStyle(ui::TFormBorderStyle::bsNone);
  guest->BringToFront();
  guest->Show();
  DropDownAtRect(anchor);
}

void TfrmDropDownSubFrm::TakeGuestConstraints() {
  if (!guest_) return;
  const ui::TSizeConstraints g = guest_->Constraints;
  const int strip = pnlBott->Height();
  Constraints.MinWidth = g.MinWidth;
  Constraints.MaxWidth = g.MaxWidth;
  // The host is taller than its guest by the bottom strip, 8 pixels: a minimum of 200 becomes 208.
  // Zero means no limit and has to stay zero.
  Constraints.MinHeight = g.MinHeight ? g.MinHeight + strip : 0;
  Constraints.MaxHeight = g.MaxHeight ? g.MaxHeight + strip : 0;
  guest_->Constraints = {};
}

void TfrmDropDownSubFrm::ReleaseGuest() {
  if (!guest_) return;
  TFrmPopOrDrop* guest = guest_;
  // Cleared first, so a nested call during the release returns at once.
  guest_ = nullptr;
  guest->SetAlign(ui::TAlign::alNone);
  if (guest->Visible()) guest->Hide();
  guest->SetParent(nullptr);
}

void TfrmDropDownSubFrm::ClearAcceptCallback() {
  ReleaseGuest();
  TfrmDropDownSize::ClearAcceptCallback();
}

void TfrmDropDownSubFrm::CancelDropDown() {
  // Going through the guest records its result and runs its callback; the guest's CloseSelf then
  // closes the host.
  if (guest_ && guest_->Visible())
    guest_->Cancel();
  else
    CloseHost();
}

void TfrmDropDownSubFrm::AcceptDropDown() {
  if (guest_ && guest_->Visible())
    guest_->Accept();
  else
    CloseHost();
}

void TfrmDropDownSubFrm::CloseHost() {
  closing_ = true;
  Close();
}

void TfrmDropDownSubFrm::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove && component == guest_) guest_ = nullptr;
  TfrmDropDownSize::Notification(component, operation);
}

// ---- TOkPopDrp

void TOkPopDrp::InitForm() {
  TFrmPopOrDrop::InitForm();
  pnlBotRight->SetAlign(ui::TAlign::alClient);
  // With Cancel hidden, the OK button answers Esc as well.
  btnOK->SetCancel(true);
  btnOK->SetAnchors(ui::akTop);
  btnCancel->Hide();
  ShowTitlePanel();
}

void TOkPopDrp::DoShow() {
  TFrmPopOrDrop::DoShow();
  // Centred at each showing because the panel follows the form's width: 500 wide with a button of
  // 75 gives 212.5, rounded to 213.
  btnOK->SetLeft(static_cast<int>(std::lround((pnlBotRight->Width() - btnOK->Width()) / 2.0)));
}

void TOkPopDrp::BeforeDropDown() {
  TFrmPopOrDrop::BeforeDropDown();
  // A hosted form has no border and so no caption bar; the title panel stands in for it, and
  // BeforePopup hides it again.
  ShowTitlePanel();
}

void TOkPopDrp::BeforePopup() {
  TFrmPopOrDrop::BeforePopup();
  if (TitlePanel()) TitlePanel()->Hide();
}

}  // namespace coreui
