// The from/to grid's focus cell, editor placement, commit cycle, keys, wheel and mouse.
#include <algorithm>
#include <set>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/from_to_grid.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

using base::Variant;
using ui::TRect;

namespace {
bool NoModifiers(ui::TShiftState shift) { return (shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt)) == 0; }
bool ShiftAlone(ui::TShiftState shift) { return (shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt)) == ui::ssShift; }
}  // namespace

// ---- focus cell

void TFocusObj::SetColumn(int section, int column) {
  if (section == Section && column == Column) return;
  // ColSpec is cleared while CellRect and Combo stay as they were, so FocusChanged sees the old
  // column leave and hides its editor. The new column's spec and rectangle arrive through a later
  // SetCell.
  TColSpec* old = ColSpec;
  Section = section;
  Column = column;
  ColSpec = nullptr;
  TypeList->FocusChanged(old, CellRect, Combo);
}

void TFocusObj::SetCell(TColSpec* colSpec, TFldCombo* combo, const TRect& rect) {
  if (colSpec == ColSpec && combo == Combo && rect == CellRect) return;
  // FocusChanged compares the old values with the fields, so all three are saved and then replaced
  // together before the one call.
  TColSpec* oldCol = ColSpec;
  const TRect oldRect = CellRect;
  TFldCombo* oldCombo = Combo;
  ColSpec = colSpec;
  Combo = combo;
  CellRect = rect;
  TypeList->FocusChanged(oldCol, oldRect, oldCombo);
}

// ---- editor placement

bool TTypeList::CanEditCell(TColSpec* col, TFldCombo* combo) {
  if (!CanEdit(col, combo)) return false;
  if (!col->FieldDef->Editor()) col->FieldDef->EnsureEditor();
  return col->FieldDef->Editor() != nullptr;
}

ui::TWinControl* TTypeList::FocusedEditor() const {
  return Focus.ColSpec && Focus.ColSpec->FieldDef ? Focus.ColSpec->FieldDef->Editor() : nullptr;
}

void TTypeList::AttachGrid(TFrToGrid* grid) {
  if (grid == grid_) return;
  if (grid_) grid_->OnKeyDown = nullptr;
  grid_ = grid;
  if (!grid_) return;
  ComputeMetrics();
  RelayoutRows();
  grid_->OnKeyDown = [this](ui::TComponent* s, int& k, ui::TShiftState sh) { GridKeyDown(s, k, sh); };
  grid_->OnMouseWheelUp = [this](ui::TComponent* s, ui::TShiftState sh, ui::TPoint p, bool& h) { GridWheelUp(s, sh, p, h); };
  grid_->OnMouseWheelDown = [this](ui::TComponent* s, ui::TShiftState sh, ui::TPoint p, bool& h) { GridWheelDown(s, sh, p, h); };
  grid_->OnMouseDown = [this](ui::TComponent* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) { GridMouseDown(s, b, sh, x, y); };
  grid_->OnMouseUp = [this](ui::TComponent* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) { ResizeMouseUp(s, b, sh, x, y); };
  grid_->OnMouseMove = [this](ui::TComponent* s, ui::TShiftState sh, int x, int y) { ResizeMouseMove(s, sh, x, y); };
  grid_->OnTopLeftChanged = [this](ui::TComponent* s) { TopLeftChanged(s); };
  ResetAllWidths();
}

void TTypeList::ReloadFocusedEditor() {
  ui::TWinControl* edit = FocusedEditor();
  if (!edit) return;
  SetEditorValue(edit, Focus.Combo ? Focus.Combo->GetValue(Focus.ColSpec->FieldDef) : Variant::Null());
}

