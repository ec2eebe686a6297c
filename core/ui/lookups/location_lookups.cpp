/*
 * Builds location searches in three forms (plain, per item, and less an excluded set) and runs the
 * popups that show them. TLocationCrit fixes the shape of the statement and calls virtual parts,
 * which the derived criteria replace or extend. The forms copy their check boxes into the criteria
 * and back, so a filter changed in code has to reach its box as well. The key check goes through
 * the same AddFrom as the list, and so follows the item join too.
 */
#include "core/ui/lookups/location_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/lookup_statements.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TLocationCrit

void TLocationCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  // A destination that is not a location criteria takes only the common part.
  if (auto* d = dynamic_cast<TLocationCrit*>(&dest); d && d != this) d->IncludeInactive = IncludeInactive;
}

void TLocationCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  IncludeInactive = false;
}

void TLocationCrit::Clear() {
  TLookupCriteria::Clear();
  IncludeInactive = false;
}

bool TLocationCrit::SameFilters(const TLookupCriteria& other) const {
  // A criteria of another class gives a null pointer here, and so counts as different.
  auto* o = dynamic_cast<const TLocationCrit*>(&other);
  return o && o->IncludeInactive == IncludeInactive;
}

void TLocationCrit::DefineColumns() {
  // The first column is the key field, so the location id has to lead.
  AddColumn("LOCID", "Location").Width = 200;
  AddColumn("DESCRIPT", "Description");
}

void TLocationCrit::AddFrom() { Builder().AddFrom("LOCATIONS", "L"); }

// The search text is upper-cased whatever the case rule: location ids are matched without regard to case.
void TLocationCrit::AddLocationRules(const std::string& text) {
  auto& b = Builder();
  if (!IncludeInactive) b.AddWhere("LOCSTATUS = " + SqlStr("ACTIVE"));
  // A typed wh_1 becomes the pattern WH\_1%, with the underscore escaped. Blank text adds no
  // condition and leaves every location the status filter lets through.
  if (!base::Trim(text).empty()) b.AddWhere(BeginsWithCondition("L.LOCID", base::UpperCase(text)));
}

void TLocationCrit::AddContainsWhere() { AddLocationRules(ContainsText); }
void TLocationCrit::AddKeyWhere() { AddLocationRules(KeyText); }

void TLocationCrit::AddWhere() {
  // Starts from an empty condition text, so repeated calls do not pile up conditions. Anything an
  // AddFrom override had put there would be dropped.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TLocationCrit::AddSelectFields() {
  Builder().AddColumn("L.LOCID");
  Builder().AddColumn("L.DESCRIPT");
}

void TLocationCrit::AddOrderBy() { Builder().AddOrderBy("L.LOCID"); }

void TLocationCrit::BuildList(bool count) {
  // The lambdas call the virtual parts, so a derived class changes its columns, source, conditions
  // or order without touching this method.
  BuildListStatement(
      Builder(), count, [this] { AddSelectFields(); }, [this] { AddFrom(); }, [this] { AddWhere(); },
      [this] { AddOrderBy(); });
}

void TLocationCrit::BuildListCountSql(std::string& sql) {
  BuildList(true);
  sql = Builder().GetSQL();
}

// An inactive location is still a valid key: the status filter only narrows the list.
void TLocationCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  // The call is virtual. For TLocItemCrit with AllowedOnly set, a location the item may not use
  // therefore counts as 0; without it the left join keeps the location and it counts.
  AddFrom();
  b.SetWhereText({});
  b.AddWhere(KeyEqualsCondition("L.LOCID", key));
  sql = b.GetSQL();
}

// ---- TLocItemCrit

void TLocItemCrit::AssignTo(TLookupCriteria& dest) const {
  TLocationCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TLocItemCrit*>(&dest); d && d != this) {
    d->ItemCode = ItemCode;
    d->AllowedOnly = AllowedOnly;
  }
}

