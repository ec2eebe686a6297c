/*
 * Builds the SQL for finding items and ties it to the checkboxes of the lookup window. The window
 * copies its controls into the criteria, which assemble columns, joins and conditions in one
 * shared builder and read the finished text from it. A contains search applies the current
 * filters, while a key search combines the stored default filters with a prefix match on the item
 * code. Since the builder keeps its state between calls, each build clears it first, and the
 * variants append their make-or-purchase condition to what the base class left there.
 */
#include "core/ui/item_lookups.h"

#include "core/data/sql_utils.h"
#include "core/ui/lookup_conditions.h"
#include "core/ui/neighbour_services.h"
#include "core/ui/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TItemLookCrit

TItemLookCrit::TItemLookCrit() {
  // The list must be set up before any code is added, since SetExcludedCodes relies on it.
  MakeSortedNoDuplicates(ExcludedCodes);
  // During construction the virtual AddFilterWhere resolves to this class, so the variants have to
  // compute the text again in their own constructors.
  ComputeDefaultWhere();
}

// Runs the filter builder on an emptied WHERE and keeps the result. With the initial values that
// gives the active-status and CUSTMADE conditions. Later filter changes don't alter the stored
// text.
void TItemLookCrit::ComputeDefaultWhere() {
  Builder().SetWhereText({});
  AddFilterWhere();
  DefaultWhere = Builder().GetWhereText();
}

void TItemLookCrit::SetMakePurchChoice(uint8_t choice) {
  MakePurchChoice = choice;
  // Choices 0 and 1 also force the filter; choice 2 leaves it as it was. After choice 1 and then
  // 2, the filter is still 1.
  if (choice <= 1) MakePurchFilter = choice;
}

void TItemLookCrit::SetStatusChoice(uint8_t choice) {
  StatusChoice = choice;
  if (choice <= 1) StatusFilter = choice;
}

void TItemLookCrit::SetExcludedCodes(const base::TStringList& codes) {
  // Codes are added singly so that the sorting and duplicate rule set in the constructor applies
  // to them. The argument must not be ExcludedCodes itself, because it is cleared before the loop
  // reads it.
  ExcludedCodes.Clear();
  for (int i = 0; i < codes.Count(); ++i) ExcludedCodes.Add(codes[i]);
}

void TItemLookCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  auto* d = dynamic_cast<TItemLookCrit*>(&dest);
  // A destination of another criteria type receives just the base part, and assigning to itself
  // ends here.
  if (!d || d == this) return;
  // The setter may overwrite the filter, so the filter has to be copied after the choice. The same
  // order holds for the status pair below.
  d->SetMakePurchChoice(MakePurchChoice);
  d->MakePurchFilter = MakePurchFilter;
  d->SetStatusChoice(StatusChoice);
  d->StatusFilter = StatusFilter;
  d->Description = Description;
  d->Category = Category;
  d->Supplier = Supplier;
  d->Manufacturer = Manufacturer;
  d->Customer = Customer;
  d->SupplierPart = SupplierPart;
  d->ManufacturerPart = ManufacturerPart;
  d->CustomerPart = CustomerPart;
  d->IncludeOneOff = IncludeOneOff;
  d->DefaultWhere = DefaultWhere;
  d->ExcludedCodes.Assign(ExcludedCodes);
  d->ExcludeMakeToOrder = ExcludeMakeToOrder;
  d->ExcludePhantoms = ExcludePhantoms;
}

void TItemLookCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  for (std::string* s : {&Description, &Category, &Supplier, &Manufacturer, &Customer, &SupplierPart,
                         &ManufacturerPart, &CustomerPart})
    s->clear();
  // Filters fall back to what the choice permits: a fixed choice keeps its value, an open one
  // shows both kinds.
  MakePurchFilter = MakePurchChoice;
  ExcludeMakeToOrder = ExcludePhantoms = false;
  // An open status choice goes back to active items, not to any status; only choice 1 yields
  // in-active ones.
  StatusFilter = StatusChoice == 1 ? 1 : 0;
  IncludeOneOff = false;
  ExcludedCodes.Clear();
}

