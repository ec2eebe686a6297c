#pragma once
// The "Statistics & KPI Screen" of a module's record (module "AssetDetail" with an asset id, ...), which the
// report area installs when it starts. False while none is installed, so that the caller can say so.
#include <functional>
#include <string>

namespace coreui {

using TShowKPIScreenProc = std::function<void(const std::string& moduleName, const std::string& key)>;

// An empty procedure takes the installed one away again.
void SetShowKPIScreenProc(TShowKPIScreenProc proc);
bool ShowKPIScreen(const std::string& moduleName, const std::string& key);

}  // namespace coreui
