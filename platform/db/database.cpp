#include "platform/db/database.h"

#include <ibase.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/embedded_engine.h"
#include "platform/db/fb_api.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/statement_cache.h"

namespace db {

using namespace Firebird;

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const { return base::CompareText(a, b) < 0; }

namespace {

std::string ConfigHome() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return x;
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config";
  return ".";
}

std::string Param(const TConnectionParams& params, const std::string& key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

// A location names a server when it has "host:" before the path (a drive letter alone is not a host).
bool LocationIsRemote(const std::string& location) {
  size_t colon = location.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (location[0] == '/' || location[0] == '.') return false;  // a local path whose name holds a colon
  if (colon == 1 && location.size() > 2 && (location[2] == '\\' || location[2] == '/')) return false;  // drive letter
  return true;
}

IXpbBuilder* ConnectionDpb(fb::Status& st, const std::string& location, const TConnectionParams& params) {
  IXpbBuilder* dpb = fb::Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
  std::string user = Param(params, "USER NAME"), password = Param(params, "PASSWORD");
  if (LocationIsRemote(location)) {
    ServerCredentials c = InstallationCredentials();
    if (user.empty()) user = c.user;
    if (password.empty()) password = c.password;
  } else if (user.empty()) {
    user = "SYSDBA";  // the embedded engine checks no password; the name is who the rows are written by
  }
  if (!user.empty()) dpb->insertString(&st, isc_dpb_user_name, user.c_str());
  if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
  std::string role = Param(params, "ROLE");
  if (!role.empty()) dpb->insertString(&st, isc_dpb_sql_role_name, role.c_str());
  dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
  dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
  // Settings the attachment stores in the database itself, for every later connection: whether writes wait
  // for the disk, and the pages each connection caches (0: the engine's default).
  std::string forced = Param(params, "FORCED WRITES");
  if (!forced.empty()) dpb->insertInt(&st, isc_dpb_force_write, base::SameText(forced, "OFF") ? 0 : 1);
  std::string buffers = Param(params, "PAGE BUFFERS");
  if (!buffers.empty()) dpb->insertInt(&st, isc_dpb_set_page_buffers, base::StrToIntDef(buffers, 0));
  return dpb;
}

}  // namespace

// ---- TDatabase ------------------------------------------------------------------------------

TDatabase::TDatabase(std::string databaseName) : DatabaseName(std::move(databaseName)) { Session().Register(this); }

TDatabase::~TDatabase() {
  try {
    Close();
  } catch (...) {
  }
  DropStatements(*this, true);
  Session().Unregister(this);
}

std::string TDatabase::ResolvedLocation() const {
  if (!Location.empty()) return Location;
  if (AliasName.empty()) throw EDatabaseError("Database '" + DatabaseName + "' has neither a location nor an alias");
  TConnectionParams p = Session().AliasParams(AliasName);
  std::string path = Param(p, "SERVER NAME");
  if (path.empty()) path = Param(p, "PATH");
  if (path.empty()) throw EDatabaseError("Alias '" + AliasName + "' names no database (SERVER NAME is empty)");
  return path;
}

bool TDatabase::IsRemote() const { return LocationIsRemote(ResolvedLocation()); }

int TDatabase::LockTimeout() const {
  std::string t = Param(Params, "LOCK TIMEOUT");
  return t.empty() ? 10 : base::StrToIntDef(t, 10);
}

namespace {
// An engine that could not start as every program of the suite runs it must not touch a file.
void CheckEmbeddedEngine(const std::string& location, const std::string& cannot) {
  if (LocationIsRemote(location)) return;
  std::string problem = fb::EmbeddedEngineProblem();
  if (!problem.empty()) throw EDatabaseError(cannot + problem, 0, gds::IoError, "");
}

// The claims on embedded database files of the open connections (see EmbeddedFileClaim). Never
// destroyed: connections of static objects may close after the statics of this file are gone.
struct Claims {
  std::mutex mutex;
  std::map<const TDatabase*, std::unique_ptr<fb::EmbeddedFileClaim>> byDatabase;
};
Claims& OpenClaims() {
  static Claims* claims = new Claims;
  return *claims;
}
}  // namespace

namespace {
std::atomic<uint64_t> connectionLosses{0};
}  // namespace

void NoteConnectionLost() { ++connectionLosses; }

void TDatabase::Open() {
  if (Connected()) return;
  lossesSeen_ = connectionLosses.load();
  std::string location = ResolvedLocation();
  TConnectionParams params = Params;
  if (Location.empty() && !AliasName.empty())
    for (auto& [k, v] : Session().AliasParams(AliasName))
      if (!params.count(k)) params[k] = v;
  std::string cannot =
      "Cannot open database '" + location + "'" + (DatabaseName.empty() ? "" : " (" + DatabaseName + ")") + ": ";
  bool embedded = !LocationIsRemote(location);
  std::unique_ptr<fb::EmbeddedFileClaim> claim;
  if (embedded) {
    CheckEmbeddedEngine(location, cannot);
    std::string problem;
    claim = fb::EmbeddedFileClaim::Take(location, problem);
    if (!problem.empty()) throw EDatabaseError(cannot + problem, 0, gds::IoError, "");
  }
  fb::Status st;
  IXpbBuilder* dpb = ConnectionDpb(st, location, params);
  IProvider* prov = fb::Master()->getDispatcher();
  attachment_ = prov->attachDatabase(&st, location.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  dpb->dispose();
  prov->release();
  if (st.Failed()) {
    attachment_ = nullptr;
    // The engine's own text may say no more than "I/O error": the reason comes first.
    std::string reason = embedded ? fb::EmbeddedOpenProblem(location, st.Has(isc_already_opened)) : "";
    try {
      st.Raise();
    } catch (const EDatabaseError& e) {
      std::string hint;
      if (e.GdsCode() == isc_login && !embedded) {
        ServerCredentials c = InstallationCredentials();
        bool noUser = Param(params, "USER NAME").empty() && c.user.empty();
        bool noPassword = Param(params, "PASSWORD").empty() && c.password.empty();
        if (noUser || noPassword)
          hint = "\nNo server user and password are set: BRUL_DB_USER and BRUL_DB_PASSWORD, or [Database] User= and "
                 "Password= in the settings file";
      }
      throw EDatabaseError(cannot + (reason.empty() ? "" : reason + "\n") + e.ServerMessage() + hint, e.SqlCode(),
                           e.GdsCode(), "");
    }
  }
  if (embedded) fb::EndAtOnceOnSignals();
  if (claim) {
    std::lock_guard lock(OpenClaims().mutex);
    OpenClaims().byDatabase[this] = std::move(claim);
  }
  // Unique across the process: a query prepared on a database that was since replaced by
  // another one (even at the same address) must never find its old statement valid.
  static std::atomic<uint64_t> openings{0};
  generation_ = ++openings;
}

void TDatabase::CancelOperation() {
  if (!attachment_) return;
  fb::Status st;
  attachment_->cancelOperation(&st, fb_cancel_raise);  // fails only when nothing runs
}

void TDatabase::Close() {
  if (!Connected()) return;
  std::vector<TCustomQuery*> cursors = cursors_;
  for (TCustomQuery* q : cursors) q->Close();
  cursors_.clear();
  DropStatements(*this, false);
  statements_.clear();
  fb::Status st;
  // A transaction that commits or rolls back frees its handle; only a failed one is released here.
  if (explicit_) {
    explicit_->rollback(&st);
    if (st.Failed()) {
      st.Clear();
      explicit_->release();
    }
    explicit_ = nullptr;
  }
  if (read_) {
    read_->commit(&st);
    if (st.Failed()) {
      st.Clear();
      read_->release();
    }
    read_ = nullptr;
  }
  attachment_->detach(&st);
  if (st.Failed()) {
    st.Clear();
    attachment_->release();
  }
  attachment_ = nullptr;
  std::lock_guard lock(OpenClaims().mutex);
  OpenClaims().byDatabase.erase(this);
}

void TDatabase::CheckConnection() {
  const uint64_t losses = connectionLosses.load();
  if (!attachment_ || lossesSeen_ == losses) return;
  lossesSeen_ = losses;
  fb::Status st;
  attachment_->ping(&st);
  if (!st.Failed()) return;
  DropBrokenConnection();
  Open();  // a server still away raises here, and the next use tries again
}

void TDatabase::DropBrokenConnection() {
  // Nothing more can be read or ended on the old attachment: its handles are only let go.
  std::vector<TCustomQuery*> cursors = cursors_;
  for (TCustomQuery* q : cursors) q->AbandonCursor();
  cursors_.clear();
  DropStatements(*this, false);
  statements_.clear();
  if (explicit_) {
    explicit_->release();
    explicit_ = nullptr;
    lostTransaction_ = true;
  }
  if (read_) {
    read_->release();
    read_ = nullptr;
  }
  attachment_->release();
  attachment_ = nullptr;
  std::lock_guard lock(OpenClaims().mutex);
  OpenClaims().byDatabase.erase(this);
}

void TDatabase::RaiseLostTransaction() const {
  EDatabaseError error("The connection to the database was lost during a transaction on database '" + DatabaseName +
                           "'; nothing of it was saved",
                       0, isc_network_error, "");
  error.SetConnectionLost();
  throw error;
}

IAttachment* TDatabase::Attachment() {
  CheckConnection();
  if (!attachment_) Open();
  return attachment_;
}

ITransaction* TDatabase::StartTransactionHandle(bool readOnly) {
  fb::Status st;
  IXpbBuilder* tpb = fb::Util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
  tpb->insertTag(&st, readOnly ? isc_tpb_read : isc_tpb_write);
  tpb->insertTag(&st, isc_tpb_read_committed);
  tpb->insertTag(&st, isc_tpb_rec_version);
  int timeout = readOnly ? 0 : LockTimeout();
  if (readOnly || timeout == 0) {
    tpb->insertTag(&st, isc_tpb_nowait);  // LOCK TIMEOUT=0: a locked record fails at once
  } else {
    tpb->insertTag(&st, isc_tpb_wait);
    if (timeout > 0) tpb->insertInt(&st, isc_tpb_lock_timeout, timeout);
  }
  ITransaction* tra = Attachment()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
  tpb->dispose();
  st.Check();
  return tra;
}

ITransaction* TDatabase::ReadTransaction() {
  CheckConnection();
  if (lostTransaction_) RaiseLostTransaction();
  if (explicit_) return explicit_;
  if (!read_) read_ = StartTransactionHandle(true);
  return read_;
}

ITransaction* TDatabase::StartAutoTransaction() {
  CheckConnection();
  if (lostTransaction_) RaiseLostTransaction();
  if (explicit_) return explicit_;
  return StartTransactionHandle(false);
}

void TDatabase::EndAutoTransaction(ITransaction* tra, bool commit) {
  if (!tra || tra == explicit_) return;
  fb::Status st;
  if (commit) {
    tra->commit(&st);
    if (st.Failed()) {
      fb::Status st2;
      tra->rollback(&st2);
      st.Raise();
    }
  } else {
    tra->rollback(&st);
    if (st.Failed()) tra->release();
  }
}

void TDatabase::StartTransaction() {
  CheckConnection();
  if (explicit_ || lostTransaction_) throw EDatabaseError("A transaction is already active on database '" + DatabaseName + "'");
  explicit_ = StartTransactionHandle(false);
}

void TDatabase::DetachCursors(ITransaction* tra) {
  std::vector<TCustomQuery*> cursors = cursors_;
  for (TCustomQuery* q : cursors)
    if (q->CursorTransaction() == tra) q->DetachCursor();
}

void TDatabase::EndTransaction(bool commit) {
  if (lostTransaction_ && !explicit_) {
    // The server ended it with the connection: a rollback has nothing left to do, a commit must not pass.
    if (commit) RaiseLostTransaction();
    lostTransaction_ = false;
    return;
  }
  if (!explicit_) throw EDatabaseError("No transaction is active on database '" + DatabaseName + "'");
  // Open datasets keep their rows: what is left of their cursors is read before the transaction ends.
  try {
    DetachCursors(explicit_);
  } catch (const EDatabaseError& e) {
    if (commit || !e.ConnectionLost()) throw;
  }
  fb::Status st;
  if (commit) explicit_->commit(&st);
  else explicit_->rollback(&st);
  if (st.Failed()) {
    try {
      st.Raise();
    } catch (const EDatabaseError& e) {
      // A rollback on a broken connection: the server rolled the work back as the connection went.
      if (commit || !e.ConnectionLost()) throw;  // a failed commit stays active, for the caller to roll back
      explicit_->release();
    }
  }
  explicit_ = nullptr;
}

void TDatabase::Commit() { EndTransaction(true); }
void TDatabase::Rollback() { EndTransaction(false); }

void TDatabase::AddCursor(TCustomQuery* query) {
  if (std::find(cursors_.begin(), cursors_.end(), query) == cursors_.end()) cursors_.push_back(query);
}

void TDatabase::RemoveCursor(TCustomQuery* query) {
  cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), query), cursors_.end());
}

