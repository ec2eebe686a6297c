/*
 * Searches stock items: the criteria classes turn filters into SQL, and the lookup forms show the
 * rows and hand back fields of the chosen one. A criteria object works in two modes, a contains
 * search built from all its filters and a begins-with search on the item code that starts from
 * filters captured at construction. Subclasses narrow the result by overriding single steps such
 * as the joins, the filters or the key conditions. A lookup form copies its controls into the
 * criteria before a search and back after a change from outside. The advanced drop-down edits the
 * very same criteria object, then lets the lookup refresh its boxes and search again.
 */
#include "core/ui/lookups/item_lookups.h"

#include <algorithm>

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/lookup_statements.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TItemLookCrit

TItemLookCrit::TItemLookCrit() {
  MakeSortedNoDuplicates(ExcludedCodes);
  ComputeDefaultWhere();
}

// Builds the filters once in the shared builder and keeps their text for the begins-with search.
// Inside a constructor a virtual call reaches only the class built so far, so derived constructors
// call this again to capture their own conditions. Filters changed later are not in the text until
// it is computed again.
void TItemLookCrit::ComputeDefaultWhere() {
  Builder().SetWhereText({});
  AddFilterWhere();
  DefaultWhere = Builder().GetWhereText();
}

// 0 fixes the search to made items, 1 to purchased ones, and both set the filter along with the
// choice. A higher value leaves the filter as it is and lets the user decide.
void TItemLookCrit::SetMakePurchChoice(uint8_t choice) {
  MakePurchChoice = choice;
  if (choice <= 1) MakePurchFilter = choice;
}

// Works like the make or purchase choice: 0 fixes the filter to active items, 1 to inactive ones,
// and a higher value leaves it alone.
void TItemLookCrit::SetStatusChoice(uint8_t choice) {
  StatusChoice = choice;
  if (choice <= 1) StatusFilter = choice;
}

// Codes are added one by one, so the sorting and duplicate rules set on this list in the
// constructor apply to them, whatever order the caller's list has.
void TItemLookCrit::SetExcludedCodes(const base::TStringList& codes) {
  ExcludedCodes.Clear();
  for (int i = 0; i < codes.Count(); ++i) ExcludedCodes.Add(codes[i]);
}

void TItemLookCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  auto* d = dynamic_cast<TItemLookCrit*>(&dest);
  // A target of another criteria class has received the common part above and gets no item
  // filters.
  if (!d || d == this) return;
  // The setter comes before the filter, because it may overwrite the filter with the choice; the
  // next line then puts the source's exact value in place.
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
  // Falls back to what the choice allows: a fixed 0 or 1 stays, and 2 brings back both made and
  // purchased items.
  MakePurchFilter = MakePurchChoice;
  ExcludeMakeToOrder = ExcludePhantoms = false;
  // The status behaves differently from the line above: with a free choice of 2 it returns to 0,
  // active items only, not to both.
  StatusFilter = StatusChoice == 1 ? 1 : 0;
  IncludeOneOff = false;
  ExcludedCodes.Clear();
}

// A description equal to the search text does not count, since the plain "Search Description" box
// produces that. The made or purchased filter is left out because the lookup shows its own boxes
// for it.
bool TItemLookCrit::HasAdvancedFilters() const {
  return (!Description.empty() && Description != ContainsText) || !Category.empty() || !Supplier.empty() ||
         !Manufacturer.empty() || !Customer.empty() || !SupplierPart.empty() || !ManufacturerPart.empty() ||
         !CustomerPart.empty() || StatusFilter != 0 || IncludeOneOff;
}

// Criteria with advanced filters never count as the same search: every search with them queries again.
bool TItemLookCrit::SameFilters(const TLookupCriteria& other) const {
  // A derived criteria passes this cast too, which is why the overrides test for their own class
  // and add their own fields.
  auto* o = dynamic_cast<const TItemLookCrit*>(&other);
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
  // The left join keeps items that have no BOM row. The condition on BOML in AddFilterWhere
  // depends on this join, so both must follow the same flag. The alias differs from the BL that
  // subclasses join to the same table, so one statement can hold both.
  if (ExcludePhantoms) Builder().AddJoin("BOMLIST BOML", "BOML.PITEMCODE = I.ITEMCODE", "LEFT JOIN");
}

void TItemLookCrit::AddExclusions() {
  // The condition is empty when there is nothing to exclude, and no clause is added then.
  const std::string notIn = NotInCondition("I.ITEMCODE", ExcludedCodes);
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

// Matches items through their cross-reference rows of one type. Name and part are tested on the
// same row, so supplier "X" with part "A7" needs one row holding both, not two rows with one each.
// With only a part given, any name of that type will do. EXISTS keeps one result row per item
// however many references match, so counts stay right. Each caller passes its own alias.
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
  // With both texts given, either match is enough: "bolt" in both finds an item with it in the
  // code or in the description. In the other branch at most one condition is non-empty, so joining
  // the two strings yields just that one.
  if (!code.empty() && !desc.empty())
    b.AddWhere("(" + code + " OR " + desc + ")");
  else if (!code.empty() || !desc.empty())
    b.AddWhere(code + desc);
  if (!Category.empty()) b.AddWhere("I.CATEGORY = " + SqlStr(Category));
  AddCrossRefWhere(b, "XS", "Supplier", Supplier, SupplierPart);
  AddCrossRefWhere(b, "XM", "Manufacturer", Manufacturer, ManufacturerPart);
  AddCrossRefWhere(b, "XC", "Customer", Customer, CustomerPart);
  // A value of 2 matches neither line, so made and purchased items both pass. The status lines
  // below work the same way.
  if (MakePurchFilter == 0) b.AddWhere("I.MORP = 'M'");
  if (MakePurchFilter == 1) b.AddWhere("I.MORP = 'P'");
  if (StatusFilter == 0) b.AddWhere("I.ITEMSTATUS = 'Active'");
  if (StatusFilter == 1) b.AddWhere("I.ITEMSTATUS = 'In-Active'");
  if (!IncludeOneOff) b.AddWhere("I.CUSTMADE = 'F'");
  if (ExcludeMakeToOrder) b.AddWhere("I.MAKETOORDER = 'F'");
  // The null test is needed for items without a BOM: their BOM_TYPE is null after the left join,
  // and a comparison with null is not true in SQL, so they would vanish from the list.
  if (ExcludePhantoms)
    b.AddWhere("(BOML.PITEMCODE is null or BOML.BOM_TYPE <> '" +
               std::string(1, TBomUtils::BomTypeCode(TBomType::bmtPhantom)) + "') ");
  AddExclusions();
}

