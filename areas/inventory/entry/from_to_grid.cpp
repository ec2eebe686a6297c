// The from/to grid's model: fields, entries, lists, totals and rows.
#include "areas/inventory/entry/from_to_grid.h"

#include <algorithm>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/inventory/entry/from_to_frame.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/lookups/location_lookups.h"
#include "platform/base/strings.h"

namespace inventory {

using base::Variant;

namespace {
// A string of spaces does not count as blank here; entry values reach this test through GetValue,
// which trims them first.
bool IsBlank(const Variant& v) { return v.IsNullOrEmpty() || (v.Type() == base::VarType::String && v.AsString().empty()); }
Variant Trimmed(const Variant& v) { return v.Type() == base::VarType::String ? Variant(base::Trim(v.AsString())) : v; }
}  // namespace

// ---- field definitions

TFldDef::TFldDef(TFldDefs& owner) : owner_(owner) {}
TFldDef::~TFldDef() = default;

TTypeData& TFldDef::TypeData() const { return owner_.TypeData(); }

void TFldDef::SetFieldType(TFldType type) {
  // Setting the same type again keeps the live editor. A real change drops it, because the
  // control's class follows the type; EnsureEditor makes the matching one later.
  if (type == fieldType_) return;
  fieldType_ = type;
  FreeEditor();
}

// The caption also replaces the width text, so a wider sample text has to be set after the
// caption, as AddFieldDef does.
void TFldDef::SetCaption(const std::string& text) {
  caption_ = text;
  SetWidthText(text);
}

void TFldDef::SetWidthText(const std::string& text) {
  if (text == widthText_) return;
  widthText_ = text;
  if (!Shown()) return;
  // The column already showing the field is measured again for the new text.
  TGridSpec& spec = TypeData().ColumnSpecs(section_);
  // ColIndex may not match the columns as they now stand, so the column's own FieldDef is checked
  // before its width is reset.
  if (ColIndex >= 0 && ColIndex < spec.Count() && spec.Cols(ColIndex)->FieldDef == this) spec.Cols(ColIndex)->ResetWidth();
  TypeData().RebuildSection(section_);
}

// Moves the field to another section. Hiding it also ends its editability and so frees its editor;
// showing it again does not bring editability back. Column numbers are renewed first, so both
// rebuilds, of the section left and of the one entered, work from the new numbering.
void TFldDef::SetSection(int section) {
  if (section == section_) return;
  const int old = section_;
  section_ = section;
  if (section_ == SectionHidden) SetEditable(false);
  owner_.Renumber();
  if (old < SectionHidden) TypeData().RebuildSection(old);
  if (section_ < SectionHidden) TypeData().RebuildSection(section_);
}

void TFldDef::SetEditable(bool editable) {
  // A new field starts hidden, so it needs a shown section before it can be made editable.
  if (section_ == SectionHidden && editable) return;
  if (editable == editable_) return;
  editable_ = editable;
  if (!editable_) FreeEditor();
}

void TFldDef::SetMaxLength(int n) {
  maxLength_ = n;
  // A number editor is also a TTextEdit, hence the second cast to leave it out. Without an editor
  // the length is just kept, and EnsureEditor applies it.
  if (auto* text = dynamic_cast<TTextEdit*>(editor_.get()); text && !dynamic_cast<TNumberEdit*>(text)) text->SetMaxLength(n);
}

void TFldDef::SetDecimals(int n) {
  decimals_ = n;
  if (auto* number = dynamic_cast<TNumberEdit*>(editor_.get())) number->Decimals = n;
}

void TFldDef::FreeEditor() {
  if (!editor_) return;
  TTypeList& list = TypeData().List();
  // The list may be showing this editor in the focused cell, so it must put it away while the
  // control still exists.
  if (list.Focus.ColSpec && list.Focus.ColSpec->FieldDef == this) list.HideEditor(editor_.get());
  editor_.reset();
}

// Safe to call repeatedly: an existing editor is kept, and a field that has no type, is hidden or
// is not editable loses its editor and yields false.
bool TFldDef::EnsureEditor() {
  if (fieldType_ == ftNone || !Shown() || !editable_) {
    FreeEditor();
    return false;
  }
  if (editor_) return true;
  TTypeData& type = TypeData();
  ui::TWinControl* edit = nullptr;
  switch (fieldType_) {
    case ftLocation: edit = type.CreateLocationEditor(this); break;
    case ftText:
      edit = type.CreateTextEditor(this);
      if (auto* text = dynamic_cast<ui::TCustomEdit*>(edit)) text->SetMaxLength(maxLength_);
      break;
    case ftDate: edit = type.CreateDateEditor(this); break;
    case ftNumber:
      edit = type.CreateNumberEditor(this);
      if (auto* number = dynamic_cast<TNumberEdit*>(edit)) {
        // AllowNegative is a plain member read at this point, so it has to be set before the
        // editor is made; a later change does not reach an existing editor, unlike SetDecimals.
        number->AllowNegative = AllowNegative;
        number->Decimals = decimals_;
      }
      break;
    case ftList: edit = type.CreateListEditor(this); break;
    default: break;
  }
  if (edit) edit->SetVisible(false);
  // The factories create the control without an owner; from here the field owns it.
  editor_.reset(edit);
  return editor_ != nullptr;
}

// The match is exact and case-sensitive. Whatever is not one of the three names becomes text, and
// ftLocation is not reachable from here.
TFldType TFldDef::FieldTypeFromCharType(const std::string& charType) {
  if (charType == "Date") return ftDate;
  if (charType == "Number") return ftNumber;
  if (charType == "Table") return ftList;
  return ftText;
}

TFldDef* TFldDefs::AddDef() {
  // The vector holds pointers, so field definitions handed out earlier stay valid when it grows.
  items_.push_back(owner_.CreateFieldDef());
  Renumber();
  return items_.back().get();
}

TFldDef* TFldDefs::FindByName(const std::string& name) const {
  for (const auto& d : items_)
    if (d->Name == name) return d.get();
  return nullptr;
}

int TFldDefs::IndexOf(const TFldDef* def) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == def) return static_cast<int>(i);
  return -1;
}

