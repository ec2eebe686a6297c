/*
 * Turns the table, alias and column names supplied by Columns() into the list, count and exact-key
 * statements of a code table. List and count share AddFrom and AddWhere, so the count covers the
 * same rows as the list. The search mode, not the method called, picks the condition.
 */
#include "core/ui/lookups/code_list_crit.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace coreui {

void TCodeListCrit::AddFrom() {
  Builder().AddFrom(Columns().Table, Columns().Alias);
}

// Blank text leaves only the variant's condition, or no WHERE at all if that is empty too.
void TCodeListCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) {
    const std::string q = core::SqlStr(ContainsText);
    Builder().AddWhere("(" + Qualified(Columns().Key) + " CONTAINING " + q +
                       " OR " + Qualified(Columns().Description) +
                       " CONTAINING " + q + ")");
  }
  if (!Columns().Condition.empty())
    Builder().AddWhere(Columns().Condition);
}

void TCodeListCrit::AddKeyWhere() {
  Builder().AddWhere("UPPER(" + Qualified(Columns().Key) + ") LIKE " +
                     core::SqlStr(GetKeyText() + "%"));
  if (!Columns().Condition.empty())
    Builder().AddWhere(Columns().Condition);
}

void TCodeListCrit::AddWhere() {
  // Starts from an empty WHERE, so conditions from an earlier call do not pile up.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TCodeListCrit::BuildCount(std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  sql = b.GetSQL();
}

// Leaves the statement in the builder instead of returning it.
void TCodeListCrit::BuildList() {
  auto &b = Builder();
  b.Clear();
  b.AddColumn(Qualified(Columns().Key));
  b.AddColumn(Qualified(Columns().Description));
  AddFrom();
  AddWhere();
  b.AddOrderBy(Qualified(Columns().Key));
}

void TCodeListCrit::BuildKeyCountSql(const std::string &key, std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("UPPER(" + Qualified(Columns().Key) + ") = " + core::SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

void TCodeListCrit::DefineColumns() {
  AddColumn(Columns().Key, Columns().KeyCaption);
  AddColumn(Columns().Description, Columns().DescriptionCaption);
}

} // namespace coreui