void TLocItemCrit::ResetSearch() {
  // ItemCode survives a reset of the search, as the lookup still serves the same item. Only Clear
  // drops it.
  TLocationCrit::ResetSearch();
  AllowedOnly = true;
}

void TLocItemCrit::Clear() {
  TLocationCrit::Clear();
  ItemCode.clear();
  AllowedOnly = true;
}

bool TLocItemCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TLocItemCrit*>(&other);
  // The base comparison covers IncludeInactive, so all three filters must agree.
  return o && TLocationCrit::SameFilters(other) && o->ItemCode == ItemCode && o->AllowedOnly == AllowedOnly;
}

void TLocItemCrit::DefineColumns() {
  TLocationCrit::DefineColumns();
  // AddColumn returns a reference to the stored definition, so the settings made here change the
  // column itself.
  auto check = [this](const char* field, const char* caption) {
    TPopDrpColDef& c = AddColumn(field, caption);
    c.CheckBox = true;
    c.Width = 75;
  };
  check("REC_LOC", "Receipt");
  check("PRIM_LOC", "Primary");
  AddColumn("CAPACITY", "Capacity").Width = 85;
  check("ALLOWED", "Allowed");
}

void TLocItemCrit::AddFrom() {
  auto& b = Builder();
  // Item PUMP-1 gives SP_ITEM_LOCATIONS('PUMP-1'). The code is written as a quoted literal because
  // it is an argument inside the FROM clause.
  const std::string items = "SP_ITEM_LOCATIONS(" + SqlStr(ItemCode) + ")";
  if (AllowedOnly) {
    // The item's own locations lead, and the inner join adds their descriptions.
    b.AddFrom(items, "IL");
    b.AddJoin("LOCATIONS L", "IL.LOCID = L.LOCID", "JOIN");
  } else {
    b.AddFrom("LOCATIONS", "L");
    // Every location is kept, and the IL fields are null where the item has no entry.
    b.AddJoin(items + " IL", "IL.LOCID = L.LOCID", "LEFT JOIN");
  }
}

void TLocItemCrit::AddSelectFields() {
  for (const char* c : {"L.LOCID", "L.DESCRIPT", "IL.REC_LOC", "IL.PRIM_LOC", "IL.CAPACITY"}) Builder().AddColumn(c);
  // With the inner join each row is an allowed one, so a constant will do. Otherwise a null
  // ITEMCODE marks a location the left join found no entry for.
  Builder().AddColumn(AllowedOnly ? "'T' ALLOWED" : "CASE WHEN IL.ITEMCODE IS NULL THEN 'F' ELSE 'T' END ALLOWED");
}

// Allowed locations first, the receipt and then the primary location at their head; the id settles ties.
void TLocItemCrit::AddOrderBy() {
  auto& b = Builder();
  // With AllowedOnly the rows all come from the item's own locations, so there is no other group
  // to put last.
  if (!AllowedOnly) b.AddOrderBy("IL.ITEMCODE NULLS LAST");
  b.AddOrderBy("IL.REC_LOC DESC");
  b.AddOrderBy("IL.PRIM_LOC DESC");
  b.AddOrderBy("L.LOCID");
}

// ---- TLocNotInCrit

void TLocNotInCrit::AssignTo(TLookupCriteria& dest) const {
  TLocationCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TLocNotInCrit*>(&dest); d && d != this) d->Excluded.Assign(Excluded);
}

void TLocNotInCrit::Clear() {
  TLocationCrit::Clear();
  // ResetSearch has no override here, so a new search keeps the exclusions. Only a full clear
  // removes them.
  Excluded.Clear();
}

bool TLocNotInCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TLocNotInCrit*>(&other);
  return o && TLocationCrit::SameFilters(other) && o->Excluded == Excluded;
}

