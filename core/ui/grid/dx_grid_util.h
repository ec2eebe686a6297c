#pragma once
// Grid helpers with no state: columns of fixed kinds, the grid's default summary group, and the cell under
// the mouse.
#include <string>

#include "platform/ui/grids/grid.h"

namespace coreui {

class TDxGridUtil {
 public:
  TDxGridUtil() = delete;

  static ui::TGridColumn* AddNumberColumn(ui::TDBGrid& grid, bool visible);
  static ui::TGridColumn* AddSpinColumn(ui::TDBGrid& grid);
  static ui::TGridColumn* AddTextColumn(ui::TDBGrid& grid, bool visible);
  static ui::TGridColumn* AddCheckColumn(ui::TDBGrid& grid, const std::string& checkedValue, bool visible,
                                         const std::string& uncheckedValue);
  static ui::TGridColumn* AddTFCheckColumn(ui::TDBGrid& grid, bool visible);
  static ui::TGridColumn* AddOneZeroCheckColumn(ui::TDBGrid& grid, bool visible);

  // The group marked default; one named "Default_Vyx" is added when the grid has none.
  static ui::TGridSummaryGroup& GetDefaultSummaryGroup(ui::TDBGrid& grid);
  static std::deque<ui::TGridSummaryItem>& GetDefaultSummaryItems(ui::TDBGrid& grid);
  // The name a column's summary item goes by: the column's name, else (columns built in code) its field's.
  static std::string SummaryItemName(const ui::TGridColumn& column);
  static ui::TGridSummaryItem* FindSummaryItem(ui::TDBGrid& grid, const std::string& columnName);
  static ui::TGridSummaryItem& FindOrAddSummaryItem(ui::TDBGrid& grid, const std::string& columnName);
  // Gives the column's item in the default group the kind (and format), and the column's group footers with
  // it, since the grid draws group rows from the columns.
  static void SetSummaryItemKind(ui::TDBGrid& grid, ui::TGridColumn& column, ui::TSummaryKind kind,
                                 const std::string& format = {});
  // Rebuilds the default group from the columns' footer types; true when any column has one (the footers
  // show exactly then).
  static bool RefreshSummaries(ui::TDBGrid& grid);

  // Numbers, dates and times: the types that can be summed, averaged or have a minimum and maximum (dates
  // and times not summed or averaged).
  static bool IsNumberOrDateType(db::TFieldType type);
  static bool IsDateOrTimeType(db::TFieldType type);

  static bool IsFocusedValueNull(ui::TDBGrid& grid, const std::string& fieldName);
  // The focused row and the column under (x, y), when the point lies on a cell and the focused row's value
  // of fieldName is set; both outputs are cleared first.
  static bool GetCellAtPoint(ui::TDBGrid& grid, const std::string& fieldName, int& row, ui::TGridColumn*& column,
                             bool skip, int x, int y);
  // The column of the cell pressed at (x, y), the focus moved to the cell's row first: OnMouseDown comes
  // before the grid moves to the row pressed, and a cell that acts at the press acts on its own row. Null off
  // the cells, and when the focused row could not be left.
  static ui::TGridColumn* FocusPressedCell(ui::TDBGrid& grid, int x, int y);
};

// The grid's columns made again from its dataset's fields (the grid's default columns), with the dataset's
// controls held while they change; the number of columns, 0 for a grid without a dataset.
int RecreateGridColumns(ui::TDBGrid& grid);

}  // namespace coreui
