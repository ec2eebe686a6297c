/*
 * Hands a collected characteristic change to one installed callback, held in a function-local
 * static so that it is constructed on first use, even by an installer running during static
 * initialization.
 */
#include "areas/items/chars/item_char_change.h"

#include "areas/shell/mainwin/menu_commands.h"

namespace items {

namespace {
TItemCharChangePoster& Poster() {
  static TItemCharChangePoster poster;
  return poster;
}
}  // namespace

void SetItemCharChangePoster(TItemCharChangePoster poster) { Poster() = std::move(poster); }
bool ItemCharChangePosterInstalled() { return bool(Poster()); }

bool PostItemCharChange(TItemCharChange& change) {
  if (!Poster()) {
    shell::ShowScreenNotice("Item Characteristics", "TItemTransList");
    return false;
  }
  return Poster()(change);
}

}  // namespace items
