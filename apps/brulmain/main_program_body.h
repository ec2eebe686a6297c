#pragma once

// The program's entry: the start-up, the run and the shutdown of brulmain. Besides the command line the
// company database open reads, "--screenshot FILE" saves a picture of the logon dialog (or, with BRUL_ADMIN_PASSWORD in the
// environment, of the main window after the administrator's login) and ends there.
int MainProgramBody(int argc, char** argv);
