/*
 * Connects an edit or a grid column to a lookup by swapping the target's event handlers for the
 * binding's own and calling the saved ones from there. A change in the text runs a key search; the
 * key found is written back with its rest selected, and the drop button opens the drop-down. When
 * the drop-down closes, CloseHandler writes the accepted key into the edit or the field. A binding
 * has one target at a time, an edit or a column, and binding one releases the other. The count
 * busy_ marks the binding's own writes, so that the change events they raise start no further
 * search.
 */
#include "core/ui/lookups/popdrp_intfc.h"

#include <algorithm>

#include "core/data/tables/dataset_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/grids/db_controls.h"

namespace coreui {

// The binding's own writes and searches: while one runs, the edit's change events are the binding's and
// go nowhere else. The count is restored on every way out.
class TPopDrpIntfc::TBusy {
 public:
  // A count rather than a flag lets scopes nest: an inner one goes from 1 to 2 and back to 1, and
  // IsBusy stays true until the outer one ends.
  explicit TBusy(TPopDrpIntfc& binding) : busy_(binding.busy_) { ++busy_; }
  ~TBusy() { --busy_; }
  // A copied guard would lower the count a second time without having raised it.
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  int& busy_;
};

namespace {
// Selects the completed part, so that the next character typed replaces it: "AB" completed to
// "AB1200" with the cursor at 2 gives a selection of 6 - 2 = 4 characters.
void SelectFrom(ui::TCustomEdit& edit, int position) {
  edit.SetSelStart(position);
  edit.SetSelLength(ui::Utf8Length(edit.Text()) - position);
}
}  // namespace

std::string GetTypedText(const ui::TCustomEdit& edit) {
  if (edit.SelStart() == 0) return edit.Text();
  // The cursor position counts characters, not bytes, so the text is cut after decoding; cutting
  // the UTF-8 string itself could split a character.
  const auto chars = ui::Utf8Decode(edit.Text());
  return ui::Utf8Encode(std::vector<char32_t>(chars.begin(), chars.begin() + std::min<size_t>(edit.SelStart(), chars.size())));
}

void SetEditValue(ui::TCustomEdit& edit, const std::string& text) {
  auto* aware = dynamic_cast<ui::TDataAware*>(&edit);
  if (!aware) {
    edit.SetText(text);
    return;
  }
  db::TDataSource* source = aware->DataSource();
  db::TDataSet* dataSet = source ? source->DataSet() : nullptr;
  db::TField* field = aware->Field();
  // A data-aware edit without a field is left alone as well, and the caller is not told that
  // nothing was written.
  if (!dataSet || !dataSet->Active() || !field) return;
  core::EditIfNotEditing(*dataSet);
  field->SetText(text);
}

// ---- TPopDrpIntfc

TPopDrpIntfc::TPopDrpIntfc(ui::TComponent* owner) : ui::TComponent(owner) {
  // The binding owns the timer. It starts disabled, each change in delayed mode restarts it, and
  // its own tick switches it off again.
  timer_ = new ui::TTimer(this);
  timer_->SetEnabled(false);
  timer_->SetInterval(500);
  timer_->OnTimer = [this](ui::TComponent*) { OnDelayTimer(); };
}

TPopDrpIntfc::~TPopDrpIntfc() = default;

// The handlers installed on the control, the column and the form capture this binding, so they
// have to come off while it is still whole.
void TPopDrpIntfc::BeforeDestruction() {
  if (!IsDestroying()) {
    UnbindControl(control_);
    UnbindColumn(column_);
    UnhookOwnerForm();
  }
  ui::TComponent::BeforeDestruction();
}

// A component that is going away is forgotten along with the handlers saved from it, and nothing
// is called on it. CloseHandler goes too, because it would write into that target.
void TPopDrpIntfc::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove) {
    if (component == control_) {
      control_ = nullptr;
      controlHooked_ = false;
      savedChange_ = nullptr;
      savedKeyDown_ = nullptr;
      savedButton_ = nullptr;
      CloseHandler = nullptr;
    }
    if (component == column_) {
      column_ = nullptr;
      savedColumnChange_ = nullptr;
      savedColumnButton_ = nullptr;
      CloseHandler = nullptr;
    }
    if (component == hookedForm_) {
      hookedForm_ = nullptr;
      savedDeactivate_ = nullptr;
    }
    if (component == lookup_) lookup_ = nullptr;
  }
  ui::TComponent::Notification(component, operation);
}

