#pragma once
// The report runner brulrpt as areas start it for one report: its launch token, the company's server name,
// the report code and the report's key, each one argument.
#include <string>
#include <vector>

namespace shell {

// The text after "=" of the company alias's last parameter line that names "SERVER NAME"; empty without one.
std::string ReportServerName();
// The arguments of a run for the report code and key.
std::vector<std::string> ReportRunnerArgs(const std::string &reportCode, const std::string &key);
// Whether brulrpt is in the program's folder; when it is not, an error box says so.
bool ReportRunnerPresent();
// Starts brulrpt with the arguments; false when it does not start, which an error box tells the user.
bool RunReportProgram(const std::vector<std::string> &args);
// Starts brulrpt from the program's folder; false when it is not there or does not start, which an error box
// tells the user.
bool StartReportRunner(const std::string &reportCode, const std::string &key);

}  // namespace shell
