#pragma once
// The spreadsheet book control: one book (platform/sheet) shown a sheet at a time, with the active cell, the
// selection, the reference style and the display options a worksheet screen toggles. Commands act on the
// selection of the active sheet; the User... methods are what a person does (or a test standing in for one).
#include <functional>
#include <memory>
#include <string>

#include "platform/sheet/book.h"
#include "platform/ui/model/control.h"

namespace ui {

using TSheetCellEvent = std::function<void(TComponent* sender, int col, int row)>;

class TcxSpreadSheetBook : public TWinControl {
 public:
  explicit TcxSpreadSheetBook(TComponent* owner = nullptr);
  ~TcxSpreadSheetBook() override;

  sheet::TBook& Book() { return *book_; }
  const sheet::TBook& Book() const { return *book_; }
  int ActiveSheetIndex() const { return activeSheet_; }
  void SetActiveSheetIndex(int index);
  sheet::TSheet& ActiveSheet() { return book_->Sheet(activeSheet_); }
  const sheet::TSheet& ActiveSheet() const { return book_->Sheet(activeSheet_); }
  void AddSheet();  // a new page, made active

  // The selection always holds the active cell.
  const sheet::TRange& Selection() const { return selection_; }
  int ActiveCol() const { return activeCol_; }
  int ActiveRow() const { return activeRow_; }
  void SetActiveCell(int col, int row);          // the selection becomes that cell
  void SetSelection(const sheet::TRange& range);  // the active cell becomes its top-left corner
  void SelectColumns(int first, int last);       // whole columns
  void SelectRows(int first, int last);          // whole rows
  // "A1" or "A1:C5" in the current reference style.
  std::string SelectionReference() const;

  sheet::TReferenceStyle ReferenceStyle() const { return book_->ReferenceStyle; }
  void SetReferenceStyle(sheet::TReferenceStyle style);
  bool AutoCalculate() const { return book_->AutoCalculate(); }
  void SetAutoCalculate(bool on);
  void Recalc();

  // Display options.
  bool ShowGrid() const { return showGrid_; }
  bool ShowHeaders() const { return showHeaders_; }
  bool ShowFormulas() const { return showFormulas_; }
  bool ShowCaptions() const { return showCaptions_; }  // the sheet tabs
  bool BufferedPaint() const { return bufferedPaint_; }
  bool OfficeXPPainter() const { return officeXP_; }
  void SetShowGrid(bool v) { SetOption(showGrid_, v); }
  void SetShowHeaders(bool v) { SetOption(showHeaders_, v); }
  void SetShowFormulas(bool v) { SetOption(showFormulas_, v); }
  void SetShowCaptions(bool v) { SetOption(showCaptions_, v); }
  void SetBufferedPaint(bool v) { SetOption(bufferedPaint_, v); }
  void SetOfficeXPPainter(bool v) { SetOption(officeXP_, v); }

  // What the cell shows: its formula when formulas are shown, else its value in its number format.
  std::string ShownText(int col, int row) const;

  void BeginUpdate() { book_->BeginUpdate(); }
  void EndUpdate() { book_->EndUpdate(); }

  // Commands over the selection.
  void DeleteCells(sheet::TCellShift mode);
  void InsertCells(sheet::TCellShift mode);
  void Sort(bool ascending);
  void Merge();
  void Split();
  void ClearAll();
  void HideColumns(bool hidden);
  void HideRows(bool hidden);
  // Through the program's clipboard: tab-separated text goes there; pasting the same text back takes the
  // copied cells themselves (formulas and styles), any other text is typed into the cells.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo(int steps = 1) { book_->Undo(steps); }
  void Redo(int steps = 1) { book_->Redo(steps); }

  void LoadFromFile(const std::string& fileName);  // raises sheet::ESheetError; the active cell goes to A1
  void SaveToFile(const std::string& fileName) const { book_->SaveToFile(fileName); }

  TNotifyEvent OnSelectionChanged;
  TNotifyEvent OnSheetChanged;
  TSheetCellEvent OnCellEdited;  // after a person's edit was stored

  // User actions.
  void UserSelectCell(int col, int row, TShiftState shift = 0);  // shift extends the selection
  void UserEditCell(int col, int row, const std::string& text);  // one undo step "Typing"
  void UserSelectSheet(int index);

  bool WantsKey(int key, TShiftState shift) const override;

 protected:
  void KeyDown(int& key, TShiftState shift) override;

 private:
  void SetOption(bool& option, bool value);
  void SelectionChanged();
  std::unique_ptr<sheet::TBook> book_;
  int activeSheet_ = 0, activeCol_ = 0, activeRow_ = 0;
  int anchorCol_ = 0, anchorRow_ = 0;
  sheet::TRange selection_;
  bool showGrid_ = true, showHeaders_ = true, showFormulas_ = false, showCaptions_ = true, bufferedPaint_ = true,
       officeXP_ = true;
  sheet::TClipData clip_;
  std::string clipText_;
};

}  // namespace ui
