/*
 * Splits SQL script text into single statements and runs them in order on an open database. The
 * splitter walks the text once, tracking the current terminator and line number, so a failed
 * statement is reported as path:line. A folder run feeds each script through the same file runner,
 * and the first failure stops everything after it.
 */
#include "schema/tool/script_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace schema {

std::vector<ScriptStatement> SplitScript(const std::string& text) {
  std::vector<ScriptStatement> out;
  std::string term = ";", current;
  int line = 1, start = 0;
  size_t i = 0, n = text.size();
  auto flush = [&]() {
    std::string sql = base::Trim(current);
    current.clear();
    if (sql.empty()) return;
    std::string up = base::UpperCase(sql);
    if (up.rfind("SET TERM", 0) == 0) {
      // "SET TERM ^" makes "^" the terminator, so semicolons inside a procedure body no longer
      // split it. The command itself is never sent to the database.
      term = base::Trim(sql.substr(8));
      return;
    }
    if (up == "COMMIT" || up == "COMMIT WORK") return;  // every statement commits on its own
    out.push_back({sql, start});
  };
  while (i < n) {
    char c = text[i];
    // Follows the line until the statement has text, so leading blank lines and dropped comments
    // don't count towards its position.
    if (base::Trim(current).empty()) start = line;
    if (c == '\'' || c == '"') {
      size_t j = i + 1;
      // A doubled quote stays inside the literal: 'it''s; ok' is copied whole, its semicolon
      // ending nothing.
      while (j < n && !(text[j] == c && !(j + 1 < n && text[j + 1] == c))) {
        if (text[j] == c) ++j;
        if (text[j] == '\n') ++line;
        ++j;
      }
      // Keeps an unclosed literal from running past the end of the text.
      j = std::min(j + 1, n);
      current.append(text, i, j - i);
      i = j;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      size_t j = text.find('\n', i);
      if (j == std::string::npos) j = n;
      if (!base::Trim(current).empty()) current.append(text, i, j - i);
      // Stops at the newline itself, so the main loop still counts it.
      i = j;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      size_t j = text.find("*/", i + 2);
      j = j == std::string::npos ? n : j + 2;
      for (size_t k = i; k < j; ++k) if (text[k] == '\n') ++line;
      current.append(text, i, j - i);
      i = j;
    } else if (text.compare(i, term.size(), term) == 0) {
      flush();
      i += term.size();
    } else {
      if (c == '\n') ++line;
      current += c;
      ++i;
    }
  }
  // SET TERM's own line ends with the old terminator; a final statement may lack one.
  flush();
  return out;
}

void RunScriptFile(db::TDatabase& db, const std::string& path) {
  std::ifstream in(path);
  if (!in) throw db::EDatabaseError("Cannot read script " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  for (const ScriptStatement& s : SplitScript(ss.str())) {
    try {
      db.ExecuteImmediate(s.sql);
    } catch (const db::EDatabaseError& e) {
      throw db::EDatabaseError(path + ":" + std::to_string(s.line) + ": " + e.ServerMessage(), e.SqlCode(),
                               e.GdsCode(), s.sql);
    }
  }
}

void RunScriptFolder(db::TDatabase& db, const std::string& folder) {
  std::vector<std::string> scripts;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".sql") scripts.push_back(entry.path().string());
  if (scripts.empty()) throw db::EDatabaseError("No scripts in " + folder);
  // Directory order is unspecified. Sorting compares text, so "10.sql" runs before "2.sql".
  std::sort(scripts.begin(), scripts.end());
  for (const std::string& script : scripts) RunScriptFile(db, script);
}

}  // namespace schema
