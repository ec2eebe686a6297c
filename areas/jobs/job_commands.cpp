#include "areas/jobs/job_commands.h"

#include <functional>

#include "areas/jobs/garage_jr.h"
#include "areas/jobs/job_ln_issue_screen.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"

namespace jobs {

void InstallJobCommands() {
  shell::RegisterMenuCommand("ManufacturingJobs1",
                             std::function<void()>([] { coreui::TfrmGarageProxy::ShowMakeJobs(""); }));
  // The order and job form's routing and speed-entry companion is made, and prepares the form, on first show.
  coreui::TfrmGarageProxy::SetFirstPreparation(
      [](coreui::TfrmJobsBase& form) { TGarageJr::Instance().PrepareJobsForm(form); });
  InstallJobIssueCommands();
}

}  // namespace jobs
