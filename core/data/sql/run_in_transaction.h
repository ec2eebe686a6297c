#pragma once
// The statements of one operation commit together or not at all; inside a caller's transaction they are part
// of it, and the caller commits or rolls back.
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"

namespace core {

template <class F>
void RunInTransaction(db::TDatabase& database, F&& work) {
  const bool started = StartTransactionIfNone(database);
  try {
    work();
  } catch (...) {
    RollbackIfStarted(database, started);
    throw;
  }
  CommitIfStarted(database, started);
}

}  // namespace core
