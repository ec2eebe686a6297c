/*
 * Builds the SQL that lists and counts descriptors, adds the price filter for sales items, and
 * lets one grid column switch between an item lookup and a descriptor lookup. Filter values live
 * both in the forms and in their criteria, and the Copy methods and setters carry them across. A
 * binding creates its lookups in CreateLookups and picks one in GetLookup from the current line's
 * kind, so calls that reach into a lookup, such as SetSupplier, need CreateLookups first.
 */
#include "core/ui/lookups/descriptor_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_statements.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TDescriptorCrit

// The kit-set flags change the rows listed: a change of them queries again.
void TDescriptorCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TDescriptorCrit*>(&dest); d && d != this) {
    d->ExcludeKitSets = ExcludeKitSets;
    d->OnlyKitSets = OnlyKitSets;
  }
}

bool TDescriptorCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TDescriptorCrit*>(&other);
  return o && o->ExcludeKitSets == ExcludeKitSets && o->OnlyKitSets == OnlyKitSets;
}

void TDescriptorCrit::DefineColumns() {
  AddColumn("ID", "Descriptor ID");
  AddColumn("DESCRIPT", "Description");
}

void TDescriptorCrit::AddFrom() { Builder().AddFrom("DESCRIPT", "D"); }

void TDescriptorCrit::AddKitSetCondition() {
  // ExcludeKitSets wins when both flags are set, and with neither set no condition is added. The
  // alias d in the subquery is the D given in AddFrom, so the two have to change together.
  if (ExcludeKitSets)
    Builder().AddWhere("not exists(select x.linkcode from XREFCODES x where x.linkcode = d.id and XTYPE ='KitSet')");
  else if (OnlyKitSets)
    Builder().AddWhere("exists(select x.linkcode from XREFCODES x where x.linkcode = d.id and XTYPE ='KitSet')");
}

// Both modes match the beginning of the ID.
void TDescriptorCrit::AddContainsWhere() {
  AddKitSetCondition();
  // A text of blanks adds no ID condition, so the list then shows the rows the remaining
  // conditions allow.
  if (!base::Trim(ContainsText).empty()) Builder().AddWhere(BeginsWithCondition("D.ID", GetContainsText()));
  AddExtraWhere();
}

void TDescriptorCrit::AddKeyWhere() {
  AddKitSetCondition();
  if (!base::Trim(KeyText).empty()) Builder().AddWhere(BeginsWithCondition("D.ID", GetKeyText()));
  AddExtraWhere();
}

void TDescriptorCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

// The same steps serve the rows and the count, so both see the same filters. UNIT and TYPES are
// selected although DefineColumns does not show them, because GetUnit and GetDescriptorType read
// them from the chosen row.
void TDescriptorCrit::BuildList(bool count) {
  auto& b = Builder();
  BuildListStatement(
      b, count, [&b] { for (const char* c : {"D.ID", "D.DESCRIPT", "D.UNIT", "D.TYPES"}) b.AddColumn(c); },
      [this] { AddFrom(); }, [this] { AddWhere(); }, [&b] { b.AddOrderBy("D.ID"); });
}

void TDescriptorCrit::BuildListCountSql(std::string& sql) {
  BuildList(true);
  sql = Builder().GetSQL();
}

// Counts the descriptors whose whole ID equals the key, ignoring case, where the lists match just
// the beginning: key "ab" counts AB but not AB1. The kit-set and extra conditions still apply, so
// a descriptor the list leaves out counts as 0.
void TDescriptorCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.SetWhereText({});
  b.AddWhere("UPPER(D.ID) = " + SqlStr(NormaliseCase(key)));
  AddKitSetCondition();
  AddExtraWhere();
  sql = b.GetSQL();
}

void TDescriptorActiveOnlyCrit::AddActiveFilter() { Builder().AddWhere("D.DESCRIPT_STATUS = 0"); }

// ---- TItemSalesLookCrit

TItemSalesLookCrit::TItemSalesLookCrit() { ComputeDefaultWhere(); }

void TItemSalesLookCrit::AssignTo(TLookupCriteria& dest) const {
  TItemLookCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TItemSalesLookCrit*>(&dest); d && d != this) d->BasePriceAboveZero = BasePriceAboveZero;
}

