/*
 * Runs SQL text supplied by callers on one shared temporary query and returns a single value or a
 * count. The routines that use the query place a guard first, then set the text and run it;
 * results are copied out before the guard closes and clears the query. No parameters are bound, so
 * values must already be in the text.
 */
#include "core/data/modules/main_dm_queries.h"

#include "core/data/sql/sql_utils.h"

namespace core {

namespace {
TdmModuleQueries*& Current() {
  static TdmModuleQueries* current = nullptr;
  return current;
}

// Closes and clears the temporary query however the routine leaves.
struct TTempQueryReset {
  db::TQuery& q;
  ~TTempQueryReset() {
    q.Close();
    q.SQL.Clear();
  }
};
}  // namespace

TdmModuleQueries::TdmModuleQueries() : previous_(Current()) {
  qryTemp.DatabaseName = GetDatabaseName();
  // Statements come whole from the caller; a colon in them is text, not a parameter.
  qryTemp.ParamCheck = false;
  Current() = this;
}

TdmModuleQueries::~TdmModuleQueries() {
  // Only the current module hands back; one that has been superseded leaves the newer one in
  // charge.
  if (Current() == this) Current() = previous_;
}

void TdmModuleQueries::QueryFirstVariant(const std::string& sql, base::Variant& value) {
  TTempQueryReset reset{qryTemp};
  qryTemp.Close();
  qryTemp.SQL = sql;
  qryTemp.Open();
  // No row gives an empty text, while a null in the first row is passed on as null;
  // QueryFirstValue turns both into "".
  value = qryTemp.Eof() ? base::Variant(std::string()) : qryTemp.Fields(0).Value();
}

void TdmModuleQueries::QueryFirstValue(const std::string& sql, std::string& value) {
  base::Variant v;
  QueryFirstVariant(sql, v);
  value = v.IsNullOrEmpty() ? std::string() : v.AsString();
}

int64_t TdmModuleQueries::ExecSqlText(const std::string& sql) {
  TTempQueryReset reset{qryTemp};
  try {
    qryTemp.Close();
    qryTemp.SQL = sql;
    qryTemp.ExecSQL();
    // Evaluated before the guard's destructor runs, so the count is read while the statement is
    // still there.
    return qryTemp.RowsAffected();
  } catch (...) {
    return -1;
  }
}

// The condition must bring its own keyword: "*", "JOBS" and "where QTY > 5" build "select count(*)
// as iCount from JOBS where QTY > 5". An empty one counts the whole table. Unlike ExecSqlText,
// errors reach the caller.
int64_t TdmModuleQueries::CountRecords(const std::string& expression, const std::string& table,
                                       const std::string& whereText) {
  TTempQueryReset reset{qryTemp};
  qryTemp.Close();
  qryTemp.SQL = "select count(" + expression + ") as iCount from " + table + " " + whereText;
  qryTemp.Open();
  return qryTemp.FieldByName("iCount").AsLargeInt();
}

TdmModuleQueries& MainDMQueries() {
  if (Current()) return *Current();
  // Its constructor registers it as current, so later calls normally return at the line above.
  static TdmModuleQueries processModule;
  return processModule;
}

}  // namespace core
