/*
 * Runs the Lot/Serial Control screen: a list of characteristics drives a list of the items
 * carrying the selected one and a view of its definition. Scrolling the first list goes through
 * CharRowChanged, which reloads the other two; scrolling the items goes through ItemRowChanged,
 * which only moves the view to that item. The button actions read the current rows, open a dialog,
 * hand the change to the characteristic routines and then reload through RefreshList or
 * SelectChar. The criteria classes supply the SQL and columns of the grids and of the item lookup.
 */
#include "areas/items/chars/define_chars.h"

#include "areas/items/chars/char_definitions.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/startup/startup_wiz.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

// ---- characteristic list

void TCharListCrit::AddColumns() {
  // QTYFACTOR, UNIID and FIXED are read with each row but get no grid column in DefineColumns.
  for (const char* c : {"C.CHARNAME", "C.DESCRIPT", "C.CTYPE", "C.SERIALC", "C.STATUS", "C.QTYFACTOR", "C.UNIID",
                        "C.FIXED"})
    Builder().AddColumn(c);
}
void TCharListCrit::AddFrom() { Builder().AddFrom("ITEMCHAR", "C"); }
void TCharListCrit::AddWhere() {
  Builder().AddWhere("C.FIXED = " + core::SqlStr("F"));
  if (!IncludeInactive) Builder().AddWhere("C.STATUS = " + core::SqlStr("A"));
}
void TCharListCrit::AddOrderBy() { Builder().AddOrderBy("C.CHARNAME"); }
void TCharListCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  AddColumn("CHARNAME", "Characteristic ID");
  AddColumn("DESCRIPT", "Description");
  AddColumn("CTYPE", "Type");
  AddColumn("SERIALC", "Serialized")->SetTFBoolean(true);
  coreui::TGridColDef* active = AddColumn("STATUS", "Active");
  active->SetIABoolean(true);
  // With inactive rows filtered out every row has status A, so the column is shown only when it
  // can differ. This makes the columns depend on IncludeInactive, and DefineColumns must run again
  // after the flag changes.
  active->Visible = IncludeInactive;
  SetKeyField("CHARNAME");
}

// ---- items of a characteristic

void TCharItemsCharsCrit::LoadCharColumns() {
  CharColumns.clear();
  // Before a characteristic has been chosen there is nothing to look up, and the grid has only its
  // fixed columns.
  if (CharName.empty()) return;
  const std::string quoted = core::SqlStr(CharName);
  // Collects every characteristic found on any item that carries CharName. The CASE ranks CharName
  // 0 and the others 1, so it comes first and the rest follow by description. It is a selected
  // column because a DISTINCT query can sort only by what it selects. If one item carries LOT and
  // COLOR and another LOT and SIZE, asking for LOT gives three names, LOT first.
  auto q = OpenCharQuery("SELECT DISTINCT  CASE IC.UDFNAME WHEN " + quoted + " THEN 0 ELSE 1 END," +
                         " C2.DESCRIPT, IC.UDFNAME CHARNAME" + " FROM ITEMUDF IC" +
                         " JOIN ITEMCHAR C2 ON (IC.UDFNAME = C2.CHARNAME)" + " WHERE IC.ITEMCODE IN (" +
                         " SELECT IC2.ITEMCODE FROM ITEMUDF IC2 WHERE IC2.UDFNAME = " + quoted + ")" +
                         " ORDER BY 1, 2");
  for (; !q->Eof(); q->Next()) CharColumns.push_back(q->FieldByName("CHARNAME").AsString());
}

