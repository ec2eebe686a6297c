#pragma once
// The customer and supplier screens' links to windows other areas install at start-up: the customer balance
// and the contact schedule. False when nothing is installed yet, so that the caller can say so.
#include <functional>
#include <string>

namespace coreui {

using TCustomerProc = std::function<void(const std::string& customerName)>;
using TContactScheduleProc = std::function<void(const std::string& kind, const std::string& name)>;

void SetShowCustBalanceProc(TCustomerProc proc);
bool ShowCustBalance(const std::string& customerName);
void SetShowContactScheduleProc(TContactScheduleProc proc);
bool ShowContactSchedule(const std::string& kind, const std::string& name);

}  // namespace coreui
