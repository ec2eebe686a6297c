/*
 * Keeps a book of sheets in memory: cells in rows that grow on demand, shared styles, formulas,
 * merged ranges and undo. Cells hold an index into the book's style table, and sheets point back
 * to their book for styles, names, calculation and history. User operations such as sorting,
 * pasting or inserting go through TBook::Step, which snapshots the places named, runs the action,
 * rolls back if it throws, and otherwise records an undo step. Plain setters write directly,
 * record no step and call Changed. Changed recalculates formulas in dependency order and then
 * notifies the listener, unless an update block is open, in which case both wait for the last
 * EndUpdate.
 */
#include "platform/sheet/book.h"
#include "platform/base/strings.h"

#include <algorithm>
#include <deque>
#include <numeric>

namespace sheet {

namespace {

const TCellStyle& DefaultCellStyle() {
  static const TCellStyle style;
  return style;
}

// Builds the text under which a style is filed in the book's style table. The separator keeps the
// number format and font name from running together, and the comma after each number keeps 1, 12
// apart from 11, 2. A style field left out of the key would make styles that differ only in that
// field share one index.
std::string StyleKey(const TCellStyle& s) {
  std::string k = s.NumberFormat;
  k += '\x1f';
  k += s.FontName;
  k += '\x1f';
  for (int v : {s.FontSize, static_cast<int>(s.FontStyle), static_cast<int>(s.Align), s.Background,
                static_cast<int>(s.Left), static_cast<int>(s.Top), static_cast<int>(s.Right), static_cast<int>(s.Bottom)}) {
    k += std::to_string(v);
    k += ',';
  }
  return k;
}

// Columns and rows count from 0, so the last valid place is one below each limit. At relies on
// this check before it converts to unsigned indexes and grows the rows.
void CheckPlace(int col, int row) {
  if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows)
    throw ESheetError("The cell " + std::to_string(col) + ", " + std::to_string(row) + " is off the sheet.");
}

constexpr size_t kLongestWord = 7;  // of TRUE, FALSE and the error texts

// Tab-separated text with quotes around fields that hold tabs, line breaks or quotes.
std::string QuotedField(const std::string& s) {
  if (s.find_first_of("\t\n\r\"") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) {
    // A quote inside the field is doubled, so a"b goes out as "a""b"; SplitTabbed turns the pair
    // back into one.
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Reads tab-separated text into lines of fields in one pass, the reverse of what CopyText writes.
// Inside quotes, tabs and line breaks belong to the field. Lines may differ in length, and empty
// text gives no lines at all.
std::vector<std::vector<std::string>> SplitTabbed(const std::string& text) {
  std::vector<std::vector<std::string>> lines(1);
  std::string field;
  // any records that the current line has had some character, so that a last field which is empty
  // still counts: "a" followed by a tab gives two fields, the second one empty.
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only at the field's start; further in, as in 5"x, it is an
    // ordinary character.
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == '\t') {
      lines.back().push_back(std::move(field));
      // A moved-from string has no guaranteed content, so it is cleared before the next field
      // collects into it.
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line break; a CR or LF alone counts as one too.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.back().push_back(std::move(field));
      field.clear();
      lines.emplace_back();
      any = false;
      continue;
    } else {
      field += c;
    }
    any = true;
  }
  // The last line has no break to close it, so its last field is added here. After a final line
  // break nothing is pending and the line stays empty.
  if (any || !field.empty() || !lines.back().empty()) lines.back().push_back(std::move(field));
  if (lines.back().empty()) lines.pop_back();  // the line break after the last line
  return lines;
}

// A merged range moved with its cells: the same rules as a range reference.
bool ShiftRange(TRange& r, const std::string& sheetName, const TShift& shift) {
  TFormulaNode n;
  n.Kind = TFormulaNode::TKind::Range;
  n.A = {r.Left, r.Top};
  n.B = {r.Right, r.Bottom};
  ShiftReferences(n, sheetName, shift);
  // The shift leaves a node of another kind when the range does not survive it; the caller then
  // drops the merge.
  if (n.Kind != TFormulaNode::TKind::Range) return false;
  r = {n.A.Col, n.A.Row, n.B.Col, n.B.Row};
  return true;
}

// Moves per-row or per-column settings along with an insert (count > 0) or a delete (count < 0) at
// position at. With at 3 and count -2, keys 3 and 4 vanish, 5 becomes 3, and keys below 3 stay. On
// insert, keys pushed to limit or beyond are dropped.
template <class T>
void ShiftKeys(std::map<int, T>& m, int at, int count, int limit) {
  std::map<int, T> out;
  for (auto& [k, v] : m) {
    if (k < at) out[k] = v;
    else if (count > 0 && k + count < limit) out[k + count] = v;
    else if (count < 0 && k >= at - count) out[k + count] = v;
  }
  m = std::move(out);
}

// The same rules as ShiftKeys, for the sets of hidden rows and columns.
void ShiftSet(std::set<int>& s, int at, int count, int limit) {
  std::set<int> out;
  for (int k : s) {
    if (k < at) out.insert(k);
    else if (count > 0 && k + count < limit) out.insert(k + count);
    else if (count < 0 && k >= at - count) out.insert(k + count);
  }
  s = std::move(out);
}

}  // namespace

// ---- typed input

TTypedInput ParseTypedInput(const std::string& text) {
  TTypedInput in;
  if (text.empty()) return in;
  // A lone "=" is not taken as a formula and goes on through the other checks. The formula is not
  // parsed here: SetText does that, because parsing needs the cell's place.
  if (text[0] == '=' && text.size() > 1) {
    in.Kind = TCellKind::Formula;
    in.Formula = text.substr(1);
    return in;
  }
  double x = 0;
  if (ReadNumber(text, x)) {
    in.Kind = TCellKind::Number;
    in.Value = TValue::Num(x);
    return in;
  }
  // TRUE, FALSE and the error texts are short: a longer text is text without looking further.
  const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
  // Text of nothing but spaces and tabs stays text as typed; the test for it also guards the
  // length sum, which would be meaningless with npos.
  if (first == std::string::npos || last - first + 1 > kLongestWord) {
    in.Kind = TCellKind::Text;
    in.Value = TValue::Str(text);
    return in;
  }
  // Case and surrounding blanks do not matter for these words, so " true " becomes a Boolean. Text
  // that matches none of them is kept untrimmed.
  const std::string word = base::UpperCase(text.substr(first, last - first + 1));
  if (word == "TRUE" || word == "FALSE") {
    in.Kind = TCellKind::Boolean;
    in.Value = TValue::Bool(word == "TRUE");
    return in;
  }
  TErrorCode code{};
  if (ErrorFromText(word, code)) {
    in.Kind = TCellKind::Error;
    in.Value = TValue::Err(code);
    return in;
  }
  in.Kind = TCellKind::Text;
  in.Value = TValue::Str(text);
  return in;
}

