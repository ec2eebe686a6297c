/*
 * Turns a list of column definitions into the live columns of a grid or the rows of an inspector,
 * and offers helpers that build columns straight from a dataset or a select list. Definitions are
 * added and adjusted first; ApplyToGrid then rebuilds the grid from them in one pass, so later
 * changes to a definition show only after another call. The remaining functions deal with stored
 * field lists: they parse them, look up a table's real columns and refuse names that are not plain
 * columns, which matters because those names end up in SELECT text.
 */
#include "core/ui/grid/grid_col_defs.h"

#include <algorithm>
#include <cctype>

#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/select_builder.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

// The decimals argument is ignored and a null definition is skipped. Once NumDispFmt is non-blank,
// ApplyToGrid makes the column a currency column unless check values or an explicit kind decide
// first.
void SetComponentDisplayFormat(TGridColDef* def, int, const std::string& format) {
  if (def) def->NumDispFmt = format;
}

// Passing false clears whatever pair is set, so it also removes an A/I pair or a custom one.
void TGridColDef::SetTFBoolean(bool value) {
  if (value)
    SetCheckValues("T", "F");
  else
    ClearCheckValues();
}

void TGridColDef::SetIABoolean(bool value) {
  if (value)
    SetCheckValues("A", "I");
  else
    ClearCheckValues();
}

// Values are trimmed before storing, and HasCheckValues needs both to be non-empty: "Y" with a
// blank second value does not count as a check column.
void TGridColDef::SetCheckValues(const std::string& checked, const std::string& unchecked) {
  checked_ = base::Trim(checked);
  unchecked_ = base::Trim(unchecked);
}

void TGridColDef::ClearCheckValues() {
  checked_.clear();
  unchecked_.clear();
}

// The field name goes through the virtual accessors, so a derived definition that overrides them
// keeps control of it. A new public field must be added here as well, or copies lose it.
void TGridColDef::Assign(const TGridColDef& source) {
  Tag = source.Tag;
  SetFieldName(source.FieldName());
  Caption = source.Caption;
  ColWidth = source.ColWidth;
  Visible = source.Visible;
  OverrideAlignment = source.OverrideAlignment;
  OnDrawCell = source.OnDrawCell;
  NumDispFmt = source.NumDispFmt;
  SummaryFooterType = source.SummaryFooterType;
  DeciFormatType = source.DeciFormatType;
  Sorted = source.Sorted;
  GroupIndex = source.GroupIndex;
  Include = source.Include;
  ColumnKind = source.ColumnKind;
  checked_ = source.checked_;
  unchecked_ = source.unchecked_;
}

// NewItem lets a derived collection supply its own definition type. The collection owns the item;
// the returned pointer stays valid while others are added, because only the owning pointers move
// when the vector grows.
TGridColDef* TGridColDefs::Add() {
  items_.push_back(NewItem());
  return items_.back().get();
}

TGridColDef* TGridColDefs::AddColumn(const std::string& fieldName, const std::string& caption) {
  return AddColumnWithVisibility(fieldName, caption, true);
}

TGridColDef* TGridColDefs::AddColumnWithVisibility(const std::string& fieldName, const std::string& caption,
                                                   bool visible) {
  TGridColDef* def = Add();
  def->SetFieldName(fieldName);
  def->Caption = caption;
  def->Visible = visible;
  return def;
}

int TGridColDefs::IndexOf(const TGridColDef* def) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == def) return static_cast<int>(i);
  return -1;
}

// Case and outer blanks are ignored on both sides. With duplicate field names the first definition
// wins, so the setters below reach only that one.
TGridColDef* TGridColDefs::FindColumn(const std::string& fieldName) const {
  const std::string wanted = base::Trim(fieldName);
  for (const auto& item : items_)
    if (base::SameText(base::Trim(item->FieldName()), wanted)) return item.get();
  return nullptr;
}

void TGridColDefs::SetColumnVisible(const std::string& fieldName, bool visible) {
  if (TGridColDef* def = FindColumn(fieldName)) def->Visible = visible;
}

