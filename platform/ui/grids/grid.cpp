/*
 * Shows and edits rows that come from a linked dataset or from the grid's own store. A shown row
 * is turned by Row into a data row, which RawValue, TextOf and DrawCell read; when grouping, or
 * sorting or filtering under LoadAllRecords, is on, EnsureIndex first builds order_, groups_ and
 * view_, and Invalidate(true) makes them stale. Link brings dataset events in and FocusRowInternal
 * sends focus moves out, with movingDataSet_ stopping the echo. Edits go from the in-place editor
 * through WriteCellText to the field, and PostEditedRow may then save the row.
 */
#include "platform/ui/grids/grid.h"

#include "platform/ui/model/text_metrics.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <sstream>

#include "platform/base/ini_file.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/display_format.h"
#include "platform/ui/grids/grid_layout.h"
#include "platform/ui/grids/filter_text.h"

namespace ui {

namespace {

// Nulls first, numbers and dates by value, text without regard to case.
int CompareValues(const base::Variant& a, const base::Variant& b) { return base::CompareVariants(a, b); }

// The in-place editor keeps Tab from the form while the grid has a column for it to go to, and hands the
// characters typed into it to the grid's key handler before it takes them.
class TGridCellEdit : public TEdit {
 public:
  explicit TGridCellEdit(TDBGrid* grid) : TEdit(grid), grid_(grid) {}
  bool WantsKey(int key, TShiftState shift) const override {
    if (key == vk::Tab) return !(shift & (ssCtrl | ssAlt)) && grid_->TabColumn(shift & ssShift);
    return TEdit::WantsKey(key, shift);
  }

 protected:
  // A character typed into the cell is the grid's first: the screen's key handler may change it or take it.
  void KeyPress(char32_t& key) override {
    // UserTypeInCell gives its characters to OnKeyPress before it opens the cell, so
    // TypedKeysHeard keeps the handler from hearing them a second time here.
    if (grid_->OnKeyPress && grid_->EventsLive() && !grid_->TypedKeysHeard()) grid_->OnKeyPress(grid_, key);
    // The handler may have closed the cell (a message, a move to another column): the character goes with it.
    if (key && grid_->InplaceEditor() == this) TEdit::KeyPress(key);
  }

 private:
  TDBGrid* grid_;
};

// The values of one field of a list, in the list's order, without moving its cursor.
std::vector<std::string> LookupListValues(db::TDataSet& list, const std::string& fieldName) {
  std::vector<std::string> values;
  db::TField* field = list.FindField(fieldName);
  if (!field || !list.Active()) return values;
  // FetchTo refusing a row ends the loop, so the whole list is read. A missing field or a closed
  // list gives no values at all.
  for (int r = 0; list.FetchTo(r); ++r) values.push_back(list.ValueAt(r, *field).AsString());
  return values;
}

}  // namespace

// ---- the data link

class TDBGrid::Link : public db::TDataLink {
 public:
  explicit Link(TDBGrid& grid) : grid_(grid) {}
  void ActiveChanged() override { grid_.DataChanged(); }
  void DataSetChanged() override { grid_.DataChanged(); }
  void DataSetScrolled(int) override { grid_.DataScrolled(); }
  void RecordChanged(db::TField* field) override {
    // The row is refreshed and the cached footers dropped first; FieldChanged then brings the open
    // editor up to date and does nothing for a null field.
    grid_.RowChanged();
    grid_.FieldChanged(field);
  }
  void EditingChanged() override { grid_.RowChanged(); }

 private:
  TDBGrid& grid_;
};

// ---- TGridColumn

TGridColumn::TGridColumn(TDBGrid* grid) : TComponent(grid), grid_(grid) {}

TGridColumn::~TGridColumn() {
  // The grid's destructor sets grid_ to null beforehand, so a column destroyed after that does not
  // call into a grid that is going away.
  if (grid_) grid_->ColumnDestroyed(this);
}

int TGridColumn::Index() const {
  auto& c = grid_->columns_;
  // A column that is not in the list answers the list's size, one past the last index.
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void TGridColumn::SetIndex(int index) {
  auto& c = grid_->columns_;
  index = std::clamp(index, 0, static_cast<int>(c.size()) - 1);
  if (index == Index()) return;
  c.erase(c.begin() + Index());
  // After the erase the index is the final place: moving A to 2 in A, B, C leaves B, C, and the
  // insert at 2 gives B, C, A.
  c.insert(c.begin() + index, this);
  grid_->ColumnChanged(this, TProp::Columns);
}

void TGridColumn::SetFieldName(const std::string& name) {
  fieldName_ = name;
  // Makes the next Field call look the new name up instead of answering the field cached under the
  // old one.
  fieldOf_ = nullptr;
  grid_->ColumnChanged(this, TProp::Columns);
}

db::TField* TGridColumn::Field() const {
  db::TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || fieldName_.empty()) return nullptr;
  // The look-up is cached for each dataset, a failed one included. DataChanged clears fieldOf_,
  // because a reopened dataset may have new field objects at the same dataset address.
  if (fieldOf_ != ds) {
    field_ = ds->FindField(fieldName_);
    fieldOf_ = ds;
  }
  return field_;
}

void TGridColumn::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  grid_->ColumnChanged(this, TProp::Caption);
}

std::string TGridColumn::DisplayCaption() const {
  if (!caption_.empty()) return caption_;
  if (db::TField* f = Field()) return f->Label();
  return fieldName_;
}

bool IsTickedValue(const base::Variant& value, const std::string& checkedValue) {
  // An empty value counts as not ticked. A Boolean answers for itself whatever the checked value
  // is; other types are compared as trimmed text without regard to case, so " y " is ticked where
  // the checked value is "Y".
  if (value.IsNullOrEmpty()) return false;
  if (value.Type() == base::VarType::Boolean) return value.AsBoolean();
  return base::SameText(base::Trim(value.AsString()), checkedValue);
}

int TGridColumn::Width() const {
  if (!grid_ || !grid_->ShowHeader) return width_;
  // With the header shown the answer is at least what the caption needs: a stored width of 30
  // under a caption needing 52 answers 52, and width_ itself stays 30.
  return std::max(width_, grid_->CaptionWidth(*this));
}

void TGridColumn::SetWidth(int width) {
  width = std::max(0, width);
  if (width == width_) return;
  width_ = width;
  grid_->ColumnChanged(this, TProp::Bounds);
}

void TGridColumn::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  grid_->ColumnChanged(this, TProp::Visible);
}

void TGridColumn::SetSortOrder(TSortOrder order) {
  if (order == sortOrder_) return;
  if (order == TSortOrder::soNone) sortIndex_ = -1;
  else if (sortOrder_ == TSortOrder::soNone) sortIndex_ = INT_MAX;  // goes after the columns sorted before
  sortOrder_ = order;
  // Ranks are made consecutive again. With A at 0 and B at 1, a newly sorted C comes in at INT_MAX
  // and becomes 2; unsorting A then leaves B at 0 and C at 1. Turning a sorted column from
  // ascending to descending keeps its rank.
  grid_->RenumberSort();
  grid_->ColumnChanged(this, TProp::Sort);
}

void TGridColumn::SetGroupIndex(int index) {
  if (index < 0) index = -1;
  if (index == groupIndex_) return;
  // Taking a place among the grouped columns moves the ones at and after it down one.
  if (index >= 0)
    for (TGridColumn* c : grid_->columns_)
      if (c != this && c->groupIndex_ >= index) ++c->groupIndex_;
  // With A at 0 and B at 1, putting C at 0 has moved them to 1 and 2. The renumbering below then
  // closes any gap: an index of 9 beside a single grouped column becomes 1, and taking A out
  // brings the others down.
  groupIndex_ = index;
  auto grouped = grid_->GroupedColumns();
  for (size_t i = 0; i < grouped.size(); ++i) grouped[i]->groupIndex_ = static_cast<int>(i);
  grid_->ColumnChanged(this, TProp::Group);
  if (grid_->OnGroupingChanged && grid_->EventsLive()) grid_->OnGroupingChanged(grid_);
}

void TGridColumn::PropertiesChanged() { grid_->ColumnChanged(this, TProp::Columns); }

base::Variant TCellDrawInfo::ValueOf(const std::string& columnOrField) const {
  // The name is tried as a column's name first and as a field name second. When no column has it,
  // the value is read straight from the dataset, so a drawing handler can ask for a field that the
  // grid does not show.
  TGridColumn* c = Grid->FindColumn(columnOrField);
  if (!c) c = Grid->ColumnByFieldName(columnOrField);
  // The row being inserted has no place among the rows: its values are its fields'.
  if (Row < 0 && DataRow < 0 && Grid->Appending()) {
    db::TField* f = c ? c->Field() : Grid->DataSet()->FindField(columnOrField);
    return f ? f->Value() : base::Variant::Null();
  }
  if (c) return Grid->CellValue(Row, c);
  if (db::TDataSet* ds = Grid->DataSet(); ds && DataRow >= 0)
    if (db::TField* f = ds->FindField(columnOrField)) return ds->ValueAt(DataRow, *f);
  return base::Variant::Null();
}

// ---- TDBGrid

TDBGrid::TDBGrid(TComponent* owner) : TWinControl(owner), link_(std::make_unique<Link>(*this)) {
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  // One band without a caption exists from the start; the first AddBand names it instead of adding
  // another.
  bands_.push_back({});
}

TDBGrid::~TDBGrid() {
  // The link goes first, so that no dataset event reaches the grid while its columns are let go.
  // Clearing each grid_ then keeps the columns' destructors from calling ColumnDestroyed.
  link_->SetDataSource(nullptr);
  for (TGridColumn* c : columns_) c->grid_ = nullptr;
  columns_.clear();
}

db::TDataSource* TDBGrid::DataSource() const { return link_->DataSource(); }
void TDBGrid::SetDataSource(db::TDataSource* source) { link_->SetDataSource(source); }
db::TDataSet* TDBGrid::DataSet() const { return link_->DataSet(); }
bool TDBGrid::Bound() const { return link_->Active(); }

void TDBGrid::Notify(TProp prop) {
  // Inside a batch the kind of change is not kept, just the fact that there was one; EndUpdate
  // reports it as a change of layout.
  if (updating_) {
    pending_ = true;
    return;
  }
  Changed(prop);
}

void TDBGrid::EndUpdate() {
  // Nested batches count down and the outermost one reports; a call without an open batch does
  // nothing. The index is rebuilt because the batch may have changed sorting, grouping or rows.
  if (updating_ > 0 && --updating_ == 0 && pending_) {
    pending_ = false;
    Invalidate(true);
    Changed(TProp::Layout);
  }
}

// Adds a column and, when its field can be found already, takes format, alignment, kind and width
// from it. The members are set directly instead of through the setters: the column is not in
// columns_ yet, so a setter's notice would carry an index past the end. The one notice goes out
// after the push.
TGridColumn* TDBGrid::CreateColumn(const std::string& fieldName, const std::string& caption, const std::string& name) {
  if (defaultColumns_ && !makingDefaults_ && !fieldName.empty()) {
    // A grid bound to an open dataset before its columns were made would show both: the fields' raw
    // names beside the screen's captioned columns.
    defaultColumns_ = false;
    ClearColumns();
  }
  auto* c = new TGridColumn(this);
  // The slot is the column's fixed place in the values of each unbound row. SetIndex moves the
  // column but leaves the slot, so stored values stay with their column.
  c->slot_ = nextSlot_++;
  if (!name.empty()) c->SetName(name);
  c->fieldName_ = fieldName;
  c->caption_ = caption;
  if (db::TField* f = c->Field()) {
    c->DisplayFormat = f->DisplayFormat;
    if (f->IsNumeric()) c->Alignment = TAlignment::taRightJustify;
    if (f->DataType() == db::TFieldType::ftBoolean) c->Kind = TColumnKind::ckCheck;
    // A DisplayWidth of 10 gives 78. Zero leaves the column's default width.
    if (f->DisplayWidth > 0) c->width_ = f->DisplayWidth * 7 + 8;
    // A stored field with a lookup dataset offers that dataset's result values as a closed pick
    // list. They are read once, here, so values added to the lookup dataset later are not in this
    // list.
    if (f->FieldKind == db::TFieldKind::fkData && f->LookupDataSet && !f->LookupResultField.empty()) {
      c->Kind = TColumnKind::ckPickList;
      c->PickList = LookupListValues(*f->LookupDataSet, f->LookupResultField);
      c->PickListOnly = true;
    }
  }
  columns_.push_back(c);
  Changed(TProp::Columns, c, static_cast<int>(columns_.size()) - 1);
  return c;
}

