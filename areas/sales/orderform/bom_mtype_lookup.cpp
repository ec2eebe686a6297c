/*
 * Looks up bills of material for manufactured items, filtered by kind, status, BOM type and method
 * status. TBOMByMTypeCrit holds the filters and turns them into the parts of one query;
 * TFrmPopDrpBOMLookByMItemType shows check boxes for some of them and hands the result row's
 * fields to its caller. The pop-up's setters and clicks end in CopyFlagsTo, which brings the
 * criteria in line with the boxes. While code changes the boxes, settingByOwner_ is up so that
 * their click handlers do not start a search.
 */
#include "areas/sales/orderform/bom_mtype_lookup.h"

#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace sales {

using coreui::TLookupCriteria;

// The extra filters are copied only when the target is of this type too; otherwise just the base
// part is. A new filter field has to be added here and in SameFilters, or it would be lost in
// copies or go unnoticed in comparisons.
void TBOMByMTypeCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TBOMByMTypeCrit*>(&dest); d && d != this) {
    d->OneOff = OneOff;
    d->CTO = CTO;
    d->Standard = Standard;
    d->Active = Active;
    d->InActive = InActive;
    d->BomTypes = BomTypes;
    d->MethodStatuses = MethodStatuses;
    d->KindsEnabled = KindsEnabled;
    d->StatusesEnabled = StatusesEnabled;
  }
}

// Only the status flags return to their defaults here; the kind flags, BOM types and method
// statuses keep their values, as they do in ResetSearch.
void TBOMByMTypeCrit::Clear() {
  TLookupCriteria::Clear();
  Active = true;
  InActive = false;
}

void TBOMByMTypeCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  Active = true;
  InActive = false;
}

// Criteria of another type make the cast give null, and the answer is then false. The enabled
// masks count as well, so two criteria with equal ticks but different enabled boxes are not the
// same.
bool TBOMByMTypeCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TBOMByMTypeCrit*>(&other);
  return o && TLookupCriteria::SameFilters(other) && o->OneOff == OneOff && o->CTO == CTO && o->Standard == Standard &&
         o->Active == Active && o->InActive == InActive && o->BomTypes == BomTypes &&
         o->MethodStatuses == MethodStatuses && o->KindsEnabled == KindsEnabled &&
         o->StatusesEnabled == StatusesEnabled;
}

// Lists just the visible columns; AddColumns selects more, which the pop-up's getters read by
// name.
void TBOMByMTypeCrit::DefineColumns() {
  AddColumn("ITEMCODE", "BOM Parent");
  AddColumn("BOM_DESCRIPT", "Description");
  AddColumn("METHOD", "Revision");
  AddColumn("UOM", "UM");
}

void TBOMByMTypeCrit::AddColumns() {
  auto& b = Builder();
  for (const char* c : {"I.ITEMCODE", "I.UOM", "I.CATEGORY", "I.MORP", "BM.METHOD", "BM.BOMMNO"}) b.AddColumn(c);
  // Marks the method named as default on the BOMLIST row. A null DEFAULTMETHOD matches nothing and
  // gives 'F'.
  b.AddColumnAs("CASE BL.DEFAULTMETHOD WHEN BM.METHOD THEN 'T' ELSE 'F' END", "DEFAULT_METHOD");
  b.AddColumn("BM.METHOD_STATUS");
  b.AddColumnAs(coreui::TBomUtils::GetMethodStatusSql("BL", "BM"), "METH_STAT_CUR_DESCR");
  b.AddColumn("BM.COMPBATCH");
  b.AddColumnAs("BL.DESCRIPT", "BOM_DESCRIPT");
  b.AddColumn("COALESCE(I.LEADTIME,0) LEADTIME");
  b.AddColumn("COALESCE(I.JOBDAYS,0) JOBDAYS");
}

// Inner joins leave out items that have no BOMLIST or BOMMASTER row. An item with one BOMLIST row
// and three BOMMASTER rows appears three times, once per method.
void TBOMByMTypeCrit::AddFrom() {
  auto& b = Builder();
  b.AddFrom("ITEM", "I");
  b.AddJoin("BOMLIST BL", "BL.PITEMCODE = I.ITEMCODE", "JOIN");
  b.AddJoin("BOMMASTER BM", "BM.BOMLNO = BL.BOMLNO", "JOIN");
}

void TBOMByMTypeCrit::AddContainsWhere() {
  // Blank search text adds no condition, so the other filters alone decide.
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = core::SqlStr(GetContainsText());
  Builder().AddWhere("(I.ITEMCODE CONTAINING " + text + " or I.DESCRIPT CONTAINING " + text + ")");
}

// Matches the start of the code against the upper-case column: a key of ab becomes LIKE 'AB%'. An
// empty key leaves just the percent sign and so does not narrow the list.
void TBOMByMTypeCrit::AddKeyWhere() {
  Builder().AddWhere("I.ITEMCODE_UPPER LIKE " + core::SqlStr(base::UpperCase(KeyText) + "%"));
}

