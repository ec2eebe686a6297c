#pragma once
// The service area's main-menu commands: the asset screen, the service history report, the service defaults,
// the archive viewer, contracts and projects, the activity notes with their action report, the action list,
// common texts and company standard documents; and the contact schedule window the customer screens open.
namespace service {

void InstallServiceCommands();

}  // namespace service
