/*
 * Turns the argument list into a TUpdParams in one pass from left to right and builds the texts
 * that go with it. A switch that takes a value leaves a gap in the record, such as an update type
 * without its path or a Given flag with an empty folder, and a later argument fills it. Errors do
 * not come back as a result but leave as base::Exception with a text from MakeParamError. After
 * the loop the gaps are tested once more, for a value still awaited when the arguments ran out.
 */
#include "apps/bruldbupd/upd_params.h"

#include <filesystem>

#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace dbupd {

namespace {

const char* const kHeader = "The Database Upgrade utility is only to be run \r\nby Vyx Orvane or the Vyx Orvane Update";

// The comparison is exact, so the token must already be trimmed and in upper case. A new switch
// has to be listed here as well as handled in ParseCommandLine, or it would be taken for the path
// after /SYNCCOMPANY.
bool IsSwitch(const std::string& token) {
  static const char* const kSwitches[] = {"/SYNCSYS",       "/SYNCCOMPANY",   "/ALL",           "/MASS",
                                          "/PASSEDDIR",     "/FAILEDDIR",     "/WORKINGDIR",    "/LOGONLYERRORS",
                                          "/OKWHENDONE",    "/CONTINUEONERROR", "/DELETELOG",   "/NOBACKUP",
                                          "/INTEGRITYCHECKONLY", "/SKIPFAILEDDIALOG", "/PARAMHELP"};
  for (const char* s : kSwitches)
    if (token == s) return true;
  return false;
}

// Does not return, so callers need no else or return after it.
[[noreturn]] void FailParams(const std::string& detail, int paramNo = 0) {
  throw base::Exception(MakeParamError(detail, paramNo));
}

bool DirectoryExists(const std::string& path) {
  // With the error code a path that cannot be examined counts as no directory instead of raising a
  // filesystem error.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A folder value: refused when it is a switch or does not exist. The message names the folder in upper case
// as the switches are compared; the folder itself keeps its case, as file names here are case-sensitive.
std::string FolderValue(const std::string& token, const std::string& param, const std::string& what, int i) {
  // Tested before the folder, so /PASSEDDIR /NOBACKUP is reported as a missing value and not as a
  // missing directory.
  if (IsSwitch(token)) FailParams(what + " expected but \"" + token + "\" found", i);
  if (!DirectoryExists(param)) FailParams("Directory does not exist \"" + token + "\"", i);
  return param;
}

}  // namespace

// An empty detail wins over paramNo and gives the header alone. Detail "X" with number 2 gives the
// header, a blank line, "Invalid token #2:", another blank line and "X".
std::string MakeParamError(const std::string& detail, int paramNo) {
  if (detail.empty()) return kHeader;
  if (paramNo > 0) return std::string(kHeader) + "\r\n\r\nInvalid token #" + std::to_string(paramNo) + ":\r\n\r\n" + detail;
  return std::string(kHeader) + "\r\n\r\n" + detail;
}

std::string GetParamHelpText() {
  static const char* const kLines[] = {
      "There are 4 main parameters to choose from.  One of these 4",
      "must be specified or the update will not run.",
      "Use one of these 4 parameters:",
      "",
      "  /SYNCSYS",
      "    This updates the System Database",
      "  /SYNCCOMPANY \"MYCOMPUTER:C:\\MYPATH\\MYDB.FDB\"",
      "    This updates a single database",
      "  /ALL",
      "    Updates the system database and all registered databases",
      "  /MASS \"C:\\MYMASSUPDATEFOLDER\\\"",
      "    Updates every *.fdb file inside a folder.  The databases",
      "    do not have to be registered with the system database.",
      "",
      "",
      "You can use one or more optional parameters:",
      "",
      "  /PARAMHELP",
      "    Shows this help text.",
      "  /OKWHENDONE",
      "    Prevents the \"Update done.\" prompt from showing if no",
      "    errors occured.  If errors occur it will still show a",
      "    prompt.",
      "  /CONTINUEONERROR",
      "    The updater will continue updating all the databases even",
      "    after an error occurs.  They will all still revert though",
      "    in the end if a failure has occured.  This is meant to",
      "    only be used with /MASS.",
      "  /DELETELOG",
      "    Deletes the DBUpdLog.txt file before running the update.",
      "  /NOBACKUP",
      "    This skips the backup process and operates on live",
      "    databases, which then cannot be reversed for failed",
      "    updates. This is meant to only be used with /MASS.",
      "  /INTEGRITYCHECKONLY",
      "    Run integrity check and don't update the db",
      "  /SKIPFAILEDDIALOG",
      "    Don't show failure dialog when update fails",
  };
  std::string text;
  int n = 0;
  for (const char* line : kLines) {
    ++n;
    std::string padded = line;
    const size_t width = n == 36 || n == 38 ? 62 : 63;
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    // Padding makes even a blank help line non-empty, so text is empty only before the first line
    // and no break is lost.
    if (!text.empty()) text += "\r\n";
    text += padded;
  }
  return text;
}

// The order of the tests in the loop decides what an argument means. In /PASSEDDIR /ALL /srv/ok
// the second argument sets the update type although a folder is awaited, because types are tested
// before the pending folders, and /srv/ok then becomes PassedDir.
TUpdParams ParseCommandLine(const std::vector<std::string>& args,
                            const std::function<void(const std::string&)>& showHelp) {
  if (args.empty()) FailParams({});
  TUpdParams p;
  for (size_t n = 0; n < args.size(); ++n) {
    const int i = static_cast<int>(n) + 1;
    const std::string param = base::Trim(args[n]);
    // Switches are compared by token, while values are stored from param, which keeps its case.
    const std::string token = base::UpperCase(param);
    // Tested ahead of the awaited values, so /MASS /PARAMHELP shows the help and does not complain
    // about a missing folder.
    if (token == "/PARAMHELP") {
      if (showHelp) showHelp(GetParamHelpText());
      FailParams("Update aborted.  Have a nice day!", i);
    }
    // The path is not looked up on disk as the folders are, since it may begin with a computer
    // name. An empty argument leaves the path empty, so the next one is taken for it again.
    if (p.UpdateType == 2 && p.CompanyDBPath.empty()) {
      if (IsSwitch(token)) FailParams("Path expected but \"" + token + "\" found", i);
      p.CompanyDBPath = param;
      continue;
    }
    if (p.UpdateType == 4 && p.MassUpdateDir.empty()) {
      p.MassUpdateDir = FolderValue(token, param, "Mass update directory", i);
      continue;
    }
    if (token == "/SYNCSYS" || token == "/SYNCCOMPANY" || token == "/ALL" || token == "/MASS") {
      // Also refuses the same type given twice, as in /ALL /ALL.
      if (p.UpdateType != 0) FailParams("Multiple update type tokens \"" + token + "\"", i);
      p.UpdateType = token == "/SYNCSYS" ? 1 : token == "/SYNCCOMPANY" ? 2 : token == "/ALL" ? 3 : 4;
      continue;
    }
    // At most one of the three folders is awaited at a time: the argument after its switch either
    // fills it, sets the update type or raises.
    if (p.PassedDirGiven && p.PassedDir.empty()) {
      p.PassedDir = FolderValue(token, param, "Passed directory", i);
      continue;
    }
    if (p.FailedDirGiven && p.FailedDir.empty()) {
      p.FailedDir = FolderValue(token, param, "Failed directory", i);
      continue;
    }
    if (p.WorkingDirGiven && p.WorkingDir.empty()) {
      p.WorkingDir = FolderValue(token, param, "Working directory", i);
      continue;
    }
    if (token == "/PASSEDDIR") {
      if (p.PassedDirGiven) FailParams("PassedDir token already assigned", i);
      p.PassedDirGiven = true;
    } else if (token == "/FAILEDDIR") {
      if (p.FailedDirGiven) FailParams("FailedDir token already assigned", i);
      p.FailedDirGiven = true;
    } else if (token == "/WORKINGDIR") {
      if (p.WorkingDirGiven) FailParams("WorkingDir token already assigned", i);
      p.WorkingDirGiven = true;
    } else if (token == "/LOGONLYERRORS") {
      p.LogOnlyErrors = true;
    } else if (token == "/OKWHENDONE") {
      // This and MakeBackup start as true, so their switches turn something off.
      p.ShowDoneMessage = false;
    } else if (token == "/CONTINUEONERROR") {
      p.ContinueOnError = true;
    } else if (token == "/DELETELOG") {
      p.DeleteLog = true;
    } else if (token == "/NOBACKUP") {
      p.MakeBackup = false;
    } else if (token == "/INTEGRITYCHECKONLY") {
      p.IntegrityCheckOnly = true;
    } else if (token == "/SKIPFAILEDDIALOG") {
      p.SkipFailedDialog = true;
    } else {
      FailParams("Unknown token \"" + token + "\"", i);
    }
  }
  // These errors carry no number, as the fault lies in what did not follow. The type is tested
  // last, so a lone /PASSEDDIR is reported as a missing folder and not as an undefined type.
  if (p.UpdateType == 2 && p.CompanyDBPath.empty()) FailParams("Path expected but not found");
  if (p.UpdateType == 4 && p.MassUpdateDir.empty()) FailParams("Mass update directory expected but not found");
  if (p.PassedDirGiven && p.PassedDir.empty()) FailParams("Passed directory expected but not found");
  if (p.FailedDirGiven && p.FailedDir.empty()) FailParams("Failed directory expected but not found");
  if (p.WorkingDirGiven && p.WorkingDir.empty()) FailParams("Working directory expected but not found");
  if (p.UpdateType == 0) FailParams("Update type undefined");
  return p;
}

}  // namespace dbupd