// An unknown field is ignored, which also guarantees at least one item for the clamp. The position
// is the index after the move: with A, B, C, D, moving A to 2 first leaves B, C, D and then gives
// B, C, A, D. Position 9 would be clamped to 3.
void TGridColDefs::SetColumnIndex(const std::string& fieldName, int position) {
  const int from = IndexOf(FindColumn(fieldName));
  if (from < 0) return;
  const int to = std::clamp(position, 0, Count() - 1);
  auto item = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

void TGridColDefs::SetColumnCaption(const std::string& fieldName, const std::string& caption) {
  if (TGridColDef* def = FindColumn(fieldName)) def->Caption = caption;
}

namespace {

ui::TAlignment AlignmentOf(TOverrideAlignment a) {
  switch (a) {
    case TOverrideAlignment::toaRightJustify: return ui::TAlignment::taRightJustify;
    case TOverrideAlignment::toaCenter: return ui::TAlignment::taCenter;
    default: return ui::TAlignment::taLeftJustify;
  }
}

}  // namespace

// Everything up to EndUpdate runs inside one grid update. A failure halfway ends the update and is
// rethrown, leaving the columns built so far in place.
void TGridColDefs::ApplyToGrid(db::TDataSet* dataSet, ui::TDBGrid& grid) {
  std::vector<ui::TGridColumn*> bestFit;
  bool anyGrouped = false, sortOpened = false;
  grid.BeginUpdate();
  try {
    grid.ClearColumns();
    // The default summary items are fetched just below, so a default group is added first if the
    // grid has none. Clearing those items keeps a second ApplyToGrid from adding to the summaries
    // of the first.
    bool hasDefault = false;
    for (ui::TGridSummaryGroup& group : grid.SummaryGroups) hasDefault = hasDefault || group.Default;
    if (!hasDefault) {
      ui::TGridSummaryGroup& group = grid.SummaryGroups.emplace_back();
      group.Name = "Default";
      group.Default = true;
    }
    TDxGridUtil::GetDefaultSummaryItems(grid).clear();
    grid.AutoWidth = AutoWidth;
    const std::string key = base::Trim(KeyFieldName);
    // A key the dataset does not have is dropped, which turns sorting off too. Without a dataset
    // the key cannot be checked and is taken as given.
    grid.KeyFieldName = (dataSet && !dataSet->FindField(key)) ? std::string() : key;
    // Sorting in the grid needs every row loaded, which only a keyed grid does.
    const bool loadAll = !grid.KeyFieldName.empty();
    grid.AllowSort = loadAll;
    grid.MultiSort = loadAll;

    // SETUP is read again only when a definition asks for its decimals.
    core::TDecimalSettingsObj* decimals = nullptr;
    // Stops at the first definition that wants decimals; the one settings object then serves all
    // columns. It stays null when none does, and the format step below is skipped.
    for (int i = 0; i < Count() && !decimals; ++i)
      if (GetItem(i)->DeciFormatType != TDeciFormatType::dftNone) decimals = &core::LoadDecimalSettings();

    for (int i = 0; i < Count(); ++i) {
      TGridColDef& def = *GetItem(i);
      ui::TGridColumn* column = nullptr;
      if (def.Include) {
        // The kind is chosen in order: explicit kind, then check values, then number format. A
        // definition with T/F values and the format "0.00" therefore becomes a check column and is
        // refused by the test below.
        std::optional<ui::TColumnKind> kind = def.ColumnKind;
        if (!kind && def.HasCheckValues()) kind = ui::TColumnKind::ckCheck;
        if (!kind && !base::Trim(def.NumDispFmt).empty()) kind = ui::TColumnKind::ckCurrency;
        // Otherwise the grid's own kind for the field (CreateColumn chooses it).
        const bool fieldKind = !kind && dataSet && dataSet->FindField(def.FieldName());
        if (kind || fieldKind) {
          if (kind && !base::Trim(def.NumDispFmt).empty() && *kind != ui::TColumnKind::ckCurrency)
            throw core::EVyxError("Column " + def.FieldName() + ": a display format needs a currency column");
          column = grid.CreateColumn(def.FieldName(), def.Caption);
          if (kind) column->Kind = *kind;
          // Excluded definitions leave gaps, so the definition's index can run past the columns
          // built. If definition 2 of 0 to 3 is skipped, definition 3 finds three columns and gets
          // index min(3, 2) = 2.
          column->SetIndex(std::min(i, grid.ColumnCount() - 1));
          // The header follows the column's alignment at first; a check column centres it, and an
          // explicit override, applied last, replaces both.
          column->HeaderAlignment = column->Alignment;
          column->SetVisible(def.Visible);
          column->ReadOnly = true;
          if (column->Kind == ui::TColumnKind::ckCheck && def.HasCheckValues()) {
            column->CheckedValue = def.CheckedValue();
            column->UncheckedValue = def.UncheckedValue();
            column->HeaderAlignment = ui::TAlignment::taCenter;
          }
          if (def.OverrideAlignment != TOverrideAlignment::toaNone) {
            column->Alignment = AlignmentOf(def.OverrideAlignment);
            column->HeaderAlignment = column->Alignment;
          }
          if (!base::Trim(def.NumDispFmt).empty()) column->DisplayFormat = def.NumDispFmt;
          // Columns without a width are only noted here and measured after EndUpdate, when the
          // whole grid has been built.
          if (def.ColWidth < 1)
            bestFit.push_back(column);
          else
            column->SetWidth(def.ColWidth);
          column->OnCustomDrawCell = def.OnDrawCell;
          // One column with a summary is enough to show the footers for the whole grid. They are
          // not switched off here when no definition has a summary.
          if (def.SummaryFooterType != ui::TSummaryKind::skNone) {
            grid.ShowFooter = true;
            grid.ShowGroupFooters = true;
            column->FooterKind = def.SummaryFooterType;
            if (!base::Trim(def.NumDispFmt).empty()) column->FooterFormat = def.NumDispFmt;
            TDxGridUtil::SetSummaryItemKind(grid, *column, def.SummaryFooterType, base::Trim(def.NumDispFmt));
          }
          // A grouped column is hidden as a column, and its sort order is set before it joins the
          // group. Setting sortOpened makes it count as the first sort for the columns that
          // follow.
          if (def.GroupIndex != -1) {
            sortOpened = true;
            column->SetVisible(false);
            if (def.Sorted != ui::TSortOrder::soNone) column->SetSortOrder(def.Sorted);
            column->SetGroupIndex(def.GroupIndex);
            anyGrouped = true;
          } else if (def.Sorted != ui::TSortOrder::soNone) {
            // Without multi-sort only the first sorted definition takes effect: if definitions 1
            // and 4 both ask for a sort, 4 is ignored.
            if (!sortOpened || grid.MultiSort) column->SetSortOrder(def.Sorted);
            sortOpened = true;
          }
          // Runs after NumDispFmt has been applied, so what the decimal settings put on the column
          // is not overwritten by it.
          if (decimals) {
            switch (def.DeciFormatType) {
              case TDeciFormatType::dftUnitCost: decimals->SetUnitCostDisplayFormat(column); break;
              case TDeciFormatType::dftUnitPrice: decimals->SetUnitPriceDisplayFormat(column); break;
              case TDeciFormatType::dftQty: decimals->SetInvQtyDisplayFormat(column); break;
              case TDeciFormatType::dftCurrency: decimals->SetHomeCurrencyFormat(column); break;
              case TDeciFormatType::dftNone: break;
            }
          }
          column->PropertiesChanged();
        }
      }
      // Runs for excluded definitions too, and still inside the update, before any best-fit width
      // is known.
      if (OnColumnCreated) OnColumnCreated(def, column);
    }
  } catch (...) {
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
  // Mode 0 shows the panel and mode 2 follows the grouping; any other value hides it.
  grid.ShowGroupPanel = GroupPanelMode == 0 || (GroupPanelMode == 2 && anyGrouped);
  if (anyGrouped) grid.FullExpand();
  for (ui::TGridColumn* column : bestFit) grid.BestFit(column);
}

// Check values win over a number format, as in ApplyToGrid, but an explicit ColumnKind plays no
// part. A blank caption leaves the row's caption unset.
void TGridColDefs::ApplyToInspector(db::TDataSet& dataSet, ui::TInspector& inspector) {
  inspector.ClearRows();
  for (int i = 0; i < Count(); ++i) {
    const TGridColDef& def = *GetItem(i);
    if (!dataSet.FindField(def.FieldName())) continue;
    ui::TInspectorRow row;
    row.Name = def.FieldName();
    row.FieldName = def.FieldName();
    if (def.HasCheckValues()) {
      row.Kind = ui::TInspectorRowKind::irCheck;
      row.CheckedValue = def.CheckedValue();
      row.UncheckedValue = def.UncheckedValue();
    } else if (!base::Trim(def.NumDispFmt).empty()) {
      row.Kind = ui::TInspectorRowKind::irCurrency;
    }
    if (!def.Caption.empty()) row.Caption = def.Caption;
    row.Visible = def.Visible;
    row.ReadOnly = true;
    row.DisplayFormat = def.NumDispFmt;
    inspector.AddRow(std::move(row));
  }
}

namespace {

// Keeps the dataset's controls quiet while the grid's columns are rebuilt.
class TControlsDisabled {
 public:
  // The destructor pairs the disable with an enable on every way out, exceptions included. Copying
  // is deleted because a copy would enable the controls a second time.
  explicit TControlsDisabled(db::TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~TControlsDisabled() { dataSet_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  db::TDataSet& dataSet_;
};

}  // namespace

// Without a dataset the existing columns are left as they are; they are cleared only once there is
// something to rebuild from.
int CreateDefaultGridColumns(ui::TDBGrid& grid) {
  db::TDataSet* dataSet = grid.DataSet();
  if (!dataSet) return 0;
  TControlsDisabled quiet(*dataSet);
  grid.ClearColumns();
  grid.CreateDefaultColumns();
  return grid.ColumnCount();
}

int CreateGridColumnsFromSelCols(ui::TDBGrid& grid, const core::TSelCols* selCols) {
  if (!selCols || selCols->Count() == 0) return CreateDefaultGridColumns(grid);
  db::TDataSet* dataSet = grid.DataSet();
  if (!dataSet) return 0;
  TControlsDisabled quiet(*dataSet);
  grid.ClearColumns();
  int count = 0;
  for (int i = 0; i < selCols->Count(); ++i) {
    const core::TSelCol& sel = selCols->GetColumn(i);
    const std::string alias = sel.GetAlias();
    // Columns are matched by alias, the name the field has in the result set. A select column with
    // no such field is skipped and not counted.
    if (!dataSet->FindField(alias)) continue;
    ui::TGridColumn* column = grid.CreateColumn(alias, sel.Caption);
    column->SetVisible(sel.Visible);
    column->ReadOnly = !sel.Editable;
    column->HeaderAlignment = column->Alignment;
    column->PropertiesChanged();
    ++count;
  }
  return count;
}

// The old contents are cleared before the names are checked, so after an exception the list holds
// only the items that came before the bad one.
void FillSelColsFromFieldList(core::TSelCols& selCols, const std::string& fieldList) {
  selCols.Clear();
  for (const auto& [field, caption] : SplitMasterListFields(fieldList)) {
    // The expressions become SELECT text: a stored list may name columns, nothing else.
    if (!IsPlainColumnName(field))
      throw core::EVyxError("Field Name " + field + ": This is not a column name.");
    selCols.AddColumn(field, {}, caption);
  }
}

bool IsPlainColumnName(const std::string& name) { return core::IsPlainIdentifier(name); }

void ReadMasterListFields(const std::string& listName, int& recBuffer, std::string& fieldList) {
  GetMasterListFields(listName, recBuffer, fieldList);
}

// Reads the column names from Firebird's system table, where unquoted names are stored in upper
// case; hence the upper-cased parameter. The trim removes the padding of the fixed-length name
// field.
std::vector<std::string> TableColumnNames(const std::string& table) {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL.SetText(
      "select trim(RDB$FIELD_NAME) as NAME from RDB$RELATION_FIELDS"
      " where RDB$RELATION_NAME = :TABLE_NAME order by RDB$FIELD_POSITION");
  q.ParamByName("TABLE_NAME").SetAsString(base::UpperCase(base::Trim(table)));
  q.Open();
  std::vector<std::string> names;
  for (; !q.Eof(); q.Next()) names.push_back(q.FieldByName("NAME").AsString());
  q.Close();
  return names;
}

// An unknown table yields no columns, so the first name given raises. An empty list of names
// passes.
void CheckFieldsAreColumns(const std::string& table, const std::vector<std::string>& fieldNames) {
  const std::vector<std::string> columns = TableColumnNames(table);
  for (const std::string& name : fieldNames) {
    // Column names only (in any case): anything else (expressions, quotes) would become SQL text.
    const std::string upper = base::UpperCase(base::Trim(name));
    if (std::find(columns.begin(), columns.end(), upper) == columns.end())
      throw core::EVyxError("Field Name " + name + ": This is not a column of table " +
                            base::UpperCase(table) + ".");
  }
}

}  // namespace coreui
