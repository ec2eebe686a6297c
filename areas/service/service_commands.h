#pragma once
// The service area's main-menu commands: the asset screen, the service history report, the service defaults,
// the archive viewer, contracts and projects, the activity notes with their action report, and the action list.
namespace service {

void InstallServiceCommands();

}  // namespace service
