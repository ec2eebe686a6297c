#pragma once
// Formulas as trees. References keep the cell they point at (not an offset), with the $ marks of A1
// notation; so a formula shows the same target after its own cell moved, and moving rows or columns
// only has to touch the references into the moved part.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sheet/cell.h"

namespace sheet {

// Deeper nesting than this is refused, whether typed or read from a file.
constexpr int kMaxFormulaDepth = 64;
constexpr size_t kMaxFormulaLength = 8192;
// The longest text a formula makes.
constexpr size_t kMaxCellText = 32767;

struct TRef {
  int Col = 0, Row = 0;
  bool AbsCol = false, AbsRow = false;
  bool operator==(const TRef&) const = default;
};

struct TFormulaNode {
  enum class TKind : uint8_t { Number, Text, Boolean, Error, Cell, Range, Function, Unary, Binary, Paren };
  TKind Kind = TKind::Number;
  double Number = 0;
  bool Bool = false;
  TErrorCode Error = TErrorCode::Value;
  std::string Text;   // text literal; function name (upper case); operator of Unary/Binary
  std::string Sheet;  // the sheet a reference points into; empty: the formula's own sheet
  TRef A, B;          // Cell: A; Range: A to B
  std::vector<TFormulaNode> Args;
};

// Parses the text after the "=" of a formula in the cell (col, row); nullopt for text that is no formula the
// book reads (syntax, references off the sheet, nesting past kMaxFormulaDepth).
std::optional<TFormulaNode> ParseFormula(const std::string& text, TReferenceStyle style, int col, int row);
// The formula's text without the leading "=".
std::string FormulaText(const TFormulaNode& node, TReferenceStyle style, int col, int row);

// Rows or columns put in or taken out of one sheet: `Count` lines at `At` (Count < 0: -Count lines deleted)
// along rows (Rows) or columns, over the band [BandLo, BandHi] of the other direction.
struct TShift {
  std::string Sheet;
  bool Rows = true;
  int At = 0, Count = 0;
  int BandLo = 0, BandHi = kMaxColumns - 1;
};
// The formula (in a cell of `hostSheet`) with its references into the shifted part moved; references into
// deleted cells become #REF!. Returns false when nothing changed.
bool ShiftReferences(TFormulaNode& node, const std::string& hostSheet, const TShift& shift);
// The formula copied dCol columns and dRow rows on: relative references move along; those that would leave
// the sheet become #REF!.
void OffsetReferences(TFormulaNode& node, int dCol, int dRow);
// Renames the sheet in references (a sheet renamed).
void RenameSheetReferences(TFormulaNode& node, const std::string& from, const std::string& to);

// What a formula reads from the book while it is worked out.
class TCellSource {
 public:
  virtual ~TCellSource() = default;
  // The sheet's index, -1 for a name the book has not.
  virtual int SheetIndex(const std::string& name) const = 0;
  virtual const TValue* CellValue(int sheet, int col, int row) const = 0;
  // Every non-empty value of the range, row by row.
  virtual void ForEachValue(int sheet, const TRange& range, const std::function<void(const TValue&)>& f) const = 0;
};

TValue EvaluateFormula(const TFormulaNode& node, const TCellSource& source, int sheet);
// The order formulas compare values in: numbers, then texts (without regard to case), then logical values.
int CompareValues(const TValue& a, const TValue& b);
// A number as the book reads one from text: '.' as the decimal mark whatever the locale, blanks around it.
bool ReadNumber(const std::string& text, double& out);

// Every reference of the formula, with its sheet name ("" for the own sheet), as a range.
void ForEachReference(const TFormulaNode& node, const std::function<void(const std::string&, const TRange&)>& f);

}  // namespace sheet
