#pragma once
// A spreadsheet book: sheets of cells with values, formulas and styles, recalculated in dependency order,
// with an undo history of named steps and .xlsx/.xls files. No screen: the book control in platform/ui shows
// one of these.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sheet/cell.h"
#include "platform/sheet/formula.h"

namespace sheet {

class TBook;

// How cells make room or close the gap: the four choices of the insert/delete dialog, in its order. For
// insertion Left and Up mean the cells move right and down.
enum class TCellShift { Left = 0, Up = 1, EntireRow = 2, EntireColumn = 3 };

constexpr double kDefaultColumnWidth = 8.43;  // characters
constexpr double kDefaultRowHeight = 12.75;   // points

struct TSheetData {
  std::string Name;
  std::vector<std::vector<TCell>> Rows;  // Rows[row][col]; a row's vector ends after its last cell
  std::map<int, double> ColumnWidths, RowHeights;
  std::set<int> HiddenColumns, HiddenRows;
  std::vector<TRange> Merges;
};

// Cells copied or cut, with their styles, to be pasted in this book or another.
struct TClipData {
  TRange Source;
  std::vector<std::vector<TCell>> Cells;
  std::vector<std::vector<TCellStyle>> Styles;
  bool Empty() const { return Cells.empty(); }
};

class TSheet {
 public:
  TSheet(TBook& book, std::string name);

  TBook& Book() const { return *book_; }
  int Index() const;
  const std::string& Name() const { return d_.Name; }
  void SetName(const std::string& name);  // references from other sheets follow

  // Reading.
  const TCell* Cell(int col, int row) const;
  TCellKind Kind(int col, int row) const;
  TValue Value(int col, int row) const;
  // What the cell-edit line shows: the formula ("=SUM(A1:A3)" in the book's reference style) or the value.
  std::string CellText(int col, int row) const;
  // The value as shown in the cell, in its number format.
  std::string DisplayText(int col, int row) const;
  const TCellStyle& Style(int col, int row) const;
  // The alignment the cell is drawn with: general puts numbers right, TRUE and FALSE in the centre, the rest left.
  THorzAlign EffectiveAlign(int col, int row) const;
  // The cells in use (values or styles); an empty sheet gives {0,0,-1,-1}.
  TRange UsedRange() const;
  bool HasContent() const;  // any value or formula
  int RowCount() const { return static_cast<int>(d_.Rows.size()); }
  int ColumnCount() const;  // columns up to the last one in use in any row

  // Writing, without undo steps (the program's own filling of cells).
  // Typed input: a number (C-locale form), TRUE/FALSE, a formula after "=", else text.
  void SetCellText(int col, int row, const std::string& text);
  void SetValue(int col, int row, const TValue& value);
  // Raises ESheetError for text that is no formula the book reads.
  void SetFormula(int col, int row, const std::string& formulaText);
  void SetStyle(int col, int row, const TCellStyle& style);
  void SetNumberFormat(int col, int row, const std::string& format);

  // Lines.
  double ColumnWidth(int col) const;
  void SetColumnWidth(int col, double characters);
  double RowHeight(int row) const;
  void SetRowHeight(int row, double points);
  bool ColumnHidden(int col) const { return d_.HiddenColumns.count(col) > 0; }
  bool RowHidden(int row) const { return d_.HiddenRows.count(row) > 0; }
  const std::vector<TRange>& Merges() const { return d_.Merges; }
  const TRange* MergeAt(int col, int row) const;

  // Operations a person asks for; each is one named undo step.
  void EditCell(int col, int row, const std::string& text);  // "Typing"
  void ModifyStyles(const TRange& range, const std::function<void(TCellStyle&)>& change,
                    const std::string& stepName = "Format cells");
  // Border lines over a range: the outer edges and the lines between its cells; a null edge is kept.
  void SetBorders(const TRange& range, const TLineStyle* left, const TLineStyle* top, const TLineStyle* right,
                  const TLineStyle* bottom, const TLineStyle* inner);
  void DeleteCells(const TRange& range, TCellShift mode);
  void InsertCells(const TRange& range, TCellShift mode);
  void Sort(const TRange& range, bool ascending);  // "Sort cells", by the range's left column
  void ClearCells(const TRange& range, bool formatsToo = true);
  void ClearAll();  // "Clear all": every cell, format and merge of the sheet
  void Merge(const TRange& range);
  void Split(const TRange& range);
  void SetColumnsHidden(int first, int last, bool hidden);
  void SetRowsHidden(int first, int last, bool hidden);

  // The clipboard's content: tab-separated text of the shown values (other programs paste it), and the cells.
  TClipData Copy(const TRange& range) const;
  std::string CopyText(const TRange& range) const;
  void Cut(const TRange& range);  // "Cut": the cells are cleared; paste the copy taken before
  void Paste(int col, int row, const TClipData& clip);
  void PasteText(int col, int row, const std::string& text);  // tab-separated lines, each field typed input