void TItemLookCrit::AddKeyWhere() {
  auto& b = Builder();
  // The default filters go in as one condition: a WHERE text would be dropped by the first condition added.
  b.SetWhereText({});
  // Holds the filters as they stood when ComputeDefaultWhere last ran, not the texts a user has
  // entered since.
  if (!DefaultWhere.empty()) b.AddWhere(DefaultWhere);
  b.AddWhere(BeginsWithCondition("I.ITEMCODE_UPPER", GetKeyText(), false));
  // Added whatever the captured filters say, so this search offers active items only.
  b.AddWhere("I.ITEMSTATUS = 'Active'");
  AddExclusions();
  // The step where subclasses add their conditions. BuildKeyCountSql calls it as well but does not
  // use DefaultWhere, so a condition that must hold for typed codes belongs here even if the
  // captured text already has it.
  AddVariantKeyWhere();
}

// The builder still holds the WHERE of an earlier statement or of ComputeDefaultWhere, so it is
// emptied first; otherwise conditions would pile up from search to search.
void TItemLookCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

// UOM has no grid column, but GetUom reads it from the chosen row, so it has to stay in the select
// list.
void TItemLookCrit::AddSelectFields() {
  for (const char* c : {"I.ITEMCODE", "I.DESCRIPT", "I.CATEGORY", "I.MORP", "I.UOM"}) Builder().AddColumn(c);
}

void TItemLookCrit::AddOrderBy() { Builder().AddOrderBy("I.ITEMCODE"); }

// Each clause comes from a callback to an overridable method, so a subclass changes one clause
// without repeating the assembly. The list and its count get the same FROM and WHERE steps and
// thus agree on the rows.
void TItemLookCrit::BuildList(bool count) {
  BuildListStatement(
      Builder(), count, [this] { AddSelectFields(); }, [this] { AddFrom(); }, [this] { AddWhere(); },
      [this] { AddOrderBy(); });
}

void TItemLookCrit::BuildListCountSql(std::string& sql) {
  BuildList(true);
  sql = Builder().GetSQL();
}

// Tests a typed code by exact match in upper case, so "ab-1" finds "AB-1". It uses the same joins
// as the list, so for BOM criteria that show every method the count is the number of matching
// methods and can exceed 1; callers should test for more than zero.
void TItemLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.SetWhereText({});
  b.AddWhere("I.ITEMCODE_UPPER = " + SqlStr(base::UpperCase(key)));
  // A typed code is accepted only where the begins-with list would offer it.
  b.AddWhere("I.ITEMSTATUS = 'Active'");
  AddExclusions();
  AddVariantKeyWhere();
  sql = b.GetSQL();
}

TItemPLookCrit::TItemPLookCrit() {
  // The base constructor captured its default filters before the choice was made, so they are
  // computed again once it is set.
  SetMakePurchChoice(1);
  ComputeDefaultWhere();
}

void TItemPLookCrit::AddVariantKeyWhere() { Builder().AddWhere("I.MORP = 'P'"); }

TItemMLookCrit::TItemMLookCrit() {
  SetMakePurchChoice(0);
  ComputeDefaultWhere();
}

void TItemMLookCrit::AddVariantKeyWhere() { Builder().AddWhere("I.MORP = 'M'"); }

// ---- TItemMNoBomLookCrit

TItemMNoBomLookCrit::TItemMNoBomLookCrit() { ComputeDefaultWhere(); }

// Keeps items that are not the parent of any BOM. The subquery has its own BL alias, apart from
// the outer statement.
void TItemMNoBomLookCrit::AddNoBomFilter() {
  Builder().AddWhere("(NOT EXISTS (SELECT BL.PITEMCODE FROM BOMLIST BL WHERE I.ITEMCODE = BL.PITEMCODE))");
}

void TItemMNoBomLookCrit::AddFilterWhere() {
  TItemMLookCrit::AddFilterWhere();
  AddNoBomFilter();
}

// Added here and in AddFilterWhere, because a contains search runs only that one and the test of a
// typed code runs only this one.
void TItemMNoBomLookCrit::AddVariantKeyWhere() {
  TItemMLookCrit::AddVariantKeyWhere();
  AddNoBomFilter();
}

// ---- TItemBomLookCrit

TItemBomLookCrit::TItemBomLookCrit() { ComputeDefaultWhere(); }

void TItemBomLookCrit::UpdateMethodColumn() { SetColumnVisible("METHOD", ShowMethods); }

// Switching methods off also clears DefaultOnly, yet the list then still shows one method per
// item: AddFrom joins only the default method when either DefaultOnly is set or methods are
// hidden. All methods appear only with ShowMethods on and DefaultOnly off.
void TItemBomLookCrit::SetShowMethods(bool on) {
  ShowMethods = on;
  if (!on) DefaultOnly = false;
  UpdateMethodColumn();
}

// Does not touch ShowMethods. Where both are set, call SetShowMethods first, since switching it
// off would undo this value.
void TItemBomLookCrit::SetDefaultOnly(bool on) {
  DefaultOnly = on;
  UpdateMethodColumn();
}

void TItemBomLookCrit::AssignTo(TLookupCriteria& dest) const {
  TItemMLookCrit::AssignTo(dest);
  auto* d = dynamic_cast<TItemBomLookCrit*>(&dest);
  if (!d || d == this) return;
  d->ShowMethods = ShowMethods;
  d->DefaultOnly = DefaultOnly;
  d->BomTypes = BomTypes;
  d->MethodStatuses = MethodStatuses;
  d->MakeToOrderOrNoRol = MakeToOrderOrNoRol;
}

