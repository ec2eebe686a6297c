#pragma once
// The service area's main-menu commands: the asset screen, the service history report and the service defaults.
namespace service {

void InstallServiceCommands();

}  // namespace service
