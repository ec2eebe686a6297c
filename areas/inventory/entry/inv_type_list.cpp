/*
 * Puts stock rules on the generic from/to grid: a from entry is a balance on hand, its to entries
 * say how much goes where, and one type object holds one item. Definitions carry a ledger column
 * in DbColumn, and that column drives the on-hand queries, the loading of rows and the
 * characteristics queued for posting. DefineFields has to run first, and DefineCharColumns before
 * rows are loaded, because loading fills just the definitions that exist. An edit passes Validate
 * and then ValueChanged, which derives the stock and projected quantities again. PostStockMoves
 * finally turns the entries into signed ledger transactions and posts them as a batch.
 */
#include "areas/inventory/entry/inv_type_list.h"

#include <algorithm>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/items/chars/char_sql_builders.h"
#include "areas/items/chars/ser_char_format.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/location_lookups.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

using base::Variant;

namespace {
// The cast is unchecked, so it holds only while the definitions handed in were created as
// TInvFldDef.
TInvFldDef* AsInv(TFldDef* d) { return static_cast<TInvFldDef*>(d); }
bool IsFromEntry(const TFldCombo* c) { return dynamic_cast<const TFromCombo*>(c) != nullptr; }
// Location and characteristics together identify a stock balance. The on-hand query and the
// same-place check both rely on this test, so a new kind of key field has to be added here to
// count in either.
bool KeyKind(const TInvFldDef* d) { return d->DefKind == dkLocation || d->DefKind == dkCharacteristic; }
// Compares the text forms, so values of different variant types match when they read the same.
bool SameText(const Variant& a, const Variant& b) {
  return TTypeList::VarToTextOrEmpty(a) == TTypeList::VarToTextOrEmpty(b);
}
}  // namespace

// False without a serial format as well as when the format yields no value; callers store the
// value only on true.
bool TInvFldDef::TakeNextSerial(const std::string& itemCode, Variant& value) {
  return SerialFormat && SerialFormat->NextValue(itemCode, value);
}

// ---- to entries

TInvTypeData& TInvToCombo::InvTypeData() const { return static_cast<TInvTypeData&>(TypeData()); }
double TInvToCombo::TransQty() const { return GetFloat(InvTypeData().TransQtyDef); }
// Writes the pair together so that stock never lags behind the entered quantity: 3 at a current
// factor of 12 stores 3 and 36. The factor is read from the entry as it stands, so multiplier
// values belong in the entry before this call.
void TInvToCombo::SetTransQty(double x) {
  TInvTypeData& t = InvTypeData();
  SetValue(t.TransQtyDef, x);
  SetValue(t.StockQtyDef, x * t.CurrentFactor(this));
}
double TInvToCombo::StockQty() const { return GetFloat(InvTypeData().StockQtyDef); }
// Sets the stock quantity alone; the transaction quantity is not worked back from it.
void TInvToCombo::SetStockQty(double x) { SetValue(InvTypeData().StockQtyDef, x); }
std::string TInvToCombo::ToLocation() const { return TTypeList::VarToTextOrEmpty(GetValue(InvTypeData().ToLocDef)); }
void TInvToCombo::SetToLocation(const std::string& loc) { SetValue(InvTypeData().ToLocDef, loc); }
double TInvToCombo::ProjectedQty() const { return GetFloat(InvTypeData().ProjToQtyDef); }
void TInvToCombo::SetProjectedQty(double x) { SetValue(InvTypeData().ProjToQtyDef, x); }

// Sums the ledger at the location and characteristics this entry points to. False means a key is
// still null and qty was left untouched; true with 0 means the target is complete but holds
// nothing.
bool TInvToCombo::QueryOnHandAtTarget(double& qty) const {
  TInvTypeData& t = InvTypeData();
  std::string where = "ITEMCODE = " + core::SqlStr(t.ItemCode());
  std::string group;
  for (int i = 0; i < t.FieldDefCount(); ++i) {
    const TInvFldDef* d = t.InvFieldDefs(i);
    if (d->IsFromField || !KeyKind(d) || d->DbColumn.empty()) continue;
    const Variant v = GetValue(d);
    // A null key leaves the target undecided, and leaving it out of the condition would add up
    // stock of other places or characteristics.
    if (v.IsNull()) return false;
    const std::string column = items::CharColumnName(d->DbColumn);
    where += " AND " + column + " = " + core::VariantToSqlLiteral(v);
    group += (group.empty() ? "" : ", ") + column;
  }
  std::string sql = "SELECT SUM(COALESCE(QTY,0)) QTYOH FROM ITEMH WHERE " + where;
  // The grouped columns are the ones pinned by the WHERE clause, so one row at most comes back,
  // and none when the target has no history.
  if (!group.empty()) sql += " GROUP BY " + group;
  auto q = items::OpenCharQuery(sql);
  qty = q->Eof() ? 0.0 : TTypeList::VarToFloatOrZero(q->FieldByName("QTYOH").Value());
  return true;
}

// Projected quantity is what the target would hold after the move: 3 moved to a place with 5 on
// hand shows 8. An assigned OnCalcProjectedQty handler replaces this calculation completely.
// Without a handler, each call runs a ledger query.
void TInvToCombo::RecalcProjectedQty() {
  TInvTypeData& t = InvTypeData();
  TInvTypeList& list = t.InvList();
  if (!t.ProjToQtyDef) return;
  const double before = ProjectedQty();
  if (list.OnCalcProjectedQty) {
    list.OnCalcProjectedQty(this);
    if (ProjectedQty() != before) list.InvalidateRow(AbsRow());
    return;
  }
  double onHand = 0;
  if (QueryOnHandAtTarget(onHand)) {
    SetProjectedQty(StockQty() + onHand);
  } else {
    // An incomplete target shows 0; if 0 was there already, neither the value nor the row needs
    // touching.
    if (before == 0) return;
    SetProjectedQty(0);
  }
  list.InvalidateRow(AbsRow());
}

