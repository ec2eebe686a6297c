#pragma once
// The pictures of the sales screens' grid cells and buttons: one shared image list of 16 x 16 glyphs, drawn
// on first use.
#include "core/ui/screens/stale_list_mark.h"

namespace ui {
class TImageList;
}

namespace sales {

enum class TSalesImage : int {
  AllocAll,      // every line to pick is covered by stock: a green tick
  AllocPartial,  // some are: a half-filled box
  AllocNone,     // none is: a red box
  Inquiry,       // the sales-order inquiry: a magnifier
  Allocation,    // the allocation detail: stacked boxes
  History,       // the picking history: a list
  StockStatus,   // an item's stock status: a bar chart
  Refresh,       // the Refresh button
  RefreshLit,    // its blinking form while the list is stale
};
constexpr int SalesImageCount = 9;

class TSalesImages {
 public:
  TSalesImages() = delete;
  static ui::TImageList& GetImageList();  // lives until the program ends
  static int Index(TSalesImage image) { return static_cast<int>(image); }
  static coreui::TRefreshPictures RefreshPictures() {
    return {&GetImageList(), Index(TSalesImage::Refresh), Index(TSalesImage::RefreshLit)};
  }
};

}  // namespace sales