// The free notification lets Notification clear the pointer when the lookup goes first. A lookup
// replaced here stays registered, but its removal then matches no pointer and changes nothing.
void TPopDrpIntfc::SetLookup(TFrmPopDrpSQLLookup* lookup) {
  lookup_ = lookup;
  if (lookup) lookup->FreeNotification(this);
}

// The tag is the record number as text, "7" on record 7, and empty without a field or dataset.
// CheckRowChanged compares it with the last one to notice a move to another row.
void TPopDrpIntfc::GetRowTag(std::string& tag) {
  db::TField* field = ColumnField();
  tag = field && field->DataSet() ? std::to_string(field->DataSet()->RecNo()) : std::string();
}

// Binding the same control again keeps its hooks, but the callbacks and the immediate mode are
// still set anew.
void TPopDrpIntfc::Bind(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose) {
  BindControl(control);
  AfterSearch = std::move(afterSearch);
  OnClose = std::move(onClose);
  Delayed = false;
}

void TPopDrpIntfc::BindDelayed(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose) {
  // Bind switches the delay off, so the flag can be set only after it.
  Bind(control, std::move(afterSearch), std::move(onClose));
  Delayed = true;
}

void TPopDrpIntfc::BindControl(ui::TCustomEdit* control) {
  // Hooking a control twice would save the binding's own handler as the screen's, and EditChange
  // would then call itself without end.
  if (control == control_ && controlHooked_) return;
  if (control_ && control_ != control) UnbindControl(control_);
  control_ = control;
  if (!control || control->IsDestroying()) return;
  control->FreeNotification(this);
  // The column has to be released before CloseHandler is set below, because UnbindColumn clears
  // it.
  if (column_) UnbindColumn(column_);
  savedChange_ = control->OnChange;
  savedKeyDown_ = control->OnKeyDown;
  control->OnChange = [this](ui::TComponent* sender) { EditChange(sender); };
  control->OnKeyDown = [this](ui::TComponent* sender, int& key, ui::TShiftState shift) {
    EditKeyDown(sender, key, shift);
  };
  if (auto* buttons = dynamic_cast<ui::TButtonEdit*>(control)) {
    savedButton_ = buttons->OnButtonClick;
    buttons->OnButtonClick = [this](ui::TComponent* sender, int index) { EditButtonClick(sender, index); };
  }
  CloseHandler = [this](TFrmPopDrpSQLLookup& lookup, uint8_t result) { EditCloseHandler(lookup, result); };
  controlHooked_ = true;
}

void TPopDrpIntfc::UnbindControl(ui::TCustomEdit* control) {
  // The screen's handlers are put back only if they were really replaced and the control is not
  // being destroyed; the block below drops the pointer in either case.
  if (control && control == control_ && controlHooked_ && !control->IsDestroying()) {
    control->OnChange = savedChange_;
    control->OnKeyDown = savedKeyDown_;
    if (auto* buttons = dynamic_cast<ui::TButtonEdit*>(control)) buttons->OnButtonClick = savedButton_;
    CloseHandler = nullptr;
  }
  if (control && control == control_) {
    control->RemoveFreeNotification(this);
    control_ = nullptr;
    controlHooked_ = false;
  }
  savedChange_ = nullptr;
  savedKeyDown_ = nullptr;
  savedButton_ = nullptr;
}

void TPopDrpIntfc::BindColumn(ui::TGridColumn* column) {
  // Only the edit handlers look at Delayed; a column searches at once on each change.
  SetColumn(column);
  Delayed = false;
}

