/*
 * Appends each line to the log file and to the registered list, if there is one. The file is
 * opened and closed for every line, so a new folder applies from the next line on.
 */
#include "apps/bruldbupd/dbupd_log.h"

#include <cstdio>

#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace dbupd {

namespace {
std::vector<std::string>* g_list = nullptr;
std::string g_folder;
}  // namespace

void RegisterLogList(std::vector<std::string>* list) { g_list = list; }

void SetLogFolder(const std::string& folder) { g_folder = folder; }

std::string LogFileName() { return (g_folder.empty() ? os::ProgramFolder() : g_folder) + "/DBUpdLog.txt"; }

void WriteLog(const std::string& line) {
  if (g_list) g_list->push_back(line);
  // A log that cannot be written must not stop the update it describes.
  if (std::FILE* f = std::fopen(LogFileName().c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fflush(f);
    std::fclose(f);
  }
}

void LogErrorLines(const std::string& text, const std::string& first, const std::string& next) {
  // Cleared only after a line is written, so leading blank lines do not use up `first`: "\nA\nB"
  // logs A after `first` and B after `next`.
  bool firstLine = true;
  for (const std::string& raw : base::SplitString(text, "\n")) {
    std::string line = base::Trim(raw);
    if (line.empty()) continue;
    WriteLog((firstLine ? first : next) + line);
    firstLine = false;
  }
}

}  // namespace dbupd
