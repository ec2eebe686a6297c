/*
 * Manages the link between a company database and its row in the DBREG table of the System
 * database. ConnectSystemDB comes first, then ConnectMainDatabase or AssignMainDatabase, then
 * GetFingerPrint, which finds or creates the row; GetDBRegID can look up the row's id only after
 * that. The guard methods throw when this order is broken. Locations are split into server and
 * path, and a missing server is filled in from the configured one before two locations are
 * compared. The System connection is owned here, while the main database is only borrowed.
 */
#include "core/data/registry/sys_db_obj.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core {

namespace fs = std::filesystem;

namespace {

// AssignNewFingerprint gives a database under this alias the fingerprint 0 and skips the search
// for an unused number.
const char* const kDemoAlias = "VRDBDEMO";
const char* const kDefaultAdminUser = "sysdba";

// A function-local static is built on first use, so it does not depend on the order of static
// initialisation. The reference to the pointer lets GetSysDBObj fill it and FreeSysDBObj empty it.
std::unique_ptr<TSysDBObj>& Instance() {
  static std::unique_ptr<TSysDBObj> instance;
  return instance;
}

// An empty name counts as local because SplitServerPath returns one for a path without a server.
bool IsLocalServerName(const std::string& server) {
  return server.empty() || base::SameText(server, "localhost") || base::SameText(server, LocalComputerName());
}


// The administrator of the server for remote locations; the embedded engine needs none.
void SetAdminParams(db::TDatabase& database) {
  if (!database.IsRemote()) return;
  db::ServerCredentials c = db::InstallationCredentials();
  database.Params["USER NAME"] = c.user.empty() ? kDefaultAdminUser : c.user;
  database.Params["PASSWORD"] = c.password;
}

// Callers append a file name directly, so a folder gets a trailing slash: /opt/app/prog gives
// /opt/app/. If the link cannot be read, the current directory stands in.
std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

std::string PathPart(const std::string& location) {
  std::string server, path;
  SplitServerPath(location, server, path);
  return path;
}

}  // namespace

// Splits at the first colon: srv:/data/a.fdb gives srv and /data/a.fdb, while C:\a.fdb has its
// colon at index 1 and stays a plain path. A server name therefore needs at least two characters.
// The server argument must not be the same string as text, since it is cleared before text is
// read.
void SplitServerPath(const std::string& text, std::string& server, std::string& path) {
  server.clear();
  path = text;
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon <= 1) return;  // none, or a drive letter
  // A path that starts like this may contain a colon of its own, as in /data/a:b.fdb, and must not
  // be cut there.
  if (text[0] == '/' || text[0] == '.' || text[0] == '\\') return;
  server = text.substr(0, colon);
  path = text.substr(colon + 1);
}

std::string LocalComputerName() {
  char name[256] = {};
  // One byte less than the buffer is passed, so the last byte stays zero and the name is
  // terminated even if it was cut short.
  if (gethostname(name, sizeof name - 1) != 0) return "LOCALHOST";
  return base::UpperCase(name);
}

TSysDBObj::TSysDBObj() = default;

// The kept queries are bound to systemDatabase_ and have to go before it. mainDatabase_ belongs to
// the caller and is left alone.
TSysDBObj::~TSysDBObj() {
  nextRefNoQuery_.reset();
  dbRegIDQuery_.reset();
  systemDatabase_.reset();
}

// ---- paths --------------------------------------------------------------------------------------

std::string TSysDBObj::GetBaseFolder() const { return BaseFolder.empty() ? ProgramFolder() : BaseFolder; }

// Reads the first line only. A missing file and a blank first line both give an empty string,
// which callers take as no path configured.
std::string TSysDBObj::ReadDBPathFile() const {
  std::ifstream in(GetBaseFolder() + "DBPath.txt");
  if (!in) return {};
  std::string line;
  std::getline(in, line);
  return base::Trim(line);
}