// Showing methods and the method statuses change the rows as much as the BOM types do.
bool TItemBomLookCrit::SameFilters(const TLookupCriteria& other) const {
  // The base test also refuses criteria with advanced filters, so those query again here too.
  auto* o = dynamic_cast<const TItemBomLookCrit*>(&other);
  return o && TItemMLookCrit::SameFilters(other) && o->DefaultOnly == DefaultOnly && o->BomTypes == BomTypes &&
         o->MakeToOrderOrNoRol == MakeToOrderOrNoRol && o->ShowMethods == ShowMethods &&
         o->MethodStatuses == MethodStatuses;
}

void TItemBomLookCrit::DefineColumns() {
  TItemMLookCrit::DefineColumns();
  // The base class has already added this column under another caption, so the base call must come
  // first.
  Columns().Items(Columns().IndexOf("ITEMCODE")).Caption = "BOM Parent";
  // The item's own description gives way to the BOM's, added below under another field name. The
  // columns are hidden, not removed, and their fields are still selected for the getters.
  for (const char* hidden : {"DESCRIPT", "CATEGORY", "MORP"}) SetColumnVisible(hidden, false);
  AddColumn("BOM_DESCRIPT", "Description");
  AddColumn("METHOD", "Revision");
  AddColumn("METH_STAT_CUR_DESCR", "Status").Width = 75;
  AddColumn("UOM", "UM");
  UpdateMethodColumn();
}

void TItemBomLookCrit::AddFrom() {
  TItemMLookCrit::AddFrom();
  auto& b = Builder();
  // Plain joins drop items without a BOM or without a matching method. BL has to come before BM,
  // whose condition refers to it.
  b.AddJoin("BOMLIST BL", "BL.PITEMCODE = I.ITEMCODE", "JOIN");
  std::string on = "BL.BOMLNO = BM.BOMLNO";
  if (DefaultOnly || !ShowMethods) on += " AND BL.DEFAULTMETHOD = BM.METHOD";
  b.AddJoin("BOMMASTER BM", on, "JOIN");
}

void TItemBomLookCrit::AddBomFilters() {
  auto& b = Builder();
  b.AddWhere("BL.BOM_TYPE IN (" + TBomUtils::BomTypesToSqlList(BomTypes, true) + ")");
  b.AddWhere("BM.METHOD_STATUS IN (" + TBomUtils::MethodStatusesToSqlList(MethodStatuses, true) + ")");
  // A null ROL counts as 0. An item with MAKETOORDER 'F' passes with ROL null or 0 and fails with
  // ROL 5; one with 'T' passes with any ROL.
  if (MakeToOrderOrNoRol) b.AddWhere("(I.MAKETOORDER = 'T' OR COALESCE(I.ROL, 0) = 0)");
}

void TItemBomLookCrit::AddFilterWhere() {
  TItemMLookCrit::AddFilterWhere();
  AddBomFilters();
}

void TItemBomLookCrit::AddVariantKeyWhere() {
  TItemMLookCrit::AddVariantKeyWhere();
  AddBomFilters();
}

void TItemBomLookCrit::AddSelectFields() {
  TItemMLookCrit::AddSelectFields();
  auto& b = Builder();
  b.AddColumn("BM.METHOD");
  b.AddColumn("BM.BOMMNO");
  // Gives 'T' on the row whose method is the BOM's default. An empty default matches nothing and
  // gives 'F' on each row.
  b.AddColumnAs("CASE BL.DEFAULTMETHOD WHEN BM.METHOD THEN 'T' ELSE 'F' END", "DEFAULT_METHOD");
  b.AddColumn("BM.METHOD_STATUS");
  b.AddColumnAs(TBomUtils::GetMethodStatusSql("BL", "BM"), "METH_STAT_CUR_DESCR");
  b.AddColumn("BM.COMPBATCH");
  // The alias keeps this apart from I.DESCRIPT, which the base class selects and GetDescription
  // reads.
  b.AddColumnAs("BL.DESCRIPT", "BOM_DESCRIPT");
  // A null becomes 0, so GetLeadTime and GetJobDays read a number for items without these values.
  b.AddColumn("COALESCE(I.LEADTIME,0) LEADTIME");
  b.AddColumn("COALESCE(I.JOBDAYS,0) JOBDAYS");
}

// Each item's default method comes first.
void TItemBomLookCrit::AddOrderBy() {
  TItemMLookCrit::AddOrderBy();
  Builder().AddOrderBy("CASE BL.DEFAULTMETHOD WHEN BM.METHOD THEN 0 ELSE 1 END");
}

// ---- TItemLeftBomLNoCrit

TItemLeftBomLNoCrit::TItemLeftBomLNoCrit() {
  // Fixes the search to active items, and must precede the capture of the default filters.
  SetStatusChoice(0);
  ComputeDefaultWhere();
}

void TItemLeftBomLNoCrit::AddFrom() {
  TItemLookCrit::AddFrom();
  // A left join, so an item without a BOM is still offered; its BOMLNO is then null, which
  // GetItemBom has to tell from a real number.
  Builder().AddJoin("BOMLIST BL", "BL.PITEMCODE = I.ITEMCODE", "LEFT JOIN");
}

void TItemLeftBomLNoCrit::AddSelectFields() {
  TItemLookCrit::AddSelectFields();
  Builder().AddColumn("BL.BOMLNO");
  Builder().AddColumn("BL.BOM_TYPE");
}

// ---- TItemSecOutLookCrit

TItemSecOutLookCrit::TItemSecOutLookCrit() {
  // Set before the filters are captured; otherwise the begins-with search would carry the BOM
  // types of the base class.
  BomTypes = BomTypeBit(TBomType::bmtSecondary);
  ComputeDefaultWhere();
}

void TItemSecOutLookCrit::AssignTo(TLookupCriteria& dest) const {
  TItemBomLookCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TItemSecOutLookCrit*>(&dest); d && d != this) d->ParentItemCode = ParentItemCode;
}

bool TItemSecOutLookCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItemSecOutLookCrit*>(&other);
  return o && TItemBomLookCrit::SameFilters(other) && o->ParentItemCode == ParentItemCode;
}