bool TItemSalesLookCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TItemSalesLookCrit*>(&other);
  return o && TItemLookCrit::SameFilters(other) && o->BasePriceAboveZero == BasePriceAboveZero;
}

// A reset turns the price filter back on instead of clearing it, the same state a new criteria
// starts in.
void TItemSalesLookCrit::ResetSearch() {
  TItemLookCrit::ResetSearch();
  BasePriceAboveZero = true;
}

void TItemSalesLookCrit::AddFilterWhere() {
  TItemLookCrit::AddFilterWhere();
  // In SQL a null price fails this comparison too, so items without a price drop out along with
  // those at 0.
  if (BasePriceAboveZero) Builder().AddWhere("I.PRICE > 0");
}

// ---- TFrmPopDrpDescriptor

TFrmPopDrpDescriptor::TFrmPopDrpDescriptor(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Descriptor Lookup");
}

void TFrmPopDrpDescriptor::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  SetCaseSensitive(false);
}

// A new criteria starts from the flags kept in the form, so they outlive the criteria object they
// were first set on.
std::unique_ptr<TLookupCriteria> TFrmPopDrpDescriptor::CreateCriteria() {
  auto c = NewCriteria<TDescriptorCrit>();
  c->ExcludeKitSets = ExcludeKitSets;
  c->OnlyKitSets = OnlyKitSets;
  return c;
}

std::string TFrmPopDrpDescriptor::GetDescriptorId() { return LookupFieldText(*this, "ID"); }
std::string TFrmPopDrpDescriptor::GetDescription() { return LookupFieldText(*this, "DESCRIPT"); }
std::string TFrmPopDrpDescriptor::GetDescriptorType() { return LookupFieldText(*this, "TYPES"); }
std::string TFrmPopDrpDescriptor::GetUnit() { return LookupFieldText(*this, "UNIT"); }

void TFrmPopDrpDescriptor::SetExcludeKitSets(bool on) {
  ExcludeKitSets = on;
  DescCrit().ExcludeKitSets = on;
}

void TFrmPopDrpDescriptor::SetOnlyKitSets(bool on) {
  OnlyKitSets = on;
  DescCrit().OnlyKitSets = on;
}

// The type decides FIXORVAR by an exact match: "SETUP" gives F, while "Setup" or an empty type
// gives V. The descriptor's ID goes into CITEMCODE, with INVTYPE set to D.
void TFrmPopDrpDescriptor::FillLineValues(core::TFieldNameVals& pairs) {
  const std::string type = GetDescriptorType();
  core::AddFieldNameValue(pairs, "INVTYPE", std::string("D"));
  core::AddFieldNameValue(pairs, "DESCTYPE", type);
  core::AddFieldNameValue(pairs, "FIXORVAR", std::string(type == "SETUP" ? "F" : "V"));
  core::AddFieldNameValue(pairs, "CITEMCODE", GetDescriptorId());
  core::AddFieldNameValue(pairs, "DESCRIPT", GetDescription());
  core::AddFieldNameValue(pairs, "UOM", GetUnit());
}

// ---- TFrmPopDrpItmPODtlLookup

TFrmPopDrpItmPODtlLookup::TFrmPopDrpItmPODtlLookup(ui::TComponent* owner) : TFrmPopDrpItemLookup(owner) {
  // The form is the owner and frees the box, which stays hidden until SetSupplierName supplies a
  // name.
  chxSupplier = new ui::TCheckBox(this);
  chxSupplier->SetName("chxSupplier");
  PlaceRightOfAdvanced(*chxSupplier, true);
  chxSupplier->SetCaption("");
  chxSupplier->Hide();
  chxSupplier->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxSupplierMouseUp();
  };
}

void TFrmPopDrpItmPODtlLookup::InitForm() {
  TFrmPopDrpItemLookup::InitForm();
  supplierName_.clear();
  supplierFilter_ = false;
}

// Works from the stored name and switch, not from the box, and then sets the box to match. If the
// switch comes on before the name, Supplier stays empty until SetSupplierName calls this again.
void TFrmPopDrpItmPODtlLookup::ApplySupplierFilter() {
  TItemLookCrit& c = ItemCrit();
  if (supplierFilter_)
    c.Supplier = supplierName_;
  else
    c.Supplier.clear();
  chxSupplier->SetChecked(supplierFilter_ && !supplierName_.empty());
}