// A path set explicitly wins and is returned as it is, even when ServerName is set. Otherwise the
// folder from DBPath.txt is used: D:\DATA becomes D:\DATA\System.fdb, and with ServerName SRV the
// result is SRV:D:\DATA\System.fdb.
std::string TSysDBObj::GetSystemDBPath() const {
  if (!systemDBPath_.empty()) return systemDBPath_;
  std::string folder = ReadDBPathFile();
  if (folder.empty()) return {};
  std::string server, path;
  SplitServerPath(folder, server, path);
  // The folder keeps its own separator style: D:\DATA takes "\", /data takes "/".
  char sep = path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
  // Built from folder, not path, so that a server prefix in DBPath.txt survives when ServerName is
  // empty.
  std::string file = folder;
  if (file.back() != '\\' && file.back() != '/') file += sep;
  file += "System.fdb";
  if (ServerName.empty()) return file;
  // Any server named in the file is removed first; otherwise the result would carry two server
  // prefixes.
  SplitServerPath(file, server, path);
  return ServerName + ":" + path;
}

// An empty path hands the choice back to DBPath.txt. The path may not change while connected.
void TSysDBObj::SetSystemDBPath(const std::string& path) {
  if (connected_) throw base::Exception("Attempted to set System Database path while its connected");
  systemDBPath_ = path;
}

std::string TSysDBObj::QualifyDatabasePath(const std::string& path) {
  std::string server, local;
  SplitServerPath(path, server, local);
  // Only the server part is upper-cased: paths are case-sensitive on this system's file systems.
  if (server.empty()) return LocalComputerName() + ":" + path;
  return base::UpperCase(server) + ":" + local;
}

// ServerName, when set, replaces whatever server the location names; only the path part is kept.
std::string TSysDBObj::QualifiedLocation(const std::string& raw) const {
  std::string qualified = QualifyDatabasePath(raw);
  if (ServerName.empty()) return qualified;
  return base::UpperCase(ServerName) + ":" + PathPart(qualified);
}

// The SERVER NAME parameter holds a whole location, not just a server. An alias the session does
// not know is still accepted if the main database was opened under it; any other one throws.
std::string TSysDBObj::GetAliasDatabasePath(const std::string& alias) const {
  std::string raw;
  if (db::Session().AliasExists(alias)) {
    db::TConnectionParams p = db::Session().AliasParams(alias);
    auto it = p.find("SERVER NAME");
    if (it != p.end()) raw = it->second;
  } else if (mainDatabase_ && base::SameText(mainDatabase_->AliasName, alias)) {
    raw = mainDatabase_->ResolvedLocation();
  } else {
    throw db::EDatabaseError("Unknown alias: " + alias);
  }
  return QualifiedLocation(raw);
}

// The company database's own location: its alias's path, or the location it was opened with.
std::string TSysDBObj::MainDatabaseLocation() const {
  if (!mainDatabase_->AliasName.empty()) return GetAliasDatabasePath(mainDatabase_->AliasName);
  return QualifiedLocation(mainDatabase_->ResolvedLocation());
}

std::string TSysDBObj::ConfiguredServer() const {
  std::string server, path;
  SplitServerPath(connected_ ? connectedPath_ : GetSystemDBPath(), server, path);
  return server;
}

// Brings the spellings of one server to a single form. On a computer BOX with a local System
// database, an empty name, localhost and box all become BOX.
std::string TSysDBObj::NormalisedServer(const std::string& server) const {
  std::string s = base::Trim(server);
  if (s.empty()) s = ConfiguredServer();
  return IsLocalServerName(s) ? LocalComputerName() : base::UpperCase(s);
}

// A side without a server is taken to be on the configured one, so /data/a.fdb matches
// srv:/data/a.fdb when srv is configured. Letter case in the path is ignored.
bool TSysDBObj::SameDatabaseLocation(const std::string& a, const std::string& b) const {
  std::string serverA, pathA, serverB, pathB;
  SplitServerPath(base::Trim(a), serverA, pathA);
  SplitServerPath(base::Trim(b), serverB, pathB);
  return NormalisedServer(serverA) == NormalisedServer(serverB) && base::SameText(base::Trim(pathA), base::Trim(pathB));
}

// ---- connections --------------------------------------------------------------------------------

std::string TSysDBObj::ConnectionMessage(const std::string& actualError) {
  const std::string nl = "\r\n", pad = "    ";
  return "Unable to connect to the System database." + nl + nl + "Possible causes include:" + nl + pad +
         "1. Windows file permissions" + nl + pad + "2. Firewall settings" + nl + pad +
         "3. Database update in progress" + nl + pad + "4. Missing database file" + nl + pad +
         "5. Firebird Database Server not running" + nl + nl +
         "If none of these address your issue, please submit a support ticket." + nl + nl + "Actual Error:" + nl +
         actualError;
}

