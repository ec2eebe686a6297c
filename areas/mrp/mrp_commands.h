#pragma once
// The MRP area's commands of the main menu.
namespace mrp {

void InstallMrpCommands();  // installs the facts too
// What MRP answers the areas below it about the session in progress.
void InstallMrpFacts();

}  // namespace mrp
