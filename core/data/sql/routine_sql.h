#pragma once
// Parameterised one-statement helpers of the routine unit: each call opens its own query on JOBDATA2, binds
// the values by name and runs in whatever transaction the caller has open. Database errors pass.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

using TSqlParams = std::vector<std::pair<std::string, base::Variant>>;

// The query with the values bound, not yet opened.
std::unique_ptr<db::TQuery> NewRoutineQuery(const std::string& sql, const TSqlParams& params = {});
// The query opened.
std::unique_ptr<db::TQuery> OpenRoutineQuery(const std::string& sql, const TSqlParams& params = {});
// The rows affected.
int64_t ExecRoutineSql(const std::string& sql, const TSqlParams& params = {});
// The first column of the first row; Null when there is no row.
base::Variant RoutineFirstValue(const std::string& sql, const TSqlParams& params = {});
bool RoutineHasRow(const std::string& sql, const TSqlParams& params = {});
// Runs a SELECT ... WITH LOCK through its last row, each row then locked to the end of the caller's transaction;
// the first column of the first row (Null without a row). A lock that waited for another user who then
// committed is taken again on what they committed (a few times) rather than failing.
// On `database` when given, else on JOBDATA2.
base::Variant LockRoutineRows(const std::string& sql, const TSqlParams& params = {}, db::TDatabase* database = nullptr);
// The first column of the first row as text, trimmed; empty for no row or a null.
std::string RoutineFirstText(const std::string& sql, const TSqlParams& params = {});
// The first column of the first row as a number; `whenNone` for no row or a null.
// Opens the query (a held, prepared one), gives the first column of its first row (Null without a row) and
// closes it again, also on error.
base::Variant QueryFirstValue(db::TQuery& query);
// Executes the procedure and gives its numeric output; the procedure is released afterwards, also on error.
double ExecProcForNumber(db::TStoredProc& proc, const std::string& output);

double RoutineFirstFloat(const std::string& sql, const TSqlParams& params = {}, double whenNone = 0);

}  // namespace core
