#pragma once
// The web links every user of the company keeps, edited in a grid.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TfrmWebLinks : public coreui::TVyxForm {
 public:
  explicit TfrmWebLinks(ui::TComponent* owner);

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void dbgTableGridKeyPress(char32_t& key);
  void bbnAddClick();
  void bbnDeleteClick();
  void bbnCancelClick();
  void bbnCloseClick();
  void tblWebLinks_BeforePost();

  db::TTable tblWebLinks;
  db::TDataSource dsWebLinks;
  ui::TDBGrid* dbgTableGrid;
  ui::TButton *bbnCancel, *bbnOk, *bbnAdd, *bbnDelete, *bbnHelp;

 private:
  bool RowIncomplete();
};

// Brings the open window to the front, or opens it (not modally).
void ShowWebLinks();

}  // namespace shell
