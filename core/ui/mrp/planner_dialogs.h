#pragma once
// The resource planner's settings dialogs (resource types, planner set-up, MRP horizon) as the order and job
// form opens them: the MRP area installs them when it starts; without one installed a call shows nothing.
#include <functional>

namespace coreui {

struct TPlannerDialogs {
  std::function<void()> ResourceTypes, PlannerSetup, MRPHorizon;
};

TPlannerDialogs& PlannerDialogs();

}  // namespace coreui
