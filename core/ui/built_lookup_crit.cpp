/*
 * Assembles a lookup's SQL in one builder, cleared first on both paths; Mode picks the WHERE step,
 * and the counting forms swap the columns for COUNT(*) and leave out the ordering.
 */
#include "core/ui/built_lookup_crit.h"

namespace coreui {

std::string TBuiltLookupCrit::Build(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count)
    b.AddColumn("COUNT(*)");
  else
    AddColumns();
  AddFrom();
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
  AddKindWhere();
  if (!count) AddOrderBy();
  return b.GetSQL();
}

void TBuiltLookupCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddKeyCountWhere(key);
  sql = b.GetSQL();
}

}  // namespace coreui
