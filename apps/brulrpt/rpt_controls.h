/*
 * Builds controls in one fixed sequence, from creation and name to parent, bounds and then caption
 * or check state, and reads bounded whole numbers from edit boxes.
 */
#pragma once
// Making the controls of brulrpt's option windows in code: each is named, parented and placed.
#include <exception>
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace brulrpt::controls {

// The form owns the control and the parent contains it, so callers must not delete the returned
// pointer. T needs a constructor that takes the form.
template <class T>
T* Make(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top, int width, int height) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

template <class T>
T* MakeCaptioned(ui::TForm* form, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                 int left, int top, int width, int height = 17) {
  T* c = Make<T>(form, parent, name, left, top, width, height);
  c->SetCaption(caption);
  return c;
}

// The state is set before the caller can attach OnClick, so the initial value sets off no handler
// of the window.
inline ui::TCheckBox* Check(ui::TForm* form, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, bool checked, int width = 150) {
  auto* c = MakeCaptioned<ui::TCheckBox>(form, parent, name, caption, left, top, width);
  c->SetChecked(checked);
  return c;
}

// A whole number in [low, high], else the fallback.
inline int NumberIn(const ui::TEdit* edit, int low, int high, int fallback) {
  // The whole text must be a number: "12" is read in full, while "12a" stops after 2 of 3
  // characters and gives the fallback. Empty text and numbers too large for int make stoi throw
  // and end there too.
  try {
    size_t used = 0;
    const std::string text = edit->Text();
    const int v = std::stoi(text, &used);
    return used == text.size() && v >= low && v <= high ? v : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace brulrpt::controls
