#pragma once
// The search of the service screens' lists: the typed text anywhere in any of the columns, in the case as
// typed, bound as the value TEXT; its own % and _ are matched as themselves.
#include <functional>
#include <string>
#include <vector>

#include "core/data/modules/vyx_utils.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace service {

inline constexpr int kSearchTextWidth = 1000;

// The condition, in brackets, over the columns.
inline std::string SearchCondition(const std::vector<std::string>& columns) {
  std::string sql;
  for (const std::string& column : columns)
    sql += (sql.empty() ? "(" : " or ") + column + " like cast(:TEXT as varchar(" + std::to_string(kSearchTextWidth) +
           ")) escape '^'";
  return sql + ")";
}

// The value TEXT takes.
inline std::string SearchPattern(const std::string& text) {
  return core::TVyxUtils::MakeLikePattern(text, true, kSearchTextWidth);
}

// The panel along the top of a list page: "Search for the following text", its box and "&Refresh"; Enter in
// the box refreshes as the button does.
ui::TPanel* BuildSearchPanel(ui::TComponent* owner, ui::TWinControl* parent, ui::TEdit*& box, ui::TButton*& refresh,
                             std::function<void()> onRefresh);

}  // namespace service