// The base setup runs first, then fields with a serial format draw their next number, so adding a
// row can use up serial numbers.
void TInvToComboList::InitNew(TFldCombo* item) {
  TToComboList::InitNew(item);
  auto* to = static_cast<TInvToCombo*>(item);
  TInvTypeData& t = to->InvTypeData();
  // The code comes from the owning from entry, whose item field was filled when that entry was
  // created.
  const std::string itemCode = static_cast<TInvFromCombo&>(FromCombo()).ItemCode();
  for (int i = 0; i < t.FieldDefCount(); ++i) {
    TInvFldDef* d = t.InvFieldDefs(i);
    Variant v;
    if (!d->IsFromField && d->HasSerialFormat() && d->TakeNextSerial(itemCode, v)) to->SetValue(d, v);
  }
  // A serialised row stands for a single unit and so starts at 1; other rows start at 0, which
  // PostStockMoves refuses until a quantity is entered.
  to->SetTransQty(t.Serialized() ? 1.0 : 0.0);
  to->SetProjectedQty(0);
}

// ---- from entries

TInvTypeData& TInvFromCombo::InvTypeData() const { return static_cast<TInvTypeData&>(TypeData()); }
std::string TInvFromCombo::ItemCode() const { return TTypeList::VarToTextOrEmpty(GetValue(InvTypeData().ItemCodeDef)); }
void TInvFromCombo::SetItemCode(const std::string& code) { SetValue(InvTypeData().ItemCodeDef, code); }
std::string TInvFromCombo::FromLocation() const {
  return TTypeList::VarToTextOrEmpty(GetValue(InvTypeData().FromLocDef));
}
double TInvFromCombo::Cost() const { return GetFloat(InvTypeData().CostDef); }
void TInvFromCombo::SetCost(double cost) { SetValue(InvTypeData().CostDef, cost); }
double TInvFromCombo::FromQty() const { return GetFloat(InvTypeData().FromQtyDef); }
// An unchanged quantity is not written again. The null test lets a first quantity of 0 through, so
// that a loaded zero is told apart from a field never set.
void TInvFromCombo::SetFromQty(double qty) {
  if (FromQty() != qty || GetValue(InvTypeData().FromQtyDef).IsNull()) SetValue(InvTypeData().FromQtyDef, qty);
}
void TInvFromCombo::SetFromCharQty(double qty) { SetValue(InvTypeData().FromCharQtyDef, qty); }
double TInvFromCombo::TransQtyTotal() const { return ToList().Total(InvTypeData().TransQtyDef); }
double TInvFromCombo::StockQtyTotal() const { return ToList().Total(InvTypeData().StockQtyDef); }

// With LimitSerialRows, rows of a serialised item can be added while their stock total is below
// the quantity on hand: with 3 on hand and three rows of 1, 3 > 3 fails and a fourth is refused.
bool TInvFromCombo::CanAdd() const {
  if (!TFromCombo::CanAdd()) return false;
  TInvTypeData& t = InvTypeData();
  if (t.Serialized() && t.InvList().LimitSerialRows) return FromQty() > StockQtyTotal();
  return true;
}

// Adds a to entry for each balance found at the location, copying the ledger columns that have a
// definition on the to side. A column absent from the result leaves its field as the new entry had
// it.
void TInvFromCombo::LoadToRows(const std::string& location, bool nonZero) {
  TInvTypeData& t = InvTypeData();
  auto q = items::OpenCharQuery(t.BuildOnHandSql(location, nonZero));
  for (; !q->Eof(); q->Next()) {
    TInvToCombo* to = AddInvTo();
    for (int i = 0; i < t.FieldDefCount(); ++i) {
      TInvFldDef* d = t.InvFieldDefs(i);
      if (d->IsFromField || d->DbColumn.empty()) continue;
      if (db::TField* f = q->FindField(d->DbColumn)) to->SetValue(d, f->Value());
    }
    const bool hasChars = q->FieldByName("HAS_CHARS").AsString() == "1";
    // Comes after the field loop because SetTransQty multiplies by the current factor, which must
    // see the loaded characteristics. Rows with characteristics count in CHARQTY, the others in
    // the plain on-hand quantity.
    to->SetTransQty(TTypeList::VarToFloatOrZero(q->FieldByName(hasChars ? "CHARQTY" : "QTYOH").Value()));
  }
}

// New entries take item and cost from the type; later changes reach them through SetItemCode and
// SetAvgCost.
void TInvFromComboList::InitNew(TFldCombo* item) {
  TFromComboList::InitNew(item);
  auto& t = static_cast<TInvTypeData&>(TypeData());
  item->SetValue(t.ItemCodeDef, t.ItemCode());
  item->SetValue(t.CostDef, t.AvgCost());
}

// ---- the type

TInvTypeList& TInvTypeData::InvList() const { return static_cast<TInvTypeList&>(List()); }

// Creates the fixed columns; characteristics are added later by DefineCharColumns. Both location
// fields share the column ITEMLOC, which is why lookups by column also need the side. The
// quantities passed to the number helper are totalled and use the inventory decimals; cost and
// projected quantity are not.
void TInvTypeData::DefineFields() {
  const int q = core::GetDecimalSettings().GetInvQtyDecimals();
  auto number = [q](TFldDef* d) {
    d->Totalled = true;
    d->SetDecimals(q);
  };
  ItemCodeDef = AsInv(AddFromField(invfld::ItemCode, "Item ID", ftText));
  ItemCodeDef->DbColumn = "ITEMCODE";
  CostDef = AsInv(AddFromField(invfld::Cost, "Cost", ftNumber));
  FromLocDef = AsInv(AddFromField(invfld::FromLoc, "Location", ftLocation));
  FromLocDef->DbColumn = "ITEMLOC";
  FromLocDef->DefKind = dkLocation;
  FromCharQtyDef = AsInv(AddFromField(invfld::FromCharQty, "Char Qty", ftNumber));
  FromCharQtyDef->SetSection(SectionHidden);
  number(FromCharQtyDef);
  FromQtyDef = AsInv(AddFromMidField(invfld::FromQty, "Qty", ftNumber));
  number(FromQtyDef);
  TransQtyDef = AsInv(AddToMidField(invfld::TransQty, "Trans Qty", ftNumber));
  number(TransQtyDef);
  StockQtyDef = AsInv(AddToMidField(invfld::StockQty, "Stock Qty", ftNumber));
  // Without a multiplier the factor is 1 and this column would repeat the transaction quantity, so
  // it stays hidden until SetHasMultiplier turns it on. Its value is kept up to date all the same,
  // because checks and posting use it.
  StockQtyDef->SetSection(SectionHidden);
  number(StockQtyDef);
  ToLocDef = AsInv(AddToField(invfld::ToLoc, "Location", ftLocation));
  ToLocDef->DbColumn = "ITEMLOC";
  ToLocDef->DefKind = dkLocation;
  ToLocDef->SetEditable(true);
  ProjToQtyDef = AsInv(AddToField(invfld::ProjToQty, "Projected Qty", ftNumber));
  // Has to follow the creation of TransQtyDef, since the call does nothing while that is null.
  UpdateTransQtyEditable();
}

