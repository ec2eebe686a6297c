/*
 * Applies the loaded tags to a database in list order, on one pass through Tags. A tag runs when
 * its version is above the build the database started with; a change of version brings the POST
 * step of the version before and the PRE step of the new one. Each block goes through ExecSQL,
 * which puts the caller's connection down while the statement runs. A failed step, or a failed
 * block in a tag that does not ignore errors, ends the run, so SETUP.BUILDNO is written only after
 * the last POST step has passed.
 */
#include "apps/bruldbupd/sql_tags.h"

#include <exception>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/exec_sql.h"
#include "apps/bruldbupd/external_code.h"
#include "apps/bruldbupd/upgrade_host.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace {

// Throws on text without a leading number, such as "ALL" or an empty string, so callers rule those
// out first.
long long AsNumber(const std::string& text) { return std::stoll(text); }

// Holds the update's log list while it runs.
class TLogListScope {
 public:
  // A null list leaves the registered one alone, both here and in the destructor.
  explicit TLogListScope(std::vector<std::string>* list) : set_(list != nullptr) {
    if (set_) RegisterLogList(list);
  }
  // Runs on each way out of UpdateDatabase, so the log is not left pointing at the caller's list.
  ~TLogListScope() {
    if (set_) RegisterLogList(nullptr);
  }

 private:
  bool set_;
};

}  // namespace

// With buildNo 768 a tag of 769 runs and one of 768 does not. buildNo stays the starting build for
// the whole run.
bool TSQLTagMgr::Runs(const TSQLTag& tag, int buildNo) const {
  return tag.IsAll() || buildNo < AsNumber(tag.DBVer);
}

// Counts blocks by the same test as the run, so the OnTagProgress amounts of a complete run add up
// to this total.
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

// A failing block in an IgnoreErrors tag is passed over without a log line or a count, but it
// still takes a number.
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

// An assigned OnCodeStep replaces RunExternalCode; with neither it nor a Host the step fails. A
// false result is thrown so that it is counted and logged like an exception.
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

// From build 767 with tags 768, 768 and 769: PRE 768, both tags' blocks, POST 768, PRE 769, its
// blocks, POST 769, then buildno 769.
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
        // Compares with the last tag run only, so tags of one version must stand together: another
        // version or "ALL" between them repeats its PRE and POST steps.
        if (tag.DBVer != lastVer) {
          if (!lastVer.empty() && lastVer != "ALL" && !RunCodeStep("POST", lastVer)) return false;
          WriteLog("DBVer: " + tag.DBVer);
          lastVer = tag.DBVer;
          if (!tag.IsAll()) {
            // Kept apart from lastVer, which a later "ALL" tag overwrites.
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
    // The loop runs POST only when another version follows, so the last one gets its step here.
    if (!lastVer.empty() && lastVer != "ALL" && !RunCodeStep("POST", lastVer)) return false;
    // Empty when no numbered tag ran; the stored build then stays as it is.
    return lastNumericVer.empty() || AsNumber(lastNumericVer) == buildNo || UpdateVersion(lastNumericVer, database);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Unexpected error occurred in TSQLTagMgr.UpdateDatabase: \r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace dbupd