// ---- TSheet

TSheet::TSheet(TBook& book, std::string name) : book_(&book) { d_.Name = std::move(name); }

// Sheets do not store their position, which changes when an earlier one is deleted, so it is
// looked up by address each time.
int TSheet::Index() const {
  for (int i = 0; i < book_->SheetCount(); ++i)
    if (&book_->Sheet(i) == this) return i;
  return -1;
}

void TSheet::SetName(const std::string& name) {
  if (name == d_.Name) return;
  if (name.empty() || book_->FindSheet(name)) throw ESheetError("The sheet name \"" + name + "\" is taken or empty.");
  const std::string old = d_.Name;
  for (int s = 0; s < book_->SheetCount(); ++s)
    for (auto& row : book_->Sheet(s).d_.Rows)
      for (auto& cell : row)
        if (cell.Formula) {
          // Formula trees are shared between cells, undo snapshots and clip data, so a tree is
          // copied before it is changed. Editing it in place would alter the others as well.
          auto copy = std::make_shared<TFormulaNode>(*cell.Formula);
          RenameSheetReferences(*copy, old, name);
          cell.Formula = copy;
        }
  d_.Name = name;
  book_->Changed();
}

// Returns nullptr for a place that is not stored. Rows have different lengths, so a missing cell
// is normal and reads as empty with the default style.
const TCell* TSheet::Cell(int col, int row) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(d_.Rows.size())) return nullptr;
  const auto& r = d_.Rows[static_cast<size_t>(row)];
  return col < static_cast<int>(r.size()) ? &r[static_cast<size_t>(col)] : nullptr;
}

// Returns the cell for writing and creates it, along with the rows and cells before it, if needed.
// Growth can move cells in memory, so a reference from here must not be used after another call to
// At that may grow the sheet.
TCell& TSheet::At(int col, int row) {
  CheckPlace(col, row);
  if (row >= static_cast<int>(d_.Rows.size())) d_.Rows.resize(static_cast<size_t>(row) + 1);
  // Taken only after the rows have grown, since the resize above may move them all.
  auto& r = d_.Rows[static_cast<size_t>(row)];
  if (col >= static_cast<int>(r.size())) {
    // The rows of a table are alike: a row filled cell by cell takes the width of the row above at once.
    if (row > 0 && r.capacity() <= static_cast<size_t>(col))
      r.reserve(std::max(static_cast<size_t>(col) + 1, d_.Rows[static_cast<size_t>(row) - 1].size()));
    r.resize(static_cast<size_t>(col) + 1);
  }
  return r[static_cast<size_t>(col)];
}

TCellKind TSheet::Kind(int col, int row) const {
  const TCell* c = Cell(col, row);
  return c ? c->Kind() : TCellKind::Empty;
}

TValue TSheet::Value(int col, int row) const {
  const TCell* c = Cell(col, row);
  return c ? c->Value : TValue{};
}

// The text for editing: a formula is written out again from its tree, relative to this cell and in
// the book's current reference style. DisplayText instead gives the value in the cell's own number
// format.
std::string TSheet::CellText(int col, int row) const {
  const TCell* c = Cell(col, row);
  if (!c) return {};
  if (c->Formula) return "=" + FormulaText(*c->Formula, book_->ReferenceStyle, col, row);
  return FormatValue(c->Value, "General");
}

std::string TSheet::DisplayText(int col, int row) const {
  const TCell* c = Cell(col, row);
  return c ? FormatValue(c->Value, book_->StyleAt(c->Style).NumberFormat) : std::string();
}

const TCellStyle& TSheet::Style(int col, int row) const {
  const TCell* c = Cell(col, row);
  return c ? book_->StyleAt(c->Style) : book_->DefaultStyle();
}

// Resolves General alignment by the kind of value: numbers right, Booleans and errors centred,
// text left. Text reading exactly TRUE or FALSE is centred like a Boolean.
THorzAlign TSheet::EffectiveAlign(int col, int row) const {
  const TCell* c = Cell(col, row);
  if (!c) return THorzAlign::Left;
  THorzAlign a = book_->StyleAt(c->Style).Align;
  if (a != THorzAlign::General) return a;
  switch (c->Value.Kind) {
    case TCellKind::Number: return THorzAlign::Right;
    case TCellKind::Boolean:
    case TCellKind::Error: return THorzAlign::Centre;
    case TCellKind::Text: return c->Value.Text == "TRUE" || c->Value.Text == "FALSE" ? THorzAlign::Centre : THorzAlign::Left;
    default: return THorzAlign::Left;
  }
}

TRange TSheet::UsedRange() const {
  // Starts inside out, with the low edges at the limits and the high ones at -1, so the first cell
  // found sets all four.
  TRange r{kMaxColumns, kMaxRows, -1, -1};
  for (size_t row = 0; row < d_.Rows.size(); ++row) {
    const auto& cells = d_.Rows[row];
    for (size_t col = 0; col < cells.size(); ++col) {
      // A blank cell counts as used if it carries a style other than 0; blank cells with style 0
      // are often just filler that At made on the way to a later column.
      if (cells[col].IsBlank() && cells[col].Style == 0) continue;
      r.Left = std::min(r.Left, static_cast<int>(col));
      r.Right = std::max(r.Right, static_cast<int>(col));
      r.Top = std::min(r.Top, static_cast<int>(row));
      r.Bottom = std::max(r.Bottom, static_cast<int>(row));
    }
  }
  for (const TRange& m : d_.Merges) {
    r.Left = std::min(r.Left, m.Left);
    r.Top = std::min(r.Top, m.Top);
    r.Right = std::max(r.Right, m.Right);
    r.Bottom = std::max(r.Bottom, m.Bottom);
  }
  // Nothing found: the right and bottom edges lie before the left and top, so loops over the range
  // do not run.
  if (r.Right < 0) return {0, 0, -1, -1};
  return r;
}

