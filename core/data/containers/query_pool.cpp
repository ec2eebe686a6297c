/*
 * Lends prepared SQL statements to cursors, so that the same text on the same attachment need not
 * be prepared again. A cursor takes its statement at first use, through Prepare and
 * AcquireStatement, and its destructor hands it back to the free list for a later cursor. Callers
 * own the cursors while the pool keeps plain pointers to them in live_, so each side must tell the
 * other when it goes. The cursor's own transaction, or else the pool's, decides the attachment.
 */
#include "core/data/containers/query_pool.h"

#include <algorithm>

#include "platform/base/exception.h"

namespace core {

// ---- TQueryPoolCursor -------------------------------------------------------------------------

TQueryPoolCursor::~TQueryPoolCursor() {
  if (pool_) pool_->ReleaseCursor(this, std::move(statement_));
}

TIB_Transaction& TQueryPoolCursor::EffectiveTransaction() {
  if (transaction_) return *transaction_;
  if (!pool_) throw base::Exception("The query pool of this cursor is gone; give the cursor a transaction");
  return pool_->ownTransaction_;
}

void TQueryPoolCursor::Prepare() {
  // A statement already held is kept, so a later change to SQL is not picked up here.
  if (statement_) return;
  if (!pool_) throw base::Exception("The query pool of this cursor is gone");
  statement_ = pool_->AcquireStatement(SQL.Text(), EffectiveTransaction());
}

void TQueryPoolCursor::SetTransaction(TIB_Transaction* transaction) {
  transaction_ = transaction;
  if (!pool_) return;
  if (transaction) transaction->SetConnection(pool_->connection_);
  if (!statement_) return;
  TIB_Transaction& target = EffectiveTransaction();
  // On the same attachment the statement stays as it is, open rows included. Otherwise one with
  // equal text is taken on the new attachment and given the parameter values by name, but it is
  // not opened: First must run again.
  if (&statement_->Database() == &target.Attachment()) return;
  const std::string text = statement_->SQL.Text();
  std::unique_ptr<db::TQuery> old = std::move(statement_);
  statement_ = pool_->AcquireStatement(text, target);
  for (int i = 0; i < old->Params.Count(); ++i) {
    const db::TParam& from = old->Params[i];
    db::TParam& to = statement_->ParamByName(from.Name);
    to.Value = from.Value;
    to.DataType = from.DataType;
  }
  pool_->Keep(std::move(old));
}

db::TParam& TQueryPoolCursor::ParamByName(const std::string& name) {
  Prepare();
  return statement_->ParamByName(name);
}

db::TField& TQueryPoolCursor::FieldByName(const std::string& name) {
  Prepare();
  return statement_->FieldByName(name);
}

void TQueryPoolCursor::First() {
  Prepare();
  statement_->Close();
  statement_->Open();
}

void TQueryPoolCursor::Next() {
  if (!statement_) throw base::Exception("Attempted to call Next on an uninitialized query");
  statement_->Next();
}

// Also true before First and after Close, so a loop on Eof is skipped rather than failing.
bool TQueryPoolCursor::Eof() const { return !statement_ || !statement_->Active() || statement_->Eof(); }

void TQueryPoolCursor::Execute() {
  Prepare();
  statement_->ExecSQL();
}

void TQueryPoolCursor::Close() {
  if (statement_) statement_->Close();
}

// ---- TQueryPool -------------------------------------------------------------------------------

TQueryPool::TQueryPool(TIB_Connection* connection)
    : connection_(connection ? connection : &DmVyx_IBO().IB_Vyx_Connection) {}

TQueryPool::~TQueryPool() {
  // Cursors may outlive the pool: clearing pool_ keeps their destructors from calling into it. One
  // with its own transaction keeps its statement.
  for (TQueryPoolCursor* cursor : live_) {
    cursor->pool_ = nullptr;
    // A statement on the pool's own attachment cannot outlive it.
    if (cursor->statement_ && !cursor->transaction_) cursor->statement_.reset();
  }
  free_.clear();
}

std::unique_ptr<TQueryPoolCursor> TQueryPool::NewCursor() {
  std::unique_ptr<TQueryPoolCursor> cursor(new TQueryPoolCursor(this));
  live_.push_back(cursor.get());
  return cursor;
}

std::unique_ptr<db::TQuery> TQueryPool::AcquireStatement(const std::string& text, TIB_Transaction& transaction) {
  transaction.SetConnection(connection_);
  db::TDatabase* attachment = &transaction.Attachment();
  // A match leaves the free list, so no two cursors share a statement. Two live cursors with equal
  // text prepare two; once one is released, a third can take it over and prepared_ stays at 2.
  for (auto it = free_.begin(); it != free_.end(); ++it)
    if (&(*it)->Database() == attachment && (*it)->SQL.Text() == text) {
      std::unique_ptr<db::TQuery> statement = std::move(*it);
      free_.erase(it);
      return statement;
    }
  auto statement = std::make_unique<db::TQuery>("QueryPoolCursor");
  statement->SQL = text;
  statement->SetDatabase(attachment);
  statement->Prepare();
  ++prepared_;
  return statement;
}

void TQueryPool::Keep(std::unique_ptr<db::TQuery> statement) {
  if (!statement) return;
  // Closed before it is shelved, so the next cursor does not inherit an open result.
  if (statement->Active()) statement->Close();
  free_.push_back(std::move(statement));
}

void TQueryPool::ReleaseCursor(TQueryPoolCursor* cursor, std::unique_ptr<db::TQuery> statement) {
  live_.erase(std::remove(live_.begin(), live_.end(), cursor), live_.end());
  Keep(std::move(statement));
}

}  // namespace core