TGridColumn* TDBGrid::FindColumn(const std::string& name) const {
  // Columns without a name are passed over, so an empty name finds nothing rather than the first
  // unnamed column.
  for (TGridColumn* c : columns_)
    if (!c->Name().empty() && base::SameText(c->Name(), name)) return c;
  return nullptr;
}

TGridColumn* TDBGrid::ColumnByFieldName(const std::string& field) const {
  // When several columns show the same field, the first in column order is found.
  for (TGridColumn* c : columns_)
    if (base::SameText(c->fieldName_, field)) return c;
  return nullptr;
}

void TDBGrid::ClearColumns() {
  defaultColumns_ = false;
  // Each Free runs the column's destructor, which calls ColumnDestroyed and takes the column out
  // of columns_; that is what ends the loop. The batch holds back the notice that each removal
  // would send.
  BeginUpdate();
  while (!columns_.empty()) columns_.back()->Free();
  EndUpdate();
  Changed(TProp::Columns);
}

void TDBGrid::CreateDefaultColumns() {
  db::TDataSet* ds = DataSet();
  if (!ds || !ds->Active()) return;
  BeginUpdate();
  // The flag tells CreateColumn that these are the grid's own default columns; without it, a call
  // made while defaultColumns_ is set would clear the columns made so far.
  makingDefaults_ = true;
  for (int i = 0; i < ds->FieldCount(); ++i)
    if (ds->Fields(i).Visible) CreateColumn(ds->Fields(i).FieldName);
  makingDefaults_ = false;
  EndUpdate();
}

std::vector<TGridColumn*> TDBGrid::VisibleColumns() const {
  std::vector<TGridColumn*> out;
  for (TGridColumn* c : columns_)
    if (c->visible_) out.push_back(c);
  return out;
}

int TDBGrid::AddBand(const std::string& caption) {
  // The first call with a caption names the band made by the constructor and answers 0; the next
  // one appends a band and answers 1.
  if (bands_.size() == 1 && bands_[0].Caption.empty()) bands_[0].Caption = caption;
  else bands_.push_back({caption});
  Changed(TProp::Bands);
  return BandCount() - 1;
}

int TDBGrid::BandWidth(int band) const {
  int w = 0;
  // Hidden columns take no room: shown columns of 60 and 30 with a hidden one of 40 in the same
  // band give 90.
  for (TGridColumn* c : columns_)
    if (c->visible_ && c->BandIndex == band) w += c->width_;
  return w;
}

void TDBGrid::SetFilterRowVisible(bool v) {
  if (v == filterRow_) return;
  filterRow_ = v;
  Notify(TProp::Filter);
}

void TDBGrid::ColumnChanged(TGridColumn* column, TProp what) {
  // Sorting, grouping and the set or order of columns can change which rows show and where, so the
  // index is rebuilt. A new width, caption or visibility leaves the rows alone.
  if (what == TProp::Sort || what == TProp::Group || what == TProp::Columns) Invalidate(true);
  footerCache_.erase(column);
  if (updating_) {
    pending_ = true;
    return;
  }
  // Width, caption and visibility go out as a change of the columns, with the column and its
  // present index, while sorting and grouping keep their own kind.
  Changed(what == TProp::Bounds || what == TProp::Caption || what == TProp::Visible ? TProp::Columns : what, column,
          column->Index());
}

void TDBGrid::ColumnDestroyed(TGridColumn* column) {
  if (column == editorColumn_) {
    // Cleared before the editor is hidden: hiding may run its exit handler, and CloseEditor
    // returns at once without an editor column instead of writing through one that is being
    // destroyed.
    editorColumn_ = nullptr;
    if (editor_ && !IsDestroying()) editor_->Hide();
  }
  std::erase(columns_, column);
  // The filter and footer maps are keyed by the column's address, so its entries must go with it.
  filters_.erase(column);
  footerCache_.erase(column);
  // The focus is an index: with the focus on 3 of four columns, removing one brings it to 2, and
  // an empty grid keeps 0.
  if (focusedColumn_ >= ColumnCount()) focusedColumn_ = std::max(0, ColumnCount() - 1);
  if (!IsDestroying()) {
    Invalidate(true);
    Notify(TProp::Columns);
  }
}

void TDBGrid::RenumberSort() {
  std::vector<TGridColumn*> sorted;
  for (TGridColumn* c : columns_)
    if (c->sortOrder_ != TSortOrder::soNone) sorted.push_back(c);
  // The sort is stable, so columns with equal ranks keep their column order.
  std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->sortIndex_ < b->sortIndex_; });
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i]->sortIndex_ = static_cast<int>(i);
}

std::vector<TGridColumn*> TDBGrid::SortedColumns() const {
  std::vector<TGridColumn*> out;
  for (TGridColumn* c : columns_)
    if (c->sortOrder_ != TSortOrder::soNone) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->sortIndex_ < b->sortIndex_; });
  return out;
}

std::vector<TGridColumn*> TDBGrid::GroupedColumns() const {
  std::vector<TGridColumn*> out;
  for (TGridColumn* c : columns_)
    if (c->groupIndex_ >= 0) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->groupIndex_ < b->groupIndex_; });
  return out;
}

void TDBGrid::ClearSorting() {
  BeginUpdate();
  for (TGridColumn* c : columns_) c->SetSortOrder(TSortOrder::soNone);
  EndUpdate();
}

void TDBGrid::ClearGrouping() {
  BeginUpdate();
  bool grouped = false;
  for (TGridColumn* c : columns_) {
    grouped = grouped || c->groupIndex_ >= 0;
    // The index is set directly, not through SetGroupIndex, which would renumber the rest and fire
    // OnGroupingChanged for each column. Setting pending_ by hand makes EndUpdate rebuild and
    // report, and the event is fired once at the end if anything was grouped.
    c->groupIndex_ = -1;
  }
  pending_ = true;
  EndUpdate();
  if (grouped && OnGroupingChanged && EventsLive()) OnGroupingChanged(this);
}

// ---- data access

bool TDBGrid::FetchData(int dataRow) {
  // An active dataset reads on until it has the row; a source whose dataset is not active has no
  // rows; without a source the grid's own rows are counted.
  if (dataRow < 0) return false;
  if (Bound()) return DataSet()->FetchTo(dataRow);
  if (DataSource()) return false;
  return dataRow < static_cast<int>(unbound_.size());
}

int TDBGrid::KnownDataRows() {
  // Answers what has been read so far and reads nothing itself, so the number can grow between two
  // calls.
  if (Bound()) return DataSet()->FetchedCount();
  if (DataSource()) return 0;
  return static_cast<int>(unbound_.size());
}

bool TDBGrid::AllDataKnown() { return Bound() ? DataSet()->AllFetched() : true; }

base::Variant TDBGrid::RawValue(int dataRow, const TGridColumn* column) {
  if (!column || dataRow < 0) return base::Variant::Null();
  if (Bound()) {
    if (db::TField* f = column->Field()) {
      // The row being edited shows its fields as they are now: a value one field's handler sets in another
      // shows at once, before the row is saved.
      db::TDataSet* ds = DataSet();
      // RecNo counts from 1 and data rows from 0: record 5 is data row 4.
      if (ds->State() == db::TDataSetState::dsEdit && dataRow == ds->RecNo() - 1) return f->Value();
      return ds->ValueAt(dataRow, *f);
    }
  }
  // Values the grid holds itself lie by slot, not by column order. A row shorter than the column's
  // slot, such as one written before the column was made, reads as Null, and so does a row past
  // the end.
  if (dataRow < static_cast<int>(unbound_.size())) {
    auto& row = unbound_[static_cast<size_t>(dataRow)];
    if (column->slot_ < static_cast<int>(row.size())) return row[static_cast<size_t>(column->slot_)];
  }
  return base::Variant::Null();
}

std::string TDBGrid::TextOf(int dataRow, const TGridColumn* column) {
  return TextOfValue(dataRow, RawValue(dataRow, column), column);
}

std::string TDBGrid::TextOfValue(int dataRow, const base::Variant& value, const TGridColumn* column) {
  std::string text = ValueText(value, column);
  // The handler gets the formatted text by reference and may replace it. Filters, incremental
  // search, best fit and drawing all go through here, so they see the text it leaves.
  if (column->OnGetText && EventsLive()) column->OnGetText(*const_cast<TGridColumn*>(column), dataRow, text);
  return text;
}

// The column's text handlers read their row by its number, which the row being inserted does not have yet.
std::string TDBGrid::InsertRowText(const TGridColumn* column) {
  db::TField* field = column && Appending() ? column->Field() : nullptr;
  if (!field) return {};
  // A column that draws its own text (a code shown by its name) shows the new row's the same way.
  if (!column->OnCustomDrawCell) return ValueText(field->Value(), column);
  TCellDrawInfo info;
  info.Grid = this;
  info.Column = const_cast<TGridColumn*>(column);
  info.Value = field->Value();
  info.Text = ValueText(info.Value, column);
  info.Alignment = column->Alignment;
  column->OnCustomDrawCell(*this, info);
  return info.Text;
}

std::string TDBGrid::ValueText(const base::Variant& v, const TGridColumn* column) {
  std::string text;
  if (column->Kind == TColumnKind::ckLookup && column->LookupDataSet && !v.IsNullOrEmpty()) {
    // The key is sought row by row through the lookup list and the first match gives the text. A
    // key that is not in the list shows as empty text and costs a read of the whole list.
    db::TDataSet* list = column->LookupDataSet;
    db::TField* key = list->FindField(column->LookupKeyField);
    db::TField* shown = list->FindField(column->LookupListField);
    if (key && shown)
      for (int r = 0; list->FetchTo(r); ++r)
        if (CompareValues(list->ValueAt(r, *key), v) == 0) {
          text = list->ValueAt(r, *shown).AsString();
          break;
        }
  } else {
    // The column's own format goes before the field's, which is used where the column has none.
    const std::string* format = &column->DisplayFormat;
    if (format->empty())
      if (db::TField* f = column->Field()) format = &f->DisplayFormat;
    text = FormatValue(v, *format);
  }
  return text;
}

bool TDBGrid::PassesFilter(int dataRow) {
  // A row must pass the filters of all columns. The shown text is what is matched, so a lookup
  // column is filtered by its name and a date by its formatted form. An entry with empty text
  // counts as no filter.
  for (auto& [column, text] : filters_) {
    if (text.empty()) continue;
    if (!FilterTextMatches(TextOf(dataRow, column), text)) return false;
  }
  return true;
}

bool TDBGrid::Indexed() const {
  // Says whether shown rows differ from data rows. Grouping always needs the index; sorting and
  // filtering need it just under LoadAllRecords, and without that they leave the rows in the
  // dataset's order.
  for (TGridColumn* c : columns_)
    if (c->groupIndex_ >= 0 || (LoadAllRecords && c->sortOrder_ != TSortOrder::soNone)) return true;
  if (!LoadAllRecords) return false;
  for (auto& [c, t] : filters_)
    if (!t.empty()) return true;
  return false;
}