// A Description equal to ContainsText is just the checkbox extending the same search, so it
// doesn't count as advanced. A status filter of 1 or 2 does count, while MakePurchFilter and the
// exclusions don't.
bool TItemLookCrit::HasAdvancedFilters() const {
  return (!Description.empty() && Description != ContainsText) || !Category.empty() || !Supplier.empty() ||
         !Manufacturer.empty() || !Customer.empty() || !SupplierPart.empty() || !ManufacturerPart.empty() ||
         !CustomerPart.empty() || StatusFilter != 0 || IncludeOneOff;
}

// Criteria with advanced filters never count as the same search: every search with them queries again.
bool TItemLookCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItemLookCrit*>(&other);
  // The cast gives null for another criteria type, which then counts as different.
  return o && o->Description == Description && o->MakePurchFilter == MakePurchFilter &&
         o->StatusFilter == StatusFilter && o->ExcludedCodes == ExcludedCodes && !HasAdvancedFilters() &&
         !o->HasAdvancedFilters() && o->ExcludeMakeToOrder == ExcludeMakeToOrder;
}

void TItemLookCrit::DefineColumns() {
  AddColumn("ITEMCODE", "Item ID");
  AddColumn("DESCRIPT", "Description");
  AddColumn("CATEGORY", "Category");
  AddColumn("MORP", "M/P").Width = 40;
}

void TItemLookCrit::AddFrom() {
  Builder().AddFrom("ITEM", "I");
  // The LEFT JOIN keeps items without a BOMLIST row. It also supplies the BOML alias that the
  // phantom condition in AddFilterWhere refers to, so the two must stay under the same flag.
  if (ExcludePhantoms) Builder().AddJoin("BOMLIST BOML", "BOML.PITEMCODE = I.ITEMCODE", "LEFT JOIN");
}

void TItemLookCrit::AddExclusions() {
  const std::string notIn = NotInCondition("I.ITEMCODE", ExcludedCodes);
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

// Name and part are tested inside one EXISTS, so a single cross-reference row must match both.
// Name "N1" with part "12" asks for a row of the given type with CORSNAME 'N1' and a REFCODE
// containing 12. EXISTS also prevents an item with several matching rows from being listed
// repeatedly.
static void AddCrossRefWhere(core::TSelectBuilder& b, const std::string& alias, const std::string& type,
                             const std::string& name, const std::string& part) {
  if (name.empty() && part.empty()) return;
  std::string sql = "(EXISTS (SELECT " + alias + ".LINKCODE FROM XITEMCODES " + alias + " WHERE " + alias +
                    ".XTYPE = " + SqlStr(type);
  if (!name.empty()) sql += " AND " + alias + ".CORSNAME = " + SqlStr(name);
  if (!part.empty()) sql += " AND " + alias + ".REFCODE CONTAINING " + SqlStr(part);
  sql += " AND " + alias + ".LINKCODE = I.ITEMCODE))";
  b.AddWhere(sql);
}

void TItemLookCrit::AddFilterWhere() {
  auto& b = Builder();
  const std::string code = ContainsText.empty() ? "" : ContainingCondition("I.ITEMCODE", ContainsText);
  const std::string desc = Description.empty() ? "" : ContainingCondition("I.DESCRIPT", Description);
  // When both texts are given, a hit in either one is enough, and the parentheses keep the OR
  // apart from the conditions that follow.
  if (!code.empty() && !desc.empty())
    b.AddWhere("(" + code + " OR " + desc + ")");
  else if (!code.empty() || !desc.empty())
    b.AddWhere(code + desc);
  if (!Category.empty()) b.AddWhere("I.CATEGORY = " + SqlStr(Category));
  AddCrossRefWhere(b, "XS", "Supplier", Supplier, SupplierPart);
  AddCrossRefWhere(b, "XM", "Manufacturer", Manufacturer, ManufacturerPart);
  AddCrossRefWhere(b, "XC", "Customer", Customer, CustomerPart);
  // A filter value of 2 matches neither line and adds no condition, which leaves both kinds in the
  // result. The status filter below works the same way.
  if (MakePurchFilter == 0) b.AddWhere("I.MORP = 'M'");
  if (MakePurchFilter == 1) b.AddWhere("I.MORP = 'P'");
  if (StatusFilter == 0) b.AddWhere("I.ITEMSTATUS = 'Active'");
  if (StatusFilter == 1) b.AddWhere("I.ITEMSTATUS = 'In-Active'");
  if (!IncludeOneOff) b.AddWhere("I.CUSTMADE = 'F'");
  if (ExcludeMakeToOrder) b.AddWhere("I.MAKETOORDER = 'F'");
  if (ExcludePhantoms)
    b.AddWhere("(BOML.PITEMCODE is null or BOML.BOM_TYPE <> '" +
               std::string(1, TBomUtils::BomTypeCode(TBomType::bmtPhantom)) + "') ");
  AddExclusions();
}

void TItemLookCrit::AddKeyWhere() {
  auto& b = Builder();
  // The default filters go in as one condition: a WHERE text would be dropped by the first condition added.
  b.SetWhereText({});
  if (!DefaultWhere.empty()) b.AddWhere(DefaultWhere);
  b.AddWhere(BeginsWithCondition("I.ITEMCODE_UPPER", GetKeyText(), false));
  b.AddWhere("I.ITEMSTATUS = 'Active'");
  AddExclusions();
}

// The WHERE is emptied first, then Mode selects between the full filters and the key prefix.
void TItemLookCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

void TItemLookCrit::BuildList(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(*)");
  } else {
    // UOM isn't among the columns of DefineColumns but must be selected, because GetUom reads it
    // from the result.
    for (const char* c : {"I.ITEMCODE", "I.DESCRIPT", "I.CATEGORY", "I.MORP", "I.UOM"}) b.AddColumn(c);
  }
  AddFrom();
  AddWhere();
  // A count returns one row, and ordering it by a column that is not aggregated would be invalid
  // SQL.
  if (!count) b.AddOrderBy("I.ITEMCODE");
}

