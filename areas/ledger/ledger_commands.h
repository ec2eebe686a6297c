#pragma once
// The ledger's commands of the main menu.
namespace ledger {

void InstallLedgerCommands();

}  // namespace ledger