// The column's field is found when it is needed: the dataset need not be open when the screen binds.
void TPopDrpIntfc::SetColumn(ui::TGridColumn* column) {
  if (column == column_) return;
  if (column_) UnbindColumn(column_);
  if (control_) UnbindControl(control_);
  if (!column) return;
  // The old target has already been released here, so a column refused by either check leaves the
  // binding with no target at all.
  if (!column->Grid())
    throw EPopDropSQLLookupException("Error registering Dx Grid Button Column: Column does not have a column.");
  if (column->FieldName().empty())
    throw EPopDropSQLLookupException("Error registering Grid Button Column: Column does not have a TField.");
  column_ = column;
  column->FreeNotification(this);
  savedColumnButton_ = column->OnButtonClick;
  savedColumnChange_ = column->OnEditorChange;
  column->OnButtonClick = [this](ui::TGridColumn& c, int index) { ColumnButtonClick(c, index); };
  column->OnEditorChange = [this](ui::TGridColumn& c, ui::TCustomEdit& editor) { ColumnEditorChange(c, editor); };
  CloseHandler = [this](TFrmPopDrpSQLLookup& lookup, uint8_t result) { ColumnCloseHandler(lookup, result); };
}

void TPopDrpIntfc::UnbindColumn(ui::TGridColumn* column) {
  if (!column || column != column_) return;
  if (!column->IsDestroying()) {
    column->OnButtonClick = savedColumnButton_;
    column->OnEditorChange = savedColumnChange_;
    column->RemoveFreeNotification(this);
  }
  column_ = nullptr;
  savedColumnChange_ = nullptr;
  savedColumnButton_ = nullptr;
  CloseHandler = nullptr;
}

void TPopDrpIntfc::HookOwnerForm(ui::TForm* form) {
  // Releasing the earlier form first also covers hooking the same form again: its own handler is
  // back in place before it is saved.
  UnhookOwnerForm();
  if (!form || form->IsDestroying()) return;
  hookedForm_ = form;
  form->FreeNotification(this);
  savedDeactivate_ = form->OnDeactivate;
  form->OnDeactivate = [this](ui::TComponent* sender) { OwnerFormDeactivate(sender); };
}

void TPopDrpIntfc::UnhookOwnerForm() {
  if (!hookedForm_) return;
  if (!hookedForm_->IsDestroying()) {
    hookedForm_->OnDeactivate = savedDeactivate_;
    hookedForm_->RemoveFreeNotification(this);
  }
  hookedForm_ = nullptr;
  savedDeactivate_ = nullptr;
}

// A lookup whose drop-down took the activation keeps its rows: the screen's deactivation is finished
// when that drop-down closes (FinishPendingDeactivation).
void TPopDrpIntfc::CloseListsUnlessDropDownActive(ui::TComponent* sender) {
  if (IsDestroying() || (sender && sender->IsDestroying())) return;
  // A binding with several lookups may return null from GetLookup, so the lookups it owns are
  // collected separately.
  std::vector<TFrmPopDrpSQLLookup*> lookups = OwnedLookups();
  if (TFrmPopDrpSQLLookup* own = GetLookup()) lookups.push_back(own);
  for (TFrmPopDrpSQLLookup* lookup : lookups) {
    if (lookup->IsDestroying()) return;
    // One active drop-down postpones the closing of all the lists here, not just its own. Its
    // lookup carries the flag until DoClose, which comes back through FinishPendingDeactivation.
    if (lookup->Host() && lookup->Host()->Active()) {
      lookup->SetDeactivationPending(true);
      return;
    }
  }
  // A lookup shown as its own window took the activation itself: its rows are the ones being chosen from.
  for (TFrmPopDrpSQLLookup* lookup : lookups)
    if (!lookup->Active()) lookup->CloseList();
}

