#pragma once
// The pieces a spreadsheet book is made of: values, cell styles, references and ranges. Columns and rows
// count from 0; "A1" is column 0, row 0.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sheet {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// A book's own failure (an unreadable file, a reference off the sheet).
class ESheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TCellKind : uint8_t { Empty, Number, Text, Boolean, Error, Formula };
enum class TErrorCode : uint8_t { Null, Div0, Value, Ref, Name, Num, NA, Circular };
std::string ErrorText(TErrorCode code);                     // "#DIV/0!"
bool ErrorFromText(const std::string& text, TErrorCode& code);

// A constant, or what a formula gave.
struct TValue {
  TCellKind Kind = TCellKind::Empty;  // never Formula
  double Number = 0;                  // numbers; booleans as 0/1
  TErrorCode Error = TErrorCode::Value;
  std::string Text;

  static TValue Num(double v) { return {TCellKind::Number, v, TErrorCode::Value, {}}; }
  static TValue Str(std::string s) { return {TCellKind::Text, 0, TErrorCode::Value, std::move(s)}; }
  static TValue Bool(bool b) { return {TCellKind::Boolean, b ? 1.0 : 0.0, TErrorCode::Value, {}}; }
  static TValue Err(TErrorCode e) { return {TCellKind::Error, 0, e, {}}; }
  bool IsEmpty() const { return Kind == TCellKind::Empty; }
  bool operator==(const TValue&) const = default;
};

// Numbers as the book writes them wherever a plain text is wanted: up to 15 significant digits, '.' as the
// decimal mark whatever the machine's locale.
std::string GeneralNumberText(double v);
// The value as a person reads it in a cell whose number format is `format`.
std::string FormatValue(const TValue& value, const std::string& format);

enum class THorzAlign : uint8_t { General, Left, Centre, Right };
enum class TLineStyle : uint8_t { None, Thin, Thick, Double };
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The 56 colours a cell background is chosen from; index 0 black, 1 white, 14 light grey (C0C0C0).
constexpr int kPaletteSize = 56;
uint32_t PaletteColor(int index);  // 0xRRGGBB
int NearestPaletteIndex(uint32_t rgb);

// Built-in number formats by their file ids (0 "General", 2 "0.00", ...); empty for ids the book does not know.
std::string BuiltInNumberFormat(int id);
int BuiltInNumberFormatId(const std::string& format);  // -1 when the format is no built-in one

struct TCellStyle {
  std::string NumberFormat = "General";
  std::string FontName = "Arial";
  int FontSize = 10;
  unsigned FontStyle = 0;  // TFontStyle bits
  THorzAlign Align = THorzAlign::General;
  int Background = -1;  // palette index, -1 for none
  TLineStyle Left = TLineStyle::None, Top = TLineStyle::None, Right = TLineStyle::None, Bottom = TLineStyle::None;
  bool operator==(const TCellStyle&) const = default;
};

struct TRange {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
  static TRange Cell(int col, int row) { return {col, row, col, row}; }
  bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
  bool Intersects(const TRange& o) const {
    return !(o.Right < Left || o.Left > Right || o.Bottom < Top || o.Top > Bottom);
  }
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
  bool IsCell() const { return Left == Right && Top == Bottom; }
  bool operator==(const TRange&) const = default;
};

enum class TReferenceStyle : uint8_t { A1, R1C1 };

std::string ColumnName(int col);  // 0 -> "A", 26 -> "AA"
// "B3" as column 1, row 2; false for anything else (a reference off the sheet included).
bool ParseCellName(const std::string& text, int& col, int& row);
std::string CellName(int col, int row);  // "B3"
// A cell's or a range's reference in the style: "A1", "A1:C5", "R1C1", "R1C1:R5C3".
std::string RangeName(const TRange& range, TReferenceStyle style);

struct TFormulaNode;

struct TCell {
  TValue Value;  // the constant, or the formula's last result
  std::shared_ptr<const TFormulaNode> Formula;
  uint32_t Style = 0;  // index into the book's styles; 0 the default
  TCellKind Kind() const { return Formula ? TCellKind::Formula : Value.Kind; }
  bool IsBlank() const { return !Formula && Value.IsEmpty(); }
};

}  // namespace sheet
