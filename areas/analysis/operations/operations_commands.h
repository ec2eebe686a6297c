#pragma once

namespace analysis {

// The main window's entries of the stock and job data views.
void InstallOperationsViewCommands();

}  // namespace analysis
