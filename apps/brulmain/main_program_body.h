#pragma once

// The program's entry: the start-up, the run and the shutdown of brulmain. Besides the command line the
// company database open reads, "--screenshot FILE" saves a picture of the logon dialog and ends there.
int MainProgramBody(int argc, char** argv);
