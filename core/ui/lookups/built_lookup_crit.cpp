/*
 * Assembles lookup statements in the shared builder by calling the hooks of the derived criteria
 * in a fixed order. The finished list statement stays in the builder as well as being returned,
 * which is why the list overrides can ignore the result. Each build replaces the one before.
 */
#include "core/ui/lookups/built_lookup_crit.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_statements.h"
#include "platform/base/strings.h"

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
        // Applies in both search modes. The exact-key count does not call this hook, so a kind
        // that needs the condition there adds it in AddKeyCountWhere.
        AddKindWhere();
      },
      [this] { AddOrderBy(); });
  return b.GetSQL();
}

std::string TSearchStepsCrit::BuildSteps(bool contains, bool count) {
  auto& b = Builder();
  BuildListStatement(
      b, count, [this] { AddSelectFields(); }, [this] { AddFrom(); },
      [this, contains] { contains ? AddContainsWhere() : AddKeyWhere(); }, [this] { AddOrderBy(); });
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

void TKeyedLookupCrit::AddColumns() {
  for (const std::string& column : table_->Columns) Builder().AddColumn(column);
}

void TKeyedLookupCrit::AddFrom() { Builder().AddFrom(table_->Table, table_->Alias); }

// Blank or all-space text adds no text condition, so the filters alone decide the list.
void TKeyedLookupCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) {
    const std::string text = core::SqlStr(GetContainsText());
    Builder().AddWhere("(" + table_->KeyColumn + " CONTAINING " + text + " or " + table_->OtherColumn +
                       " CONTAINING " + text + ")");
  }
  AddContainsFilters();
  AddKeyFilters();
}

// AddContainsFilters is left out, so a key search can find rows that a contains search filters
// away.
void TKeyedLookupCrit::AddKeyWhere() {
  Builder().AddWhere(BeginsWithCondition(table_->KeyColumn, GetKeyText()));
  AddKeyFilters();
}

void TKeyedLookupCrit::AddOrderBy() { Builder().AddOrderBy(table_->KeyColumn); }

// Both sides are upper-cased: key ab1 is compared as AB1.
void TKeyedLookupCrit::AddKeyCountWhere(const std::string& key) {
  Builder().AddWhere("UPPER(" + table_->KeyColumn + ") = " + core::SqlStr(base::UpperCase(key)));
  AddKeyFilters();
}

}  // namespace coreui
