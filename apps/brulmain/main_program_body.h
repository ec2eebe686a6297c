#pragma once
#include <functional>

// The program's entry: the start-up, the run and the shutdown of brulmain. Besides the command line the
// company database open reads, "--screenshot FILE" saves a picture of the logon dialog (or, with BRUL_ADMIN_PASSWORD in the
// environment, of the main window after the administrator's login) and ends there.
// A driver (the soak run's) takes the run over once the main window shows after the administrator's login, with
// BRUL_ADMIN_PASSWORD as for a screenshot; what it returns is the program's exit status.
using TMainWindowDriver = std::function<int()>;
int MainProgramBody(int argc, char** argv, TMainWindowDriver driver = {});