// Unlike UsedRange, looks only at cell contents: styles and merges alone do not count.
bool TSheet::HasContent() const {
  for (const auto& row : d_.Rows)
    for (const auto& c : row)
      if (!c.IsBlank()) return true;
  return false;
}

int TSheet::ColumnCount() const {
  size_t n = 0;
  for (const auto& row : d_.Rows) n = std::max(n, row.size());
  return static_cast<int>(n);
}

// Stores typed text without calling Changed, so that steps which set many cells, such as
// PasteText, calculate once at the end. Outside a step use SetCellText.
void TSheet::SetText(int col, int row, const std::string& text) {
  TTypedInput in = ParseTypedInput(text);
  TCell& cell = At(col, row);
  cell.Formula.reset();
  cell.Value = in.Value;
  if (in.Kind == TCellKind::Formula) {
    if (auto f = ParseFormula(in.Formula, book_->ReferenceStyle, col, row)) {
      cell.Formula = std::make_shared<const TFormulaNode>(std::move(*f));
      cell.Value = {};
      book_->FormulaAdded();
    } else {
      // Input that starts with = but does not parse is kept as plain text, = included. SetFormula
      // throws in that case instead.
      cell.Value = TValue::Str(text);
    }
  }
}

void TSheet::SetCellText(int col, int row, const std::string& text) {
  SetText(col, row, text);
  book_->Changed();
}

void TSheet::SetValue(int col, int row, const TValue& value) {
  TCell& cell = At(col, row);
  cell.Formula.reset();
  cell.Value = value;
  book_->Changed();
}

void TSheet::SetFormula(int col, int row, const std::string& formulaText) {
  std::string text = !formulaText.empty() && formulaText[0] == '=' ? formulaText.substr(1) : formulaText;
  // Parsed before At is called, so text that is no formula throws with the sheet unchanged.
  auto f = ParseFormula(text, book_->ReferenceStyle, col, row);
  if (!f) throw ESheetError("\"" + formulaText + "\" is no formula.");
  TCell& cell = At(col, row);
  cell.Formula = std::make_shared<const TFormulaNode>(std::move(*f));
  cell.Value = {};
  book_->FormulaAdded();
  book_->Changed();
}

void TSheet::SetStyle(int col, int row, const TCellStyle& style) {
  At(col, row).Style = book_->StyleIndex(style);
  book_->Changed();
}

// Styles are shared, so one property is changed by copying the whole style, altering the copy and
// looking up its index.
void TSheet::SetNumberFormat(int col, int row, const std::string& format) {
  TCellStyle s = Style(col, row);
  s.NumberFormat = format;
  SetStyle(col, row, s);
}

double TSheet::ColumnWidth(int col) const {
  auto it = d_.ColumnWidths.find(col);
  return it == d_.ColumnWidths.end() ? kDefaultColumnWidth : it->second;
}

void TSheet::SetColumnWidth(int col, double characters) {
  CheckPlace(col, 0);
  d_.ColumnWidths[col] = characters;
  book_->Changed();
}

double TSheet::RowHeight(int row) const {
  auto it = d_.RowHeights.find(row);
  return it == d_.RowHeights.end() ? kDefaultRowHeight : it->second;
}

void TSheet::SetRowHeight(int row, double points) {
  CheckPlace(0, row);
  d_.RowHeights[row] = points;
  book_->Changed();
}

// The pointer leads into the sheet's list of merges and is good only until that list changes.
const TRange* TSheet::MergeAt(int col, int row) const {
  for (const TRange& m : d_.Merges)
    if (m.Contains(col, row)) return &m;
  return nullptr;
}

// ---- operations

namespace {
// Whole columns or rows selected reach only as far as the cells in use.
TRange ClipToUse(const TSheet& sheet, TRange r) {
  // With 20 rows stored, a selection of rows 0 to kMaxRows - 1 ends at row 19. The max keeps at
  // least the first selected row when the selection starts below the cells in use, so the range is
  // never turned inside out by the clipping.
  if (r.Bottom >= kMaxRows - 1) r.Bottom = std::max(r.Top, sheet.RowCount() - 1);
  if (r.Right >= kMaxColumns - 1) r.Right = std::max(r.Left, sheet.ColumnCount() - 1);
  return r;
}
}  // namespace

void TSheet::EditCell(int col, int row, const std::string& text) {
  book_->Step("Typing", {{Index(), false, TRange::Cell(col, row)}}, [&] { SetText(col, row, text); });
}

// Applies change to the style of each cell in the range as one undo step. Blank places are styled
// too, so At creates their cells.
void TSheet::ModifyStyles(const TRange& range0, const std::function<void(TCellStyle&)>& change,
                          const std::string& stepName) {
  const TRange range = ClipToUse(*this, range0);
  book_->Step(stepName, {{Index(), false, range}}, [&] {
    for (int r = range.Top; r <= range.Bottom; ++r)
      for (int c = range.Left; c <= range.Right; ++c) {
        TCell& cell = At(c, r);
        // A copy is needed: other cells may use the same style entry, and StyleIndex may grow the
        // table and move its entries.
        TCellStyle s = book_->StyleAt(cell.Style);
        change(s);
        cell.Style = book_->StyleIndex(s);
      }
  });
}

// The outer styles go to the edges of the range and inner to the edges between its cells. For a
// range two cells wide, the left cell gets left on its left side and inner on its right. A null
// pointer leaves the edges it stands for as they were.
void TSheet::SetBorders(const TRange& range0, const TLineStyle* left, const TLineStyle* top, const TLineStyle* right,
                        const TLineStyle* bottom, const TLineStyle* inner) {
  const TRange range = ClipToUse(*this, range0);
  auto set = [](TLineStyle& edge, const TLineStyle* style) {
    if (style) edge = *style;
  };
  book_->Step("Borders", {{Index(), false, range}}, [&] {
    for (int r = range.Top; r <= range.Bottom; ++r)
      for (int c = range.Left; c <= range.Right; ++c) {
        TCell& cell = At(c, r);
        TCellStyle s = book_->StyleAt(cell.Style);
        set(s.Left, c == range.Left ? left : inner);
        set(s.Right, c == range.Right ? right : inner);
        set(s.Top, r == range.Top ? top : inner);
        set(s.Bottom, r == range.Bottom ? bottom : inner);
        cell.Style = book_->StyleIndex(s);
      }
  });
}