void TDBGrid::Invalidate(bool rebuild) {
  // Nothing is rebuilt here: the index is made again by the next call that needs it, so several
  // changes in a row cost one rebuild.
  if (rebuild) indexValid_ = false;
  footerCache_.clear();
}

int TDBGrid::CompareRows(int a, int b, const std::vector<std::pair<TGridColumn*, bool>>& keys) {
  for (auto& [column, descending] : keys) {
    // The first key that differs decides and its sign is turned for a descending column; rows
    // equal on every key give 0.
    int c = CompareValues(RawValue(a, column), RawValue(b, column));
    if (c) return descending ? -c : c;
  }
  return 0;
}

// Builds in three steps that depend on each other: order_ lists the data rows that pass the filter
// in sorted order, groups_ marks ranges of positions in order_, and view_ lists the rows as shown.
// Calls on a valid index, or on a grid that needs none, return at once, so readers can call it
// freely.
void TDBGrid::EnsureIndex() {
  // Without load-all the groups cover the rows read so far; more rows read make them again.
  if (indexValid_ && !LoadAllRecords && static_cast<int>(order_.size()) != KnownDataRows()) indexValid_ = false;
  if (indexValid_ || !Indexed()) return;
  // Marked valid before the work: PassesFilter runs the columns' OnGetText handlers, and one that
  // asks the grid for a row would otherwise start the build again from inside itself.
  indexValid_ = true;
  // Sorting, grouping and filtering work on every row: the rest of the dataset is read here.
  if (LoadAllRecords) FetchData(INT_MAX - 1);
  int count = KnownDataRows();
  order_.clear();
  order_.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r)
    if (!LoadAllRecords || PassesFilter(r)) order_.push_back(r);
  // Without load-all nothing is sorted: groups are runs of equal neighbours in the dataset's
  // order. The values A, A, B, A make three groups, so the dataset should come ordered by the
  // grouped columns.
  if (!LoadAllRecords) {
    groups_.clear();
    BuildGroups();
    BuildView();
    return;
  }
  std::vector<std::pair<TGridColumn*, bool>> keys;
  // Grouped columns are the leading keys, which brings equal group values together for
  // BuildGroups. One without a sort order goes ascending, and a column both grouped and sorted is
  // not taken twice.
  for (TGridColumn* c : GroupedColumns()) keys.emplace_back(c, c->sortOrder_ == TSortOrder::soDescending);
  for (TGridColumn* c : SortedColumns())
    if (c->groupIndex_ < 0) keys.emplace_back(c, c->sortOrder_ == TSortOrder::soDescending);
  if (!keys.empty()) {
    // The keys of every row are read once, then sorted.
    std::vector<std::vector<base::Variant>> values(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      values[k].resize(static_cast<size_t>(count));
      // Stored by data row number and not by position, because positions in order_ move while it
      // is sorted. Rows that the filter left out keep unused empty entries.
      for (int r : order_) values[k][static_cast<size_t>(r)] = RawValue(r, keys[k].first);
    }
    // Rows equal on every key keep the dataset's order because the sort is stable. The comparison
    // answers false for them, as a strict ordering must.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      for (size_t k = 0; k < keys.size(); ++k) {
        int c = CompareValues(values[k][static_cast<size_t>(a)], values[k][static_cast<size_t>(b)]);
        if (c) return keys[k].second ? c > 0 : c < 0;
      }
      return false;
    });
  }
  groups_.clear();
  BuildGroups();
  BuildView();
}

void TDBGrid::BuildGroups() {
  // Splits a range of order_ into runs of equal values and each run again by the next grouped
  // column. For the values X, X, Y the first level gives the ranges 0 to 2 and 2 to 3, ends not
  // included, and the second level stays inside each of them.
  auto grouped = GroupedColumns();
  std::function<void(int, int, int, int, std::vector<std::string>)> build =
      [&](int level, int begin, int end, int parent, std::vector<std::string> path) {
        TGridColumn* column = grouped[static_cast<size_t>(level)];
        int i = begin;
        while (i < end) {
          base::Variant v = RawValue(order_[static_cast<size_t>(i)], column);
          int j = i + 1;
          while (j < end && CompareValues(RawValue(order_[static_cast<size_t>(j)], column), v) == 0) ++j;
          Group g;
          g.level = level;
          g.parent = parent;
          g.value = v;
          g.begin = i;
          g.end = j;
          g.path = path;
          g.path.push_back(v.AsString());
          // The open or closed state is kept under the path of group values, not under an index,
          // so it outlives a rebuild that numbers the groups anew. A group without an entry
          // follows defaultExpanded_.
          auto it = collapsed_.find(g.path);
          g.expanded = it == collapsed_.end() ? defaultExpanded_ : !it->second;
          // The group is handled by its index from here on: the recursive call pushes more groups,
          // which may move the vector's storage and leave a reference to this one dangling.
          int index = static_cast<int>(groups_.size());
          groups_.push_back(g);
          if (parent >= 0) groups_[static_cast<size_t>(parent)].children.push_back(index);
          if (level + 1 < static_cast<int>(grouped.size())) build(level + 1, i, j, index, groups_[static_cast<size_t>(index)].path);
          i = j;
        }
      };
  if (!grouped.empty()) build(0, 0, static_cast<int>(order_.size()), -1, {});
}

void TDBGrid::BuildView() {
  view_.clear();
  // Starts with -1 for every known row; rows that the filter drops or that lie in a closed group
  // keep it, and ViewRowOf answers it to mean not shown.
  dataToView_.assign(static_cast<size_t>(KnownDataRows()), -1);
  auto add = [&](TGridRow row) {
    if (row.Kind == TGridRowKind::rkData) dataToView_[static_cast<size_t>(row.DataRow)] = static_cast<int>(view_.size());
    view_.push_back(row);
  };
  if (groups_.empty()) {
    for (int r : order_) add({TGridRowKind::rkData, r, 0, -1});
    return;
  }
  bool footers = ShowGroupFooters;
  // Writes a group's own row, then its subgroups or, at the deepest level, its data rows, then its
  // footer. An open group of two rows with footers on makes four shown rows; a closed one makes
  // one and has no footer.
  std::function<void(int)> emit = [&](int gi) {
    const Group& g = groups_[static_cast<size_t>(gi)];
    add({TGridRowKind::rkGroup, -1, g.level, gi});
    if (!g.expanded) return;
    if (!g.children.empty()) {
      for (int child : g.children) emit(child);
    } else {
      for (int p = g.begin; p < g.end; ++p) add({TGridRowKind::rkData, order_[static_cast<size_t>(p)], g.level + 1, gi});
    }
    if (footers) add({TGridRowKind::rkGroupFooter, -1, g.level, gi});
  };
  // Starts from the top groups alone; the deeper ones are written by their parents.
  for (int gi = 0; gi < static_cast<int>(groups_.size()); ++gi)
    if (groups_[static_cast<size_t>(gi)].parent < 0) emit(gi);
}

int TDBGrid::RowCount() {
  // Counts the rows as shown: group rows and footers are in, rows in closed groups are out.
  // Without an index it is the number read so far and may grow.
  if (Indexed()) {
    EnsureIndex();
    return static_cast<int>(view_.size());
  }
  return KnownDataRows();
}

bool TDBGrid::AllRowsKnown() { return (LoadAllRecords && Indexed()) || AllDataKnown(); }

bool TDBGrid::RowExists(int row) {
  if (row < 0) return false;
  if (Indexed()) {
    EnsureIndex();
    // Without load-all, rows past those read so far are read a page at a time as they are asked for.
    while (!LoadAllRecords && row >= static_cast<int>(view_.size()) && !AllDataKnown()) {
      // Asks for the last row of the next page: with 100 rows known and 10 in view, row 109. The
      // loop goes on because the rows just read may all fall into a closed group and add nothing
      // to the view.
      FetchData(KnownDataRows() + std::max(1, VisibleRowCount()) - 1);
      EnsureIndex();
    }
    return row < static_cast<int>(view_.size());
  }
  return FetchData(row);
}

TGridRow TDBGrid::Row(int row) {
  // A paint asks for every cell's row: whether the grid is indexed is settled once for both questions.
  if (row < 0) return {TGridRowKind::rkData, -1, 0, -1};
  if (Indexed()) {
    // RowExists has brought the index up to date, so the view can be read by position. A row that
    // does not exist comes back as a data row with DataRow -1, which readers take as empty.
    if (!RowExists(row)) return {TGridRowKind::rkData, -1, 0, -1};
    return view_[static_cast<size_t>(row)];
  }
  if (!FetchData(row)) return {TGridRowKind::rkData, -1, 0, -1};
  return {TGridRowKind::rkData, row, 0, -1};
}

int TDBGrid::DataRowOf(int row) { return Row(row).DataRow; }

int TDBGrid::ViewRowOf(int dataRow) {
  // The reverse of DataRowOf. It answers -1 for a row that is filtered out, inside a closed group
  // or past the data; without an index the two numbers are the same.
  if (dataRow < 0) return -1;
  if (Indexed()) {
    EnsureIndex();
    return dataRow < static_cast<int>(dataToView_.size()) ? dataToView_[static_cast<size_t>(dataRow)] : -1;
  }
  return FetchData(dataRow) ? dataRow : -1;
}

int TDBGrid::DataRowCount() {
  // With an index this counts the rows that pass the filter, those in closed groups included.
  // Without one the whole dataset is read to know the number.
  if (Indexed()) {
    EnsureIndex();
    return static_cast<int>(order_.size());
  }
  FetchData(INT_MAX - 1);
  return KnownDataRows();
}

base::Variant TDBGrid::CellValue(int row, const TGridColumn* column) { return CellValueOf(Row(row), column); }

base::Variant TDBGrid::CellValueOf(const TGridRow& r, const TGridColumn* column) {
  // A group row has a value in the column it is grouped by. In the other columns its data row of
  // -1 makes RawValue answer Null.
  if (r.Kind == TGridRowKind::rkGroup && column && column->groupIndex_ == groups_[static_cast<size_t>(r.Group)].level)
    return groups_[static_cast<size_t>(r.Group)].value;
  return RawValue(r.DataRow, column);
}

std::string TDBGrid::CellText(int row, const TGridColumn* column) { return CellTextOf(row, Row(row), column); }

std::string TDBGrid::CellTextOf(int row, const TGridRow& r, const TGridColumn* column) {
  if (r.Kind == TGridRowKind::rkGroupFooter) return GroupFooterText(row, const_cast<TGridColumn*>(column));
  if (r.Kind == TGridRowKind::rkGroup) return {};
  if (r.DataRow < 0 || !column) return {};
  return TextOf(r.DataRow, column);
}

std::string TDBGrid::GroupRowText(int row) {
  TGridRow r = Row(row);
  if (r.Kind != TGridRowKind::rkGroup) return {};
  const Group& g = groups_[static_cast<size_t>(r.Group)];
  TGridColumn* column = GroupedColumns()[static_cast<size_t>(g.level)];
  // The group's value is written as its first row shows it, so lookups, formats and OnGetText
  // apply. Three rows of Paris under the caption City give "City : Paris (3)".
  std::string value = g.begin < g.end ? TextOf(order_[static_cast<size_t>(g.begin)], column) : g.value.AsString();
  std::string text = column->DisplayCaption() + " : " + value + " (" + std::to_string(g.end - g.begin) + ")";
  // The default summary group's items over the group's rows, after the count.
  std::string summaries;
  // Summaries need every row of a group, which is known under LoadAllRecords. Items without a kind
  // or whose column cannot be found are left out, and empty results add no separator.
  if (LoadAllRecords)
    for (const TGridSummaryGroup& sg : SummaryGroups) {
      if (!sg.Default) continue;
      for (const TGridSummaryItem& item : sg.Items) {
        if (item.Kind == TSummaryKind::skNone) continue;
        TGridColumn* of = FindColumn(item.ColumnName);
        if (!of) of = ColumnByFieldName(item.ColumnName);
        if (!of) continue;
        const std::string one = SummaryText(Summarize(item.Kind, of, g.begin, g.end), item.Kind, item.Format, of);
        if (!one.empty()) summaries += (summaries.empty() ? "" : SummarySeparator) + one;
      }
    }
  return summaries.empty() ? text : text + " " + summaries;
}