void TCharItemsCharsCrit::AddColumns() {
  Builder().AddColumn("IC.ITEMCODE");
  Builder().AddColumn("I.DESCRIPT");
  Builder().AddColumn("C.DESCRIPT CHAR_LABEL");
  // Each subselect gives the characteristic's description where the item carries it and NULL where
  // it does not. The alias is the position in CharColumns, and DefineColumns must use the same
  // numbering to find the field.
  for (size_t i = 0; i < CharColumns.size(); ++i)
    Builder().AddColumn(
        "(SELECT C.DESCRIPT FROM ITEMUDF IC2 JOIN ITEMCHAR C ON (IC2.UDFNAME = C.CHARNAME) WHERE IC2.ITEMCODE = "
        "I.ITEMCODE AND IC2.UDFNAME = " +
        core::SqlStr(CharColumns[i]) + ") " + "CHAR" + std::to_string(i));
}
void TCharItemsCharsCrit::AddFrom() {
  Builder().AddFrom("ITEMUDF", "IC");
  Builder().AddJoin("ITEM I", "IC.ITEMCODE = I.ITEMCODE", "JOIN");
  Builder().AddJoin("ITEMCHAR C", "IC.UDFNAME = C.CHARNAME", "JOIN");
}
// Restricting the outer row to CharName gives a row per item assignment of this characteristic;
// the item's other characteristics come only from the subselects.
void TCharItemsCharsCrit::AddWhere() { Builder().AddWhere("IC.UDFNAME = " + core::SqlStr(CharName)); }
void TCharItemsCharsCrit::AddOrderBy() { Builder().AddOrderBy("IC.ITEMCODE"); }
void TCharItemsCharsCrit::DefineColumns() {
  TSqlGridCriteria::DefineColumns();
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Description");
  // Field names count from 0 and captions from 1, so CHAR0 is shown as Char1.
  for (size_t i = 0; i < CharColumns.size(); ++i)
    AddColumn("CHAR" + std::to_string(i), "Char" + std::to_string(i + 1));
  SetKeyField("ITEMCODE");
}

void TCharItemsCharsFrm::SetCharacteristic(const std::string& charName) {
  // The name is checked before the criteria are touched, so an unknown characteristic leaves the
  // list as it was.
  auto q = OpenCharQuery("SELECT DESCRIPT FROM ITEMCHAR WHERE CHARNAME = " + core::SqlStr(charName));
  if (q->Eof()) throw core::EVyxError(base::QuotedStr(charName) + " is not a valid Characteristic ID");
  TCharItemsCharsCrit& crit = ItemsCriteria();
  crit.CharName = charName;
  // The order matters: LoadCharColumns reads CharName, and DefineColumns makes a column for each
  // name it loaded. The caller still has to apply the columns and refresh the data.
  crit.LoadCharColumns();
  crit.DefineColumns();
  SetTitle(base::QuotedStr(q->Fields(0).AsString()) + " Items List");
}

// ---- item lookup without the characteristic's items

std::string TItemExclCharCrit::ExclusionCondition() const {
  return "(NOT EXISTS (SELECT CI.ITEMCODE FROM ITEMUDF CI WHERE CI.ITEMCODE = I.ITEMCODE AND CI.UDFNAME = " +
         core::SqlStr(CharName) + "))";
}
void TItemExclCharCrit::AddFilterWhere() {
  TItemLookCrit::AddFilterWhere();
  Builder().AddWhere(ExclusionCondition());
}
void TItemExclCharCrit::AddVariantKeyWhere() { Builder().AddWhere(ExclusionCondition()); }
void TItemExclCharCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  TItemLookCrit::AssignTo(dest);
  // The destination may be another kind of criteria, in which case only the inherited part is
  // copied.
  if (auto* d = dynamic_cast<TItemExclCharCrit*>(&dest); d && d != this) d->CharName = CharName;
}
bool TItemExclCharCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItemExclCharCrit*>(&other);
  // CharName has to take part, or lookups for two different characteristics would pass for the
  // same filter although they exclude different items.
  return o && o->CharName == CharName && TItemLookCrit::SameFilters(other);
}

void TFrmPopDrpItemExclChar::SetCharacteristic(const std::string& charName, const std::string& description) {
  // The cast holds because CreateCriteria of this class makes a TItemExclCharCrit. The popup is
  // reused from one characteristic to the next, so the earlier search is cleared along with the
  // change.
  static_cast<TItemExclCharCrit&>(Criteria()).CharName = charName;
  ClearSearch();
  SetCaption("Assign " + base::QuotedStr(description) + " to Item");
}

// ---- the screen