void TFrmPopDrpItmPODtlLookup::SetSupplierName(const std::string& name) {
  supplierName_ = name;
  // Trimming is for the caption alone; the filter keeps the name as given, because
  // CopyControlsToCriteria and CopyCriteriaToControls compare it whole with the criteria's
  // Supplier.
  const std::string shown = base::Trim(name);
  chxSupplier->SetCaption(shown);
  chxSupplier->SetVisible(!shown.empty());
  ApplySupplierFilter();
}

void TFrmPopDrpItmPODtlLookup::SetSupplierFilter(bool on) {
  supplierFilter_ = on;
  ApplySupplierFilter();
}

void TFrmPopDrpItmPODtlLookup::ResetCriteria() {
  // The base reset comes first, since the purchase filter and the supplier are put on top of it.
  // The supplier follows supplierFilter_, so a box the user unticked is ticked again if the switch
  // is on and a name is set.
  TFrmPopDrpItemLookup::ResetCriteria();
  ItemCrit().MakePurchFilter = 1;
  ApplySupplierFilter();
}

void TFrmPopDrpItmPODtlLookup::CopyControlsToCriteria() {
  TFrmPopDrpItemLookup::CopyControlsToCriteria();
  TItemLookCrit& c = ItemCrit();
  // Unticking clears Supplier just when it holds this form's supplier; a different one stays. With
  // supplierName_ X1 and Supplier X2, an unticked box leaves X2 and a ticked one replaces it by
  // X1.
  if (chxSupplier->Checked()) {
    if (c.Supplier != supplierName_) c.Supplier = supplierName_;
  } else if (c.Supplier == supplierName_) {
    c.Supplier.clear();
  }
}

void TFrmPopDrpItmPODtlLookup::CopyCriteriaToControls() {
  TFrmPopDrpItemLookup::CopyCriteriaToControls();
  const TItemLookCrit& c = ItemCrit();
  // Without the empty test, an empty Supplier would equal an empty name and tick the box.
  chxSupplier->SetChecked(!supplierName_.empty() && c.Supplier == supplierName_);
}

void TFrmPopDrpItmPODtlLookup::chxSupplierMouseUp() {
  if (!IsSearchBusy()) RunSearch();
  chxAdvanced->SetChecked(ItemCrit().HasAdvancedFilters());
}

// ---- TFrmPopDrpItmSalesLookup

TFrmPopDrpItmSalesLookup::TFrmPopDrpItmSalesLookup(ui::TComponent* owner) : TFrmPopDrpItemLookup(owner) {
  chxBasePrice = new ui::TCheckBox(this);
  chxBasePrice->SetName("chxBasePrice");
  chxBasePrice->SetCaption("Base Price > 0");
  chxBasePrice->SetBounds(0, 0, 100, 17);
  PlaceRightOfAdvanced(*chxBasePrice, false);
  chxBasePrice->SetChecked(true);
  chxBasePrice->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    chxCritMouseUp();
  };
}

void TFrmPopDrpItmSalesLookup::InitForm() { TFrmPopDrpItemLookup::InitForm(); }

std::unique_ptr<TLookupCriteria> TFrmPopDrpItmSalesLookup::CreateCriteria() {
  auto c = NewCriteria<TItemSalesLookCrit>();
  c->ExcludeMakeToOrder = ExcludeMakeToOrder;
  c->ExcludePhantoms = ExcludePhantoms;
  c->BasePriceAboveZero = true;
  return c;
}

void TFrmPopDrpItmSalesLookup::CopyControlsToCriteria() {
  TFrmPopDrpItemLookup::CopyControlsToCriteria();
  SalesCrit().BasePriceAboveZero = chxBasePrice->Checked();
}

void TFrmPopDrpItmSalesLookup::CopyCriteriaToControls() {
  TFrmPopDrpItemLookup::CopyCriteriaToControls();
  chxBasePrice->SetChecked(SalesCrit().BasePriceAboveZero);
}

// ---- TPopDrpItmDsc

void TPopDrpItmDsc::CreateLookups() {
  CreateItemLookup();
  DescriptorLookup = CreateLookup<TFrmPopDrpDescriptorActiveOnly>();
  HookOwner();
}

void TPopDrpItmDsc::CreateItemLookup() { ItemLookup = CreateLookup<TFrmPopDrpItemLookup>(); }

