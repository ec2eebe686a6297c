/*
 * Builds the SQL for the supplier, customer and manufacturer pop-up lookups and ties the filter
 * controls on their forms to it. Criteria objects hold the search text, excluded names and
 * filters, and turn them into statement pieces on one shared builder, so a step that empties the
 * WHERE has to run before the steps that add to it. Variants narrow a list by overriding small
 * steps such as AddExtraWhere or AddActiveFilter. The supplier forms mirror filter settings
 * between controls and criteria with a pair of copy methods; a value set on one side alone is lost
 * at the next copy from the other. Chosen values are read back from the result by field name.
 */
#include "core/ui/lookups/supplier_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/lookup_statements.h"
#include "core/ui/lookups/popdrp_intfc.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// The text starts empty, so a field that GetFieldText leaves unwritten reads as an empty string.
std::string LookupFieldText(TFrmPopDrpSQLLookup& lookup, const std::string& field) {
  std::string text;
  lookup.GetFieldText(field, text);
  return text;
}

// ---- TSupplierCrit

TSupplierCrit::TSupplierCrit() { MakeSortedNoDuplicates(ExcludedNames); }

// A destination of another criteria type gets the base part only. The check against this keeps the
// list from being assigned to itself. A new filter field has to be added here and in SameFilters,
// or copies lose it and differing filters compare as equal.
void TSupplierCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TSupplierCrit*>(&dest); d && d != this) {
    d->ExcludedNames.Assign(ExcludedNames);
    d->IncludeActive = IncludeActive;
    d->IncludeNonActive = IncludeNonActive;
  }
}

void TSupplierCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  // Exclusions go together with the search texts, so a caller that still needs them has to set
  // them again afterwards.
  ExcludedNames.Clear();
}

void TSupplierCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  IncludeActive = IncludeNonActive = true;
}

void TSupplierCrit::Clear() {
  TLookupCriteria::Clear();
  IncludeActive = IncludeNonActive = true;
}

bool TSupplierCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSupplierCrit*>(&other);
  return o && o->ExcludedNames == ExcludedNames && o->IncludeActive == IncludeActive &&
         o->IncludeNonActive == IncludeNonActive;
}

void TSupplierCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
  // The column is shown only with multiple currencies in use, but FCURRENCY is selected
  // regardless, so GetCurrency can read it either way.
  if (IsMultiCurrency()) AddColumn("FCURRENCY", "Currency").Width = 76;
}

// TERMSDESC has no visible column; it is selected for GetTerms.
void TSupplierCrit::AddSelectFields() {
  for (const char* c : {"S.SUPPNAME", "S.TRADINGNAME", "S.TERMSDESC", "S.FCURRENCY"}) Builder().AddColumn(c);
}

void TSupplierCrit::AddFrom() { Builder().AddFrom("SUPPLIER", "S"); }
void TSupplierCrit::AddOrderBy() { Builder().AddOrderBy("S.SUPPNAME"); }

// With both flags set no condition is added, so suppliers of every status are listed. With neither
// set the list holds suppliers whose status is something other than the two named ones; a null
// status fails both comparisons and stays out.
void TSupplierCrit::AddStatusFilter() {
  auto& b = Builder();
  if (IncludeActive && IncludeNonActive) return;
  if (IncludeActive)
    b.AddWhere("S.SUPPSTATUS = 'Active' ");
  else if (IncludeNonActive)
    b.AddWhere("S.SUPPSTATUS = 'Non-Active' ");
  else
    b.AddWhere("S.SUPPSTATUS <> 'Active' and S.SUPPSTATUS <> 'Non-Active' ");
}