// The index counts positions after the field has been taken out. With A B C D, moving A to 2
// leaves B C D and inserts before D, giving B C A D. An unknown field changes nothing.
void TFldDefs::Move(const TFldDef* def, int index) {
  const int from = IndexOf(def);
  if (from < 0) return;
  auto item = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  index = std::clamp(index, 0, static_cast<int>(items_.size()));
  items_.insert(items_.begin() + index, std::move(item));
  Renumber();
}

// Each shown section counts from 0 on its own. Fields in sections 0, 2, 0, 3 get the column
// numbers 0, 0, 1 and -999.
void TFldDefs::Renumber() {
  int counts[SectionHidden] = {0, 0, 0};
  for (const auto& d : items_) {
    d->ColIndex = -999;
    if (d->Shown()) d->ColIndex = counts[d->Section()]++;
  }
}

// ---- entries

int TFldCombo::Index() const { return list_->IndexOf(this); }

// True means a value is stored, even a null one; on false the caller's variant is left untouched.
// That lets InitNew tell a field that was not set from one set to null.
bool TFldCombo::FindValue(const TFldDef* def, Variant& value) const {
  for (const TFldVal& v : Values)
    if (v.FieldDef == def) {
      value = Trimmed(v.Value);
      return true;
    }
  return false;
}

Variant TFldCombo::GetValue(const TFldDef* def) const {
  Variant v;
  return FindValue(def, v) ? v : Variant::Null();
}

Variant TFldCombo::GetTypedValue(const TFldDef* def) const {
  Variant v = GetValue(def);
  if (!def || !IsBlank(v)) return v;
  switch (def->FieldType()) {
    case ftLocation:
    case ftText:
    case ftList: return std::string();
    case ftNumber: return 0.0;
    case ftDate: return TDateEdit::NullDate();
    default: return Variant::Null();
  }
}

// Replaces the field's value or appends a first one, then passes the numeric change to the list. A
// null field is ignored, which makes SetValueByName with an unknown name do nothing.
void TFldCombo::SetValue(TFldDef* def, const Variant& value) {
  if (!def) return;
  Variant old = Variant::Null();
  bool found = false;
  for (TFldVal& v : Values)
    if (v.FieldDef == def) {
      old = v.Value;
      v.Value = Trimmed(value);
      found = true;
      break;
    }
  if (!found) Values.push_back({value, def});
  if (def->Totalled) {
    const double o = TTypeList::VarToFloatOrZero(old), n = TTypeList::VarToFloatOrZero(value);
    // Totals follow differences between numbers: 3 replaced by 5 raises the total by 2, while null
    // replaced by 0 is no change and raises no event.
    if (o != n) list_->TotalChanged(def, this, o, n);
  }
}

TFldDef* TFldCombo::FindDef(const std::string& name) const { return TypeData().FindFieldDef(name); }

void TFldCombo::SetValueByName(const std::string& name, const Variant& value) { SetValue(FindDef(name), value); }

// An unknown name finds no field and reads as null, so it gives an empty text here and 0 in
// GetFloatByName.
std::string TFldCombo::GetTextByName(const std::string& name) const {
  return TTypeList::VarToTextOrEmpty(GetValue(FindDef(name)));
}

double TFldCombo::GetFloatByName(const std::string& name) const { return GetFloat(FindDef(name)); }

double TFldCombo::GetFloat(const TFldDef* def) const { return TTypeList::VarToFloatOrZero(GetValue(def)); }

