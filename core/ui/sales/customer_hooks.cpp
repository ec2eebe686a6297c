/*
 * Holds one replaceable callback per window in a function-local static, which is built on first
 * use and so can be set even during start-up. Setting an empty function makes the matching show
 * call return false again.
 */
#include "core/ui/sales/customer_hooks.h"

namespace coreui {

namespace {

TCustomerProc& BalanceProc() {
  static TCustomerProc proc;
  return proc;
}

TContactScheduleProc& ScheduleProc() {
  static TContactScheduleProc proc;
  return proc;
}

}  // namespace

void SetShowCustBalanceProc(TCustomerProc proc) { BalanceProc() = std::move(proc); }

bool ShowCustBalance(const std::string& customerName) {
  if (!BalanceProc()) return false;
  BalanceProc()(customerName);
  return true;
}

void SetShowContactScheduleProc(TContactScheduleProc proc) { ScheduleProc() = std::move(proc); }

bool ShowContactSchedule(const std::string& kind, const std::string& name) {
  if (!ScheduleProc()) return false;
  ScheduleProc()(kind, name);
  return true;
}

}  // namespace coreui
