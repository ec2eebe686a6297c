/*
 * Converts between a book's in-memory values and their written forms: numbers and errors to text,
 * palette indexes to colours, number format ids to patterns, and zero-based columns and rows to
 * cell names. The functions keep no state and work from constant tables. FormatValue is the main
 * path: it settles the non-numeric kinds first, then reads the pattern and passes the number
 * through Fixed and Grouped, with GeneralNumberText as the fallback for patterns it cannot apply.
 */
#include "platform/sheet/cell.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sheet {

namespace {
// Indexed by the value of TErrorCode, so the order here must follow that enumeration;
// ErrorFromText casts the position straight back.
constexpr std::array<const char*, 8> kErrorTexts = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                    "#NAME?", "#NUM!",   "#N/A",    "#CIRC!"};

// The usual 56 colours of spreadsheet files, in their order.
constexpr std::array<uint32_t, kPaletteSize> kPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

struct TBuiltIn {
  int Id;
  const char* Format;
};
constexpr TBuiltIn kBuiltIns[] = {{0, "General"}, {1, "0"},         {2, "0.00"},      {3, "#,##0"},
                                  {4, "#,##0.00"}, {9, "0%"},       {10, "0.00%"},    {11, "0.00E+00"},
                                  {14, "mm-dd-yy"}, {22, "m/d/yy h:mm"}, {49, "@"}};

// The largest double has 309 digits before the point, so with sign and point the buffer leaves
// room for 89 decimals; a longer result fails in to_chars and falls back to the general form.
std::string Fixed(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : GeneralNumberText(v);
}

// Adds a comma wherever the count of integer digits still to come is a multiple of three: in
// "-1234.50" three digits follow the 1, giving "-1,234.50". Sign and decimals are copied
// unchanged.
std::string Grouped(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t end = fixed.find('.');
  if (end == std::string::npos) end = fixed.size();
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out += fixed[i];
    size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(end);
}
}  // namespace

std::string ErrorText(TErrorCode code) { return kErrorTexts[static_cast<size_t>(code)]; }

// The match is exact, case included, and code keeps its old value when false is returned.
bool ErrorFromText(const std::string& text, TErrorCode& code) {
  for (size_t i = 0; i < kErrorTexts.size(); ++i)
    if (text == kErrorTexts[i]) {
      code = static_cast<TErrorCode>(i);
      return true;
    }
  return false;
}

std::string GeneralNumberText(double v) {
  // Negative zero also equals 0 and would otherwise be written as "-0".
  if (v == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // to_chars writes exponents as "e+15"; spreadsheets write "E+15".
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

std::string FormatValue(const TValue& value, const std::string& format) {
  switch (value.Kind) {
    case TCellKind::Empty: return {};
    case TCellKind::Text: return value.Text;
    case TCellKind::Boolean: return value.Number != 0 ? "TRUE" : "FALSE";
    case TCellKind::Error: return ErrorText(value.Error);
    default: break;
  }
  const double v = value.Number;
  if (format.empty() || format == "General" || format == "@") return GeneralNumberText(v);
  // Digit patterns: decimals after the point, ',' groups thousands, '%' a hundredth, "E+" scientific.
  const size_t semicolon = format.find(';');
  // Sections after the first semicolon are ignored, so negative numbers use the first section too.
  const std::string f = format.substr(0, semicolon);
  int decimals = 0;
  if (size_t dot = f.find('.'); dot != std::string::npos)
    for (size_t i = dot + 1; i < f.size() && (f[i] == '0' || f[i] == '#'); ++i) ++decimals;
  // Tested before percent and grouping, so a scientific pattern ignores both.
  if (f.find("E+") != std::string::npos) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    std::string s(buf, r.ptr);
    for (char& c : s)
      if (c == 'e') c = 'E';
    return s;
  }
  // Patterns without a digit place, such as the date format "mm-dd-yy", show the plain number.
  if (f.find('0') == std::string::npos && f.find('#') == std::string::npos) return GeneralNumberText(v);
  const bool percent = f.find('%') != std::string::npos;
  std::string text = Fixed(percent ? v * 100 : v, decimals);
  // Rounding can leave a signed zero: -0.001 under "0.00" gives "-0.00", which becomes "0.00".
  if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) text = Fixed(0, decimals);
  if (f.find(',') != std::string::npos) text = Grouped(text);
  return percent ? text + "%" : text;
}

uint32_t PaletteColor(int index) {
  return index >= 0 && index < kPaletteSize ? kPalette[static_cast<size_t>(index)] : 0xFFFFFF;
}

// Compares squared distances over red, green and blue. The strict comparison keeps the first of
// equal entries, so 000080, listed at 10 and 24, gives 10.
int NearestPaletteIndex(uint32_t rgb) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < kPaletteSize; ++i) {
    uint32_t p = kPalette[static_cast<size_t>(i)];
    long dr = long((p >> 16) & 255) - long((rgb >> 16) & 255), dg = long((p >> 8) & 255) - long((rgb >> 8) & 255),
         db = long(p & 255) - long(rgb & 255);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::string BuiltInNumberFormat(int id) {
  for (const auto& b : kBuiltIns)
    if (b.Id == id) return b.Format;
  return {};
}

int BuiltInNumberFormatId(const std::string& format) {
  for (const auto& b : kBuiltIns)
    if (format == b.Format) return b.Id;
  return -1;
}

// Letters act as digits 1 to 26 with no zero, hence the c - 1: column 27 starts as 28, yields B,
// then 1 yields A, giving "AB".
std::string ColumnName(int col) {
  std::string name;
  for (int c = col + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// The caps of four letters and eight digits keep the sums from overflowing before the sheet limits
// are checked. Lower case, a leading zero and trailing characters are refused, and col and row are
// written only on success.
bool ParseCellName(const std::string& text, int& col, int& row) {
  size_t i = 0;
  long c = 0, r = 0;
  while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z' && i < 4) c = c * 26 + (text[i++] - 'A' + 1);
  if (i == 0 || c > kMaxColumns) return false;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 8) r = r * 10 + (text[i++] - '0');
  if (i == digits || i != text.size() || text[digits] == '0' || r > kMaxRows) return false;
  col = static_cast<int>(c - 1);
  row = static_cast<int>(r - 1);
  return true;
}

std::string CellName(int col, int row) { return ColumnName(col) + std::to_string(row + 1); }

std::string RangeName(const TRange& range, TReferenceStyle style) {
  auto one = [style](int col, int row) {
    return style == TReferenceStyle::A1 ? CellName(col, row)
                                        : "R" + std::to_string(row + 1) + "C" + std::to_string(col + 1);
  };
  std::string text = one(range.Left, range.Top);
  if (!range.IsCell()) text += ":" + one(range.Right, range.Bottom);
  return text;
}

}  // namespace sheet
