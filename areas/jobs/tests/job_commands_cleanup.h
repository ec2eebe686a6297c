#pragma once
// Undoes jobs::InstallJobCommands, so that a test which installs the commands leaves no hook behind.
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/form_linker.h"

namespace jobs_test {

inline void UninstallJobCommands() {
  for (int screen = 0; screen < coreui::kLinkScreenCount; ++screen)
    coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(screen));
  jobs::SetOpenJobInquiry({});
  coreui::TfrmGarageProxy::SetFirstPreparation({});
  shell::ClearMenuCommands();
}

}  // namespace jobs_test
