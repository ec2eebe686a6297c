/*
 * Keeps one process-wide handler per allocation screen: a Set call replaces it, and a Show call
 * forwards its arguments to it.
 */
#include "core/ui/lookups/mat_alloc_services.h"

namespace coreui {

namespace {
// The local static is built on first use, so a handler can be installed even during static
// initialisation.
TShowJobMaterialAllocationProc& JobProc() {
  static TShowJobMaterialAllocationProc proc;
  return proc;
}
TShowSOAllocationProc& SOProc() {
  static TShowSOAllocationProc proc;
  return proc;
}
}  // namespace

void SetShowJobMaterialAllocationProc(TShowJobMaterialAllocationProc proc) { JobProc() = std::move(proc); }
void SetShowSOAllocationProc(TShowSOAllocationProc proc) { SOProc() = std::move(proc); }

void ShowJobMaterialAllocation(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart) {
  if (JobProc()) JobProc()(jobNo, alloc, plannedStart);
}

void ShowSOAllocation(const std::string& orderNo) {
  if (SOProc()) SOProc()(orderNo);
}

}  // namespace coreui
