/*
 * Changes the value of one characteristic on stock already held, by moving quantity from rows with
 * the old value to rows with the new one at the same location. Choosing an item fills the list of
 * its alterable characteristics, loading builds the grid around the chosen one, and Alter posts
 * the moves and loads again. The screen runs in two modes: with itemFree_ the user picks the item
 * and presses Load, without it the item is fixed by the caller and the stock loads at once.
 */
#include "areas/inventory/posting/char_trans.h"

#include "areas/inventory/entry/stock_transfer.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {
const char* const kAlterRef = "Alter Characteristic";
const char* const kLoseAction = "load current item inventory";
}  // namespace

// Holds for an item with at least one characteristic that is not fixed, is no quantity factor and
// has no unit row with a factor other than 1. One unit row with factor 12 is enough to rule a
// characteristic out. The text refers to the item table as I, so the query it is added to must use
// that alias. ReloadChars applies the same rule per characteristic, and the two have to change
// together.
const char* const TItemAlterCharsLookCrit::AlterableCondition =
    "( EXISTS  ( SELECT IC.ITEMCODE    FROM ITEMUDF IC    JOIN ITEMCHAR C ON    ( IC.UDFNAME = C.CHARNAME      AND "
    "FIXED = 'F'      AND QTYFACTOR = 'F'      AND NOT EXISTS      ( SELECT QFACTOR FROM ITEMUOM CT        WHERE "
    "CT.CHARNAME = C.CHARNAME        AND CT.QFACTOR <> 1      )    )    WHERE IC.ITEMCODE = I.ITEMCODE  ))";

void TItemAlterCharsLookCrit::AddFilterWhere() {
  TItemLookCrit::AddFilterWhere();
  Builder().AddWhere(AlterableCondition);
}

// Adds only the alterable condition and does not call the base version, unlike AddFilterWhere.
void TItemAlterCharsLookCrit::AddVariantKeyWhere() { Builder().AddWhere(AlterableCondition); }

TFrmCharTrans::TFrmCharTrans(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmCharTrans");
  SetCaption("Change Lot/Serial Values");
  SetClientWidth(900);
  SetClientHeight(520);
  grpChoose = shell::PlaceControl<ui::TGroupBox>(this, this, "grpChoose", 8, 4, 600, 84);
  grpChoose->SetCaption(" Choose Characteristic and Item to Alter ");
  lblItem = coreui::MakeLabel(this, grpChoose, "lblItem", "Item ID:", 8, 22, 90);
  edtItem = MakeLookupEdit(this, grpChoose, "edtItem", 110, 18);
  lblItemDescript = coreui::MakeLabel(this, grpChoose, "lblItemDescript", "", 280, 22, 300);
  lblChar = coreui::MakeLabel(this, grpChoose, "lblChar", "Characterisic:", 8, 52, 90);
  cbxChar = shell::PlaceControl<ui::TComboBox>(this, grpChoose, "cbxChar", 110, 48, 160, 24);
  cbxChar->SetStyle(ui::TComboBoxStyle::csDropDownList);
  lblCharDescript = coreui::MakeLabel(this, grpChoose, "lblCharDescript", "", 280, 52, 300);
  btnLoad = coreui::MakeButton(this, this, "btnLoad", "&Load", "", 620, 60);
  btnAlter = coreui::MakeButton(this, this, "btnAlter", "&Alter", "", 710, 60);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 800, 480);
  fraFromTo = MakeInvGridFrame(this, this, {8, 96, 892, 472}, "Current Inventory", "Alter Qty",
                               "Altered Inventory Detail");
  itemLookup_ = ui::Create<TFrmPopDrpItemAlterChars>(this);
  itemLookup_->SetDropDownOnNoMatch(true);

  TInvTypeList& list = TypeList();
  // No flag of its own is set here: an edit leaves its mark by enabling Alter, and loading,
  // resetting and a permitted close disable it again.
  auto changed = [this] {
    btnAlter->SetEnabled(true);
    UpdateState();
  };
  list.OnToAdded = [changed](TToComboList*, TToCombo*) { changed(); };
  list.OnToDeleted = [changed](TToComboList*) { changed(); };
  list.OnValueChanged = [changed](TTypeList*, TFldCombo*, TFldDef*) { changed(); };

  BindLookupEdit(*itemLookup_, edtItem, [this] { ItemChanged(); }, [this] {
    if (Unsaved() && !ConfirmLoseChanges(kLoseAction, {})) return;
    Reset();
  });
  cbxChar->OnSelect = [this](ui::TComponent*) { CharChosen(); };
  btnLoad->OnClick = [this](ui::TComponent*) { btnLoadClick(); };
  btnAlter->OnClick = [this](ui::TComponent*) { btnAlterClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnActivate = [this](ui::TComponent*) {
    // Coming back to the screen reads the characteristics afresh, but only while nothing is loaded
    // or unsaved, since the reload moves the choice back to the first entry.
    if (!Unsaved() && !loaded_) ReloadChars();
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (Unsaved() && !ConfirmLoseChanges("close the " + Caption() + " screen", "Close")) {
      canClose = false;
      return;
    }
    btnAlter->SetEnabled(false);
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    // A form opened for one fixed item is not reset, as it is thrown away after its modal run.
    if (itemFree_) Reset();
  };
  Reset();
}