void TItemLookCrit::BuildListCountSql(std::string& sql) {
  BuildList(true);
  sql = Builder().GetSQL();
}

void TItemLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  // Matches the whole key rather than a prefix, upper-cased to fit the ITEMCODE_UPPER column.
  // Status and the default filters play no part, but excluded codes are still left out.
  b.AddWhere("I.ITEMCODE_UPPER = " + SqlStr(base::UpperCase(key)));
  AddExclusions();
  sql = b.GetSQL();
}

TItemPLookCrit::TItemPLookCrit() {
  // The choice must be set before recomputing, so that DefaultWhere includes the purchased
  // condition.
  SetMakePurchChoice(1);
  ComputeDefaultWhere();
}

void TItemPLookCrit::AddKeyWhere() {
  TItemLookCrit::AddKeyWhere();
  // Stated in addition to DefaultWhere, which is public and gets replaced by AssignTo, so the
  // restriction doesn't depend on that text.
  Builder().AddWhere("I.MORP = 'P'");
}

void TItemPLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  TItemLookCrit::BuildKeyCountSql(key, sql);
  // The base call has already produced its SQL, but the builder still holds the statement. Adding
  // the condition and reading the text again replaces the unrestricted version.
  Builder().AddWhere("I.MORP = 'P'");
  sql = Builder().GetSQL();
}

TItemMLookCrit::TItemMLookCrit() {
  SetMakePurchChoice(0);
  ComputeDefaultWhere();
}

void TItemMLookCrit::AddKeyWhere() {
  TItemLookCrit::AddKeyWhere();
  Builder().AddWhere("I.MORP = 'M'");
}

void TItemMLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  TItemLookCrit::BuildKeyCountSql(key, sql);
  Builder().AddWhere("I.MORP = 'M'");
  sql = Builder().GetSQL();
}

// ---- TFrmPopDrpItemLookup

