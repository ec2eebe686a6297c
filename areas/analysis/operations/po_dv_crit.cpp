#include "areas/analysis/operations/po_dv_crit.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_criteria.h"
#include "platform/base/strings.h"

namespace analysis::po_dv {

using coreui::DateGroupConditions;
using coreui::GroupCondition;
using coreui::IsSome;
using coreui::ReadDVFilter;
using coreui::TDVCritControls;
using coreui::TDVFilterMode;

using core::SqlStr;

std::string TPODVRefs::DateColumn(const std::string& poAlias) const {
  return Receipts ? "R.PO_RECEIPT_DT" : poAlias + ".RAISDATE";
}

void TPODVRefs::AddConditions(core::TSelectBuilder& b, const std::string& poAlias, TLevel upTo,
                              bool dateOnly) const {
  const std::string date = DateColumn(poAlias);
  for (const std::string& c : DateGroupConditions(date, Date, dateOnly)) b.AddWhere(c);
  std::vector<std::pair<std::string, const TDVCritControls*>> groups;
  if (upTo >= lvSupplier) groups.push_back({poAlias + ".SUPPNAME", &Supplier});
  if (upTo >= lvMfgr) groups.push_back({"PD.MANUFACTURER", &Mfgr});
  if (upTo >= lvPO) groups.push_back({"P.PONUM", &PO});
  for (const auto& [column, controls] : groups) {
    const std::string c = GroupCondition(column, *controls);
    if (!c.empty()) b.AddWhere(c);
  }
  AddStatus(b, poAlias);
}

void TPODVRefs::AddStatus(core::TSelectBuilder& b, const std::string& poAlias) const {
  if (!StatusCondition) return;
  const std::string c = StatusCondition(poAlias);
  if (!c.empty()) b.AddWhere(c);
}

void TPODVRefs::AddLineFrom(core::TSelectBuilder& b, const std::string& poAlias) const {
  if (!Receipts) {
    b.AddFrom("PORDER " + poAlias);
    b.AddJoin("PODETL PD", poAlias + ".PONUM = PD.PONUM", "JOIN");
    return;
  }
  b.AddFrom("PO_RECEIPTS R");
  b.AddJoin("PORECS PR", "PR.PORECEIPTNO = R.PORECEIPTNO", "JOIN");
  b.AddJoin("PORDER " + poAlias, poAlias + ".PONUM = PR.PONUM", "JOIN");
  b.AddJoin("PO_REC_RET RR", "RR.PORECS_RET_UNO = PR.UNIQFORREC", "LEFT JOIN");
  b.AddJoin("PODETL PD", "PD.UNIQU_ = PR.UNIQU_", "JOIN");
}

// ---- suppliers

void TSuppDVCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
}

void TSuppDVCrit::AddFrom() {
  auto& b = Builder();
  if (Refs.Receipts) {
    Refs.AddLineFrom(b, "P");
  } else {
    b.AddFrom("PORDER P");
    b.AddJoin("PODETL PD", "P.PONUM = PD.PONUM", "JOIN");
  }
  b.AddJoin("SUPPLIER S", "S.SUPPNAME = P.SUPPNAME", "JOIN");
}

// The supplier search clears the WHERE first: the groups' conditions follow it.
void TSuppDVCrit::AddWhere() {
  if (Mode == smContains)
    AddContainsWhere();
  else
    TSupplierCrit::AddKeyWhere();
  Refs.AddConditions(Builder(), "P", TPODVRefs::lvDate);
}

std::string TSuppDVCrit::KeyCondition(const std::string& key) const {
  return "S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key));
}

TFrmPopDrpSuppDVLook::TFrmPopDrpSuppDVLook(ui::TComponent* owner) : TPODVLook(owner) { ShowStatusBoxes(false); }

// ---- manufacturers

void TMfgrDVCrit::AddFrom() {
  auto& b = Builder();
  Refs.AddLineFrom(b, "PO");
  b.AddJoin("MANUFACTURERS M", "M.MANUNAME = PD.MANUFACTURER", "LEFT JOIN");
}

// Typed text does not narrow the list: the manufacturers of the matching lines are few.
void TMfgrDVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  Refs.AddConditions(b, "PO", TPODVRefs::lvSupplier);
  const TDVFilterMode own = ReadDVFilter(Refs.Mfgr).Mode;
  if (own == TDVFilterMode::fmOne || IsSome(own)) b.AddWhere("(coalesce(M.MANUNAME,'') <> '')");
  if (NamedOnly) b.AddWhere("(trim(coalesce(M.MANUNAME,'')) <> '')");
}

std::string MfgrKeyCondition(const std::string& key) {
  return "UPPER(M.MANUNAME) = " + SqlStr(base::UpperCase(key));
}

// ---- purchase orders

void TPODVCrit::AddFrom() {
  auto& b = Builder();
  if (Refs.Receipts) {
    Refs.AddLineFrom(b, "PO");
    b.AddJoin("SUPPLIER S", "S.SUPPNAME = PO.SUPPNAME", "JOIN");
  } else {
    b.AddFrom("PORDER PO");
    b.AddJoin("SUPPLIER S", "S.SUPPNAME = PO.SUPPNAME", "JOIN");
    b.AddJoin("PODETL PD", "PO.PONUM = PD.PONUM", "JOIN");
  }
}

void TPODVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  Refs.AddConditions(b, "PO", TPODVRefs::lvMfgr);
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

std::string POKeyCondition(const std::string& key) {
  return "PO.PONUM = " + SqlStr(base::UpperCase(key));
}

void TFrmPopDrpPODVLook::Prepare(TPODVCrit& c) {
  c.ClosedOffered = true;
  if (Refs().Receipts) c.Closed = true;
}

// ---- items

void TItemDVCrit::AddFrom() {
  auto& b = Builder();
  Refs.AddLineFrom(b, "P");
  b.AddJoin("ITEM I", "I.ITEMCODE = PD.REFERENCE", "JOIN");
}

void TItemDVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  b.AddWhere("PD.TYPES = 'Stock'");
  Refs.AddConditions(b, "P", TPODVRefs::lvPO);
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

std::string ItemKeyCountCondition(const std::string& normalisedKey) {
  return "I.ITEMCODE_UPPER = " + SqlStr(normalisedKey);
}

// ---- descriptors

void TDescDVCrit::AddFrom() {
  auto& b = Builder();
  Refs.AddLineFrom(b, "P");
  b.AddJoin("DESCRIPT D", "D.ID = PD.REFERENCE", "JOIN");
}

void TDescDVCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  b.AddWhere("PD.TYPES = 'Descriptor'");
  Refs.AddConditions(b, "P", TPODVRefs::lvPO);
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TDescDVCrit::BuildListSql() {
  TDescriptorCrit::BuildListSql();
  Builder().Distinct = true;
}

void TDescDVCrit::BuildListCountSql(std::string& sql) {
  BuildListSql();
  sql = coreui::DistinctCountSql(Builder(), "d.id");
}

void TDescDVCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct d.id)");
  AddFrom();
  b.AddWhere("UPPER(D.ID) = " + SqlStr(NormaliseCase(key)));
  AddKitSetCondition();
  sql = b.GetSQL();
}

TfrmPopDrpDescDVLook::TfrmPopDrpDescDVLook(ui::TComponent* owner) : TPODVLook(owner) {
  ExcludeKitSets = false;
  OnlyKitSets = false;
}

}  // namespace analysis::po_dv