void TTypeList::FocusChanged(TColSpec* oldCol, const TRect& oldRect, TFldCombo* oldCombo) {
  if (IsUpdating() || !grid_) return;
  // Each field has its own editor, so a change of column leaves the old one behind and it must be
  // hidden. A change of entry within a column reuses the same editor.
  if (oldCol != Focus.ColSpec) {
    if (oldCol && oldCol->FieldDef && oldCol->FieldDef->Editor()) HideEditor(oldCol->FieldDef->Editor());
  } else if (oldCombo == Focus.Combo) {
    // Same column and same entry mean that only the rectangle moved, as in scrolling. The editor
    // is moved but not reloaded, so text not yet committed survives.
    PlaceEditor(oldRect);
    return;
  }
  if (CanEditFocused()) {
    ui::TWinControl* edit = FocusedEditor();
    if (edit->Parent() != grid_) edit->SetParent(grid_);
    ReloadFocusedEditor();
    PlaceEditor(oldRect);
  }
}

void TTypeList::PlaceEditor(const TRect& oldRect) {
  if (Focus.CellRect == oldRect) return;
  const TRect client = grid_->ClientRect();
  // Tests only the top left and bottom right pixels; Right and Bottom lie just outside the
  // rectangle. For 10..60 by 20..40 the points are (10, 20) and (59, 39).
  auto cornerIn = [&](const TRect& r) {
    return client.Contains({r.Left, r.Top}) || client.Contains({r.Right - 1, r.Bottom - 1});
  };
  if (CanEditFocused()) {
    ui::TWinControl* edit = FocusedEditor();
    if (edit->Parent() != grid_) edit->SetParent(grid_);
    const TRect& r = Focus.CellRect;
    edit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (IsEmpty(r) || !cornerIn(r)) {
      HideEditor(edit);
    } else {
      edit->Show();
      if (edit->CanFocus() && !edit->Focused()) edit->SetFocus();
    }
  }
  if (!IsEmpty(oldRect) && cornerIn(oldRect)) {
    int col = -1, row = -1;
    if (grid_->MouseToCell(oldRect.Left + 1, oldRect.Top + 1, col, row)) grid_->InvalidateCell(col, row);
  }
}

void TTypeList::HideEditor(ui::TWinControl* edit) {
  if (!edit) return;
  // The grid takes the focus before the editor is hidden, so the keys go on reaching GridKeyDown
  // instead of being lost.
  if (edit->Focused() && grid_ && edit->Parent() == grid_ && grid_->CanFocus()) grid_->SetFocus();
  edit->Hide();
}

void TTypeList::HideFocusedEditor() { HideEditor(FocusedEditor()); }

void TTypeList::TopLeftChanged(ui::TComponent*) {
  if (!grid_ || !Focus.Combo || !CanEditFocused()) return;
  int col = -1, row = -1;
  // The row now under the old rectangle tells whether the view scrolled. With 20-pixel rows and
  // the entry's row 5 at 100, scrolling down one row puts row 6 there, so the rectangle moves up
  // to 80..99; Left and Right are kept.
  grid_->MouseToCell(Focus.CellRect.Left + 1, Focus.CellRect.Top + 1, col, row);
  const int absRow = Focus.Combo->AbsRow();
  if (absRow == row) return;
  const TRect cell = grid_->CellRect(Focus.Section, absRow);
  Focus.SetRect({Focus.CellRect.Left, cell.Top, Focus.CellRect.Right, cell.Bottom - 1});
}

void TTypeList::VertScrollEnded(ui::TComponent*) {
  ui::TWinControl* edit = FocusedEditor();
  if (CanEditFocused() && edit->Visible() && edit->CanFocus()) edit->SetFocus();
}

// Entries going away are forgotten by the focus and the remembered current entries.
void TTypeList::EntryRemoved(TFldCombo* entry) {
  if (auto* from = dynamic_cast<TFromCombo*>(entry))
    for (int i = 0; i < from->ToCount(); ++i) EntryRemoved(from->ToList().Items(i));
  // Assigned directly instead of through SetCell, so FocusChanged does not run while the entry is
  // going away.
  if (Focus.Combo == entry) Focus.Combo = nullptr;
  if (LastFrom == entry) LastFrom = nullptr;
  if (LastTo == entry) LastTo = nullptr;
}

