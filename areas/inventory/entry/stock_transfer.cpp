/*
 * Moves stock between places on a from/to grid: the user names a location or an item, its stock is
 * loaded as source rows, targets are typed or filled in bulk, and a single posting call books
 * them. Two flags carry the screen's state: loading sets loaded_, while a grid edit or a bulk fill
 * sets changed_. UpdateState derives from both flags which controls are shown and enabled, so it
 * has to run after either one changes. The filter edits stay locked while stock is loaded, because
 * the reload after a transfer reads them again.
 */
#include "areas/inventory/entry/stock_transfer.h"

#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {
const char* const kTransferRef = "Stock Transfer";

// Gives the first column of the first row. A statement that finds nothing yields an empty string,
// so a key that matches no record simply shows no description.
std::string SelectText(const std::string& sql) {
  auto q = items::OpenCharQuery(sql);
  return q->Eof() ? std::string() : q->Fields(0).AsString();
}
}  // namespace

ui::TButtonEdit* MakeLookupEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left,
                                int top) {
  auto* e = shell::PlaceControl<ui::TButtonEdit>(owner, parent, name, left, top, 160, 24);
  // In place of the edit's own button, which would stand as a second "..." and shift the indexes.
  e->ClearButtons();
  e->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"});
  // The order of the two AddButton calls is a contract: BindLookupEdit reacts to index 1 as clear,
  // and UpdateState shows and hides the buttons by the same indexes.
  e->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear"});
  return e;
}

void BindLookupEdit(coreui::TFrmPopDrpSQLLookup& lookup, ui::TButtonEdit* edit, std::function<void()> changed,
                    std::function<void()> cleared) {
  edit->OnChange = [changed](ui::TComponent*) { changed(); };
  edit->OnButtonClick = [cleared](ui::TComponent*, int index) {
    if (index == 1) cleared();
  };
  // The key the look-up writes back is no typing: the screen hears of it when the look-up closes.
  lookup.BindEditWithOnClose(edit, [changed](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == coreui::prAccepted) changed();
  });
}

TFraItemFromTo* MakeInvGridFrame(ui::TComponent* owner, ui::TWinControl* parent, const ui::TRect& bounds,
                                 const std::string& left, const std::string& middle, const std::string& right) {
  auto* frame = ui::Create<TFraItemFromTo>(owner);
  frame->SetParent(parent);
  frame->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  // TypeList() casts the frame's list to TInvTypeList, so this class has to be set before a screen
  // first asks for the list.
  frame->SetTypeListClass<TInvTypeList>();
  frame->SetSectionCaption(0, left);
  frame->SetSectionCaption(1, middle);
  frame->SetSectionCaption(2, right);
  return frame;
}

bool ConfirmLoseChanges(const std::string& action, const std::string& title) {
  ui::TOwned<coreui::TDlgSaveLoseCanc> dlg(ui::Create<coreui::TDlgSaveLoseCanc>(nullptr));
  dlg->Setup("CAUTION: You have not updated your changes.\r\nAre you sure you wish to " + action +
                 " and lose your changes?",
             1, ui::TMsgDlgType::mtWarning, {});
  // With an empty title the dialog keeps the caption it already has.
  if (!title.empty()) dlg->SetCaption(title);
  return dlg->ShowModal() == 7;
}

