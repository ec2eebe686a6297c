#pragma once
// What the inventory lists share: the width of the characteristic columns they add at run time, and the
// page panel of paged lists.
#include <algorithm>
#include <string>
#include <vector>

#include "core/ui/grid/page_panel.h"

namespace inventory {

using coreui::MakePagePanel;
using coreui::PaginationHint;
using coreui::PlacePagePanel;
using coreui::TPageActions;
using coreui::TPagePanel;
using coreui::TPageState;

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
