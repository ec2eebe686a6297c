/*
 * Ties controls to one field of a dataset through a TFieldDataLink. Values come in when the link
 * raises OnDataChange and the control reloads itself. In the text controls an edit only marks the
 * link modified, and UpdateRecord later has OnUpdateData write the field, normally as the focus
 * leaves. Check boxes, list choices and dates are written at once, and images go straight to the
 * field. Before a change the link's Edit must succeed, and it may put the dataset into edit mode.
 */
#include "platform/ui/grids/db_controls.h"

#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/display_format.h"

namespace ui {

namespace {

// A field as a control shows it while it is not being edited: the field's own text handler, else its display
// format, as a grid column without a format of its own shows it.
std::string ShownText(const db::TField& f) {
  // A null value goes to DisplayText as well, so FormatValue is handed only real values.
  if (f.OnGetText || f.DisplayFormat.empty() || f.IsNull()) return f.DisplayText();
  return FormatValue(f.Value(), f.DisplayFormat);
}

}  // namespace

// ---- TFieldDataLink

TFieldDataLink::~TFieldDataLink() {
  // The controls' handlers capture the control itself. Dropping them first keeps a notification
  // during teardown from running on a control that is being destroyed.
  OnDataChange = nullptr;
  OnUpdateData = nullptr;
  OnEditingChange = nullptr;
  OnActiveChange = nullptr;
}

void TFieldDataLink::SetFieldName(const std::string& name) {
  if (name == fieldName_) return;
  fieldName_ = name;
  ResolveField();
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::ResolveField() {
  field_ = Active() && !fieldName_.empty() ? DataSet()->FindField(fieldName_) : nullptr;
}

// Besides the read-only flags the kind of field decides: only data and lookup fields can be
// written through a control.
bool TFieldDataLink::CanModify() const {
  return field_ && !field_->ReadOnly && DataSet() && DataSet()->CanModify() &&
         (field_->FieldKind == db::TFieldKind::fkData || field_->FieldKind == db::TFieldKind::fkLookup);
}

bool TFieldDataLink::Editing() const { return DataSet() && DataSet()->IsEditing(); }

// Returns true only if the dataset really is in edit mode afterwards. Without AutoEdit a browsing
// record is left alone, but one already being edited is accepted.
bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  if (Editing()) return true;
  if (!DataSource()->AutoEdit) return false;
  DataSet()->Edit();
  return Editing();
}

// Discards the pending edit: with the flag cleared, nothing is written and the control reloads the
// field's value.
void TFieldDataLink::Reset() {
  modified_ = false;
  if (OnDataChange) OnDataChange();
}

// If the field refuses the value, the exception passes on with modified_ still true, so the edit
// stays pending and can be corrected or reset. updating_ must be cleared on that path too, or
// later record changes would no longer reach the control.
void TFieldDataLink::UpdateRecord() {
  if (!modified_) return;
  updating_ = true;
  try {
    if (OnUpdateData) OnUpdateData();
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
  modified_ = false;
}

// The field is looked up before the handlers run, because they read it. An edit still pending is
// dropped.
void TFieldDataLink::ActiveChanged() {
  ResolveField();
  modified_ = false;
  if (OnActiveChange) OnActiveChange();
  if (OnDataChange) OnDataChange();
}

// A null field means that the whole record may have changed. A reload replaces what the control
// holds, so the modified mark goes with it.
void TFieldDataLink::RecordChanged(db::TField* field) {
  if (!Active()) return;
  if (!field_ || field_->DataSet() != DataSet()) ResolveField();
  // Our own write must not reload the control while it writes.
  if (updating_) return;
  if (field == nullptr || field == field_) {
    modified_ = false;
    if (OnDataChange) OnDataChange();
  }
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() { UpdateRecord(); }

// ---- TDBEdit

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner) {
  link_.OnDataChange = [this] { LoadField(); };
  // Typing alone leaves the field untouched; the text reaches it when UpdateRecord runs this
  // handler.
  link_.OnUpdateData = [this] {
    if (db::TField* f = link_.Field()) f->SetText(text_);
  };
}

void TDBEdit::LoadField() {
  db::TField* f = link_.Field();
  // The text to edit only while the focus is here; elsewhere the value as it is shown.
  std::string value = !f ? std::string() : Focused() ? f->Text() : ShownText(*f);
  // The field's width, unless the screen set a tighter limit of its own.
  if (f && f->Size() > 0 && f->DataType() == db::TFieldType::ftString &&
      (MaxLength() == 0 || MaxLength() > f->Size()))
    SetMaxLength(f->Size());
  // Going through Change instead would mark the link modified by a mere reload.
  SetTextSilently(value);
  Modified = false;
}

void TDBEdit::SetText(const std::string& text) {
  // Text set by code edits the field like typing does, so that screens may fill data-aware edits.
  if (text == text_) return;
  // Edit comes before the new text is set, since entering edit mode can reload this control and
  // would overwrite it. If editing is refused the call has no effect; without a field the control
  // acts as a plain edit.
  if (link_.Field() && !link_.Edit()) return;
  TCustomEdit::SetText(text);
}

// More than a question: asking may switch the dataset into edit mode. Without a data source only
// ReadOnly counts.
bool TDBEdit::CanEditNow() { return !ReadOnly() && (!link_.DataSource() || link_.Edit()); }

void TDBEdit::Change() {
  // Marked before the inherited Change, so that whatever it calls already finds the edit pending.
  link_.Modified();
  TCustomEdit::Change();
}

// Swaps the formatted value for the text to edit, unless an edit is pending, which the field's
// text would overwrite.
void TDBEdit::DoEnterDefault() {
  if (db::TField* f = link_.Field(); f && !link_.IsModified()) SetTextSilently(f->Text());
  TCustomEdit::DoEnterDefault();
}

void TDBEdit::DoExitDefault() {
  // A value the field refuses keeps the focus here (the exception ends the focus change).
  link_.UpdateRecord();
  if (db::TField* f = link_.Field(); f && !link_.IsModified()) SetTextSilently(ShownText(*f));
}

void TDBEdit::KeyDown(int& key, TShiftState shift) {
  // Clearing the key marks it as used here. A second Esc finds nothing pending and goes to the
  // inherited handling.
  if (key == vk::Escape && link_.IsModified()) {  // Esc takes back what was typed
    link_.Reset();
    key = 0;
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

// ---- TDBMemo

TDBMemo::TDBMemo(TComponent* owner) : TMemo(owner) {
  link_.OnDataChange = [this] { LoadField(); };
  link_.OnUpdateData = [this] {
    if (db::TField* f = link_.Field()) f->SetAsString(text_);
  };
}

// A memo shows the field's whole string with or without the focus, so entering and leaving need no
// change of text.
void TDBMemo::LoadField() {
  db::TField* f = link_.Field();
  SetTextSilently(f ? f->AsString() : std::string());
  Modified = false;
}

bool TDBMemo::CanEditNow() { return !ReadOnly() && (!link_.DataSource() || link_.Edit()); }

void TDBMemo::Change() {
  link_.Modified();
  TMemo::Change();
}

void TDBMemo::DoExitDefault() { link_.UpdateRecord(); }

// ---- TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponent* owner) : TCheckBox(owner) {
  link_.OnDataChange = [this] { LoadField(); };
  // The grayed state is written as null, the counterpart of LoadField showing null as grayed when
  // NullUnchecked is off.
  link_.OnUpdateData = [this] {
    db::TField* f = link_.Field();
    if (!f) return;
    if (State() == TCheckBoxState::cbGrayed) f->Clear();
    else if (f->DataType() == db::TFieldType::ftBoolean) f->SetAsBoolean(Checked());
    else f->SetAsString(Checked() ? ValueChecked : ValueUnchecked);
  };
}

// Without a field the box is unchecked. A text that matches neither value shows as grayed. With
// ValueChecked "T; Y" the parts are trimmed, so the value "Y" gives checked.
void TDBCheckBox::LoadField() {
  db::TField* f = link_.Field();
  TCheckBoxState s = TCheckBoxState::cbUnchecked;
  if (f && !f->IsNull()) {
    if (f->DataType() == db::TFieldType::ftBoolean) {
      s = f->AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    } else {
      std::string v = f->AsString();
      // ValueChecked may list several texts separated by ';' ("T;Y"), as the toolkit allows.
      auto matches = [&](const std::string& list) {
        for (const auto& part : base::SplitString(list, ";"))
          if (base::SameText(base::Trim(part), v)) return true;
        return false;
      };
      s = matches(ValueChecked) ? TCheckBoxState::cbChecked
          : matches(ValueUnchecked) ? TCheckBoxState::cbUnchecked
                                    : TCheckBoxState::cbGrayed;
    }
  } else if (f && !NullUnchecked) {
    s = TCheckBoxState::cbGrayed;
  }
  // While this is set the SetState override passes straight to the base, so a reload neither
  // starts an edit nor writes the field. It is reset on an exception too, or later clicks would
  // bypass the field.
  loading_ = true;
  try {
    TCheckBox::SetState(s);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
}

bool TDBCheckBox::CanToggle() { return !link_.DataSource() || link_.Edit(); }

// A toggle is a complete value, so it is written at once instead of waiting for the focus to
// leave. Edit runs before the new state is set because it can reload the box.
void TDBCheckBox::SetState(TCheckBoxState state) {
  if (loading_ || !link_.Field()) {
    TCheckBox::SetState(state);
    return;
  }
  if (state == State() || !link_.Edit()) return;
  TCheckBox::SetState(state);
  link_.Modified();
  link_.UpdateRecord();
}

// ---- TDBComboBox

TDBComboBox::TDBComboBox(TComponent* owner) : TComboBox(owner) {
  link_.OnDataChange = [this] { LoadField(); };
  link_.OnUpdateData = [this] {
    if (db::TField* f = link_.Field()) f->SetText(text_);
  };
}

void TDBComboBox::LoadField() {
  db::TField* f = link_.Field();
  // Keeps Change from marking the link modified when the text comes from the field.
  loading_ = true;
  TComboBox::SetText(f ? f->Text() : std::string());
  loading_ = false;
}

bool TDBComboBox::CanEditNow() { return !ReadOnly() && (!link_.DataSource() || link_.Edit()); }

void TDBComboBox::Change() {
  if (!loading_) link_.Modified();
  TComboBox::Change();
}

// A choice from the list is final and written now; typed text waits for the exit.
void TDBComboBox::Select() {
  link_.Modified();
  link_.UpdateRecord();
  TComboBox::Select();
}

void TDBComboBox::DoExitDefault() { link_.UpdateRecord(); }

// ---- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(TComponent* owner) : TComboBox(owner), listLink_(*this) {
  SetStyle(TComboBoxStyle::csDropDownList);
  link_.OnDataChange = [this] { LoadField(); };
  // The field receives the key of the chosen row, not the text shown, and an empty key is stored
  // as null.
  link_.OnUpdateData = [this] {
    if (db::TField* f = link_.Field()) {
      if (keyValue_.IsNullOrEmpty()) f->Clear();
      else f->SetValue(keyValue_);
    }
  };
}

// The list link refers back to this control, so it is detached while the members it uses still
// exist.
TDBLookupComboBox::~TDBLookupComboBox() { listLink_.SetDataSource(nullptr); }

void TDBLookupComboBox::SetListSource(db::TDataSource* source) {
  listLink_.SetDataSource(source);
  RefreshList();
}

// Row r of the list source supplies both keys_[r] and item r. Each pass must add one of each, even
// for a blank line, because Select and SetKeyValue translate between them by index.
void TDBLookupComboBox::RefreshList() {
  keys_.clear();
  Items().BeginUpdate();
  Items().Clear();
  db::TDataSet* ds = listLink_.DataSet();
  if (ds && ds->Active() && !KeyField.empty() && !ListField.empty()) {
    db::TField* key = ds->FindField(KeyField);
    // "CODE;DESCRIPT" shows both, the blank ones left out.
    std::vector<db::TField*> texts;
    for (const std::string& name : base::SplitString(ListField, ";"))
      if (db::TField* text = ds->FindField(base::Trim(name))) texts.push_back(text);
    // Lookup lists are short; all their rows are read. Reading by row leaves the list's cursor alone.
    if (key && !texts.empty())
      for (int r = 0; ds->FetchTo(r); ++r) {
        keys_.push_back(ds->ValueAt(r, *key));
        if (texts.size() == 1) {
          Items().Add(ds->ValueAt(r, *texts[0]).AsString());
          continue;
        }
        // Joins the non-blank texts: "A1" and "Bolt" give "A1 - Bolt", while "A1" and a blank give
        // just "A1".
        std::string line;
        for (db::TField* text : texts) {
          const std::string value = base::Trim(ds->ValueAt(r, *text).AsString());
          if (value.empty()) continue;
          if (!line.empty()) line += " - ";
          line += value;
        }
        Items().Add(line);
      }
  }
  Items().EndUpdate();
  // The new list has lost its selection, so the field's key is looked up again.
  LoadField();
}

// The key is kept even when no row has it; then nothing is selected. Empty keys match no row, and
// where a key repeats the last such row is taken.
void TDBLookupComboBox::SetKeyValue(const base::Variant& key) {
  keyValue_ = key;
  int index = -1;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (!key.IsNullOrEmpty() && keys_[i] == key) index = static_cast<int>(i);
  loading_ = true;
  SetItemIndex(index);
  loading_ = false;
}

// With a data source but no field the key becomes null; without a data source a key set by code
// stays.
void TDBLookupComboBox::LoadField() {
  db::TField* f = link_.Field();
  if (f) SetKeyValue(f->Value());
  else if (link_.DataSource()) SetKeyValue(base::Variant::Null());
}

bool TDBLookupComboBox::CanEditNow() { return !ReadOnly() && (!link_.DataSource() || link_.Edit()); }

void TDBLookupComboBox::Select() {
  int i = ItemIndex();
  // Set before UpdateRecord, whose handler writes keyValue_ to the field. No selection gives null.
  keyValue_ = i >= 0 && i < static_cast<int>(keys_.size()) ? keys_[static_cast<size_t>(i)] : base::Variant::Null();
  if (link_.Field()) {
    link_.Modified();
    link_.UpdateRecord();
  }
  TComboBox::Select();
}

void TDBLookupComboBox::KeyPress(char32_t& key) {
  // If the record cannot be edited, the key falls through to the inherited handling.
  if (key == 8 && link_.Field() && link_.Edit()) {  // backspace empties a lookup
    loading_ = true;
    SetItemIndex(-1);
    loading_ = false;
    keyValue_ = base::Variant::Null();
    link_.Modified();
    link_.UpdateRecord();
    return;
  }
  TComboBox::KeyPress(key);
}

// ---- TDBImage

TDBImage::TDBImage(TComponent* owner) : TImage(owner) {
  // No OnUpdateData is set, as an image has no pending state: the User methods below write the
  // field themselves and leave showing the result to this handler.
  link_.OnDataChange = [this] { LoadField(); };
}

void TDBImage::LoadField() {
  db::TField* f = link_.Field();
  std::string bytes = f && !f->IsNull() ? f->AsString() : std::string();
  try {
    LoadFromBytes(bytes);
  } catch (const base::Exception&) {
    ClearPicture();  // a blob that is no picture shows nothing
  }
}

void TDBImage::UserLoadPicture(std::string bytes) {
  Application().RunUserAction(this, [&] {
    TPicture check;
    check.LoadFromBytes(bytes);  // refuses bytes that are no picture before the field is touched
    if (!link_.Edit()) return;
    // The field cannot be null here, since Edit fails without one.
    link_.Field()->SetAsString(bytes);
  });
}

void TDBImage::UserClearPicture() {
  Application().RunUserAction(this, [&] {
    if (!link_.Edit()) return;
    link_.Field()->Clear();
  });
}

// ---- TDBDateEdit

TDBDateEdit::TDBDateEdit(TComponent* owner) : TDateTimePicker(owner) {
  link_.OnDataChange = [this] { LoadField(); };
  link_.OnUpdateData = [this] {
    db::TField* f = link_.Field();
    if (!f) return;
    if (IsNull()) f->Clear();
    else f->SetAsDateTime(DateTime());
  };
}

void TDBDateEdit::LoadField() {
  db::TField* f = link_.Field();
  loading_ = true;
  // A null field, or none, is held as NullDate, which the write handler turns back into null
  // through IsNull.
  value_ = f && !f->IsNull() ? f->AsDateTime() : NullDate;
  Changed(TProp::Value);
  loading_ = false;
}

void TDBDateEdit::Change() {
  if (!loading_ && link_.Field()) {
    // Putting a browsing record into edit mode reads it into the controls again, this one too: the date chosen
    // must survive that to be written.
    const base::TDateTime chosen = value_;
    // When editing is refused the field's date is put back and the inherited Change is not
    // reached.
    if (!link_.Edit()) {
      LoadField();
      return;
    }
    // If the record holds 1 May and 3 May is picked, the reload sets value_ back to 1 May; this
    // restores 3 May before UpdateRecord writes it.
    if (value_ != chosen) {
      value_ = chosen;
      Changed(TProp::Value);
    }
    link_.Modified();
    link_.UpdateRecord();
  }
  TDateTimePicker::Change();
}

TDBText::TDBText(TComponent* owner) : TLabel(owner) {
  // Display only: nothing here writes to the field, and the caption follows it, empty when there
  // is none.
  link_.OnDataChange = [this] {
    db::TField* f = link_.Field();
    SetCaption(f ? ShownText(*f) : std::string());
  };
}

}  // namespace ui
