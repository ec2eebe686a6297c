#pragma once
// What the error report's log of the user's last input may keep.
namespace ui {
class TControl;
}

namespace shell {

// False for keys going to a password entry (an edit that shows a password character): the log keeps
// that such a key went there, never which key it was.
bool KeyLogRecordsKeys(const ui::TControl* target);

}  // namespace shell
