#pragma once
// The MRP area's commands of the main menu.
namespace mrp {

void InstallMrpCommands();

}  // namespace mrp