// ---- prepared statements kept for reuse ------------------------------------------------------

namespace {

// The statements waiting on one connection, by their text, the one given back last found first.
class StatementCache {
 public:
  // A few hundred statements cover every text of a posting or a session; the oldest one waiting goes first.
  static constexpr size_t Capacity = 256;

  std::unique_ptr<Statement> Take(const std::string& sql) {
    std::lock_guard lock(mutex_);
    auto it = bySql_.find(sql);
    if (it == bySql_.end()) return nullptr;
    std::unique_ptr<Statement> s = std::move(*it->second);
    entries_.erase(it->second);
    bySql_.erase(it);
    return s;
  }
  void Put(std::unique_ptr<Statement> statement) {
    std::unique_ptr<Statement> oldest;  // freed outside the lock
    std::lock_guard lock(mutex_);
    const std::string sql = statement->Sql();
    entries_.push_front(std::move(statement));
    bySql_.emplace(sql, entries_.begin());
    if (entries_.size() <= Capacity) return;
    auto last = std::prev(entries_.end());
    auto range = bySql_.equal_range((*last)->Sql());
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == last) {
        bySql_.erase(it);
        break;
      }
    oldest = std::move(*last);
    entries_.erase(last);
  }
  void Clear() {
    Entries gone;
    std::lock_guard lock(mutex_);
    bySql_.clear();
    gone.swap(entries_);
  }

