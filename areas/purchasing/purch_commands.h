#pragma once
// The main-menu commands of purchasing: the Purchase Orders and Suppliers screens.

namespace purchasing {

void InstallPurchasingCommands();

}  // namespace purchasing