TFrmCharTrans::~TFrmCharTrans() {
  if (itemLookup_) itemLookup_->BindEdit(nullptr);
}

// Takes the name from charNames_ by position, because the combo text is trimmed and has the
// description appended. With nothing selected the index is -1 and the result is empty.
std::string TFrmCharTrans::ChosenChar() const {
  const int i = cbxChar->ItemIndex();
  return i >= 0 && i < static_cast<int>(charNames_.size()) ? charNames_[static_cast<size_t>(i)] : std::string();
}

void TFrmCharTrans::Reset() {
  btnAlter->SetEnabled(false);
  TypeList().Clear();
  fraFromTo->RefreshTypes();
  fraFromTo->SetEnabled(false);
  loaded_ = false;
  loadedChar_.clear();
  loadedCharDescript_.clear();
  // A fixed item survives the reset; ReloadChars then lists its characteristics again.
  if (itemFree_) edtItem->SetText("");
  ReloadChars();
}

void TFrmCharTrans::ItemChanged() {
  const std::string text = edtItem->Text();
  std::string descript;
  // The look-up's description: only an item with an alterable characteristic has one, so Load stays off for others.
  if (!text.empty() && itemLookup_->ValidateKey(text)) {
    auto q = items::OpenCharQuery("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = " + core::SqlStr(text));
    if (!q->Eof()) descript = q->Fields(0).AsString();
  }
  lblItemDescript->SetCaption(descript);
  // The stock on the grid no longer belongs to the item typed, so Load is made available again
  // once the new key has a description.
  loaded_ = false;
  ReloadChars();
}

// Fills charNames_, charDescripts_ and the combo in step, so that one index addresses all three;
// anything that sorts or filters one must do the same to the others. The first characteristic is
// preselected, and without an item or a match the index is -1.
void TFrmCharTrans::ReloadChars() {
  charNames_.clear();
  charDescripts_.clear();
  cbxChar->Items().Clear();
  const std::string item = edtItem->Text();
  if (!item.empty()) {
    db::TQuery q;
    q.SetDatabase(&core::getDatabase(nullptr));
    q.SQL.SetText(
        "SELECT CHARNAME, DESCRIPT, CTYPE, QTYFACTOR FROM ITEMCHAR WHERE FIXED = 'F' AND (QTYFACTOR = 'F') AND "
        "EXISTS (SELECT 1 FROM ITEMUDF U WHERE U.ITEMCODE = :ITEMCODE AND U.UDFNAME = ITEMCHAR.CHARNAME) AND NOT "
        "EXISTS (SELECT 1 FROM ITEMUOM CT WHERE CT.CHARNAME = ITEMCHAR.CHARNAME AND CT.QFACTOR <> 1) ORDER BY "
        "CHARNAME");
    q.ParamByName("ITEMCODE").Value = item;
    q.Open();
    for (; !q.Eof(); q.Next()) {
      charNames_.push_back(q.FieldByName("CHARNAME").AsString());
      charDescripts_.push_back(q.FieldByName("DESCRIPT").AsString());
      // Both list columns, as the look-up combos show them.
      const std::string descript = base::Trim(charDescripts_.back());
      // A name LOT with the description Lot number is shown as "LOT - Lot number", and without a
      // description as "LOT".
      cbxChar->Items().Add(base::Trim(charNames_.back()) + (descript.empty() ? "" : " - " + descript));
    }
  }
  cbxChar->SetItemIndex(charNames_.empty() ? -1 : 0);
  lblCharDescript->SetCaption(charNames_.empty() ? std::string() : charDescripts_.front());
  UpdateState();
}

