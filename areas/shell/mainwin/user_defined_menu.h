#pragma once
// "User Defined Menu Setup": the rows of CUSTMENU, each a command under one of the main menus that starts a
// file or program. Closing rebuilds the main window's user-defined entries.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TfrmUserDefinedMenu : public coreui::TVyxForm {
 public:
  explicit TfrmUserDefinedMenu(ui::TComponent* owner);

  // Fills the grid from CUSTMENU; the row of `menuNo` (or the first) becomes current.
  void LoadMenus(double menuNo = 0);
  // Checks and stores the row being posted, in one transaction; raises EAbort (after its message) when the
  // row is incomplete, its name is taken under the same parent, or the database refuses it.
  void SaveMenuRow();
  void btnNewClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnBrowseClick();
  void btnTestClick();
  void btnCloseClick();
  void FormClose(ui::TCloseAction& action);
  void UpdateButtons();

  db::TMemData mtMenus;
  db::TDataSource dsMenus;
  ui::TDBGrid* grdMenus;
  ui::TButton *btnClose, *btnNew, *btnCancel, *btnDelete, *btnBrowse, *btnSave, *btnTest;

  static const char* const ParentMenus[];

 private:
  double savedMenuNo_ = 0;
  bool loading_ = false;
};

// Opens the window (not modally).
void ShowUserDefinedMenuSetup();

}  // namespace shell