// A null field counts as missing and an untyped one does not. zeroAllowed concerns a stored 0 in
// number fields; a number left blank is missing either way, because the blank test comes first.
bool TFldCombo::IsValueMissing(const TFldDef* def, bool zeroAllowed) const {
  if (!def) return true;
  const Variant v = GetValue(def);
  if (def->FieldType() == ftNone) return false;
  if (IsBlank(v)) return true;
  switch (def->FieldType()) {
    case ftLocation:
    case ftText:
    case ftList: return base::Trim(v.AsString()).empty();
    case ftDate: return v.AsFloat() == TDateEdit::NullDate().value;
    case ftNumber: return !zeroAllowed && v.AsFloat() == 0;
    default: return false;
  }
}

// Gathers this entry's own values of the totalled fields, zeros included. The result is false when
// the type has no totalled field.
bool TFldCombo::CollectTotals(TListTotals& totals) const {
  totals.clear();
  const TTypeData& type = TypeData();
  for (int i = 0; i < type.FieldDefCount(); ++i)
    if (TFldDef* d = type.FieldDef(i); d->Totalled) totals.push_back({GetFloat(d), d});
  return !totals.empty();
}

bool TFldCombo::IsCurrent() const { return list_->Current() == this; }

// GridRow counts from the type's first row: with FirstRow 10 and GridRow 1 the entry stands on
// grid row 11.
int TFldCombo::AbsRow() const { return TypeData().FirstRow + GridRow; }

TFromCombo& TToCombo::FromCombo() const { return static_cast<TToComboList&>(List()).FromCombo(); }
TTypeData& TToCombo::TypeData() const { return FromCombo().TypeData(); }

TFromCombo::TFromCombo(TFromComboList& list) : TFldCombo(list) {}
TFromCombo::~TFromCombo() = default;

TToComboList& TFromCombo::ToList() {
  if (!toList_) toList_ = CreateToList();
  return *toList_;
}

std::unique_ptr<TToComboList> TFromCombo::CreateToList() { return std::make_unique<TToComboList>(*this); }

TTypeData& TFromCombo::TypeData() const { return List().TypeData(); }
// Counts without creating the to list, unlike ToList, whose const form creates it too.
int TFromCombo::ToCount() const { return toList_ ? toList_->Count() : 0; }
// The entry's own last row, just below its to entries. With FirstRow 10, GridRow 1 and three to
// entries on rows 11 to 13, this is row 14.
int TFromCombo::AbsAddDeleteRow() const { return TypeData().FirstRow + AddDeleteRow(); }
bool TFromCombo::CanAdd() const { return TypeData().List().AllowAdd; }

// Deletion needs this entry to be its list's current one and one of its to entries to be current
// as well.
bool TFromCombo::CanDelete() const {
  return TypeData().List().AllowDelete && IsCurrent() && ToCount() > 0 && ToList().Current();
}

TToCombo* TFromCombo::AddTo() {
  auto* to = static_cast<TToCombo*>(ToList().Add());
  // OnToAdded has already fired inside Add, so its handler still sees the previous current entry.
  if (IsCurrent()) ToList().SetCurrent(to);
  return to;
}

// The index is taken before the cursor is cleared, since it decides the successor. Of three
// entries, deleting index 1 selects the former third, now at 1; deleting index 2 selects min(2, 1)
// = 1. When none is left, no to entry is current.
void TFromCombo::DeleteCurrentTo() {
  TToComboList& list = ToList();
  if (!list.Current()) return;
  const int index = list.IndexOf(list.Current());
  list.SetCurrent(nullptr);
  list.Delete(index);
  if (list.Count() == 0) return;
  list.SetCurrent(list.Items(std::min(index, list.Count() - 1)));
}

// Emptying a from entry takes its to entries with it, not just its field values.
void TFromCombo::ClearValues() {
  TFldCombo::ClearValues();
  if (toList_) toList_->Clear();
}

// ---- entry lists

TFldComboList::~TFldComboList() = default;