// Gathers all that the painter needs for one cell. Colours are settled in layers: selection, then
// the column's font, then the column's drawing handler and last the grid's, which sees and may
// change what the column's handler left.
TCellDrawInfo TDBGrid::DrawCell(int row, TGridColumn* column) {
  TCellDrawInfo info;
  info.Grid = this;
  info.Row = row;
  info.Column = column;
  // One look-up of the row serves the value, the text and the selection: a paint asks for every cell.
  const TGridRow r = Row(row);
  info.DataRow = r.DataRow;
  info.Value = CellValueOf(r, column);
  if (r.Kind == TGridRowKind::rkGroup) info.Text = GroupRowText(row);
  else if (r.Kind == TGridRowKind::rkData && r.DataRow >= 0 && column) info.Text = TextOfValue(r.DataRow, info.Value, column);
  else info.Text = CellTextOf(row, r, column);
  info.Alignment = column ? column->Alignment : TAlignment::taLeftJustify;
  info.Selected = IsDataRowSelected(r.DataRow);
  info.Focused = row == focusedRow_ && column == FocusedColumn();
  // The focused row is drawn as selected even when it is not in selected_, while info.Selected
  // still tells the two apart for the handlers.
  const bool drawnSelected = info.Selected || row == focusedRow_;
  if (drawnSelected) {
    const bool inactive = InactiveSelectionColor != clNone && !Focused();
    info.Color = inactive ? InactiveSelectionColor : clHighlight;
    info.FontColor = inactive && InactiveSelectionTextColor != clNone ? InactiveSelectionTextColor : clHighlightText;
  }
  // Kept to see after the handlers whether one changed the background but left the text colour
  // alone.
  const TColor selectionColor = info.Color, selectionTextColor = info.FontColor;
  info.FontStyle = Font().Style;
  if (column) {
    info.FontStyle |= column->FontStyle;
    // On a selected row the column's font colour gives way to the selection's text colour; its
    // font style still applies.
    if (column->FontColor != clNone && !drawnSelected) info.FontColor = column->FontColor;
  }
  if (info.Focused && IncSearch && IncSearchColor != clNone && !searchText_.empty() &&
      base::StartsText(searchText_, info.Text)) {
    // The match is measured in characters, not bytes: a letter such as "é" takes two bytes in
    // UTF-8 and counts as one.
    info.SearchMatch = static_cast<int>(Utf8Decode(searchText_).size());
    info.SearchColor = IncSearchColor;
  }
  if (column && column->Images && column->Kind == TColumnKind::ckImage && r.Kind == TGridRowKind::rkData &&
      info.Value.IsNumeric())
    info.ImageIndex = static_cast<int>(info.Value.AsInteger());
  if (column && column->OnCustomDrawCell && EventsLive()) column->OnCustomDrawCell(*this, info);
  if (OnCustomDrawCell && EventsLive()) OnCustomDrawCell(*this, info);
  // A screen that gives a cell of the selected row its own background leaves the text in the selection's
  // colour, which its background may not show (white on the window colour): such text takes the window's.
  if (drawnSelected && info.Color != selectionColor && info.FontColor == selectionTextColor)
    info.FontColor = clWindowText;
  return info;
}

// ---- window and focus

int TDBGrid::VisibleRowCount() const {
  // With a height of 200, a 20 pixel header, rows of 20 and nothing else shown, 9 rows fit. The
  // answer is at least 1, so paging still moves in a grid too low for a row, and a row height of 0
  // does not divide by zero.
  int h = Height() - (ShowGroupPanel ? GroupPanelHeight : 0) - (ShowHeader ? HeaderHeight : 0) - (ShowFooter ? FooterHeight : 0) - (filterRow_ ? RowHeight : 0);
  return std::max(1, h / std::max(1, RowHeight));
}

void TDBGrid::SetTopRow(int row) {
  row = std::max(0, row);
  // A row past the end becomes the last one. Row 0 is taken without a check, so an empty grid can
  // stand at the top.
  if (row > 0 && !RowExists(row)) row = std::max(0, RowCount() - 1);
  if (row == topRow_) return;
  topRow_ = row;
  Notify(TProp::Scroll);
  if (OnTopRowChanged && EventsLive()) OnTopRowChanged(this);
}

std::vector<int> TDBGrid::VisibleRows() {
  std::vector<int> rows;
  const int n = VisibleRowCount();
  rows.reserve(static_cast<size_t>(n));
  // RowExists may read further rows, so on a dataset read in parts this fetches what the window
  // needs and stops at the first row missing.
  for (int r = topRow_; r < topRow_ + n && RowExists(r); ++r) rows.push_back(r);
  return rows;
}

void TDBGrid::MakeRowVisible(int row) {
  if (row < 0) return;
  int n = VisibleRowCount();
  // Scrolls as little as possible: with the top at 10 and 5 rows in view, row 17 moves the top to
  // 13, so that 13 to 17 show.
  if (row < topRow_) SetTopRow(row);
  else if (row >= topRow_ + n) SetTopRow(row - n + 1);
}

int TDBGrid::FocusedDataRow() { return focusedRow_ >= 0 ? DataRowOf(focusedRow_) : -1; }

TGridColumn* TDBGrid::FocusedColumn() const {
  return focusedColumn_ >= 0 && focusedColumn_ < ColumnCount() ? columns_[static_cast<size_t>(focusedColumn_)] : nullptr;
}

void TDBGrid::SetFocusedColumn(TGridColumn* column) {
  // Null stands for the first column. The focus is an index into all the columns, hidden ones
  // included.
  int index = column ? column->Index() : 0;
  if (index == focusedColumn_ || index >= ColumnCount()) return;
  const int before = focusedColumn_;
  // The editor is closed while the old column still has the focus, so its text is written and
  // OnEditorClosed is heard before the move is reported.
  HideEditor();
  if (focusedColumn_ != before) return;  // the closing editor's handler chose the column
  focusedColumn_ = index;
  searchText_.clear();
  Notify(TProp::FocusedColumn);
  if (OnFocusedColumnChanged && EventsLive()) OnFocusedColumnChanged(this);
}

// With moveDataSet true the grid leads, as for keys and clicks, and the dataset is moved to the
// row. With false the dataset has moved already and the grid follows it.
void TDBGrid::FocusRowInternal(int row, bool moveDataSet) {
  if (row < 0 || !RowExists(row)) return;
  // The editor's text belongs to the row it was opened on: written before the grid moves the dataset,
  // dropped when the dataset has already moved on its own.
  if (editorColumn_ && row != editorRow_) CloseEditor(moveDataSet);
  int dataRow = DataRowOf(row);
  // A row being inserted is not among the rows the grid counts, and the dataset's current index still names
  // the row the insert began on: it is posted (or dropped, when untouched) before the move, and the rows
  // from its place on move down one.
  const bool inserting = moveDataSet && Bound() && dataRow >= 0 && DataSet()->State() == db::TDataSetState::dsInsert;
  if (moveDataSet && Bound() && dataRow >= 0 && (inserting || dataRow != DataSet()->CurrentIndex())) {
    // MoveBy and a post make the dataset report a scroll; while the flag is up DataScrolled
    // ignores it and cannot come back into this method. It must come down on the exception path
    // too, or the grid would stop following the dataset.
    movingDataSet_ = true;
    try {
      if (inserting) {
        const int insertAt = DataSet()->InsertIndex(), before = DataSet()->FetchedCount();
        DataSet()->CheckBrowseMode();
        // An insert at 3 that is posted pushes data row 5 to 6. An untouched insert that is
        // dropped leaves the count as it was, and the target stays.
        if (DataSet()->FetchedCount() > before && dataRow >= insertAt) ++dataRow;
      }
      DataSet()->MoveBy(dataRow - DataSet()->CurrentIndex());
    } catch (...) {
      movingDataSet_ = false;
      throw;
    }
    movingDataSet_ = false;
    // A refused move (a post that failed) leaves the focus where the dataset stayed.
    if (inserting || DataSet()->CurrentIndex() != dataRow) row = ViewRowOf(DataSet()->CurrentIndex());
  }
  // Scrolling comes before the test for an unchanged focus, so focusing the row again brings it
  // back into view after the user scrolled away, without an event.
  MakeRowVisible(row);
  if (row == focusedRow_) return;
  focusedRow_ = row;
  Notify(TProp::FocusedRow);
  if (OnFocusedRowChanged && EventsLive()) OnFocusedRowChanged(this);
}

void TDBGrid::SetFocusedRow(int row) { FocusRowInternal(row, true); }

void TDBGrid::DataScrolled() {
  if (movingDataSet_ || !Bound()) return;
  int row = ViewRowOf(DataSet()->CurrentIndex());
  if (row < 0 && !Indexed()) return;
  if (row < 0) return;  // the record is filtered out or in a collapsed group: the focus stays
  FocusRowInternal(row, false);
}

void TDBGrid::DataChanged() {
  // The text is dropped, not written: the rows may be different ones now, and the editor's row
  // number may name another record.
  CloseEditor(false);
  Invalidate(true);
  if (!Bound()) {
    focusedRow_ = -1;
    topRow_ = 0;
    selected_.clear();
    Notify(TProp::Rows);
    return;
  }
  if (columns_.empty()) {
    CreateDefaultColumns();
    // Remembers that these columns came from the fields, so that the first column a screen makes
    // for itself replaces them.
    defaultColumns_ = !columns_.empty();
  }
  // The cached fields may belong to the dataset as it was before it was reopened.
  for (TGridColumn* c : columns_) c->fieldOf_ = nullptr;
  int row = ViewRowOf(DataSet()->CurrentIndex());
  if (row != focusedRow_) {
    focusedRow_ = row;
    if (OnFocusedRowChanged && EventsLive()) OnFocusedRowChanged(this);
  }
  // When the rows shrink below the top, the last full page shows: 12 rows with 5 in view put the
  // top at 7.
  if (topRow_ > 0 && !RowExists(topRow_)) topRow_ = std::max(0, RowCount() - VisibleRowCount());
  MakeRowVisible(focusedRow_);
  Notify(TProp::Rows);
}

void TDBGrid::RowChanged() {
  // The sums may have changed but the index is left as it is, so a row under edit does not jump to
  // a new sorted place or drop out of the filter as it is typed into.
  footerCache_.clear();
  Notify(TProp::Rows);
}

// A lower grid may have cut off the focused row; without a focus, at -1, nothing moves.
void TDBGrid::Resized() { MakeRowVisible(focusedRow_); }

// ---- unbound rows

void TDBGrid::SetRowCount(int count) {
  // Shrinking discards the values of the rows cut off; rows added here have no values and read as
  // Null.
  unbound_.resize(static_cast<size_t>(std::max(0, count)));
  Invalidate(true);
  Notify(TProp::Rows);
}