// Does the work of InsertCells and DeleteCells: moves cells, then row or column settings, then
// merges, then references in formulas throughout the book. It keeps no undo data itself and must
// run inside a Step that covers all sheets.
void TSheet::Shift(const TRange& range0, TCellShift mode, bool insert) {
  const TRange range = mode == TCellShift::EntireRow      ? TRange{0, range0.Top, kMaxColumns - 1, range0.Bottom}
                       : mode == TCellShift::EntireColumn ? TRange{range0.Left, 0, range0.Right, kMaxRows - 1}
                                                          : range0;
  TShift shift;
  shift.Sheet = d_.Name;
  // Rows is true when cells move vertically. Mode Up serves both ways: a delete pulls the cells
  // below up, an insert pushes them down.
  shift.Rows = mode == TCellShift::EntireRow || mode == TCellShift::Up;
  shift.At = shift.Rows ? range.Top : range.Left;
  const int n = shift.Rows ? range.Height() : range.Width();
  // At, Count and the band describe the move for cells, merges and references alike. Deleting
  // whole rows 3 to 4 gives At 3, Count -2 and a band across all columns.
  shift.Count = insert ? n : -n;
  shift.BandLo = shift.Rows ? range.Left : range.Top;
  shift.BandHi = shift.Rows ? range.Right : range.Bottom;
  const bool entire = mode == TCellShift::EntireRow || mode == TCellShift::EntireColumn;
  const int limit = shift.Rows ? kMaxRows : kMaxColumns;

  // Inserting must not push cells in use off the sheet.
  if (insert) {
    if (shift.Rows) {
      // A cell at limit - n would land on limit, the first place off the sheet, so the scan starts
      // there. It runs before anything moves.
      for (int r = std::max(limit - n, 0); r < RowCount(); ++r)
        for (int c = shift.BandLo; c <= std::min(shift.BandHi, static_cast<int>(d_.Rows[static_cast<size_t>(r)].size()) - 1); ++c)
          if (!Cell(c, r)->IsBlank()) throw ESheetError("Cells in use would be pushed off the sheet.");
    } else {
      for (int r = shift.BandLo; r <= std::min(shift.BandHi, RowCount() - 1); ++r)
        for (int c = std::max(limit - n, 0); c < static_cast<int>(d_.Rows[static_cast<size_t>(r)].size()); ++c)
          if (!Cell(c, r)->IsBlank()) throw ESheetError("Cells in use would be pushed off the sheet.");
    }
  }

  if (shift.Rows && entire) {
    if (shift.At < RowCount()) {
      auto at = d_.Rows.begin() + shift.At;
      if (insert) d_.Rows.insert(at, static_cast<size_t>(n), {});
      else d_.Rows.erase(at, d_.Rows.begin() + std::min(RowCount(), shift.At + n));
      // Only blank cells can have been pushed past the limit, because the check above has refused
      // the rest.
      if (RowCount() > kMaxRows) d_.Rows.resize(kMaxRows);
    }
    ShiftKeys(d_.RowHeights, shift.At, shift.Count, kMaxRows);
    ShiftSet(d_.HiddenRows, shift.At, shift.Count, kMaxRows);
  } else if (shift.Rows) {
    // Only the columns of the band move here, so cells are moved one at a time. The last row is
    // fixed beforehand because put may add rows while the loops run.
    const int last = RowCount() - 1;
    auto take = [&](int c, int r) {
      // Returns a copy, since the write that follows may grow the rows and move the cell it was
      // read from.
      const TCell* cell = Cell(c, r);
      return cell ? *cell : TCell{};
    };
    auto put = [&](int c, int r, TCell cell) {
      // Does not create a cell just to store a blank one, which keeps rows short.
      if (cell.IsBlank() && cell.Style == 0 && !Cell(c, r)) return;
      At(c, r) = std::move(cell);
    };
    for (int c = shift.BandLo; c <= shift.BandHi && c < ColumnCount(); ++c) {
      if (insert) {
        // Goes from the bottom up so that no cell is overwritten before it is read. With At 2, n 1
        // and last row 4, row 5 takes 4, 4 takes 3, 3 takes 2, and then row 2 is blanked.
        for (int r = std::min(last + n, limit - 1); r >= shift.At + n; --r) put(c, r, take(c, r - n));
        for (int r = shift.At; r < shift.At + n && r <= last; ++r) put(c, r, TCell{});
      } else {
        // Deleting goes from the top down for the same reason. The last n rows have nothing below
        // to take and become blank.
        for (int r = shift.At; r <= last; ++r) put(c, r, r + n <= last ? take(c, r + n) : TCell{});
      }
    }
  } else {
    const int lo = entire ? 0 : shift.BandLo, hi = entire ? RowCount() - 1 : std::min(shift.BandHi, RowCount() - 1);
    for (int r = lo; r <= hi; ++r) {
      auto& cells = d_.Rows[static_cast<size_t>(r)];
      // A row that ends before the shift has nothing to move; the inserted places are blank there
      // anyway.
      if (shift.At >= static_cast<int>(cells.size())) continue;
      if (insert) {
        cells.insert(cells.begin() + shift.At, static_cast<size_t>(n), TCell{});
        if (static_cast<int>(cells.size()) > kMaxColumns) cells.resize(kMaxColumns);
      } else {
        cells.erase(cells.begin() + shift.At, cells.begin() + std::min(static_cast<int>(cells.size()), shift.At + n));
      }
    }
    if (entire) {
      ShiftKeys(d_.ColumnWidths, shift.At, shift.Count, kMaxColumns);
      ShiftSet(d_.HiddenColumns, shift.At, shift.Count, kMaxColumns);
    }
  }

  std::vector<TRange> merges;
  // Merges follow the same shift as references. One that is deleted or shrinks to a single cell is
  // dropped.
  for (TRange m : d_.Merges)
    if (ShiftRange(m, d_.Name, shift) && !m.IsCell()) merges.push_back(m);
  d_.Merges = std::move(merges);

  // Formulas on other sheets may refer to this one, so all sheets are gone through. The host's
  // name is passed along because a reference without a sheet name means the sheet the formula is
  // on. The copy replaces the shared tree only if a reference changed.
  for (int s = 0; s < book_->SheetCount(); ++s) {
    TSheet& host = book_->Sheet(s);
    for (auto& row : host.d_.Rows)
      for (auto& cell : row)
        if (cell.Formula) {
          auto copy = std::make_shared<TFormulaNode>(*cell.Formula);
          if (ShiftReferences(*copy, host.d_.Name, shift)) cell.Formula = copy;
        }
  }
}

