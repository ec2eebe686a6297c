/*
 * Keeps three replaceable callbacks and forwards the picking screen's calls to them. Each lives in
 * a function-local static, so it exists by its first use, even during static initialisation
 * elsewhere. Each is tested before the call, because calling an empty std::function throws.
 */
#include "core/ui/jobs/picking_services.h"

#include <utility>

namespace coreui {

namespace {
TOrderAllocationProc& AllocationProc() {
  static TOrderAllocationProc proc;
  return proc;
}
TOrderPickingLookupProc& LookupProc() {
  static TOrderPickingLookupProc proc;
  return proc;
}
TShowOrderAllocationProc& ShowAllocationProc() {
  static TShowOrderAllocationProc proc;
  return proc;
}
}  // namespace

void SetOrderAllocationProc(TOrderAllocationProc proc) { AllocationProc() = std::move(proc); }
TOrderAllocation AllocateOrder(const std::string& orderNo) {
  // Without a callback the result has Found false and no lines.
  return AllocationProc() ? AllocationProc()(orderNo) : TOrderAllocation{};
}
void SetOrderPickingLookupProc(TOrderPickingLookupProc proc) { LookupProc() = std::move(proc); }
bool DropDownOrderPickingLookup(ui::TControl* under, TOrderPickingChosen chosen) {
  if (!LookupProc()) return false;
  LookupProc()(under, std::move(chosen));
  return true;
}
void SetShowOrderAllocationProc(TShowOrderAllocationProc proc) { ShowAllocationProc() = std::move(proc); }
void ShowOrderAllocation(const std::string& orderNo) {
  if (ShowAllocationProc()) ShowAllocationProc()(orderNo);
}

}  // namespace coreui