// Overwrites the code in the existing from entries too, so that they agree with the type; to
// entries carry no item field of their own.
void TInvTypeData::SetItemCode(const std::string& code) {
  itemCode_ = code;
  for (int i = 0; i < FromList().Count(); ++i) FromList().From(i)->SetValue(ItemCodeDef, code);
}

// Replaces the cost in the loaded from entries as well. QueueTransaction posts this value of the
// type, not the cost field of an entry.
void TInvTypeData::SetAvgCost(double value) {
  avgCost_ = value;
  for (int i = 0; i < FromList().Count(); ++i) FromList().From(i)->SetValue(CostDef, value);
}

// A serialised row keeps its quantity of 1, so the column is locked, unless negative quantities
// are allowed and the user must be able to choose the sign.
void TInvTypeData::UpdateTransQtyEditable() {
  if (TransQtyDef) TransQtyDef->SetEditable(!serialized_ || allowNegativeTransQty_);
}

// Needs TransQtyDef, so it can run only after DefineFields. An editor that already exists is
// adjusted here; one made later gets the same limit in CreateNumberEditor.
void TInvTypeData::SetSerialized(bool value) {
  serialized_ = value;
  UpdateTransQtyEditable();
  if (TransQtyDef->Editable() && TransQtyDef->Editor())
    if (auto* n = dynamic_cast<TNumberEdit*>(TransQtyDef->Editor())) n->AllowedDigits = serialized_ ? "1" : "";
}

// The flag is kept in three places: the type for editors still to be created, the definition, and
// an editor that exists already. Editability follows, because negatives unlock the column of a
// serialised item.
void TInvTypeData::SetAllowNegativeTransQty(bool value) {
  allowNegativeTransQty_ = value;
  TransQtyDef->AllowNegative = value;
  UpdateTransQtyEditable();
  if (auto* n = dynamic_cast<TNumberEdit*>(TransQtyDef->Editor())) n->AllowNegative = value;
}

void TInvTypeData::SetHasMultiplier(bool value) {
  if (value == hasMultiplier_) return;
  hasMultiplier_ = value;
  // Section 1 is the middle part of the grid, beside the transaction quantity.
  StockQtyDef->SetSection(value ? 1 : SectionHidden);
}

// Editors can be created after the serialised and negative flags were set, so the transaction
// quantity editor picks up both here.
ui::TWinControl* TInvTypeData::CreateNumberEditor(TFldDef* def) {
  ui::TWinControl* edit = TTypeData::CreateNumberEditor(def);
  if (def == TransQtyDef)
    if (auto* n = dynamic_cast<TNumberEdit*>(edit)) {
      n->AllowNegative = allowNegativeTransQty_;
      if (serialized_) n->AllowedDigits = "1";
    }
  return edit;
}

// The lookup is shared by the types of the list, so it is pointed at this type's item each time an
// edit is attached.
void TInvTypeData::AttachLookup(ui::TCustomEdit* edit) {
  TTypeData::AttachLookup(edit);
  if (auto* look = dynamic_cast<coreui::TFrmPopDrpItemLocLook*>(List().GetLookup())) look->SetItemCode(itemCode_);
}

// Clears the item again so that the shared lookup does not keep this type's code for the next
// user.
void TInvTypeData::DetachLookup() {
  TTypeData::DetachLookup();
  if (auto* look = dynamic_cast<coreui::TFrmPopDrpItemLocLook*>(List().GetLookup())) look->SetItemCode({});
}

// The side is part of the key: ITEMLOC and most characteristics can exist once on the from side
// and once on the to side. Null when the side has no such column.
TInvFldDef* TInvTypeData::FindDefByColumn(const std::string& column, bool isFrom) const {
  for (int i = 0; i < FieldDefCount(); ++i) {
    TInvFldDef* d = InvFieldDefs(i);
    if (d->IsFromField == isFrom && d->DbColumn == column) return d;
  }
  return nullptr;
}

std::vector<std::string> TInvTypeData::CharOptions(const std::string& charName) {
  return InvList().GetCharTable(charName).Options;
}

void TInvTypeData::ConfigureCharField(TInvFldDef* d, int mode, bool serialized, double mult,
                                      const std::string& lookup, TFldType type, const std::string& charName) {
  // Mode 3 makes the column editable, mode 1 hides it, and other modes show it read-only. DbColumn
  // takes the ledger name, which can differ from the field name a callback chose.
  d->DefKind = dkCharacteristic;
  d->DbColumn = charName;
  d->IsSerialized = serialized;
  d->IsMultiplier = mult != 1;
  d->HasLookupColumn = !lookup.empty();
  if (type == ftText) d->SetMaxLength(20);
  if (mode == 3) {
    d->SetEditable(true);
  } else {
    d->SetEditable(false);
    if (mode == 1) d->SetSection(SectionHidden);
  }
  // These calls only switch the type's flags on, so one serialised or multiplying characteristic
  // is enough and a later plain one does not undo it.
  if (serialized) SetSerialized(true);
  if (d->IsMultiplier) SetHasMultiplier(true);
}

