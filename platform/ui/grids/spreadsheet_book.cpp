/*
 * A spreadsheet control around a sheet::TBook, which holds the cells, while the control keeps the
 * active sheet, the selection and a private copy of the last copied cells. Cell commands go to the
 * active sheet with the current selection. Three positions are kept together: the active cell, the
 * anchor that Shift selection pivots on, and the selected range. Selection changes end in
 * SelectionChanged, which notifies first the property change and then the event handler. The User
 * methods wrap their work in the application's user action.
 */
#include "platform/ui/grids/spreadsheet_book.h"

#include <algorithm>

#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ui {

TcxSpreadSheetBook::TcxSpreadSheetBook(TComponent* owner) : TWinControl(owner), book_(std::make_unique<sheet::TBook>()) {
  SetTabStop(true);
  SetColor(clWindow);
  book_->OnChange = [this] { Changed(TProp::Value); };
}

// The book outlives this body because members are destroyed after it. Unhooking the callback keeps
// a late change from calling into a control that is being torn down.
TcxSpreadSheetBook::~TcxSpreadSheetBook() { book_->OnChange = nullptr; }

void TcxSpreadSheetBook::SetActiveSheetIndex(int index) {
  // An index out of range, or the sheet already active, is ignored without any notification.
  if (index < 0 || index >= book_->SheetCount() || index == activeSheet_) return;
  activeSheet_ = index;
  Changed(TProp::ActivePage);
  if (OnSheetChanged && EventsLive()) OnSheetChanged(this);
  // This comes after activeSheet_ is switched because it looks up merged cells on the active
  // sheet.
  SetActiveCell(0, 0);
}

void TcxSpreadSheetBook::AddSheet() {
  book_->AddSheet();
  Changed(TProp::Pages);
  SetActiveSheetIndex(book_->SheetCount() - 1);
}

void TcxSpreadSheetBook::SelectionChanged() {
  Changed(TProp::Selection);
  if (OnSelectionChanged && EventsLive()) OnSelectionChanged(this);
}

void TcxSpreadSheetBook::SetActiveCell(int col, int row) {
  col = std::clamp(col, 0, sheet::kMaxColumns - 1);
  row = std::clamp(row, 0, sheet::kMaxRows - 1);
  activeCol_ = anchorCol_ = col;
  activeRow_ = anchorRow_ = row;
  selection_ = sheet::TRange::Cell(col, row);
  // Inside a merged area the selection grows to the whole area, while the active cell stays on the
  // cell asked for. Cell (2, 2) in a merge over columns 1 to 3 and rows 1 to 3 selects all nine
  // cells.
  if (const sheet::TRange* m = ActiveSheet().MergeAt(col, row)) selection_ = *m;
  SelectionChanged();
}

void TcxSpreadSheetBook::SetSelection(const sheet::TRange& r) {
  // Corners may come in either order: {5, 9, 2, 3} becomes columns 2 to 5 and rows 3 to 9, with
  // the active cell and anchor at (2, 3).
  sheet::TRange range{std::clamp(std::min(r.Left, r.Right), 0, sheet::kMaxColumns - 1),
                      std::clamp(std::min(r.Top, r.Bottom), 0, sheet::kMaxRows - 1),
                      std::clamp(std::max(r.Left, r.Right), 0, sheet::kMaxColumns - 1),
                      std::clamp(std::max(r.Top, r.Bottom), 0, sheet::kMaxRows - 1)};
  selection_ = range;
  activeCol_ = anchorCol_ = range.Left;
  activeRow_ = anchorRow_ = range.Top;
  SelectionChanged();
}

void TcxSpreadSheetBook::SelectColumns(int first, int last) {
  SetSelection({first, 0, last, sheet::kMaxRows - 1});
}

void TcxSpreadSheetBook::SelectRows(int first, int last) {
  SetSelection({0, first, sheet::kMaxColumns - 1, last});
}

std::string TcxSpreadSheetBook::SelectionReference() const { return sheet::RangeName(selection_, ReferenceStyle()); }

void TcxSpreadSheetBook::SetReferenceStyle(sheet::TReferenceStyle style) {
  if (style == book_->ReferenceStyle) return;
  book_->ReferenceStyle = style;
  Changed(TProp::Options);
}

void TcxSpreadSheetBook::SetAutoCalculate(bool on) {
  book_->SetAutoCalculate(on);
  Changed(TProp::Options);
}

void TcxSpreadSheetBook::Recalc() {
  book_->Recalculate();
  Changed(TProp::Value);
}

void TcxSpreadSheetBook::SetOption(bool& option, bool value) {
  // The caller's flag is changed through the reference, and setting the value it already has sends
  // no notification.
  if (option == value) return;
  option = value;
  Changed(TProp::Options);
}

std::string TcxSpreadSheetBook::ShownText(int col, int row) const {
  const sheet::TSheet& s = ActiveSheet();
  // Only formula cells switch to CellText; others show their display text even with showFormulas_
  // on.
  if (showFormulas_ && s.Kind(col, row) == sheet::TCellKind::Formula) return s.CellText(col, row);
  return s.DisplayText(col, row);
}

void TcxSpreadSheetBook::DeleteCells(sheet::TCellShift mode) { ActiveSheet().DeleteCells(selection_, mode); }
void TcxSpreadSheetBook::InsertCells(sheet::TCellShift mode) { ActiveSheet().InsertCells(selection_, mode); }
void TcxSpreadSheetBook::Sort(bool ascending) { ActiveSheet().Sort(selection_, ascending); }
void TcxSpreadSheetBook::Merge() { ActiveSheet().Merge(selection_); }
void TcxSpreadSheetBook::Split() { ActiveSheet().Split(selection_); }
void TcxSpreadSheetBook::ClearAll() { ActiveSheet().ClearAll(); }
// Just the horizontal extent of the selection counts here, as just the vertical one does for rows.
void TcxSpreadSheetBook::HideColumns(bool hidden) { ActiveSheet().SetColumnsHidden(selection_.Left, selection_.Right, hidden); }
void TcxSpreadSheetBook::HideRows(bool hidden) { ActiveSheet().SetRowsHidden(selection_.Top, selection_.Bottom, hidden); }