  uint64_t opening = 0;       // which opening of the connection the waiting statements belong to
  uint64_t metadataSeen = 0;  // the program's metadata changes they were prepared under
  uint64_t prepared = 0;

 private:
  using Entries = std::list<std::unique_ptr<Statement>>;
  std::mutex mutex_;  // another connection's DDL drops these statements from its own thread
  Entries entries_;   // most recently given back first
  std::unordered_multimap<std::string, Entries::iterator> bySql_;
};

std::atomic<uint64_t> metadataChanges{0};
std::atomic<uint64_t> openings{0};

// The statement caches of the connections, by connection; an entry goes with its connection.
std::mutex& CachesMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<const TDatabase*, std::unique_ptr<StatementCache>>& Caches() {
  static std::unordered_map<const TDatabase*, std::unique_ptr<StatementCache>> caches;
  return caches;
}
StatementCache& CacheOf(const TDatabase& db) {
  std::lock_guard lock(CachesMutex());
  std::unique_ptr<StatementCache>& c = Caches()[&db];
  if (!c) {
    c = std::make_unique<StatementCache>();
    c->opening = ++openings;
  }
  return *c;
}

// Whether a statement run as it stands may change the metadata: anything but plain data work.
bool MayChangeMetadata(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
  size_t j = i;
  while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
  const std::string word = base::UpperCase(sql.substr(i, j - i));
  if (word == "SELECT" || word == "INSERT" || word == "UPDATE" || word == "DELETE" || word == "MERGE" ||
      word == "WITH")
    return false;
  if (word == "EXECUTE") {
    size_t k = j;
    while (k < sql.size() && std::isspace(static_cast<unsigned char>(sql[k]))) ++k;
    return !base::SameText(sql.substr(k, 9), "PROCEDURE");
  }
  return true;
}

}  // namespace

