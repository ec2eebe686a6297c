// CSV imports: the bytes of a file as the import reads them into rows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/data/docs/doc_store.h"
#include "core/data/imports/csv_parser.h"
#include "core/data/modules/db_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/exception.h"

// The parser's files also hold the column mapping and the field checks, which go to the database; the
// target reads no heading line and adds no fields, so none of these is reached, and each ends the run if it is.
namespace core {
std::unique_ptr<db::TQuery> NewRoutineQuery(const std::string&, const TSqlParams&) { std::abort(); }
int64_t ExecRoutineSql(const std::string&, const TSqlParams&) { std::abort(); }
bool RoutineHasRow(const std::string&, const TSqlParams&) { std::abort(); }
void CalcMD5OfString(const std::string&, TMD5Digest&) { std::abort(); }
std::string MD5DigestToHex(const TMD5Digest&) { std::abort(); }
double TDBUtils::GetNextRefNo() { std::abort(); }
TRegionalFormats& RegionalFormats() { std::abort(); }
}  // namespace core

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  core::TImportErrorList errors;
  core::TCSVParser parser(&errors);
  parser.UseHeadingLine = false;
  parser.Dataset().SetImportType(10);
  try {
    parser.ParseText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const base::Exception&) {
  }
  return 0;
}
