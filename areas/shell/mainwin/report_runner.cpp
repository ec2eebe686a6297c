/*
 * Starts the separate program brulrpt to print one report. StartReportRunner first checks that the
 * program is there, then gathers the arguments and launches it; a missing program or a failed
 * start shows an error box and gives false.
 */
#include "areas/shell/mainwin/report_runner.h"

#include <exception>

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/error_box.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"

namespace shell {

std::string ReportServerName() {
  std::string serverName;
  try {
    // Compares without regard to case and runs through to the end, so a later matching parameter
    // replaces an earlier one.
    for (const auto &[key, value] : db::Session().AliasParams(CompanyAliasName))
      if (base::UpperCase(key).find("SERVER NAME") != std::string::npos) serverName = value;
  } catch (const std::exception &) {
    // An alias that cannot be read gives an empty name, and the report is still started.
    return {};
  }
  return serverName;
}

std::vector<std::string> ReportRunnerArgs(const std::string &reportCode, const std::string &key) {
  return {ReportRunnerToken(), ReportServerName(), reportCode, key};
}

bool ReportRunnerPresent() {
  const std::string program = os::ProgramPath("brulrpt");
  if (os::FileExists(program)) return true;
  core::ShowErrorBox("File \"" + program + "\" does not exist, so the report cannot be printed.");
  return false;
}

bool RunReportProgram(const std::vector<std::string> &args) {
  const os::TStartResult run = os::StartProgram(os::ProgramPath("brulrpt"), args);
  if (!run.Started)
    core::ShowErrorBox("The report program could not be started, so the report cannot be printed.\r\r" + run.Error);
  return run.Started;
}

bool StartReportRunner(const std::string &reportCode, const std::string &key) {
  // Stops at a missing program, so the user sees one box and not a second one about the failed
  // start.
  return ReportRunnerPresent() && RunReportProgram(ReportRunnerArgs(reportCode, key));
}

}  // namespace shell