TInvFldDef* TInvTypeData::AddCharField(bool isFrom, const std::string& name, const std::string& caption,
                                       TFldType type, int mode, bool serialized, double mult,
                                       const std::string& lookup, const std::string& charName) {
  // Options are loaded only for a list the user can edit. A read-only list still keeps the list
  // type, which MultiplierFactor needs to look up its option factor.
  TFldDef* d = nullptr;
  if (type == ftList && mode == 3)
    d = isFrom ? AddFromListField(name, caption, CharOptions(charName))
               : AddToListField(name, caption, CharOptions(charName));
  else
    d = isFrom ? AddFromField(name, caption, type) : AddToField(name, caption, type);
  ConfigureCharField(AsInv(d), mode, serialized, mult, lookup, type, charName);
  return AsInv(d);
}

// Reads the item's characteristics and adds up to one column on either side for each. It adds to
// the definitions without removing earlier ones, so a second call on the same type would add the
// columns again.
void TInvTypeData::DefineCharColumns(const std::string& itemCode, const std::string& description,
                                     const TOnCharColumnsCreated& onColumnsCreated, void* sender,
                                     const TOnDecideCharColumn& onDecideColumn) {
  SetItemCode(itemCode);
  Description = description;
  items::TItemCharSqlBuilder b;
  b.OmitLookupColumns = false;
  b.IncludeSerialFormat = true;
  b.AddItemCode(itemCode);
  auto q = items::OpenCharQuery(b.GetSQL());
  bool any = false;
  for (; !q->Eof(); q->Next()) {
    any = true;
    // Throws when the ledger lacks the column, which ends the loop with the columns before it
    // already added.
    const std::string charName = InvList().LedgerColumn(q->FieldByName("CHARNAME").AsString());
    const TFldType type = TFldDef::FieldTypeFromCharType(q->FieldByName("CTYPE").AsString());
    const bool serialized = q->FieldByName("SERIALC").AsString() == "T";
    const std::string serDescript = base::Trim(q->FieldByName("SER_DESCRIPT").AsString());
    // A serialised characteristic prefers its own serial description and falls back to the general
    // one when that is blank.
    const std::string caption =
        serialized && !serDescript.empty() ? serDescript : q->FieldByName("DESCRIPT").AsString();
    const double mult = TTypeList::VarToFloatOrZero(q->FieldByName("MULT").Value());
    const std::string lookup = q->FieldByName("LKUP").AsString();
    TInvFldDef* defs[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
      const bool isFrom = side == 0;
      // Without a callback the column is shown read-only. A callback can pick another mode or
      // name, and mode 0 leaves this side out, so its definition stays null.
      int mode = 2;
      std::string fieldName = charName;
      if (onDecideColumn) onDecideColumn(this, isFrom, mode, fieldName);
      if (mode == 0) continue;
      defs[side] = AddCharField(isFrom, fieldName + (isFrom ? "_FROM" : "_TO"), caption, type, mode, serialized, mult,
                                lookup, charName);
    }
    // A callback takes over the linking completely and must accept null for a side left out.
    // Otherwise a read-only to column is tied to its from column as source, since the user cannot
    // fill it.
    if (onColumnsCreated)
      onColumnsCreated(sender, this, defs[0], defs[1]);
    else if (defs[1] && !defs[1]->Editable())
      defs[1]->SourceDef = defs[0];
  }
  // The projected quantity was defined before the characteristics, so it is moved behind them. The
  // visible sections are then rebuilt to match the new order.
  if (any && ProjToQtyDef) {
    FieldDefs().Move(ProjToQtyDef, FieldDefCount() - 1);
    for (int s = 0; s < SectionHidden; ++s) RebuildSection(s);
  }
}

// Builds the select for the item's balances by location and characteristics. With balances of 5, 0
// and -2, nonZero keeps 5 and -2, and without it just 5 remains. An empty location means no
// restriction.
std::string TInvTypeData::BuildOnHandSql(const std::string& location, bool nonZero,
                                         const std::string& extraCharSql) const {
  core::TSelectBuilder b;
  items::BuildOnHandByCharsSelect(itemCode_, b, extraCharSql);
  // QueueWriteOff reads this column to post at the item's current average cost.
  b.AddGroupedColumn("I.AVGCOST", {});
  b.AddHaving(nonZero ? "SUM(IH.QTY) <> 0" : "SUM(IH.QTY) > 0");
  // The two special markers are tested before the general case, which would otherwise search for
  // them as location names. Blank and null are separate conditions because SQL equality does not
  // match null.
  if (location == kBlankLocation)
    b.AddWhere("IH.ITEMLOC = ''");
  else if (location == kNullLocation)
    b.AddWhere("IH.ITEMLOC IS NULL");
  else if (!location.empty())
    b.AddWhere("IH.ITEMLOC = " + core::SqlStr(location));
  return b.GetSQL();
}

// Adds a from entry for each balance; existing entries stay, so callers wanting a fresh load have
// to clear first. Definitions whose column is missing from the result are passed over.
void TInvTypeData::LoadFromRows(const std::string& location, const std::string& extraCharSql, bool nonZero) {
  auto q = items::OpenCharQuery(BuildOnHandSql(location, nonZero, extraCharSql));
  ui::TCanvas* canvas = List().GridCanvas();
  for (; !q->Eof(); q->Next()) {
    TInvFromCombo* from = AddFrom();
    for (int i = 0; i < FieldDefCount(); ++i) {
      TInvFldDef* d = InvFieldDefs(i);
      if (!d->IsFromField || d->DbColumn.empty()) continue;
      db::TField* f = q->FindField(d->DbColumn);
      if (!f) continue;
      from->SetValue(d, f->Value());
      if (canvas && d->WidthText() == d->Caption()) {
        // The first value wider than the caption sizes the column.
        const std::string text = TTypeList::DisplayText(from->GetValue(d));
        if (canvas->TextWidth(text) > canvas->TextWidth(d->DisplayCaption())) d->SetWidthText(text);
      }
    }
    // This quantity is in stock units, the same units as StockQtyTotal, against which Validate and
    // the posting check compare it.
    from->SetFromQty(TTypeList::VarToFloatOrZero(q->FieldByName("QTYOH").Value()));
    from->SetFromCharQty(TTypeList::VarToFloatOrZero(q->FieldByName("CHARQTY").Value()));
  }
}