void TLocNotInCrit::AddExclusions() {
  const std::string notIn = NotInCondition("L.LOCID", Excluded);
  // An empty set gives no text, and the list then equals the plain location list.
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

void TLocNotInCrit::AddContainsWhere() {
  TLocationCrit::AddContainsWhere();
  AddExclusions();
}

void TLocNotInCrit::AddKeyWhere() {
  TLocationCrit::AddKeyWhere();
  AddExclusions();
}

void TLocNotInCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  TLocationCrit::BuildKeyCountSql(key, sql);
  // The base call leaves its statement in the builder, so the exclusions can be added to it and
  // the text written again. An excluded location then counts as 0 and is no valid key.
  AddExclusions();
  sql = Builder().GetSQL();
}

// ---- TFrmPopDrpLocationLook

TFrmPopDrpLocationLook::TFrmPopDrpLocationLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Locations");
  btnLocInv = new ui::TSpeedButton(this);
  btnLocInv->SetName("btnLocInv");
  btnLocInv->SetParent(pnlBotLeft);
  // On a panel 200 wide the button runs from 171 to 194, which leaves 6 at the right. The right
  // anchor keeps that gap when the panel is resized.
  btnLocInv->SetBounds(pnlBotLeft->Width() - 29, 5, 23, 23);
  btnLocInv->SetAnchors(ui::akTop | ui::akRight);
  btnLocInv->SetHint("View Current Inventory at Location");
  btnLocInv->ShowHint = true;
  btnLocInv->OnClick = [this](ui::TComponent*) { btnLocInvClick(); };
  pnlCtrls = coreui::NewBottomFilterPanel(this, "pnlCtrls", 22);
  chxInactives = coreui::NewIncludeInactiveBox(this, pnlCtrls, 110, [this] { chxCritMouseUp(); });
}

void TFrmPopDrpLocationLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  // The panel and its box start hidden; SetShowInactiveOption brings them up where they are
  // wanted.
  pnlCtrls->Hide();
  chxInactives->Hide();
  Host()->SetWidth(300);
  SetCaseSensitive(false);
  // The popup pointer is null until this point, so InitForm has to run before the inventory button
  // is used.
  InventoryPopup = ui::Create<TFrmPopDrpLocInv>(this);
  Host()->RegisterSubForm(InventoryPopup);
}

void TFrmPopDrpLocationLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  LocCrit().IncludeInactive = chxInactives->Checked();
}

void TFrmPopDrpLocationLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  chxInactives->SetChecked(LocCrit().IncludeInactive);
}

std::string TFrmPopDrpLocationLook::GetLocationId() { return LookupFieldText(*this, "LOCID"); }
std::string TFrmPopDrpLocationLook::GetDescription() { return LookupFieldText(*this, "DESCRIPT"); }

void TFrmPopDrpLocationLook::SetShowInactiveOption(bool show) {
  chxInactives->SetVisible(show);
  // Another visible box keeps the panel open: hiding the inactive option must not take the item
  // lookup's Allowed Only box with it.
  bool other = false;
  for (int i = 0; i < pnlCtrls->ControlCount(); ++i)
    if (pnlCtrls->Controls(i) != chxInactives && pnlCtrls->Controls(i)->Visible()) other = true;
  pnlCtrls->SetVisible(show || other);
}

