#pragma once
// Column definitions: list screens describe their grid columns in code and let the collection build the
// grid's columns, kinds, formats, footer summaries, sort and grouping.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/grids/grid.h"

namespace db {
class TDataSet;
}
namespace core {
class TSelCols;
}
namespace ui {
class TInspector;
}

namespace coreui {

enum class TDeciFormatType { dftNone, dftUnitCost, dftUnitPrice, dftQty, dftCurrency };
enum class TOverrideAlignment { toaNone, toaLeftJustify, toaRightJustify, toaCenter };

class TGridColDef {
 public:
  virtual ~TGridColDef() = default;

  int Tag = 0;
  virtual const std::string& FieldName() const { return fieldName_; }
  virtual void SetFieldName(const std::string& name) { fieldName_ = name; }
  std::string Caption;
  int ColWidth = 0;  // below 1: best fit after building
  bool Visible = true;
  TOverrideAlignment OverrideAlignment = TOverrideAlignment::toaNone;
  bool TFBoolean() const { return checked_ == "T" && unchecked_ == "F"; }
  void SetTFBoolean(bool value);
  bool IABoolean() const { return checked_ == "A" && unchecked_ == "I"; }
  void SetIABoolean(bool value);
  std::function<void(ui::TDBGrid& grid, ui::TCellDrawInfo& info)> OnDrawCell;
  std::string NumDispFmt;  // non-blank: a currency column with this display format
  ui::TSummaryKind SummaryFooterType = ui::TSummaryKind::skNone;
  TDeciFormatType DeciFormatType = TDeciFormatType::dftNone;
  ui::TSortOrder Sorted = ui::TSortOrder::soNone;
  int GroupIndex = -1;
  bool Include = true;
  std::optional<ui::TColumnKind> ColumnKind;  // explicit kind; none by default

  void SetCheckValues(const std::string& checked, const std::string& unchecked);
  void ClearCheckValues();
  bool HasCheckValues() const { return !checked_.empty() && !unchecked_.empty(); }
  const std::string& CheckedValue() const { return checked_; }
  const std::string& UncheckedValue() const { return unchecked_; }
  void Assign(const TGridColDef& source);

 private:
  std::string fieldName_, checked_, unchecked_;
};

// The definition's columns show money in the format (the format routines of the display formats reach
// a definition through this).
void SetComponentDisplayFormat(TGridColDef* def, int decimals, const std::string& format);

class TGridColDefs {
 public:
  TGridColDefs() = default;
  virtual ~TGridColDefs() = default;
  TGridColDefs(const TGridColDefs&) = delete;
  TGridColDefs& operator=(const TGridColDefs&) = delete;

  bool AutoWidth = false;
  std::string KeyFieldName;
  short GroupPanelMode = 2;  // 0 shown, 1 hidden, 2 shown only while a column is grouped
  // Called once per definition after building; the column is null when none was built.
  std::function<void(TGridColDef& def, ui::TGridColumn* column)> OnColumnCreated;

  int Count() const { return static_cast<int>(items_.size()); }
  TGridColDef* Add();
  TGridColDef* AddColumn(const std::string& fieldName, const std::string& caption);
  TGridColDef* AddColumnWithVisibility(const std::string& fieldName, const std::string& caption, bool visible);
  TGridColDef* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const TGridColDef* def) const;
  TGridColDef* FindColumn(const std::string& fieldName) const;
  void SetColumnVisible(const std::string& fieldName, bool visible);
  void SetColumnIndex(const std::string& fieldName, int position);
  void SetColumnCaption(const std::string& fieldName, const std::string& caption);

  // Rebuilds the grid's columns from the definitions; without a dataset only definitions with an explicit
  // kind, check values or a number format get a column.
  void ApplyToGrid(db::TDataSet* dataSet, ui::TDBGrid& grid);
  // One read-only row per definition whose field the dataset has (Include is not consulted).
  void ApplyToInspector(db::TDataSet& dataSet, ui::TInspector& inspector);

 protected:
  virtual std::unique_ptr<TGridColDef> NewItem() const { return std::make_unique<TGridColDef>(); }

 private:
  std::vector<std::unique_ptr<TGridColDef>> items_;
};

// Rebuilds the grid's columns from its dataset's fields; the column count, 0 without a dataset.
int CreateDefaultGridColumns(ui::TDBGrid& grid);
// One column per select column whose alias is a field of the grid's dataset; an empty or missing list
// falls back to CreateDefaultGridColumns. The count of columns built.
int CreateGridColumnsFromSelCols(ui::TDBGrid& grid, const core::TSelCols* selCols);
// One select column per item of a master-list field list; raises EVyxError for an item that is not a plain
// column name.
void FillSelColsFromFieldList(core::TSelCols& selCols, const std::string& fieldList);
bool IsPlainColumnName(const std::string& name);

// The field list and record buffer of a master pick list (defaults for CUSTOMER, SUPPLIER and ITEM, a
// MASTERLISTS row overriding).
void ReadMasterListFields(const std::string& listName, int& recBuffer, std::string& fieldList);

// The column names of a company-database table, upper case, in the table's order; empty for no such table.
std::vector<std::string> TableColumnNames(const std::string& table);
// Raises EVyxError naming the first field that is not a column of the table (case and outer blanks aside). Field names from stored
// settings must pass this before they go into SQL text.
void CheckFieldsAreColumns(const std::string& table, const std::vector<std::string>& fieldNames);

}  // namespace coreui