uint64_t MetadataChanges() { return metadataChanges.load(); }

void MetadataChanged() {
  ++metadataChanges;
  // The statements waiting on every connection go at once: a statement prepared on a table keeps another
  // connection from dropping it.
  std::lock_guard lock(CachesMutex());
  for (auto& entry : Caches()) entry.second->Clear();
}

uint64_t NoteStatementPrepared(TDatabase& db) {
  StatementCache& c = CacheOf(db);
  ++c.prepared;
  return c.opening;
}

uint64_t StatementsPrepared(const TDatabase& db) { return CacheOf(db).prepared; }

void DropStatements(TDatabase& db, bool forget) {
  std::unique_ptr<StatementCache> gone;
  {
    std::lock_guard lock(CachesMutex());
    auto it = Caches().find(&db);
    if (it == Caches().end()) return;
    if (forget) {
      gone = std::move(it->second);
      Caches().erase(it);
    } else {
      it->second->opening = ++openings;
    }
  }
  if (gone) gone->Clear();
  else CacheOf(db).Clear();
}

std::unique_ptr<Statement> TakeStatement(TDatabase& db, const std::string& sql) {
  db.CheckConnection();
  if (!db.Connected()) db.Open();
  StatementCache& c = CacheOf(db);
  const uint64_t metadata = MetadataChanges();
  if (c.metadataSeen != metadata) {
    c.Clear();
    c.metadataSeen = metadata;
  }
  if (std::unique_ptr<Statement> s = c.Take(sql)) return s;
  return std::make_unique<Statement>(db, sql);
}

