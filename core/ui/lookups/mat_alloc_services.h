#pragma once
// The material allocation screens of the MRP area, for the job control panel and the sales-order picking
// screens below it. The area installs them when it starts; without them the calls do nothing.
#include <functional>
#include <string>

#include "core/data/mrp/mat_alloc.h"
#include "platform/base/datetime.h"

namespace coreui {

using TShowJobMaterialAllocationProc =
    std::function<void(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart)>;
using TShowSOAllocationProc = std::function<void(const std::string& orderNo)>;

void SetShowJobMaterialAllocationProc(TShowJobMaterialAllocationProc proc);
void SetShowSOAllocationProc(TShowSOAllocationProc proc);
// The job's stock inputs with their availability in the caller's (already run) allocator; modal.
void ShowJobMaterialAllocation(const std::string& jobNo, core::TMatAlloc& alloc, base::TDateTime plannedStart);
// The single sales-order allocation screen for the order.
void ShowSOAllocation(const std::string& orderNo);

}  // namespace coreui