// Packs the three ticks into a number, One-Off 4, CTO 2 and Standard 1, so One-Off with Standard
// gives 5. Cases 6 and 1 test MAKETOORDER alone, which agrees with the other cases only as long as
// an item with CUSTMADE 'T' also has MAKETOORDER 'T'.
std::string TBOMByMTypeCrit::KindCondition() const {
  const int ticked = (OneOff ? 4 : 0) | (CTO ? 2 : 0) | (Standard ? 1 : 0);
  switch (ticked) {
    case 7:
      return "";
    case 6:
      return "(I.MAKETOORDER = 'T') ";
    case 5:
      return "((I.CUSTMADE = 'T') or ((I.CUSTMADE = 'F') and (I.MAKETOORDER = 'F'))) ";
    case 4:
      return "(I.CUSTMADE = 'T') ";
    case 3:
      return "(I.CUSTMADE = 'F') ";
    case 2:
      return "((I.MAKETOORDER = 'T') and (I.CUSTMADE = 'F')) ";
    case 1:
      return "(I.MAKETOORDER = 'F') ";
    default:
      // With nothing ticked the condition contradicts itself on purpose, so the query returns no
      // rows instead of all of them.
      return "((I.MAKETOORDER = 'T') and (I.MAKETOORDER = 'F')) ";
  }
}

void TBOMByMTypeCrit::AddKindWhere() {
  auto& b = Builder();
  b.AddWhere("I.MORP = 'M'");
  // Both ticks need no condition. With neither, Active is false and the In-Active test is used.
  if (!(Active && InActive)) b.AddWhere(Active ? "I.ITEMSTATUS = 'Active'" : "I.ITEMSTATUS = 'In-Active'");
  b.AddWhere("BL.BOM_TYPE IN (" + coreui::TBomUtils::BomTypesToSqlList(BomTypes, true) + ")");
  b.AddWhere("BM.METHOD_STATUS IN (" + coreui::TBomUtils::MethodStatusesToSqlList(MethodStatuses, true) + ")");
  const std::string kinds = KindCondition();
  if (!kinds.empty()) b.AddWhere(kinds);
}

void TBOMByMTypeCrit::AddOrderBy() {
  Builder().AddOrderBy("I.ITEMCODE");
  // Within an item the default method gets 0 and the others 1, so the default comes first.
  Builder().AddOrderBy("CASE BL.DEFAULTMETHOD WHEN BM.METHOD THEN 0 ELSE 1 END");
}

// Asks for the exact code instead of a prefix, and adds the kind and status filters so that an
// item the list would hide is not counted either.
void TBOMByMTypeCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("I.ITEMCODE_UPPER = " + core::SqlStr(CaseSensitive ? key : base::UpperCase(key)));
  AddKindWhere();
}

// ---- The pop-up