void TFrmPopDrpLocationLook::chxCritMouseUp() {
  if (IsSearchBusy()) return;
  // Focus moves to the list only when the search returns a positive result and the grid can take
  // it.
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpLocationLook::btnLocInvClick() {
  // Without rows there is no current location to show inventory for.
  if (!HasRows()) return;
  InventoryPopup->SetLocation(GetLocationId());
  InventoryPopup->ShowNonModal();
}

// ---- TFrmPopDrpItemLocLook

TFrmPopDrpItemLocLook::TFrmPopDrpItemLocLook(ui::TComponent* owner) : TFrmPopDrpLocationLook(owner) {
  // Made in the constructor because CopyCriteriaToControls uses the box. InitForm places it on the
  // panel later.
  AllowedOnlyBox = new ui::TCheckBox(this);
  AllowedOnlyBox->SetName("chxAllowedOnly");
  AllowedOnlyBox->SetCaption("Allowed Only");
  AllowedOnlyBox->SetChecked(true);
}

void TFrmPopDrpItemLocLook::InitForm() {
  TFrmPopDrpLocationLook::InitForm();
  // The base set-up has just set a width of 300 and hidden the panel, so these settings have to
  // follow it.
  Host()->SetWidth(550);
  // Forgets a bound item field, so the item then comes from SetItemCode alone.
  ItemField = nullptr;
  SetCaption("Item Location");
  pnlCtrls->Show();
  AllowedOnlyBox->SetParent(pnlCtrls);
  if (chxInactives->Visible()) {
    AllowedOnlyBox->SetBounds(chxInactives->Left() + chxInactives->Width() + 10, chxInactives->Top(), 100,
                              chxInactives->Height());
    AllowedOnlyBox->SetTabOrder(chxInactives->TabOrder() + 1);
  } else {
    AllowedOnlyBox->SetBounds(7, chxInactives->Top(), 100, chxInactives->Height());
    AllowedOnlyBox->SetTabOrder(0);
  }
  AllowedOnlyBox->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxCritMouseUp();
  };
  AllowedOnlyBox->Show();
  if (auto* form = dynamic_cast<ui::TForm*>(Owner())) HookOwnerFormDeactivate(form);
}

void TFrmPopDrpItemLocLook::SetItemCode(const std::string& item) {
  ItemLocCrit().ItemCode = item;
  SetCaption("Locations for " + item);
}

void TFrmPopDrpItemLocLook::SetAllowedOnly(bool value) {
  ItemLocCrit().AllowedOnly = value;
  // Without this the box would keep its old tick, and the next copy from the controls would
  // overwrite the value just set.
  CopyCriteriaToControls();
}

void TFrmPopDrpItemLocLook::CopyControlsToCriteria() {
  TFrmPopDrpLocationLook::CopyControlsToCriteria();
  // A bound field wins over an item set by hand. It is read at each copy, so the search follows
  // the field's current value.
  if (ItemField) SetItemCode(ItemField->AsString());
  ItemLocCrit().AllowedOnly = AllowedOnlyBox->Checked();
}

void TFrmPopDrpItemLocLook::CopyCriteriaToControls() {
  TFrmPopDrpLocationLook::CopyCriteriaToControls();
  AllowedOnlyBox->SetChecked(ItemLocCrit().AllowedOnly);
}

void TFrmPopDrpItemLocLook::BuildGridColumns() {
  // When only allowed locations are listed each row would show the same tick, so the column is
  // hidden. The flag has to be set before the base builds the columns from it.
  Criteria().SetColumnVisible("ALLOWED", !ItemLocCrit().AllowedOnly);
  TFrmPopDrpLocationLook::BuildGridColumns();
}

void TFrmPopDrpItemLocLook::BindGridColumnWithItem(ui::TGridColumn* column, db::TField* itemField) {
  BindGridColumn(column);
  ItemField = itemField;
}

// Each use starts with the allowed locations, whatever the user chose last time.
void TFrmPopDrpItemLocLook::StartWithAllowed() {
  // A box already ticked leaves the search text as it is. The text is cleared only when the filter
  // really changes.
  if (AllowedOnlyBox->Checked()) return;
  AllowedOnlyBox->SetChecked(true);
  edtSearch->SetText("");
}

void TFrmPopDrpItemLocLook::BeforePopup() {
  // The box is reset before the base opens the lookup, so that the search sees the restored
  // filter.
  StartWithAllowed();
  TFrmPopDrpLocationLook::BeforePopup();
}

void TFrmPopDrpItemLocLook::DropDownForText(const std::string& text, const ui::TRect& anchor) {
  StartWithAllowed();
  TFrmPopDrpLocationLook::DropDownForText(text, anchor);
}

}  // namespace coreui