TFrmStockTransfr::TFrmStockTransfr(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("FrmStockTransfr");
  SetCaption("Stock Transfer");
  SetClientWidth(980);
  SetClientHeight(560);
  grpChoose = shell::PlaceControl<ui::TGroupBox>(this, this, "grpChoose", 8, 4, 560, 84);
  grpChoose->SetCaption(" Choose Stock To Transfer ");
  lblFilterType = coreui::MakeLabel(this, grpChoose, "lblFilterType", "Filter Type", 8, 22, 90);
  rbLocation = shell::PlaceControl<ui::TRadioButton>(this, grpChoose, "rbLocation", 110, 20, 100, 20);
  rbLocation->SetCaption("By Location");
  rbItem = shell::PlaceControl<ui::TRadioButton>(this, grpChoose, "rbItem", 220, 20, 100, 20);
  rbItem->SetCaption("By Item");
  edtLocation = MakeLookupEdit(this, grpChoose, "edtLocation", 110, 48);
  edtItem = MakeLookupEdit(this, grpChoose, "edtItem", 110, 48);
  lblLocDescript = coreui::MakeLabel(this, grpChoose, "lblLocDescript", "", 280, 52, 270);
  lblItemDescript = coreui::MakeLabel(this, grpChoose, "lblItemDescript", "", 280, 52, 270);
  btnLoad = coreui::MakeButton(this, this, "btnLoad", "&Load", "Load Current Inventory Data", 580, 60);
  // Shares its place with Load. The two are not shown together, since Load needs loaded_ to be
  // false and Clear needs it to be true.
  btnClear = coreui::MakeButton(this, this, "btnClear", "Clea&r", "Clear the Current Inventory Data", 580, 60);
  btnTransfer = coreui::MakeButton(this, this, "btnTransfer", "&Transfer", "Transfer Specified Inventory", 670, 60);
  btnTransferSingle = coreui::MakeButton(this, this, "btnTransferSingle", "Transfer All To &Single",
                                         "Transfer All Items to a Single Location", 760, 20, 150);
  btnTransferPrimary = coreui::MakeButton(this, this, "btnTransferPrimary", "&Transfer All To Primary",
                                          "Transfer All Items to a their Primary Locations", 760, 50, 150);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 890, 520);
  fraFromTo = MakeInvGridFrame(this, this, {8, 96, 972, 512}, "Current Inventory", "Transfer Qtys",
                               "Transfer Inventory Details");

  locLookup_ = ui::Create<coreui::TFrmPopDrpLocationLook>(this);
  locLookup_->SetDropDownOnNoMatch(true);
  itemLookup_ = ui::Create<coreui::TFrmPopDrpItemLookup>(this);
  itemLookup_->SetDropDownOnNoMatch(true);

  TInvTypeList& list = TypeList();
  // These three events are how typing in the grid reaches changed_: adding a target, deleting one
  // or changing a value each enables Transfer and arms the question about losing changes.
  list.OnToAdded = [this](TToComboList*, TToCombo*) { Changed(true); };
  list.OnToDeleted = [this](TToComboList*) { Changed(true); };
  list.OnValueChanged = [this](TTypeList*, TFldCombo*, TFldDef*) { Changed(true); };

  // The handlers are in place before the first SetChecked and Reset at the end of the constructor,
  // so those calls can already pass through them.
  rbLocation->OnClick = [this](ui::TComponent*) { SetFilterByItem(false); };
  rbItem->OnClick = [this](ui::TComponent*) { SetFilterByItem(true); };
  auto clear = [this](ui::TButtonEdit* e) {
    return [this, e] {
      e->SetText("");
      ClearGrid();
    };
  };
  BindLookupEdit(*locLookup_, edtLocation, [this] { FilterEditChanged(edtLocation, lblLocDescript, true); },
                 clear(edtLocation));
  BindLookupEdit(*itemLookup_, edtItem, [this] { FilterEditChanged(edtItem, lblItemDescript, false); },
                 clear(edtItem));
  btnLoad->OnClick = [this](ui::TComponent*) { btnLoadClick(); };
  btnClear->OnClick = [this](ui::TComponent*) { btnClearClick(); };
  btnTransfer->OnClick = [this](ui::TComponent*) { btnTransferClick(); };
  btnTransferSingle->OnClick = [this](ui::TComponent*) { btnTransferSingleClick(); };
  btnTransferPrimary->OnClick = [this](ui::TComponent*) { btnTransferPrimaryClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (changed_ && !ConfirmLoseChanges("close the " + Caption() + " screen", "Close")) {
      canClose = false;
      return;
    }
    // A permitted close also empties the screen. This clears changed_, so closing again does not
    // repeat the question.
    Reset();
  };
  rbLocation->SetChecked(true);
  Reset();
}

coreui::TFrmPopDrpSQLLookup* TFrmStockTransfr::LocationLookup() const { return locLookup_; }
coreui::TFrmPopDrpSQLLookup* TFrmStockTransfr::ItemLookup() const { return itemLookup_; }

TFrmStockTransfr::~TFrmStockTransfr() {
  // The look-ups hold a binding to edits of this form, so it is released here before the form's
  // own parts are torn down.
  if (locLookup_) locLookup_->BindEdit(nullptr);
  if (itemLookup_) itemLookup_->BindEdit(nullptr);
}

