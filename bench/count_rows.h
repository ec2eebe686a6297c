#pragma once
// The first column of a one-row query, as the benchmarks check what a run wrote.
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace bench_support {

inline int Count(db::TDatabase& company, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = sql;
  q.Open();
  return q.Fields(0).AsInteger();
}

}  // namespace bench_support
