/*
 * Keeps one shared set of dialog callbacks, created empty on the first call.
 */
#include "core/ui/mrp/planner_dialogs.h"

namespace coreui {

TPlannerDialogs& PlannerDialogs() {
  static TPlannerDialogs dialogs;
  return dialogs;
}

}  // namespace coreui
