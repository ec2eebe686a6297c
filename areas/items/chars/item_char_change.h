#pragma once
// A change of the characteristics an item carries, as the add/remove screen collects it, and the poster
// that re-posts the item's stock for it. Stock is posted by the inventory area, which sits above the item
// master and installs the poster when the program starts.
#include <functional>
#include <string>
#include <vector>

#include "areas/items/chars/char_specs.h"
#include "platform/base/string_list.h"

namespace items {

struct TItemCharChange {
  std::string ItemCode;
  bool AddMode = true;
  TCharRecs Added;                     // add mode: the per-item definitions of the added characteristics
  std::vector<std::string> Removed;    // remove mode: the names taken off the item
  base::TStringList AssignStatements;  // ITEMUDF rows and the item's CHAR_ITEM_SERIAL rows
  base::TStringList PrintStatements;   // PRINTCHAR flags of characteristics that stay
};

// True when everything was posted; false when the user stopped or the posting failed (the poster shows
// the failure).
using TItemCharChangePoster = std::function<bool(TItemCharChange& change)>;
void SetItemCharChangePoster(TItemCharChangePoster poster);
bool ItemCharChangePosterInstalled();
// Without an installed poster the change is refused with the notice of a screen not in this build.
bool PostItemCharChange(TItemCharChange& change);

}  // namespace items
