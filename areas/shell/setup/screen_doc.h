#pragma once
// "Desktop Links": the documents and programs of the main window's "Desktop Shortcuts" panel (SCREENDOC),
// each with a description, edited in a grid.
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TfrmScreenDoc : public ui::TForm {
 public:
  explicit TfrmScreenDoc(ui::TComponent* owner);

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void btnNewClick();
  void btnOKClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnBrowseClick();
  void qryScreenDoc_BeforePost();
  void grdDocsColumnChange();

  db::TQuery qryScreenDoc;
  db::TDataSource dsScreenDoc;
  ui::TDBGrid* grdDocs;
  ui::TButton *btnBrowse, *btnOK, *btnCancel, *btnNew, *btnDelete;
  ui::TOpenDialog* dlgOpen;

 private:
  // Posts a pending row; a row without a description is dropped.
  void PostPending();
};

// Shows the window modally; the main window's shortcut panel is reloaded on closing and again afterwards.
void ShowDesktopLinks();

}  // namespace shell