void TFrmStockTransfr::Reset() {
  // While the flag is set, FilterEditChanged still refreshes the description but skips
  // UpdateState. The controls are then worked out once, in ClearGrid, when both edits and both
  // flags have their final values.
  resetting_ = true;
  edtLocation->SetText("");
  edtItem->SetText("");
  resetting_ = false;
  ClearGrid();
}

void TFrmStockTransfr::ClearGrid() {
  // The list is emptied before the frame rebuilds itself from it, and UpdateState comes last
  // because it reads the flags set just above.
  TypeList().Clear();
  fraFromTo->RefreshTypes();
  fraFromTo->SetEnabled(false);
  loaded_ = false;
  changed_ = false;
  UpdateState();
}

void TFrmStockTransfr::Changed(bool changed) {
  changed_ = changed;
  UpdateState();
}

void TFrmStockTransfr::SetFilterByItem(bool byItem) {
  // The radio button is set only when it differs. A call from the button's own click finds it
  // already checked, while a call from code brings it into line.
  if (rbItem->Checked() != byItem) (byItem ? rbItem : rbLocation)->SetChecked(true);
  resetting_ = true;
  // Both edits are emptied, not just the one being hidden: LoadStock applies every filter that has
  // text, so a leftover location would silently narrow a load by item.
  edtLocation->SetText("");
  edtItem->SetText("");
  resetting_ = false;
  lblLocDescript->SetCaption("");
  lblItemDescript->SetCaption("");
  UpdateState();
}

void TFrmStockTransfr::FilterEditChanged(ui::TButtonEdit* edit, ui::TLabel* description, bool location) {
  const std::string text = edit->Text();
  description->SetCaption(
      text.empty() ? std::string()
                   : SelectText(location ? "SELECT DESCRIPT FROM LOCATIONS WHERE LOCID = " + core::SqlStr(text)
                                         : "SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = " + core::SqlStr(text)));
  if (!resetting_) UpdateState();
}

// Derives the whole control state from the flags, the radio buttons and the edit texts. For
// example, after loading by location, Load is hidden while Clear and both bulk buttons show, with
// Transfer disabled and the last button reading Close. The first grid edit sets changed_, which
// enables Transfer and turns that button into Cancel.
void TFrmStockTransfr::UpdateState() {
  const bool byItem = rbItem->Checked();
  const bool free = !loaded_ && !changed_;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbLocation, rbItem, edtLocation, edtItem})
    c->SetEnabled(free);
  edtLocation->SetVisible(!byItem);
  lblLocDescript->SetVisible(!byItem);
  edtItem->SetVisible(byItem);
  lblItemDescript->SetVisible(byItem);
  for (ui::TButtonEdit* e : {edtLocation, edtItem}) {
    // The look-up button follows the edit's enabled state, so it disappears while the filter is
    // locked. The clear button depends on there being text.
    e->Buttons(0).Visible = e->Enabled();
    e->Buttons(1).Visible = !e->Text().empty();
    e->ButtonsChanged();
  }
  const bool anyText = !edtLocation->Text().empty() || !edtItem->Text().empty();
  btnLoad->SetVisible(free && anyText);
  btnClear->SetVisible(loaded_);
  // The bulk actions are offered only for a load by location. The single-location one needs that
  // text as the location to leave out of its choices.
  const bool bulk = loaded_ && !edtLocation->Text().empty();
  btnTransferSingle->SetVisible(bulk);
  btnTransferPrimary->SetVisible(bulk);
  btnTransfer->SetEnabled(changed_);
  btnCancel->SetCaption(changed_ ? "&Cancel" : "&Close");
}

