#pragma once
// The service area's main-menu commands: the asset screen, the service history report, the service defaults
// and the archive viewer.
namespace service {

void InstallServiceCommands();

}  // namespace service
