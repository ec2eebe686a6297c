#pragma once
// Windows of the renderer that are no form of the model (a print preview): the class their help topic is
// under while one of them is the active window.
#include <functional>
#include <string>

namespace ui {

// Empty while a form (or nothing) is active. The renderer installs it; headless there is none.
std::function<std::string()>& ActiveForeignWindowClass();

// The class of the active foreign window, or empty.
inline std::string ActiveForeignWindow() {
  const std::function<std::string()>& f = ActiveForeignWindowClass();
  return f ? f() : std::string();
}

}  // namespace ui