// ---- commit cycle

bool TTypeList::HasChanged(Variant& oldValue, Variant& newValue) {
  TFldDef* d = Focus.ColSpec->FieldDef;
  oldValue = Focus.Combo ? Focus.Combo->GetTypedValue(d) : Variant::Null();
  newValue = GetEditorTypedValue(d->Editor());
  // Without an entry there is nowhere to store a value, so the edit counts as unchanged and
  // CommitEdit lets the caller go on.
  if (!Focus.Combo) return false;
  if (d->FieldType() == ftNumber && d->Decimals() >= 0)
    return core::GetDecimalSettings().CompareInvQuantityValues(oldValue, newValue) != 0;
  return !(oldValue == newValue);
}

// The result is always false, so CommitEdit can report and refuse in one statement. An empty
// errorText is replaced by a general message.
bool TTypeList::ShowEditError(std::string errorText, const Variant& newValue) {
  if (errorText.empty())
    errorText = "'" + DisplayText(newValue) + "' is not a valid value for " + Focus.ColSpec->FieldDef->Caption() + ".";
  ui::MessageDlg(errorText + "\r\n" + "Press Esc to undo change.", ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

// True means the caller may move on: no editor was open, nothing changed, or the value went to
// StoreEdit. The text is checked before values are compared, and Validate sees only a changed
// value. wasEditing reports whether an editor was open.
bool TTypeList::CommitEdit(bool& wasEditing) {
  wasEditing = false;
  if (!CanEditFocused() || !FocusedEditor()->Visible()) return true;
  wasEditing = true;
  ui::TWinControl* edit = FocusedEditor();
  bool ok = true;
  std::string errorText;
  ValidateEditorText(edit, ok, errorText);
  if (!ok) return ShowEditError(errorText, GetEditorTypedValue(edit));
  Variant oldValue, newValue;
  // Leaving a cell without changing it neither validates nor stores, so ValueChanged is not
  // called.
  if (!HasChanged(oldValue, newValue)) return true;
  bool accept = true;
  errorText.clear();
  Validate(oldValue, newValue, errorText, accept, Focus.ColSpec->FieldDef, Focus.Combo);
  if (!accept) return ShowEditError(errorText, newValue);
  StoreEdit();
  return true;
}

void TTypeList::StoreEdit() {
  if (!Focus.Combo || !CanEditFocused()) return;
  // Entry and field are kept in locals, so ValueChanged still names the edited cell if the focus
  // changes on the way.
  TFldCombo* entry = Focus.Combo;
  TFldDef* d = Focus.ColSpec->FieldDef;
  entry->SetValue(d, GetEditorValue(d->Editor()));
  InvalidateRow(entry->AbsRow());
  ValueChanged(entry, d);
}

// Guards the moves by key, wheel and mouse: a refusal stops the move and returns the focus to the
// editor after the message box.
bool TTypeList::CommitOrRefocus() {
  bool wasEditing = false;
  const bool ok = CommitEdit(wasEditing);
  if (!ok && wasEditing)
    if (ui::TWinControl* edit = FocusedEditor(); edit && edit->CanFocus()) edit->SetFocus();
  return ok;
}

bool TTypeList::CommitEditOnly() {
  bool wasEditing = false;
  return CommitEdit(wasEditing);
}

void TTypeList::FocusGrid() {
  if (IsUpdating() || !grid_) return;
  if (grid_->CanFocus()) grid_->SetFocus();
  Invalidate();
}

// ---- moving

void TTypeList::SyncCurrent() {
  LastFrom = currentType_ ? currentType_->FromList().CurrentFrom() : nullptr;
  LastTo = LastFrom ? LastFrom->ToList().CurrentTo() : nullptr;
}

// Compares the current entries with LastFrom and LastTo and then remembers the new ones, so
// callers run SyncCurrent before they move anything. The result says whether any row was
// repainted, and callers scroll only then.
bool TTypeList::CurrentChanged() {
  TFromCombo* oldFrom = LastFrom;
  TToCombo* oldTo = LastTo;
  SyncCurrent();
  std::set<int> rows;
  auto focusedSide = [&](bool fromSide) {
    return Focus.ColSpec && Focus.ColSpec->FieldDef && Focus.ColSpec->FieldDef->IsFromField == fromSide &&
           CanEditFocused();
  };
  const bool fromChanged = oldFrom != LastFrom;
  if (fromChanged) {
    for (TFromCombo* f : {oldFrom, LastFrom})
      if (f) rows.insert({f->AbsRow(), f->AbsAddDeleteRow()});
    if (!LastFrom && focusedSide(true)) Focus.SetComboRect(nullptr, {});
  }
  if (oldTo != LastTo) {
    for (TToCombo* t : {oldTo, LastTo})
      if (t) rows.insert(t->AbsRow());
    if (!LastTo && focusedSide(false)) Focus.SetComboRect(nullptr, {});
  }
  // ClampFocus stands first so that it runs even when the from entry changed; in that case the
  // from entry's rows are already in the set.
  if (ClampFocus() && !fromChanged) {
    if (LastFrom) rows.insert(LastFrom->AbsRow());
    if (LastTo) rows.insert(LastTo->AbsRow());
  }
  for (int r : rows) InvalidateRow(r);
  return !rows.empty();
}

// Keeps the focused column within the current type's columns, whose number can differ from type to
// type. Column 4 in a section with 3 columns becomes column 2. True means the focus moved.
bool TTypeList::ClampFocus() {
  if (!currentType_) return false;
  auto count = [&](int s) { return currentType_->ColumnSpecs(s).Count(); };
  if (Focus.Column < count(Focus.Section)) return false;
  if (count(Focus.Section) > 0) {
    Focus.SetColumn(Focus.Section, count(Focus.Section) - 1);
    return true;
  }
  for (int s = Focus.Section - 1; s >= 0; --s)
    if (count(s) > 0) {
      Focus.SetColumn(s, count(s) - 1);
      return true;
    }
  // Reached from the middle section when it and the left one are both empty, so the right one is
  // tried.
  if (Focus.Section == 1 && count(2) > 0) {
    Focus.SetColumn(2, 0);
    return true;
  }
  return false;
}

void TTypeList::InvalidateCurrentRows() {
  if (!currentType_) return;
  if (TFromCombo* f = currentType_->FromList().CurrentFrom()) {
    InvalidateRow(f->AbsRow());
    InvalidateRow(f->AbsAddDeleteRow());
    if (TToCombo* t = f->ToList().CurrentTo()) InvalidateRow(t->AbsRow());
  }
}

void TTypeList::ScrollIntoView() {
  if (!currentType_ || !grid_) return;
  TFromCombo* f = currentType_->FromList().CurrentFrom();
  if (!f) return;
  const int a = f->AbsRow();
  const int b = f->ToList().CurrentTo() ? f->ToList().CurrentTo()->AbsRow() : a;
  int top = std::min(a, b);
  if (top == currentType_->FirstRow + 1) top = currentType_->FirstRow;
  const int visible = grid_->VisibleRowCount();
  // With TopRow 10, 8 visible rows and a lower row of 20, 20 is beyond 18, so TopRow becomes 13
  // and rows 13 to 20 are shown.
  if (top < grid_->TopRow()) grid_->SetTopRow(top);
  else if (std::max(a, b) > grid_->TopRow() + visible) grid_->SetTopRow(std::max(a, b) - visible + 1);
}

// Steps within the section first, then to the nearest section that has columns, entering it at the
// side the focus comes from. At either end the focus stays put, without wrapping.
void TTypeList::MoveColumn(bool backward) {
  if (!currentType_) return;
  auto count = [&](int s) { return currentType_->ColumnSpecs(s).Count(); };
  if (backward) {
    if (Focus.Column > 0) Focus.SetColumn(Focus.Section, Focus.Column - 1);
    else
      for (int s = Focus.Section - 1; s >= 0; --s)
        if (count(s) > 0) {
          Focus.SetColumn(s, count(s) - 1);
          break;
        }
  } else {
    if (Focus.Column < count(Focus.Section) - 1) Focus.SetColumn(Focus.Section, Focus.Column + 1);
    else
      for (int s = Focus.Section + 1; s < SectionHidden; ++s)
        if (count(s) > 0) {
          Focus.SetColumn(s, 0);
          break;
        }
  }
  InvalidateCurrentRows();
}

void TTypeList::MoveRow(bool up) {
  SyncCurrent();
  if (!currentType_) return;
  TFromComboList& from = currentType_->FromList();
  if (from.Count() == 0) {
    up ? PriorType() : NextType();
  } else {
    TFromCombo* f = from.CurrentFrom() ? from.CurrentFrom() : from.From(0);
    // The left section steps through from entries. The others step through the to entries of the
    // current from entry, unless it has none.
    if (Focus.Section != 0 && f->ToCount() > 0) up ? f->ToList().Prior() : f->ToList().Next();
    else up ? from.Prior() : from.Next();
  }
  if (CurrentChanged()) ScrollIntoView();
}

void TTypeList::MoveBlock(bool up) {
  SyncCurrent();
  up ? PriorType() : NextType();
  if (CurrentChanged()) ScrollIntoView();
}

// ---- keys, wheel and mouse

void TTypeList::GridKeyDown(ui::TComponent*, int& key, ui::TShiftState shift) {
  using namespace ui::vk;
  // Setting key to 0 consumes it, so a direction that depends on the key is read before that.
  switch (key) {
    case Tab:
      if (!CommitOrRefocus()) return;
      if (NoModifiers(shift)) MoveColumn(false);
      else if (ShiftAlone(shift)) MoveColumn(true);
      key = 0;
      return;
    case Home:
    case End: key = 0; return;
    case Prior:
    case Next: {
      if (!CommitOrRefocus()) return;
      const bool up = key == Prior;
      key = 0;
      MoveBlock(up);
      return;
    }
    case Left:
    case Right: {
      if (!CommitOrRefocus()) return;
      const bool backward = key == Left;
      key = 0;
      MoveColumn(backward);
      return;
    }
    case Up:
    case Down: {
      if (!NoModifiers(shift) || !CommitOrRefocus()) return;
      const bool up = key == Up;
      key = 0;
      MoveRow(up);
      return;
    }
    default: return;
  }
}

void TTypeList::EditorKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift) {
  using namespace ui::vk;
  if (key == Return && NoModifiers(shift)) {
    key = 0;
    CommitEditOnly();
  } else if (key == Escape && NoModifiers(shift)) {
    if (sender == FocusedEditor() && CanEditFocused()) ReloadFocusedEditor();
  } else if (key == Tab) {
    if (NoModifiers(shift) || ShiftAlone(shift)) GridKeyDown(sender, key, shift);
    else key = 0;
  } else if (key == Prior || key == Next || ((key == Up || key == Down) && NoModifiers(shift))) {
    // Left, Right, Home and End are not passed on, so they stay with the editor for moving within
    // the text.
    GridKeyDown(sender, key, shift);
  }
}

void TTypeList::GridWheelUp(ui::TComponent*, ui::TShiftState, ui::TPoint, bool& handled) { Wheel(true, handled); }
void TTypeList::GridWheelDown(ui::TComponent*, ui::TShiftState, ui::TPoint, bool& handled) { Wheel(false, handled); }

void TTypeList::Wheel(bool up, bool& handled) {
  // The wheel moves the current entry rather than just the view, so a pending edit must be
  // accepted first.
  if (!CommitOrRefocus()) return;
  handled = true;
  MoveRow(up);
}

void TTypeList::GridMouseDown(ui::TComponent*, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (button != ui::TMouseButton::mbLeft || !NoModifiers(shift) || (shift & ui::ssDouble) || !grid_) return;
  // The possible column resize is set aside and cleared, so a return on the way, such as after a
  // refused edit, leaves none pending. It is restored at the end.
  const TResizeState candidate = Resize;
  Resize = {};
  int section = -1, row = -1;
  if (!grid_->MouseToCell(x, y, section, row)) return;
  SyncCurrent();
  TTypeData* type = RowMap(row);
  if (!type) return;
  const int relRow = type->RelRow(row);
  TFromCombo* F = nullptr;
  TToCombo* T = nullptr;
  type->FromList().FindRow(relRow, F, T);
  const TRect cellRect = grid_->CellRect(section, row);
  // The same trimmed rectangle that DrawCell passes to PaintCell, so the buttons are hit-tested
  // against the painted area.
  const TRect cell{cellRect.Left, cellRect.Top, cellRect.Right - 1, cellRect.Bottom - 1};

  if (F && section == 2 && relRow == F->AddDeleteRow() && (AllowAdd || AllowDelete)) {
    TRect add, del;
    ButtonRects(cell, add, del);
    if (AllowAdd && add.Contains({x, y}) && F->CanAdd()) {
      if (!CommitOrRefocus()) return;
      type->FromList().SetCurrent(F);
      F->AddTo();
      return;
    }
    if (AllowDelete && del.Contains({x, y}) && F->CanDelete()) {
      // Deleting does not commit first: the open edit is dropped, so an invalid value cannot block
      // the deletion.
      if (CanEditFocused() && FocusedEditor()->Visible()) Focus.SetComboRect(nullptr, {});
      F->DeleteCurrentTo();
      grid_->SetRowCount(TotalRows());
      return;
    }
  }

  if (type != currentType_) {
    if (!CommitOrRefocus()) return;
    SetCurrentType(type);
  }
  if (F && !(relRow == F->AddDeleteRow() && F->ToCount() > 0)) {
    TGridSpec& spec = type->ColumnSpecs(section);
    // Turns a grid position into a content position: x 250 in a cell starting at 200 and scrolled
    // by 30 gives 80. A point right of the last column picks that column, and one in no column
    // picks column 0.
    const int contentX = x - cellRect.Left + ScrollOffset[section];
    int column = 0;
    if (spec.Count() > 0) {
      TColSpec* last = spec.Cols(spec.Count() - 1);
      if (contentX >= last->Left + last->GetWidth(GridCanvas())) column = spec.Count() - 1;
      for (int c = 0; c < spec.Count(); ++c) {
        TColSpec* cs = spec.Cols(c);
        if (contentX >= cs->Left && contentX < cs->Left + cs->GetWidth(GridCanvas())) column = c;
      }
    }
    // Committing only when the cell changes keeps an edit open on a click in the same column.
    if (section != Focus.Section || column != Focus.Column) {
      if (!CommitOrRefocus()) return;
      Focus.SetColumn(section, column);
    }
  }
  if (F) {
    if (!F->IsCurrent()) {
      if (!CommitOrRefocus()) return;
      type->FromList().SetCurrent(F);
    }
    // The from entry's own row in the left section selects no to entry; elsewhere the row may
    // belong to one.
    if (!(section == 0 && relRow == F->GridRow)) {
      auto* to = static_cast<TToCombo*>(F->ToList().FindByRow(relRow));
      if (to && !to->IsCurrent()) {
        if (!CommitOrRefocus()) return;
        F->ToList().SetCurrent(to);
      }
    }
  }
  if (CurrentChanged()) ScrollIntoView();
  if (candidate.Col && !candidate.Resizing) {
    Resize = candidate;
    StartResize(x);
  }
}

}  // namespace inventory
