#pragma once
// Line numbers of purchase-order lines: the order's highest + 10 (GetNextPOLineNo), stored once per order by
// the unique index UX_PODETL_PONUM_LINE. Of two users adding a line to one order at once, the second's line
// takes the number drawn again, without a word.
#include <functional>
#include <string>

#include "platform/db/dataset.h"
#include "platform/db/db_error.h"

namespace core {

inline constexpr const char* kPOLineNumberIndex = "UX_PODETL_PONUM_LINE";

// Runs `insert` with the order's next line number, drawn again (a few times) while another line holds it.
void InsertWithNextPOLine(const std::string& poNumber, const std::function<void(double line)>& insert);

// For a line dataset's OnPostError: a new line (PONUM, LINE) whose number another user stored first takes the
// order's next number and is posted again.
void RedrawPOLineOnDuplicate(db::TDataSet& line, const db::EDatabaseError& error, bool& retry);

}  // namespace core