TFrmPopDrpItemLookup::TFrmPopDrpItemLookup(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Item Lookup");
  pnlFilt = new ui::TPanel(this);
  pnlFilt->SetName("pnlFilt");
  pnlFilt->SetParent(this);
  pnlFilt->SetBounds(0, 0, Width(), 22);
  pnlFilt->BevelOuter = ui::TBevelCut::bvNone;
  pnlFilt->SetAlign(ui::TAlign::alBottom);
  auto box = [this](const char* name, const char* caption, int left, int width) {
    auto* b = new ui::TCheckBox(this);
    b->SetName(name);
    b->SetParent(pnlFilt);
    b->SetCaption(caption);
    b->SetBounds(left, 2, width, 17);
    b->SetChecked(true);
    return b;
  };
  chxDescription = box("chxDescription", "Search Description", 7, 120);
  chxDescription->SetHint("Include description in text search");
  chxMfg = box("chxMfg", "Mfg", 135, 45);
  chxPurch = box("chxPurch", "Purch", 185, 55);
  // Handled on the press, while the box still shows its state from before the click; the search
  // waits for the release.
  chxMfg->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxMfgMouseDown(); };
  chxPurch->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPurchMouseDown();
  };
  for (ui::TCheckBox* b : {chxDescription, chxMfg, chxPurch})
    b->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxCritMouseUp(); };
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpItemLookup::CreateCriteria() { return MakeCriteria<TItemLookCrit>(); }

void TFrmPopDrpItemLookup::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  TItemLookCrit& c = ItemCrit();
  // Both boxes checked gives 2, and Mfg alone gives 0.
  if (chxMfg->Checked() && chxPurch->Checked())
    c.MakePurchFilter = 2;
  else
    c.MakePurchFilter = chxMfg->Checked() ? 0 : 1;
  // A fixed choice overrides the boxes, so the purchased-only criteria stay at 1 whatever is
  // checked.
  if (c.MakePurchChoice <= 1) c.MakePurchFilter = c.MakePurchChoice;
  // Copying the search text into Description makes AddFilterWhere look in code or description;
  // clearing it limits the search to the code.
  if (!chxDescription->Checked())
    c.Description.clear();
  else if (c.Description.empty())
    c.Description = c.ContainsText;
  c.ExcludeMakeToOrder = ExcludeMakeToOrder;
  c.ExcludePhantoms = ExcludePhantoms;
}

void TFrmPopDrpItemLookup::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  TItemLookCrit& c = ItemCrit();
  chxMfg->SetChecked(c.MakePurchFilter == 0 || c.MakePurchFilter == 2);
  chxPurch->SetChecked(c.MakePurchFilter == 1 || c.MakePurchFilter == 2);
  // The boxes can be changed only while the choice is open.
  chxMfg->SetEnabled(c.MakePurchChoice == 2);
  chxPurch->SetEnabled(c.MakePurchChoice == 2);
  // A Description that differs from the search text is a filter of its own, so the box is
  // unchecked and locked. An empty one unlocks the box but leaves its check mark alone.
  if (!c.Description.empty()) {
    chxDescription->SetChecked(c.Description == c.ContainsText);
    chxDescription->SetEnabled(c.Description == c.ContainsText);
  } else {
    chxDescription->SetEnabled(true);
  }
  ExcludeMakeToOrder = c.ExcludeMakeToOrder;
  ExcludePhantoms = c.ExcludePhantoms;
}

std::string TFrmPopDrpItemLookup::GetItemCode() { return LookupFieldText(*this, "ITEMCODE"); }
std::string TFrmPopDrpItemLookup::GetDescription() { return LookupFieldText(*this, "DESCRIPT"); }
std::string TFrmPopDrpItemLookup::GetMakeOrPurchase() { return LookupFieldText(*this, "MORP"); }
std::string TFrmPopDrpItemLookup::GetUom() { return LookupFieldText(*this, "UOM"); }

// ClearSearchTexts empties this list as well, so the codes have to be set again after it.
void TFrmPopDrpItemLookup::SetExcludedItems(const base::TStringList& codes) { ItemCrit().SetExcludedCodes(codes); }

void TFrmPopDrpItemLookup::chxMfgMouseDown() {
  // With only Mfg checked, pressing it checks Purch, and the click then unchecks Mfg: the
  // selection moves over instead of becoming empty.
  if (chxMfg->Checked() && !chxPurch->Checked()) chxPurch->SetChecked(true);
}

void TFrmPopDrpItemLookup::chxPurchMouseDown() {
  if (chxPurch->Checked() && !chxMfg->Checked()) chxMfg->SetChecked(true);
}

void TFrmPopDrpItemLookup::chxCritMouseUp() {
  // A release during a running search is ignored. Focus moves to the list only when the search
  // returns more than 0 and the list can take it.
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

}  // namespace coreui