// Tells whether a move would end where it began. A to key without a from partner of the same
// column and kind counts as a difference, and a null entry counts as the same. Characteristics
// present on the from side alone are not compared.
bool TInvTypeData::SameLocationAndChars(const TToCombo* to, const TFromCombo* from) const {
  if (!to || !from) return true;
  for (int i = 0; i < FieldDefCount(); ++i) {
    const TInvFldDef* d = InvFieldDefs(i);
    if (d->IsFromField || !KeyKind(d)) continue;
    const TInvFldDef* partner = FindDefByColumn(d->DbColumn, true);
    if (!partner || partner->DefKind != d->DefKind) return false;
    if (!(to->GetTypedValue(d) == from->GetTypedValue(partner))) return false;
  }
  return true;
}

// Multiplies the multiplier values on the entry's own side: a number of 2 and an option with
// factor 12 give 24. The override stands in for one field, so Validate can compute the factor of a
// value that is not stored yet.
double TInvTypeData::MultiplierFactor(const TFldCombo* combo, const TInvFldDef* overrideDef,
                                      const Variant& overrideValue) {
  if (!hasMultiplier_ || !combo) return 1;
  const bool from = IsFromEntry(combo);
  double product = 1;
  for (int i = 0; i < FieldDefCount(); ++i) {
    const TInvFldDef* d = InvFieldDefs(i);
    if (!d->IsMultiplier || d->IsFromField != from) continue;
    const Variant v = d == overrideDef ? overrideValue : combo->GetValue(d);
    double f = 0;
    if (d->FieldType() == ftNumber)
      f = TTypeList::VarToFloatOrZero(v);
    else if (d->FieldType() == ftList)
      f = TTypeList::VarToTextOrEmpty(v).empty() ? 0 : InvList().OptionFactor(d->DbColumn, TTypeList::VarToTextOrEmpty(v));
    // An empty or zero multiplier is left out, so a row still being filled in keeps the factor of
    // its other values instead of dropping to 0.
    if (f != 0) product *= f;
  }
  return product;
}

// An empty value never clashes, so several rows may still be blank. The entry being edited is
// skipped, otherwise re-entering its own value would be refused.
bool TInvTypeData::SerialUnusedInFrom(const TFromCombo* from, const TFldDef* def, const Variant& value) const {
  if (TTypeList::VarToTextOrEmpty(value).empty()) return true;
  for (int i = 0; i < FromList().Count(); ++i) {
    const TFromCombo* f = FromList().From(i);
    if (f != from && SameText(f->GetValue(def), value)) return false;
  }
  return true;
}

// Searches the to entries under all from entries of the type, since a serial number may not repeat
// under a different source row either.
bool TInvTypeData::SerialUnusedInTo(const TToCombo* to, const TFldDef* def, const Variant& value) const {
  if (TTypeList::VarToTextOrEmpty(value).empty()) return true;
  for (int i = 0; i < FromList().Count(); ++i) {
    const TToComboList& tos = FromList().From(i)->ToList();
    for (int j = 0; j < tos.Count(); ++j)
      if (tos.To(j) != to && SameText(tos.To(j)->GetValue(def), value)) return false;
  }
  return true;
}

