#pragma once
// The menu commands of the sales set-up screens of customer types, terms, representatives and commission codes.
namespace sales {

void InstallSalesSetupCommands();

}  // namespace sales
