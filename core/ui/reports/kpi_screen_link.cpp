/*
 * Holds one replaceable procedure in a function-local static; showing the screen runs it directly,
 * and its return tells only that one was installed.
 */
#include "core/ui/reports/kpi_screen_link.h"

namespace coreui {

namespace {

TShowKPIScreenProc& KPIScreenProc() {
  static TShowKPIScreenProc proc;
  return proc;
}

}  // namespace

void SetShowKPIScreenProc(TShowKPIScreenProc proc) { KPIScreenProc() = std::move(proc); }

bool ShowKPIScreen(const std::string& moduleName, const std::string& key) {
  if (!KPIScreenProc()) return false;
  KPIScreenProc()(moduleName, key);
  return true;
}

}  // namespace coreui
