#pragma once
// The as-loaded check of a save written by hand: a screen that read a row and lets a person change it writes
// the columns that person changed, and only while each still holds what the screen read, the rule every live
// query and table row keeps when it writes.
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"

namespace db {

class TDatabase;

// One column of the row: what the screen read, and what it writes now. A text column read blank matches a
// stored empty text or NULL alike, since the screens show both as an empty box. ReadAs is the expression the
// screen read the column through ("COALESCE(XQTY, 1)"); empty, the column itself.
struct TLoadedColumn {
  TLoadedColumn(std::string column, base::Variant loaded, base::Variant written, std::string readAs = {})
      : Column(std::move(column)), Loaded(std::move(loaded)), Written(std::move(written)), ReadAs(std::move(readAs)) {}
  std::string Column;
  base::Variant Loaded, Written;
  std::string ReadAs;
};

// The row by its key columns and values.
using TRowKey = std::vector<std::pair<std::string, base::Variant>>;

// "UPDATE table SET <changed columns> WHERE <key> AND <each changed column holds what was read, or already what
// is written>". Nothing is run when no column changed (false). A row gone or changed by another user meanwhile
// raises "Record not found or changed by another user" (LockFailure::UpdateConflict) and writes nothing.
bool UpdateAsLoaded(TDatabase& db, const std::string& table, const TRowKey& key,
                    const std::vector<TLoadedColumn>& columns);

// The refusal of a row that is no longer as it was read.
[[noreturn]] void RaiseRecordChanged(const std::string& sql, const std::string& table);

}  // namespace db
