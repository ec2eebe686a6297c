#pragma once
// Building a screen's controls in its constructor, as a form file did.
#include <string>

#include "platform/ui/model/control.h"

namespace shell {

// A control owned by `owner`, named, inside `parent` at the given place.
template <class T>
T* PlaceControl(ui::TComponent* owner, ui::TControl* parent, const std::string& name, int left, int top, int width,
                int height) {
  T* control = new T(owner);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace shell