// Misuse throws, while a failed connection returns false and shows a message only if showErrors is
// set.
bool TSysDBObj::ConnectSystemDB(const std::string& path, bool showErrors) {
  if (connected_) throw base::Exception("Attempting to open multiple connections to the System database.");
  // Without a server name the System database is the one DBPath.txt names (a server, or this computer's
  // embedded engine); only when that file names nothing is a server name required.
  if (ServerName.empty() && path.empty() && ReadDBPathFile().empty())
    throw base::Exception("Attempting to connect to server without server name");
  // Stored even when empty, which clears a path left from an earlier attempt.
  SetSystemDBPath(path);
  std::string systemPath = GetSystemDBPath();
  if (systemPath.empty()) {
    if (showErrors) ShowErrorBox(ConnectionMessage("Database path not specified"));
    return false;
  }
  try {
    // The connection stays in a local pointer until Open succeeds, so a failed attempt destroys it
    // and leaves connected_ false, and the call can be repeated.
    auto database = std::make_unique<db::TDatabase>("SystemDB");
    database->Location = ConnectionLocation(systemPath);
    SetAdminParams(*database);
    database->Open();
    systemDatabase_ = std::move(database);
    connectedPath_ = systemPath;
    connected_ = true;
  } catch (const std::exception& e) {
    if (showErrors) ShowErrorBox(ConnectionMessage(e.what()));
  }
  return connected_;
}

// Steps through the table by passing back the last result: start with -1 to get row 0, pass 0 to
// get row 1, and stop when -1 comes back, which leaves the outputs untouched. The query runs again
// on each call and has no ORDER BY, so the row order is up to the database server.
int TSysDBObj::LoopDBReg(int index, std::string& location, double& id, std::string& company) {
  CheckSystemDatabase("LoopDBReg");
  auto q = NewSystemQuery();
  q->SQL.SetText("select DBREG_LOCATION, DBREG_ID, DBREG_COMPANY from DBREG");
  q->Open();
  for (int row = 0; !q->Eof(); ++row, q->Next()) {
    if (row != index + 1) continue;
    location = q->Fields(0).AsString();
    if (!ServerName.empty()) location = ServerName + ":" + PathPart(location);
    id = q->Fields(1).AsFloat();
    company = q->Fields(2).AsString();
    return row;
  }
  return -1;
}

