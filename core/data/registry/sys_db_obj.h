#pragma once
// The System database (System.fdb): the register of company databases, the database registry and its own
// build number, reached through the folder named in DBPath.txt beside the programs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDatabase;
class TQuery;
}  // namespace db

namespace core {

// The build of the System database this program works with.
inline const std::string CurrentSysDBBuild = "9";

class TSysDBObj {
 public:
  TSysDBObj();
  ~TSysDBObj();
  TSysDBObj(const TSysDBObj&) = delete;
  TSysDBObj& operator=(const TSysDBObj&) = delete;

  // The database server's name, set by the caller before connecting (the server part of the company's
  // path); empty: the server named in DBPath.txt.
  std::string ServerName;
  // The folder that holds DBPath.txt, ending with a separator; empty: the folder of the running program.
  std::string BaseFolder;

  bool Connected() const { return connected_; }
  db::TDatabase* SystemDatabase() const { return systemDatabase_.get(); }
  db::TDatabase* MainDatabase() const { return mainDatabase_; }
  bool FingerprintSet() const { return fingerprintSet_; }
  int32_t Fingerprint() const { return fingerprint_; }

  // Connecting. A failure shows the connection message when showErrors is set and gives false.
  bool ConnectSystemDB(const std::string& path = {}, bool showErrors = true);
  // Whether a trial connection opens. Only locations on the configured server are tried: the server's
  // administrator password goes nowhere else.
  bool CanConnectToServer(const std::string& serverPath);
  bool ConnectMainDatabase(db::TDatabase& database);
  bool AssignMainDatabase(db::TDatabase& database);

  // Paths.
  static std::string QualifyDatabasePath(const std::string& path);
  std::string GetAliasDatabasePath(const std::string& alias) const;
  std::string ReadDBPathFile() const;
  std::string GetSystemDBPath() const;
  void SetSystemDBPath(const std::string& path);
  std::string GetBaseFolder() const;
  // The server that holds the System database ("" until a path is known); DBREG locations without a
  // server part lie on it.
  std::string ConfiguredServer() const;
  // Whether two database locations name the same database: the server parts (a missing one being the
  // configured server, this computer's names all one) and the paths, without regard to case.
  bool SameDatabaseLocation(const std::string& a, const std::string& b) const;

  // Registration of the company database.
  int32_t GetFingerPrint();
  int32_t AssignNewFingerprint();
  void UpdateCompanyName(double dbRegID);
  bool Locked(const std::string& alias);
  std::string GetCompanyName();
  // The registered company names (DBREG_COMPANY), each once, in order.
  std::vector<std::string> GetDBList();
  std::string GetSysDBBuildNo();
  bool IsCurrentSysDBBuild();
  // The DBREG_ID of the company database; raises EVyxError when the database has no DBREG row.
  double GetDBRegID();
  double GetNextRefNo();
  // The register row after `index` (-1 for the first), read afresh on every call: its number, or -1 when
  // the rows ran out (the outputs then stay as they were). With ServerName set the location is that server
  // and the path part of DBREG_LOCATION.
  int LoopDBReg(int index, std::string& location, double& id, std::string& company);

  // Guards: each raises a plain exception naming the entry point.
  void CheckSystemDatabase(const std::string& entryPoint) const;
  void CheckMainDatabase(const std::string& entryPoint) const;
  void CheckFingerPrint(const std::string& entryPoint) const;

  // The text of the connection failure box for the given error.
  static std::string ConnectionMessage(const std::string& actualError);

 private:
  std::unique_ptr<db::TQuery> NewSystemQuery() const;
  std::unique_ptr<db::TQuery> NewMainQuery() const;
  std::string MainDatabaseLocation() const;
  std::string QualifiedLocation(const std::string& raw) const;
  std::string NormalisedServer(const std::string& server) const;

  bool connected_ = false;
  std::unique_ptr<db::TDatabase> systemDatabase_;
  db::TDatabase* mainDatabase_ = nullptr;
  bool fingerprintSet_ = false;
  int32_t fingerprint_ = 0;
  double dbRegID_ = -1;
  std::unique_ptr<db::TQuery> nextRefNoQuery_;
  std::unique_ptr<db::TQuery> dbRegIDQuery_;
  std::string systemDBPath_;
  std::string connectedPath_;  // the System database path of the open connection
};

// The program-wide instance, made on first use.
TSysDBObj& GetSysDBObj();
// Frees the program-wide instance (at program end; tests start over with it).
void FreeSysDBObj();

// "SRV:path" into "SRV" and "path". A drive letter ("C:\X") or a local path starting "/" or "." names no
// server; "host/3050:alias" gives the server "host/3050".
void SplitServerPath(const std::string& text, std::string& server, std::string& path);
// Where a connection to the location goes: a path on this computer opens with the embedded engine, anything
// else is the server's location as it stands.
std::string ConnectionLocation(const std::string& location);
// This computer's network name, upper-cased.
std::string LocalComputerName();

}  // namespace core