TFrmDefineChars::TFrmDefineChars(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmDefineChars");
  SetCaption("Lot/Serial Control");
  SetBounds(0, 0, 900, 560);
  pnlLeft = coreui::MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 440);
  pnlChars = coreui::MakePanel(this, pnlLeft, "pnlChars", ui::TAlign::alTop, 270);
  auto* charTop = coreui::MakePanel(this, pnlChars, "pnlCharTitle", ui::TAlign::alTop, 26);
  lblChars = coreui::MakeLabel(this, charTop, "lblChars", " Characteristics", 6, 5, 120);
  chxInclInactive = ui::Create<ui::TCheckBox>(this);
  chxInclInactive->SetName("chxInclInactive");
  chxInclInactive->SetParent(charTop);
  chxInclInactive->SetCaption("Include Inactive");
  chxInclInactive->SetBounds(140, 3, 120, 20);
  chxInclInactive->OnClick = [this](ui::TComponent*) { RefreshList(); };
  pnlCharButtons = coreui::MakePanel(this, charTop, "pnlCharButtons", ui::TAlign::alRight, 64);
  btnAddChar = coreui::MakeButton(this, pnlCharButtons, "btnAddChar", "+", "Add a new Characteristic", 4, 1, 26, 24);
  btnDelChar = coreui::MakeButton(this, pnlCharButtons, "btnDelChar", "x", "Delete Characteristic", 32, 1, 26, 24);
  btnAddChar->OnClick = [this](ui::TComponent*) { actAddCharExecute(); };
  btnDelChar->OnClick = [this](ui::TComponent*) { actDelCharExecute(); };
  auto* charGrid = coreui::MakePanel(this, pnlChars, "pnlCharGrid", ui::TAlign::alClient, 0);
  CharList = coreui::TFrmSqlGrid::CreateInControl<TCharListSQLGrdFrm>(charGrid);
  CharList->SetTitle("Characteristics");
  CharList->ShowTitle = false;

  pnlItems = coreui::MakePanel(this, pnlLeft, "pnlItems", ui::TAlign::alClient, 0);
  auto* itemTop = coreui::MakePanel(this, pnlItems, "pnlItemTitle", ui::TAlign::alTop, 26);
  lblItems = coreui::MakeLabel(this, itemTop, "lblItems", "Items assigned to", 6, 5, 300);
  pnlItemButtons = coreui::MakePanel(this, itemTop, "pnlItemButtons", ui::TAlign::alRight, 92);
  btnAssignItem = coreui::MakeButton(this, pnlItemButtons, "btnAssignItem", "+", "Assign Characteristic to Item", 4, 1,
                                     26, 24);
  btnRemoveItem = coreui::MakeButton(this, pnlItemButtons, "btnRemoveItem", "x", "Remove Characteristic from Item", 32,
                                     1, 26, 24);
  btnViewInventory = coreui::MakeButton(this, pnlItemButtons, "btnViewInventory", "?", "View Item Inventory", 60, 1,
                                        26, 24);
  btnAssignItem->OnClick = [this](ui::TComponent*) { actAssignItemExecute(); };
  btnRemoveItem->OnClick = [this](ui::TComponent*) { actRemoveItemExecute(); };
  btnViewInventory->OnClick = [this](ui::TComponent*) { actViewInventoryExecute(); };
  auto* itemGrid = coreui::MakePanel(this, pnlItems, "pnlItemGrid", ui::TAlign::alClient, 0);
  ItemList = coreui::TFrmSqlGrid::CreateInControl<TCharItemsCharsFrm>(itemGrid);

  pnlDefinition = coreui::MakePanel(this, this, "pnlDefinition", ui::TAlign::alClient, 0);
  auto* defTop = coreui::MakePanel(this, pnlDefinition, "pnlDefTitle", ui::TAlign::alTop, 26);
  lblDefinition = coreui::MakeLabel(this, defTop, "lblDefinition", " Characteristic Definition", 6, 5, 200);
  pnlDefButtons = coreui::MakePanel(this, defTop, "pnlDefButtons", ui::TAlign::alRight, 90);
  btnEdit = coreui::MakeButton(this, pnlDefButtons, "btnEdit", "&Edit", "Edit Characteristic Defintion", 4, 1, 80, 24);
  btnEdit->OnClick = [this](ui::TComponent*) { actEditCharExecute(); };
  auto* viewHost = coreui::MakePanel(this, pnlDefinition, "pnlView", ui::TAlign::alClient, 0);
  View = TFrmCharView::CreateEmbedded(viewHost);

  chxInclInactive->SetChecked(CharList->CharCriteria().IncludeInactive);
  // The scroll handlers are attached last because they reach View, both lists and the buttons,
  // which must exist by then.
  CharList->OnAfterScroll = [this](ui::TComponent*, db::TDataSet&) { CharRowChanged(); };
  ItemList->OnAfterScroll = [this](ui::TComponent*, db::TDataSet&) { ItemRowChanged(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  // The form is freed when it closes, so no pointer to it may be used after that.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TFrmDefineChars::~TFrmDefineChars() = default;

void TFrmDefineChars::FormShow() { RefreshList(); }

void TFrmDefineChars::RefreshList() {
  // Whether a characteristic can be deleted may have changed since it was last asked, so the
  // remembered answers go with the old rows.
  canDelete_.clear();
  TCharListCrit& crit = CharList->CharCriteria();
  crit.IncludeInactive = chxInclInactive->Checked();
  // The new flag changes both the filter and the visible columns, so the columns are redefined and
  // applied before the data is read.
  crit.DefineColumns();
  CharList->ApplyColumns();
  CharList->RefreshData();
  // Called outright because CharRowChanged ignores scrolls while the list is updating, and because
  // a list left without rows must hide the panels too.
  CharRowChanged();
}

std::string TFrmDefineChars::CurrentChar() {
  // An empty result means that no row is selected, and the actions stop on it.
  return CharList->HasRecords() ? base::Trim(CharList->GetFieldText("CHARNAME")) : std::string();
}
std::string TFrmDefineChars::CurrentCharDescription() {
  return CharList->HasRecords() ? CharList->GetFieldText("DESCRIPT") : std::string();
}
std::string TFrmDefineChars::CurrentItem() {
  return ItemList->HasRecords() ? ItemList->GetFieldText("ITEMCODE") : std::string();
}

bool TFrmDefineChars::CanDeleteCurrent() {
  const std::string name = CurrentChar();
  if (name.empty()) return false;
  auto it = canDelete_.find(name);
  // The usage check runs once per characteristic and its answer is kept until RefreshList, so
  // scrolling back to a row does not repeat it. It only sets the delete button; DeleteChar asks
  // for a refusal again before it acts.
  if (it == canDelete_.end()) it = canDelete_.emplace(name, TCharSpec::GetUsage(name) == cuNoUse).first;
  return it->second;
}

void TFrmDefineChars::CharRowChanged() {
  // While the list is updating its current row is not settled, and loading the items and
  // definition for it would be wasted.
  if (CharList->IsUpdating()) return;
  const bool hasRows = CharList->HasRecords();
  btnDelChar->SetEnabled(hasRows && CanDeleteCurrent());
  pnlDefinition->SetVisible(hasRows);
  pnlItems->SetVisible(hasRows);
  if (hasRows) {
    const std::string name = CurrentChar();
    lblItems->SetCaption("Items assigned to " + base::QuotedStr(CurrentCharDescription()));
    // Filling the item list can fire its scroll event while View still shows the previous
    // characteristic. The flag makes ItemRowChanged ignore those events, and the item is located
    // once below, after LoadChar.
    loadingItems_ = true;
    try {
      ItemList->SetCharacteristic(name);
      ItemList->ApplyColumns();
      ItemList->RefreshData();
    } catch (...) {
      // Left set after a failure, the flag would make the screen ignore every later scroll in the
      // item list.
      loadingItems_ = false;
      throw;
    }
    loadingItems_ = false;
    View->LoadChar(name);
    View->LocateSerialItem(CurrentItem());
  }
  UpdateActions();
}

void TFrmDefineChars::ItemRowChanged() {
  // CharRowChanged does this work itself once the new definition is loaded.
  if (loadingItems_) return;
  View->LocateSerialItem(CurrentItem());
  UpdateActions();
}

void TFrmDefineChars::UpdateActions() {
  const bool items = ItemList->HasRecords();
  btnRemoveItem->SetEnabled(items);
  btnViewInventory->SetEnabled(items);
  btnEdit->SetEnabled(CharList->HasRecords());
  btnAssignItem->SetEnabled(CharList->HasRecords());
}

void TFrmDefineChars::RunDisabled(const std::function<void()>& action) {
  // Both panels are locked while the action runs, so no second action can be started from them.
  // They are unlocked on failure as well, before the exception goes on, or the screen would stay
  // unusable.
  pnlLeft->SetEnabled(false);
  pnlDefinition->SetEnabled(false);
  try {
    action();
  } catch (...) {
    pnlLeft->SetEnabled(true);
    pnlDefinition->SetEnabled(true);
    throw;
  }
  pnlLeft->SetEnabled(true);
  pnlDefinition->SetEnabled(true);
}

void TFrmDefineChars::CreateChar(const TCharRec& rec) {
  RunDisabled([&] { CreateCharacteristic(rec); });
}

bool TFrmDefineChars::UpdateChar(const TCharRec& oldRec, const TCharRec& newRec) {
  bool done = false;
  // RunDisabled takes an action without a result, so the outcome comes back through the captured
  // variable and stays false unless the update reports success.
  RunDisabled([&] { done = UpdateCharacteristic(oldRec, newRec); });
  return done;
}

void TFrmDefineChars::DeleteChar(const std::string& name, const std::string& description) {
  // The refusal is checked before the question, so the user is not asked to confirm a deletion
  // that cannot be done.
  const std::string refusal = CharDeleteRefusal(name, description);
  if (!refusal.empty()) {
    ui::MessageDlg(refusal, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Are you sure you want to delete Characteristic " + base::QuotedStr(description) + "?",
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
    return;
  RunDisabled([&] { DeleteCharacteristic(name, description); });
}

void TFrmDefineChars::SelectChar(const std::string& name) {
  CharList->LocateRow("CHARNAME", {base::Variant(name)}, 0);
  // Locating a row that is already current need not raise a scroll, yet after an assignment or
  // removal the items and definition have to be read again.
  CharRowChanged();
}

void TFrmDefineChars::actAddCharExecute() {
  TCharRec rec;
  if (TFrmCharInsert::Execute(rec) != ui::mrOk) return;
  CreateChar(rec);
  RefreshList();
  // The refresh must come first, since the new row is not in the list until it has been read
  // again.
  SelectChar(rec.Name);
}

void TFrmDefineChars::actEditCharExecute() {
  const std::string name = CurrentChar();
  if (name.empty()) return;
  TCharRec oldRec, newRec;
  if (TFrmCharEdit::Execute(name, CurrentItem(), oldRec, newRec) != ui::mrOk) return;
  UpdateChar(oldRec, newRec);
  // Only a change of Active can move the row in or out of the list. Otherwise the list keeps its
  // place and just the definition is loaded again.
  if (oldRec.Active == newRec.Active) {
    View->LoadChar(name);
    View->LocateSerialItem(CurrentItem());
  } else {
    RefreshList();
    // A characteristic made inactive while the box is clear has left the list, so there is no row
    // to return to; RefreshList has already loaded the row that is now current.
    if (newRec.Active || chxInclInactive->Checked()) SelectChar(name);
  }
}

void TFrmDefineChars::actDelCharExecute() {
  const std::string name = CurrentChar();
  if (name.empty()) return;
  DeleteChar(name, CurrentCharDescription());
  // Runs after a refusal or a No as well, since DeleteChar reports no outcome.
  RefreshList();
}

void TFrmDefineChars::actAssignItemExecute() {
  const std::string name = CurrentChar();
  if (name.empty()) return;
  // Created on first use and owned by the form, then kept for later assignments.
  if (!ItemLookup) ItemLookup = ui::Create<TFrmPopDrpItemExclChar>(this);
  ItemLookup->SetCharacteristic(name, CurrentCharDescription());
  if (ItemLookup->Popup() != ui::mrOk) return;
  AssignItem(ItemLookup->GetItemCode());
}

void TFrmDefineChars::AssignItem(const std::string& itemCode) {
  const std::string name = CurrentChar();
  // An item on an active stock count is left unchanged, here and in RemoveItem.
  if (itemCode.empty() || name.empty() || TItemUtils::ItemOnActiveStockCount(itemCode, true)) return;
  // Selecting the same characteristic again reloads its items, so the new assignment shows up; a
  // cancelled dialog changes nothing on the screen.
  if (ShowAddChars<TFrmDefItemChrSingle>(itemCode, name) == ui::mrOk) SelectChar(name);
}

void TFrmDefineChars::actRemoveItemExecute() { RemoveItem(CurrentItem()); }

void TFrmDefineChars::RemoveItem(const std::string& itemCode) {
  const std::string name = CurrentChar();
  if (itemCode.empty() || name.empty() || TItemUtils::ItemOnActiveStockCount(itemCode, true)) return;
  // SelectChar reads the item list again, which takes the removed item out of it.
  if (ShowRemoveChars<TFrmDefItemChrSingle>(itemCode, name) == ui::mrOk) SelectChar(name);
}

void TFrmDefineChars::actViewInventoryExecute() {
  const std::string item = CurrentItem();
  if (item.empty()) return;
  coreui::ShowItemInventory(item);
}

void ShowDefineChars() {
  // An instance that is already open is brought forward instead of opening a second one.
  TFrmDefineChars* form = coreui::TVyxForm::FindInstance<TFrmDefineChars>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TFrmDefineChars>();
  form->Show();
  form->Activate();
  // In startup mode 0 outside a beta build the form appears, the notice is shown and the form is
  // closed. Close must stay the last use of the pointer, because closing frees the form.
  if (!shell::IsBetaBuild && shell::GetStartupMode() == 0) {
    shell::ShowScreenNotAvailable();
    form->Close();
  }
}

}  // namespace items