void TSheet::DeleteCells(const TRange& range, TCellShift mode) {
  // Snapshots all sheets, because Shift may rewrite formulas on any of them.
  book_->Step("Delete cells", book_->AllSheets(), [&] { Shift(range, mode, false); });
}

void TSheet::InsertCells(const TRange& range, TCellShift mode) {
  book_->Step("Insert cells", book_->AllSheets(), [&] { Shift(range, mode, true); });
}

// Sorts whole rows of the range by the values in its first column. Rows are copied out, an order
// of row numbers is sorted, and the rows are written back in that order. Rows with equal keys keep
// their order.
void TSheet::Sort(const TRange& range0, bool ascending) {
  const TRange range = ClipToUse(*this, range0);
  book_->Step("Sort cells", {{Index(), false, range}}, [&] {
    const int h = range.Height(), w = range.Width();
    // All rows are copied before the first is written back, since writing overwrites rows still
    // needed as sources.
    std::vector<std::vector<TCell>> rows(static_cast<size_t>(h));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const TCell* cell = Cell(range.Left + c, range.Top + r);
        rows[static_cast<size_t>(r)].push_back(cell ? *cell : TCell{});
      }
    std::vector<int> order(static_cast<size_t>(h));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const TValue& x = rows[static_cast<size_t>(a)][0].Value;
      const TValue& y = rows[static_cast<size_t>(b)][0].Value;
      // Blank keys stay at the end whichever way the sort goes.
      if (x.IsEmpty() || y.IsEmpty()) return !x.IsEmpty() && y.IsEmpty();
      int cmp = CompareValues(x, y);
      return ascending ? cmp < 0 : cmp > 0;
    });
    for (int r = 0; r < h; ++r) {
      const int from = order[static_cast<size_t>(r)];
      for (int c = 0; c < w; ++c) {
        TCell cell = rows[static_cast<size_t>(from)][static_cast<size_t>(c)];
        if (cell.Formula && from != r) {
          auto copy = std::make_shared<TFormulaNode>(*cell.Formula);
          // References move with the row: a formula going from row 5 to row 2 of the range is
          // offset by -3 rows.
          OffsetReferences(*copy, 0, r - from);
          cell.Formula = copy;
        }
        if (cell.IsBlank() && cell.Style == 0 && !Cell(range.Left + c, range.Top + r)) continue;
        At(range.Left + c, range.Top + r) = std::move(cell);
      }
    }
  });
}

void TSheet::ClearCells(const TRange& range0, bool formatsToo) {
  const TRange range = ClipToUse(*this, range0);
  book_->Step(formatsToo ? "Clear cells" : "Clear contents", {{Index(), false, range}}, [&] {
    for (int r = range.Top; r <= std::min(range.Bottom, RowCount() - 1); ++r) {
      auto& cells = d_.Rows[static_cast<size_t>(r)];
      for (int c = range.Left; c <= range.Right && c < static_cast<int>(cells.size()); ++c) {
        // Only stored cells are cleared and none is created. Without formatsToo the style index is
        // put back after the reset.
        TCell& cell = cells[static_cast<size_t>(c)];
        uint32_t style = cell.Style;
        cell = TCell{};
        if (!formatsToo) cell.Style = style;
      }
    }
    if (formatsToo)
      std::erase_if(d_.Merges, [&](const TRange& m) { return range.Left <= m.Left && range.Top <= m.Top &&
                                                              m.Right <= range.Right && m.Bottom <= range.Bottom; });
  });
}

void TSheet::ClearAll() {
  // Column widths, row heights and hidden rows and columns stay as they are.
  book_->Step("Clear all", {{Index(), true, {}}}, [&] {
    d_.Rows.clear();
    d_.Merges.clear();
  });
}

// The top left cell keeps its content; the others lose value and formula but keep their style.
// Merging a single cell just removes the merges that touch it.
void TSheet::Merge(const TRange& range) {
  book_->Step("Merge cells", {{Index(), false, range}}, [&] {
    // Merges touching the range go first, so the new one overlaps none of them.
    std::erase_if(d_.Merges, [&](const TRange& m) { return m.Intersects(range); });
    if (range.IsCell()) return;
    for (int r = range.Top; r <= std::min(range.Bottom, RowCount() - 1); ++r)
      for (int c = range.Left; c <= range.Right; ++c)
        if ((r != range.Top || c != range.Left) && Cell(c, r)) {
          TCell& cell = At(c, r);
          cell.Formula.reset();
          cell.Value = {};
        }
    d_.Merges.push_back(range);
  });
}

void TSheet::Split(const TRange& range) {
  // Only the list of merges changes, and a snapshot holds that list whole whatever its area, so
  // one cell is enough as the target. Hiding rows and columns relies on the same thing.
  book_->Step("Split cells", {{Index(), false, TRange::Cell(range.Left, range.Top)}},
              [&] { std::erase_if(d_.Merges, [&](const TRange& m) { return m.Intersects(range); }); });
}

void TSheet::SetColumnsHidden(int first, int last, bool hidden) {
  book_->Step(hidden ? "Hide columns" : "Show columns", {{Index(), false, TRange::Cell(0, 0)}}, [&] {
    for (int c = std::max(first, 0); c <= std::min(last, kMaxColumns - 1); ++c)
      if (hidden) d_.HiddenColumns.insert(c);
      else d_.HiddenColumns.erase(c);
  });
}

void TSheet::SetRowsHidden(int first, int last, bool hidden) {
  book_->Step(hidden ? "Hide rows" : "Show rows", {{Index(), false, TRange::Cell(0, 0)}}, [&] {
    if (!hidden) {
      // Showing goes through the hidden rows rather than the range, so a range as tall as the
      // sheet costs no more than a short one.
      std::erase_if(d_.HiddenRows, [&](int r) { return r >= first && r <= last; });
      return;
    }
    for (int r = std::max(first, 0); r <= std::min(last, kMaxRows - 1); ++r) d_.HiddenRows.insert(r);
  });
}