void TSupplierCrit::AddExclusions() {
  const std::string notIn = NotInCondition("S.SUPPNAME", ExcludedNames);
  // With nothing to exclude the condition text is empty, and adding it would put an empty term in
  // the WHERE.
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

void TSupplierCrit::AddContainsWhere() {
  auto& b = Builder();
  // Emptying the WHERE has to come first, since it would wipe the status filter and anything else
  // added before it.
  b.SetWhereText({});
  AddStatusFilter();
  // Blank search text adds no name condition, so the list is then limited only by status,
  // exclusions and the variant's own condition.
  if (!base::Trim(ContainsText).empty()) {
    if (CaseSensitive)
      b.AddWhere("(S.SUPPNAME CONTAINING " + SqlStr(ContainsText) + " OR S.TRADINGNAME CONTAINING " +
                 SqlStr(ContainsText) + ")");
    else
      b.AddWhere("(S.SUPPNAME_UPPER CONTAINING " + SqlStr(GetContainsText()) + " OR S.TRADNAME_UPPER CONTAINING " +
                 SqlStr(GetContainsText()) + ")");
  }
  AddExclusions();
  AddExtraWhere();
}

void TSupplierCrit::AddKeyWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  AddStatusFilter();
  // Without case sensitivity the key is matched against the upper-case copy of the name column.
  b.AddWhere(BeginsWithCondition(CaseSensitive ? "S.SUPPNAME" : "S.SUPPNAME_UPPER", GetKeyText(), false));
  AddExclusions();
  AddExtraWhere();
}

// The key handed in is counted (not the last search text): a typed name is valid only when it exists.
void TSupplierCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  // The builder is emptied completely because it may still hold the columns and ordering of a list
  // statement. The status flags play no part in this count, while exclusions and the variant's
  // condition do, so a non-active supplier's name counts unless the variant rules it out.
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  b.AddFrom("SUPPLIER", "S");
  b.AddWhere("S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key)));
  AddExclusions();
  AddExtraWhere();
  sql = b.GetSQL();
}

// ---- Supplier variants

void TSuppNotSubCntrCrit::AddExtraWhere() {
  // One outside work center naming the supplier is enough to leave it out, whatever other work
  // centers it has.
  Builder().AddWhere(
      "(NOT EXISTS (SELECT WC.SUPPNAME FROM WORKCENTER WC WHERE WC.ISOUTSIDE = " + core::SqlBool(true) +
      " AND WC.SUPPNAME = S.SUPPNAME))");
  Builder().AddWhere("S.SUPPSTATUS = " + SqlStr("Active"));
}

void TSuppActiveOnlyCrit::AddExtraWhere() { Builder().AddWhere("S.SUPPSTATUS = " + SqlStr("Active")); }

void TSuppActivePOCrit::AssignTo(TLookupCriteria& dest) const {
  TSupplierCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TSuppActivePOCrit*>(&dest)) {
    d->LineKind = LineKind;
    d->OverdueOnly = OverdueOnly;
  }
}

bool TSuppActivePOCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSuppActivePOCrit*>(&other);
  return o && TSupplierCrit::SameFilters(other) && o->LineKind == LineKind && o->OverdueOnly == OverdueOnly;
}

// Limits the list to suppliers with an open line on an opened or printed order. LineKind 0 takes
// stock lines, 1 takes non-stock lines with a job number, and any other value takes non-stock
// lines without one; coalesce makes a null job number count as empty.
void TSuppActivePOCrit::AddExtraWhere() {
  std::string kind;
  if (LineKind == 0)
    kind = "d.TYPES = 'Stock'";
  else if (LineKind == 1)
    kind = "((coalesce(d.JOBNO,'') <> '') and (d.TYPES <> 'Stock'))";
  else
    kind = "((coalesce(d.JOBNO,'') = '') and (d.TYPES <> 'Stock'))";
  // The flags on a line may be null as well as 'T'; without the IS NULL tests, lines whose flag
  // was never set would drop out.
  std::string sql =
      "s.suppname in (   select     p.suppname   from     porder p   join     podetl d on d.ponum = p.ponum   "
      "where     p.status in ('Opened', 'Printed')     and (d.FINALDELI <> 'T' OR d.FINALDELI IS NULL)     "
      "and (d.CLOSED <> 'T' OR d.CLOSED IS NULL)     and " +
      kind + " ";
  // A line qualifies if today is past both its dates, or if it is expected today or later but
  // after the required date. With today as day 10, expected 5 and required 3 match the first part;
  // expected 20 and required 15 match the second; expected 20 and required 25 match neither.
  if (OverdueOnly) {
    // The date comes from the server, so the result does not depend on the workstation's clock.
    const std::string today = core::SqlDateTime(core::GetServerDate());
    sql += "  and ( "
           "       ( "
           "        " + today + " > d.PODETL_EXPDATE "
           "        and " + today + " > d.PODETL_REQDATE "
           "       ) OR ( "
           "        d.PODETL_EXPDATE >= " + today + " "
           "        and d.PODETL_EXPDATE > d.PODETL_REQDATE "
           "       ) "
           "      ) ";
  }
  sql += "  group by "
         "    p.suppname "
         ") ";
  Builder().AddWhere(sql);
}

