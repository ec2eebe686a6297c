/*
 * Builds the database attachments on which transactions separate from the shared JOBDATA2
 * connection run. A connection object is mainly a set of parameters: a transaction asks it for a
 * new closed attachment on first use and keeps that one, so a commit in one transaction leaves the
 * others alone. The module ties its own transactions to their connections and, while it lives, is
 * what DmVyx_IBO returns. Set the parameters before a transaction makes its attachment, because
 * they are copied at that moment and later changes do not reach it.
 */
#include "core/data/modules/dm_vyx_ibo.h"

#include "platform/db/db_error.h"

namespace core {

namespace {

// Returned by reference so that constructors and destructors can replace the pointer; as a local
// static it is ready whenever the first module is built.
TdmVyx_IBO*& LiveIboModule() {
  static TdmVyx_IBO* live = nullptr;
  return live;
}

std::string Param(const db::TConnectionParams& params, const std::string& key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

}  // namespace

// ---- TIB_Connection ---------------------------------------------------------------------------

TIB_Connection::TIB_Connection(std::string databaseName) : DatabaseName(std::move(databaseName)) {
  Params["SQL DIALECT"] = "3";
  Params["PROTOCOL"] = "TCP/IP";
}

TIB_Connection::~TIB_Connection() = default;

// SERVER "srv" with PATH "/data/a.fdb" gives "srv:/data/a.fdb". Without a PATH the result is empty
// even when a server is set, and NewAttachment then falls back to the alias.
std::string TIB_Connection::Location() const {
  std::string path = Param(Params, "PATH"), server = Param(Params, "SERVER");
  if (path.empty() || server.empty()) return path;
  return server + ":" + path;
}

std::unique_ptr<db::TDatabase> TIB_Connection::NewAttachment(const std::string& name) const {
  auto attachment = std::make_unique<db::TDatabase>(name);
  attachment->Location = Location();
  if (attachment->Location.empty()) attachment->AliasName = AliasName;
  // PATH and SERVER are missing here because Location already carries them; empty values are
  // skipped so the attachment keeps its own defaults.
  for (const char* key : {"USER NAME", "PASSWORD", "ROLE", "LOCK TIMEOUT"})
    if (std::string value = Param(Params, key); !value.empty()) attachment->Params[key] = value;
  return attachment;
}

void TIB_Connection::Connect() {
  if (Connected()) return;
  std::unique_ptr<db::TDatabase> attachment = NewAttachment(DatabaseName);
  // Opened before it is stored: if this raises, attachment_ stays empty and Connected stays false.
  attachment->Open();
  attachment_ = std::move(attachment);
}

void TIB_Connection::Disconnect() { attachment_.reset(); }

bool TIB_Connection::Connected() const { return attachment_ && attachment_->Connected(); }

// ---- TIB_Transaction --------------------------------------------------------------------------

TIB_Transaction::TIB_Transaction(std::string name) : Name(std::move(name)) {}

// The attachment's close rolls back what is still open.
TIB_Transaction::~TIB_Transaction() = default;

// Setting the same connection again does nothing, even in a started transaction, so BindCursor can
// add cursors while work is open.
void TIB_Transaction::SetConnection(TIB_Connection* connection) {
  if (connection == connection_) return;
  if (Started())
    throw db::EDatabaseError("Transaction " + Name + " is started; it cannot move to another connection");
  // The attachment belongs to the old connection; dropping it makes the next Attachment call
  // create one on the new connection.
  attachment_.reset();
  connection_ = connection;
}

db::TDatabase& TIB_Transaction::Attachment() {
  if (!connection_) throw db::EDatabaseError("Transaction " + Name + " has no connection");
  if (!attachment_) attachment_ = connection_->NewAttachment(connection_->DatabaseName + "." + Name);
  return *attachment_;
}

// ---- TdmVyx_IBO -------------------------------------------------------------------------------

TdmVyx_IBO::TdmVyx_IBO()
    : IBO_DB("JOBDATA2_IBO"),
      IBOTransaction1("IBOTransaction1"),
      IBOQuery1("IBOQuery1"),
      IB_Vyx_Connection("JOBDATA2_IBO_1"),
      IB_Transaction1("IB_Transaction1"),
      IB_Query1("IB_Query1"),
      IB_Cursor1("IB_Cursor1") {
  IBOTransaction1.SetConnection(&IBO_DB);
  IB_Transaction1.SetConnection(&IB_Vyx_Connection);
  // Modules stack: the newest is the live one and hands back to its predecessor when destroyed.
  // They must go in reverse order of creation, as each keeps only a plain pointer.
  previous_ = LiveIboModule();
  LiveIboModule() = this;
}

TdmVyx_IBO::~TdmVyx_IBO() {
  if (LiveIboModule() == this) LiveIboModule() = previous_;
}

void TdmVyx_IBO::ConfigureConnection(const std::string& server, const std::string& path) {
  // The held attachment was opened with the old parameters, so the caller has to call Connect
  // again afterwards.
  IB_Vyx_Connection.Disconnect();
  IB_Vyx_Connection.AliasName.clear();
  db::TConnectionParams& params = IB_Vyx_Connection.Params;
  params["PATH"] = path;
  params["SERVER"] = server;
  params["PROTOCOL"] = "TCP/IP";
  if (server.empty()) {
    // Erased rather than left, or credentials from an earlier server setup would be copied into
    // attachments for the local file.
    params.erase("USER NAME");
    params.erase("PASSWORD");
  } else {
    db::ServerCredentials admin = db::InstallationCredentials();
    params["USER NAME"] = admin.user;
    params["PASSWORD"] = admin.password;
  }
}

void TdmVyx_IBO::BindCursor(db::TCustomQuery& cursor, TIB_Transaction& transaction) {
  // Must come before Attachment below, which builds on whatever connection is set; raises if the
  // transaction is started on another one.
  transaction.SetConnection(&IB_Vyx_Connection);
  // A statement prepared on another attachment must not be run on this one.
  cursor.Unprepare();
  cursor.SetDatabase(&transaction.Attachment());
}

void TdmVyx_IBO::BindStoredProc(db::TStoredProc& proc, TIB_Transaction& transaction) {
  BindCursor(proc, transaction);
}

// No nesting is counted: Commit or Rollback ends the transaction whoever started it, so a caller
// given false should leave the ending to the starter.
bool TdmVyx_IBO::StartTransaction(TIB_Transaction& transaction) {
  if (transaction.Started()) return false;
  transaction.Attachment().StartTransaction();
  return true;
}

bool TdmVyx_IBO::Commit(TIB_Transaction& transaction) {
  if (transaction.Started()) transaction.Attachment().Commit();
  return true;
}

bool TdmVyx_IBO::Rollback(TIB_Transaction& transaction) {
  if (transaction.Started()) transaction.Attachment().Rollback();
  return true;
}

TdmVyx_IBO& DmVyx_IBO() {
  if (LiveIboModule()) return *LiveIboModule();
  db::Session();  // the session outlives the module's connections
  // The constructor registers the module as the live one, so later calls normally return at the
  // first line.
  static TdmVyx_IBO module;
  return LiveIboModule() ? *LiveIboModule() : module;
}

}  // namespace core