int TFldComboList::IndexOf(const TFldCombo* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

// The order matters: the entry joins the list first so that InitNew counts its row, and Added
// comes last so that handlers get an entry with its row number and copied values in place.
TFldCombo* TFldComboList::Add() {
  items_.push_back(CreateItem());
  TFldCombo* item = items_.back().get();
  InitNew(item);
  Added(item);
  return item;
}

// Finds the entry whose first row is exactly this one; FromList's FindRow handles the rows in
// between.
TFldCombo* TFldComboList::FindByRow(int row) const {
  for (const auto& i : items_)
    if (i->GridRow == row) return i.get();
  return nullptr;
}

void TFldComboList::Clear() {
  // The focus and the remembered entries must let go while the entries still exist. Unlike Delete,
  // this neither renumbers nor lays out rows, and raises no deleted or total events.
  for (auto& i : items_) TypeData().List().EntryRemoved(i.get());
  current_ = nullptr;
  items_.clear();
  Totals.clear();
}

double TFldComboList::Total(const TFldDef* def) const {
  for (const TListTotal& t : Totals)
    if (t.FieldDef == def) return t.Total;
  return 0;
}

void TFldComboList::SetTotal(TFldDef* def, double value) {
  for (TListTotal& t : Totals)
    if (t.FieldDef == def) {
      t.Total = value;
      return;
    }
  Totals.push_back({value, def});
}

// Applies the difference: a total of 10 with a value going from 3 to 5 becomes 12. A field without
// a total starts from 0.
void TFldComboList::TotalChanged(TFldDef* def, TFldCombo*, double oldValue, double newValue) {
  SetTotal(def, Total(def) - oldValue + newValue);
}

void TFldComboList::SetCurrent(TFldCombo* item) {
  current_ = item;
  // Clearing the cursor leaves CurrentIndex at the last position, so the index alone does not tell
  // whether an entry is current.
  if (item) CurrentIndex = IndexOf(item);
}

// Deletes one entry; an index out of range is ignored. Its totals are read and its references
// released before the erase destroys it, and the deleted event comes after the rows are
// renumbered.
void TFldComboList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  TListTotals collected;
  items_[static_cast<size_t>(index)]->CollectTotals(collected);
  if (current_ == items_[static_cast<size_t>(index)].get()) current_ = nullptr;
  TypeData().List().EntryRemoved(items_[static_cast<size_t>(index)].get());
  items_.erase(items_.begin() + index);
  for (const TListTotal& t : collected) {
    const double total = Total(t.FieldDef);
    // The entry is gone, so handlers receive a null combo. Old and new are whole totals, but
    // receivers use their difference: with 12 here and 5 removed, this list goes to 7, and a from
    // list above it holding 20 goes to 20 - 12 + 7 = 15. Row numbers are still the old ones at
    // this moment.
    TotalChanged(t.FieldDef, nullptr, total, total - t.Total);
  }
  AfterDelete();
  DeleteNotify();
}

void TFldComboList::First() {
  if (!items_.empty()) SetCurrent(items_.front().get());
}
void TFldComboList::Last() {
  if (!items_.empty()) SetCurrent(items_.back().get());
}
void TFldComboList::Next() {
  // Without a current entry the cursor enters at the first; on the last it stays. The derived
  // lists override this to walk on into the neighbouring entry or type.
  if (!current_) return First();
  const int i = IndexOf(current_);
  if (i + 1 < Count()) SetCurrent(Items(i + 1));
}
void TFldComboList::Prior() {
  if (!current_) return Last();
  const int i = IndexOf(current_);
  if (i > 0) SetCurrent(Items(i - 1));
}

void TFromComboList::InitNew(TFldCombo*) {
  Renumber();
  Relayout();
}
void TFromComboList::Added(TFldCombo* item) { type_.List().FromAdded(this, static_cast<TFromCombo*>(item)); }
void TFromComboList::AfterDelete() {
  Renumber();
  Relayout();
}
void TFromComboList::DeleteNotify() { type_.List().FromDeleted(this); }

// Rows within the type start at 1, leaving row 0 free above the entries. A from entry with two to
// entries takes rows 1 to 3, so the next one starts at 4. GridRow must be set before the to list
// renumbers, because to entries count from it.
void TFromComboList::Renumber() {
  int row = 1;
  for (int i = 0; i < Count(); ++i) {
    TFromCombo* f = From(i);
    f->GridRow = row;
    f->ToList().Renumber();
    row += f->RowsUsed();
  }
}

void TFromComboList::Relayout() { type_.Relayout(); }

// The combo may be a to entry, since to lists forward their changes here, or null after a
// deletion.
void TFromComboList::TotalChanged(TFldDef* def, TFldCombo* combo, double oldValue, double newValue) {
  TFldComboList::TotalChanged(def, combo, oldValue, newValue);
  type_.TotalChanged(def, combo);
}

// Keeps one cursor through the whole list: the from entry being left loses its current to entry,
// and SetCurrentType clears the type being left.
void TFromComboList::SetCurrent(TFldCombo* item) {
  if (current_ && current_ != item) static_cast<TFromCombo*>(current_)->ToList().SetCurrent(nullptr);
  // This must precede SetCurrentType, which would otherwise find no current entry and jump to the
  // first one.
  TFldComboList::SetCurrent(item);
  if (!item) return;
  type_.List().SetCurrentType(&type_);
  TToComboList& to = static_cast<TFromCombo*>(item)->ToList();
  // First comes back into this method through the to list's SetCurrent. The second pass finds
  // everything already set and ends there.
  if (to.Count() > 0 && !to.Current()) to.First();
}

void TFromComboList::First() {
  TFldComboList::First();
  if (current_) static_cast<TFromCombo*>(current_)->ToList().First();
}

void TFromComboList::Last() {
  TFldComboList::Last();
  if (current_) static_cast<TFromCombo*>(current_)->ToList().Last();
}

