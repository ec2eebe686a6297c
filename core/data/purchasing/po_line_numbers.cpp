/*
 * Gives a new purchase-order line another number when the unique index refuses the first, by
 * running an insert callback again or by changing the dataset's record before it is posted again.
 */
#include "core/data/purchasing/po_line_numbers.h"

#include "core/data/modules/master_data_readers.h"
#include "core/data/sql/next_number.h"

namespace core {

void InsertWithNextPOLine(const std::string& poNumber, const std::function<void(double line)>& insert) {
  for (int attempt = 1;; ++attempt) {
    try {
      insert(GetNextPOLineNo(poNumber));
      return;
    } catch (const std::exception& e) {
      // The fifth refusal, and an error from anything but this index, goes to the caller.
      if (attempt >= 5 || !IsDuplicateIn(e, kPOLineNumberIndex)) throw;
    }
  }
}

void RedrawPOLineOnDuplicate(db::TDataSet& line, const db::EDatabaseError& error, bool& retry) {
  // Only inserts are renumbered; an edited line keeps its number.
  if (line.State() != db::TDataSetState::dsInsert || !IsDuplicateIn(error, kPOLineNumberIndex)) return;
  const double next = GetNextPOLineNo(line.FieldByName("PONUM").AsString());
  // The same number again means the other line is not committed yet: the refusal stands.
  retry = next != line.FieldByName("LINE").AsFloat();
  line.FieldByName("LINE").SetAsFloat(next);
}

}  // namespace core
