#pragma once
// What the inventory lists share: the hint of the page panel of paged lists, and the width of the
// characteristic columns they add at run time.
#include <algorithm>
#include <string>
#include <vector>

namespace inventory {

inline std::string PaginationHint(bool paginate, int pageSize) {
  const std::string tail = "\r\n-----------------------\r\n(right click to modify)";
  if (paginate) return "Pagination: On\r\nPage Size: " + std::to_string(pageSize) + tail;
  return "Pagination: Off" + tail;
}

// Two thirds of the caption in widths of "W", kept between 8 and 20 of them.
inline int CharColumnWidth(const std::string& caption, int widthOfW = 8) {
  const int width = widthOfW * static_cast<int>(caption.size()) * 2 / 3;
  return std::clamp(width, 8 * widthOfW, 20 * widthOfW);
}

// A characteristic of an item as the lists show it: its ledger column, its caption and its type name.
struct TItemCharColumn {
  std::string Column, Caption, CharType;
};
std::vector<TItemCharColumn> ItemCharColumns(const std::string& itemCode);

}  // namespace inventory