// Moves down to the next from entry and its first to entry. On the last entry, or with none
// current, the move passes to the next type.
void TFromComboList::Next() {
  if (current_ && current_ != items_.back().get()) {
    TFldComboList::Next();
    static_cast<TFromCombo*>(current_)->ToList().First();
  } else {
    type_.List().NextType();
  }
}

void TFromComboList::Prior() {
  if (current_ && current_ != items_.front().get()) {
    TFldComboList::Prior();
    // SetCurrent has just chosen the first to entry; a move upward has to enter at the last.
    static_cast<TFromCombo*>(current_)->ToList().Last();
  } else {
    type_.List().PriorType();
  }
}

void TFromComboList::FindRow(int relRow, TFromCombo*& from, TToCombo*& to) const {
  from = nullptr;
  to = nullptr;
  // Relies on ascending row numbers. With entries at rows 1 and 4, the first having to entries on
  // rows 1 and 2, row 3 gives the first entry and its second to entry. Row 0 gives null for both.
  for (int i = 0; i < Count() && From(i)->GridRow <= relRow; ++i) from = From(i);
  if (!from) return;
  const TToComboList& list = from->ToList();
  for (int i = 0; i < list.Count() && list.To(i)->GridRow <= relRow; ++i) to = list.To(i);
}

void TToComboList::InitNew(TFldCombo* item) {
  // One more to row pushes the later from entries down, so the whole from list is renumbered, not
  // just this list.
  static_cast<TFromComboList&>(from_.List()).Renumber();
  Relayout();
  TTypeData& type = TypeData();
  for (int i = 0; i < type.FieldDefCount(); ++i) {
    TFldDef* d = type.FieldDef(i);
    Variant v;
    // Copies the from entry's value for to-side fields that name a source. It goes through
    // SetValue, so a totalled field is counted at once.
    if (!d->IsFromField && d->SourceDef && from_.FindValue(d->SourceDef, v)) item->SetValue(d, v);
  }
}

void TToComboList::Added(TFldCombo* item) { TypeData().List().ToAdded(this, static_cast<TToCombo*>(item)); }

void TToComboList::AfterDelete() {
  static_cast<TFromComboList&>(from_.List()).Renumber();
  Relayout();
}

void TToComboList::DeleteNotify() { TypeData().List().ToDeleted(this); }

void TToComboList::Renumber() {
  // The first to entry shares its from entry's row: with GridRow 4 the to entries stand on rows 4,
  // 5, 6 and so on.
  for (int i = 0; i < Count(); ++i) Items(i)->GridRow = from_.GridRow + i;
}

void TToComboList::Relayout() { TypeData().Relayout(); }

void TToComboList::TotalChanged(TFldDef* def, TFldCombo* combo, double oldValue, double newValue) {
  TFldComboList::TotalChanged(def, combo, oldValue, newValue);
  // A to entry's change counts twice by design: in this list for the from entry's subtotal and in
  // the from list for the type's total. The change event is raised just once, from there.
  from_.List().TotalChanged(def, combo, oldValue, newValue);
}

// Making a to entry current pulls its from entry, and through that its type, along. This list's
// cursor is set first, which stops the from list from choosing the first to entry instead.
void TToComboList::SetCurrent(TFldCombo* item) {
  TFldComboList::SetCurrent(item);
  if (item) from_.List().SetCurrent(&from_);
}

void TToComboList::Next() {
  // From the last to entry, or with none current, the step goes on to the next from entry.
  if (current_ && current_ != items_.back().get()) TFldComboList::Next();
  else from_.List().Next();
}

void TToComboList::Prior() {
  if (current_ && current_ != items_.front().get()) TFldComboList::Prior();
  else from_.List().Prior();
}

// ---- types

TTypeData::TTypeData(TTypeList& list) : list_(list), fieldDefs_(*this) {
  // Hidden fields have no column spec, so ColumnSpecs must be asked for sections 0 to 2 alone.
  for (int s = 0; s < SectionHidden; ++s) specs_.push_back(std::make_unique<TGridSpec>(*this));
}

TTypeData::~TTypeData() = default;

void TTypeData::Construct() {
  fromList_ = CreateFromComboList();
  DefineFields();
}

// Gives -1 for a type that is not in the list; PlaceTypesFrom treats that as 0.
int TTypeData::Index() const {
  for (int i = 0; i < list_.Count(); ++i)
    if (list_.Types(i) == this) return i;
  return -1;
}

// A name already defined returns the existing field with its type and caption unchanged, though
// the side and section given to AddSided are still applied to it.
TFldDef* TTypeData::AddFieldDef(const std::string& name, const std::string& caption, TFldType type) {
  if (TFldDef* existing = FindFieldDef(name)) return existing;
  TFldDef* d = fieldDefs_.AddDef();
  d->Name = name;
  d->SetFieldType(type);
  d->SetCaption(caption);
  const auto length = static_cast<size_t>(ui::Utf8Length(caption));
  // A short caption would make the column too narrow for its values, so the sample text sets the
  // width instead: "Qty" has 3 characters against 9 in the number sample. This must follow
  // SetCaption, which overwrites the width text.
  if (type == ftDate && length < std::string(TFldDef::DateSampleText).size()) d->SetWidthText(TFldDef::DateSampleText);
  if (type == ftNumber && length < std::string(TFldDef::NumberSampleText).size())
    d->SetWidthText(TFldDef::NumberSampleText);
  return d;
}

