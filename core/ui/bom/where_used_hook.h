#pragma once
// The where-used inquiry as the item master opens it: the bill-of-material area installs its window here
// when it starts; without one installed the calls show nothing and answer false.
#include <functional>
#include <string>

namespace coreui {

struct TWhereUsedProcs {
  // The inquiry of a code: a stock item when the line type starts with "S", else a descriptor.
  std::function<void(const std::string& lineType, const std::string& code)> ShowForLineType;
  // Why a stock item's status may not change, shown modally; the window's modal result.
  std::function<int(const std::string& itemCode)> ShowStatusBlocked;
};

void SetWhereUsedProcs(TWhereUsedProcs procs);
// True when the inquiry was shown.
bool ShowWhereUsedForLineType(const std::string& lineType, const std::string& code);
bool ShowWhereUsedStatusBlocked(const std::string& itemCode);

}  // namespace coreui
