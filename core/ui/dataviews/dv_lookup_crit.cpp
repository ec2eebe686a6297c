#include "core/ui/dataviews/dv_lookup_crit.h"

namespace coreui {

void TDVGroupFilters::AddTo(core::TSelectBuilder& b) const {
  if (!DateColumn.empty())
    for (const std::string& c : DateGroupConditions(DateColumn, Date, DateOnly)) b.AddWhere(c);
  for (const auto& [column, controls] : Groups) {
    const std::string c = GroupCondition(column, controls);
    if (!c.empty()) b.AddWhere(c);
  }
}

}  // namespace coreui
