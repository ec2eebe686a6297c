#pragma once
// The second connection to the company database, for statements that need transactions of their own
// (postings, batch updates, query pools) beside the JOBDATA2 connection the screens share.
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

// Where the second connection goes and who connects: the parameters PATH and SERVER (empty or absent: the
// file on this computer, through the embedded engine), USER NAME and PASSWORD. Connected, it holds one
// attachment, so a wrong location or password shows at start-up.
class TIB_Connection {
 public:
  explicit TIB_Connection(std::string databaseName);
  ~TIB_Connection();
  TIB_Connection(const TIB_Connection&) = delete;
  TIB_Connection& operator=(const TIB_Connection&) = delete;

  std::string DatabaseName;
  std::string AliasName;
  db::TConnectionParams Params;

  std::string Location() const;  // "SERVER:PATH", or PATH alone without a server
  void Connect();                // raises the server's error
  void Disconnect();
  bool Connected() const;
  // A closed attachment to the same database with the same credentials.
  std::unique_ptr<db::TDatabase> NewAttachment(const std::string& name) const;

 private:
  std::unique_ptr<db::TDatabase> attachment_;
};

// A read-committed transaction of the second connection. Each one works on an attachment of its own, so
// transactions commit and roll back independently of each other and of JOBDATA2. Outside Start and
// Commit/Rollback every statement of its cursors commits on its own. What is still open when it goes is
// rolled back. Cursors bound to it must go before it does.
class TIB_Transaction {
 public:
  explicit TIB_Transaction(std::string name = {});
  ~TIB_Transaction();
  TIB_Transaction(const TIB_Transaction&) = delete;
  TIB_Transaction& operator=(const TIB_Transaction&) = delete;

  std::string Name;
  TIB_Connection* IB_Connection() const { return connection_; }
  // Refused while started: the open work would move to another database.
  void SetConnection(TIB_Connection* connection);
  bool Started() const { return attachment_ && attachment_->InTransaction(); }
  // The attachment its cursors run on; made on first use. Raises without a connection.
  db::TDatabase& Attachment();

 private:
  TIB_Connection* connection_ = nullptr;
  std::unique_ptr<db::TDatabase> attachment_;
};

class TdmVyx_IBO {
 public:
  TdmVyx_IBO();  // becomes the module DmVyx_IBO gives while it lives
  virtual ~TdmVyx_IBO();
  TdmVyx_IBO(const TdmVyx_IBO&) = delete;
  TdmVyx_IBO& operator=(const TdmVyx_IBO&) = delete;

  // Transactions are declared before the cursors bound to them, so the cursors go first.
  TIB_Connection IBO_DB;  // "JOBDATA2_IBO"
  TIB_Transaction IBOTransaction1;
  db::TQuery IBOQuery1;
  TIB_Connection IB_Vyx_Connection;  // "JOBDATA2_IBO_1"
  TIB_Transaction IB_Transaction1;
  db::TQuery IB_Query1;
  db::TQuery IB_Cursor1;

  // Points IB_Vyx_Connection at the company database: the path on the server (no server: this computer's
  // file, which the embedded engine opens without credentials), with the installation's server
  // administrator from its settings, never a built-in one.
  void ConfigureConnection(const std::string& server, const std::string& path);

  // The cursor (or procedure) runs in the transaction, on IB_Vyx_Connection.
  void BindCursor(db::TCustomQuery& cursor, TIB_Transaction& transaction);
  void BindStoredProc(db::TStoredProc& proc, TIB_Transaction& transaction);
  // False when the transaction is already started (it stays as it was); otherwise starts it.
  bool StartTransaction(TIB_Transaction& transaction);
  // End what was started; a transaction not started has nothing to end. True.
  bool Commit(TIB_Transaction& transaction);
  bool Rollback(TIB_Transaction& transaction);

 private:
  TdmVyx_IBO* previous_ = nullptr;
};

// The live connection module, else one made on first use for the process.
TdmVyx_IBO& DmVyx_IBO();

}  // namespace core