// Leaves out items that are already an output on the parent's BOM, so the same output is not
// offered twice. Without a parent nothing is filtered.
void TItemSecOutLookCrit::AddNotAnOutputFilter() {
  if (ParentItemCode.empty()) return;
  Builder().AddWhere("(NOT EXISTS (SELECT BD.CITEMCODE FROM BOMDEL BD WHERE BD.PITEMCODE = " + SqlStr(ParentItemCode) +
                     " AND BD.INOUT = 'Output' AND BD.CITEMCODE = I.ITEMCODE))");
}

void TItemSecOutLookCrit::AddFilterWhere() {
  TItemBomLookCrit::AddFilterWhere();
  AddNotAnOutputFilter();
}

// The parent is normally set after construction, when the default filters are already captured, so
// the begins-with search gets this condition from here.
void TItemSecOutLookCrit::AddVariantKeyWhere() {
  TItemBomLookCrit::AddVariantKeyWhere();
  AddNotAnOutputFilter();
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
  int tab = 0;
  auto box = [this, &tab](const char* name, const char* caption, int left, int width) {
    auto* b = new ui::TCheckBox(this);
    b->SetName(name);
    b->SetParent(pnlFilt);
    b->SetCaption(caption);
    b->SetBounds(left, 2, width, 17);
    b->SetTabOrder(tab++);
    // Checked before any handler is attached, so setting up the form starts no search.
    b->SetChecked(true);
    return b;
  };
  chxDescription = box("chxDescription", "Search Description", 7, 120);
  chxDescription->SetHint("Include description in text search");
  chxMfg = box("chxMfg", "Mfg", 135, 45);
  chxPurch = box("chxPurch", "Purch", 185, 55);
  chxAdvanced = box("chxAdvanced", "Advanced", 245, 75);
  chxAdvanced->SetChecked(false);
  chxAdvanced->SetHint("Edit advanced filter options");
  for (ui::TCheckBox* b : {chxDescription, chxAdvanced}) b->ShowHint = true;
  chxMfg->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxMfgMouseDown(); };
  chxPurch->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPurchMouseDown();
  };
  for (ui::TCheckBox* b : {chxMfg, chxPurch})
    b->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { chxMfgKeyDown(key); };
  for (ui::TCheckBox* b : {chxDescription, chxMfg, chxPurch})
    b->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxCritMouseUp(); };
  chxAdvanced->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxAdvancedMouseDown();
  };

  // Makes room for the stock status button: 25 for the button plus a gap of 6. It takes 6 to 31,
  // and the OK button moves to 37.
  pnlBotRight->SetWidth(pnlBotRight->Width() + 31);
  btnStockStatus = new ui::TButton(this);
  btnStockStatus->SetName("btnStockStatus");
  btnStockStatus->SetParent(pnlBotRight);
  btnStockStatus->SetBounds(6, 4, 25, 25);
  btnStockStatus->SetHint("View Stock Status");
  btnStockStatus->Glyph = ui::TPicture::ThemeIcon("package-x-generic", 16);  // the main window's item picture
  btnStockStatus->ShowHint = true;
  btnStockStatus->OnClick = [this](ui::TComponent*) { btnStockStatusClick(); };
  btnOK->SetLeft(37);
  btnCancel->SetLeft(118);

  popList = new ui::TPopupMenu(this);
  popList->SetName("popList");
  miStockStatus = popList->Items()->AddItem("View Stock Status", [this](ui::TComponent*) { miStockStatusClick(); },
                                            "miStockStatus", this);
  popList->OnPopup = [this](ui::TComponent*) { popListPopup(); };
  grdList->SetPopupMenu(popList);
  // Takes over the click of the search box; the new handler passes the click on to the base class.
  edtSearch->OnButtonClick = [this](ui::TComponent*, int index) { edtSearchButtonClick(index); };
}

// Working in the advanced drop-down must not close the lookup's own drop-down.
void TFrmPopDrpItemLookup::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  // Owned by the host drop-down, which matters when it closes: it hands the activation back to its
  // owner.
  DrpDwnCrit = ui::Create<TfrmDrpDwnItemCrit>(Host());
  Host()->RegisterSubForm(DrpDwnCrit);
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpItemLookup::CreateCriteria() { return MakeCriteria<TItemLookCrit>(); }

// The description follows the search text while the box is checked; one set in the advanced drop-down
// (the box then disabled) stays as it is.
void TFrmPopDrpItemLookup::CopyControlsToCriteria() {
  TItemLookCrit& c = ItemCrit();
  // Read before the base call overwrites the search text. It shows whether the description merely
  // followed the old text: with "bolt" in both and "nut" typed, the description becomes "nut",
  // while a separate "steel" stays.
  const std::string searchBefore = c.ContainsText;
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  if (chxMfg->Checked() && chxPurch->Checked())
    c.MakePurchFilter = 2;
  else
    c.MakePurchFilter = chxMfg->Checked() ? 0 : 1;
  // A fixed choice wins over whatever the boxes show.
  if (c.MakePurchChoice <= 1) c.MakePurchFilter = c.MakePurchChoice;
  if (!chxDescription->Checked()) {
    // A disabled box stands for a description from the advanced drop-down, so only an enabled and
    // unchecked one clears it.
    if (chxDescription->Enabled()) c.Description.clear();
  } else if (c.Description.empty() || c.Description == searchBefore) {
    c.Description = c.ContainsText;
  }
  c.ExcludeMakeToOrder = ExcludeMakeToOrder;
  c.ExcludePhantoms = ExcludePhantoms;
}

void TFrmPopDrpItemLookup::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  TItemLookCrit& c = ItemCrit();
  // The value 2 means both, so it checks both boxes. They can be changed only when the choice is
  // left open, which is also 2.
  chxMfg->SetChecked(c.MakePurchFilter == 0 || c.MakePurchFilter == 2);
  chxPurch->SetChecked(c.MakePurchFilter == 1 || c.MakePurchFilter == 2);
  chxMfg->SetEnabled(c.MakePurchChoice == 2);
  chxPurch->SetEnabled(c.MakePurchChoice == 2);
  // A description that differs from the search text came from the advanced drop-down. The box is
  // then unchecked and disabled, which tells CopyControlsToCriteria to leave that text alone.
  if (!c.Description.empty()) {
    chxDescription->SetChecked(c.Description == c.ContainsText);
    chxDescription->SetEnabled(c.Description == c.ContainsText);
  } else {
    // With no description the box is freed, but its check mark stays as the user left it.
    chxDescription->SetEnabled(true);
  }
  chxAdvanced->SetChecked(c.HasAdvancedFilters());
  ExcludeMakeToOrder = c.ExcludeMakeToOrder;
  ExcludePhantoms = c.ExcludePhantoms;
}

