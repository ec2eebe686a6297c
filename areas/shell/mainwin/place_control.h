#pragma once
// Building a screen's controls in its constructor, as a form file did.
#include "core/ui/screens/control_makers.h"

namespace shell {

using coreui::PlaceControl;

}  // namespace shell
