/*
 * Builds the SQL that searches suppliers and manufacturers for one item, leaving out names that
 * already have a card for it. Every statement starts by clearing the criteria's builder, then adds
 * columns, table and conditions; the count methods hand back the text, while the list methods
 * leave the statement in the builder. The item code is part of the filter, so it is copied and
 * compared along with the inherited criteria.
 */
#include "apps/bruldbupd/line_card_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace dbupd {

using core::SqlStr;

namespace {

// Names that already have a card of the type for the item are not offered.
std::string NoCardCondition(const std::string& itemCode, const char* xtype, const std::string& nameColumn) {
  // The subquery is tied to the outer row through nameColumn, which goes in as raw SQL and must be
  // a column with its alias, such as S.SUPPNAME. With a Supplier card for item A1 and name ACME,
  // ACME drops out for A1 but is still offered for other items.
  return "NOT EXISTS (select X.CORSNAME from XITEMCODES X where X.LINKCODE = " + SqlStr(itemCode) +
         " and X.XTYPE = '" + xtype + "' and X.CORSNAME = " + nameColumn + ")";
}

}  // namespace

// ---- suppliers

void TSuppUpdCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  coreui::TSupplierCrit::AssignTo(dest);
  // A destination of another criteria type takes over the inherited part only.
  if (auto* d = dynamic_cast<TSuppUpdCrit*>(&dest)) d->ItemCode = ItemCode;
}

void TSuppUpdCrit::BuildListCountSql(std::string& sql) {
  Builder().Clear();
  Builder().AddColumn("COUNT(distinct S.SUPPNAME)");
  AddFrom();
  AddWhere();
  sql = Builder().GetSQL();
}

void TSuppUpdCrit::BuildKeyListCountSql(std::string& sql) { BuildListCountSql(sql); }

void TSuppUpdCrit::BuildListSql() {
  Builder().Clear();
  Builder().AddColumn("S.SUPPNAME");
  Builder().AddColumn("S.TRADINGNAME");
  AddFrom();
  AddWhere();
  Builder().AddOrderBy("S.SUPPNAME");
}

void TSuppUpdCrit::BuildKeyListSql() { BuildListSql(); }

// Counts suppliers by their full name, whatever the case of the key. The card condition and
// ItemCode play no part here.
void TSuppUpdCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  Builder().Clear();
  Builder().AddColumn("COUNT(distinct S.SUPPNAME)");
  Builder().AddFrom("SUPPLIER", "S");
  Builder().AddWhere("S.SUPPNAME_UPPER = " + SqlStr(base::UpperCase(key)));
  sql = Builder().GetSQL();
}

void TSuppUpdCrit::DefineColumns() {
  AddColumn("SUPPNAME", "Supplier Name");
  AddColumn("TRADINGNAME", "Trading Name");
}

bool TSuppUpdCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSuppUpdCrit*>(&other);
  // The same search text for another item is a different search, since other names have cards
  // there.
  return o && coreui::TSupplierCrit::SameFilters(other) && o->ItemCode == ItemCode;
}

void TSuppUpdCrit::AddFrom() { Builder().AddFrom("SUPPLIER", "S"); }
void TSuppUpdCrit::AddKeyWhere() {
  Builder().AddWhere(coreui::BeginsWithCondition("S.SUPPNAME", base::UpperCase(KeyText)));
}
void TSuppUpdCrit::AddContainsWhere() {
  // Blank text adds no condition, so all names without a card are listed. Trimming serves this
  // test only; the search uses the text with its blanks.
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = SqlStr(base::UpperCase(ContainsText));
  Builder().AddWhere("(S.SUPPNAME_UPPER CONTAINING " + text + " OR S.TRADNAME_UPPER CONTAINING " + text + ")");
}

void TSuppUpdCrit::AddWhere() {
  // Empties the conditions first, so that those of an earlier build do not pile up. Mode then
  // picks one of the two texts, and the other is ignored.
  Builder().SetWhereText({});
  Builder().AddWhere(NoCardCondition(ItemCode, "Supplier", "S.SUPPNAME"));
  if (Mode == smBeginsWith)
    AddKeyWhere();
  else
    AddContainsWhere();
}

// ---- manufacturers

void TMfgUpdCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  coreui::TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TMfgUpdCrit*>(&dest)) d->ItemCode = ItemCode;
}

void TMfgUpdCrit::Build(bool count) {
  Builder().Clear();
  Builder().AddColumn(count ? "COUNT(distinct M.MANUNAME)" : "M.MANUNAME");
  AddFrom();
  AddWhere();
  // A count yields a single row, so only the list is sorted.
  if (!count) Builder().AddOrderBy("M.MANUNAME");
}

void TMfgUpdCrit::BuildListCountSql(std::string& sql) {
  Build(true);
  sql = Builder().GetSQL();
}
void TMfgUpdCrit::BuildKeyListCountSql(std::string& sql) { BuildListCountSql(sql); }
void TMfgUpdCrit::BuildListSql() { Build(false); }
void TMfgUpdCrit::BuildKeyListSql() { Build(false); }

void TMfgUpdCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  Builder().Clear();
  Builder().AddColumn("COUNT(distinct M.MANUNAME)");
  Builder().AddFrom("MANUFACTURERS", "M");
  // The name is upper-cased in the statement, to match the upper-cased key.
  Builder().AddWhere("UPPER(M.MANUNAME) = " + SqlStr(base::UpperCase(key)));
  sql = Builder().GetSQL();
}

void TMfgUpdCrit::DefineColumns() { AddColumn("MANUNAME", "Manufacturer"); }

bool TMfgUpdCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TMfgUpdCrit*>(&other);
  return o && coreui::TLookupCriteria::SameFilters(other) && o->ItemCode == ItemCode;
}

void TMfgUpdCrit::AddFrom() { Builder().AddFrom("MANUFACTURERS", "M"); }
void TMfgUpdCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty())
    Builder().AddWhere("UPPER(M.MANUNAME) CONTAINING " + SqlStr(base::UpperCase(ContainsText)));
}
void TMfgUpdCrit::AddKeyWhere() {
  Builder().AddWhere(coreui::BeginsWithCondition("M.MANUNAME", base::UpperCase(KeyText)));
}

// Follows the same order as the supplier search: clear, exclude names with a Manufacturer card,
// then apply the text that Mode selects.
void TMfgUpdCrit::AddWhere() {
  Builder().SetWhereText({});
  Builder().AddWhere(NoCardCondition(ItemCode, "Manufacturer", "M.MANUNAME"));
  if (Mode == smBeginsWith)
    AddKeyWhere();
  else
    AddContainsWhere();
}

// ---- the lookups

int TFrmPopDrpSuppUpdLook::RunSearch() {
  qryList.Close();
  return coreui::TFrmPopDrpSuppLook::RunSearch();
}

}  // namespace dbupd
