/*
 * Runs single SQL statements with named parameters and hands back a row count, a first value or a
 * yes/no. NewRoutineQuery does the binding, OpenRoutineQuery adds the open, and the reading
 * helpers build on these two. The last two functions work on a query or procedure the caller owns,
 * which they close or unprepare on both paths.
 */
#include "core/data/sql/routine_sql.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/db_error.h"

namespace core {

std::unique_ptr<db::TQuery> NewRoutineQuery(const std::string& sql, const TSqlParams& params) {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = GetDatabaseName();
  q->SQL = sql;
  for (const auto& [name, value] : params) q->ParamByName(name).Value = value;
  return q;
}

std::unique_ptr<db::TQuery> OpenRoutineQuery(const std::string& sql, const TSqlParams& params) {
  auto q = NewRoutineQuery(sql, params);
  q->Open();
  return q;
}

int64_t ExecRoutineSql(const std::string& sql, const TSqlParams& params) {
  auto q = NewRoutineQuery(sql, params);
  q->ExecSQL();
  return q->RowsAffected();
}

base::Variant RoutineFirstValue(const std::string& sql, const TSqlParams& params) {
  auto q = OpenRoutineQuery(sql, params);
  // An empty result and a stored null both come back as Null, so callers needing to tell them
  // apart use RoutineHasRow.
  base::Variant value = q->Eof() ? base::Variant::Null() : q->Fields(0).Value();
  q->Close();
  return value;
}

bool RoutineHasRow(const std::string& sql, const TSqlParams& params) {
  auto q = OpenRoutineQuery(sql, params);
  bool found = !q->Eof();
  q->Close();
  return found;
}

base::Variant LockRoutineRows(const std::string& sql, const TSqlParams& params, db::TDatabase* database) {
  for (int attempt = 1;; ++attempt) {
    // A fresh query per attempt, so a retry reads the rows anew.
    auto q = NewRoutineQuery(sql, params);
    if (database) {
      q->SetDatabase(database);
      q->DatabaseName = database->DatabaseName;
    }
    try {
      q->Open();
      // Taken before the loop below moves the cursor off the first row.
      base::Variant first = q->Eof() ? base::Variant::Null() : q->Fields(0).Value();
      while (!q->Eof()) q->Next();  // a row is locked as it is fetched
      q->Close();
      return first;
    } catch (const db::EDatabaseError& e) {
      q->Close();
      // Other lock failures pass at once; an update conflict passes on the fifth attempt.
      if (attempt >= 5 || e.Lock() != db::LockFailure::UpdateConflict) throw;
    }
  }
}

std::string RoutineFirstText(const std::string& sql, const TSqlParams& params) {
  base::Variant v = RoutineFirstValue(sql, params);
  return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
}

double RoutineFirstFloat(const std::string& sql, const TSqlParams& params, double whenNone) {
  base::Variant v = RoutineFirstValue(sql, params);
  // A stored 0 is returned as 0, not as whenNone.
  return v.IsNullOrEmpty() ? whenNone : v.AsFloat();
}

base::Variant QueryFirstValue(db::TQuery& query) {
  try {
    query.Open();
    base::Variant value = query.Eof() ? base::Variant::Null() : query.Fields(0).Value();
    query.Close();
    return value;
  } catch (...) {
    query.Close();
    throw;
  }
}

double ExecProcForNumber(db::TStoredProc& proc, const std::string& output) {
  try {
    proc.ExecProc();
    // Read before Unprepare releases the procedure.
    double number = proc.ParamByName(output).AsFloat();
    proc.Unprepare();
    return number;
  } catch (...) {
    proc.Unprepare();
    throw;
  }
}

}  // namespace core