TFrmPopDrpBOMLookByMItemType::TFrmPopDrpBOMLookByMItemType(ui::TComponent* owner) : coreui::TFrmPopDrpSQLLookup(owner) {
  SetCaption("BOM Lookup");
  pnlKinds = coreui::NewBottomFilterPanel(this, "pnlKinds", 24);
  int left = 4;
  auto box = [&](const char* name, const char* caption) {
    auto* b = ui::Create<ui::TCheckBox>(this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(pnlKinds);
    b->SetBounds(left, 2, 80, 20);
    left += 86;
    // Setting a tick from code may fire OnClick as well, so the handler acts only when the change
    // is the user's.
    b->OnClick = [this, b](ui::TComponent*) {
      if (!settingByOwner_) CheckBoxClicked(b);
    };
    return b;
  };
  chkOneOff = box("chkOneOff", "One-Off");
  chkCTO = box("chkCTO", "CTO");
  chkStandard = box("chkStandard", "Standard");
  chkActive = box("chkActive", "Active");
  chkInActive = box("chkInActive", "InActive");
  settingByOwner_ = true;
  // InActive stays unticked, in line with the defaults that Clear sets on the criteria.
  for (ui::TCheckBox* b : {chkOneOff, chkCTO, chkStandard, chkActive}) b->SetChecked(true);
  settingByOwner_ = false;
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpBOMLookByMItemType::CreateCriteria() {
  return coreui::NewCriteria<TBOMByMTypeCrit>();
}

// Copies the whole filter state, ticks, enabled masks and the two sets without boxes, into the
// criteria. The reference cast throws if the criteria are not the type made by CreateCriteria.
void TFrmPopDrpBOMLookByMItemType::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TBOMByMTypeCrit&>(criteria);
  c.OneOff = chkOneOff->Checked();
  c.CTO = chkCTO->Checked();
  c.Standard = chkStandard->Checked();
  c.Active = chkActive->Checked();
  c.InActive = chkInActive->Checked();
  c.BomTypes = bomTypes_;
  c.MethodStatuses = methodStatuses_;
  c.KindsEnabled = static_cast<uint8_t>((chkOneOff->Enabled() ? kKindOneOff : 0) | (chkCTO->Enabled() ? kKindCTO : 0) |
                                        (chkStandard->Enabled() ? kKindStandard : 0));
  c.StatusesEnabled =
      static_cast<uint8_t>((chkActive->Enabled() ? kStatusActive : 0) | (chkInActive->Enabled() ? kStatusInActive : 0));
}

// The reverse of CopyFlagsTo, but for the ticks only; the enabled states and the BOM type and
// method status sets stay as the pop-up has them.
void TFrmPopDrpBOMLookByMItemType::CopyCriteriaToControls() {
  coreui::TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  auto& c = dynamic_cast<TBOMByMTypeCrit&>(Criteria());
  settingByOwner_ = true;
  chkOneOff->SetChecked(c.OneOff);
  chkCTO->SetChecked(c.CTO);
  chkStandard->SetChecked(c.Standard);
  chkActive->SetChecked(c.Active);
  chkInActive->SetChecked(c.InActive);
  settingByOwner_ = false;
}

void TFrmPopDrpBOMLookByMItemType::BeforePopup() {
  coreui::TFrmPopDrpSQLLookup::BeforePopup();
  SetWidth(800);
}

// Enabling a box leaves its tick as it was, so a disabled box can still be ticked and still
// filter. No search is run here.
void TFrmPopDrpBOMLookByMItemType::SetKindsEnabled(uint8_t mask) {
  chkOneOff->SetEnabled(mask & kKindOneOff);
  chkCTO->SetEnabled(mask & kKindCTO);
  chkStandard->SetEnabled(mask & kKindStandard);
  CopyFlagsTo(Criteria());
}

// The flag keeps the ticks from each starting a search or triggering the fallback in
// CheckBoxClicked; the criteria are updated once at the end.
void TFrmPopDrpBOMLookByMItemType::SetKindsChecked(uint8_t mask) {
  settingByOwner_ = true;
  chkOneOff->SetChecked(mask & kKindOneOff);
  chkCTO->SetChecked(mask & kKindCTO);
  chkStandard->SetChecked(mask & kKindStandard);
  settingByOwner_ = false;
  CopyFlagsTo(Criteria());
}

void TFrmPopDrpBOMLookByMItemType::SetStatusesEnabled(uint8_t mask) {
  chkActive->SetEnabled(mask & kStatusActive);
  chkInActive->SetEnabled(mask & kStatusInActive);
  CopyFlagsTo(Criteria());
}

void TFrmPopDrpBOMLookByMItemType::SetStatusesChecked(uint8_t mask) {
  settingByOwner_ = true;
  chkActive->SetChecked(mask & kStatusActive);
  chkInActive->SetChecked(mask & kStatusInActive);
  settingByOwner_ = false;
  CopyFlagsTo(Criteria());
}

// No check box stands for this set, so the pop-up keeps it in a member and CopyFlagsTo passes it
// on each time.
void TFrmPopDrpBOMLookByMItemType::SetBomTypes(coreui::TSetOfBomType types) {
  bomTypes_ = types;
  CopyFlagsTo(Criteria());
}

void TFrmPopDrpBOMLookByMItemType::SetMethodStatuses(coreui::TBomMethodStatuses statuses) {
  methodStatuses_ = statuses;
  CopyFlagsTo(Criteria());
}

void TFrmPopDrpBOMLookByMItemType::CheckBoxClicked(ui::TCheckBox* box) {
  settingByOwner_ = true;
  const bool noKind = !chkOneOff->Checked() && !chkCTO->Checked() && !chkStandard->Checked();
  if (noKind && (box == chkOneOff || box == chkCTO) && chkStandard->Enabled()) chkStandard->SetChecked(true);
  if (noKind && box == chkStandard && chkCTO->Enabled()) chkCTO->SetChecked(true);
  const bool noStatus = !chkActive->Checked() && !chkInActive->Checked();
  if (noStatus && box == chkInActive && chkActive->Enabled()) chkActive->SetChecked(true);
  if (noStatus && box == chkActive && chkInActive->Enabled()) chkInActive->SetChecked(true);
  settingByOwner_ = false;
  CopyFlagsTo(Criteria());
  // Focus moves to the list only when the search found rows, so after an empty result the user
  // stays on the check box.
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

// This getter and those below read by the names and aliases given in AddColumns; renaming one
// there means changing it here.
std::string TFrmPopDrpBOMLookByMItemType::GetBomDescription() { return coreui::LookupFieldText(*this, "BOM_DESCRIPT"); }
std::string TFrmPopDrpBOMLookByMItemType::GetUom() { return coreui::LookupFieldText(*this, "UOM"); }
std::string TFrmPopDrpBOMLookByMItemType::GetCategory() { return coreui::LookupFieldText(*this, "CATEGORY"); }
double TFrmPopDrpBOMLookByMItemType::GetBomMethodKey() { return GetFieldFloat("BOMMNO"); }
double TFrmPopDrpBOMLookByMItemType::GetJobDays() { return GetFieldFloat("JOBDAYS"); }
int TFrmPopDrpBOMLookByMItemType::GetLeadTime() { return GetFieldInt("LEADTIME"); }
// The cast drops any fraction, so 2.9 would become 2.
int TFrmPopDrpBOMLookByMItemType::GetCompBatch() { return static_cast<int>(GetFieldFloat("COMPBATCH")); }

}  // namespace sales
