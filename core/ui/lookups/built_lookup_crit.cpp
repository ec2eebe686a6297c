#include "core/ui/lookups/built_lookup_crit.h"

#include "core/ui/lookups/lookup_statements.h"

namespace coreui {

std::string TBuiltLookupCrit::Build(bool count) {
  auto& b = Builder();
  BuildListStatement(
      b, count, [this] { AddColumns(); }, [this] { AddFrom(); },
      [this] {
        if (Mode == smContains)
          AddContainsWhere();
        else
          AddKeyWhere();
        AddKindWhere();
      },
      [this] { AddOrderBy(); });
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
