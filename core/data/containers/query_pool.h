#pragma once
// Prepared forward-only cursors on the second connection that outlive the objects using them: a run that
// is repeated after every edit prepares each SQL text once. A statement belongs to the attachment of the
// transaction it was prepared on (each TIB_Transaction has one of its own), so free statements are kept by
// text and attachment; a cursor moved to another transaction trades its statement for one of that
// attachment instead of preparing again. The transactions the pool's statements ran on must outlive it.
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/dm_vyx_ibo.h"
#include "platform/db/query.h"

namespace core {

class TQueryPool;

class TQueryPoolCursor {
 public:
  ~TQueryPoolCursor();  // the statement goes back to the pool, or is freed when the pool is gone
  TQueryPoolCursor(const TQueryPoolCursor&) = delete;
  TQueryPoolCursor& operator=(const TQueryPoolCursor&) = delete;

  db::TSqlLines SQL;  // read once, by the first Prepare

  void Prepare();
  bool Prepared() const { return statement_ != nullptr; }
  void SetTransaction(TIB_Transaction* transaction);
  TIB_Transaction* Transaction() const { return transaction_; }
  db::TParam& ParamByName(const std::string& name);
  db::TField& FieldByName(const std::string& name);
  void First();  // opens and reads the first row
  void Next();   // raises "Attempted to call Next on an uninitialized query" before any prepare
  bool Eof() const;
  void Execute();
  void Close();
  db::TQuery* Statement() const { return statement_.get(); }

 private:
  friend class TQueryPool;
  explicit TQueryPoolCursor(TQueryPool* pool) : pool_(pool) {}
  TIB_Transaction& EffectiveTransaction();
  TQueryPool* pool_;
  std::unique_ptr<db::TQuery> statement_;
  TIB_Transaction* transaction_ = nullptr;
};

class TQueryPool {
 public:
  // Statements are made on the connection of the module's IB_Vyx_Connection unless given another.
  explicit TQueryPool(TIB_Connection* connection = nullptr);
  ~TQueryPool();  // frees the free statements; live cursors keep theirs and free them themselves
  TQueryPool(const TQueryPool&) = delete;
  TQueryPool& operator=(const TQueryPool&) = delete;

  std::unique_ptr<TQueryPoolCursor> NewCursor();

  TIB_Connection* Connection() const { return connection_; }
  int FreeCount() const { return static_cast<int>(free_.size()); }
  int LiveCount() const { return static_cast<int>(live_.size()); }
  // How many statements the pool has prepared in its life.
  int PrepareCount() const { return prepared_; }

 private:
  friend class TQueryPoolCursor;
  std::unique_ptr<db::TQuery> AcquireStatement(const std::string& text, TIB_Transaction& transaction);
  void ReleaseCursor(TQueryPoolCursor* cursor, std::unique_ptr<db::TQuery> statement);
  void Keep(std::unique_ptr<db::TQuery> statement);

  TIB_Connection* connection_;
  // Cursors without a transaction of their own run on this one, outside any Start.
  TIB_Transaction ownTransaction_{"QueryPool"};
  std::vector<std::unique_ptr<db::TQuery>> free_;
  std::vector<TQueryPoolCursor*> live_;
  int prepared_ = 0;
};

}  // namespace core
