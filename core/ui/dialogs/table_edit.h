#pragma once
// The generic editor of a simple code table: one grid over the table of a code-table data module, whose own
// dataset handlers (before post, before delete) do the validation.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmTableEdit : public ui::TForm {
 public:
  // Creates the window on the table, stores it in *instance (cleared again when the window goes), sets
  // the caption and reopens the table so that it shows current data.
  static TfrmTableEdit* CreateForTable(ui::TComponent* owner, int helpContext, TfrmTableEdit** instance,
                                       const std::string& caption, db::TDataSet& table);

  TfrmTableEdit(ui::TComponent* owner, int helpContext, TfrmTableEdit** instance, db::TDataSet& table);
  ~TfrmTableEdit() override;

  void FormCreate();
  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnCloseClick();
  void btnHelpClick();
  void FormCloseQuery(bool& canClose);
  void FormClose(ui::TCloseAction& action);
  void FormKeyDown(int& key, ui::TShiftState shift);
  void DataSource1UpdateData();
  void DBGrid1KeyDown(int& key, ui::TShiftState shift);

  db::TDataSet& Table() const { return table_; }
  int HelpContext() const { return helpContext_; }

  db::TDataSource DataSource1;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnClose, *btnHelp;
  ui::TDBGrid* DBGrid1;

 private:
  void PostIfEditing();
  void PostOrReturnToGrid();
  void FocusGrid();
  void ForgetInstance();
  int helpContext_;
  TfrmTableEdit** instance_;
  db::TDataSet& table_;
};

// What a menu entry does: the window the entry's variable holds comes to the front; without one, a new
// editor (owned by the application, help context 0) opens on the table and is shown.
TfrmTableEdit* ShowTableEditor(TfrmTableEdit*& instance, const std::string& caption, db::TDataSet& table);

}  // namespace coreui