TFldDef* TTypeData::AddSided(const std::string& name, const std::string& caption, TFldType type, bool from, int section) {
  TFldDef* d = AddFieldDef(name, caption, type);
  d->IsFromField = from;
  // The section is set last because it rebuilds the columns, and the side should be known by then.
  d->SetSection(section);
  return d;
}

TFldDef* TTypeData::AddFromField(const std::string& n, const std::string& c, TFldType t) { return AddSided(n, c, t, true, 0); }
TFldDef* TTypeData::AddToField(const std::string& n, const std::string& c, TFldType t) { return AddSided(n, c, t, false, 2); }
TFldDef* TTypeData::AddFromMidField(const std::string& n, const std::string& c, TFldType t) { return AddSided(n, c, t, true, 1); }
TFldDef* TTypeData::AddToMidField(const std::string& n, const std::string& c, TFldType t) { return AddSided(n, c, t, false, 1); }

TFldDef* TTypeData::AddListField(const std::string& name, const std::string& caption,
                                 const std::vector<std::string>& options, bool from) {
  TFldDef* d = AddSided(name, caption, ftList, from, from ? 0 : 2);
  d->SetEditable(true);
  // The editor is made right away because the options live in its item list and nowhere else.
  // Whatever frees the editor, such as hiding the field, drops them too.
  if (d->EnsureEditor())
    if (auto* list = dynamic_cast<TListEdit*>(d->Editor()))
      for (const std::string& o : options) list->Items().Add(o);
  return d;
}

TFldDef* TTypeData::AddFromListField(const std::string& n, const std::string& c, const std::vector<std::string>& o) {
  return AddListField(n, c, o, true);
}
TFldDef* TTypeData::AddToListField(const std::string& n, const std::string& c, const std::vector<std::string>& o) {
  return AddListField(n, c, o, false);
}

void TTypeData::Relayout() {
  // Two rows belong to the type itself, one above and one below its entries. From entries with two
  // and no to entries use 3 and 1 rows, making 6 in all. Types further down move with the new
  // count.
  RowCount = 2;
  for (int i = 0; i < fromList_->Count(); ++i) RowCount += fromList_->From(i)->RowsUsed();
  list_.PlaceTypesFrom(Index());
  list_.RelayoutRows();
}

// Checks the editable fields on the entry's own side; a from entry's to entries are not looked at.
// The combo must not be null.
bool TTypeData::HasMissingValue(const TFldCombo* combo, bool zeroAllowed) const {
  const bool from = dynamic_cast<const TFromCombo*>(combo) != nullptr;
  for (int i = 0; i < FieldDefCount(); ++i) {
    const TFldDef* d = FieldDef(i);
    if (d->Editable() && d->IsFromField == from && combo->IsValueMissing(d, zeroAllowed)) return true;
  }
  return false;
}

void TTypeData::TotalChanged(TFldDef* def, TFldCombo* combo) { list_.TotalChanged(combo, def); }

// ---- editor factory

namespace {
// An editor whose keys go to the grid's key routing through `onKey`.
template <class E>
E* MakeEditor(TTypeData* type, void (TTypeData::*onKey)(ui::TComponent*, int&, ui::TShiftState)) {
  auto* edit = ui::Create<E>(nullptr);
  // The handler keeps a bare pointer to the type. That holds because the editor belongs to a field
  // of that same type.
  edit->OnKeyDown = [type, onKey](ui::TComponent* s, int& k, ui::TShiftState sh) { (type->*onKey)(s, k, sh); };
  return edit;
}
}  // namespace

ui::TWinControl* TTypeData::CreateLocationEditor(TFldDef*) {
  auto* edit = MakeEditor<TLocEdit>(this, &TTypeData::EditKeyDown);
  edit->OnMouseWheelDown = [this](ui::TComponent* s, ui::TShiftState sh, ui::TPoint p, bool& h) { list_.GridWheelDown(s, sh, p, h); };
  edit->OnMouseWheelUp = [this](ui::TComponent* s, ui::TShiftState sh, ui::TPoint p, bool& h) { list_.GridWheelUp(s, sh, p, h); };
  // One lookup serves the location editors in turn: it is bound to the editor that gains the focus
  // and released when that editor loses it.
  edit->OnEnter = [this, edit](ui::TComponent*) { AttachLookup(edit); };
  edit->OnExit = [this](ui::TComponent*) { DetachLookup(); };
  return edit;
}

