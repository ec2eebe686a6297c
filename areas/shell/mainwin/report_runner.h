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
// Starts brulrpt from the program's folder; false, and nothing happens, when the program is not there.
bool StartReportRunner(const std::string &reportCode, const std::string &key);

}  // namespace shell
