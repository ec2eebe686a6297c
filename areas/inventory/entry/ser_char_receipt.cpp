/*
 * Runs a modal dialog that turns a quantity, a location and one value per characteristic into
 * receipt lines of the item inventory module. ShowDialog creates the form, lets Setup fill it from
 * the module's current item, and sets quantity, caret and mode before ShowModal, because FormShow
 * reads them. The characteristic specifications belong to the module and are shared with it: Setup
 * builds one editor for each, and OK writes the typed values back into them before AddSerialLines
 * runs. SerialQtyAfterKey stands apart from the form and works out a quantity and caret of the
 * kind ShowSerCharReceipt takes.
 */
#include "areas/inventory/entry/ser_char_receipt.h"

#include <algorithm>

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/items/chars/char_specs.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/model/text_metrics.h"

namespace inventory {

TFrmSerCharReceipt::TFrmSerCharReceipt(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSerCharReceipt");
  SetCaption("Serialized Receipt");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(170);
  gbxItem = ui::Create<ui::TGroupBox>(this);
  gbxItem->SetParent(this);
  gbxItem->SetAlign(ui::TAlign::alTop);
  gbxItem->SetHeight(64);
  lblItemCd = coreui::MakeLabel(this, gbxItem, "lblItemCd", "Item ID:", 8, 16, 70);
  lblDescript = coreui::MakeLabel(this, gbxItem, "lblDescript", "Description:", 8, 38, 70);
  for (ui::TLabel* label : {lblItemCd, lblDescript}) label->Alignment = ui::TAlignment::taRightJustify;
  edtItemCd = ui::Create<ui::TEdit>(this);
  edtItemDescript = ui::Create<ui::TEdit>(this);
  int top = 14;
  for (ui::TEdit* edit : {edtItemCd, edtItemDescript}) {
    edit->SetParent(gbxItem);
    edit->SetBounds(84, top, 200, 21);
    edit->SetReadOnly(true);
    top += 22;
  }
  edtItemCd->SetName("edtItemCd");
  edtItemDescript->SetName("edtItemDescript");

  pnlBott = coreui::MakePanel(this, this, "pnlBott", ui::TAlign::alBottom, 41);
  pnlCtrls = coreui::MakePanel(this, pnlBott, "pnlCtrls", ui::TAlign::alRight, 180);
  btnOK = coreui::MakeButton(this, pnlCtrls, "btnOK", "&OK", "", 4, 8);
  btnCancel = coreui::MakeButton(this, pnlCtrls, "btnCancel", "&Cancel", "", 92, 8);
  btnCancel->SetModalResult(ui::mrCancel);
  // OK gets no modal result of its own, unlike Cancel: btnOKClick sets it, so the dialog can stay
  // open when no lines come back.
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };

