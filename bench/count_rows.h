#pragma once
// The first column of a one-row query, as the benchmarks check what a run wrote; and every row of a dataset
// read to its last field, as a report reads it.
#include <string>

#include <benchmark/benchmark.h>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

namespace bench_support {

inline int Count(db::TDatabase& company, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = sql;
  q.Open();
  return q.Fields(0).AsInteger();
}

inline int ReadAllFields(db::TDataSet& q) {
  int rows = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    for (int i = 0; i < q.FieldCount(); ++i) benchmark::DoNotOptimize(q.Fields(i).Value());
    ++rows;
  }
  return rows;
}

}  // namespace bench_support