// Compares with the name as read from the database, untrimmed. A name that is not in the list
// leaves the choice as it was.
void TFrmCharTrans::SelectChar(const std::string& charName) {
  for (size_t i = 0; i < charNames_.size(); ++i)
    if (charNames_[i] == charName) {
      cbxChar->SetItemIndex(static_cast<int>(i));
      CharChosen();
      return;
    }
}

void TFrmCharTrans::CharChosen() {
  const int i = cbxChar->ItemIndex();
  const std::string chosen = ChosenChar();
  // Picking the loaded characteristic again must not throw away the grid.
  if (chosen == loadedChar_) return;
  if (Unsaved() && !ConfirmLoseChanges(kLoseAction, {})) {
    // The loaded characteristic stays chosen.
    for (size_t k = 0; k < charNames_.size(); ++k)
      if (charNames_[k] == loadedChar_) cbxChar->SetItemIndex(static_cast<int>(k));
    return;
  }
  // From here on the loss is accepted or there was nothing to lose, so the grid built for the
  // former characteristic is emptied; its columns do not fit another one.
  lblCharDescript->SetCaption(i >= 0 ? charDescripts_[static_cast<size_t>(i)] : std::string());
  btnAlter->SetEnabled(false);
  TypeList().Clear();
  fraFromTo->RefreshTypes();
  loaded_ = false;
  loadedChar_.clear();
  // With a fixed item the Load button is hidden, so the new choice has to load by itself.
  if (!itemFree_) LoadStock();
  UpdateState();
}

void TFrmCharTrans::UpdateState() {
  const bool unsaved = Unsaved();
  edtItem->SetEnabled(itemFree_ && !unsaved);
  edtItem->Buttons(0).Visible = itemFree_;
  edtItem->Buttons(1).Visible = edtItem->Enabled();
  edtItem->ButtonsChanged();
  // The choice is locked while edits are pending, just like the item, so that the grid and the
  // selection cannot drift apart.
  cbxChar->SetEnabled(!unsaved && !charNames_.empty());
  btnLoad->SetVisible(itemFree_);
  // An empty description means the item failed ItemChanged's key check, which keeps Load off for
  // it.
  btnLoad->SetEnabled(!loaded_ && !unsaved && !edtItem->Text().empty() && !lblItemDescript->Caption().empty());
  // The caption is only ever turned to Cancel here. The change to Close is made by btnAlterClick
  // after a posting and stays until the next edit.
  if (unsaved) btnCancel->SetCaption("&Cancel");
}

