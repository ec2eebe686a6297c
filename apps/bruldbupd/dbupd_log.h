#pragma once
// The update log: every step of a run is one line of DBUpdLog.txt beside the program, flushed as it is
// written so that a crash leaves the log complete, and also of the log of the database being updated.
#include <string>
#include <vector>

namespace dbupd {

void WriteLog(const std::string& line);
// Logs an error's text line by line, trimmed, blank lines left out: the first after `first`, each
// following one after `next`.
void LogErrorLines(const std::string& text, const std::string& first, const std::string& next);

// The per-database list the next lines also go to; null for none. The caller keeps it alive.
void RegisterLogList(std::vector<std::string>* list);

// DBUpdLog.txt in the program's folder, or in the folder SetLogFolder chose.
std::string LogFileName();
void SetLogFolder(const std::string& folder);  // empty: the program's folder

}  // namespace dbupd