bool TFrmStockTransfr::btnLoadClick() {
  if (changed_ && !ConfirmLoseChanges("load current item inventory", {})) return false;
  if (edtLocation->Text().empty() && edtItem->Text().empty()) {
    ui::MessageDlg("Please specify a Location or Item ID", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  LoadStock();
  return true;
}

// Fills the list with one type per item that has stock under the current filter, then the source
// rows of each type. It is also the refresh after a posting, so it discards all typed targets and
// ends with changed_ false.
void TFrmStockTransfr::LoadStock() {
  const std::string location = edtLocation->Text(), item = edtItem->Text();
  std::string sql = "SELECT H.ITEMCODE, I.DESCRIPT, I.AVGCOST FROM ITEMH H JOIN ITEM I ON H.ITEMCODE = I.ITEMCODE";
  std::string where;
  if (!location.empty()) where = core::AppendWhereCondition(where, "H.ITEMLOC = " + core::SqlStr(location));
  if (!item.empty()) where = core::AppendWhereCondition(where, "H.ITEMCODE = " + core::SqlStr(item));
  if (!where.empty()) sql += " " + where;
  // The ledger is summed per item within the filter, and only a positive sum is listed: rows of 10
  // and -4 give 6 and are shown, rows of 10 and -10 give 0 and are left out.
  sql += " GROUP BY H.ITEMCODE, I.DESCRIPT, I.AVGCOST HAVING SUM(H.QTY) > 0 ORDER BY H.ITEMCODE";
  TInvTypeList& list = TypeList();
  fraFromTo->BeginLoad();
  try {
    list.Clear();
    fraFromTo->RefreshTypes();
    auto q = items::OpenCharQuery(sql);
    for (; !q->Eof(); q->Next()) {
      TInvTypeData* type = list.AddItemType();
      type->SetAllowNegativeTransQty(false);
      type->DefineCharColumns(q->FieldByName("ITEMCODE").AsString(), q->FieldByName("DESCRIPT").AsString(), nullptr,
                              this, nullptr);
      type->SetAvgCost(q->FieldByName("AVGCOST").AsFloat());
      type->FromQtyDef->SetCaption("On Hand Qty");
      type->TransQtyDef->SetCaption("Transfer Qty");
      type->CostDef->SetSection(SectionHidden);
      // The location is empty when the load is by item, so the call then carries no location to
      // narrow the rows.
      type->LoadLocationFromRows(location);
    }
  } catch (...) {
    // EndLoad has to match BeginLoad on the failing path as well. The flags are set only further
    // down, so a failed load does not mark the screen as loaded.
    fraFromTo->EndLoad();
    throw;
  }
  fraFromTo->EndLoad();
  fraFromTo->SetEnabled(true);
  loaded_ = true;
  // Reset after the fill, so that change events raised while rows were being added do not leave
  // the fresh stock marked as edited.
  changed_ = false;
  UpdateState();
}

void TFrmStockTransfr::btnClearClick() {
  if (changed_ && !ConfirmLoseChanges("load current item inventory", {})) return;
  ClearGrid();
}

bool TFrmStockTransfr::btnTransferClick() {
  TStockMoveTexts texts;
  texts.Reference = kTransferRef;
  texts.TransType = ihtTransfer;
  texts.MoreThanOnHand = "You cannot transfer more than the On Hand Qty";
  texts.NoQty = "You must specify a transfer Qty";
  texts.SameValues = "You cannot transfer to the same location";
  texts.PostError = "An error occured during transfer.";
  texts.NothingDone = "No transfers were proccessed.";
  if (!PostStockMoves(TypeList(), texts)) {
    // Nothing was posted, so the rows stay as typed and the frame is enabled for the user to
    // correct them.
    fraFromTo->SetEnabled(true);
    return false;
  }
  LoadStock();
  // When everything under the filter has been moved away, the reload finds no item. The screen
  // then goes back to an empty filter instead of showing an empty grid locked to the old one.
  if (TypeList().Count() == 0) Reset();
  return true;
}

// Sums what the ledger already holds at the target for the same item and the same characteristic
// values as the target row. Reversed rows do not count.
double TFrmStockTransfr::ProjectedAt(TInvToCombo* to, const std::string& location) {
  TInvTypeData& type = to->InvTypeData();
  db::TQuery q;
  q.SetDatabase(&core::getDatabase(nullptr));
  std::string sql =
      "select SUM(QTY) from ITEMH where ITEMCODE = :ITEMCODE and ITEMLOC = :LOCATION and (REVERSED <> 'T' or "
      "REVERSED is null)";
  for (int i = 0; i < type.FieldDefCount(); ++i) {
    const TInvFldDef* d = type.InvFieldDefs(i);
    // Only characteristics on the target side narrow the sum; source fields, quantities and
    // locations are passed over.
    if (d->IsFromField || d->DefKind != dkCharacteristic) continue;
    const base::Variant v = to->GetValue(d);
    const bool blank = v.IsNull() || TTypeList::VarToTextOrEmpty(v).empty();
    // A blank value must be matched with IS NULL, as an equals test does not find nulls. A value
    // of L1 adds an equals condition on that column, a blank one adds IS NULL.
    sql += " and " + items::CharColumnName(d->DbColumn) + (blank ? " IS NULL" : " = " + core::VariantToSqlLiteral(v));
  }
  q.SQL.SetText(sql);
  q.ParamByName("ITEMCODE").Value = type.ItemCode();
  q.ParamByName("LOCATION").Value = location;
  q.Open();
  // A SUM over no rows still returns one row, holding null, which becomes 0 here.
  return q.Eof() ? 0.0 : TTypeList::VarToFloatOrZero(q.Fields(0).Value());
}

// Replaces whatever targets the source row has with a single one that takes its full quantity to
// the location. With 6 on the source row and 4 already at the target, the transfer quantity is 6
// and the projected quantity 10.
void TFrmStockTransfr::FillSingleTargets(TInvTypeData& type, TInvFromCombo* from, const std::string& location) {
  while (from->ToCount() > 0) from->ToList().Delete(0);
  TInvToCombo* to = from->AddInvTo();
  to->SetToLocation(location);
  // A serialized row stands for one unit, so both quantities are 1 and the ledger is not asked.
  if (type.Serialized()) {
    to->SetTransQty(1);
    to->SetProjectedQty(1);
    return;
  }
  to->SetTransQty(from->FromQty());
  to->SetProjectedQty(to->TransQty() + ProjectedAt(to, location));
}

void TFrmStockTransfr::TransferAllToLocation(const std::string& location) {
  TInvTypeList& list = TypeList();
  fraFromTo->BeginLoad();
  for (int t = 0; t < list.Count(); ++t) {
    TInvTypeData& type = *list.InvTypes(t);
    for (int f = 0; f < type.FromList().Count(); ++f) FillSingleTargets(type, type.InvFrom(f), location);
  }
  fraFromTo->EndLoad();
  // The fill is marked as a change once at the end, whatever events the list raised in between, so
  // that Transfer becomes available.
  Changed(true);
}

void TFrmStockTransfr::btnTransferSingleClick() {
  if (!notInLookup_) notInLookup_ = ui::Create<coreui::TFrmPopDrpLocNotIn>(this);
  // The look-up is made on first use and kept, so the excluded location of an earlier call has to
  // be removed before the current one is added.
  notInLookup_->GetExcludedLocations().Clear();
  notInLookup_->GetExcludedLocations().Add(edtLocation->Text());
  notInLookup_->DropDownSearch(*btnTransferSingle, "", [this](coreui::TFrmPopDrpSQLLookup& look, uint8_t result) {
    // Any result other than 1, or an empty choice, leaves the existing targets untouched.
    if (result != 1) return;
    const std::string chosen = static_cast<coreui::TFrmPopDrpLocNotIn&>(look).GetLocationId();
    if (!chosen.empty()) TransferAllToLocation(chosen);
  });
}

void TFrmStockTransfr::btnTransferPrimaryClick() {
  TInvTypeList& list = TypeList();
  bool any = false;
  fraFromTo->BeginLoad();
  for (int t = 0; t < list.Count(); ++t) {
    TInvTypeData& type = *list.InvTypes(t);
    const std::string primary = items::TItemUtils::GetLocation(type.ItemCode());
    for (int f = 0; f < type.FromList().Count(); ++f) {
      TInvFromCombo* from = type.InvFrom(f);
      // A source row already at its primary location is passed over and keeps the targets it has;
      // only the others are refilled.
      if (from->FromLocation() == primary) continue;
      FillSingleTargets(type, from, primary);
      any = true;
    }
  }
  fraFromTo->EndLoad();
  // Without a single filled row the screen is not marked as changed, so Transfer is not enabled by
  // this action.
  if (!any) {
    ui::MessageDlg("All Items are currently at their primary location", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  Changed(true);
}

// The question about unsaved changes is left to OnCloseQuery, which Close runs through.
void TFrmStockTransfr::btnCancelClick() { Close(); }

void ShowStockTransfer() {
  // An existing screen is used again, so there is one instance, and each call presents it with an
  // empty filter and grid.
  TFrmStockTransfr* form = coreui::TVyxForm::FindInstance<TFrmStockTransfr>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TFrmStockTransfr>();
  form->Reset();
  form->Show();
}

}  // namespace inventory