void TFrmPopDrpItemLookup::DoShow() {
  TFrmPopDrpSQLLookup::DoShow();
  TItemLookCrit& c = ItemCrit();
  chxMfg->SetEnabled(c.MakePurchChoice == 2);
  chxPurch->SetEnabled(c.MakePurchChoice == 2);
  chxAdvanced->SetChecked(c.HasAdvancedFilters());
  btnStockStatus->SetEnabled(HasRows());
  if (grdList->CanFocus()) {
    grdList->SetFocus();
    if (ui::TGridColumn* code = grdList->ColumnByFieldName("ITEMCODE")) grdList->SetFocusedColumn(code);
  }
}

int TFrmPopDrpItemLookup::RunSearch() {
  const int count = TFrmPopDrpSQLLookup::RunSearch();
  // While the form is hidden the button is left alone; DoShow sets it from the rows when the form
  // appears.
  if (Showing()) btnStockStatus->SetEnabled(HasRows());
  return count;
}

std::string TFrmPopDrpItemLookup::GetItemCode() { return LookupFieldText(*this, "ITEMCODE"); }
std::string TFrmPopDrpItemLookup::GetDescription() { return LookupFieldText(*this, "DESCRIPT"); }
std::string TFrmPopDrpItemLookup::GetMakeOrPurchase() { return LookupFieldText(*this, "MORP"); }
std::string TFrmPopDrpItemLookup::GetUom() { return LookupFieldText(*this, "UOM"); }

void TFrmPopDrpItemLookup::SetExcludedItems(const base::TStringList& codes) { ItemCrit().SetExcludedCodes(codes); }

// Fills the fields of a line for a stock item: the first three values are fixed and the rest come
// from the current row, so call it only when a row is chosen.
void TFrmPopDrpItemLookup::FillLineValues(core::TFieldNameVals& pairs) {
  core::AddFieldNameValue(pairs, "INVTYPE", std::string("S"));
  core::AddFieldNameValue(pairs, "DESCTYPE", std::string("Stock"));
  core::AddFieldNameValue(pairs, "FIXORVAR", std::string("V"));
  core::AddFieldNameValue(pairs, "CITEMCODE", GetItemCode());
  core::AddFieldNameValue(pairs, "DESCRIPT", GetDescription());
  core::AddFieldNameValue(pairs, "UOM", GetUom());
}

// Runs before the click toggles the box, so Checked still gives the old state. If Mfg alone is
// checked, Purch is checked here and the click then clears Mfg: the pair goes from made to
// purchased and never to neither.
void TFrmPopDrpItemLookup::chxMfgMouseDown() {
  if (chxMfg->Checked() && !chxPurch->Checked()) chxPurch->SetChecked(true);
}

void TFrmPopDrpItemLookup::chxPurchMouseDown() {
  if (chxPurch->Checked() && !chxMfg->Checked()) chxMfg->SetChecked(true);
}

// Keys would toggle a box past the rule that one of the pair stays checked.
void TFrmPopDrpItemLookup::chxMfgKeyDown(int& key) { key = 0; }

