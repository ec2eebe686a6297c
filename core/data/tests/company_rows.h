#pragma once
// Writing and reading rows of a test database directly, beside the objects under test.
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace core_test {

// Runs one statement in a transaction of its own.
inline void ExecCommitted(db::TDatabase& database, const std::string& sql) {
  database.StartTransaction();
  database.ExecuteImmediate(sql);
  database.Commit();
}

// The rows of a query as "a,b|c,d", nulls as "<null>".
inline std::string SelectRows(db::TDatabase& database, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = sql;
  q.Open();
  std::string out;
  for (; !q.Eof(); q.Next()) {
    if (!out.empty()) out += "|";
    for (int i = 0; i < q.FieldCount(); ++i)
      out += (i ? "," : "") + (q.Fields(i).IsNull() ? std::string("<null>") : q.Fields(i).AsString());
  }
  return out;
}

}  // namespace core_test