void TPopDrpIntfc::OwnerFormDeactivate(ui::TComponent* sender) {
  CloseListsUnlessDropDownActive(sender);
  if (savedDeactivate_) {
    // The handler runs from a copy, since it may unhook the form and so clear savedDeactivate_
    // while it is still running. The other saved handlers are called the same way.
    ui::TNotifyEvent handler = savedDeactivate_;
    handler(hookedForm_ ? hookedForm_ : sender);
  }
}

void TPopDrpIntfc::FinishPendingDeactivation() {
  // If the screen is active again once the drop-down has closed, there is no deactivation left to
  // finish and the lists keep their rows.
  if (hookedForm_ && !hookedForm_->Active()) OwnerFormDeactivate(hookedForm_);
}

// Reads the row the list stands on: the first match after a fresh query, or the row stepped to
// after Up or Down. Without a lookup or rows the key is empty.
std::string TPopDrpIntfc::FirstKey() const {
  std::string key;
  if (TFrmPopDrpSQLLookup* lookup = GetLookup()) lookup->GetKeyValue(key);
  return key;
}

// ---- edits

void TPopDrpIntfc::EditChange(ui::TComponent* sender) {
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  // While the lookup is on screen, changes in the edit start no search, so the rows being chosen
  // from stay put.
  if (!IsBusy() && control_ && lookup && !lookup->Visible() && lookup->CanTypeAhead()) {
    if (Delayed) {
      // Switching the timer off and on restarts its 500 ms: changes at 0, 300 and 600 ms lead to
      // one search, at 1100 ms.
      timer_->SetEnabled(false);
      timer_->SetEnabled(true);
    } else {
      ImmediateTypeAhead(*control_);
    }
  }
  // The guard taken by ImmediateTypeAhead has ended by now, so the screen hears one change, with
  // the completed text in place. The changes made by the completion itself stop at this test.
  if (!IsBusy() && savedChange_) {
    ui::TNotifyEvent handler = savedChange_;
    handler(sender);
  }
}

void TPopDrpIntfc::OnDelayTimer() {
  // A tick that finds the binding busy leaves the timer running and so tries again at the next
  // interval.
  if (IsBusy()) return;
  timer_->SetEnabled(false);
  // An edit that has lost the focus in the meantime is not completed.
  if (control_ && !control_->IsDestroying() && control_->Focused()) DelayedTypeAhead(*control_);
}

// Completes the text at once and refuses a character that leads to no key. With "AB" typed and
// "AB1200" as the key found, the edit shows "AB1200" with "1200" selected. The guard spans the
// whole method, so neither the undo nor the AfterSearch callback sets off another search.
void TPopDrpIntfc::ImmediateTypeAhead(ui::TCustomEdit& edit) {
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  if (!lookup || edit.Text().empty()) return;
  TBusy busy(*this);
  if (lookup->SearchKey(edit.Text()) <= 0) {
    if (edit.CanUndo()) edit.Undo();
    if (DropDownOnNoMatch) lookup->DropDownForText("", TfrmDropDown::GetControlScreenRect(edit));
    return;
  }
  // The cursor is read before the write, which may move it.
  const int position = edit.SelStart();
  SetEditValue(edit, FirstKey());
  SelectFrom(edit, position);
  if (AfterSearch) AfterSearch(*lookup, true);
}

// Unlike the immediate form it leaves unmatched text as typed and tries again with just the part
// before the cursor. AfterSearch is called either way, told whether there are rows, and runs after
// the guard has ended.
void TPopDrpIntfc::DelayedTypeAhead(ui::TCustomEdit& edit) {
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  if (!lookup || base::Trim(edit.Text()).empty()) return;
  const int position = edit.SelStart();
  if (!IsBusy()) {
    TBusy busy(*this);
    if (lookup->SearchKeyWithFallback(edit.Text(), position) > 0) {
      SetEditValue(edit, FirstKey());
      SelectFrom(edit, position);
    }
  }
  if (AfterSearch) AfterSearch(*lookup, lookup->HasRows());
}