// The net ledger quantity decides: no sum means the value is new, a nonzero sum means it is in
// stock or out of balance, and zero means it came and went, such as +1 and -1. In that last case
// the user is asked.
bool TInvTypeData::VerifySerialHistory(const TInvFldDef* def, const Variant& value, std::string& errorText) {
  const std::string text = TTypeList::VarToTextOrEmpty(value);
  auto q = items::OpenCharQuery("SELECT SUM(QTY) QTY FROM ITEMH WHERE ITEMCODE = " + core::SqlStr(itemCode_) +
                                " AND " + items::CharColumnName(def->DbColumn) + " = " + core::SqlStr(text));
  // A sum without grouping returns a row even when nothing matches, so the null test is what
  // recognises an unused value.
  if (q->Eof() || q->FieldByName("QTY").IsNull()) return true;
  if (q->FieldByName("QTY").AsFloat() != 0) {
    errorText = "Sorry - The serialized value " + core::SqlStr(text) + " exists in stock for Item " + itemCode_;
    return false;
  }
  if (ui::MessageDlg("Caution - This serialized value has been used in the past for Item " + itemCode_ +
                         " - Do you wish to use it again?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    return true;
  errorText = "Invalid serialized value";
  return false;
}

// Queues one ledger transaction for an entry; nothing is posted yet. The caller supplies the sign,
// negative for stock leaving and positive for stock arriving. The transaction takes stockQty,
// while charQty goes with the characteristics.
TTransRec* TInvTypeData::QueueTransaction(TItemTransList& transList, TFldCombo* combo, const std::string& reference,
                                          TItemHistTransType transType, double charQty, double stockQty) {
  TTransRec* rec = transList.AddTrans();
  TItemTransObj& t = *rec->Trans;
  // Only arriving stock lets the posting update the item's average cost.
  t.UpdateItemAvgCost = stockQty > 0;
  t.UpdateItemLastCost = false;
  t.SetItemCd(itemCode_);
  const bool from = IsFromEntry(combo);
  if (from)
    t.SetItemLoc(combo->GetTextByName(invfld::FromLoc));
  else if (dynamic_cast<TToCombo*>(combo))
    t.SetItemLoc(combo->GetTextByName(invfld::ToLoc));
  t.TransQty = stockQty;
  t.TransType = transType;
  t.SetTransRef(reference);
  t.TransCost = avgCost_;
  for (int i = 0; i < FieldDefCount(); ++i) {
    const TInvFldDef* d = InvFieldDefs(i);
    if (d->DefKind != dkCharacteristic || d->IsFromField != from) continue;
    // The characteristics object is made at the first matching field, so an item without
    // characteristics on this side leaves it null.
    if (!rec->Chars) {
      rec->Chars.reset(ui::Create<TItemTransCharsObj>(nullptr));
      rec->Chars->CharQty = charQty;
    }
    rec->Chars->AddValue(items::CharColumnName(d->DbColumn), core::VariantToSqlLiteral(combo->GetValue(d)),
                         d->HasLookupColumn);
  }
  return rec;
}

// Queues the reverse of every nonzero balance, so 5 posts -5 and -2 posts +2. Quantities come from
// the database, not from the grid, but characteristics follow the from definitions, so
// DefineCharColumns must have run. The result counts the whole list, including transactions queued
// before.
int TInvTypeData::QueueWriteOff(TItemTransList& transList, TItemHistTransType transType,
                                const std::string& reference) {
  auto q = items::OpenCharQuery(BuildOnHandSql({}, true));
  TTransRec* last = nullptr;
  for (; !q->Eof(); q->Next()) {
    last = transList.AddTrans();
    TItemTransObj& t = *last->Trans;
    // The average cost is not recalculated here because the statement attached at the end sets it
    // to 0.
    t.UpdateItemAvgCost = false;
    t.UpdateItemLastCost = false;
    t.SetItemCd(itemCode_);
    t.SetItemLoc(q->FieldByName("ITEMLOC").AsString());
    t.TransQty = -q->FieldByName("QTYOH").AsFloat();
    t.TransType = transType;
    t.SetTransRef(reference);
    t.TransCost = q->FieldByName("AVGCOST").AsFloat();
    for (int i = 0; i < FieldDefCount(); ++i) {
      const TInvFldDef* d = InvFieldDefs(i);
      if (d->DefKind != dkCharacteristic || !d->IsFromField) continue;
      if (!last->Chars) {
        last->Chars.reset(ui::Create<TItemTransCharsObj>(nullptr));
        last->Chars->CharQty = -q->FieldByName("CHARQTY").AsFloat();
      }
      last->Chars->AddFieldValue(d->DbColumn, &q->FieldByName(d->DbColumn), d->HasLookupColumn);
    }
  }
  // The cost reset hangs on the last queued transaction. With no balances to write off there is
  // none, and the average cost is left alone.
  if (last) {
    if (!last->Statements) last->Statements = std::make_unique<base::TStringList>();
    last->Statements->Add("UPDATE ITEM SET AVGCOST = 0 WHERE ITEMCODE = " + core::SqlStr(itemCode_));
  }
  return transList.GetCount();
}

double TInvTypeData::RoundQty(double x) { return core::GetDecimalSettings().RoundInvQuantity(x); }
std::string TInvTypeData::FormatQtyText(double x) { return base::FloatToStr(RoundQty(x)); }

// ---- subtotal and totals rows

void TInvTypeData::DrawValueRow(ui::TCanvas& canvas, const ui::TRect& R, bool withGridLines, int lines,
                                const std::vector<std::pair<TFldDef*, Variant>>& values, int section) {
  TTypeList& list = List();
  TGridSpec& spec = ColumnSpecs(section);
  // Tracks the first pixel after the last column, shifted by the scroll offset; the strip from
  // there to the edge is filled after the loop.
  int right = R.Left + 1 - list.ScrollOffset[section];
  for (int c = 0; c < spec.Count(); ++c) {
    TColSpec* col = spec.Cols(c);
    ui::TRect visible;
    const ui::TRect cell = ColumnRect(col, section, R, visible);
    right = cell.Right + 1;
    // Columns scrolled out of view are skipped, but only after right was advanced past them.
    if (IsEmpty(visible)) continue;
    FillCell(canvas, cell, list.HeaderColor, visible);
    const Variant* value = nullptr;
    for (const auto& [def, v] : values)
      if (def == col->FieldDef) value = &v;
    if (!value) continue;
    if (withGridLines) {
      const ui::TColor edges[4] = {list.HeaderColor, list.HeaderColor, list.LineColor, list.LineColor};
      DrawEdges(canvas, cell, edges, 4 | 8, visible);
    }
    canvas.Pen.Color = ui::clBlack;
    // Draws the rules along the top of the cell, one for a subtotal and two for a total, cut to
    // the visible part so they do not run into a neighbouring section.
    for (int l = 0; l < lines; ++l) {
      canvas.MoveTo(std::max(cell.Left, visible.Left), cell.Top + l);
      canvas.LineTo(std::min(cell.Right, visible.Right), cell.Top + l);
    }
    DrawCellText(canvas, cell, TTypeList::AlignmentOf(col->FieldDef->FieldType()), list.HeaderColor,
                 TTypeList::DisplayText(*value), visible);
  }
  const ui::TRect rest = Intersect(ui::TRect{right, R.Top, R.Right + 1, R.Bottom}, R);
  if (!IsEmpty(rest)) FillCell(canvas, rest, list.HeaderColor, rest);
}

void TInvTypeData::DrawSubtotalRow(ui::TCanvas& canvas, const ui::TRect& R, TFromCombo* from) {
  // An assigned cell handler hands the painting back to the base class; the totals row does
  // likewise with its own handler.
  if (List().OnDrawSubtotalCell) return TTypeData::DrawSubtotalRow(canvas, R, from);
  auto* f = static_cast<TInvFromCombo*>(from);
  DrawValueRow(canvas, R, true, 1,
               {{TransQtyDef, RoundQty(f->TransQtyTotal())}, {StockQtyDef, RoundQty(f->StockQtyTotal())}}, 1);
}

// The left section shows the item in place of figures. The middle section gets totals unless there
// is exactly one from entry; that case and the right section are left to the base class.
void TInvTypeData::DrawTotalsRow(ui::TCanvas& canvas, const ui::TRect& R, int section) {
  if (List().OnDrawTotalCell) return TTypeData::DrawTotalsRow(canvas, R, section);
  if (section == 0) {
    FillCell(canvas, R, List().HeaderColor, R);
    DrawCellText(canvas, R, TTypeList::AlignmentOf(ItemCodeDef->FieldType()), List().HeaderColor,
                 itemCode_ + " " + Description, R);
  } else if (section == 1 && FromList().Count() != 1) {
    DrawValueRow(canvas, R, true, 2,
                 {{FromQtyDef, RoundQty(FromQtyTotal())},
                  {TransQtyDef, RoundQty(TransQtyTotal())},
                  {StockQtyDef, RoundQty(StockQtyTotal())}},
                 1);
  } else {
    TTypeData::DrawTotalsRow(canvas, R, section);
  }
}

// ---- the list

TInvTypeList::TInvTypeList() = default;

// The lookup lets go of its edit before Clear takes the types and rows apart, and Clear runs while
// this class's members still exist.
TInvTypeList::~TInvTypeList() {
  if (itemLocLookup_) itemLocLookup_->BindEdit(nullptr);
  Clear();
}

// Reads the options of a characteristic once and keeps them for the life of the list, so later
// changes to ITEMUOM are not seen. Options and Factors are filled in step and share an index.
const TCharTableInfo& TInvTypeList::GetCharTable(const std::string& charName) {
  for (const TCharTableInfo& info : charTables_)
    if (info.CharName == charName) return info;
  TCharTableInfo info;
  info.CharName = charName;
  auto q = items::OpenCharQuery("SELECT COPTION, COALESCE(QFACTOR, 1) QFACTOR FROM ITEMUOM WHERE CHARNAME = " +
                                core::SqlStr(charName) + " ORDER BY COPTION");
  for (; !q->Eof(); q->Next()) {
    info.Options.push_back(q->FieldByName("COPTION").AsString());
    info.Factors.push_back(q->FieldByName("QFACTOR").AsFloat());
  }
  charTables_.push_back(std::move(info));
  return charTables_.back();
}

double TInvTypeList::OptionFactor(const std::string& charName, const std::string& option) {
  const TCharTableInfo& info = GetCharTable(charName);
  for (size_t i = 0; i < info.Options.size(); ++i)
    if (info.Options[i] == option) return info.Factors[i];
  // An option that is not in the table multiplies by 1 and so leaves the quantity unchanged.
  return 1.0;
}

// Turns a characteristic name into its ITEMH column and proves that the column exists before it
// gets into SQL. The comparison ignores case, but the name is returned as CharColumnName built it.
std::string TInvTypeList::LedgerColumn(const std::string& charName) {
  const std::string column = items::CharColumnName(charName);
  auto known = [this, &column] {
    return std::find(ledgerColumns_.begin(), ledgerColumns_.end(), base::UpperCase(column)) != ledgerColumns_.end();
  };
  if (!known()) {
    // Read again: a characteristic may have been made since the last read.
    ledgerColumns_.clear();
    // Firebird pads the names in its system tables with blanks, so without TRIM the comparison
    // would fail.
    auto q = items::OpenCharQuery(
        "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'ITEMH'");
    for (; !q->Eof(); q->Next()) ledgerColumns_.push_back(base::UpperCase(q->Fields(0).AsString()));
  }
  if (!known())
    throw core::EVyxError("Characteristic " + core::SqlStr(charName) + " has no column in the stock ledger.");
  return column;
}

// Created on first use and then shared by the types of this list, which set and clear its item
// code around each use.
coreui::TFrmPopDrpSQLLookup* TInvTypeList::GetLookup() {
  if (!itemLocLookup_) itemLocLookup_.reset(ui::Create<coreui::TFrmPopDrpItemLocLook>(nullptr));
  return itemLocLookup_.get();
}

// Puts the cursor where typing starts: the transaction quantity if it can be edited, otherwise the
// first column of the right section, as for a serialised item with its locked 1.
void TInvTypeList::ToAdded(TToComboList* list, TToCombo* to) {
  TInvTypeData& t = static_cast<TInvTypeData&>(to->TypeData());
  if (t.TransQtyDef->Section() == 1 && t.TransQtyDef->Editable())
    Focus.SetColumn(1, t.TransQtyDef->ColIndex);
  else
    Focus.SetColumn(2, 0);
  TTypeList::ToAdded(list, to);
}

// Any change in a to entry can alter its factor, so the stock quantity is derived again whichever
// field changed. This comes before the projection, which adds the stock quantity to the target's
// balance.
void TInvTypeList::ValueChanged(TFldCombo* combo, TFldDef* def) {
  if (auto* to = dynamic_cast<TInvToCombo*>(combo)) {
    TInvTypeData& t = to->InvTypeData();
    if (t.StockQtyDef) {
      to->SetStockQty(to->TransQty() * t.CurrentFactor(to));
      InvalidateRow(to->AbsRow());
    }
    // The projection costs a ledger query, so it is skipped while its column is not in the right
    // section.
    if (t.ProjToQtyDef && t.ProjToQtyDef->Section() == 2) to->RecalcProjectedQty();
  }
  TTypeList::ValueChanged(combo, def);
}

// Repaints the two cells that show sums, the from entry's subtotal and the type's total, whether
// the change came from a from or a to entry.
void TInvTypeList::TotalChanged(TFldCombo* combo, TFldDef* def) {
  if (combo) {
    TFromCombo* from = dynamic_cast<TFromCombo*>(combo);
    if (!from) from = &static_cast<TToCombo*>(combo)->FromCombo();
    TTypeData& t = from->TypeData();
    InvalidateCell(1, from->AbsAddDeleteRow());
    InvalidateCell(1, t.LastRow());
  }
  TTypeList::TotalChanged(combo, def);
}

// Checks run in order and stop at the first refusal: serial number unused in this session, serial
// history for to entries, quantity against stock, then the base rules. The new value is not stored
// yet, so quantities are computed as if it were.
void TInvTypeList::Validate(const Variant& oldValue, const Variant& newValue, std::string& errorText, bool& accept,
                            TFldDef* def, TFldCombo* combo) {
  accept = true;
  auto* d = AsInv(def);
  auto& t = static_cast<TInvTypeData&>(combo->TypeData());
  auto* to = dynamic_cast<TInvToCombo*>(combo);
  auto* from = to ? &static_cast<TInvFromCombo&>(to->FromCombo()) : dynamic_cast<TInvFromCombo*>(combo);
  if (d->DefKind == dkCharacteristic && d->IsSerialized) {
    const bool unique = to ? t.SerialUnusedInTo(to, d, newValue) : t.SerialUnusedInFrom(from, d, newValue);
    if (!unique) {
      accept = false;
      errorText = "Sorry - you have already used the serialized value " +
                  core::SqlStr(TTypeList::VarToTextOrEmpty(newValue)) + ", in this session";
    } else if (CheckSerialHistory && to) {
      accept = t.VerifySerialHistory(d, newValue, errorText);
    }
  }
  if (accept && CheckAvailable && from) {
    double newTotal = 0;
    bool check = false;
    if (def == t.TransQtyDef && to) {
      const double f = t.CurrentFactor(to);
      // Takes the old value out of the total and puts the new one in: a total of 10 with 2 changed
      // to 5 at factor 1 gives 13, refused when 12 are on hand.
      newTotal = from->StockQtyTotal() - VarToFloatOrZero(oldValue) * f + VarToFloatOrZero(newValue) * f;
      check = true;
    } else if (to && d->DefKind == dkCharacteristic && d->IsMultiplier) {
      // A changed multiplier alters the stock quantity while the entered quantity stays: 3 at
      // factor 12 counted 36, and at factor 10 the row counts 30 in the new total.
      const double f = t.MultiplierFactor(to, d, newValue);
      newTotal = from->StockQtyTotal() - to->StockQty() + to->TransQty() * f;
      check = true;
    }
    if (check && core::GetDecimalSettings().CompareInvQuantities(newTotal, from->FromQty()) > 0) {
      accept = false;
      errorText = "The total " + t.TransQtyDef->Caption() + " (" + TInvTypeData::FormatQtyText(newTotal) +
                  ") cannot exceed the " + t.FromQtyDef->Caption() + " of " +
                  TInvTypeData::FormatQtyText(from->FromQty()) + ".";
    }
  }
  if (accept) {
    // The base class writes to its own string, so errorText changes only when it refuses the
    // value.
    std::string baseError;
    TTypeList::Validate(oldValue, newValue, baseError, accept, def, combo);
    if (!accept) errorText = baseError;
  }
}

bool TInvTypeList::CanEdit(TColSpec* col, TFldCombo* combo) {
  // Such fields are filled from their serial format when a row is added, so they are closed to
  // typing.
  if (col && col->FieldDef && AsInv(col->FieldDef)->HasSerialFormat()) return false;
  return TTypeList::CanEdit(col, combo);
}

// ---- moves of the stock screens

namespace {
// Checks and queues in the same pass, so on false the queue can hold earlier moves and the caller
// must clear it. Set before the checks, failing tells the caller which entry to select.
bool QueueStockMoves(TInvTypeList& list, TItemTransList& queue, const TStockMoveTexts& texts, std::string& problem,
                     TFldCombo*& failing) {
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  for (int t = 0; t < list.Count(); ++t) {
    TInvTypeData& type = *list.InvTypes(t);
    for (int f = 0; f < type.FromList().Count(); ++f) {
      TInvFromCombo* from = type.InvFrom(f);
      // A balance without to entries is not being moved and is neither checked nor queued.
      if (from->ToCount() == 0) continue;
      failing = from;
      if (type.HasMissingValue(from, false)) {
        problem = "You must specify must all values";
        return false;
      }
      // At the inventory decimals, so that moving exactly the quantity on hand is not refused by float sums.
      if (decimals.CompareInvQuantities(from->StockQtyTotal(), from->FromQty()) > 0) {
        problem = texts.MoreThanOnHand;
        return false;
      }
      // The source is issued once for the sum of its targets: to entries of 2 and 3 queue -5 here,
      // then +2 and +3 below, so the item's total stock stays the same.
      type.QueueTransaction(queue, from, texts.Reference, texts.TransType, -from->TransQtyTotal(),
                            -from->StockQtyTotal());
      for (int i = 0; i < from->ToCount(); ++i) {
        TInvToCombo* to = from->InvTo(i);
        failing = to;
        // Compared at the inventory decimals, so an amount that rounds to 0 is refused along with
        // zero and negatives.
        if (decimals.CompareInvQuantities(to->TransQty(), 0) <= 0) {
          problem = texts.NoQty;
          return false;
        }
        if (type.HasMissingValue(to, false)) {
          problem = "You must specify must all values";
          return false;
        }
        // Source and target would be the same balance, and the two transactions would merely
        // cancel out.
        if (type.SameLocationAndChars(to, from)) {
          problem = texts.SameValues;
          return false;
        }
        type.QueueTransaction(queue, to, texts.Reference, texts.TransType, to->TransQty(), to->StockQty());
      }
    }
  }
  return true;
}
}  // namespace

// Commits the cell being edited first, so that its value is part of the move. False can mean an
// uncommitted edit, a failed check, nothing to move or a posting error; in the last three cases
// the grid entries are not removed here.
bool PostStockMoves(TInvTypeList& list, const TStockMoveTexts& texts) {
  if (!list.CommitOrRefocus()) return false;
  TItemTransList queue(nullptr, &core::getDatabase(nullptr));
  std::string problem;
  TFldCombo* failing = nullptr;
  if (!QueueStockMoves(list, queue, texts, problem, failing)) {
    queue.Clear();
    if (failing) failing->List().SetCurrent(failing);
    ui::MessageDlg(problem, ui::TMsgDlgType::mtError, ui::mbOK);
    list.Invalidate();
    return false;
  }
  // No from entry had a target, so it ends without a message.
  if (queue.GetCount() == 0) return false;
  bool posted = false;
  try {
    // One server time is the default date for the whole batch. It is fetched inside the try so
    // that a failure here is reported like a posting error.
    queue.DefaultTransDate = core::GetServerTimestamp(queue.Database()->DatabaseName);
    queue.PostAll();
    posted = true;
  } catch (const std::exception& e) {
    ui::MessageDlg(texts.PostError + "\r\n" + e.what() + "\r\n" + texts.NothingDone, ui::TMsgDlgType::mtError,
                   ui::mbOK);
  }
  queue.Clear();
  if (!posted) list.FocusGrid();
  return posted;
}

}  // namespace inventory