void TFrmPopDrpItemLookup::chxCritMouseUp() {
  // A click while a search is running starts no second one; the boxes keep their new state for the
  // next search.
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpItemLookup::chxAdvancedMouseDown() {
  // Brings the text just typed into the criteria first, so the advanced drop-down opens with it.
  CopyControlsToCriteria();
  // A borrowed pointer to this lookup's own criteria, set before the form is placed because its
  // BeforePlace fills the controls from it. The callback then finds the edits already in the
  // criteria.
  DrpDwnCrit->Criteria = &ItemCrit();
  DrpDwnCrit->DropDownUnder(*chxAdvanced, [this](TfrmDropDown*) { AdvancedAccepted(); });
}

void TFrmPopDrpItemLookup::AdvancedAccepted() {
  // The criteria are newer than the boxes at this point. Copying them into the controls first
  // keeps a later copy in the other direction from undoing the edits.
  CopyCriteriaToControls();
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpItemLookup::edtSearchButtonClick(int index) {
  // Dropped before the base class handles the click, so that an old description does not go on
  // filtering.
  if (index == 1) ItemCrit().Description.clear();
  TFrmPopDrpSQLLookup::edtSearchButtonClick(index);
}

void TFrmPopDrpItemLookup::btnStockStatusClick() {
  if (HasRows()) ShowStockStatus(GetItemCode(), 0, 0, -1);
}

void TFrmPopDrpItemLookup::popListPopup() {
  miStockStatus->SetVisible(HasRows());
  if (HasRows()) miStockStatus->SetCaption("View Stock Status of " + GetItemCode());
}

// Puts a subclass's extra box 10 to the right of the Advanced box. With the positions from the
// constructor that is 245 + 75 + 10 = 330. Stretched in a panel 400 wide it gets 400 - 2 - 330 =
// 68, and never less than 20. The right anchor then lets it grow with the panel.
void TFrmPopDrpItemLookup::PlaceRightOfAdvanced(ui::TCheckBox& box, bool stretch) {
  box.SetParent(pnlFilt);
  const int left = chxAdvanced->Left() + chxAdvanced->Width() + 10;
  const int width = stretch ? std::max(20, pnlFilt->Width() - 2 - left) : box.Width();
  box.SetBounds(left, chxAdvanced->Top(), width, chxAdvanced->Height());
  if (stretch) box.SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  box.SetTabOrder(chxAdvanced->TabOrder() + 1);
}

// ---- TFrmPopDrpBomLookup

void TFrmPopDrpBomLookup::InitForm() {
  TFrmPopDrpItemMLookup::InitForm();
  // BOM parents are made items and the criteria fix that choice, so the two boxes have nothing to
  // offer.
  chxMfg->Hide();
  chxPurch->Hide();
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpBomLookup::CreateCriteria() {
  auto c = NewCriteria<TItemBomLookCrit>();
  c->ExcludeMakeToOrder = ExcludeMakeToOrder;
  c->ExcludePhantoms = ExcludePhantoms;
  c->SetShowMethods(true);
  c->SetDefaultOnly(true);
  c->MakeToOrderOrNoRol = MakeToOrderOrNoRol;
  return c;
}

void TFrmPopDrpBomLookup::CopyControlsToCriteria() {
  TFrmPopDrpItemMLookup::CopyControlsToCriteria();
  TItemBomLookCrit& c = BomCrit();
  // ShowMethods goes first because turning it off clears DefaultOnly; in the opposite order
  // DefaultMethodOnly would be lost. The form's own fields overwrite the criteria here, so set
  // options on the form rather than on the criteria.
  c.SetShowMethods(ShowMethods);
  c.SetDefaultOnly(DefaultMethodOnly);
  c.BomTypes = BomTypes;
  c.MethodStatuses = MethodStatuses;
  c.MakeToOrderOrNoRol = MakeToOrderOrNoRol;
}

void TFrmPopDrpBomLookup::CopyCriteriaToControls() {
  TFrmPopDrpItemMLookup::CopyCriteriaToControls();
  TItemBomLookCrit& c = BomCrit();
  ShowMethods = c.ShowMethods;
  DefaultMethodOnly = c.DefaultOnly;
  BomTypes = c.BomTypes;
  MethodStatuses = c.MethodStatuses;
  MakeToOrderOrNoRol = c.MakeToOrderOrNoRol;
}

std::string TFrmPopDrpBomLookup::GetMethod() { return LookupFieldText(*this, "METHOD"); }
double TFrmPopDrpBomLookup::GetJobDays() { return GetFieldFloat("JOBDAYS"); }
int TFrmPopDrpBomLookup::GetLeadTime() { return GetFieldInt("LEADTIME"); }
std::string TFrmPopDrpBomLookup::GetBatch() { return LookupFieldText(*this, "COMPBATCH"); }

// The box belongs to the advanced drop-down that InitForm creates, so this may be called only
// after InitForm.
void TFrmPopDrpBomLookup::ShowOneOffBox(bool on) {
  ShowOneOff = on;
  DrpDwnCrit->chxCustom->SetVisible(on);
}

// ---- TFrmPopDrpItemBomLNo

bool TFrmPopDrpItemBomLNo::GetItemBom(double& bomLno, std::string& bomType) {
  bomLno = GetFieldFloat("BOMLNO");
  GetFieldText("BOM_TYPE", bomType);
  return bomLno != 0;
}

// ---- TFrmPopDrpSecOutLookup

TFrmPopDrpSecOutLookup::TFrmPopDrpSecOutLookup(ui::TComponent* owner) : TFrmPopDrpBomLookup(owner) {
  ShowMethods = false;
  DefaultMethodOnly = false;
  // Must agree with the type set in TItemSecOutLookCrit, since CopyControlsToCriteria writes this
  // field over the one in the criteria.
  BomTypes = BomTypeBit(TBomType::bmtSecondary);
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpSecOutLookup::CreateCriteria() {
  auto c = NewCriteria<TItemSecOutLookCrit>();
  c->ExcludeMakeToOrder = ExcludeMakeToOrder;
  c->ExcludePhantoms = ExcludePhantoms;
  c->SetShowMethods(false);
  return c;
}

void TFrmPopDrpSecOutLookup::SetParentItemCode(const std::string& itemCode) {
  // The cast throws if the criteria are of another class. A changed parent makes SameFilters
  // false, so the next search does not count as a repeat.
  dynamic_cast<TItemSecOutLookCrit&>(Criteria()).ParentItemCode = itemCode;
}

// ---- TFrmPopDrpRepeaterItemLookup

void TFrmPopDrpRepeaterItemLookup::InitForm() {
  TFrmPopDrpItemLookup::InitForm();
  constexpr int strip = 20;
  // Moved down first, so that the strip takes the top when the panels align again.
  pnlTop->SetTop(pnlTop->Top() + strip);
  grdList->SetTop(grdList->Top() + strip);
  pnlInfo = new ui::TPanel(this);
  pnlInfo->SetName("pnlInfo");
  pnlInfo->SetParent(this);
  pnlInfo->SetBounds(0, 0, Width(), strip);
  pnlInfo->SetColor(ui::clInfoBk);
  pnlInfo->SetCaption("");
  pnlInfo->SetAlign(ui::TAlign::alTop);
  pnlTop->SetAlign(ui::TAlign::alTop);
  grdList->SetAlign(ui::TAlign::alClient);
  // Stays hidden until SetInfoText receives a text that is not blank.
  pnlInfo->Hide();
  btnOK->SetCaption("&Add");
  btnCancel->SetCaption("&Close");
}

void TFrmPopDrpRepeaterItemLookup::SetInfoText(const std::string& text) {
  pnlInfo->SetCaption(text);
  // A text of blanks only hides the strip, so passing an empty text is the way to remove it.
  pnlInfo->SetVisible(!base::Trim(text).empty());
}

// ---- TfrmDrpDwnItemCrit

TfrmDrpDwnItemCrit::TfrmDrpDwnItemCrit(ui::TComponent* owner) : TfrmDropDownSize(owner) {
  SetCaption("Item Criteria");
  SetBounds(0, 0, 330, 330);
  sbxCriteria = new ui::TScrollBox(this);
  sbxCriteria->SetName("sbxCriteria");
  sbxCriteria->SetParent(this);
  sbxCriteria->SetAlign(ui::TAlign::alClient);
  // Both counters are captured by reference and move on as controls are added. Nine rows of 26
  // take top from 6 to 240, where the check boxes go; another 24 puts the buttons at 264. A new
  // row therefore shifts everything below it by itself.
  int top = 6, tab = 0;
  auto row = [&](const char* caption, ui::TCustomEdit* edit, const char* editName, const char* clearName) {
    auto* label = new ui::TLabel(this);
    label->SetParent(sbxCriteria);
    label->SetCaption(caption);
    label->SetBounds(6, top + 3, 120, 15);
    edit->SetName(editName);
    edit->SetParent(sbxCriteria);
    edit->SetBounds(130, top, 150, 21);
    edit->SetTabOrder(tab++);
    auto* clear = new ui::TButton(this);
    clear->SetName(clearName);
    clear->SetParent(sbxCriteria);
    clear->SetCaption("X");
    clear->SetBounds(284, top, 21, 21);
    top += 26;
    return clear;
  };
  edtItemCd = new ui::TEdit(this);
  btnClearItem = row("Item ID:", edtItemCd, "edtItemCd", "btnClearItem");
  edtDescription = new ui::TEdit(this);
  btnClearDescr = row("Description:", edtDescription, "edtDescription", "btnClearDescr");
  cbxCategory = new ui::TDBLookupComboBox(this);
  btnClearCtgry = row("Category:", cbxCategory, "cbxCategory", "btnClearCtgry");
  edtSupplier = new ui::TButtonEdit(this);
  btnClearSupp = row("Supplier:", edtSupplier, "edtSupplier", "btnClearSupp");
  edtManufacturer = new ui::TButtonEdit(this);
  btnClearMfg = row("Manufacturer:", edtManufacturer, "edtManufacturer", "btnClearMfg");
  edtCustomer = new ui::TButtonEdit(this);
  btnClearCust = row("Customer:", edtCustomer, "edtCustomer", "btnClearCust");
  edtSupplierPartNo = new ui::TEdit(this);
  btnClearSuppPartNo = row("Supplier Part#:", edtSupplierPartNo, "edtSupplierPartNo", "btnClearSuppPartNo");
  edtManufacturerPartNo = new ui::TEdit(this);
  btnClearMfgPartNo = row("Manufacturer Part #:", edtManufacturerPartNo, "edtManufacturerPartNo", "btnClearMfgPartNo");
  edtCustomerPartNo = new ui::TEdit(this);
  btnClearCustomerPartNo =
      row("Customer Part #:", edtCustomerPartNo, "edtCustomerPartNo", "btnClearCustomerPartNo");
  for (ui::TButtonEdit* e : {edtSupplier, edtManufacturer, edtCustomer})
    e->Buttons(0).Kind = ui::TEditButtonKind::bkDown;

  // The edit pointer is captured by value because the parameter is gone when the click comes.
  auto clears = [](ui::TButton* button, ui::TCustomEdit* edit) {
    button->OnClick = [edit](ui::TComponent*) { edit->SetText(""); };
  };
  clears(btnClearItem, edtItemCd);
  clears(btnClearDescr, edtDescription);
  // The combo is cleared through its key: Null is what ControlsToCriteria reads as no category.
  btnClearCtgry->OnClick = [this](ui::TComponent*) { cbxCategory->SetKeyValue(base::Variant::Null()); };
  clears(btnClearSupp, edtSupplier);
  clears(btnClearMfg, edtManufacturer);
  clears(btnClearCust, edtCustomer);
  clears(btnClearSuppPartNo, edtSupplierPartNo);
  clears(btnClearMfgPartNo, edtManufacturerPartNo);
  clears(btnClearCustomerPartNo, edtCustomerPartNo);

  // Moves right by each box's width plus 4, so the five boxes start at 6, 55, 114, 173 and 242.
  int left = 6;
  auto box = [&](const char* name, const char* caption, int width) {
    auto* b = new ui::TCheckBox(this);
    b->SetName(name);
    b->SetParent(sbxCriteria);
    b->SetCaption(caption);
    b->SetBounds(left, top, width, 17);
    b->SetTabOrder(tab++);
    left += width + 4;
    return b;
  };
  chxMfg = box("chxMfg", "Mfg", 45);
  chxPurch = box("chxPurch", "Purch", 55);
  chxActive = box("chxActive", "Active", 55);
  chxInActive = box("chxInActive", "Inactive", 65);
  chxCustom = box("chxCustom", "One-Off", 65);
  top += 24;
  auto button = [&](const char* name, const char* caption, int at) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(sbxCriteria);
    b->SetCaption(caption);
    b->SetBounds(at, top, 75, 25);
    b->SetTabOrder(tab++);
    return b;
  };
  btnOK = button("btnOK", "&Search", 70);
  btnCancel = button("btnCancel", "&Cancel", 150);
  btnReset = button("btnReset", "&Reset", 230);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };

  chxMfg->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPairMouseDown(*chxMfg, *chxPurch);
  };
  chxPurch->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPairMouseDown(*chxPurch, *chxMfg);
  };
  chxActive->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPairMouseDown(*chxActive, *chxInActive);
  };
  chxInActive->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxPairMouseDown(*chxInActive, *chxActive);
  };
  // Swallows keys for the same reason as in the lookup: the pair rule is applied only on mouse
  // clicks.
  for (ui::TCheckBox* b : {chxMfg, chxPurch, chxActive, chxInActive})
    b->OnKeyDown = [](ui::TComponent*, int& key, ui::TShiftState) { key = 0; };

  // Only prepared here; BeforePlace opens the query when the form is first needed.
  qryCategory.DatabaseName = "JOBDATA2";
  qryCategory.SQL = "SELECT CATEGORY FROM ICATEG ORDER BY 1";
  dsCategory.SetDataSet(&qryCategory);
  cbxCategory->KeyField = "CATEGORY";
  cbxCategory->ListField = "CATEGORY";
  cbxCategory->SetListSource(&dsCategory);
}