void TPopDrpItmDsc::HookOwner() {
  if (auto* form = dynamic_cast<ui::TForm*>(Owner())) HookOwnerForm(form);
}

// Walks from the bound column over its field and dataset to the kind field, and a gap anywhere on
// the way means no lookup. The text is compared exactly, so "stock" gets none.
TFrmPopDrpSQLLookup* TPopDrpItmDsc::GetLookup() const {
  ui::TGridColumn* column = BoundColumn();
  db::TField* columnField = column ? column->Field() : nullptr;
  db::TDataSet* lines = columnField ? columnField->DataSet() : nullptr;
  db::TField* kind = lines && !KindField.empty() ? lines->FindField(KindField) : nullptr;
  if (!kind) return nullptr;
  const std::string text = kind->AsString();
  if (text == "Stock") return StockLookup();
  if (text == "Descriptor") return DescriptorLookup;
  return nullptr;
}

bool TPopDrpItmDsc::IsDropDownSuppressed() {
  bool suppress = false;
  if (OnSuppress) OnSuppress(*this, suppress);
  return suppress;
}

void TPopDrpItmDsc::BindGridColumn(ui::TGridColumn* column, const std::string& kindField) {
  BindColumn(column);
  KindField = kindField;
}

void TPopDrpItmDsc::SetExcludeKitSets(bool on) {
  // Before CreateLookups there is no descriptor lookup and the call is dropped, not remembered.
  if (DescriptorLookup) DescriptorLookup->SetExcludeKitSets(on);
}

namespace {
// Overwrites tag in every case: an unbound column or a missing field leaves it empty, not at its
// former value.
void FieldRowTag(ui::TGridColumn* column, const char* name, std::string& tag) {
  db::TField* columnField = column ? column->Field() : nullptr;
  db::TDataSet* lines = columnField ? columnField->DataSet() : nullptr;
  db::TField* field = lines ? lines->FindField(name) : nullptr;
  tag = field ? field->AsString() : std::string();
}
}  // namespace

// ---- TPopDrpItmDscPODtl

void TPopDrpItmDscPODtl::CreateItemLookup() {
  auto* lookup = CreateLookup<TFrmPopDrpItmPODtlLookup>();
  lookup->ExcludePhantoms = true;
  ItemLookup = lookup;
}

void TPopDrpItmDscPODtl::GetRowTag(std::string& tag) { FieldRowTag(BoundColumn(), "UNIQU_", tag); }
std::string TPopDrpItmDscPODtl::GetSupplier() const { return POLookup().SupplierName(); }
void TPopDrpItmDscPODtl::SetSupplier(const std::string& name) { POLookup().SetSupplierName(name); }
void TPopDrpItmDscPODtl::SetSupplierFilter(bool on) { POLookup().SetSupplierFilter(on); }

// ---- TPopDrpItmDscGarage

void TPopDrpItmDscGarage::CreateItemLookup() {
  SalesItemLookup = CreateLookup<TFrmPopDrpItmSalesLookup>();
  SalesItemLookup->ExcludePhantoms = true;
  PlainItemLookup = CreateLookup<TFrmPopDrpItemLookup>();
  PlainItemLookup->ExcludeMakeToOrder = true;
  PlainItemLookup->ExcludePhantoms = true;
  // The base's ItemLookup points at the plain lookup, but GetLookup goes through StockLookup,
  // which reads UseSalesLookup on each call, so switching it needs no new lookups.
  ItemLookup = PlainItemLookup;
}

TFrmPopDrpItemLookup* TPopDrpItmDscGarage::StockLookup() const {
  return UseSalesLookup ? static_cast<TFrmPopDrpItemLookup*>(SalesItemLookup) : PlainItemLookup;
}

void TPopDrpItmDscGarage::GetRowTag(std::string& tag) { FieldRowTag(BoundColumn(), "JOBDETNO", tag); }

// ---- TPopDrpItmDscSalesKitComponent

void TPopDrpItmDscSalesKitComponent::CreateItemLookup() {
  ItemLookup = CreateLookup<TFrmPopDrpItemLookup>();
  ItemLookup->ExcludeMakeToOrder = false;
  ItemLookup->ExcludePhantoms = true;
}

void TPopDrpItmDscSalesKitComponent::GetRowTag(std::string& tag) { FieldRowTag(BoundColumn(), "UNUM", tag); }

}  // namespace coreui