void TDBGrid::SetValue(int dataRow, TGridColumn* column, const base::Variant& value) {
  if (dataRow < 0 || !column) return;
  // Rows and values grow as needed: writing data row 4 of a two-row store makes five rows, and the
  // ones between read as Null.
  if (dataRow >= static_cast<int>(unbound_.size())) unbound_.resize(static_cast<size_t>(dataRow) + 1);
  auto& row = unbound_[static_cast<size_t>(dataRow)];
  if (column->slot_ >= static_cast<int>(row.size())) row.resize(static_cast<size_t>(column->slot_) + 1);
  row[static_cast<size_t>(column->slot_)] = value;
  Invalidate(true);
  Notify(TProp::Rows);
}

int TDBGrid::AddRow(const std::vector<base::Variant>& values) {
  int row = static_cast<int>(unbound_.size());
  unbound_.emplace_back();
  // Values are matched to the columns in their present order and stored by slot; those beyond the
  // last column are ignored.
  for (size_t i = 0; i < values.size() && i < columns_.size(); ++i) SetValue(row, columns_[i], values[i]);
  Invalidate(true);
  Notify(TProp::Rows);
  return row;
}

// ---- groups

bool TDBGrid::IsGroupRow(int row) { return Row(row).Kind == TGridRowKind::rkGroup; }

bool TDBGrid::GroupExpanded(int row) {
  TGridRow r = Row(row);
  return r.Kind == TGridRowKind::rkGroup && groups_[static_cast<size_t>(r.Group)].expanded;
}

void TDBGrid::SetGroupExpanded(int row, bool expanded) {
  TGridRow r = Row(row);
  if (r.Kind != TGridRowKind::rkGroup) return;
  Group& g = groups_[static_cast<size_t>(r.Group)];
  if (g.expanded == expanded) return;
  // Taken before the view is rebuilt, since opening or closing a group shifts the number of every
  // shown row below it.
  int focusedData = FocusedDataRow();
  g.expanded = expanded;
  collapsed_[g.path] = !expanded;
  // The order and the groups still hold, so the view alone is built again. The focus follows its
  // data row; if that row is now hidden, the group's own row takes it.
  BuildView();
  focusedRow_ = focusedData >= 0 && dataToView_[static_cast<size_t>(focusedData)] >= 0
                    ? dataToView_[static_cast<size_t>(focusedData)]
                    : row;
  Notify(TProp::Expanded);
}

void TDBGrid::FullExpand() {
  defaultExpanded_ = true;
  // With the single entries gone every group follows the default, including groups that appear
  // later.
  collapsed_.clear();
  Invalidate(true);
  Notify(TProp::Expanded);
}

void TDBGrid::FullCollapse() {
  defaultExpanded_ = false;
  collapsed_.clear();
  Invalidate(true);
  // In a grouped grid row 0 is now the first group's row. The old focus may have been on a row
  // that no longer shows.
  focusedRow_ = RowExists(0) ? 0 : -1;
  Notify(TProp::Expanded);
}

// ---- filter

std::string TDBGrid::FilterText(const TGridColumn* column) const {
  auto it = filters_.find(column);
  return it == filters_.end() ? std::string() : it->second;
}

void TDBGrid::SetFilterText(TGridColumn* column, const std::string& text) {
  if (!column || FilterText(column) == text) return;
  // An emptied filter stays in the map with empty text, which PassesFilter and Indexed treat as no
  // filter.
  filters_[column] = text;
  Invalidate(true);
  selected_.clear();
  if (Bound()) {
    // The current record keeps the focus if it passes the new filter. If it does not, the first
    // shown row takes the focus and the dataset is moved there, so that the grid and the dataset
    // name the same record.
    int row = ViewRowOf(DataSet()->CurrentIndex());
    focusedRow_ = row >= 0 ? row : (RowExists(0) ? 0 : -1);
    if (row < 0 && focusedRow_ >= 0) FocusRowInternal(focusedRow_, true);
  }
  topRow_ = 0;
  MakeRowVisible(focusedRow_);
  Notify(TProp::Filter);
}

void TDBGrid::ClearFilter() {
  filters_.clear();
  Invalidate(true);
  Notify(TProp::Filter);
}

// ---- summaries

base::Variant TDBGrid::Summarize(TSummaryKind kind, TGridColumn* column, int begin, int end, bool inserted) {
  // The range is in positions of order_ when the grid is indexed and in data rows otherwise; begin
  // is counted in and end is not.
  auto rowAt = [&](int p) { return Indexed() ? order_[static_cast<size_t>(p)] : p; };
  db::TField* insertedField = inserted && Appending() ? column->Field() : nullptr;
  // A count is of rows, so rows whose value is empty are in it; the other kinds skip empty values.
  if (kind == TSummaryKind::skCount) return base::Variant(static_cast<int64_t>(end - begin + (insertedField ? 1 : 0)));
  bool allCurrency = true, allInteger = true, any = false;
  base::Currency csum;
  int64_t isum = 0;
  double dsum = 0;
  int64_t n = 0;
  base::Variant best;
  auto take = [&](const base::Variant& v) {
    if (v.IsNullOrEmpty()) return;
    if (kind == TSummaryKind::skMin || kind == TSummaryKind::skMax) {
      int c = any ? CompareValues(v, best) : 0;
      if (!any || (kind == TSummaryKind::skMin ? c < 0 : c > 0)) best = v;
      any = true;
      return;
    }
    any = true;
    ++n;
    // The exact totals are kept beside the double one, and a single value of another type rules
    // the exact total out.
    if (v.Type() == base::VarType::Currency)
      csum += v.AsCurrency();
    else
      allCurrency = false;
    if (v.Type() == base::VarType::Integer || v.Type() == base::VarType::Int64)
      isum += v.AsInt64();
    else
      allInteger = false;
    dsum += v.AsFloat();
  };
  for (int p = begin; p < end; ++p) take(RawValue(rowAt(p), column));
  if (insertedField) take(insertedField->Value());
  // With no value to work on the result is Null, which shows as nothing, and not a 0. This also
  // keeps the average from dividing by zero.
  if (!any) return base::Variant::Null();
  switch (kind) {
    case TSummaryKind::skMin:
    case TSummaryKind::skMax: return best;
    case TSummaryKind::skSum:
      // Money and whole numbers add up exactly; other numbers as doubles.
      if (allCurrency) return base::Variant(csum);
      if (allInteger) return base::Variant(isum);
      return base::Variant(dsum);
    // The average is over the values present: 2, an empty one and 4 give 3.
    case TSummaryKind::skAverage: return base::Variant(dsum / static_cast<double>(n));
    default: return base::Variant::Null();
  }
}

std::string TDBGrid::SummaryText(const base::Variant& v, TSummaryKind kind, const std::string& format,
                                 TGridColumn* column) {
  if (v.IsNullOrEmpty()) return {};
  std::string mask = format;
  // A count does not borrow the column's format, or the number of rows in a money column would
  // read as an amount. Other kinds fall back to the column's format and then to the field's.
  if (mask.empty() && kind != TSummaryKind::skCount) {
    mask = column->DisplayFormat;
    if (mask.empty())
      if (db::TField* f = column->Field()) mask = f->DisplayFormat;
  }
  if (mask.empty()) return v.AsString();
  return FormatValue(v, mask);
}

base::Variant TDBGrid::FooterValue(TGridColumn* column) {
  // Without LoadAllRecords there is no footer value, since a total over the rows read so far would
  // change with scrolling.
  if (!column || column->FooterKind == TSummaryKind::skNone || !LoadAllRecords) return base::Variant::Null();
  // Painting asks for footers often, so the result is kept, Null included, until Invalidate,
  // RowChanged or a change of the column drops it.
  if (auto it = footerCache_.find(column); it != footerCache_.end()) return it->second;
  int end;
  if (Indexed()) {
    EnsureIndex();
    end = static_cast<int>(order_.size());
  } else {
    // A footer sums every row: the rest of the dataset is read here.
    FetchData(INT_MAX - 1);
    end = KnownDataRows();
  }
  // The row being inserted shows among the rows, so it counts in the footer as they do.
  base::Variant v = Summarize(column->FooterKind, column, 0, end, true);
  footerCache_[column] = v;
  return v;
}

std::string TDBGrid::FooterText(TGridColumn* column) {
  return column ? SummaryText(FooterValue(column), column->FooterKind, column->FooterFormat, column) : std::string();
}

base::Variant TDBGrid::GroupFooterValue(int row, TGridColumn* column) {
  TGridRow r = Row(row);
  if (!column || r.Group < 0 || column->GroupFooterKind == TSummaryKind::skNone || !LoadAllRecords)
    return base::Variant::Null();
  // The range of a group covers the rows of all its subgroups, whether it is open or closed.
  const Group& g = groups_[static_cast<size_t>(r.Group)];
  return Summarize(column->GroupFooterKind, column, g.begin, g.end);
}

std::string TDBGrid::GroupFooterText(int row, TGridColumn* column) {
  if (!column) return {};
  return SummaryText(GroupFooterValue(row, column), column->GroupFooterKind, column->GroupFooterFormat, column);
}

// ---- selection

bool TDBGrid::IsRowSelected(int row) { return IsDataRowSelected(DataRowOf(row)); }

// The selection holds data rows, so it stays on its records when sorting or closing a group moves
// the shown rows.
bool TDBGrid::IsDataRowSelected(int dataRow) const { return dataRow >= 0 && selected_.count(dataRow) > 0; }

std::vector<int> TDBGrid::SelectedDataRows() {
  std::vector<int> out(selected_.begin(), selected_.end());
  if (Indexed()) {
    EnsureIndex();
    // Puts the selection in shown order. Rows hidden in closed groups answer -1 and so come first.
    std::sort(out.begin(), out.end(), [&](int a, int b) { return ViewRowOf(a) < ViewRowOf(b); });
  }
  return out;
}

void TDBGrid::SelectAll() {
  if (!MultiSelect) return;
  // With an index this takes in the rows inside closed groups; without one the whole dataset is
  // read first.
  int n = DataRowCount();
  for (int r = 0; r < n; ++r)
    if (int d = Indexed() ? order_[static_cast<size_t>(r)] : r; d >= 0) selected_.insert(d);
  Notify(TProp::Selection);
  if (OnSelectionChanged && EventsLive()) OnSelectionChanged(this);
}

void TDBGrid::ClearSelection() {
  if (selected_.empty()) return;
  selected_.clear();
  Notify(TProp::Selection);
  if (OnSelectionChanged && EventsLive()) OnSelectionChanged(this);
}

// ---- layout

std::string TDBGrid::SaveLayout() const {
  base::TIniFile ini("");
  auto& self = const_cast<TDBGrid&>(*this);
  WriteGridLayout(ini, GridLayoutBase(self), self);
  return ini.Text();
}

void TDBGrid::LoadLayout(const std::string& text) {
  base::TIniFile ini("");
  ini.SetText(text);
  // The grid's own section comes first; a layout written under another grid's name loads as well.
  base::TStringList sections;
  ini.ReadSections(sections);
  // Text without a section changes nothing.
  if (sections.Count() == 0) return;
  ReadGridLayout(ini, sections[0], *this);
}

int TDBGrid::CaptionWidth(const TGridColumn& column) const {
  return TextWidthPx(Font(), column.DisplayCaption()) + kCellPadding;
}

void TDBGrid::BestFit(TGridColumn* column) {
  if (column) FitToRows(column, VisibleRows());
}

// Measured as the cells are drawn, with room for the cell's padding.
void TDBGrid::FitToRows(TGridColumn* column, const std::vector<int>& rows) {
  // The caption sets the least width when the header is shown. Group rows give empty cell text and
  // do not widen the column.
  int width = ShowHeader ? CaptionWidth(*column) : kCellPadding;
  for (int row : rows) width = std::max(width, TextWidthPx(Font(), CellText(row, column)) + kCellPadding);
  if (ShowFooter && column->FooterKind != TSummaryKind::skNone)
    width = std::max(width, TextWidthPx(Font(), FooterText(column)) + kCellPadding);
  column->SetWidth(width);
}

