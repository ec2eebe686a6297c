/*
 * Keeps the installed callback in a function-local static, which is built on first use and so can
 * be set even during another unit's static initialisation.
 */
#include "core/ui/bom/job_days_hook.h"

#include <utility>

namespace coreui {

namespace {

TShowJobDaysCalcProc& JobDaysProc() {
  static TShowJobDaysCalcProc proc;
  return proc;
}

}  // namespace

void SetShowJobDaysCalcProc(TShowJobDaysCalcProc proc) { JobDaysProc() = std::move(proc); }

bool ShowJobDaysCalc(const std::string& itemCode, const std::string& method, double jobQty) {
  return JobDaysProc() ? JobDaysProc()(itemCode, method, jobQty) : false;
}

}  // namespace coreui