ui::TWinControl* TTypeData::CreateTextEditor(TFldDef*) { return MakeEditor<TTextEdit>(this, &TTypeData::EditKeyDown); }
ui::TWinControl* TTypeData::CreateNumberEditor(TFldDef*) { return MakeEditor<TNumberEdit>(this, &TTypeData::EditKeyDown); }
ui::TWinControl* TTypeData::CreateDateEditor(TFldDef*) { return MakeEditor<TDateEdit>(this, &TTypeData::DateEditKeyDown); }
ui::TWinControl* TTypeData::CreateListEditor(TFldDef*) { return MakeEditor<TListEdit>(this, &TTypeData::EditKeyDown); }

void TTypeData::AttachLookup(ui::TCustomEdit* edit) {
  coreui::TFrmPopDrpSQLLookup* lookup = list_.GetLookup();
  if (!lookup) return;
  lookup->SetDropDownOnNoMatch(true);
  lookup->BindEdit(edit);
}

void TTypeData::DetachLookup() {
  if (coreui::TFrmPopDrpSQLLookup* lookup = list_.GetLookup()) lookup->BindEdit(nullptr);
}

void TTypeData::EditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift) { list_.EditorKeyDown(sender, key, shift); }

void TTypeData::DateEditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift) {
  using namespace ui::vk;
  auto* edit = dynamic_cast<ui::TControl*>(sender);
  // These keys leave the cell, so the focus moves to the grid first and the text is finished
  // before the list acts on the key.
  if ((key == Tab || key == Return || key == Escape || key == Prior || key == Next || key == Up || key == Down) && edit &&
      edit->Focused() && list_.Grid()) {
    // The date editor finishes its own text when it loses the focus.
    try {
      list_.Grid()->SetFocus();
    } catch (const std::exception&) {
      // The text was refused: the key is swallowed and the list does not move the cursor.
      key = 0;
      return;
    }
  }
  list_.EditorKeyDown(sender, key, shift);
}

// ---- the list

TTypeList::TTypeList() : Focus(*this) {}

TTypeList::~TTypeList() {
  // The lookup must let go of its bound edit before the types, which own the editors through their
  // fields, are destroyed.
  if (lookup_) lookup_->BindEdit(nullptr);
  lookup_.reset();
  types_.clear();
}

TTypeData* TTypeList::AddType() {
  // The type joins the list before Construct, so its Index is already valid while DefineFields
  // runs.
  types_.push_back(CreateType());
  TTypeData* type = types_.back().get();
  type->Construct();
  PlaceType(Count() - 1);
  RelayoutRows();
  return type;
}

TTypeData* TTypeList::RowMap(int row) const {
  return row >= 0 && row < static_cast<int>(rowMap_.size()) ? rowMap_[static_cast<size_t>(row)] : nullptr;
}

// The bare pointers into the types (cursor, row map, focus, remembered entries, widest types) are
// reset along with them. The editor is hidden and the lookup released first, while the controls
// still exist.
void TTypeList::Clear() {
  HideFocusedEditor();
  if (lookup_) lookup_->BindEdit(nullptr);
  currentType_ = nullptr;
  rowMap_.clear();
  Focus.ColSpec = nullptr;
  Focus.Combo = nullptr;
  Focus.CellRect = {};
  LastFrom = nullptr;
  LastTo = nullptr;
  types_.clear();
  for (int s = 0; s < SectionHidden; ++s) {
    ScrollOffset[s] = 0;
    MaxWidth[s] = 0;
    WidestType[s] = nullptr;
  }
  if (grid_) grid_->SetRowCount(TotalRows());
}

// Needs the type before it to be placed already, since its first row follows that one's last.
// After a type on rows 0 to 5 the next starts at 6. The map only grows here; PlaceTypesFrom cuts
// it.
void TTypeList::PlaceType(int index) {
  if (index < 0 || index >= Count()) return;
  TTypeData* type = Types(index);
  type->FirstRow = index == 0 ? 0 : Types(index - 1)->LastRow() + 1;
  if (static_cast<int>(rowMap_.size()) < type->LastRow() + 1) rowMap_.resize(static_cast<size_t>(type->LastRow() + 1));
  for (int r = type->FirstRow; r <= type->LastRow(); ++r) rowMap_[static_cast<size_t>(r)] = type;
}

void TTypeList::PlaceTypesFrom(int index) {
  for (int i = std::max(index, 0); i < Count(); ++i) PlaceType(i);
  // Cuts off the rows left over at the end when a type has shrunk.
  rowMap_.resize(static_cast<size_t>(TotalRows()));
}

void TTypeList::RelayoutRows() {
  // During an update the row numbers and the row map are still kept current; just the grid waits.
  // EndUpdate merely lowers the counter, so the grid needs another layout call afterwards.
  if (IsUpdating() || !grid_) return;
  grid_->SetRowCount(TotalRows());
  Invalidate();
}