// The data source is a member and is destroyed before the base class frees the combo box, so the
// combo must let go of it first.
TfrmDrpDwnItemCrit::~TfrmDrpDwnItemCrit() { cbxCategory->SetListSource(nullptr); }

void TfrmDrpDwnItemCrit::InitForm() {
  Constraints.MinHeight = 250;
  TfrmDropDownSize::InitForm();
  // Ties a lookup to its edit. Registering its host as a sub-form keeps this form open while the
  // user works in that lookup.
  auto bind = [this](TFrmPopDrpSQLLookup* lookup, ui::TButtonEdit* edit) {
    lookup->BindEdit(edit);
    lookup->SetDropDownOnNoMatch(true);
    RegisterSubForm(lookup->Host());
  };
  SuppLookup = ui::Create<TFrmPopDrpSuppLook>(this);
  bind(SuppLookup, edtSupplier);
  CustLookup = ui::Create<TFrmPopDrpCustLook>(this);
  bind(CustLookup, edtCustomer);
  MfgLookup = ui::Create<TFrmPopDrpMfgLook>(this);
  bind(MfgLookup, edtManufacturer);
}

void TfrmDrpDwnItemCrit::BeforePlace() {
  TfrmDropDownSize::BeforePlace();
  // Opened once and kept, so categories added later do not show while the query stays active. The
  // controls, by contrast, are filled at each placement, which discards edits left from a
  // cancelled visit.
  if (!qryCategory.Active()) qryCategory.Open();
  CriteriaToControls();
}