void TSuppSrcItmCrit::AssignTo(TLookupCriteria& dest) const {
  TSupplierCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TSuppSrcItmCrit*>(&dest)) d->SourceItem = SourceItem;
}

bool TSuppSrcItmCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSuppSrcItmCrit*>(&other);
  return o && TSupplierCrit::SameFilters(other) && o->SourceItem == SourceItem;
}

void TSuppSrcItmCrit::AddSelectFields() {
  // This column must be added before the base columns, because AddOrderBy sorts by column position
  // 1. It holds the supplier's name on the row of the item's own supplier and null on the others.
  if (!SourceItem.empty())
    Builder().AddColumn("(SELECT I.SUPPLIER FROM ITEM I WHERE I.ITEMCODE = " + SqlStr(SourceItem) +
                        " AND I.SUPPLIER = S.SUPPNAME) DEF_SUPP");
  TSupplierCrit::AddSelectFields();
}

void TSuppSrcItmCrit::AddContainsWhere() {
  // The base method empties the WHERE, so the sourcing condition can only be added after it.
  TSupplierCrit::AddContainsWhere();
  if (SourceItem.empty()) return;
  Builder().AddWhere("S.SUPPNAME IN (SELECT XS.CORSNAME FROM XITEMCODES XS WHERE XS.XTYPE = " + SqlStr("Supplier") +
                     " AND XS.LINKCODE = " + SqlStr(SourceItem) + ")");
}

void TSuppSrcItmCrit::AddOrderBy() {
  // Only the item's own supplier has a value in column 1, so NULLS LAST puts it at the top and the
  // rest follow by name. If the item's supplier is B, then A, B and C are listed as B, A, C.
  if (!SourceItem.empty()) Builder().AddOrderBy("1 NULLS LAST");
  TSupplierCrit::AddOrderBy();
}

// ---- Supplier forms

TFrmPopDrpSuppLook::TFrmPopDrpSuppLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Supplier Lookup");
  pnlCtrls = coreui::NewBottomFilterPanel(this, "pnlCtrls", 22);
  chxActive = new ui::TCheckBox(this);
  chxActive->SetName("chxActive");
  chxActive->SetCaption("Active");
  chxInactive = new ui::TCheckBox(this);
  chxInactive->SetName("chxInactive");
  chxInactive->SetCaption("Inactive");
  int left = 7;
  // The boxes sit at 7 and 87. They start ticked and hidden, and CopyControlsToCriteria reads them
  // even while hidden, so a form that never shows them lists suppliers of every status.
  for (ui::TCheckBox* box : {chxActive, chxInactive}) {
    box->SetParent(pnlCtrls);
    box->SetBounds(left, 2, 70, 17);
    box->SetChecked(true);
    // The search hangs on the mouse event, so setting the tick from code, as
    // CopyCriteriaToControls does, does not start one.
    box->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxStatusMouseUp(); };
    box->Hide();
    left += 80;
  }
  pnlCtrls->Hide();
}

// The cast is to a reference, so criteria of an unrelated type raise std::bad_cast instead of
// giving a null pointer.
TSupplierCrit& TFrmPopDrpSuppLook::SuppCrit() { return dynamic_cast<TSupplierCrit&>(Criteria()); }

void TFrmPopDrpSuppLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  SuppCrit().IncludeActive = chxActive->Checked();
  SuppCrit().IncludeNonActive = chxInactive->Checked();
}

void TFrmPopDrpSuppLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  chxActive->SetChecked(SuppCrit().IncludeActive);
  chxInactive->SetChecked(SuppCrit().IncludeNonActive);
}

std::string TFrmPopDrpSuppLook::GetSupplierName() { return LookupFieldText(*this, "SUPPNAME"); }
std::string TFrmPopDrpSuppLook::GetTradingName() { return LookupFieldText(*this, "TRADINGNAME"); }
std::string TFrmPopDrpSuppLook::GetTerms() { return LookupFieldText(*this, "TERMSDESC"); }
std::string TFrmPopDrpSuppLook::GetCurrency() { return LookupFieldText(*this, "FCURRENCY"); }

// Replaces the earlier exclusions, unlike AddExcludedManufacturers, which adds to them.
void TFrmPopDrpSuppLook::SetExcludedSuppliers(const base::TStringList& names) {
  SuppCrit().ExcludedNames.Clear();
  for (int i = 0; i < names.Count(); ++i) SuppCrit().ExcludedNames.Add(names[i]);
}

// The panel shows as long as at least one control on it is visible, so it takes no room when
// empty. Call this after showing or hiding a control on it.
void TFrmPopDrpSuppLook::UpdateCtrlsPanel() {
  bool any = false;
  for (int i = 0; i < pnlCtrls->ControlCount(); ++i) any = any || pnlCtrls->Controls(i)->Visible();
  pnlCtrls->SetVisible(any);
}

void TFrmPopDrpSuppLook::ShowStatusBoxes(bool show) {
  chxActive->SetVisible(show);
  chxInactive->SetVisible(show);
  UpdateCtrlsPanel();
}

