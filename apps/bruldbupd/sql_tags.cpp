#include "apps/bruldbupd/sql_tags.h"

#include <charconv>
#include <exception>
#include <fstream>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/exec_sql.h"
#include "apps/bruldbupd/external_code.h"
#include "apps/bruldbupd/upgrade_host.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

std::string TSQLData::Text() const {
  std::string text;
  for (const std::string& line : Lines) text += line + "\n";
  return text;
}

namespace {

bool IsInteger(const std::string& text) {
  if (text.empty()) return false;
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

long long AsNumber(const std::string& text) { return std::stoll(text); }

// The value of a tag item up to the next blank; `rest` keeps what follows, trimmed.
std::string TakeWord(std::string& rest) {
  size_t end = rest.find(' ');
  std::string value = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : base::Trim(rest.substr(end));
  return value;
}

// Whether the lines hold anything for the server beyond blanks, terminators and comments: the server refuses
// a text of comments alone, and would fail the update for a note in the script.
bool HoldsStatement(const std::vector<std::string>& lines) {
  bool inComment = false;
  for (const std::string& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i], next = i + 1 < line.size() ? line[i + 1] : '\0';
      if (inComment) {
        if (c == '*' && next == '/') {
          inComment = false;
          ++i;
        }
        continue;
      }
      if (c == '-' && next == '-') break;
      if (c == '/' && next == '*') {
        inComment = true;
        ++i;
        continue;
      }
      if (c != ' ' && c != '\t' && c != ';') return true;
    }
  }
  return false;
}

// Holds the update's log list while it runs.
class TLogListScope {
 public:
  explicit TLogListScope(std::vector<std::string>* list) : set_(list != nullptr) {
    if (set_) RegisterLogList(list);
  }
  ~TLogListScope() {
    if (set_) RegisterLogList(nullptr);
  }

 private:
  bool set_;
};

}  // namespace

TSQLTag& TSQLTagMgr::AddTag() {
  Tags.push_back(std::make_unique<TSQLTag>());
  Current = Tags.back().get();
  return *Current;
}

TSQLTag& TSQLTagMgr::CurrentOrDefault() {
  if (Tags.empty()) return AddTag();
  return *Current;
}

void TSQLTagMgr::ParseChunk(const std::vector<std::string>& lines) {
  std::vector<std::string> pending;
  auto flush = [&] {
    if (HoldsStatement(pending)) {
      auto block = std::make_unique<TSQLData>();
      block->Lines = pending;
      CurrentOrDefault().Blocks.push_back(std::move(block));
    }
    pending.clear();
  };
  int n = 0;
  for (const std::string& line : lines) {
    ++n;
    if (base::UpperCase(line.substr(0, 6)) != "--TAG ") {
      pending.push_back(line);
      continue;
    }
    flush();
    std::string rest = base::Trim(line.substr(6));
    while (!rest.empty()) {
      std::string upper = base::UpperCase(rest);
      auto key = [&](const char* name) { return upper.rfind(std::string(name) + "=", 0) == 0; };
      if (key("NAME")) {
        rest = rest.substr(5);
        std::string value;
        if (!rest.empty() && rest[0] == '\'') {
          size_t close = rest.find('\'', 1);
          if (close == std::string::npos)
            throw base::Exception("TAG ERROR: Beginning ' without Ending ', Line " + std::to_string(n));
          value = rest.substr(1, close - 1);
          rest = base::Trim(rest.substr(close + 1));
        } else {
          value = TakeWord(rest);
        }
        TSQLTag& current = CurrentOrDefault();
        if (!current.NameSet) {
          current.Name = value;
          current.NameSet = true;
        } else {
          std::string dbVer = current.DBVer;
          TSQLTag& tag = AddTag();
          tag.Name = value;
          tag.DBVer = dbVer;
          tag.NameSet = tag.DBVerSet = true;
        }
      } else if (key("DBVER")) {
        rest = rest.substr(6);
        std::string value = base::UpperCase(TakeWord(rest));
        if (value != "ALL" && !IsInteger(value))
          throw base::Exception("TAG ERROR: Invalid DBVER value \"" + value + "\"");
        TSQLTag& current = CurrentOrDefault();
        if (!current.DBVerSet) {
          current.DBVer = value;
          current.DBVerSet = true;
        } else if (value != current.DBVer) {
          TSQLTag& tag = AddTag();
          tag.DBVer = value;
          tag.DBVerSet = true;
        }
      } else if (key("COMMIT") || key("IGNORE_ERRORS")) {
        bool commit = key("COMMIT");
        rest = rest.substr(commit ? 7 : 14);
        std::string value = base::UpperCase(TakeWord(rest));
        if (value != "TRUE" && value != "FALSE")
          throw base::Exception(std::string("TAG ERROR: Invalid ") + (commit ? "COMMIT" : "IGNORE_ERRORS") +
                                " value \"" + value + "\"");
        (commit ? CurrentOrDefault().Commit : CurrentOrDefault().IgnoreErrors) = value == "TRUE";
      } else {
        throw base::Exception("TAG ERROR: Unknown Tag \"" + rest + "\"");
      }
    }
  }
  flush();
}

