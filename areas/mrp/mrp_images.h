#pragma once
// The pictures the MRP and scheduling screens draw in their grid cells and buttons: one shared image list of
// 16 x 16 glyphs, drawn on first use (the program draws it at start-up).
#include <functional>

#include "core/ui/screens/stale_list_mark.h"
#include "platform/ui/model/control.h"

namespace ui {
class TGridColumn;
class TImageList;
}  // namespace ui

namespace mrp {

enum class TMrpImage : int {
  Dependencies,      // supply pegged to a demand: a chain link
  StockStatus,       // an item's stock status: a bar chart
  Error,             // a plan line with errors
  Warning,           // a plan line with warnings only
  Review,            // a plan line marked for review: a note
  Move,              // a line that moves to another level
  Available,         // material on hand
  Shortage,          // material short
  AvailableLater,    // material on hand, the job starts later
  ShortageLater,     // material short, the job starts later
  PriorityLate,      // a job that finishes after it is required: a red flag
  PriorityOnTime,    // a green flag
  Labor,             // labour posted: a worker
  RemDaysLate,       // remaining days beyond the required date: a red clock
  RemDaysOnTime,     // a green clock
  Refresh,           // the Refresh button
  RefreshLit,        // its blinking form while the list is stale
  Start,             // an analysis to start: a play mark
  Continue,          // an analysis in progress: a half-filled mark
  Complete,          // a completed item or analysis: a tick
  Cto,               // a configured-to-order job's dependencies
  Forecast,          // an item's forecast: a rising line
  LeadTimeTree,      // the lead days of an item's bill: a tree
  JobDays,           // the job days inquiry: a calendar
};
constexpr int MrpImageCount = 24;

class TMrpImages {
 public:
  TMrpImages() = delete;
  // The shared list; it lives until the program ends.
  static ui::TImageList& GetImageList();
  static int Index(TMrpImage image) { return static_cast<int>(image); }
  // The Refresh button's pictures while a list is stale.
  static coreui::TRefreshPictures RefreshPictures() {
    return {&GetImageList(), Index(TMrpImage::Refresh), Index(TMrpImage::RefreshLit)};
  }
};

// The column's cells draw the picture their value chooses (-1: none) in place of the number; keepText leaves
// the value's text beside it.
void ShowImageColumn(ui::TGridColumn* column, std::function<int(int value)> picture, bool keepText = false);
// An MRP review flag: 1 to be reviewed, 2 reviewed.
int ReviewPicture(int review);
// The picture for the value 1, none for any other value.
inline std::function<int(int)> WhenOne(TMrpImage image) {
  return [image](int value) { return value == 1 ? TMrpImages::Index(image) : -1; };
}

}  // namespace mrp
