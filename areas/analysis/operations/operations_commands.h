#pragma once

namespace analysis {

// The main window's entries of the stock data views.
void InstallOperationsViewCommands();

}  // namespace analysis