// The item lookup's drop-down that owns this one takes the activation back first: a sub-form closing
// while its owner is inactive would close the owner too.
void TfrmDrpDwnItemCrit::ReturnActivationToOwner() {
  // Set before the owner is activated, because that very step takes the activation away from this
  // form, which is already on its way to closing.
  closing_ = true;
  if (auto* owner = dynamic_cast<ui::TForm*>(Owner()); owner && owner->Visible()) owner->Activate();
}

void TfrmDrpDwnItemCrit::AcceptDropDown() {
  // The criteria must be complete before the base class reports the acceptance, as the callback
  // reads them at once.
  ControlsToCriteria();
  ReturnActivationToOwner();
  TfrmDropDownSize::AcceptDropDown();
}

void TfrmDrpDwnItemCrit::CancelDropDown() {
  // If the user has already moved to another window, this form is not active and the owner is not
  // pulled in front of that window. The edited controls are not copied to the criteria on this
  // path.
  if (Visible() && Active()) ReturnActivationToOwner();
  TfrmDropDownSize::CancelDropDown();
}

// Turns a pair of boxes into a filter value: both give 2, the first alone 0, the second alone 1.
// Neither would also give 1, but the mouse rule keeps one of them checked.
static uint8_t PairFilter(const ui::TCheckBox& first, const ui::TCheckBox& second) {
  if (first.Checked() && second.Checked()) return 2;
  return first.Checked() ? 0 : 1;
}

void TfrmDrpDwnItemCrit::ControlsToCriteria() {
  if (!Criteria) return;
  TItemLookCrit& c = *Criteria;
  // A fixed choice is written straight to the filter, so the disabled boxes have no say; only a
  // choice of 2 reads the pair.
  c.MakePurchFilter = c.MakePurchChoice <= 1 ? c.MakePurchChoice : PairFilter(*chxMfg, *chxPurch);
  c.StatusFilter = c.StatusChoice <= 1 ? c.StatusChoice : PairFilter(*chxActive, *chxInActive);
  c.IncludeOneOff = chxCustom->Checked();
  c.ContainsText = base::Trim(edtItemCd->Text());
  c.Description = base::Trim(edtDescription->Text());
  // No category arrives as Null, which becomes the empty text that AddFilterWhere takes as no
  // filter.
  const base::Variant category = cbxCategory->KeyValue();
  c.Category = category.IsNull() ? std::string() : category.AsString();
  c.Supplier = edtSupplier->Text();
  c.Manufacturer = edtManufacturer->Text();
  c.Customer = edtCustomer->Text();
  c.SupplierPart = edtSupplierPartNo->Text();
  c.ManufacturerPart = edtManufacturerPartNo->Text();
  c.CustomerPart = edtCustomerPartNo->Text();
}

void TfrmDrpDwnItemCrit::CriteriaToControls() {
  if (!Criteria) return;
  const TItemLookCrit& c = *Criteria;
  chxMfg->SetEnabled(c.MakePurchChoice == 2);
  chxPurch->SetEnabled(c.MakePurchChoice == 2);
  chxMfg->SetChecked(c.MakePurchFilter == 0 || c.MakePurchFilter == 2);
  chxPurch->SetChecked(c.MakePurchFilter == 1 || c.MakePurchFilter == 2);
  chxActive->SetEnabled(c.StatusChoice == 2);
  chxInActive->SetEnabled(c.StatusChoice == 2);
  chxActive->SetChecked(c.StatusFilter == 0 || c.StatusFilter == 2);
  chxInActive->SetChecked(c.StatusFilter == 1 || c.StatusFilter == 2);
  chxCustom->SetChecked(c.IncludeOneOff);
  edtItemCd->SetText(c.ContainsText);
  edtDescription->SetText(c.Description);
  // The reverse of the step in ControlsToCriteria: an empty category selects no row instead of
  // looking for a blank one.
  cbxCategory->SetKeyValue(c.Category.empty() ? base::Variant::Null() : base::Variant(c.Category));
  edtSupplier->SetText(c.Supplier);
  edtManufacturer->SetText(c.Manufacturer);
  edtCustomer->SetText(c.Customer);
  edtSupplierPartNo->SetText(c.SupplierPart);
  edtManufacturerPartNo->SetText(c.ManufacturerPart);
  edtCustomerPartNo->SetText(c.CustomerPart);
}

// The item code stays: a reset clears the filters around the search, not the search itself.
void TfrmDrpDwnItemCrit::btnResetClick() {
  if (!Criteria) return;
  // Saved first, because clearing the criteria and refilling the controls would blank the edit.
  // The text goes back into the control only and reaches the criteria when the form is accepted.
  const std::string itemCode = edtItemCd->Text();
  // Acts on the lookup's criteria at once, not just on the controls, and also empties the list of
  // excluded codes.
  Criteria->ClearSearchTexts();
  CriteriaToControls();
  edtItemCd->SetText(itemCode);
  edtDescription->SetText("");
  if (edtItemCd->CanFocus()) edtItemCd->SetFocus();
}

// Serves both pairs. As the box has not toggled yet, pressing the only checked one checks its
// partner first: with Active alone checked, a click ends with Inactive alone.
void TfrmDrpDwnItemCrit::chxPairMouseDown(ui::TCheckBox& pressed, ui::TCheckBox& other) {
  if (pressed.Checked() && !other.Checked()) other.SetChecked(true);
}

}  // namespace coreui