void TSQLTagMgr::LoadFromFile(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw base::Exception("cannot open");
    std::string terminator = ";";
    std::vector<std::string> buffer;
    for (std::string line; std::getline(in, line);) {
      // Every other character reaches the server as written: a procedure keeps its text, comments and all.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Only a line that is a SET TERM statement changes the terminator; "UPDATE X SET TERMID = ..." is SQL.
      const size_t set = line.find_first_not_of(" \t");
      if (set != std::string::npos && line.compare(set, 9, "SET TERM ") == 0) {
        size_t start = set + 4 + 5;
        size_t end = line.find(terminator);
        if (start > line.size()) start = line.size();
        terminator = base::Trim(end == std::string::npos || end < start ? line.substr(start)
                                                                         : line.substr(start, end - start));
        continue;
      }
      if (base::Trim(line).rfind('^', 0) != 0) buffer.push_back(line);
      if (line.find(terminator) != std::string::npos) {
        ParseChunk(buffer);
        buffer.clear();
      }
    }
    if (in.bad()) throw base::Exception("cannot read");
  } catch (const std::exception&) {
    throw base::Exception("Failed to load Database Update file \"" + path + "\"");
  }
}

bool TSQLTagMgr::Runs(const TSQLTag& tag, int buildNo) const {
  return tag.IsAll() || buildNo < AsNumber(tag.DBVer);
}

int TSQLTagMgr::CountSteps(int buildNo) const {
  int count = 0;
  for (const auto& tag : Tags)
    if (Runs(*tag, buildNo)) count += tag->BlockCount();
  return count;
}

void TSQLTagMgr::ProcessMessages() {
  if (Host) Host->ProcessMessages();
}

void TSQLTagMgr::ExecSQL(db::TDatabase* database, const std::string& sql) {
  if (!database) throw base::Exception("TSQLTagMgr.ExecSQL error, Database object not initialized");
  // Nothing is left open to commit, and the connection need not be put down and taken up again for it.
  if (IsBareCommit(sql)) return;
  database->Close();
  TVyxUtils::ExecSQLUsingIB(Host ? Host->GetWorkingPath() : database->ResolvedLocation(), sql);
  database->Open();
}

bool TSQLTagMgr::RunBlocks(TSQLTag& tag, db::TDatabase* database) {
  int number = 0;
  for (const auto& block : tag.Blocks) {
    ++number;
    try {
      ExecSQL(database, block->Text());
      ProcessMessages();
      if (tag.Commit) ExecSQL(database, "COMMIT;");
      ProcessMessages();
    } catch (const std::exception& e) {
      if (tag.IgnoreErrors) continue;
      ++ErrorCount;
      WriteLog("    Error in statement #" + std::to_string(number) + ":");
      LogErrorLines(e.what(), "      ", "      ");
      if (OnError) OnError(tag.Name);
      return false;
    }
  }
  return true;
}

bool TSQLTagMgr::RunCodeStep(const std::string& phase, const std::string& version) {
  try {
    bool ok = OnCodeStep ? OnCodeStep(phase, version, IsSystem)
                         : Host && RunExternalCode(*Host, phase, version, IsSystem);
    if (!ok)
      throw base::Exception(version + (phase == "PRE" ? ": Pre-SQL" : ": Post-SQL") + " external code returned FALSE.");
  } catch (const std::exception& e) {
    ++ErrorCount;
    LogStepError(e.what());
    if (OnError) OnError(Current ? Current->Name : std::string());
    return false;
  }
  ProcessMessages();
  return true;
}

bool TSQLTagMgr::UpdateVersion(const std::string& version, db::TDatabase* database) {
  WriteLog("Updating database version to " + version);
  try {
    ExecSQL(database, "update setup set buildno = '" + version + "';");
    ExecSQL(database, "COMMIT;");
  } catch (const std::exception& e) {
    ++ErrorCount;
    WriteLog("    Error updating database version to " + version + ":");
    LogErrorLines(e.what(), "      ", "      ");
    return false;
  }
  return true;
}

bool TSQLTagMgr::UpdateDatabase(int buildNo, db::TDatabase* database, std::vector<std::string>* log) {
  TLogListScope scope(log);
  try {
    // Each block runs on a connection of its own while the caller's is down: an idle connection held for the
    // whole run keeps the engine from closing and opening the database file between blocks.
    db::TDatabase keeper;
    if (database && !Tags.empty()) {
      try {
        keeper.Location = Host ? Host->GetWorkingPath() : database->ResolvedLocation();
        keeper.Open();
      } catch (const std::exception&) {
        // Only slower without it.
      }
    }
    ErrorCount = 0;
    std::string lastVer, lastNumericVer, lastName;
    size_t index = 0;
    AtEnd = Tags.empty();
    Current = AtEnd ? nullptr : Tags.front().get();
    while (!AtEnd) {
      TSQLTag& tag = *Current;
      if (Runs(tag, buildNo)) {
        if (tag.DBVer != lastVer) {
          if (!lastVer.empty() && lastVer != "ALL" && !RunCodeStep("POST", lastVer)) return false;
          WriteLog("DBVer: " + tag.DBVer);
          lastVer = tag.DBVer;
          if (!tag.IsAll()) {
            lastNumericVer = tag.DBVer;
            if (!RunCodeStep("PRE", tag.DBVer)) return false;
          }
        }
        if (tag.Name != lastName) {
          WriteLog("  " + tag.Name + "...");
          lastName = tag.Name;
        }
        if (OnTagStart) OnTagStart(tag.Name);
        if (!RunBlocks(tag, database)) return false;
        if (OnTagDone) OnTagDone(tag.Name);
        if (OnTagProgress) OnTagProgress(tag.BlockCount());
      }
      if (++index >= Tags.size()) {
        AtEnd = true;
      } else {
        Current = Tags[index].get();
      }
    }
    if (!lastVer.empty() && lastVer != "ALL" && !RunCodeStep("POST", lastVer)) return false;
    return lastNumericVer.empty() || AsNumber(lastNumericVer) == buildNo || UpdateVersion(lastNumericVer, database);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Unexpected error occurred in TSQLTagMgr.UpdateDatabase: \r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace dbupd
