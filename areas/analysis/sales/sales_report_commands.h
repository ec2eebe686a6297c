#pragma once
// The main window's sales report commands.
namespace analysis {

void InstallSalesReportCommands();

}  // namespace analysis
