/*
 * Turns the date group and the value groups of a criteria screen into SQL conditions, added to a
 * statement one by one or, when rows are given, as a single EXISTS.
 */
#include "core/ui/dataviews/dv_lookup_crit.h"

namespace coreui {

std::vector<std::string> TDVGroupFilters::Conditions() const {
  std::vector<std::string> conditions;
  if (!DateColumn.empty()) conditions = DateGroupConditions(DateColumn, Date, DateOnly);
  for (const auto& [column, controls] : Groups)
    if (std::string c = GroupCondition(column, controls); !c.empty()) conditions.push_back(std::move(c));
  return conditions;
}

std::string ExistsAmong(const std::string& rows, const std::vector<std::string>& conditions) {
  // Each condition is appended with AND, so rows must already contain its own WHERE clause.
  std::string sql = "EXISTS (SELECT 1 FROM " + rows;
  for (const std::string& c : conditions) sql += " AND " + c;
  return sql + ")";
}

void TDVGroupFilters::AddTo(core::TSelectBuilder& b, const std::string& rows) const {
  if (!rows.empty()) {
    b.AddWhere(ExistsAmong(rows, Conditions()));
    return;
  }
  for (const std::string& c : Conditions()) b.AddWhere(c);
}

}  // namespace coreui