// The parameter key is the keystroke, not the lookup key; setting it to 0 keeps the arrow from the
// edit. Callers must have checked that there is a lookup.
void TPopDrpIntfc::WriteKeyToEdit(ui::TCustomEdit& edit, int& key) {
  TBusy busy(*this);
  SetEditValue(edit, FirstKey());
  if (AfterSearch) AfterSearch(*GetLookup(), true);
  key = 0;
}

// Up and Down step through the matches (and across pages); every other key is the screen's.
void TPopDrpIntfc::EditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift) {
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  const bool arrow = (key == ui::vk::Up || key == ui::vk::Down) && !(shift & (ui::ssShift | ui::ssCtrl | ui::ssAlt));
  // The screen's own key handler is called on this path alone: an arrow that gets past this test
  // is not passed on to it.
  if (!arrow || !control_ || !lookup || !control_->EnabledChain() || control_->ReadOnly()) {
    if (savedKeyDown_) {
      ui::TKeyEvent handler = savedKeyDown_;
      handler(sender, key, shift);
    }
    return;
  }
  ui::TCustomEdit& edit = *control_;
  db::TQuery& list = lookup->qryList;
  // Without text or an open list, Down starts a search instead of stepping. Closing the list first
  // makes the search go to the database and not answer from old rows.
  if (key == ui::vk::Down && (edit.Text().empty() || !list.Active())) {
    lookup->CloseList();
    if (lookup->SearchKey(edit.Text()) > 0) WriteKeyToEdit(edit, key);
    return;
  }
  // Stepping needs the edit to show the key of the current row; with any other text the arrow is
  // left as it came.
  if (!list.Active() || !lookup->KeyEquals(edit.Text())) return;
  if (key == ui::vk::Down) {
    // On row 20 of 20, Down asks for the next page, which opens on its first row. Up from row 1
    // goes back a page and then to its last row, so the steps stay continuous.
    if (list.RecNo() < list.RecordCount())
      list.Next();
    else
      lookup->NextPage();
  } else if (list.RecNo() > 1) {
    list.Prior();
  } else if (lookup->PrevPage() > 0) {
    list.SetRecNo(list.RecordCount());
  }
  // At either end of the list the row has not moved and the key still matches, so nothing is
  // written and the arrow is not used up.
  if (!lookup->KeyEquals(edit.Text())) WriteKeyToEdit(edit, key);
}

// A click on the drop button starts from the whole list unless the edit holds a completed key whose
// rest is selected: then the lookup opens positioned on what was typed.
void TPopDrpIntfc::EditButtonClick(ui::TComponent* sender, int index) {
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  if (index == DropButton && control_ && lookup) {
    // A delayed search still waiting would otherwise run after the drop-down has opened.
    timer_->SetEnabled(false);
    ui::TCustomEdit& edit = *control_;
    const int length = ui::Utf8Length(edit.Text());
    if (Delayed || length == 0 || edit.SelLength() > 0) {
      // With "1200" selected in "AB1200", 4 is not 6, so the rows found stay. An empty edit gives
      // 0 == 0, and the whole list is loaded if fewer than two rows are there.
      if (edit.SelLength() == length && lookup->RowCount() < 2) lookup->SearchContains("");
    } else {
      lookup->SearchContains("");
    }
    lookup->DropDownForText(GetTypedText(edit), TfrmDropDown::GetControlScreenRect(edit));
  }
  if (savedButton_) {
    auto handler = savedButton_;
    handler(sender, index);
  }
}

void TPopDrpIntfc::EditCloseHandler(TFrmPopDrpSQLLookup& lookup, uint8_t result) {
  if (result != prAccepted || !control_) return;
  std::string key;
  lookup.GetKeyValue(key);
  // Under the guard the write starts no search, and the screen's own change handler is not called
  // for it either.
  TBusy busy(*this);
  SetEditValue(*control_, key);
}

// ---- grid columns

db::TField* TPopDrpIntfc::ColumnField() const { return column_ ? column_->Field() : nullptr; }

