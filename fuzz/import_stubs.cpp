// The import readers' files also hold the column mapping and the foreign-key checks, which go to the database;
// the targets add no such checks and save no mapping, so none of these is reached, and each ends the run if it is.
#include <cstdlib>
#include <string>

#include "core/data/docs/doc_store.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"

namespace core {
std::unique_ptr<db::TQuery> NewRoutineQuery(const std::string&, const TSqlParams&) { std::abort(); }
int64_t ExecRoutineSql(const std::string&, const TSqlParams&) { std::abort(); }
bool RoutineHasRow(const std::string&, const TSqlParams&) { std::abort(); }
void CalcMD5OfString(const std::string&, TMD5Digest&) { std::abort(); }
std::string MD5DigestToHex(const TMD5Digest&) { std::abort(); }
double TDBUtils::GetNextRefNo() { std::abort(); }
}  // namespace core