void TTypeList::SetCurrentType(TTypeData* type) {
  if (type == currentType_) return;
  if (currentType_) currentType_->FromList().SetCurrent(nullptr);
  // Set before First is called, which comes back here through SetCurrent and must find the type
  // already current.
  currentType_ = type;
  if (type && type->FromList().Count() > 0 && !type->FromList().Current()) type->FromList().First();
}

void TTypeList::NextType() {
  if (types_.empty()) return;
  if (currentType_ && currentType_ != types_.back().get()) {
    SetCurrentType(Types(currentType_->Index() + 1));
    currentType_->FromList().First();
    return;
  }
  if (!currentType_) FirstType();
  // On the last type the cursor stays on its last entry.
  if (currentType_ == types_.back().get()) currentType_->FromList().Last();
}

void TTypeList::PriorType() {
  if (types_.empty()) return;
  if (!currentType_) return LastType();
  // On the first type the cursor stays where it is.
  const int i = currentType_->Index();
  if (i > 0) {
    SetCurrentType(Types(i - 1));
    currentType_->FromList().Last();
  }
}

void TTypeList::FirstType() {
  if (types_.empty()) return;
  SetCurrentType(types_.front().get());
  currentType_->FromList().First();
}

void TTypeList::LastType() {
  if (!types_.empty()) SetCurrentType(types_.back().get());
}

void TTypeList::ToAdded(TToComboList* list, TToCombo* to) {
  if (!IsUpdating() && OnToAdded) OnToAdded(list, to);
}
void TTypeList::ToDeleted(TToComboList* list) {
  if (!IsUpdating() && OnToDeleted) OnToDeleted(list);
}
void TTypeList::FromAdded(TFromComboList* list, TFromCombo* from) {
  if (!IsUpdating() && OnFromAdded) OnFromAdded(list, from);
}
void TTypeList::FromDeleted(TFromComboList* list) {
  if (!IsUpdating() && OnFromDeleted) OnFromDeleted(list);
}
void TTypeList::ValueChanged(TFldCombo* combo, TFldDef* def) {
  if (OnValueChanged) OnValueChanged(this, combo, def);
}
void TTypeList::TotalChanged(TFldCombo* combo, TFldDef* def) {
  if (OnTotalChanged) OnTotalChanged(this, combo, def);
}

void TTypeList::Validate(const Variant& oldValue, const Variant& newValue, std::string& errorText, bool& accept,
                         TFldDef* def, TFldCombo* combo) {
  // Without a handler, accept and the error text stay as the caller set them.
  if (!OnValidate) return;
  accept = true;
  errorText.clear();
  OnValidate(this, oldValue, errorText, accept, def, combo, newValue);
}

// The handler can refuse an editable field but cannot open a read-only one, because it is not
// asked about those.
bool TTypeList::CanEdit(TColSpec* col, TFldCombo* combo) {
  if (!col || !col->FieldDef || !col->FieldDef->Editable()) return false;
  bool canEdit = true;
  if (OnCanEdit) OnCanEdit(col, combo, canEdit);
  return canEdit;
}

void TTypeList::FormDeactivated(ui::TComponent* form) {
  if (lookup_) lookup_->OwnerDeactivated(form);
}

coreui::TFrmPopDrpSQLLookup* TTypeList::GetLookup() {
  if (!lookup_) {
    lookup_.reset(ui::Create<coreui::TFrmPopDrpLocationLook>(nullptr));
    lookup_->SetCaption("Locations");
  }
  return lookup_.get();
}

double TTypeList::VarToFloatOrZero(const Variant& v) { return IsBlank(v) ? 0.0 : v.AsFloat(); }
std::string TTypeList::VarToTextOrEmpty(const Variant& v) { return IsBlank(v) ? std::string() : v.AsString(); }
// A blank gives the blank date, not a null variant.
Variant TTypeList::VarToDateOrNull(const Variant& v) { return IsBlank(v) ? Variant(TDateEdit::NullDate()) : v; }

// The blank date shows as empty text, whole numbers appear without decimals, and fractional types
// follow the inventory quantity settings. Null and the remaining types show nothing.
std::string TTypeList::DisplayText(const Variant& v) {
  switch (v.Type()) {
    case base::VarType::Integer:
    case base::VarType::Int64: return std::to_string(v.AsInt64());
    case base::VarType::Double:
    case base::VarType::Currency: return core::GetDecimalSettings().FormatInvQuantity(v.AsFloat());
    case base::VarType::Date:
      return v.AsDateTime() == TDateEdit::NullDate() ? std::string() : base::DateToStr(v.AsDateTime());
    case base::VarType::String: return base::Trim(v.AsString());
    default: return {};
  }
}

ui::TAlignment TTypeList::AlignmentOf(TFldType type) {
  return type == ftNumber ? ui::TAlignment::taRightJustify : ui::TAlignment::taLeftJustify;
}

}  // namespace inventory
