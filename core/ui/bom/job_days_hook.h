#pragma once
// The job days inquiry as the bill-of-material screens and the new-job dialog open it: the MRP area installs
// its screen here when it starts; without one installed the call shows nothing and answers false.
#include <functional>
#include <string>

namespace coreui {

using TShowJobDaysCalcProc = std::function<bool(const std::string& itemCode, const std::string& method, double jobQty)>;

void SetShowJobDaysCalcProc(TShowJobDaysCalcProc proc);
// True when the inquiry was shown; false when nothing was installed or the revision has no routing.
bool ShowJobDaysCalc(const std::string& itemCode, const std::string& method, double jobQty);

}  // namespace coreui
