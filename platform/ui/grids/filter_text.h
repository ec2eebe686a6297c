#pragma once
// The rule of a grid's filter row, for what must show the rows a grid shows.
#include <string_view>

namespace ui {

// SQL LIKE without regard to case: '%' any run, '_' one character.
bool LikeMatches(std::string_view text, std::string_view pattern);
// A filter text with '%' or '_' is a pattern; one without them matches values that start with it.
bool FilterTextMatches(std::string_view text, std::string_view filterText);

}  // namespace ui
