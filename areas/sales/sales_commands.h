#pragma once
// The order entry area's part of the program: its main-menu commands and the order and job form made at start-up.
namespace sales {

class TfrmJobs;

void InstallSalesCommands();
// Makes the order and job form, hidden, and runs its creation; a creation step that fails is reported and the
// form still exists. The program runs this right after its main window is made.
TfrmJobs* CreateJobsForm();
// The run's order and job form (made when there is none yet).
TfrmJobs& JobsForm();

}  // namespace sales
