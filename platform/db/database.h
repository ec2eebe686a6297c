#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/db_error.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace db {

class TCustomQuery;
class Statement;

// Parameter names without regard to case, as the alias file and connection parameters use them.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
using TConnectionParams = std::map<std::string, std::string, NoCaseLess>;

// A named connection to one database. The location is a file path (the embedded engine) or
// "host:path" / "host/port:alias" (a Firebird server). Outside an explicit transaction every
// statement commits on its own; reads share one read-only read-committed transaction.
class TDatabase {
 public:
  explicit TDatabase(std::string databaseName = {});
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  std::string DatabaseName;  // the name datasets refer to: JOBDATA2, SystemDB ...
  std::string AliasName;     // an alias of the alias file, used when Location is empty
  std::string Location;      // the database itself
  // "USER NAME", "PASSWORD", "ROLE", "LOCK TIMEOUT": seconds a write waits for a record another
  // connection holds (default 10; 0 fails at once; below 0 waits until the other ends, and the server
  // then finds deadlocks); "FORCED WRITES" ("ON", "OFF") and "PAGE BUFFERS", which the connection stores in the
  // database for every later one.
  TConnectionParams Params;

  void Open();
  void Close();
  bool Connected() const { return attachment_ != nullptr; }
  void SetConnected(bool connected) { connected ? Open() : Close(); }
  std::string ResolvedLocation() const;  // Location, or the alias's path
  bool IsRemote() const;

  // Stops the statement this connection is running, which then raises; called from another thread than the
  // connection's own. Nothing when none runs or the connection is closed.
  void CancelOperation();

  void StartTransaction();  // raises when one is already active
  void Commit();
  void Rollback();
  // Also while a transaction whose connection broke waits for its Rollback.
  bool InTransaction() const { return explicit_ != nullptr || lostTransaction_; }

  // After any connection of the program broke, this one asks the server once whether it still answers; a broken
  // one is dropped and opened again (open datasets keep the rows they read). A transaction it had is gone with it:
  // its work fails until it is rolled back. Every statement and transaction passes here first.
  void CheckConnection();

  // Runs one statement with positional values for its '?' markers; commits on its own outside a transaction.
  int64_t Execute(const std::string& sql, const std::vector<base::Variant>& values = {});

  // Runs one statement as it stands (DDL, PSQL bodies), without parameters or a statement cache.
  void ExecuteImmediate(const std::string& sql);

  // Creates an empty database (UTF8, dialect 3) at the location.
  static void CreateDatabase(const std::string& location, const TConnectionParams& params = {});
  // Removes a database file through the engine (closing nothing: the caller has no connection to it).
  static void DropDatabase(const std::string& location, const TConnectionParams& params = {});

  // Internal to the data layer.
  Firebird::IAttachment* Attachment();
  Firebird::ITransaction* ReadTransaction();
  Firebird::ITransaction* ExplicitTransaction() const { return explicit_; }
  Firebird::ITransaction* StartAutoTransaction();
  // A read-only transaction of its own, outside any explicit one; ended by EndAutoTransaction.
  Firebird::ITransaction* StartReadOnlyTransaction() { return StartTransactionHandle(true); }
  void EndAutoTransaction(Firebird::ITransaction* tra, bool commit);
  void AddCursor(TCustomQuery* query);
  void RemoveCursor(TCustomQuery* query);
  Statement& CachedStatement(const std::string& sql);
  uint64_t Generation() const { return generation_; }
  int LockTimeout() const;

 private:
  Firebird::ITransaction* StartTransactionHandle(bool readOnly);
  void DropBrokenConnection();
  [[noreturn]] void RaiseLostTransaction() const;
  void DetachCursors(Firebird::ITransaction* tra);
  void EndTransaction(bool commit);

  Firebird::IAttachment* attachment_ = nullptr;
  Firebird::ITransaction* read_ = nullptr;
  Firebird::ITransaction* explicit_ = nullptr;
  std::vector<TCustomQuery*> cursors_;
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  uint64_t generation_ = 0;
  uint64_t lossesSeen_ = 0;
  bool lostTransaction_ = false;
};

// The session: finds open databases by name and reads the alias file.
class TSession {
 public:
  TDatabase* FindDatabase(const std::string& name) const;
  TDatabase& DatabaseByName(const std::string& name) const;  // raises naming the missing database
  void Register(TDatabase* db);
  void Unregister(TDatabase* db);

  // Alias file: an INI file, one section per alias, keys such as "SERVER NAME" and "USER NAME".
  std::string AliasFile() const;
  void SetAliasFile(const std::string& path) { aliasFile_ = path; }
  bool AliasExists(const std::string& alias) const;
  TConnectionParams AliasParams(const std::string& alias) const;  // raises "Unknown alias: X"
  std::vector<std::string> AliasNames() const;

 private:
  std::vector<TDatabase*> databases_;
  std::string aliasFile_;
};

TSession& Session();

// The server's user and password for this installation: BRUL_DB_USER / BRUL_DB_PASSWORD, else
// [Database] User= and Password= of the settings file (BRUL_CONFIG, else ~/.config/brul/brul.ini).
struct ServerCredentials {
  std::string user, password;
};
ServerCredentials InstallationCredentials();
// The installation's settings file: BRUL_CONFIG, else ~/.config/brul/brul.ini.
std::string InstallationSettingsFile();

// Sections of a small INI file: section -> key -> value, without regard to case.
std::map<std::string, TConnectionParams, NoCaseLess> ReadIniSections(const std::string& path);

}  // namespace db
