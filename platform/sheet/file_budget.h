#pragma once
// What the file readers share: the failure that names why a file was refused, and the budget of what a file
// may make the book hold. Not for use outside the readers.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/sheet/book.h"

namespace sheet::files {

// A file that cannot be read; the text says why, after "Invalid data in file <name>: ".
struct EBadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Bad(const std::string& why);

// A small file can ask for far more than it holds: one long shared string or shared formula copied into
// thousands of cells, a cell in the last column of many rows (a row keeps a place for every column up to its
// last cell). What the book is to hold is counted as it is made, before the memory is taken, and a file that
// would take more than a desktop book needs is refused.
constexpr size_t kMaxBookBytes = size_t(512) << 20;

class TBuildBudget {
 public:
  void Take(size_t bytes);
  void Give(size_t bytes);  // what was taken for a while (a part's tree) and is free again
  // The cell's place, with the row and the rows before it made; raises EBadFile past the budget.
  TCell& Place(TSheet& sheet, int col, int row);
  void Text(const std::string& text);       // a copy of the text, beyond the string's own place
  void Formula(const TFormulaNode& node);   // a tree of its own
  size_t Used() const { return used_; }

 private:
  size_t used_ = 0;
};

// Reads a legacy .xls workbook (BIFF8 in a compound file) into the book: values only.
void ReadXlsFile(TBook& book, const std::string& fileName, TBuildBudget& budget);

}  // namespace sheet::files
