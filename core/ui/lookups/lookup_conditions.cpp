/*
 * Turns value lists into SQL conditions for the lookups and asks the company database whether
 * several currencies are active.
 */
#include "core/ui/lookups/lookup_conditions.h"

#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace coreui {

std::string NotInCondition(const std::string& column, const base::TStringList& values) {
  // SQL has no empty IN list, so an empty text tells the caller to add no condition.
  if (values.IsEmpty()) return {};
  return column + " NOT IN " + core::SqlParenthesize(core::JoinSingleQuotedStrings(values));
}

std::string InCondition(const std::string& column, const base::TStringList& values) {
  if (values.IsEmpty()) return {};
  return column + " IN " + core::SqlParenthesize(core::JoinSingleQuotedStrings(values));
}

void MakeSortedNoDuplicates(base::TStringList& list) {
  // Changes the caller's own list in place.
  list.SetDuplicates(base::dupIgnore);
  list.SetSorted(true);
}

bool IsMultiCurrency() {
  const db::TDatabase* company = db::Session().FindDatabase("JOBDATA2");
  if (!company || !company->Connected()) return false;
  db::TQuery query;
  query.DatabaseName = "JOBDATA2";
  query.SQL = "SELECT COUNT(*) FROM CURCODES WHERE CURCODES_ACTIVE = 'T'";
  query.Open();
  // One active currency gives false, two give true.
  const bool multi = query.Fields(0).AsInteger() > 1;
  query.Close();
  return multi;
}

}  // namespace coreui
