/*
 * Stacks buttons by moving a running top position down after each one, and refreshes a form's
 * buttons through an action's idle update.
 */
#include "core/ui/screens/button_column.h"

#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/actions.h"

namespace coreui {

ui::TButton* TButtonColumn::Add(const std::string& name, const std::string& caption, const std::string& hint,
                                std::function<void()> onClick) {
  ui::TButton* b = MakeButton(owner_, parent_, name, caption, hint, left_, top_, width_);
  top_ += step_;
  if (onClick) b->OnClick = [onClick](ui::TComponent*) { onClick(); };
  return b;
}

void UpdateWhenIdle(ui::TForm* form, std::function<void()> update) {
  // The action is owned by the form, so it ends with the form it captures.
  ui::Create<ui::TAction>(form)->OnUpdate = [form, update](ui::TComponent*) {
    if (form->Visible()) update();
  };
}

}  // namespace coreui
