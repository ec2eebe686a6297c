/*
 * Holds both texts in function-local statics, created empty at first use and returned by
 * reference, so callers assign through the accessors.
 */
#include "core/data/purchasing/po_selection.h"

namespace core {

std::string& SelectedPOType() {
  static std::string type;
  return type;
}

std::string& SelectedPONumber() {
  static std::string number;
  return number;
}

void ClearPOSelection() {
  SelectedPOType().clear();
  SelectedPONumber().clear();
}

}  // namespace core
