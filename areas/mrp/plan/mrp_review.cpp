/*
 * Shows an item's MRP review note in a modal dialog, either to edit the note or to ask whether the
 * review is completed. The static entry points create the form, call Setup to load the item and
 * pick the mode, and then show it. In edit mode pending_ follows unsaved typing and drives both
 * the Save button and the question on closing. In confirm mode the close query turns the modal
 * result into the answer that ConfirmReview returns.
 */
#include "areas/mrp/plan/mrp_review.h"

#include "areas/mrp/mrp_controls.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace mrp {

TfrmMRPReview::TfrmMRPReview(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmMRPReview");
  SetCaption("MRP Review Note");
  SetBounds(0, 0, 560, 360);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  edtItemID = CaptionedReadOnlyEdit(this, this, "edtItemID", "Item ID", 8, 8, 150);
  edtDescription = CaptionedReadOnlyEdit(this, this, "edtDescription", "Description", 164, 8, 260);
  edtUM = CaptionedReadOnlyEdit(this, this, "edtUM", "UM", 430, 8, 50);
  edtMorP = CaptionedReadOnlyEdit(this, this, "edtMorP", "M or P", 486, 8, 60);
  edtReviewNote = shell::PlaceControl<ui::TMemo>(this, this, "edtReviewNote", 8, 56, 538, 240);
  edtReviewNote->OnChange = [this](ui::TComponent*) { edtReviewNoteChange(); };

  pnlEdit = shell::PlaceControl<ui::TPanel>(this, this, "pnlEdit", 8, 302, 538, 40);
  pnlEdit->BevelOuter = ui::TBevelCut::bvNone;
  btnClear = coreui::MakeButton(this, pnlEdit, "btnClear", "Clea&r", "", 0, 8);
  btnSave = coreui::MakeButton(this, pnlEdit, "btnSave", "&Save", "", 360, 8);
  btnCancel = coreui::MakeButton(this, pnlEdit, "btnCancel", "&Cancel", "", 450, 8);
  btnClear->OnClick = [this](ui::TComponent*) { btnClearClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  // Lies exactly over pnlEdit, so only one of the two may be visible; Setup sees to that. Its
  // buttons carry their modal results and need no click handlers.
  pnlConfirm = shell::PlaceControl<ui::TPanel>(this, this, "pnlConfirm", 8, 302, 538, 40);
  pnlConfirm->BevelOuter = ui::TBevelCut::bvNone;
  lblQuestion = coreui::MakeLabel(this, pnlConfirm, "lblQuestion", "Review Completed?", 240, 12, 120);
  btnYes = coreui::MakeButton(this, pnlConfirm, "btnYes", "&Yes", "", 360, 8);
  btnYes->SetModalResult(ui::mrYes);
  btnLater = coreui::MakeButton(this, pnlConfirm, "btnLater", "&Later", "", 450, 8);
  btnLater->SetModalResult(ui::mrNo);

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

void TfrmMRPReview::FormCreate() {
  pnlConfirm->SetVisible(false);
  SetPending(false);
}

void TfrmMRPReview::Setup(const std::string& itemCode, TMode mode, bool alreadyReviewed) {
  mode_ = mode;
  alreadyReviewed_ = alreadyReviewed;
  item_ = items::TItemObj::Load(itemCode);
  if (!item_) {
    // Nothing to show or save for an item that is gone.
    item_ = std::make_unique<items::TItemObj>();
    item_->ItemCode = itemCode;
    item_->MakeOrBuy.clear();
  }
  const bool editing = mode == TMode::Edit;
  SetCaption(editing ? "Edit MRP Review Note" : "MRP Review Note");
  pnlEdit->SetVisible(editing);
  pnlConfirm->SetVisible(!editing);
  edtReviewNote->SetReadOnly(!editing);
  edtReviewNote->SetColor(editing ? ui::clWindow : core::TVyxUtils::ReadOnlyColor);
  // Filling the memo can fire OnChange, and the flag keeps the loaded text from being taken for a
  // user's edit.
  filling_ = true;
  edtReviewNote->SetText(item_->MRPNote);
  filling_ = false;
  edtItemID->SetText(item_->ItemCode);
  edtDescription->SetText(item_->Description);
  edtUM->SetText(item_->UOM);
  edtMorP->SetText(item_->MakeOrBuy);
  // Once an item is reviewed, Yes is the only answer button left enabled.
  btnLater->SetEnabled(!alreadyReviewed);
  SetPending(false);
}

void TfrmMRPReview::SetPending(bool pending) {
  pending_ = pending;
  btnSave->SetEnabled(pending);
}

void TfrmMRPReview::edtReviewNoteChange() {
  if (filling_ || mode_ != TMode::Edit) return;
  SetPending(true);
}

// Empties the memo only. The change handler then marks the note as pending, and the stored note
// stays until it is saved.
void TfrmMRPReview::btnClearClick() { edtReviewNote->SetText(""); }

void TfrmMRPReview::SaveNote() {
  item_->MRPNote = edtReviewNote->Text();
  item_->SaveMRPNote();
  // Comes after the store, so if saving throws, the note still counts as unsaved.
  SetPending(false);
}

// Saves before setting the result, so the close query finds nothing pending and does not ask.
void TfrmMRPReview::btnSaveClick() {
  SaveNote();
  SetModalResult(ui::mrOk);
}

// Drops pending_ first, so changes are given up without a question. Closing the window by other
// means does ask.
void TfrmMRPReview::btnCancelClick() {
  SetPending(false);
  SetModalResult(ui::mrCancel);
}

void TfrmMRPReview::FormCloseQuery(bool& canClose) {
  if (mode_ == TMode::Confirm) {
    // Anything but Yes, including closing the window, counts as not completed.
    answer_ = ModalResult() == ui::mrYes;
    return;
  }
  if (!pending_) return;
  const ui::TModalResult choice = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "You currently have pending MRP Review Note changes.\r\nDo you want to save your changes?",
      ui::TMsgDlgType::mtWarning);
  // Yes saves and closes, No closes without saving, and any other choice keeps the dialog open
  // with the text intact.
  if (choice == ui::mrYes)
    SaveNote();
  else if (choice != ui::mrNo)
    canClose = false;
}

void TfrmMRPReview::EditReviewNote(const std::string& itemCode) {
  ui::TOwned<TfrmMRPReview> form(ui::Create<TfrmMRPReview>(&ui::Application()));
  form->Setup(itemCode, TMode::Edit, false);
  form->ShowModal();
}

bool TfrmMRPReview::ConfirmReview(const std::string& itemCode, bool alreadyReviewed) {
  ui::TOwned<TfrmMRPReview> form(ui::Create<TfrmMRPReview>(&ui::Application()));
  form->Setup(itemCode, TMode::Confirm, alreadyReviewed);
  form->ShowModal();
  // Valid only after ShowModal, since the close query sets the answer.
  return form->Answer();
}

}  // namespace mrp
