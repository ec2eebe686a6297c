#pragma once
// The resource planner's settings dialogs (resource types, planner set-up, MRP horizon) and its loading views
// (capacity view, daily and resource work lists, resource time-sheets) as the order and job form opens them: the
// MRP area installs them when it starts; without one installed a call shows nothing.
#include <functional>

namespace coreui {

struct TPlannerDialogs {
  std::function<void()> ResourceTypes, PlannerSetup, MRPHorizon;
  std::function<void()> CapacityView, WorkList, ResourceWorkList, TimeSheetEntry;
};

TPlannerDialogs& PlannerDialogs();

}  // namespace coreui
