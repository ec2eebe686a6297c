#pragma once
#include <exception>
#include <functional>
#include <string>

namespace coreui_tests {

// The message of what f raises; empty when it raises nothing.
inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace coreui_tests
