/*
 * Builds grid columns, keeps the default summary group in step with the columns' footers, and
 * finds or focuses cells under the mouse. The column builders go through one local helper and then
 * set what is special to their kind. Summary items are tied to columns by name alone, so the
 * lookups and RefreshSummaries must both take that name from SummaryItemName. Nothing is stored
 * here: the state lives in the grid passed in, and changes made in bulk are bracketed by update or
 * control locks.
 */
#include "core/ui/grid/dx_grid_util.h"

#include "platform/base/strings.h"

namespace coreui {

namespace {

// Sets what the kinds have in common. A caller that goes on to assign more fields calls
// PropertiesChanged again afterwards.
ui::TGridColumn* AddColumn(ui::TDBGrid& grid, ui::TColumnKind kind, bool visible) {
  ui::TGridColumn* column = grid.CreateColumn();
  column->Kind = kind;
  column->SetVisible(visible);
  column->PropertiesChanged();
  return column;
}

}  // namespace

ui::TGridColumn* TDxGridUtil::AddNumberColumn(ui::TDBGrid& grid, bool visible) {
  ui::TGridColumn* column = AddColumn(grid, ui::TColumnKind::ckText, visible);
  column->Alignment = ui::TAlignment::taRightJustify;
  column->HeaderAlignment = ui::TAlignment::taRightJustify;
  column->PropertiesChanged();
  return column;
}

ui::TGridColumn* TDxGridUtil::AddSpinColumn(ui::TDBGrid& grid) {
  ui::TGridColumn* column = AddColumn(grid, ui::TColumnKind::ckSpin, true);
  column->Alignment = ui::TAlignment::taRightJustify;
  column->MinValue = 0;
  column->MaxValue = 999999999;
  column->PropertiesChanged();
  return column;
}

ui::TGridColumn* TDxGridUtil::AddTextColumn(ui::TDBGrid& grid, bool visible) {
  return AddColumn(grid, ui::TColumnKind::ckText, visible);
}

ui::TGridColumn* TDxGridUtil::AddCheckColumn(ui::TDBGrid& grid, const std::string& checkedValue, bool visible,
                                             const std::string& uncheckedValue) {
  ui::TGridColumn* column = AddColumn(grid, ui::TColumnKind::ckCheck, visible);
  column->CheckedValue = checkedValue;
  column->UncheckedValue = uncheckedValue;
  column->HeaderAlignment = ui::TAlignment::taCenter;
  column->PropertiesChanged();
  return column;
}

// For fields that store a flag as the text T or F; AddOneZeroCheckColumn does the same for 1 and
// 0.
ui::TGridColumn* TDxGridUtil::AddTFCheckColumn(ui::TDBGrid& grid, bool visible) {
  return AddCheckColumn(grid, "T", visible, "F");
}

ui::TGridColumn* TDxGridUtil::AddOneZeroCheckColumn(ui::TDBGrid& grid, bool visible) {
  return AddCheckColumn(grid, "1", visible, "0");
}

std::string TDxGridUtil::SummaryItemName(const ui::TGridColumn& column) {
  return column.Name().empty() ? column.FieldName() : column.Name();
}

// Not a pure lookup: it adds a group to a grid without a default one, so FindSummaryItem can
// change the grid even when it returns null. With several groups marked default, the first one
// wins.
ui::TGridSummaryGroup& TDxGridUtil::GetDefaultSummaryGroup(ui::TDBGrid& grid) {
  for (ui::TGridSummaryGroup& group : grid.SummaryGroups)
    if (group.Default) return group;
  grid.BeginUpdate();
  ui::TGridSummaryGroup& group = grid.SummaryGroups.emplace_back();
  group.Name = "Default_Vyx";
  group.Default = true;
  grid.EndUpdate();
  return group;
}

std::deque<ui::TGridSummaryItem>& TDxGridUtil::GetDefaultSummaryItems(ui::TDBGrid& grid) {
  return GetDefaultSummaryGroup(grid).Items;
}

ui::TGridSummaryItem* TDxGridUtil::FindSummaryItem(ui::TDBGrid& grid, const std::string& columnName) {
  for (ui::TGridSummaryItem& item : GetDefaultSummaryItems(grid))
    if (item.ColumnName == columnName) return &item;
  return nullptr;
}

// Items is a deque, so adding at the end leaves references to earlier items valid, though not
// iterators. A new item has just its name set here; SetSummaryItemKind fills in the kind and
// format.
ui::TGridSummaryItem& TDxGridUtil::FindOrAddSummaryItem(ui::TDBGrid& grid, const std::string& columnName) {
  if (ui::TGridSummaryItem* item = FindSummaryItem(grid, columnName)) return *item;
  ui::TGridSummaryItem& item = GetDefaultSummaryItems(grid).emplace_back();
  item.ColumnName = columnName;
  return item;
}

// Leaving out format clears the format of both the item and the column's group footer.
void TDxGridUtil::SetSummaryItemKind(ui::TDBGrid& grid, ui::TGridColumn& column, ui::TSummaryKind kind,
                                     const std::string& format) {
  ui::TGridSummaryItem& item = FindOrAddSummaryItem(grid, SummaryItemName(column));
  item.Kind = kind;
  item.Format = format;
  column.GroupFooterKind = kind;
  column.GroupFooterFormat = format;
  column.PropertiesChanged();
}

// Works in two passes. The first sets the existing items, and the group footers of the columns
// they name, to skNone without removing any item, so an item whose column has lost its footer
// stays but sums nothing. The second sets the kind again from each column's FooterKind, adding
// items where needed.
bool TDxGridUtil::RefreshSummaries(ui::TDBGrid& grid) {
  bool any = false;
  grid.BeginUpdate();
  try {
    for (ui::TGridSummaryItem& item : GetDefaultSummaryItems(grid)) {
      item.Kind = ui::TSummaryKind::skNone;
      for (int i = 0; i < grid.ColumnCount(); ++i)
        if (SummaryItemName(*grid.Columns(i)) == item.ColumnName) {
          grid.Columns(i)->GroupFooterKind = ui::TSummaryKind::skNone;
          grid.Columns(i)->PropertiesChanged();
        }
    }
    for (int i = 0; i < grid.ColumnCount(); ++i) {
      ui::TGridColumn& column = *grid.Columns(i);
      if (column.FooterKind == ui::TSummaryKind::skNone) continue;
      // any is still false at the first column with a footer, so the grid is collapsed once at
      // most, and not at all when no column has one.
      if (!any) grid.FullCollapse();
      any = true;
      // The item keeps a format of its own (copied from a source grid, say); without one the column's
      // footer format serves.
      ui::TGridSummaryItem& item = FindOrAddSummaryItem(grid, SummaryItemName(column));
      const std::string format = item.Format.empty() ? column.FooterFormat : item.Format;
      SetSummaryItemKind(grid, column, column.FooterKind, format);
    }
    grid.ShowFooter = any;
    grid.ShowGroupFooters = any;
  } catch (...) {
    // Balances BeginUpdate before the exception travels on; otherwise the grid would stay locked
    // for updates.
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
  return any;
}

bool TDxGridUtil::IsNumberOrDateType(db::TFieldType type) {
  switch (type) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftLargeint:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime: return true;
    default: return false;
  }
}

bool TDxGridUtil::IsDateOrTimeType(db::TFieldType type) {
  return type == db::TFieldType::ftDate || type == db::TFieldType::ftTime || type == db::TFieldType::ftDateTime;
}

// True also when there is no value to read: no focused row, a focused row that is not a data row,
// or no column for fieldName.
bool TDxGridUtil::IsFocusedValueNull(ui::TDBGrid& grid, const std::string& fieldName) {
  const int row = grid.FocusedRow();
  if (row < 0 || grid.DataRowOf(row) < 0) return true;
  ui::TGridColumn* column = grid.ColumnByFieldName(fieldName);
  if (!column) return true;
  return grid.CellValue(row, column).IsNull();
}

bool TDxGridUtil::GetCellAtPoint(ui::TDBGrid& grid, const std::string& fieldName, int& row,
                                 ui::TGridColumn*& column, bool skip, int x, int y) {
  row = -1;
  column = nullptr;
  if (IsFocusedValueNull(grid, fieldName) || skip) return false;
  for (int r : grid.VisibleRows()) {
    if (grid.DataRowOf(r) < 0) continue;
    for (ui::TGridColumn* c : grid.VisibleColumns()) {
      const ui::TRect cell = grid.CellRect(r, c);
      // Right and Bottom are exclusive, so a point on the border of two adjoining cells belongs to
      // one: with cells 0..50 and 50..100, x = 50 hits the second.
      if (x >= cell.Left && x < cell.Right && y >= cell.Top && y < cell.Bottom) {
        column = c;
        // r serves to find the column; the row given back is the focused one, whose value was
        // checked above.
        row = grid.FocusedRow();
        return true;
      }
    }
  }
  return false;
}

ui::TGridColumn* TDxGridUtil::FocusPressedCell(ui::TDBGrid& grid, int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!grid.CellAt(x, y, row, column) || !column) return nullptr;
  if (row != grid.FocusedRow()) grid.SetFocusedRow(row);
  // Focus is read again because the move may not have happened: if row 5 is pressed and focus
  // stays on row 3, the caller gets null and does not act on the wrong row.
  return grid.FocusedRow() == row ? column : nullptr;
}

int RecreateGridColumns(ui::TDBGrid& grid) {
  db::TDataSet* data = grid.DataSet();
  if (!data) return 0;
  // Each way out after this must call EnableControls, hence the catch that enables them and
  // rethrows.
  data->DisableControls();
  try {
    grid.ClearColumns();
    grid.CreateDefaultColumns();
  } catch (...) {
    data->EnableControls();
    throw;
  }
  data->EnableControls();
  return grid.ColumnCount();
}

}  // namespace coreui
