#pragma once
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace schema {

struct ScriptStatement {
  std::string sql;
  int line = 0;  // where the statement starts in its file
};

// Splits a Firebird script into statements: ';' ends one, SET TERM changes the terminator for
// procedure and trigger bodies; terminators inside literals and comments do not count.
std::vector<ScriptStatement> SplitScript(const std::string& text);

// Runs every statement of the file, each committed on its own; a failure names the file, the
// line and the statement.
void RunScriptFile(db::TDatabase& db, const std::string& path);

// Runs the .sql files of a folder in the order of their names (the sample company's scripts over a template copy).
void RunScriptFolder(db::TDatabase& db, const std::string& folder);

}  // namespace schema
