/*
 * Routes error messages through one process-wide handler slot, which installing swaps and showing
 * reads.
 */
#include "core/data/modules/error_box.h"

#include <cstdio>
#include <utility>

#include "platform/ui/model/dialogs.h"

namespace core {

namespace {
TErrorBoxHandler& Handler() {
  static TErrorBoxHandler handler;
  return handler;
}
}  // namespace

TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler handler) {
  // Moved out before the slot is overwritten, so the caller can put the old handler back later;
  // installing an empty handler returns messages to standard error.
  TErrorBoxHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void ShowErrorBox(const std::string& message) {
  if (Handler()) {
    Handler()(message);
  } else {
    std::fprintf(stderr, "Error: %s\n", message.c_str());
  }
}

TErrorBoxHandler UseDialogsForErrorBox() {
  return SetErrorBoxHandler(
      [](const std::string& message) { ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK); });
}

}  // namespace core