// Does nothing while a search is already running. Focus moves to the list only when rows were
// found, so an empty result leaves it where it was.
void TFrmPopDrpSuppLook::RerunForFilter() {
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpSuppLook::chxStatusMouseUp() { RerunForFilter(); }

void TFrmPopDrpSuppActivePO::CopyControlsToCriteria() {
  TFrmPopDrpSuppLook::CopyControlsToCriteria();
  auto& c = dynamic_cast<TSuppActivePOCrit&>(Criteria());
  c.LineKind = lineKind_;
  c.OverdueOnly = overdueOnly_;
}

void TFrmPopDrpSuppActivePO::CopyCriteriaToControls() {
  TFrmPopDrpSuppLook::CopyCriteriaToControls();
  auto& c = dynamic_cast<TSuppActivePOCrit&>(Criteria());
  lineKind_ = c.LineKind;
  overdueOnly_ = c.OverdueOnly;
}

// The criteria must be set before CopyCriteriaToControls, which reads lineKind_ back from them and
// would otherwise restore the old value. That copy also sets the status boxes from the criteria.
void TFrmPopDrpSuppActivePO::SetLineKind(uint8_t kind) {
  lineKind_ = kind;
  dynamic_cast<TSuppActivePOCrit&>(Criteria()).LineKind = kind;
  CopyCriteriaToControls();
}

void TFrmPopDrpSuppActivePO::SetOverdueOnly(bool on) {
  overdueOnly_ = on;
  dynamic_cast<TSuppActivePOCrit&>(Criteria()).OverdueOnly = on;
  CopyCriteriaToControls();
}

TPopDrpSuppSrcItmLook::TPopDrpSuppSrcItmLook(ui::TComponent* owner) : TFrmPopDrpSuppLook(owner) {
  pnlSrcItm = new ui::TPanel(this);
  pnlSrcItm->SetName("pnlSrcItm");
  pnlSrcItm->SetParent(this);
  pnlSrcItm->SetBounds(0, 0, Width(), 20);
  pnlSrcItm->BevelOuter = ui::TBevelCut::bvNone;
  pnlSrcItm->BevelInner = ui::TBevelCut::bvNone;
  pnlSrcItm->SetAlign(ui::TAlign::alBottom);
  chxSrcItem = new ui::TCheckBox(this);
  chxSrcItem->SetName("chxSrcItem");
  chxSrcItem->SetParent(pnlSrcItm);
  chxSrcItem->SetCaption("Sourced Item");
  // The box lines up with the search edit and stops 4 short of the panel's right edge: with a
  // panel 300 wide and the edit at 60 it is 236 wide and ends at 296. The anchors keep that gap
  // when the form is resized.
  chxSrcItem->SetBounds(edtSearch->Left(), 2, pnlSrcItm->Width() - edtSearch->Left() - 4, 17);
  chxSrcItem->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  chxSrcItem->OnClick = [this](ui::TComponent*) { RerunForFilter(); };
  pnlSrcItm->Hide();
}

// Offers the filter for an item and switches it on only if the item has supplier cross-references.
// For an item with none, the panel still shows its code, but the box is unticked and the criteria
// stay empty, so suppliers are not narrowed by source.
void TPopDrpSuppSrcItmLook::SetSourceItem(const std::string& itemCode) {
  sourceItem_ = base::Trim(itemCode);
  if (sourceItem_.empty()) {
    pnlSrcItm->Hide();
  } else {
    chxSrcItem->SetCaption("Sourced to '" + sourceItem_ + "'");
    pnlSrcItm->Show();
  }
  qryUtil.Close();
  qryUtil.SQL = "SELECT COUNT(*) FROM XITEMCODES XS WHERE XS.XTYPE = " + SqlStr("Supplier") +
                " AND XS.LINKCODE = " + SqlStr(sourceItem_);
  qryUtil.Open();
  // The count has to be read before the query is closed.
  const bool sourced = qryUtil.Fields(0).AsInteger() > 0;
  qryUtil.Close();
  dynamic_cast<TSuppSrcItmCrit&>(Criteria()).SourceItem = sourced ? sourceItem_ : std::string();
  // Brings the tick in line with the criteria; a stale tick would overwrite them at the next copy
  // from the controls.
  CopyCriteriaToControls();
}

void TPopDrpSuppSrcItmLook::CopyControlsToCriteria() {
  TFrmPopDrpSuppLook::CopyControlsToCriteria();
  // The tick counts only while the panel is visible, so a tick left over from an earlier item has
  // no effect once the panel is hidden.
  dynamic_cast<TSuppSrcItmCrit&>(Criteria()).SourceItem =
      pnlSrcItm->Visible() && chxSrcItem->Checked() ? sourceItem_ : std::string();
}

void TPopDrpSuppSrcItmLook::CopyCriteriaToControls() {
  TFrmPopDrpSuppLook::CopyCriteriaToControls();
  // The tick is derived from whether the criteria hold an item, so criteria with an empty item
  // untick the box without losing sourceItem_.
  chxSrcItem->SetChecked(!dynamic_cast<TSuppSrcItmCrit&>(Criteria()).SourceItem.empty());
}

// ---- TCustomerCrit

void TCustomerCrit::DefineColumns() {
  AddColumn("CUSTNAME", "Customer Name");
  AddColumn("TRADINGNAME", "Trading Name");
  if (IsMultiCurrency()) AddColumn("FCURRENCY", "Currency").Width = 76;
}

void TCustomerCrit::AddFrom() {
  Builder().AddFrom("CUST", "C");
  // A customer without a type is an ordinary customer, so the type joins from the left.
  Builder().AddJoin("CUSTTYPE CT", "CT.CUSTTYPE = cast(C.TYPES as varchar(8))", "LEFT JOIN");
}

void TCustomerCrit::AddWhere() {
  // The WHERE is emptied before anything is added, so a variant has to add its conditions after
  // calling this method.
  Builder().SetWhereText({});
  // The null test keeps customers for whom the left join found no type; comparing MAKEJOB_TYPE
  // alone would drop them.
  Builder().AddWhere("(CT.CUSTTYPE IS NULL OR CT.MAKEJOB_TYPE = " + SqlStr("F") + ")");
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
  AddActiveFilter();
}

void TCustomerCrit::AddContainsWhere() {
  if (base::Trim(ContainsText).empty()) return;
  Builder().AddWhere("(C.CUSTNAME CONTAINING " + SqlStr(ContainsText) + " OR C.TRADINGNAME CONTAINING " +
                     SqlStr(ContainsText) + ")");
}

void TCustomerCrit::AddKeyWhere() { Builder().AddWhere(BeginsWithCondition("C.CUSTNAME", GetKeyText())); }

// The statement's parts are passed as callbacks, and count tells BuildListStatement which form to
// build. Listing and counting thus share one FROM and one WHERE.
std::string TCustomerCrit::Build(bool count) {
  auto& b = Builder();
  BuildListStatement(
      b, count, [&b] { for (const char* c : {"C.CUSTNAME", "C.TRADINGNAME", "C.FCURRENCY"}) b.AddColumn(c); },
      [this] { AddFrom(); }, [this] { AddWhere(); }, [&b] { b.AddOrderBy("C.CUSTNAME"); });
  return b.GetSQL();
}

void TCustomerCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  // Both sides are upper-cased, so a name typed in another case still matches, but only as a whole
  // name.
  b.AddWhere("UPPER(C.CUSTNAME) = " + SqlStr(base::UpperCase(key)));
  AddActiveFilter();
  sql = b.GetSQL();
}

