#pragma once

// What every area installs into the shell at start-up: its menu commands, its screens in the form linker,
// and the hooks lower areas call. brulmain runs it before the login; tests that open every screen do too.
void InstallAreaCommands();