bool TFrmCharTrans::btnLoadClick() {
  if (ChosenChar().empty() || edtItem->Text().empty()) {
    ui::MessageDlg("Please specify a Characteristic and an Item ID", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  LoadStock();
  return true;
}

// Builds a single item type whose target side differs from the source side only in the chosen
// characteristic, then loads the item's stock from all locations. Returns without touching the
// grid when the item or the characteristic is missing.
void TFrmCharTrans::LoadStock() {
  const std::string item = edtItem->Text();
  const std::string chosen = ChosenChar();
  if (item.empty() || chosen.empty()) return;
  const int i = cbxChar->ItemIndex();
  TInvTypeList& list = TypeList();
  fraFromTo->BeginLoad();
  try {
    list.Clear();
    fraFromTo->RefreshTypes();
    TInvTypeData* type = list.AddItemType();
    type->SetAllowNegativeTransQty(false);
    double cost = 0;
    core::SelectFloat("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = " + core::SqlStr(item), "AVGCOST", cost);
    auto decide = [chosen](TInvTypeData*, bool isFrom, int& mode, std::string& fieldName) {
      // Only the target column of the chosen characteristic gets mode 3; its source column and all
      // other columns get 2.
      mode = !isFrom && fieldName == chosen ? 3 : 2;
    };
    auto created = [chosen](void*, TInvTypeData* t, TInvFldDef* fromDef, TInvFldDef* toDef) {
      if ((fromDef ? fromDef : toDef)->DbColumn == chosen) {
        // The chosen characteristic's columns move to the place of the target location. The index
        // is looked up anew for each one, because the first move can shift it.
        for (TInvFldDef* d : {fromDef, toDef})
          if (d) t->FieldDefs().Move(d, t->FieldDefs().IndexOf(t->ToLocDef));
      } else if (toDef) {
        // Other characteristics take their target value from the source row. With LOT chosen on an
        // item that also has COLOR, the user enters a new LOT and COLOR follows its source.
        toDef->SourceDef = fromDef;
      }
    };
    type->DefineCharColumns(item, lblItemDescript->Caption(), created, this, decide);
    type->SetAvgCost(cost);
    // The location follows the source row and cannot be edited, so an alteration does not move
    // stock elsewhere.
    type->ToLocDef->SetEditable(false);
    type->ToLocDef->SourceDef = type->FromLocDef;
    type->ProjToQtyDef->SetSection(SectionHidden);
    type->CostDef->SetSection(SectionHidden);
    type->FromQtyDef->SetCaption("On Hand Qty");
    type->TransQtyDef->SetCaption("Alter Qty");
    // The sections are rebuilt after the columns were moved, hidden and renamed, and before rows
    // are loaded into them.
    for (int s = 0; s < SectionHidden; ++s) type->RebuildSection(s);
    type->LoadAllFromRows();
  } catch (...) {
    fraFromTo->EndLoad();
    throw;
  }
  fraFromTo->EndLoad();
  fraFromTo->SetEnabled(true);
  loaded_ = true;
  loadedChar_ = chosen;
  // The description is kept from the time of loading, because btnAlterClick names it in the
  // message about unchanged values.
  loadedCharDescript_ = i >= 0 ? charDescripts_[static_cast<size_t>(i)] : chosen;
  btnAlter->SetEnabled(false);
  UpdateState();
}

bool TFrmCharTrans::btnAlterClick() {
  TStockMoveTexts texts;
  texts.Reference = kAlterRef;
  texts.TransType = ihtAlterChar;
  texts.MoreThanOnHand = "You cannot alter more than the On Hand Qty";
  texts.NoQty = "You must specify an Alter Qty";
  texts.SameValues = "You cannot change to the same " + loadedCharDescript_;
  texts.PostError = "An error occured while altering characteristic values.";
  texts.NothingDone = "No alerations were made.";
  if (!PostStockMoves(TypeList(), texts)) {
    fraFromTo->SetEnabled(true);
    return false;
  }
  // Remembered for the whole life of the form, so that AlterCharacteristicsForItem can tell its
  // caller that stock was changed even if a later attempt fails.
  posted_ = true;
  LoadStock();
  // Set after LoadStock, whose UpdateState does not put Close back by itself.
  btnCancel->SetCaption("&Close");
  return true;
}

void TFrmCharTrans::btnCancelClick() {
  if (Unsaved() && !ConfirmLoseChanges("close the " + Caption() + " screen", "Close")) return;
  btnAlter->SetEnabled(false);
  if (IsModal())
    SetModalResult(ui::mrCancel);
  else
    Close();
}

// Runs the screen modally for one given item and returns true when at least one alteration was
// posted. An empty key, or one the look-up does not accept, ends with a message and false before
// anything is shown.
bool TFrmCharTrans::AlterCharacteristicsForItem(const std::string& itemCode) {
  ui::TOwned<TFrmCharTrans> form(ui::Create<TFrmCharTrans>(nullptr));
  if (itemCode.empty() || !form->itemLookup_->ValidateKey(itemCode)) {
    ui::MessageDlg("Item ID " + core::SqlStr(itemCode) + " is not valid for " + form->Caption() + ".",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // Has to come before the text is set, so that every state update from then on treats the item as
  // fixed.
  form->itemFree_ = false;
  form->edtItem->SetText(itemCode);
  // Uses the characteristic that ReloadChars preselected when the item text changed, so the text
  // must be set first.
  form->LoadStock();
  form->UpdateState();
  form->ShowModal();
  return form->posted_;
}

void ShowAlterCharacteristics() {
  TFrmCharTrans* form = coreui::TVyxForm::FindInstance<TFrmCharTrans>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TFrmCharTrans>();
  form->Reset();
  form->Show();
}

}  // namespace inventory
