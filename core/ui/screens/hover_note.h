#pragma once
// A note that explains why something cannot be done: an information picture beside the control, and a panel
// of text lines that shows 10 pixels below the picture while the mouse is over it.
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"

namespace coreui {

struct THoverNote {
  ui::TImage* Image = nullptr;
  ui::TPanel* Note = nullptr;
};

// The picture "img" + name at left,top of parent (16 x 16) and its hidden note "pnl" + name: a bold title (none
// when empty) over the lines, left-aligned with the picture or, with alignRight, right-aligned with it.
THoverNote MakeHoverNote(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                         const std::string& title, const std::vector<std::string>& lines, int width,
                         bool alignRight = false);

// Places the note 10 pixels below the anchor, kept inside its parent, and shows it over its neighbours.
void ShowNoteBelow(const ui::TControl& anchor, ui::TPanel& note, bool alignRight = false);

}  // namespace coreui
