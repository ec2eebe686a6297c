#pragma once
// The column of buttons at the side of a screen, each under the one before, and the refresh of a screen's
// button states whenever the program is idle.
#include <functional>
#include <string>

#include "platform/ui/model/form.h"

#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TButtonColumn {
 public:
  TButtonColumn(ui::TComponent* owner, ui::TWinControl* parent, int left = 8, int top = 8, int step = 31,
                int width = 84)
      : owner_(owner), parent_(parent), left_(left), top_(top), step_(step), width_(width) {}
  // The next button, with its click handler when one is given.
  ui::TButton* Add(const std::string& name, const std::string& caption, const std::string& hint,
                   std::function<void()> onClick = {});
  void Skip(int pixels) { top_ += pixels; }
  // Where the next button goes: a control of another kind placed there is followed by Skip(step).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Step() const { return step_; }
  int Width() const { return width_; }

 private:
  ui::TComponent* owner_;
  ui::TWinControl* parent_;
  int left_, top_, step_, width_;
};

// Runs the update while the form is visible, each time the application is idle.
void UpdateWhenIdle(ui::TForm* form, std::function<void()> update);

}  // namespace coreui
