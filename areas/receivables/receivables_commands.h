#pragma once
// The receivables commands of the main menu.
namespace receivables {

void InstallReceivablesCommands();

}  // namespace receivables