void TcxSpreadSheetBook::CopyToClipboard() {
  clip_ = ActiveSheet().Copy(selection_);
  // The text is kept as well as put on the clipboard, so that pasting can tell whether the
  // clipboard still holds this copy.
  clipText_ = ActiveSheet().CopyText(selection_);
  Clipboard().SetAsText(clipText_);
}

void TcxSpreadSheetBook::CutToClipboard() {
  // The copy has to be taken before the cells are cut.
  CopyToClipboard();
  ActiveSheet().Cut(selection_);
}

void TcxSpreadSheetBook::PasteFromClipboard() {
  const std::string text = Clipboard().AsText();
  // Matching text means the clipboard still holds the control's own copy, so the cells in clip_
  // are pasted. If another program has since copied "abc", the texts differ and that plain text is
  // pasted at the active cell instead.
  if (!clip_.Empty() && text == clipText_) ActiveSheet().Paste(activeCol_, activeRow_, clip_);
  else if (!text.empty()) ActiveSheet().PasteText(activeCol_, activeRow_, text);
}

void TcxSpreadSheetBook::LoadFromFile(const std::string& fileName) {
  book_->LoadFromFile(fileName);
  // Set directly because SetActiveSheetIndex would do nothing when sheet 0 was already active.
  // OnSheetChanged therefore does not fire on loading.
  activeSheet_ = 0;
  // Dropping the copied cells makes the next paste use the clipboard's text.
  clip_ = {};
  clipText_.clear();
  Changed(TProp::Pages);
  SetActiveCell(0, 0);
}

void TcxSpreadSheetBook::UserSelectCell(int col, int row, TShiftState shift) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    FocusForUser();
    if (!(shift & ssShift)) {
      SetActiveCell(col, row);
      return;
    }
    // The anchor stays; the selection reaches from it to the cell.
    col = std::clamp(col, 0, sheet::kMaxColumns - 1);
    row = std::clamp(row, 0, sheet::kMaxRows - 1);
    // With the anchor at (3, 5), a Shift click on (1, 7) selects columns 1 to 3 and rows 5 to 7.
    // SetActiveCell is not used because it would move the anchor.
    selection_ = {std::min(anchorCol_, col), std::min(anchorRow_, row), std::max(anchorCol_, col), std::max(anchorRow_, row)};
    activeCol_ = anchorCol_;
    activeRow_ = anchorRow_;
    SelectionChanged();
  });
}

void TcxSpreadSheetBook::UserEditCell(int col, int row, const std::string& text) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    ActiveSheet().EditCell(col, row, text);
    // The handler runs after the edit has been passed to the sheet.
    if (OnCellEdited && EventsLive()) OnCellEdited(this, col, row);
  });
}

void TcxSpreadSheetBook::UserSelectSheet(int index) {
  Application().RunUserAction(this, [&] { SetActiveSheetIndex(index); });
}

bool TcxSpreadSheetBook::WantsKey(int key, TShiftState) const {
  // These are the same keys KeyDown handles, so a key added to one belongs in the other too.
  return key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down || key == vk::Home ||
         key == vk::End || key == vk::Delete || key == vk::Return || key == vk::Tab;
}

// Setting key to 0 marks it as handled; keys outside the switch are left untouched for the caller.
void TcxSpreadSheetBook::KeyDown(int& key, TShiftState shift) {
  int col = activeCol_, row = activeRow_;
  // With Shift the moving corner is the one away from the anchor.
  if (shift & ssShift) {
    // With the anchor in column 3 and columns 1 to 3 selected, the moving edge is column 1, so
    // Shift+Right goes to column 2 and shrinks the selection to 2 to 3.
    col = selection_.Left == anchorCol_ ? selection_.Right : selection_.Left;
    row = selection_.Top == anchorRow_ ? selection_.Bottom : selection_.Top;
  }
  const bool ctrl = shift & ssCtrl;
  switch (key) {
    case vk::Left: --col; break;
    case vk::Right:
    case vk::Tab: ++col; break;
    case vk::Up: --row; break;
    case vk::Down:
    case vk::Return: ++row; break;
    case vk::Home:
      col = 0;
      if (ctrl) row = 0;
      break;
    case vk::End:
      if (ctrl) {
        const sheet::TRange used = ActiveSheet().UsedRange();
        // The floor of 0 keeps the target on the sheet should the used range report a negative
        // corner.
        col = std::max(used.Right, 0);
        row = std::max(used.Bottom, 0);
      }
      break;
    case vk::Delete:
      ActiveSheet().ClearCells(selection_, false);
      key = 0;
      // Clearing leaves the selection where it is, so the movement code below is skipped.
      return;
    default: return;
  }
  key = 0;
  // At the border the step is undone: Left in column 0 gives -1 and returns to 0, with the key
  // still counted as handled.
  col = std::clamp(col, 0, sheet::kMaxColumns - 1);
  row = std::clamp(row, 0, sheet::kMaxRows - 1);
  if (shift & ssShift) {
    // Only the range changes here, so the anchor stays fixed for the next Shift step.
    selection_ = {std::min(anchorCol_, col), std::min(anchorRow_, row), std::max(anchorCol_, col), std::max(anchorRow_, row)};
    SelectionChanged();
  } else {
    SetActiveCell(col, row);
  }
}

}  // namespace ui