TClipData TSheet::Copy(const TRange& range0) const {
  const TRange range = ClipToUse(*this, range0);
  TClipData clip;
  clip.Source = range;
  for (int r = range.Top; r <= range.Bottom; ++r) {
    clip.Cells.emplace_back();
    clip.Styles.emplace_back();
    for (int c = range.Left; c <= range.Right; ++c) {
      const TCell* cell = Cell(c, r);
      clip.Cells.back().push_back(cell ? *cell : TCell{});
      // Styles are copied by value beside the cells, because a style index means something only in
      // the book it came from. Paste looks up an index in its own book.
      clip.Styles.back().push_back(Style(c, r));
    }
  }
  return clip;
}

// Gives the text as displayed, formats applied, with a tab between cells and CR LF between rows
// but none after the last.
std::string TSheet::CopyText(const TRange& range0) const {
  const TRange range = ClipToUse(*this, range0);
  std::string text;
  for (int r = range.Top; r <= range.Bottom; ++r) {
    if (r > range.Top) text += "\r\n";
    for (int c = range.Left; c <= range.Right; ++c) {
      if (c > range.Left) text += '\t';
      text += QuotedField(DisplayText(c, r));
    }
  }
  return text;
}

// Only clears the cells, styles included. What is to be pasted must be taken with Copy beforehand.
void TSheet::Cut(const TRange& range0) {
  const TRange range = ClipToUse(*this, range0);
  book_->Step("Cut", {{Index(), false, range}}, [&] {
    for (int r = range.Top; r <= std::min(range.Bottom, RowCount() - 1); ++r)
      for (int c = range.Left; c <= range.Right; ++c)
        if (Cell(c, r)) At(c, r) = TCell{};
  });
}

void TSheet::Paste(int col, int row, const TClipData& clip) {
  if (clip.Empty()) return;
  // The block is taken as a rectangle as wide as its first row, which is how Copy builds it.
  const int h = static_cast<int>(clip.Cells.size()), w = static_cast<int>(clip.Cells[0].size());
  CheckPlace(col + w - 1, row + h - 1);
  book_->Step("Paste", {{Index(), false, {col, row, col + w - 1, row + h - 1}}}, [&] {
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        TCell cell = clip.Cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (cell.Formula) {
          auto copy = std::make_shared<TFormulaNode>(*cell.Formula);
          // References move by the distance between source and target: a block copied from column
          // 1, row 1 and pasted at column 3, row 4 is offset by 2 columns and 3 rows.
          OffsetReferences(*copy, col - clip.Source.Left, row - clip.Source.Top);
          cell.Formula = copy;
          book_->FormulaAdded();
        }
        cell.Style = book_->StyleIndex(clip.Styles[static_cast<size_t>(r)][static_cast<size_t>(c)]);
        At(col + c, row + r) = std::move(cell);
      }
  });
}

void TSheet::PasteText(int col, int row, const std::string& text) {
  const auto lines = SplitTabbed(text);
  if (lines.empty()) return;
  int w = 0;
  for (const auto& l : lines) w = std::max(w, static_cast<int>(l.size()));
  const int h = static_cast<int>(lines.size());
  CheckPlace(col + std::max(w, 1) - 1, row + h - 1);
  book_->Step("Paste", {{Index(), false, {col, row, col + std::max(w, 1) - 1, row + h - 1}}}, [&] {
    // Each line sets only the fields it has: where a line is shorter than the widest one, the
    // cells to its right keep their contents.
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < static_cast<int>(lines[static_cast<size_t>(r)].size()); ++c)
        SetText(col + c, row + r, lines[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  });
}

// ---- TBook

TBook::TBook() {
  // Style 0 is the default style. New cells start with it, and code here treats a blank cell with
  // style 0 as no cell at all.
  styles_.push_back(DefaultCellStyle());
  styleIndex_[StyleKey(styles_[0])] = 0;
  sheets_.push_back(std::make_unique<TSheet>(*this, "Sheet1"));
}

TBook::~TBook() = default;

TSheet& TBook::Sheet(int index) { return *sheets_.at(static_cast<size_t>(index)); }
const TSheet& TBook::Sheet(int index) const { return *sheets_.at(static_cast<size_t>(index)); }

// Names are compared without regard to case, here and in SheetIndex.
TSheet* TBook::FindSheet(const std::string& name) const {
  for (const auto& s : sheets_)
    if (base::UpperCase(s->Name()) == base::UpperCase(name)) return s.get();
  return nullptr;
}

TSheet& TBook::AddSheet(const std::string& name) {
  std::string n = name;
  // An empty or taken name is replaced instead of refused. With three sheets the search starts at
  // Sheet4 and goes on to Sheet5 if that is taken.
  for (int i = SheetCount() + 1; n.empty() || FindSheet(n); ++i) n = "Sheet" + std::to_string(i);
  sheets_.push_back(std::make_unique<TSheet>(*this, n));
  Changed();
  return *sheets_.back();
}

void TBook::DeleteSheet(int index) {
  if (SheetCount() <= 1) throw ESheetError("A book keeps at least one sheet.");
  sheets_.erase(sheets_.begin() + index);
  // Undo steps refer to sheets by index, and deleting a sheet moves the later ones down, so old
  // steps would restore into the wrong sheet.
  ClearHistory();
  Changed();
}

int TBook::SheetIndex(const std::string& name) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (base::UpperCase(sheets_[i]->Name()) == base::UpperCase(name)) return static_cast<int>(i);
  return -1;
}

// Returns nullptr for an unknown sheet or a cell that is not stored. The pointer leads into the
// cell and is lost when its row is moved or the cell removed.
const TValue* TBook::CellValue(int sheet, int col, int row) const {
  if (sheet < 0 || sheet >= SheetCount()) return nullptr;
  const TCell* c = Sheet(sheet).Cell(col, row);
  return c ? &c->Value : nullptr;
}