void TDBGrid::BestFitAll() {
  BeginUpdate();
  // Fitting a column changes no row, so every column fits the same rows.
  const std::vector<int> rows = VisibleRows();
  for (TGridColumn* c : columns_)
    if (c->visible_) FitToRows(c, rows);
  EndUpdate();
}

// ---- user actions

bool TDBGrid::WantsKey(int key, TShiftState shift) const {
  // Tab is claimed while there is a column to move to; otherwise the form gets it and moves on to
  // the next control.
  if (key == vk::Tab) return !(shift & (ssCtrl | ssAlt)) && TabColumn(shift & ssShift);
  return key == vk::Up || key == vk::Down || key == vk::Left || key == vk::Right;
}

TGridColumn* TDBGrid::TabColumn(bool backwards) const {
  if (!TabMovesColumns) return nullptr;
  const std::vector<TGridColumn*> shown = VisibleColumns();
  const TGridColumn* focused = FocusedColumn();
  auto at = std::find(shown.begin(), shown.end(), focused);
  // A focused column that is hidden has no neighbours among the shown ones, so Tab leaves the
  // grid.
  if (at == shown.end()) return nullptr;
  if (backwards) return at == shown.begin() ? nullptr : *(at - 1);
  return at + 1 == shown.end() ? nullptr : *(at + 1);
}

void TDBGrid::MoveFocus(int delta) {
  int from = std::max(0, focusedRow_);
  int target = std::max(0, from + delta);
  // With 20 rows all read, the focus at 18 and a page of 10, the target 28 falls back to 19. An
  // indexed grid, or one with rows left to read, steps up one row at a time. The loop stops at the
  // starting row at the latest.
  while (target > from && !RowExists(target)) {
    // Past the end of the rows read so far: fall back to the last one that exists.
    if (!Indexed() && AllDataKnown()) target = std::min(target, KnownDataRows() - 1);
    else --target;
  }
  searchText_.clear();
  FocusRowInternal(target, true);
}

void TDBGrid::KeyDown(int& key, TShiftState shift) {
  switch (key) {
    case vk::Up: MoveFocus(-1); break;
    case vk::Down: MoveFocus(1); break;
    case vk::Prior: MoveFocus(-VisibleRowCount()); break;
    case vk::Next: MoveFocus(VisibleRowCount()); break;
    case vk::Home:
      // With Ctrl the key moves to the first row and without it to the first column. End below
      // works the same way towards the last.
      if (shift & ssCtrl) {
        searchText_.clear();
        FocusRowInternal(0, true);
      } else if (!columns_.empty()) {
        SetFocusedColumn(columns_.front());
      }
      break;
    case vk::End:
      if (shift & ssCtrl) {
        searchText_.clear();
        if (Bound() && !Indexed()) DataSet()->Last();  // the dataset finds its last row; the grid follows
        else FocusRowInternal(RowCount() - 1, true);
      } else if (!columns_.empty()) {
        SetFocusedColumn(columns_.back());
      }
      break;
    case vk::Left:
      if (focusedColumn_ > 0) SetFocusedColumn(columns_[static_cast<size_t>(focusedColumn_ - 1)]);
      break;
    case vk::Right:
      if (focusedColumn_ + 1 < ColumnCount()) SetFocusedColumn(columns_[static_cast<size_t>(focusedColumn_ + 1)]);
      break;
    case vk::Escape: searchText_.clear(); break;
    case vk::Tab:
      if (TGridColumn* to = TabColumn(shift & ssShift)) SetFocusedColumn(to);
      break;
    case vk::Insert:
      if (!shift && AllowInserting && !ReadOnly && Bound() && DataSet()->CanModify()) {
        searchText_.clear();
        DataSet()->Append();
      }
      break;
    case vk::Delete:
      // The shift state must be Ctrl alone, so Ctrl+Shift+Delete deletes nothing. An answer other
      // than OK leaves the record.
      if (shift == ssCtrl && AllowDeleting && !ReadOnly && Bound() && DataSet()->CanModify() &&
          !DataSet()->IsEmpty()) {
        if (ConfirmDelete && MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrOk) break;
        DataSet()->Delete();
      }
      break;
    default: break;
  }
}

void TDBGrid::Search(bool next) {
  TGridColumn* column = FocusedColumn();
  if (!column || searchText_.empty()) return;
  // The search walks down from the focused row and reads further rows as it goes.
  for (int r = std::max(0, focusedRow_) + (next ? 1 : 0); RowExists(r); ++r) {
    int d = DataRowOf(r);
    if (d >= 0 && base::StartsText(searchText_, TextOf(d, column))) {
      FocusRowInternal(r, true);
      return;
    }
  }
  // No row matches the longer text: keep the earlier match and drop the character, as grids do.
  auto chars = Utf8Decode(searchText_);
  chars.pop_back();
  searchText_ = Utf8Encode(chars);
}

void TDBGrid::EndIncSearch() {
  if (searchText_.empty()) return;
  searchText_.clear();
  Notify(TProp::Rows);  // the marked match goes
}

void TDBGrid::KeyPress(char32_t& key) {
  // A space ticks the box where incremental search is off; with the search on it is part of the
  // searched text.
  if (key == ' ' && FocusedColumn() && FocusedColumn()->Kind == TColumnKind::ckCheck && !IncSearch) {
    UserToggleCheck();
    return;
  }
  if (!IncSearch) return;
  // Backspace takes off a whole character, not a byte, and does not search again: the current row
  // still starts with the shorter text.
  if (key == 8) {
    auto chars = Utf8Decode(searchText_);
    if (!chars.empty()) chars.pop_back();
    searchText_ = Utf8Encode(chars);
    Notify(TProp::Rows);  // the marked match shrinks
    return;
  }
  // Other control characters are not part of a text.
  if (key < 32) return;
  searchText_ += Utf8Encode(key);
  Search(false);
  Notify(TProp::Rows);
}

void TDBGrid::UserClickCell(int row, TGridColumn* column, TShiftState shift) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    // Taken before the press, which may scroll the rows, so that the button is let go at the point
    // of the cell as it stood.
    const TPoint p = CellCentre(row, column);
    PressCell(row, column, shift);
    ReleaseOver(this, row, p.X, p.Y);
  });
}

void TDBGrid::UserPressCell(int row, TGridColumn* column, TShiftState shift) {
  Application().RunUserAction(this, [&] { PressCell(row, column, shift); });
}

void TDBGrid::UserReleaseOver(TDBGrid* target, int targetRow, int x, int y) {
  Application().RunUserAction(this, [&] { ReleaseOver(target, targetRow, x, y); });
}

bool TDBGrid::UserDragDrop(int fromRow, TGridColumn* fromColumn, TDBGrid& target, int toRow, int holdMs) {
  bool accepted = false;
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    PressCell(fromRow, fromColumn, 0);
    // Lets a timer that OnMouseDown started run out and call BeginDrag. If no handler begins a
    // drag, ReleaseOver accepts nothing and the answer is false.
    Application().AdvanceTimers(holdMs);
    accepted = ReleaseOver(&target, toRow, -1, -1);
  });
  return accepted;
}

void TDBGrid::PressCell(int row, TGridColumn* column, TShiftState shift) {
  if (!EnabledChain()) return;
  // Noted before the focus moves, because moving the column closes the editor. If it was open on
  // this row and is closed now, the finished cell is posted; a click on another row leaves the
  // saving to the dataset's move.
  const bool edited = editorColumn_ != nullptr && editorRow_ == row;
  FocusForUser();
  const TPoint p = CellCentre(row, column);
  if (OnMouseDown && EventsLive()) OnMouseDown(this, TMouseButton::mbLeft, shift, p.X, p.Y);
  if (column) SetFocusedColumn(column);
  if (edited && !editorColumn_) PostEditedRow(false);  // another cell of the row edited
  if (!RowExists(row)) return;
  int d = DataRowOf(row);
  if (MultiSelect && d >= 0) {
    if (shift & ssCtrl) {
      // Ctrl toggles the row: erase answers 0 when it was not selected, and then it is added.
      if (!selected_.erase(d)) selected_.insert(d);
      anchorRow_ = row;
    } else if ((shift & ssShift) && anchorRow_ >= 0) {
      // Shift selects from the anchor to the clicked row in either direction, in shown rows: an
      // anchor of 7 and a click on 3 take 3 to 7 and skip group rows. The anchor stays, so another
      // Shift click measures from the same row.
      selected_.clear();
      for (int r = std::min(anchorRow_, row); r <= std::max(anchorRow_, row); ++r)
        if (int dr = DataRowOf(r); dr >= 0) selected_.insert(dr);
    } else {
      selected_ = {d};
      anchorRow_ = row;
    }
    Notify(TProp::Selection);
    if (OnSelectionChanged && EventsLive()) OnSelectionChanged(this);
  }
  searchText_.clear();
  // The row takes the focus after the selection has been reported, so OnSelectionChanged is heard
  // before OnFocusedRowChanged.
  FocusRowInternal(row, true);
  Click();
}

bool TDBGrid::ReleaseOver(TDBGrid* target, int targetRow, int x, int y) {
  // Coordinates of -1, -1 ask for the middle of the target row, or for a point below the rows when
  // the row is negative.
  if (target && x == -1 && y == -1) {
    const TPoint p = target->ReleasePoint(targetRow);
    x = p.X;
    y = p.Y;
  }
  // The source holds the mouse until the release, so its OnMouseUp is in its own coordinates.
  TPoint own{x, y};
  if (target && target != this) {
    // Goes through screen coordinates: x = 10 in a target whose origin is at 300 is 310 on the
    // screen, and 210 in a source whose origin is at 100.
    const TPoint at = target->ClientToScreen({x, y}), origin = ClientToScreen({0, 0});
    own = {at.X - origin.X, at.Y - origin.Y};
  }
  bool accepted = false;
  std::exception_ptr error;
  if (dragging_) {
    if (target) {
      try {
        // A target without OnDragOver accepts nothing. With one, accepted starts as true and the
        // handler may turn it down.
        accepted = static_cast<bool>(target->OnDragOver);
        if (target->OnDragOver && target->EventsLive()) target->OnDragOver(target, this, x, y, TDragState::dsDragMove, accepted);
        if (accepted && target->OnDragDrop && target->EventsLive()) target->OnDragDrop(target, this, x, y);
      } catch (...) {
        // A failed drop still ends the drag and releases the button, or the press handler's timer
        // would run on and start a drag nobody holds.
        accepted = false;
        error = std::current_exception();
      }
    }
    // A refused or failed drop reports a null target to OnEndDrag.
    FinishDrag(accepted ? target : nullptr, x, y);
  }
  if (OnMouseUp && EventsLive()) OnMouseUp(this, TMouseButton::mbLeft, 0, own.X, own.Y);
  // Thrown again once the drag is over and OnMouseUp has been heard, so the caller learns of the
  // failure and the grid is not left dragging.
  if (error) std::rethrow_exception(error);
  return accepted;
}

void TDBGrid::BeginDrag() {
  if (dragging_) return;
  dragging_ = true;
  Changed(TProp::State);
}

void TDBGrid::EndDrag(bool drop) {
  if (dragging_) FinishDrag(drop ? this : nullptr, 0, 0);
}

void TDBGrid::FinishDrag(TComponent* target, int x, int y) {
  // Cleared before OnEndDrag runs, so a handler that calls EndDrag again does not end the drag
  // twice.
  dragging_ = false;
  Changed(TProp::State);
  if (OnEndDrag && EventsLive()) OnEndDrag(this, target, x, y);
}