void TPopDrpIntfc::ColumnButtonClick(ui::TGridColumn& column, int index) {
  // The screen's handler comes first here, before the drop-down opens; for an edit it comes last.
  if (savedColumnButton_) {
    auto handler = savedColumnButton_;
    handler(column, index);
  }
  timer_->SetEnabled(false);
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  if (index != DropButton || IsDropDownSuppressed() || !lookup) return;
  // The text searched for on another row must be gone before the row counts and selections below
  // are judged.
  CheckRowChanged();
  ui::TCustomEdit& editor = GetGridEditor();
  db::TField* field = ColumnField();
  const std::string value = field ? field->Text() : std::string();
  // A value with nothing selected opens the whole list. With all of "AB1200" selected, or an empty
  // cell, the list is reloaded only if it has fewer than two rows; with "1200" selected the rows
  // found stay.
  if (!value.empty() && editor.SelLength() == 0)
    lookup->SearchContains("");
  else if (editor.SelLength() >= ui::Utf8Length(value) && lookup->RowCount() < 2)
    lookup->SearchContains("");
  lookup->DropDownForText(GetColumnSearchText(), GetFocusedCellRect());
}

// The user types into the cell: the key the text begins is completed in the cell and written into the
// field; a character that matches no key is taken back.
void TPopDrpIntfc::ColumnEditorChange(ui::TGridColumn& column, ui::TCustomEdit& editor) {
  if (IsBusy()) return;
  CheckRowChanged();
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  const std::string text = editor.Text();
  if (text.empty() || !lookup) return;
  const int position = editor.SelStart();
  auto undo = [&] {
    TBusy busy(*this);
    if (editor.CanUndo()) editor.Undo();
  };
  if (lookup->SearchKey(text) <= 0) {
    undo();
    db::TField* field = ColumnField();
    // The cell goes back to how it looked before the character: refused at cursor 3 over the field
    // value "AB1200", the cursor returns to 2 and the remaining 4 characters are selected.
    const int back = std::max(0, position - 1);
    editor.SetSelStart(back);
    editor.SetSelLength((field ? ui::Utf8Length(field->Text()) : ui::Utf8Length(editor.Text())) - back);
    if (DropDownOnNoMatch) lookup->DropDownForText("", GetFocusedCellRect());
    return;
  }
  // The field write is the user's change: the screen's own change handler hears it.
  try {
    const std::string key = FirstKey();
    {
      // The guard covers just the editor's text. WriteKeyToField calls the screen's handler only
      // when the binding is not busy, so a wider guard would silence it.
      TBusy busy(*this);
      editor.SetText(key);
    }
    WriteKeyToField(key);
    SelectFrom(editor, position);
    if (AfterSearch) AfterSearch(*lookup, true);
  } catch (const base::Exception&) {
    // A failed write or callback takes the change in the cell back and is not reported further.
    undo();
  }
}

// There is no guard here, unlike in EditCloseHandler: the screen's change handler hears the
// accepted key if the cell's editor is open. An exception goes up to the lookup's DoCloseCallback.
void TPopDrpIntfc::ColumnCloseHandler(TFrmPopDrpSQLLookup& lookup, uint8_t result) {
  if (result != prAccepted) return;
  std::string key;
  lookup.GetKeyValue(key);
  WriteKeyToField(key);
}

// The dataset goes into edit state before the field is set, and both callbacks come after the
// write, so they find the new value in the field.
void TPopDrpIntfc::WriteKeyToField(const std::string& text) {
  db::TField* field = ColumnField();
  if (!field || !field->DataSet()) return;
  core::EditIfNotEditing(*field->DataSet());
  field->SetText(text);
  if (AfterWrite && GetLookup()) AfterWrite(*GetLookup(), *column_, *field);
  if (!IsBusy() && savedColumnChange_)
    if (ui::TCustomEdit* editor = column_->Grid()->InplaceEditor()) {
      auto handler = savedColumnChange_;
      handler(*column_, *editor);
    }
}

