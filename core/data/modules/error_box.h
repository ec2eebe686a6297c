#pragma once
#include <functional>
#include <string>

namespace core {

// The data layer sits below the screens, so it reaches the user's error box through a handler that the
// program installs at start-up (the dialogs service). Without one the message goes to standard error.
using TErrorBoxHandler = std::function<void(const std::string& message)>;

// Installs the handler and returns the one it replaces.
TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler handler);
// An error box with the message and an OK button.
void ShowErrorBox(const std::string& message);
// Installs the handler that shows the box through the dialogs service (an error box with OK), as the
// program does at start-up; returns the one it replaces.
TErrorBoxHandler UseDialogsForErrorBox();

}  // namespace core
