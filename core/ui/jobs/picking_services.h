#pragma once
// What the order picking screen takes from the sales side: the order lookup, the material allocation of an
// order and its allocation window. The sales and allocation areas install them at start-up; until then the
// lookup offers nothing and no order counts as allocated.
#include <functional>
#include <map>
#include <string>

namespace ui {
class TControl;
}

namespace coreui {

struct TOrderAllocationLine {
  double Allocated = 0;
  bool FullyAllocated = false;
};

struct TOrderAllocation {
  bool Found = false;           // the allocator holds a record of the order
  bool FullyAllocated = false;  // every line of it
  std::map<std::string, TOrderAllocationLine> Lines;  // by the text of JOBDETNO
};

// The row chosen in the order picking lookup.
struct TPickingChoice {
  std::string OrderNo, Customer, PONumber, Contract;
};

using TOrderAllocationProc = std::function<TOrderAllocation(const std::string& orderNo)>;
using TOrderPickingLookupProc = std::function<bool(ui::TControl* under, TPickingChoice& choice)>;
using TShowOrderAllocationProc = std::function<void(const std::string& orderNo)>;

void SetOrderAllocationProc(TOrderAllocationProc proc);
TOrderAllocation AllocateOrder(const std::string& orderNo);
void SetOrderPickingLookupProc(TOrderPickingLookupProc proc);
bool DropDownOrderPickingLookup(ui::TControl* under, TPickingChoice& choice);
void SetShowOrderAllocationProc(TShowOrderAllocationProc proc);
void ShowOrderAllocation(const std::string& orderNo);

}  // namespace coreui