  scxCtrls = ui::Create<ui::TScrollBox>(this);
  scxCtrls->SetParent(this);
  scxCtrls->SetName("scxCtrls");
  scxCtrls->SetAlign(ui::TAlign::alClient);
  lblQty = coreui::MakeLabel(this, scxCtrls, "lblQty", "Receipt Qty", 8, 8, 80);
  lblQty->Alignment = ui::TAlignment::taRightJustify;
  spnRecQty = ui::Create<ui::TSpinEdit>(this);
  spnRecQty->SetName("spnRecQty");
  spnRecQty->SetParent(scxCtrls);
  spnRecQty->SetBounds(8, 24, 80, 21);
  spnRecQty->Alignment = ui::TAlignment::taRightJustify;
  spnRecQty->OnChange = [this](ui::TComponent*) { spnRecQtyChange(); };
  lblLocation = coreui::MakeLabel(this, scxCtrls, "lblLocation", "Location", 98, 8, 80);
  edtLocation = ui::Create<ui::TButtonEdit>(this);
  edtLocation->SetName("edtLocation");
  edtLocation->SetParent(scxCtrls);
  edtLocation->SetBounds(98, 24, 100, 21);
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

int TFrmSerCharReceipt::GetRecQty() const { return spnRecQty->IntValue(); }
void TFrmSerCharReceipt::SetRecQty(int qty) { spnRecQty->SetValue(qty); }

// Can run again for another item: the location lookup is created once and only given the new item
// code, while the characteristic editors are freed and rebuilt. An item the query does not find
// leaves both item boxes blank.
void TFrmSerCharReceipt::Setup(TDmItemInv& itemInv) {
  ItemInv = &itemInv;
  const std::string item = itemInv.GetItemCode();
  itemInv.qryItemInfo.Close();
  itemInv.qryItemInfo.ParamByName("ITEMCODE").SetAsString(item);
  itemInv.qryItemInfo.Open();
  const bool found = !itemInv.qryItemInfo.Eof();
  edtItemCd->SetText(found ? itemInv.qryItemInfo.FieldByName("ITEMCODE").AsString() : "");
  edtItemDescript->SetText(found ? itemInv.qryItemInfo.FieldByName("DESCRIPT").AsString() : "");
  if (!locLookup_) {
    locLookup_ = ui::Create<coreui::TFrmPopDrpItemLocLook>(this);
    locLookup_->SetDropDownOnNoMatch(true);
    locLookup_->BindEdit(edtLocation);
  }
  locLookup_->SetItemCode(item);
  edtLocation->SetText(itemInv.GetReceiptLocation());

  for (ui::TControl* edit : CharEdits) edit->Free();
  for (ui::TLabel* label : CharLabels) label->Free();
  CharEdits.clear();
  CharLabels.clear();
  // The editors are laid out from left to right, starting 10 pixels past the location box: 98 +
  // 100 + 10 = 208. A 100 wide editor there ends at 308, so the next one starts at 318.
  int x = edtLocation->Left() + edtLocation->Width() + 10;
  items::TCharSpecs& specs = itemInv.CharSpecs();
  for (int i = 0; i < specs.Count(); ++i) {
    items::TCharSpec& spec = specs.GetItem(i);
    ui::TLabel* label = coreui::MakeLabel(this, scxCtrls, "", spec.GetItemCaption(item), x, lblLocation->Top());
    // An editor is at least 100 wide, and wider when its caption needs more room.
    const int w = ui::TextWidthPx(ui::TFont(), label->Caption());
    ui::TControl* edit = items::TCharUtil::CreateValueEditor(spec, this, scxCtrls, item);
    edit->SetBounds(x, spnRecQty->Top(), std::max(w + 5, 100), spnRecQty->Height());
    CharEdits.push_back(edit);
    CharLabels.push_back(label);
    x = edit->Left() + edit->Width();
    label->AutoSize = false;
    label->SetBounds(edit->Left() + 2, label->Top(), edit->Width() - 3, label->Height());
    if (spec.GetCharType() == items::TCharType::ctNumber) label->Alignment = ui::TAlignment::taRightJustify;
    base::Variant next;
    // Shows the next automatic value as the start value. Editors that are not text edits keep what
    // CreateValueEditor gave them.
    if (spec.IsAutoNumbered(item) && spec.PeekAutoValue(item, next))
      if (auto* text = dynamic_cast<ui::TCustomEdit*>(edit)) text->SetText(next.AsString());
    x += 10;
  }
  // Never narrower than the button panel plus 20, so OK and Cancel still fit when there are few
  // characteristics.
  SetClientWidth(std::max(x, pnlCtrls->Width() + 20));
}

void TFrmSerCharReceipt::FormShow() {
  if (SingleMode) {
    spnRecQty->SetEnabled(false);
  } else {
    spnRecQty->SetEnabled(true);
    SetActiveControl(spnRecQty);
    // A caret position above 0 means typing began in the caller's box, so the next digit goes in
    // after it. With 0 the whole quantity is selected and the next digit replaces it.
    if (CaretPos != 0) {
      spnRecQty->SetSelStart(CaretPos);
      spnRecQty->SetSelLength(0);
    } else {
      spnRecQty->SelectAll();
    }
  }
  // Called directly so that OK has the right state on opening, even if no change event came.
  spnRecQtyChange();
}

void TFrmSerCharReceipt::spnRecQtyChange() { btnOK->SetEnabled(GetRecQty() > 0); }

void TFrmSerCharReceipt::btnOKClick() {
  const int qty = GetRecQty();
  if (qty <= 0 || !ItemInv) return;
  const std::string item = ItemInv->GetItemCode();
  items::TCharSpecs& specs = ItemInv->CharSpecs();
  for (int i = 0; i < specs.Count() && i < static_cast<int>(CharEdits.size()); ++i) {
    items::TCharSpec& spec = specs.GetItem(i);
    ui::TControl* edit = CharEdits[static_cast<size_t>(i)];
    // The casts are unchecked: each case must name the control class that CreateValueEditor makes
    // for that type. A new type or another editor class has to be changed in both places.
    switch (spec.GetCharType()) {
      case items::TCharType::ctNumber: spec.SetValue(static_cast<ui::TSpinEdit*>(edit)->Value()); break;
      case items::TCharType::ctDate: spec.SetValue(static_cast<ui::TDateTimePicker*>(edit)->Date()); break;
      case items::TCharType::ctTable:
        spec.SetValue(base::Trim(static_cast<ui::TComboBox*>(edit)->Text()));
        break;
      default:
        // An automatically numbered characteristic is not written back here, so text typed over
        // the value shown has no effect on the specification.
        if (!spec.IsAutoNumbered(item)) spec.SetValue(base::Trim(static_cast<ui::TCustomEdit*>(edit)->Text()));
        break;
    }
  }
  int result = 0;
  try {
    result = ItemInv->AddSerialLines(qty, edtLocation->Text(), SingleMode);
  } catch (const EDMItmInvOpAbandSilent&) {
    SetModalResult(ui::mrOk);
    return;
  } catch (const EDMItmInvOperationAbandoned&) {
    SetModalResult(ui::mrOk);
    throw;
  }
  // A negative result leaves the dialog open with the entries as typed; zero or more closes it.
  if (result < 0) return;
  SetModalResult(ui::mrOk);
}

namespace {
int ShowDialog(TDmItemInv& itemInv, int qty, int caretPos, bool single) {
  ui::TOwned<TFrmSerCharReceipt> dialog(ui::Create<TFrmSerCharReceipt>(nullptr));
  // Has to come before Setup, which peeks at the next automatic values. Single mode skips it so
  // that the numbering carries on from the lines already there.
  if (!single) itemInv.ResetSerialFormats();
  dialog->Setup(itemInv);
  dialog->SetRecQty(qty);
  dialog->CaretPos = caretPos;
  dialog->SingleMode = single;
  return dialog->ShowModal();
}
}  // namespace

int ShowSerCharReceipt(TDmItemInv& itemInv, int qty, int caretPos) {
  return ShowDialog(itemInv, qty, caretPos, false);
}

int ShowSerCharReceiptSingle(TDmItemInv& itemInv) { return ShowDialog(itemInv, 1, 0, true); }

// Works on a copy of the text and leaves the edit itself unchanged. With "12", the caret after the
// 1 and nothing selected, the key 5 gives "152", quantity 152 and caret 2.
bool SerialQtyAfterKey(const ui::TCustomEdit& edit, char32_t key, int& qty, int& caret) {
  if (!(key >= U'0' && key <= U'9') && key != U'\b') return false;
  std::string text = edit.Text();
  // Start and length are clamped to the text, so that erase and replace stay in range whatever
  // selection the edit reports.
  size_t start = std::min(static_cast<size_t>(std::max(edit.SelStart(), 0)), text.size());
  size_t length = std::min(static_cast<size_t>(std::max(edit.SelLength(), 0)), text.size() - start);
  if (key == U'\b') {
    // Without a selection, backspace takes the character before the caret; at the very start it
    // removes nothing, and the key still counts as handled.
    if (length == 0 && start > 0) {
      --start;
      length = 1;
    }
    text.erase(start, length);
  } else {
    text.replace(start, length, 1, static_cast<char>(key));
    ++start;
  }
  // Text that is no number, such as the empty text left after the last digit is deleted, gives
  // quantity 0.
  qty = base::StrToIntDef(text, 0);
  caret = static_cast<int>(start);
  return true;
}

}  // namespace inventory