// Visits stored, non-empty values only, row by row, so a range over whole columns costs no more
// than the cells in use.
void TBook::ForEachValue(int sheet, const TRange& range, const std::function<void(const TValue&)>& f) const {
  if (sheet < 0 || sheet >= SheetCount()) return;
  const auto& rows = Sheet(sheet).Data().Rows;
  for (int r = range.Top; r <= range.Bottom && r < static_cast<int>(rows.size()); ++r) {
    const auto& cells = rows[static_cast<size_t>(r)];
    for (int c = range.Left; c <= range.Right && c < static_cast<int>(cells.size()); ++c)
      if (!cells[static_cast<size_t>(c)].Value.IsEmpty()) f(cells[static_cast<size_t>(c)].Value);
  }
}

// Returns the index of an equal style, adding it if there is none. Entries are only appended here,
// so indexes held by cells stay good.
uint32_t TBook::StyleIndex(const TCellStyle& style) {
  // Neighbouring cells often share a style, so the last one found is tried before a key is built.
  // The range check matters because TakeContents may swap in a shorter table while lastStyle_
  // stays.
  if (lastStyle_ < styles_.size() && styles_[lastStyle_] == style) return lastStyle_;
  std::string key = StyleKey(style);
  auto it = styleIndex_.find(key);
  if (it != styleIndex_.end()) return lastStyle_ = it->second;
  styles_.push_back(style);
  uint32_t index = static_cast<uint32_t>(styles_.size() - 1);
  styleIndex_.emplace(std::move(key), index);
  return lastStyle_ = index;
}

void TBook::SetDefaultFont(const std::string& name, int size) {
  TCellStyle s = styles_[0];
  s.FontName = name;
  s.FontSize = size;
  if (s == styles_[0]) return;
  // A style already equal to the new default stays a style of its own; the key map follows style 0.
  styleIndex_.erase(StyleKey(styles_[0]));
  // Replaced in place, so cells with style 0 take the new font without being visited.
  styles_[0] = s;
  styleIndex_.try_emplace(StyleKey(s), 0);
  Changed();
}

void TBook::SetAutoCalculate(bool on) {
  autoCalc_ = on;
  // Catches up on formulas left uncalculated while the setting was off.
  if (on) Changed();
}

void TBook::BeginUpdate() { ++updates_; }

void TBook::EndUpdate() {
  // Blocks may be nested: only the outermost end passes on a change, and only if there was one. An
  // end without a begin does nothing.
  if (updates_ > 0 && --updates_ == 0 && dirty_) Changed();
}

// To be called after a change to the book. Calculation comes before OnChange, so the listener sees
// new values. While updates are held back only dirty_ is set.
void TBook::Changed() {
  dirty_ = true;
  if (updates_ > 0) return;
  dirty_ = false;
  if (autoCalc_ && hasFormulas_) Recalculate();
  if (OnChange) OnChange();
}

// Collects the formula cells, counts for each how many references to other formulas it waits for,
// and evaluates those that wait for nothing. Each result releases its dependents. If B1 uses A1
// and C1 uses B1, all three being formulas, the order is A1, B1, C1 wherever they stand.
void TBook::Recalculate() {
  struct TPlace {
    int Sheet, Col, Row;
  };
  std::vector<TPlace> places;
  std::unordered_map<uint64_t, int> ids;
  auto key = [](int s, int c, int r) {
    // Packs a place into one number: column in the low 16 bits, row in the next 24, sheet above.
    // Places would collide if a column needed more than 16 bits or a row more than 24.
    return (static_cast<uint64_t>(s) << 40) | (static_cast<uint64_t>(r) << 16) | static_cast<uint64_t>(c);
  };
  for (int s = 0; s < SheetCount(); ++s) {
    const auto& rows = Sheet(s).Data().Rows;
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        if (rows[r][c].Formula) {
          ids[key(s, static_cast<int>(c), static_cast<int>(r))] = static_cast<int>(places.size());
          places.push_back({s, static_cast<int>(c), static_cast<int>(r)});
        }
  }
  hasFormulas_ = !places.empty();
  if (places.empty()) return;
  const size_t n = places.size();
  std::vector<std::vector<int>> dependents(n);
  std::vector<int> waiting(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const TPlace& p = places[i];
    const TCell* cell = Sheet(p.Sheet).Cell(p.Col, p.Row);
    ForEachReference(*cell->Formula, [&](const std::string& name, const TRange& range) {
      int s = name.empty() ? p.Sheet : SheetIndex(name);
      // A name that matches no sheet gives nothing to wait for; the formula is still evaluated.
      if (s < 0) return;
      const auto& rows = Sheet(s).Data().Rows;
      for (int r = range.Top; r <= range.Bottom && r < static_cast<int>(rows.size()); ++r) {
        const auto& cells = rows[static_cast<size_t>(r)];
        for (int c = range.Left; c <= range.Right && c < static_cast<int>(cells.size()); ++c)
          if (cells[static_cast<size_t>(c)].Formula) {
            // A cell referred to twice is entered twice and counted twice, so the countdown still
            // ends at zero. A formula that refers to itself waits for itself and never becomes
            // ready.
            dependents[static_cast<size_t>(ids[key(s, c, r)])].push_back(static_cast<int>(i));
            ++waiting[i];
          }
      }
    });
  }
  // Formulas whose inputs are all worked out go next; what never gets there is on or behind a circle.
  std::deque<int> ready;
  for (size_t i = 0; i < n; ++i)
    if (waiting[i] == 0) ready.push_back(static_cast<int>(i));
  while (!ready.empty()) {
    int i = ready.front();
    ready.pop_front();
    const TPlace& p = places[static_cast<size_t>(i)];
    TCell& cell = Sheet(p.Sheet).At(p.Col, p.Row);
    cell.Value = EvaluateFormula(*cell.Formula, *this, p.Sheet);
    for (int d : dependents[static_cast<size_t>(i)])
      if (--waiting[static_cast<size_t>(d)] == 0) ready.push_back(d);
  }
  for (size_t i = 0; i < n; ++i)
    if (waiting[i] > 0) Sheet(places[i].Sheet).At(places[i].Col, places[i].Row).Value = TValue::Err(TErrorCode::Circular);
}

bool TBook::HasContent() const {
  for (const auto& s : sheets_)
    if (s->HasContent()) return true;
  return false;
}

// ---- undo

std::vector<TBook::TTarget> TBook::AllSheets() const {
  std::vector<TTarget> all;
  for (int s = 0; s < SheetCount(); ++s) all.push_back({s, true, {}});
  return all;
}