void TCustStmntCrit::AddWhere() {
  // Runs first because the base method empties the WHERE and would wipe the condition added below.
  TCustomerCrit::AddWhere();
  Builder().AddWhere("C.RSTATE = " + SqlStr("T"));
}

void TCustActiveOnlyCrit::AddActiveFilter() { Builder().AddWhere("C.CUSTSTATUS = " + SqlStr("Active")); }

TFrmPopDrpCustLook::TFrmPopDrpCustLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Customer Lookup");
}

std::string TFrmPopDrpCustLook::GetCustomerName() { return LookupFieldText(*this, "CUSTNAME"); }

// ---- TMfgCrit

TMfgCrit::TMfgCrit() { MakeSortedNoDuplicates(ExcludedNames); }

void TMfgCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TMfgCrit*>(&dest); d && d != this) d->ExcludedNames.Assign(ExcludedNames);
}

void TMfgCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  ExcludedNames.Clear();
}

bool TMfgCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TMfgCrit*>(&other);
  return o && o->ExcludedNames == ExcludedNames;
}

void TMfgCrit::DefineColumns() { AddColumn("MANUNAME", "Mfg Name"); }

void TMfgCrit::AddSelectFields() {
  Builder().AddColumn("M.MANUNAME");
  // MANUID has no visible column; it is only carried in the result.
  Builder().AddColumn("M.MANUID");
}

void TMfgCrit::AddFrom() { Builder().AddFrom("MANUFACTURERS", "M"); }
void TMfgCrit::AddOrderBy() { Builder().AddOrderBy("M.MANUNAME"); }

void TMfgCrit::AddExclusions() {
  const std::string notIn = NotInCondition("M.MANUNAME", ExcludedNames);
  if (!notIn.empty()) Builder().AddWhere(notIn);
}

void TMfgCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) Builder().AddWhere(ContainingCondition("M.MANUNAME", ContainsText));
  AddExclusions();
}

void TMfgCrit::AddKeyWhere() {
  Builder().AddWhere(BeginsWithCondition("M.MANUNAME", GetKeyText()));
  AddExclusions();
}

// Counts exact names regardless of case. An excluded manufacturer counts as zero even if it
// exists.
void TMfgCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("UPPER(M.MANUNAME) = " + SqlStr(base::UpperCase(key)));
  AddExclusions();
  sql = b.GetSQL();
}

TFrmPopDrpMfgLook::TFrmPopDrpMfgLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Manufacturer Lookup");
}

std::string TFrmPopDrpMfgLook::GetManufacturerName() { return LookupFieldText(*this, "MANUNAME"); }

// Adds to the names already excluded, so repeated calls build up until ClearSearchTexts empties
// the list.
void TFrmPopDrpMfgLook::AddExcludedManufacturers(const base::TStringList& names) {
  auto& c = dynamic_cast<TMfgCrit&>(Criteria());
  for (int i = 0; i < names.Count(); ++i) c.ExcludedNames.Add(names[i]);
}

}  // namespace coreui
