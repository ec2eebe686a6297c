/*
 * Checks that the jobs menu command reports a missing form through the linker's notice hook and
 * leaves no proxy instance behind.
 */
#include "areas/jobs/job_commands.h"

#include <gtest/gtest.h>

#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/form_linker.h"

namespace {

TEST(JobCommands, TheJobsMenuOpensTheProxyWhichNamesTheMissingFormUntilTheSalesAreaProvidesIt) {
  jobs::InstallJobCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("ManufacturingJobs1");
  ASSERT_NE(command, nullptr);
  std::vector<std::string> notices;
  coreui::TVyxFormLinker::Hooks().showNotice = [&](const std::string& caption, const std::string& screen) {
    notices.push_back(caption + "/" + screen);
  };
  (*command)(nullptr);
  EXPECT_EQ(notices, (std::vector<std::string>{"Jobs/TfrmJobs"}));
  EXPECT_EQ(coreui::TfrmGarageProxy::Instance(), nullptr);
  // The hook holds a reference to the local notices, so it must be cleared before the test
  // returns.
  coreui::TVyxFormLinker::Hooks() = {};
  coreui::TfrmGarageProxy::SetFirstPreparation({});
  shell::ClearMenuCommands();
}

}  // namespace