void TPopDrpIntfc::CheckRowChanged() {
  db::TField* field = ColumnField();
  TFrmPopDrpSQLLookup* lookup = GetLookup();
  if (!field || !field->DataSet() || !lookup) return;
  std::string tag;
  GetRowTag(tag);
  // The last tag starts empty, so the first use on a record also resets the search. Moving from
  // record 4 to 5 turns "4" into "5" and clears what was searched for on record 4.
  if (tag == lastRowTag_) return;
  lookup->ResetCriteriaAndControls();
  lastRowTag_ = tag;
}

std::string TPopDrpIntfc::GetColumnSearchText() {
  db::TField* field = ColumnField();
  const std::string text = field ? field->Text() : std::string();
  ui::TCustomEdit* editor = column_ && column_->Grid() ? column_->Grid()->InplaceEditor() : nullptr;
  if (!editor || editor->SelLength() == 0) return text;
  const auto chars = ui::Utf8Decode(text);
  if (editor->SelLength() >= static_cast<int>(chars.size())) return {};
  // With "1200" selected in "AB1200" the cursor is at 2 and the result is "AB". A selection at the
  // start has no text ahead of it, so the selected part itself is taken.
  const int n = editor->SelStart() > 0 ? editor->SelStart() : editor->SelLength();
  return ui::Utf8Encode(std::vector<char32_t>(chars.begin(), chars.begin() + std::min<size_t>(n, chars.size())));
}

ui::TRect TPopDrpIntfc::GetFocusedCellRect() {
  ui::TDBGrid* grid = column_ ? column_->Grid() : nullptr;
  if (!grid) throw EPopDropSQLLookupException("Error deriving the dxGrid rectangle.");
  const ui::TRect cell = grid->CellRect(grid->FocusedRow(), grid->FocusedColumn());
  // The cell's rectangle is relative to the grid: a cell of 80 by 20 at 10, 40 in a grid at screen
  // position 100, 200 becomes 110, 240, 190, 260.
  const ui::TPoint origin = grid->ClientToScreen({cell.Left, cell.Top});
  return {origin.X, origin.Y, origin.X + cell.Width(), origin.Y + cell.Height()};
}

// A click on the cell's button opens the cell's editor, as the grid does when its cell button is pressed.
ui::TCustomEdit& TPopDrpIntfc::GetGridEditor() {
  ui::TDBGrid* grid = column_ ? column_->Grid() : nullptr;
  if (grid && !grid->InplaceEditor()) grid->ShowEditor();
  ui::TCustomEdit* editor = grid ? grid->InplaceEditor() : nullptr;
  if (!editor) throw EPopDropSQLLookupException("Error deriving the dxGrid in-place editor.");
  return *editor;
}

// ---- TMultiPopDrpIntfc

// The lookups use this binding to the end: they go while it is still whole.
void TMultiPopDrpIntfc::BeforeDestruction() {
  if (!IsDestroying()) {
    // Freeing a lookup comes back through Notification, which erases from lookups_; the loop
    // therefore walks a list that has been moved out.
    const std::vector<TFrmPopDrpSQLLookup*> lookups = std::move(lookups_);
    for (TFrmPopDrpSQLLookup* lookup : lookups) lookup->Free();
  }
  TPopDrpIntfc::BeforeDestruction();
}

void TMultiPopDrpIntfc::Adopt(TFrmPopDrpSQLLookup& lookup) {
  // This also frees the binding the lookup had made for itself.
  lookup.SetBinding(this);
  lookup.FreeNotification(this);
  DropDownOnNoMatch = true;
  // OnSql is looked up at each call, so the screen can assign it after the lookups have been
  // created.
  lookup.OnSql = [this](TFrmPopDrpSQLLookup& from, const std::string& sql) {
    if (OnSql) OnSql(from, sql);
  };
  lookups_.push_back(&lookup);
}

void TMultiPopDrpIntfc::Notification(ui::TComponent* component, ui::TOperation operation) {
  if (operation == ui::TOperation::opRemove) std::erase(lookups_, component);
  TPopDrpIntfc::Notification(component, operation);
}

}  // namespace coreui
