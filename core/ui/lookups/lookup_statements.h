#pragma once
// The shape every list statement of a lookup criteria family shares.
#include <functional>

#include "core/data/sql/select_builder.h"

namespace coreui {

// COUNT(*) or the select list, then FROM and WHERE, and for a list its ORDER BY.
inline void BuildListStatement(core::TSelectBuilder& builder, bool count, const std::function<void()>& addSelect,
                               const std::function<void()>& addFrom, const std::function<void()>& addWhere,
                               const std::function<void()>& addOrderBy) {
  builder.Clear();
  if (count)
    builder.AddColumn("COUNT(*)");
  else
    addSelect();
  addFrom();
  addWhere();
  if (!count) addOrderBy();
}

}  // namespace coreui
