#pragma once
// "Opening List Configuration": which table columns the customer or supplier list shows, with which
// captions, and the record count above which the list stops filtering and sorting on the client.
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmGridFields : public ui::TForm {
 public:
  struct TFieldRow {
    std::string FieldName, DisplayLabel, Visible;  // Visible: "Yes" or "No"
  };

  TfrmGridFields(ui::TComponent* owner, const std::string& listName);

  ui::TPageControl* pcMain;
  ui::TTabSheet *tsColumns, *tsAdvanced;
  ui::TDBGrid* grdFields;
  ui::TGridColumn *colFieldName, *colDisplayLabel, *colVisible;
  ui::TLabel* lblRecBuffer;
  ui::TSpinEdit* seRecBuffer;
  ui::TPanel* pnlButtons;
  ui::TButton *btnSaveClose, *btnClose;

  const std::string& ListName() const { return listName_; }
  const std::string& TableName() const { return table_; }
  int RecBuffer = 1000;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  TFieldRow& Row(int index) { return rows_.at(static_cast<size_t>(index)); }
  int FindRow(const std::string& fieldName) const;  // -1 when none

  // Raises EVyxError for a row that may not be stored.
  void ValidateRow(int index) const;
  // The comma text of the visible rows, in row order.
  std::string BuildFieldList() const;

  // "&Save && Close": false (with an error box, window open) when a row is refused or writing failed.
  bool UserSaveAndClose();
  void UserClose();
  // Ends the grid's editing and checks the row it was in; false (with an error box) when refused.
  bool StorePendingEdit();

 private:
  void Fill(const std::string& fieldList);
  void Write(const std::string& fieldList);
  void BuildControls();
  void RefreshGrid();
  void FitColumns();
  std::string listName_, table_, primaryField_;
  std::vector<TFieldRow> rows_;
};

// Shows the editor modally for "Customer" or "Supplier"; true.
bool ShowListFieldEditor(const std::string& listName);

}  // namespace coreui