void TDBGrid::UserDblClickCell(int row, TGridColumn* column) {
  Application().RunUserAction(this, [&] {
    UserClickCell(row, column);
    // A double click on a group row opens or closes it and is not passed on to OnDblClick.
    if (IsGroupRow(row)) {
      SetGroupExpanded(row, !GroupExpanded(row));
      return;
    }
    if (OnDblClick && EventsLive()) OnDblClick(this);
  });
}

void TDBGrid::UserHeaderClick(TGridColumn* column, TShiftState shift) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !column) return;
    const TRect r = HeaderRect(column);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    if (OnMouseDown && EventsLive()) OnMouseDown(this, TMouseButton::mbLeft, shift, x, y);
    HeaderClicked(column, shift);
    if (OnMouseUp && EventsLive()) OnMouseUp(this, TMouseButton::mbLeft, shift, x, y);
  });
}

void TDBGrid::UserGroupPanelClick(TGridColumn* column) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !column || column->groupIndex_ < 0) return;
    const TRect r = GroupPanelButtonRect(column);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    if (OnMouseDown && EventsLive()) OnMouseDown(this, TMouseButton::mbLeft, 0, x, y);
    if (AllowSort && column->Sortable) {
      // A grouped column without a sort order already goes ascending in EnsureIndex, so the first
      // click turns it descending.
      column->SetSortOrder(column->sortOrder_ == TSortOrder::soDescending ? TSortOrder::soAscending
                                                                          : TSortOrder::soDescending);
      Changed(TProp::Sort, column);
      if (OnSortChanged && EventsLive()) OnSortChanged(*this, column);
    }
    if (OnMouseUp && EventsLive()) OnMouseUp(this, TMouseButton::mbLeft, 0, x, y);
  });
}

void TDBGrid::HeaderClicked(TGridColumn* column, TShiftState shift) {
  {
    if (OnHeaderClick && EventsLive()) OnHeaderClick(*this, column);
    if (!AllowSort || !column->Sortable) return;
    // An unsorted column goes ascending first and each further click turns the order; a click does
    // not lead back to unsorted.
    TSortOrder next = column->sortOrder_ == TSortOrder::soAscending ? TSortOrder::soDescending : TSortOrder::soAscending;
    int focusedData = FocusedDataRow();
    BeginUpdate();
    // A plain click leaves this column as the one sorted, apart from grouped columns, whose order
    // arranges the groups. Shift with MultiSort adds it behind the others.
    if (!(shift & ssShift) || !MultiSort)
      for (TGridColumn* c : columns_)
        if (c != column && c->groupIndex_ < 0) c->SetSortOrder(TSortOrder::soNone);
    column->SetSortOrder(next);
    EndUpdate();
    // The focused record keeps the focus at its new place.
    int row = ViewRowOf(Bound() ? DataSet()->CurrentIndex() : focusedData);
    if (row >= 0) {
      focusedRow_ = row;
      MakeRowVisible(row);
    }
    Changed(TProp::Sort, column);
    if (OnSortChanged && EventsLive()) OnSortChanged(*this, column);
  }
}

void TDBGrid::UserScroll(int topRow) {
  Application().RunUserAction(this, [&] { SetTopRow(topRow); });
}

void TDBGrid::UserExpandGroup(int row) {
  Application().RunUserAction(this, [&] {
    // The handler is told before the group opens, while the row numbers are still those it sees on
    // screen.
    if (OnGroupExpand && EventsLive()) OnGroupExpand(*this, nullptr, row, true);
    SetGroupExpanded(row, true);
  });
}

void TDBGrid::UserCollapseGroup(int row) {
  Application().RunUserAction(this, [&] {
    if (OnGroupExpand && EventsLive()) OnGroupExpand(*this, nullptr, row, false);
    SetGroupExpanded(row, false);
  });
}

void TDBGrid::UserSetFilter(TGridColumn* column, const std::string& text) {
  Application().RunUserAction(this, [&] {
    FocusForUser();
    SetFilterText(column, text);
  });
}

void TDBGrid::UserEditCell(const std::string& text) {
  Application().RunUserAction(this, [&] {
    TGridColumn* column = FocusedColumn();
    int d = FocusedDataRow();
    // A row being appended has no place among the rows yet but is the one the user types into.
    if (!EnabledChain() || !column || (d < 0 && !Appending()) || ReadOnly || column->ReadOnly) return;
    bool allow = true;
    if (OnEditing && EventsLive()) OnEditing(*this, column, allow);
    if (!allow) return;
    FocusForUser();
    // For a row being inserted d is -1; WriteCellText then goes through the field, which needs no
    // row number.
    WriteCellText(column, d, text);
    PostEditedRow(false);  // a value chosen for the cell is the whole of its edit
  });
}

void TDBGrid::WriteCellText(TGridColumn* column, int dataRow, const std::string& typed) {
  std::string text = typed;
  // With "Red" in the list, typing "red" stores "Red" and "reddish" is ignored. Empty text passes,
  // so that the cell can be cleared.
  if (column->PickListOnly && !text.empty()) {
    // Only a value of the list is taken, spelt as the list spells it.
    auto it = std::find_if(column->PickList.begin(), column->PickList.end(),
                           [&](const std::string& v) { return base::SameText(v, text); });
    if (it == column->PickList.end()) return;
    text = *it;
  }
  if (db::TField* f = column->Field()) {
    db::TDataSet* ds = DataSet();
    if (f->ReadOnly || !ds->CanModify()) return;
    // The dataset is put in edit mode here if the source's AutoEdit allows it; otherwise the text
    // is dropped without a message.
    if (!ds->IsEditing()) {
      if (!DataSource()->AutoEdit) return;
      ds->Edit();
    }
    f->SetText(text);
  } else if (!DataSource()) {
    SetValue(dataRow, column, text);
  }
}

// ---- the in-place editor

int TDBGrid::ColumnLeft(const TGridColumn* column) const {
  constexpr int indicatorWidth = 12;
  // With the 12 pixel indicator, a first column of 50 puts the second at 62. A null column matches
  // none, so the answer is then the right edge of the last shown column, which CellAt relies on.
  int x = ShowIndicator ? indicatorWidth : 0;
  for (const TGridColumn* c : columns_) {
    if (c == column) break;
    if (c->visible_) x += c->width_;
  }
  return x;
}

int TDBGrid::RowTop(int row) const {
  // With just a 20 pixel header, rows of 20 and the top at 5, row 7 starts at 60. Rows above the
  // top row come out above the first one's place.
  return (ShowGroupPanel ? GroupPanelHeight : 0) + (ShowHeader ? HeaderHeight : 0) + (filterRow_ ? RowHeight : 0) + (row - topRow_) * RowHeight;
}

TRect TDBGrid::CellRect(int row, const TGridColumn* column) const {
  const int x = ColumnLeft(column), y = RowTop(row);
  return {x, y, x + (column ? column->width_ : 0), y + RowHeight};
}

bool TDBGrid::CellAt(int x, int y, int& row, TGridColumn*& column) const {
  row = -1;
  column = nullptr;
  for (TGridColumn* c : columns_) {
    if (!c->visible_) continue;
    const TRect r = CellRect(topRow_, c);
    if (x >= r.Left && x < r.Right) {
      column = c;
      break;
    }
  }
  const int top = RowTop(topRow_);
  // A point over the indicator gives a row with a null column; one right of the last column, or
  // above the rows, is no cell at all.
  if (x < 0 || y < top || (!column && x >= ColumnLeft(nullptr))) return false;
  const int offset = (y - top) / std::max(1, RowHeight);
  // A row cut off by the bottom edge is not hit, because VisibleRowCount takes in full rows alone.
  if (offset >= VisibleRowCount()) return false;
  // Reading rows on demand fills the grid's cache; what it shows does not change.
  if (!const_cast<TDBGrid*>(this)->RowExists(topRow_ + offset)) return false;
  row = topRow_ + offset;
  return true;
}

TRect TDBGrid::HeaderRect(const TGridColumn* column) const {
  const int x = ColumnLeft(column), y = ShowGroupPanel ? GroupPanelHeight : 0;
  return {x, y, x + (column ? column->width_ : 0), y + (ShowHeader ? HeaderHeight : 0)};
}

TRect TDBGrid::FooterRect(const TGridColumn* column) const {
  const int x = ColumnLeft(column), y = Height() - (ShowFooter ? FooterHeight : 0);
  return {x, y, x + (column ? column->width_ : 0), Height()};
}

TRect TDBGrid::GroupPanelButtonRect(const TGridColumn* column) const {
  if (!ShowGroupPanel || !column || column->groupIndex_ < 0) return {};
  constexpr int margin = 4;
  // With buttons 100 wide the first starts at 4 and the second at 108.
  const int x = margin + column->groupIndex_ * (GroupPanelButtonWidth + margin);
  return {x, margin, x + GroupPanelButtonWidth, GroupPanelHeight - margin};
}

TGridHitInfo TDBGrid::HitTest(int x, int y) const {
  TGridHitInfo hit;
  auto columnAt = [&](int px) -> TGridColumn* {
    for (TGridColumn* c : columns_)
      if (c->visible_ && px >= ColumnLeft(c) && px < ColumnLeft(c) + c->width_) return c;
    return nullptr;
  };
  // The bands are tested from the outside in: panel, header and footer come before the rows, so a
  // row that reaches under the footer is not hit there. A point in the filter row lies above the
  // first row, so CellAt refuses it and the hit keeps its default kind.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return hit;
  if (ShowGroupPanel && y < GroupPanelHeight) {
    hit.Kind = TGridHitKind::htGroupPanel;
    for (TGridColumn* c : GroupedColumns()) {
      const TRect r = GroupPanelButtonRect(c);
      if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
        hit.Kind = TGridHitKind::htGroupPanelColumn;
        hit.Column = c;
      }
    }
    return hit;
  }
  const int headerTop = ShowGroupPanel ? GroupPanelHeight : 0;
  if (ShowHeader && y < headerTop + HeaderHeight) {
    hit.Column = columnAt(x);
    if (hit.Column) hit.Kind = TGridHitKind::htHeader;
    return hit;
  }
  if (ShowFooter && y >= Height() - FooterHeight) {
    hit.Column = columnAt(x);
    if (hit.Column) hit.Kind = TGridHitKind::htFooter;
    return hit;
  }
  int row = -1;
  TGridColumn* column = nullptr;
  if (!CellAt(x, y, row, column)) return hit;
  hit.Row = row;
  hit.Column = column;
  switch (const_cast<TDBGrid*>(this)->Row(row).Kind) {
    case TGridRowKind::rkGroup: hit.Kind = TGridHitKind::htGroupRow; break;
    case TGridRowKind::rkGroupFooter: hit.Kind = TGridHitKind::htGroupFooter; break;
    default: hit.Kind = TGridHitKind::htCell; break;
  }
  return hit;
}

void TDBGrid::ShowCustomization(bool show) {
  // Showing it again brings back a box the user closed on screen.
  if (!show && !customizing_) return;
  customizing_ = show;
  Notify(TProp::Columns);
  if (OnCustomizationChanged && EventsLive()) OnCustomizationChanged(this);
}

std::vector<TGridColumn*> TDBGrid::CustomizationColumns() const {
  std::vector<TGridColumn*> hidden;
  for (TGridColumn* c : columns_)
    if (!c->visible_) hidden.push_back(c);
  return hidden;
}

void TDBGrid::UserShowFromCustomization(TGridColumn* column) {
  Application().RunUserAction(this, [&] {
    if (customizing_ && column && !column->visible_) column->SetVisible(true);
    if (OnCustomizationChanged && EventsLive()) OnCustomizationChanged(this);
  });
}

