/*
 * Builds and runs one UPDATE that writes the changed columns and repeats their old values in the
 * WHERE clause. The row test and the write are thus a single statement, with no gap between them.
 * Markers are filled by position, so the value lists must follow the order of the SQL text.
 */
#include "platform/db/as_loaded.h"

#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

namespace db {

namespace {

bool SameValue(const base::Variant& a, const base::Variant& b) {
  // Null and empty count as equal, so a null shown as an empty box and left alone is no change.
  if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.IsNullOrEmpty() && b.IsNullOrEmpty();
  return a == b;
}

bool BlankText(const base::Variant& loaded, const base::Variant& written) {
  // A null has no text type of its own, so the type of the written value decides.
  if (loaded.IsNullOrEmpty()) return written.Type() == base::VarType::String;
  return loaded.Type() == base::VarType::String && loaded.AsString().find_first_not_of(' ') == std::string::npos;
}

}  // namespace

[[noreturn]] void RaiseRecordChanged(const std::string& sql, const std::string& table) {
  throw EDatabaseError("Record not found or changed by another user", 0, 0, sql, LockFailure::UpdateConflict, table);
}

bool UpdateAsLoaded(TDatabase& db, const std::string& table, const TRowKey& key,
                    const std::vector<TLoadedColumn>& columns) {
  std::string set, check;
  std::vector<base::Variant> values, checks;
  for (const TLoadedColumn& c : columns) {
    if (SameValue(c.Loaded, c.Written)) continue;
    const std::string column = "\"" + base::UpperCase(c.Column) + "\"";
    set += (set.empty() ? "" : ", ") + column + " = ?";
    values.push_back(c.Written);
    const std::string read = c.ReadAs.empty() ? column : c.ReadAs;
    std::string asRead;
    if (BlankText(c.Loaded, c.Written)) {
      asRead = "COALESCE(" + read + ", '') = ''";
    } else {
      // Unlike "=", this also holds when both sides are NULL.
      asRead = read + " IS NOT DISTINCT FROM ?";
      checks.push_back(c.Loaded);
    }
    check += " AND (" + asRead + " OR " + column + " IS NOT DISTINCT FROM ?)";
    checks.push_back(c.Written);
  }
  if (set.empty()) return false;
  std::string where;
  for (const auto& [column, value] : key) {
    where += (where.empty() ? "" : " AND ") + ("\"" + base::UpperCase(column) + "\"") +
             (value.IsNullOrEmpty() ? " IS NULL" : " = ?");
    if (!value.IsNullOrEmpty()) values.push_back(value);
  }
  // Text order is SET, key, checks: changing QTY from 1 to 2 where ID is 7 binds 2, 7, 1, 2. A
  // null key value has no marker and adds nothing.
  values.insert(values.end(), checks.begin(), checks.end());
  const std::string sql = "UPDATE " + table + " SET " + set + " WHERE " + where + check;
  if (db.Execute(sql, values) == 0) RaiseRecordChanged(sql, table);
  return true;
}

}  // namespace db
