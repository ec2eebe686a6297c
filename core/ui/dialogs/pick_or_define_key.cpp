/*
 * Extends the key tree dialog with a name field, so that a key can be picked from the tree or
 * typed in as a new one. Selecting a node copies its name and default mark into the bottom strip,
 * and typing replaces the name without touching the tree. Both ways end in UpdateOK, which ties
 * the OK button to the name field. The controls are created in the constructor, while InitForm
 * lays them out and sets the starting state.
 */
#include "core/ui/dialogs/pick_or_define_key.h"

#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"

namespace coreui {

TFrmPickOrDefineKey::TFrmPickOrDefineKey(ui::TComponent* owner) : TFrmSubKeyGrants(owner) {
  pnlKeyName = new ui::TPanel(this);
  pnlKeyName->SetName("pnlKeyName");
  pnlKeyName->SetParent(pnlBott);
  pnlKeyName->BevelOuter = ui::TBevelCut::bvNone;
  lblKeyName = new ui::TLabel(this);
  lblKeyName->SetName("lblKeyName");
  lblKeyName->SetParent(pnlKeyName);
  edtKeyName = new ui::TEdit(this);
  edtKeyName->SetName("edtKeyName");
  edtKeyName->SetParent(pnlKeyName);
  edtKeyName->SetCharCase(ui::TEditCharCase::ecUpperCase);
  edtKeyName->SetMaxLength(50);
  edtKeyName->OnChange = [this](ui::TComponent*) { edtKeyNameChange(); };
  pnlSystemDefault = new ui::TPanel(this);
  pnlSystemDefault->SetName("pnlSystemDefault");
  pnlSystemDefault->SetParent(pnlKeyName);
  pnlSystemDefault->BevelOuter = ui::TBevelCut::bvNone;
  chkSystemDefault = new ui::TCheckBox(this);
  chkSystemDefault->SetName("chkSystemDefault");
  chkSystemDefault->SetParent(pnlSystemDefault);
  tvKeys->OnDblClick = [this](ui::TComponent*) { tvKeysDblClick(); };
}

void TFrmPickOrDefineKey::InitForm() {
  pnlBott->SetHeight(60);
  pnlBott->BevelInner = ui::TBevelCut::bvLowered;
  TFrmSubKeyGrants::InitForm();

  pnlKeyName->SetBounds(0, 0, pnlBott->ClientWidth(), 22);
  pnlKeyName->SetAlign(ui::TAlign::alTop);
  lblKeyName->SetAlign(ui::TAlign::alLeft);
  // The width follows the caption in the current font, with 25 extra for the box itself and some
  // space.
  pnlSystemDefault->SetBounds(0, 0, TextWidthForFont(Font(), SystemDefaultName) + 25, 22);
  pnlSystemDefault->SetAlign(ui::TAlign::alRight);
  chkSystemDefault->SetCaption(SystemDefaultName);
  chkSystemDefault->SetBounds(2, 1, pnlSystemDefault->Width() - 2, 20);
  edtKeyName->SetAlign(ui::TAlign::alClient);
  btnOK->SetTop(8);
  btnCancel->SetTop(8);

  tvKeys->SetTabOrder(0);
  pnlBott->SetTabOrder(1);
  pnlKeyName->SetTabOrder(0);
  pnlBotRight->SetTabOrder(1);
  edtKeyName->SetTabOrder(0);
  pnlSystemDefault->SetTabOrder(1);

  // Passes the current kind through the setter again, so the window caption and the label are
  // built from it.
  SetKeyKind(KeyKind);
  AcceptOnPick = false;
  HotTrack = false;
  ShowBottomPanel(true);
  // Resets the choice on each InitForm; a caller that wants system defaults off has to say so
  // afterwards.
  SetAllowSystemDefault(true);
  UpdateOK();
}

// Surrounding spaces are dropped, so a name of only spaces counts as empty and keeps OK disabled.
std::string TFrmPickOrDefineKey::GetKeyName() const { return base::Trim(edtKeyName->Text()); }

void TFrmPickOrDefineKey::UpdateLabel() {
  // A label set by the caller wins over the kind, also when the kind changes later; an empty label
  // brings the kind back.
  const std::string caption = " " + (labelText_.empty() ? KeyKind : labelText_) + " ";
  lblKeyName->SetCaption(caption);
  // Its whole text beside the edit: the label stands at the strip's left and the edit takes the rest.
  lblKeyName->SetWidth(TextWidthForFont(Font(), caption));
}

void TFrmPickOrDefineKey::SetLabelText(const std::string& text) {
  labelText_ = text;
  UpdateLabel();
}

void TFrmPickOrDefineKey::SetKeyKind(const std::string& text) {
  TFrmSubKeyGrants::SetKeyKind(text);
  SetCaption("Select " + KeyKind);
  UpdateLabel();
}

void TFrmPickOrDefineKey::SetAllowSystemDefault(bool allow) {
  allowSystemDefault_ = allow;
  // The mask is a set of bits: 3 shows both categories, 1 only the first. The box is cleared as it
  // is hidden, so an old tick does not linger unseen.
  SetCategories(allow ? 3 : 1);
  pnlSystemDefault->SetVisible(allow);
  if (!allow) chkSystemDefault->SetChecked(false);
}

// Only the user's own names and the system defaults can be defined here.
void TFrmPickOrDefineKey::SetCategories(int mask) { TFrmSubKeyGrants::SetCategories(mask & 3); }

// A node without a grant, or no node, empties the strip and so disables OK, and a name typed
// before is lost. A registration id of -1 marks a system default.
void TFrmPickOrDefineKey::SelectionChanged(TKeyNode* node) {
  TFrmSubKeyGrants::SelectionChanged(node);
  if (node && node->Grant) {
    edtKeyName->SetText(node->KeyName);
    chkSystemDefault->SetChecked(node->Grant->Info().DBRegID == -1);
  } else {
    edtKeyName->SetText("");
    chkSystemDefault->SetChecked(false);
  }
  UpdateOK();
}

void TFrmPickOrDefineKey::edtKeyNameChange() { UpdateOK(); }

void TFrmPickOrDefineKey::UpdateOK() { btnOK->SetEnabled(!GetKeyName().empty()); }

void TFrmPickOrDefineKey::tvKeysDblClick() {
  TKeyNode* node = KeyNodeOf(tvKeys->Selected());
  // Double-clicking a node that carries no grant does not accept the dialog.
  if (node && node->Grant) Accept();
}

}  // namespace coreui