// Tests whether a database can be opened on the configured server. A location naming another
// server gives false without an attempt, and a connection error gives false rather than an
// exception.
bool TSysDBObj::CanConnectToServer(const std::string& serverPath) {
  std::string server, path;
  SplitServerPath(serverPath, server, path);
  if (!server.empty() && NormalisedServer(server) != NormalisedServer({})) return false;
  std::string configured = ConfiguredServer();
  std::string location = IsLocalServerName(configured) ? path : configured + ":" + path;
  try {
    // A separate connection under its own name, so the test does not disturb the System
    // connection.
    db::TDatabase temp("dbTemp");
    temp.Location = location;
    SetAdminParams(temp);
    temp.Open();
    temp.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Opening comes first because AssignMainDatabase rejects a database that is not connected.
bool TSysDBObj::ConnectMainDatabase(db::TDatabase& database) {
  if (database.Connected()) throw base::Exception("TSysDBObj attempted to reconnect the main database.");
  database.Open();
  return AssignMainDatabase(database);
}

// Keeps only a pointer, so the database must outlive its use here. It can be assigned once; a
// second call throws.
bool TSysDBObj::AssignMainDatabase(db::TDatabase& database) {
  if (mainDatabase_) throw base::Exception("TSysDBObj attempted to reassign the main database.");
  if (!database.Connected()) throw base::Exception("TSysDBObj attempted to assign an unconnected main database.");
  mainDatabase_ = &database;
  return true;
}

// ---- guards -------------------------------------------------------------------------------------

void TSysDBObj::CheckSystemDatabase(const std::string& entryPoint) const {
  if (!connected_) throw base::Exception("TSysDBObj failed system database connection validation." + entryPoint);
}

// Tests that a main database was assigned, not that its connection is still open.
void TSysDBObj::CheckMainDatabase(const std::string& entryPoint) const {
  if (!mainDatabase_)
    throw base::Exception("TSysDBObj failed main database connection validation.  Entry Point: " + entryPoint);
}

void TSysDBObj::CheckFingerPrint(const std::string& entryPoint) const {
  if (!fingerprintSet_) throw base::Exception("TSysDBObj failed FingerPrint validation." + entryPoint);
}

// The pointer is null before ConnectSystemDB succeeds, so callers run CheckSystemDatabase first.
// The query must not outlive the connection it is bound to.
std::unique_ptr<db::TQuery> TSysDBObj::NewSystemQuery() const {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = "SystemDB";
  q->SetDatabase(systemDatabase_.get());
  return q;
}

// Dereferences mainDatabase_, so CheckMainDatabase has to come before it.
std::unique_ptr<db::TQuery> TSysDBObj::NewMainQuery() const {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = mainDatabase_->DatabaseName;
  q->SetDatabase(mainDatabase_);
  return q;
}

// Removes a local server name so that the file is opened directly: localhost:/data/a.fdb becomes
// /data/a.fdb, while a location on another server is returned unchanged.
std::string ConnectionLocation(const std::string& location) {
  std::string server, local;
  SplitServerPath(location, server, local);
  return IsLocalServerName(server) ? local : location;
}

// ---- registration -------------------------------------------------------------------------------

int32_t TSysDBObj::AssignNewFingerprint() {
  // Writes the number to the company database only; adding or updating the DBREG row is left to
  // GetFingerPrint.
  CheckSystemDatabase("AssignNewFingerprint");
  CheckMainDatabase("AssignNewFingerprint");
  std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  int32_t fp = 0;
  if (mainDatabase_->AliasName != kDemoAlias) {
    // Starting at 1 keeps drawn numbers apart from the 0 of the demo alias, and the upper bound is
    // the largest 32-bit signed integer.
    std::uniform_int_distribution<int32_t> pick(1, 2147483647);
    auto q = NewSystemQuery();
    q->SQL.SetText("select dbreg_fingerprint from dbreg where dbreg_fingerprint = :fp");
    // Draws again until no DBREG row has the number. The query is closed before each new parameter
    // value so that Open runs it afresh.
    do {
      fp = pick(random);
      q->Close();
      q->ParamByName("fp").SetAsInteger(fp);
      q->Open();
    } while (!q->IsEmpty());
    q->Close();
  }
  auto u = NewMainQuery();
  u->SQL.SetText("update setup set fingerprint = :fp");
  u->ParamByName("fp").SetAsInteger(fp);
  u->ExecSQL();
  // Cached only after the update has run, so a failed write does not leave a number that the
  // database lacks.
  fingerprint_ = fp;
  fingerprintSet_ = true;
  return fp;
}

// Reads or creates the fingerprint, then settles the DBREG row in this order: same fingerprint and
// location, same location, same fingerprint elsewhere, new row. For a database at /new with
// fingerprint 500 and a row naming /old with 500, the row is moved to /new if /old cannot be
// opened; if it can, this one is a copy and gets a new number and row.
int32_t TSysDBObj::GetFingerPrint() {
  CheckSystemDatabase("GetFingerPrint");
  CheckMainDatabase("GetFingerPrint");
  if (fingerprintSet_) return fingerprint_;

  // A separate flag is needed because 0 is a valid fingerprint, the one given to the demo alias.
  bool haveFingerprint = false;
  int32_t fp = 0;
  {
    auto q = NewMainQuery();
    q->SQL.SetText("select fingerprint from setup");
    bool columnMissing = false;
    try {
      q->Open();
    } catch (const db::EDatabaseError&) {
      columnMissing = true;
    }
    if (columnMissing) {
      mainDatabase_->ExecuteImmediate("alter table setup add fingerprint integer");
    } else if (!q->IsEmpty() && !q->FieldByName("FINGERPRINT").IsNull()) {
      fp = q->FieldByName("FINGERPRINT").AsInteger();
      haveFingerprint = true;
    }
  }
  if (!haveFingerprint) fp = AssignNewFingerprint();
  fingerprint_ = fp;
  fingerprintSet_ = true;

  // Only the path is compared and stored, so rows follow the configured server when that changes.
  const std::string location = PathPart(MainDatabaseLocation());
  // -1 means no match. The tests for a negative value below keep the first matching row and ignore
  // later ones.
  double sameBoth = -1, sameLocation = -1, sameFingerprint = -1;
  std::string otherLocation;
  {
    auto q = NewSystemQuery();
    q->SQL.SetText("select * from dbreg");
    q->Open();
    for (; !q->Eof(); q->Next()) {
      // The null test keeps a row without a fingerprint from matching a fingerprint of 0.
      bool fpEqual = !q->FieldByName("DBREG_FINGERPRINT").IsNull() && q->FieldByName("DBREG_FINGERPRINT").AsInteger() == fp;
      std::string rowLocation = q->FieldByName("DBREG_LOCATION").AsString();
      bool locEqual = SameDatabaseLocation(rowLocation, location);
      double id = q->FieldByName("DBREG_ID").AsFloat();
      if (fpEqual && locEqual && sameBoth < 0) sameBoth = id;
      if (locEqual && sameLocation < 0) sameLocation = id;
      if (fpEqual && !locEqual && sameFingerprint < 0) {
        sameFingerprint = id;
        otherLocation = rowLocation;
      }
    }
  }

  if (sameBoth >= 0) {
    UpdateCompanyName(sameBoth);
    return fingerprint_;
  }
  // A different database now stands at a registered place. The row takes over its fingerprint and
  // keeps its id.
  if (sameLocation >= 0) {
    auto u = NewSystemQuery();
    u->SQL.SetText("update dbreg set dbreg_fingerprint = :FP where dbreg_id = :id");
    u->ParamByName("FP").SetAsInteger(fingerprint_);
    u->ParamByName("id").SetAsFloat(sameLocation);
    u->ExecSQL();
    UpdateCompanyName(sameLocation);
    return fingerprint_;
  }
  if (sameFingerprint >= 0) {
    // The other database is looked for on the configured server only, whatever server its row names.
    if (CanConnectToServer(PathPart(otherLocation))) {
      AssignNewFingerprint();  // a copy of that database: it keeps its row, this one gets its own
    } else {
      // The old location cannot be opened, so the database is treated as moved, and its row keeps
      // its id and gets the new path.
      auto u = NewSystemQuery();
      u->SQL.SetText("update dbreg set dbreg_location = :LOC where dbreg_id = :id");
      u->ParamByName("LOC").SetAsBlob(location);
      u->ParamByName("id").SetAsFloat(sameFingerprint);
      u->ExecSQL();
      UpdateCompanyName(sameFingerprint);
      return fingerprint_;
    }
  }
  auto ins = NewSystemQuery();
  // DBREG_ID is left out of the insert, so its value has to come from the database.
  ins->SQL.SetText(
      "insert into dbreg (dbreg_fingerprint, dbreg_location, dbreg_blocklogin, dbreg_company) "
      "values (:FP, :LOC, :BLOCK, :COMPANY)");
  // Must be fingerprint_ and not fp: after AssignNewFingerprint above, fp still holds the number
  // shared with the other database.
  ins->ParamByName("FP").SetAsInteger(fingerprint_);
  ins->ParamByName("LOC").SetAsBlob(location);
  ins->ParamByName("BLOCK").SetAsInteger(0);
  ins->ParamByName("COMPANY").SetAsString(GetCompanyName());
  ins->ExecSQL();
  return fingerprint_;
}

// Copies the name from the company database into its row, so a renamed company shows up in
// GetDBList once GetFingerPrint has run.
void TSysDBObj::UpdateCompanyName(double dbRegID) {
  CheckSystemDatabase("UpdateCompanyName");
  CheckMainDatabase("UpdateCompanyName");
  auto u = NewSystemQuery();
  u->SQL.SetText("update dbreg set dbreg_company = :COMPANY where dbreg_id = :ID");
  u->ParamByName("COMPANY").SetAsString(GetCompanyName());
  u->ParamByName("ID").SetAsFloat(dbRegID);
  u->ExecSQL();
}

std::string TSysDBObj::GetCompanyName() {
  CheckMainDatabase("GetCompanyName");
  auto q = NewMainQuery();
  q->SQL.SetText("select company from setup");
  q->Open();
  return q->IsEmpty() ? std::string() : q->FieldByName("COMPANY").AsString();
}

// Companies with the same name are merged, so the list can be shorter than the table.
std::vector<std::string> TSysDBObj::GetDBList() {
  CheckSystemDatabase("GetDBList");
  auto q = NewSystemQuery();
  q->SQL.SetText("select distinct dbreg_company from dbreg order by dbreg_company");
  std::vector<std::string> names;
  for (q->Open(); !q->Eof(); q->Next()) names.push_back(q->Fields(0).AsString());
  return names;
}

// The first row with the same location decides; a null flag or a database without a row counts as
// not locked. Rows are compared here rather than in SQL because server names must be normalised
// first.
bool TSysDBObj::Locked(const std::string& alias) {
  CheckSystemDatabase("Locked");
  std::string location = GetAliasDatabasePath(alias);
  auto q = NewSystemQuery();
  q->SQL.SetText("select dbreg_blocklogin, dbreg_location from dbreg");
  q->Open();
  for (; !q->Eof(); q->Next())
    if (SameDatabaseLocation(q->FieldByName("DBREG_LOCATION").AsString(), location))
      return !q->FieldByName("DBREG_BLOCKLOGIN").IsNull() && q->FieldByName("DBREG_BLOCKLOGIN").AsInteger() == 1;
  return false;
}

std::string TSysDBObj::GetSysDBBuildNo() {
  CheckSystemDatabase("GetSysDBBuildNo");
  auto q = NewSystemQuery();
  q->SQL.SetText("select buildno from setup");
  q->Open();
  return q->IsEmpty() ? std::string() : q->FieldByName("BUILDNO").AsString();
}

// An exact comparison, so a newer build also counts as not current.
bool TSysDBObj::IsCurrentSysDBBuild() { return GetSysDBBuildNo() == CurrentSysDBBuild; }

// Needs the fingerprint from GetFingerPrint. The id is looked up once and then served from
// dbRegID_, where a negative value means not yet known.
double TSysDBObj::GetDBRegID() {
  CheckFingerPrint("GetDBRegID");
  CheckSystemDatabase("GetDBRegID");
  if (dbRegID_ >= 0) return dbRegID_;
  if (!dbRegIDQuery_) {
    dbRegIDQuery_ = NewSystemQuery();
    dbRegIDQuery_->SQL.SetText("select dbreg_id from dbreg where dbreg_fingerprint = :FINGERPRINT");
    dbRegIDQuery_->Prepare();
  }
  dbRegIDQuery_->Close();
  dbRegIDQuery_->ParamByName("FINGERPRINT").SetAsInteger(fingerprint_);
  dbRegIDQuery_->Open();
  // The result is copied out and the query closed before the throw, so the kept query is ready for
  // another call.
  bool found = !dbRegIDQuery_->IsEmpty() && !dbRegIDQuery_->FieldByName("DBREG_ID").IsNull();
  double id = found ? dbRegIDQuery_->FieldByName("DBREG_ID").AsFloat() : -1;
  dbRegIDQuery_->Close();
  // Settings of every company would land on one shared id: an unregistered database is an error.
  if (!found)
    throw EVyxError("The company database is not registered in the System database (no DBREG row has its fingerprint " +
                    base::IntToStr(fingerprint_) + ").");
  // Reached only when a row was found, so a failed lookup is tried again next time.
  dbRegID_ = id;
  return dbRegID_;
}

// GEN_ID advances the generator as it reads it, so a number that is drawn and then not used leaves
// a gap.
double TSysDBObj::GetNextRefNo() {
  CheckSystemDatabase("GetNextRefNo");
  if (!nextRefNoQuery_) {
    nextRefNoQuery_ = NewSystemQuery();
    nextRefNoQuery_->SQL.SetText("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE");
    nextRefNoQuery_->Prepare();
  }
  nextRefNoQuery_->Open();
  double n = nextRefNoQuery_->FieldByName("GEN_ID").AsFloat();
  // Closed so that the next Open runs the statement again and draws a new number.
  nextRefNoQuery_->Close();
  return n;
}

// Creates the object on first use. After FreeSysDBObj, the next call makes a new one that has to
// be connected again.
TSysDBObj& GetSysDBObj() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<TSysDBObj>();
  return *instance;
}

// References obtained from GetSysDBObj before this call must not be used afterwards.
void FreeSysDBObj() { Instance().reset(); }

}  // namespace core