void GiveBackStatement(std::unique_ptr<Statement> statement) {
  if (!statement || statement->IsDdl() || statement->Metadata() != MetadataChanges()) return;
  StatementCache* c = nullptr;
  {
    std::lock_guard lock(CachesMutex());
    auto it = Caches().find(&statement->Database());
    // A connection gone, or closed since: the statement is no longer of a live attachment's.
    if (it == Caches().end() || it->second->opening != statement->Opening()) return;
    c = it->second.get();
  }
  if (c->metadataSeen != statement->Metadata()) {
    c->Clear();
    c->metadataSeen = statement->Metadata();
  }
  c->Put(std::move(statement));
}

Statement& TDatabase::CachedStatement(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return *it->second;
  auto stmt = std::make_unique<Statement>(*this, sql);
  Statement& ref = *stmt;
  statements_.emplace(sql, std::move(stmt));
  return ref;
}

namespace {
// A statement taken for one call and given back when the call ends, whatever happened in it.
class TakenStatement {
 public:
  TakenStatement(TDatabase& db, const std::string& sql) : db_(db), s_(TakeStatement(db, sql)) {}
  ~TakenStatement() { GiveBackStatement(std::move(s_)); }
  Statement* operator->() const { return s_.get(); }
  Statement& operator*() const { return *s_; }

 private:
  TDatabase& db_;
  std::unique_ptr<Statement> s_;
};
}  // namespace

int64_t TDatabase::Execute(const std::string& sql, const std::vector<base::Variant>& values) {
  TakenStatement stmt(*this, sql);
  ITransaction* tra = StartAutoTransaction();
  try {
    stmt->SetInputs(values, tra);
    stmt->Execute(tra);
    int64_t n = stmt->AffectedRecords();
    EndAutoTransaction(tra, true);
    return n;
  } catch (...) {
    EndAutoTransaction(tra, false);
    throw;
  }
}

int64_t ExecuteAsPrepared(TDatabase& db, const std::string& sql, const std::vector<base::Variant>& values,
                          const std::string& literalText) {
  std::unique_ptr<TakenStatement> stmt;
  try {
    stmt = std::make_unique<TakenStatement>(db, sql);
  } catch (const EDatabaseError&) {
    stmt.reset();  // a marker the engine cannot type: the literal text says what it is
  }
  if (stmt && (*stmt)->TakesAsLiterals(values) && !(*stmt)->IsDdl() && !(*stmt)->IsSelect()) {
    ITransaction* tra = db.StartAutoTransaction();
    try {
      (*stmt)->SetInputs(values, tra);
      (*stmt)->Execute(tra);
      int64_t n = (*stmt)->AffectedRecords();
      db.EndAutoTransaction(tra, true);
      return n;
    } catch (...) {
      db.EndAutoTransaction(tra, false);
      throw;
    }
  }
  stmt.reset();
  db.ExecuteImmediate(literalText);
  return -1;
}

