#pragma once
// The tagged update scripts (DBUpdate.txt, DBUpdateSystem.txt): SQL blocks grouped into tags of a database
// version, run on the working copy of a database whose build is older than the tag, with the version's
// code steps before and after its tags; the last version run becomes SETUP.BUILDNO.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
}

namespace dbupd {

class TUpgradeHost;

class TSQLData {
 public:
  std::vector<std::string> Lines;
  std::string Text() const;  // each line followed by a line break
};

class TSQLTag {
 public:
  std::string Name = "Database Update";
  std::string DBVer = "ALL";  // "ALL" or an integer, in upper case
  bool NameSet = false, DBVerSet = false;
  std::vector<std::unique_ptr<TSQLData>> Blocks;
  bool IgnoreErrors = false;
  bool Commit = true;
  int BlockCount() const { return static_cast<int>(Blocks.size()); }
  bool IsAll() const { return DBVer == "ALL"; }
};

class TSQLTagMgr {
 public:
  using TNameEvent = std::function<void(const std::string&)>;
  // The code step of a version: phase "PRE" or "POST", the version, IsSystem; false fails the update.
  using TCodeStep = std::function<bool(const std::string&, const std::string&, bool)>;

  bool AtEnd = true;
  int ErrorCount = 0;
  TNameEvent OnTagDone, OnTagStart;
  std::vector<std::unique_ptr<TSQLTag>> Tags;
  TSQLTag* Current = nullptr;
  std::function<void(int)> OnTagProgress;
  TNameEvent OnError;
  bool IsSystem = false;
  // The connection, working path and window of the database being updated; set before UpdateDatabase.
  TUpgradeHost* Host = nullptr;
  // The code-step dispatcher; unassigned, the version-keyed steps of the update run.
  TCodeStep OnCodeStep;

  void LoadFromFile(const std::string& path);
  int CountSteps(int buildNo) const;
  // Success; ErrorCount tells how many errors were logged. The log list, when given, takes the lines too.
  bool UpdateDatabase(int buildNo, db::TDatabase* database, std::vector<std::string>* log = nullptr);
  void ExecSQL(db::TDatabase* database, const std::string& sql);

 private:
  void ParseChunk(const std::vector<std::string>& lines);
  TSQLTag& CurrentOrDefault();
  TSQLTag& AddTag();
  bool Runs(const TSQLTag& tag, int buildNo) const;
  bool RunBlocks(TSQLTag& tag, db::TDatabase* database);
  bool RunCodeStep(const std::string& phase, const std::string& version);
  bool UpdateVersion(const std::string& version, db::TDatabase* database);
  void ProcessMessages();
};

}  // namespace dbupd