TPoint TDBGrid::CellCentre(int row, const TGridColumn* column) const {
  // A null column stands for the first one shown; with none shown, the point lies at the right
  // edge of the column area.
  if (!column)
    for (const TGridColumn* c : columns_)
      if (c->visible_) {
        column = c;
        break;
      }
  const TRect r = CellRect(row, column);
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

TPoint TDBGrid::ReleasePoint(int row) {
  if (row >= 0) return CellCentre(row, nullptr);
  // A negative row means the empty space under the rows: with the top at 10 and 4 rows showing, it
  // is the place of row 14.
  return CellCentre(topRow_ + static_cast<int>(VisibleRows().size()), nullptr);
}

bool TDBGrid::Appending() const { return Bound() && DataSet()->State() == db::TDataSetState::dsInsert; }

bool TDBGrid::ShowEditor() {
  TGridColumn* column = FocusedColumn();
  const int d = FocusedDataRow();
  // The row being appended is edited through its fields, even in a table that had no rows before.
  if (!EnabledChain() || !column || (d < 0 && !Appending()) || ReadOnly || column->ReadOnly) return false;
  // An editor already open on this cell is left as it is, with the text typed so far.
  if (editorColumn_ == column && editorRow_ == focusedRow_) return true;
  HideEditor();
  bool allow = true;
  if (OnEditing && EventsLive()) OnEditing(*this, column, allow);
  if (!allow) return false;
  db::TField* field = column->Field();
  if (field && (field->ReadOnly || !DataSet()->CanModify())) return false;
  // One editor is made on first use and then moved from cell to cell, so its handlers read
  // editorColumn_ at the time they run and do not capture a column.
  if (!editor_) {
    editor_ = new TGridCellEdit(this);
    editor_->SetParent(this);
    editor_->Hide();
    editor_->OnChange = [this](TComponent*) {
      // Text set by the grid itself is not typing and must not be written back. editorColumn_ is
      // tested again after WriteEditorText, because a field handler may have closed the cell in
      // the meantime.
      if (syncingEditor_ || !editorColumn_) return;
      if (editorColumn_->WriteWhileTyping) WriteEditorText();
      if (editorColumn_ && editorColumn_->OnEditorChange && EventsLive()) editorColumn_->OnEditorChange(*editorColumn_, *editor_);
    };
    editor_->OnKeyDown = [this](TComponent*, int& key, TShiftState shift) {
      if (key == vk::Tab) {
        // Moving the column closes the editor and writes its text, as leaving the cell does.
        key = 0;
        if (TGridColumn* to = TabColumn(shift & ssShift)) {
          SetFocusedColumn(to);
          PostEditedRow(false);
        }
        return;
      }
      if (key != vk::Return && key != vk::Escape) return;
      const bool enter = key == vk::Return;
      key = 0;
      // Enter writes the text and may save the row; Escape drops it. The key was cleared first, so
      // it does not go on to other handlers.
      CloseEditor(enter);
      if (enter) PostEditedRow(false);
    };
    editor_->OnExit = [this](TComponent*) {
      if (!IsDestroying()) HideEditor();
    };
  }
  editorColumn_ = column;
  editorRow_ = focusedRow_;
  const TRect r = CellRect(focusedRow_, column);
  editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // SetText may fire OnChange; the flag keeps loading the cell from counting as typing.
  syncingEditor_ = true;
  editor_->SetText(field ? field->Text() : CellText(focusedRow_, column));
  syncingEditor_ = false;
  // Kept so that closing without writing can put back what WriteWhileTyping has already stored in
  // the field.
  editorStart_ = field ? field->Value() : base::Variant();
  // Each cell's editor starts in the grid's colour and style of text, whatever a screen made of them before.
  TFont font = editor_->Font();
  font.Color = Font().Color;
  font.Style = Font().Style;
  editor_->SetFont(font);
  editor_->SelectAll();
  editor_->Show();
  return true;
}

void TDBGrid::HideEditor() { CloseEditor(true); }

void TDBGrid::PostEditedRow(bool inserts) {
  if (!PostEditsAsEnded || !Bound()) return;
  db::TDataSet* ds = DataSet();
  // Nothing is posted unless the dataset is in edit with something changed, so callers can ask
  // after every cell. With inserts false a row being inserted is left unsaved.
  if (!ds->Active() || !ds->IsEditing() || !ds->Modified()) return;
  if (!inserts && ds->State() == db::TDataSetState::dsInsert) return;
  ds->Post();
}

void TDBGrid::DoExitDefault() {
  // A form being taken down loses its focus without a person leaving anything.
  for (const TControl* c = this; c; c = c->Parent())
    if (c->IsDestroying()) return;
  CloseEditor(true);
  // A row being inserted waits for a move to another row or the screen's own save, which may refuse it or
  // drop it while it is incomplete.
  PostEditedRow(false);
}

void TDBGrid::WriteEditorText() {
  db::TField* field = editorColumn_->Field();
  const std::string text = editor_->Text();
  // Text equal to the field's writes nothing and so does not put the dataset in edit. An inserted
  // row is allowed through without a place among the rows.
  if (!field || text == field->Text() || (!Appending() && (editorRow_ < 0 || !RowExists(editorRow_)))) return;
  // The editor's own text is going in: the field's change must not write it back in its own form.
  syncingEditor_ = true;
  try {
    WriteCellText(editorColumn_, Appending() ? -1 : DataRowOf(editorRow_), text);
  } catch (const std::exception&) {
    // A number half typed ("-", "1e") is not one yet; closing the editor writes, and refuses, what stands.
  }
  syncingEditor_ = false;
}

void TDBGrid::CloseEditor(bool write) {
  if (!editorColumn_) return;
  TGridColumn* column = editorColumn_;
  const int row = editorRow_;
  // Cleared before anything else: hiding the editor and moving the focus can run its exit handler,
  // which calls back into this method and must find it closed. The column, row and text are kept
  // in locals for the rest.
  editorColumn_ = nullptr;
  editorRow_ = -1;
  const std::string text = editor_->Text();
  // The focus goes back to the grid with the editor, so that its keys reach the grid again.
  const bool hadFocus = editor_->Focused();
  editor_->Hide();
  if (hadFocus && !IsDestroying() && CanFocus()) SetFocus();
  db::TField* field = column->Field();
  if (!write) {
    // What the typing wrote as it went is taken back with the rest of it.
    if (column->WriteWhileTyping && field && DataSet()->IsEditing() && !(field->Value() == editorStart_))
      field->SetValue(editorStart_);
    return;
  }
  if (field && Appending()) {
    if (text != field->Text()) WriteCellText(column, -1, text);
  } else {
    if (row < 0 || !RowExists(row)) return;
    // Unchanged text is not written, so opening a cell and leaving it does not put the record in
    // edit.
    if (text != (field ? field->Text() : CellText(row, column))) WriteCellText(column, DataRowOf(row), text);
  }
  // Heard after the text has been dealt with; an editor closed without writing has returned above
  // and is not reported.
  if (OnEditorClosed && !IsDestroying()) OnEditorClosed(*this, *column);
}

void TDBGrid::FieldChanged(db::TField* field) {
  // Takes up a value that code gave to the field of the open cell. While the editor's own text is
  // being written, syncingEditor_ keeps the field's form from replacing it under the user's
  // typing.
  if (!editorColumn_ || syncingEditor_ || !field || field != editorColumn_->Field() || editor_->Text() == field->Text())
    return;
  syncingEditor_ = true;
  editor_->SetText(field->Text());
  syncingEditor_ = false;
}

void TDBGrid::UserTypeInCell(const std::string& text) {
  Application().RunUserAction(this, [&] {
    if (InplaceEditor()) {
      editor_->UserType(text);
      return;
    }
    // The keys that would open the cell go to the grid's key press handler first: what it drops opens nothing.
    std::string kept;
    for (char32_t ch : Utf8Decode(text)) {
      if (OnKeyPress && EventsLive()) OnKeyPress(this, ch);
      if (ch) kept += Utf8Encode(ch);
    }
    if (kept.empty() || !ShowEditor()) return;
    // These characters went to OnKeyPress above. The flag must come down on a failure as well, or
    // the handler would miss everything typed later.
    keysHeard_ = true;
    try {
      editor_->UserType(kept);
    } catch (...) {
      keysHeard_ = false;
      throw;
    }
    keysHeard_ = false;
  });
}

// A pick changes the cell's editor as typing does, so the column hears it before the value is written.
void TDBGrid::UserPickInCell(const std::string& text) {
  Application().RunUserAction(this, [&] {
    if (!InplaceEditor() && !ShowEditor()) return;
    editor_->SetText(text);
    CloseEditor(true);
    PostEditedRow(false);
  });
}

void TDBGrid::UserToggleCheck() {
  Application().RunUserAction(this, [&] {
    TGridColumn* column = FocusedColumn();
    int d = FocusedDataRow();
    // The row being appended is ticked through its field, as it is typed into.
    const bool appending = d < 0 && Appending();
    if (!column || column->Kind != TColumnKind::ckCheck || (d < 0 && !appending) || ReadOnly || column->ReadOnly)
      return;
    db::TField* f = column->Field();
    base::Variant v = appending ? (f ? f->Value() : base::Variant::Null()) : RawValue(d, column);
    if (f && f->DataType() == db::TFieldType::ftBoolean) {
      db::TDataSet* ds = DataSet();
      if (!ds->IsEditing()) ds->Edit();
      // An empty value counts as false, so the first tick makes it true.
      f->SetAsBoolean(!(v.IsNullOrEmpty() ? false : v.AsBoolean()));
    } else {
      // Writes the column's checked or unchecked value as a typed one would be, so OnEditing may
      // refuse it and the pick list rule applies.
      UserEditCell(column->IsChecked(v) ? column->UncheckedValue : column->CheckedValue);
    }
    // A tick is the whole edit of its cell: the row takes it at once.
    PostEditedRow(false);
  });
}

void TDBGrid::UserClickCellButton(int buttonIndex) {
  Application().RunUserAction(this, [&] {
    TGridColumn* column = FocusedColumn();
    if (!column || !EnabledChain()) return;
    FocusForUser();
    if (column->OnButtonClick && EventsLive()) column->OnButtonClick(*column, buttonIndex);
  });
}

void TDBGrid::UserResizeColumn(TGridColumn* column, int width) {
  Application().RunUserAction(this, [&] {
    if (column && column->Sizable) column->SetWidth(width);
    // A refused width goes back to the header that showed it.
    if (column && !column->Sizable) ColumnChanged(column, TProp::Columns);
  });
}

void TDBGrid::UserMoveColumn(TGridColumn* column, int index) {
  Application().RunUserAction(this, [&] {
    // The column that now holds the target place must be movable too, which keeps fixed columns
    // where they are. An index out of range skips that test because SetIndex brings it into range.
    if (column && column->Movable && (index < 0 || index >= ColumnCount() || columns_[static_cast<size_t>(index)]->Movable)) {
      column->SetIndex(index);
      if (OnEndDragHeader && EventsLive()) OnEndDragHeader(*this, column);
    } else if (column)
      ColumnChanged(column, TProp::Columns);
  });
}

void TDBGrid::UserGroupBy(TGridColumn* column, int groupIndex) {
  Application().RunUserAction(this, [&] {
    if (!column) return;
    column->SetGroupIndex(groupIndex);
    if (Bound()) {
      int row = ViewRowOf(DataSet()->CurrentIndex());
      // Grouping gives the shown rows new numbers, so the focus is looked up again from the
      // current record; if that lies in a closed group, the first row takes it.
      focusedRow_ = row >= 0 ? row : 0;
    }
    Notify(TProp::Group);
  });
}

}  // namespace ui
