#include "areas/analysis/operations/char_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/lookup_statements.h"
#include "platform/base/strings.h"

namespace analysis {

using coreui::BuildListStatement;
using coreui::TLookupCriteria;

// ---- TCHarIDCrit

void TCHarIDCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TCHarIDCrit*>(&dest); d && d != this) d->IncludeInactive = IncludeInactive;
}

void TCHarIDCrit::BuildListCountSql(std::string& sql) {
  BuildListStatement(Builder(), true, {}, [this] { AddFrom(); }, [this] { AddWhere(); }, {});
  sql = Builder().GetSQL();
}

void TCHarIDCrit::BuildListSql() {
  BuildListStatement(
      Builder(), false,
      [this] {
        Builder().AddColumn("I.CHARNAME");
        Builder().AddColumn("I.DESCRIPT");
      },
      [this] { AddFrom(); }, [this] { AddWhere(); }, [this] { Builder().AddOrderBy("I.CHARNAME"); });
}

void TCHarIDCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("I.CHARNAME = " + core::SqlStr(key));
  sql = b.GetSQL();
}

void TCHarIDCrit::DefineColumns() {
  AddColumn("CHARNAME", "Characteristic ID").Width = 200;
  AddColumn("DESCRIPT", "Description");
}

void TCHarIDCrit::ResetSearch() {
  TLookupCriteria::ResetSearch();
  IncludeInactive = false;
}

void TCHarIDCrit::Clear() {
  TLookupCriteria::Clear();
  IncludeInactive = false;
}

bool TCHarIDCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TCHarIDCrit*>(&other);
  return TLookupCriteria::SameFilters(other) && o && o->IncludeInactive == IncludeInactive;
}

void TCHarIDCrit::AddFrom() { Builder().AddFrom("ITEMCHAR", "I"); }

void TCHarIDCrit::AddNameRules(const std::string& text) {
  auto& b = Builder();
  if (!IncludeInactive) b.AddWhere("STATUS = " + core::SqlStr("A"));
  const std::string t = base::Trim(text);
  if (!t.empty()) b.AddWhere("UPPER(I.CHARNAME) LIKE " + core::SqlStr(base::UpperCase(t) + "%"));
}

void TCHarIDCrit::AddFilterWhere() { AddNameRules(ContainsText); }
void TCHarIDCrit::AddKeyWhere() { AddNameRules(KeyText); }

void TCHarIDCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddFilterWhere();
  else
    AddKeyWhere();
}

// ---- TCHarValueCrit

void TCHarValueCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TCHarValueCrit*>(&dest); d && d != this) {
    d->CharName = CharName;
    d->ItemCode = ItemCode;
  }
}

std::string TCHarValueCrit::CharColumn() const {
  const std::string name = base::Trim(CharName);
  if (!core::IsPlainIdentifier(name))
    throw coreui::EPopDropSQLLookupException("\"" + name + "\" is not a characteristic");
  return name;
}

void TCHarValueCrit::BuildListCountSql(std::string& sql) {
  BuildListStatement(Builder(), true, {}, [this] { AddFrom(); }, [this] { AddWhere(); }, {});
  sql = Builder().GetSQL();
}

void TCHarValueCrit::BuildListSql() {
  auto& b = Builder();
  b.Clear();
  b.Distinct = true;
  b.AddColumn("cast(substring(IH." + CharColumn() + " from 1 for 20) as varchar(20)) CHAR_VALUE");
  AddFrom();
  AddWhere();
  b.AddOrderBy("1");
}

void TCHarValueCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("IH." + CharColumn() + " = " + core::SqlStr(key));
  if (!base::Trim(ItemCode).empty()) b.AddWhere("IH.ITEMCODE = " + core::SqlStr(ItemCode));
  sql = b.GetSQL();
}

void TCHarValueCrit::DefineColumns() { AddColumn("CHAR_VALUE", "Characteristic Value").Width = 300; }

bool TCHarValueCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TCHarValueCrit*>(&other);
  return TLookupCriteria::SameFilters(other) && o && o->CharName == CharName && o->ItemCode == ItemCode;
}

void TCHarValueCrit::AddFrom() { Builder().AddFrom("ITEMH", "IH"); }

void TCHarValueCrit::AddWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  if (!base::Trim(CharName).empty()) b.AddWhere("IH." + CharColumn() + " is not null");
  if (!base::Trim(ItemCode).empty()) b.AddWhere("IH.ITEMCODE = " + core::SqlStr(base::Trim(ItemCode)));
}

// ---- the pop-ups

TFrmPopDrpCharIDLook::TFrmPopDrpCharIDLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Characteristic IDs");
  pnlCtrls = coreui::NewBottomFilterPanel(this, "pnlCtrls", 22);
  chxInactives = coreui::NewIncludeInactiveBox(this, pnlCtrls, 110, [this] { chxCritMouseUp(); });
}

void TFrmPopDrpCharIDLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  pnlCtrls->Hide();
  chxInactives->Hide();
  SetCaseSensitive(false);
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpCharIDLook::CreateCriteria() { return coreui::NewCriteria<TCHarIDCrit>(); }

void TFrmPopDrpCharIDLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  if (auto* c = dynamic_cast<TCHarIDCrit*>(&Criteria())) c->IncludeInactive = chxInactives->Checked();
}

void TFrmPopDrpCharIDLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  if (auto* c = dynamic_cast<TCHarIDCrit*>(&Criteria())) chxInactives->SetChecked(c->IncludeInactive);
}

void TFrmPopDrpCharIDLook::chxCritMouseUp() {
  if (IsSearchBusy()) return;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

TFrmPopDrpCharValueLook::TFrmPopDrpCharValueLook(ui::TComponent* owner) : TFrmPopDrpCharIDLook(owner) {
  SetCaption("Characteristic Values");
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpCharValueLook::CreateCriteria() {
  auto c = coreui::NewCriteria<TCHarValueCrit>();
  c->CharName = CharName;
  c->ItemCode = ItemCode;
  return c;
}

void TFrmPopDrpCharValueLook::CopyControlsToCriteria() {
  TFrmPopDrpSQLLookup::CopyControlsToCriteria();
  if (auto* c = dynamic_cast<TCHarValueCrit*>(&Criteria())) {
    c->CharName = CharName;
    c->ItemCode = ItemCode;
  }
}

void TFrmPopDrpCharValueLook::CopyCriteriaToControls() { TFrmPopDrpSQLLookup::CopyCriteriaToControls(); }

}  // namespace analysis
