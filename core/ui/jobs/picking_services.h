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
// The lookup drops down under the control and, when the user accepts an order, calls back with it.
using TOrderPickingChosen = std::function<void(const TPickingChoice& choice)>;
using TOrderPickingLookupProc = std::function<void(ui::TControl* under, TOrderPickingChosen chosen)>;
using TShowOrderAllocationProc = std::function<void(const std::string& orderNo)>;

void SetOrderAllocationProc(TOrderAllocationProc proc);
TOrderAllocation AllocateOrder(const std::string& orderNo);
void SetOrderPickingLookupProc(TOrderPickingLookupProc proc);
// False when no lookup is installed.
bool DropDownOrderPickingLookup(ui::TControl* under, TOrderPickingChosen chosen);
void SetShowOrderAllocationProc(TShowOrderAllocationProc proc);
void ShowOrderAllocation(const std::string& orderNo);

}  // namespace coreui