void TDatabase::ExecuteImmediate(const std::string& sql) {
  // Before the statement, so that no waiting statement holds what it drops; after it, so that none prepared
  // in between outlives what it changed.
  const bool metadata = MayChangeMetadata(sql);
  if (metadata) MetadataChanged();
  ITransaction* tra = StartAutoTransaction();
  fb::Status st;
  Attachment()->execute(&st, tra, 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
  if (metadata) MetadataChanged();
  if (st.Failed()) {
    try {
      st.Raise(sql, this);
    } catch (...) {
      EndAutoTransaction(tra, false);
      throw;
    }
  }
  EndAutoTransaction(tra, true);
}

void TDatabase::CreateDatabase(const std::string& location, const TConnectionParams& params) {
  CheckEmbeddedEngine(location, "Cannot create database '" + location + "': ");
  fb::Status st;
  IXpbBuilder* dpb = ConnectionDpb(st, location, params);
  dpb->insertInt(&st, isc_dpb_page_size, 8192);
  dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
  IProvider* prov = fb::Master()->getDispatcher();
  IAttachment* att = prov->createDatabase(&st, location.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  dpb->dispose();
  prov->release();
  if (st.Failed()) {
    try {
      st.Raise();
    } catch (const EDatabaseError& e) {
      throw EDatabaseError("Cannot create database '" + location + "': " + e.ServerMessage(), e.SqlCode(),
                           e.GdsCode(), "");
    }
  }
  att->detach(&st);
  st.Check();
}

void TDatabase::DropDatabase(const std::string& location, const TConnectionParams& params) {
  CheckEmbeddedEngine(location, "Cannot drop database '" + location + "': ");
  fb::Status st;
  IXpbBuilder* dpb = ConnectionDpb(st, location, params);
  IProvider* prov = fb::Master()->getDispatcher();
  IAttachment* att = prov->attachDatabase(&st, location.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  dpb->dispose();
  prov->release();
  st.Check();
  att->dropDatabase(&st);
  st.Check();
}

// ---- TSession -------------------------------------------------------------------------------

TSession& Session() {
  static TSession session;
  return session;
}

namespace {
// Connections are made and dropped on several threads (one TDatabase per thread); the list is shared.
std::mutex& SessionMutex() {
  static std::mutex m;
  return m;
}
}  // namespace

void TSession::Register(TDatabase* db) {
  std::lock_guard lock(SessionMutex());
  databases_.push_back(db);
}

void TSession::Unregister(TDatabase* db) {
  std::lock_guard lock(SessionMutex());
  databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
}

TDatabase* TSession::FindDatabase(const std::string& name) const {
  std::lock_guard lock(SessionMutex());
  for (TDatabase* d : databases_)
    if (base::SameText(d->DatabaseName, name)) return d;
  return nullptr;
}

TDatabase& TSession::DatabaseByName(const std::string& name) const {
  TDatabase* d = FindDatabase(name);
  if (!d) throw EDatabaseError("Unknown database: " + name);
  return *d;
}

std::string TSession::AliasFile() const {
  if (!aliasFile_.empty()) return aliasFile_;
  if (const char* f = std::getenv("BRUL_ALIASES"); f && *f) return f;
  return ConfigHome() + "/brul/aliases.ini";
}

bool TSession::AliasExists(const std::string& alias) const { return ReadIniSections(AliasFile()).count(alias) > 0; }

TConnectionParams TSession::AliasParams(const std::string& alias) const {
  auto sections = ReadIniSections(AliasFile());
  auto it = sections.find(alias);
  if (it == sections.end()) throw EDatabaseError("Unknown alias: " + alias);
  return it->second;
}

std::vector<std::string> TSession::AliasNames() const {
  std::vector<std::string> names;
  for (auto& [name, params] : ReadIniSections(AliasFile())) names.push_back(name);
  return names;
}

// ---- settings -------------------------------------------------------------------------------

std::map<std::string, TConnectionParams, NoCaseLess> ReadIniSections(const std::string& path) {
  std::map<std::string, TConnectionParams, NoCaseLess> sections;
  base::TIniFile ini(path);
  base::TStringList names, keys;
  ini.ReadSections(names);
  for (int i = 0; i < names.Count(); ++i) {
    TConnectionParams& params = sections[names[i]];
    ini.ReadSection(names[i], keys);
    for (int k = 0; k < keys.Count(); ++k) params[keys[k]] = ini.ReadString(names[i], keys[k], "");
  }
  return sections;
}

std::string InstallationSettingsFile() {
  if (const char* f = std::getenv("BRUL_CONFIG"); f && *f) return f;
  return ConfigHome() + "/brul/brul.ini";
}

ServerCredentials InstallationCredentials() {
  ServerCredentials c;
  if (const char* u = std::getenv("BRUL_DB_USER")) c.user = u;
  if (const char* p = std::getenv("BRUL_DB_PASSWORD")) c.password = p;
  if (!c.user.empty() && !c.password.empty()) return c;
  auto sections = ReadIniSections(InstallationSettingsFile());
  auto it = sections.find("Database");
  if (it != sections.end()) {
    if (c.user.empty()) c.user = Param(it->second, "User");
    if (c.password.empty()) c.password = Param(it->second, "Password");
  }
  return c;
}

}  // namespace db
