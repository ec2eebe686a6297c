#pragma once
// The bill-of-material commands of the main menu.
namespace bom {

void InstallBomCommands();

}  // namespace bom
