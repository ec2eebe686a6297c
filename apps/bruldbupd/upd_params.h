#pragma once
// The command line of the update utility: one update type (System database, one company database, every
// registered database, every database file of a folder) and the optional switches.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dbupd {

struct TUpdParams {
  uint8_t UpdateType = 0;  // 0 undefined, 1 /SYNCSYS, 2 /SYNCCOMPANY, 3 /ALL, 4 /MASS
  bool LogOnlyErrors = false;
  bool ShowDoneMessage = true;
  std::string CompanyDBPath, MassUpdateDir, PassedDir, FailedDir, WorkingDir;
  bool PassedDirGiven = false, FailedDirGiven = false, WorkingDirGiven = false, ContinueOnError = false,
       DeleteLog = false;
  bool MakeBackup = true;
  bool IntegrityCheckOnly = false, SkipFailedDialog = false;
};

// The text of a command-line error: the header, and the detail with the number of the parameter (0: none).
std::string MakeParamError(const std::string& detail = {}, int paramNo = 0);

// The 38 lines of the command-line help, each padded to the width of the fixed-width memo.
std::string GetParamHelpText();

// Parses the parameters (the program's name left out). An error raises base::Exception with the text of
// MakeParamError; /PARAMHELP first calls showHelp with the help text, then raises.
TUpdParams ParseCommandLine(const std::vector<std::string>& args,
                            const std::function<void(const std::string&)>& showHelp = {});

}  // namespace dbupd