  TSheetData& Data() { return d_; }
  const TSheetData& Data() const { return d_; }
  TCell& At(int col, int row);  // the cell, made when missing; raises ESheetError off the sheet

 private:
  friend class TBook;
  void Shift(const TRange& range, TCellShift mode, bool insert);
  void SetText(int col, int row, const std::string& text);
  TBook* book_;
  TSheetData d_;
};

class TBook : public TCellSource {
 public:
  TBook();
  ~TBook() override;
  TBook(const TBook&) = delete;
  TBook& operator=(const TBook&) = delete;

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  TSheet& Sheet(int index);
  const TSheet& Sheet(int index) const;
  TSheet* FindSheet(const std::string& name) const;
  TSheet& AddSheet(const std::string& name = {});  // "Sheet2" and so on for no name
  void DeleteSheet(int index);

  TReferenceStyle ReferenceStyle = TReferenceStyle::A1;
  // The font of every cell without a style of its own (and the base of new styles).
  void SetDefaultFont(const std::string& name, int size);

  // Calculation. Automatic: after every change (or at the end of an update). Circular references end as
  // #CIRC! in every cell of the circle and in the cells that depend on it.
  bool AutoCalculate() const { return autoCalc_; }
  void SetAutoCalculate(bool on);
  void Recalculate();

  // Changes inside one bracket recalculate and notify once, at its end.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updates_ > 0; }
  // Fired after changes (not inside an update).
  std::function<void()> OnChange;

  // Styles are kept once per book; a cell holds an index.
  const TCellStyle& StyleAt(uint32_t index) const { return styles_.at(index); }
  uint32_t StyleIndex(const TCellStyle& style);
  size_t StyleCount() const { return styles_.size(); }
  const TCellStyle& DefaultStyle() const { return styles_[0]; }

  // Undo history: named steps, newest first.
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  int RedoCount() const { return static_cast<int>(redo_.size()); }
  std::string UndoName(int index) const;  // 0: the step Undo reverts first
  std::string RedoName(int index) const;
  void Undo(int steps = 1);
  void Redo(int steps = 1);
  void ClearHistory();
  size_t HistoryLimit = 100;
  // Cells the kept steps may hold together; older steps go first (the newest one always stays).
  size_t HistoryCellLimit = size_t(2) << 20;

  // Files. Save writes .xlsx whatever the name's extension; Load reads .xlsx or .xls by the file's content.
  // A file that cannot be read raises ESheetError "Invalid data in file <name>", mostly followed by ": " and
  // what is wrong with it, and leaves the book as it was. What a file may make the book hold is bounded
  // (file_budget.h).
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);
  bool HasContent() const;  // any sheet with a value or formula

  // TCellSource
  int SheetIndex(const std::string& name) const override;
  const TValue* CellValue(int sheet, int col, int row) const override;
  void ForEachValue(int sheet, const TRange& range, const std::function<void(const TValue&)>& f) const override;

  // One undoable step: the cells of `targets` (a sheet and a range, or a whole sheet when the range is null)
  // are kept before `action` runs.
  struct TTarget {
    int Sheet = 0;
    bool Whole = true;
    TRange Area;
  };
  void Step(const std::string& name, const std::vector<TTarget>& targets, const std::function<void()>& action);
  std::vector<TTarget> AllSheets() const;

  // For the file readers: the book's contents taken over from another (a freshly read) book.
  void TakeContents(TBook& other);
  void Changed();
  void FormulaAdded() { hasFormulas_ = true; }

 private:
  struct TSnapshot {
    TTarget Target;
    TSheetData Data;  // whole sheet, or the area's rows (cells only) plus the sheet's line settings
  };
  struct TUndoStep {
    std::string Name;
    std::vector<TSnapshot> Snapshots;
    size_t Cells() const;
  };
  static void Trim(std::vector<TUndoStep>& steps, size_t count, size_t cells);
  TSnapshot Capture(const TTarget& target) const;
  void Restore(const TSnapshot& snapshot);
  void Replay(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to, int steps);

  std::vector<std::unique_ptr<TSheet>> sheets_;
  std::vector<TCellStyle> styles_;
  std::unordered_map<std::string, uint32_t> styleIndex_;
  uint32_t lastStyle_ = 0;  // the style asked for last: a run of cells given one style skips its key
  std::vector<TUndoStep> undo_, redo_;
  bool autoCalc_ = true, hasFormulas_ = false, dirty_ = false;
  int updates_ = 0;
};

// Typed input as the book reads it (exposed for the cell-edit line and tests).
struct TTypedInput {
  TCellKind Kind = TCellKind::Empty;  // Number, Boolean, Formula, Text or Empty
  TValue Value;
  std::string Formula;  // without "="
};
TTypedInput ParseTypedInput(const std::string& text);

}  // namespace sheet