// Saves what Restore needs for a target: the whole sheet, or the cells of an area. Widths,
// heights, hidden sets and merges are saved in full either way.
TBook::TSnapshot TBook::Capture(const TTarget& target) const {
  TSnapshot snap;
  snap.Target = target;
  const TSheet& sheet = Sheet(target.Sheet);
  if (target.Whole) {
    snap.Data = sheet.Data();
    return snap;
  }
  const TSheetData& d = sheet.Data();
  snap.Data.ColumnWidths = d.ColumnWidths;
  snap.Data.RowHeights = d.RowHeights;
  snap.Data.HiddenColumns = d.HiddenColumns;
  snap.Data.HiddenRows = d.HiddenRows;
  snap.Data.Merges = d.Merges;
  const TRange& a = target.Area;
  for (int r = a.Top; r <= a.Bottom; ++r) {
    // A row is added even where the sheet has none, so that saved row i always stands for row Top
    // + i. A short or empty row means that the cells beyond it did not exist.
    snap.Data.Rows.emplace_back();
    if (r >= sheet.RowCount()) continue;
    for (int c = a.Left; c <= a.Right && c < static_cast<int>(d.Rows[static_cast<size_t>(r)].size()); ++c)
      snap.Data.Rows.back().push_back(*sheet.Cell(c, r));
  }
  return snap;
}

void TBook::Restore(const TSnapshot& snap) {
  TSheet& sheet = Sheet(snap.Target.Sheet);
  if (snap.Target.Whole) {
    sheet.d_ = snap.Data;
    return;
  }
  TSheetData& d = sheet.d_;
  d.ColumnWidths = snap.Data.ColumnWidths;
  d.RowHeights = snap.Data.RowHeights;
  d.HiddenColumns = snap.Data.HiddenColumns;
  d.HiddenRows = snap.Data.HiddenRows;
  d.Merges = snap.Data.Merges;
  const TRange& a = snap.Target.Area;
  for (int r = a.Top; r <= a.Bottom; ++r) {
    const auto& saved = snap.Data.Rows[static_cast<size_t>(r - a.Top)];
    for (int c = a.Left; c <= a.Right; ++c) {
      size_t i = static_cast<size_t>(c - a.Left);
      if (i < saved.size()) sheet.At(c, r) = saved[i];
      else if (sheet.Cell(c, r)) sheet.At(c, r) = TCell{};
    }
  }
}

// Runs an action as one undoable change. The targets must cover all that the action alters,
// because only they are restored on undo or failure. The action itself should not call Changed,
// which follows once at the end.
void TBook::Step(const std::string& name, const std::vector<TTarget>& targets, const std::function<void()>& action) {
  TUndoStep step;
  step.Name = name;
  for (const TTarget& t : targets) step.Snapshots.push_back(Capture(t));
  try {
    action();
  } catch (...) {
    // Puts the targets back as they were and passes the error on, so a failed action leaves no
    // undo step and the redo list intact.
    for (auto it = step.Snapshots.rbegin(); it != step.Snapshots.rend(); ++it) Restore(*it);
    throw;
  }
  undo_.push_back(std::move(step));
  // Redo steps were captured against the state before this change and no longer fit.
  redo_.clear();
  Trim(undo_, HistoryLimit, HistoryCellLimit);
  Changed();
}

// Serves Undo and Redo, which differ only in the direction between the two lists. Asking for more
// steps than there are stops at the end of the list, and calculation and notice follow once for
// all steps.
void TBook::Replay(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to, int steps) {
  for (int i = 0; i < steps && !from.empty(); ++i) {
    TUndoStep step = std::move(from.back());
    from.pop_back();
    TUndoStep opposite;
    opposite.Name = step.Name;
    // The present state is captured before the old one is restored, over the same targets; that is
    // what makes the step reversible.
    for (const TSnapshot& s : step.Snapshots) opposite.Snapshots.push_back(Capture(s.Target));
    for (auto it = step.Snapshots.rbegin(); it != step.Snapshots.rend(); ++it) Restore(*it);
    to.push_back(std::move(opposite));
  }
  hasFormulas_ = true;  // the next calculation finds out
  Changed();
}

size_t TBook::TUndoStep::Cells() const {
  // The measure of a step's size for Trim. Each row adds one besides its cells, so that empty rows
  // count too: 3 rows of 4 cells make 15.
  size_t n = 0;
  for (const TSnapshot& s : Snapshots)
    for (const auto& row : s.Data.Rows) n += row.size() + 1;
  return n;
}

// Drops the oldest steps, counting back from the newest until the number of steps or the total
// size passes its limit. With sizes 10, 20, 30, the newest last, and a size limit of 45, only the
// 30 stays. The newest step is kept even if it is over the limit alone.
void TBook::Trim(std::vector<TUndoStep>& steps, size_t count, size_t cells) {
  size_t total = 0, keep = 0;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it, ++keep) {
    total += it->Cells();
    if (keep > 0 && (keep >= count || total > cells)) break;
  }
  steps.erase(steps.begin(), steps.end() - static_cast<std::ptrdiff_t>(keep));
}

void TBook::Undo(int steps) { Replay(undo_, redo_, steps); }
void TBook::Redo(int steps) { Replay(redo_, undo_, steps); }

void TBook::ClearHistory() {
  undo_.clear();
  redo_.clear();
}

std::string TBook::UndoName(int index) const {
  // Index 0 is the latest step, which sits at the end of the list. An index past the oldest wraps
  // round to a huge number, and at throws.
  return undo_.at(undo_.size() - 1 - static_cast<size_t>(index)).Name;
}

std::string TBook::RedoName(int index) const {
  return redo_.at(redo_.size() - 1 - static_cast<size_t>(index)).Name;
}

// Exchanges sheets and styles with the other book. Both go together because cells refer to styles
// by index.
void TBook::TakeContents(TBook& other) {
  std::swap(sheets_, other.sheets_);
  std::swap(styles_, other.styles_);
  std::swap(styleIndex_, other.styleIndex_);
  // The sheets have changed owner, so their pointers back to the book are set anew on both sides;
  // the calculation below already depends on them.
  for (auto& s : sheets_) s->book_ = this;
  for (auto& s : other.sheets_) s->book_ = &other;
  // The steps recorded here describe the sheets given away.
  ClearHistory();
  hasFormulas_ = true;
  Changed();
}

}  // namespace sheet
