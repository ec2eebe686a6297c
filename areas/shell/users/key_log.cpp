/*
 * Allows keys for any target, null included, except an edit whose password character is set.
 */
#include "areas/shell/users/key_log.h"

#include "platform/ui/controls/std_controls.h"

namespace shell {

bool KeyLogRecordsKeys(const ui::TControl* target) {
  const auto* edit = dynamic_cast<const ui::TCustomEdit*>(target);
  return !edit || edit->PasswordChar() == 0;
}

}  // namespace shell
