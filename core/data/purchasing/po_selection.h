#pragma once
// The PO type and number the PO type dialog chose last; the screens that create purchase orders read
// them. They keep their values for the session, also across later dialogs that are cancelled.
#include <string>

namespace core {

std::string& SelectedPOType();
std::string& SelectedPONumber();
void ClearPOSelection();  // at shut-down

}  // namespace core
