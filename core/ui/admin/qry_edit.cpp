/*
 * Shows the saved queries in a grid where one can be added, deleted or chosen. The form keeps no
 * data of its own: it edits the caller's table directly, and after "&OK" the table's current row
 * is the answer. A row being added is not posted by the code here, so the caller finishes it,
 * while "&Cancel" drops pending changes.
 */
#include "core/ui/admin/qry_edit.h"

#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

TfrmQryEdit::TfrmQryEdit(ui::TComponent* owner, db::TTable& queries) : ui::TForm(owner), queries_(queries) {
  SetName("frmQryEdit");
  SetCaption("Structured Query Maintenance");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 440, 320);
  // The form sees keys before the focused grid does, which FormKeyDown needs to swallow them.
  KeyPreview = true;

  auto* buttons = MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 96);
  btnAdd = MakeButton(this, buttons, "btnAdd", "&Add", "", 10, 16, 75);
  btnDelete = MakeButton(this, buttons, "btnDelete", "&Delete", "", 10, 48, 75);
  btnHelp = MakeButton(this, buttons, "btnHelp", "&Help", "", 10, 80, 75);
  btnHelp->SetVisible(false);
  btnOK = MakeButton(this, buttons, "btnOK", "&OK", "", 10, 220, 75);
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = MakeButton(this, buttons, "btnCancel", "&Cancel", "", 10, 252, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  gbQueries = new ui::TGroupBox(this);
  gbQueries->SetName("gbQueries");
  gbQueries->SetParent(this);
  gbQueries->SetCaption("List of Queries");
  gbQueries->SetAlign(ui::TAlign::alClient);
  grdQueries = new ui::TDBGrid(this);
  grdQueries->SetName("grdQueries");
  grdQueries->SetParent(gbQueries);
  grdQueries->SetAlign(ui::TAlign::alClient);
  dsQueries.SetDataSet(&queries_);
  grdQueries->SetDataSource(&dsQueries);
  // The columns must exist before the loop below can rename or hide them.
  grdQueries->CreateDefaultColumns();
  // The list shows the names; the statements are edited in the builder.
  for (int i = grdQueries->ColumnCount() - 1; i >= 0; --i) {
    ui::TGridColumn* column = grdQueries->Columns(i);
    if (column->FieldName() == "QUERYNAME")
      column->SetCaption("Query Name");
    else
      column->SetVisible(false);
  }

  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
}

// The grid is owned by the base class and outlives the dsQueries member, so the links are cut here
// first.
TfrmQryEdit::~TfrmQryEdit() {
  grdQueries->SetDataSource(nullptr);
  dsQueries.SetDataSet(nullptr);
}

// Opens an empty row and puts the focus on its name cell, ready for typing. If the grid has no
// such column, only the grid gets the focus.
void TfrmQryEdit::btnAddClick() {
  queries_.Append();
  if (ui::TGridColumn* name = grdQueries->ColumnByFieldName("QUERYNAME")) grdQueries->SetFocusedColumn(name);
  SetFocusIfPossible(grdQueries);
}

void TfrmQryEdit::btnDeleteClick() {
  if (ui::MessageDlg("Delete Current Query?", ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) return;
  // A row still being added is not stored yet, so it is cancelled rather than deleted. With no row
  // at all the method ends without the message.
  if (queries_.State() == db::TDataSetState::dsInsert)
    queries_.Cancel();
  else if (!queries_.IsEmpty())
    queries_.Delete();
  else
    return;
  ui::ShowMessage("Query deleted.");
}

// A row added but not kept is dropped, so nothing half-made is saved later.
void TfrmQryEdit::btnCancelClick() { queries_.CancelUpdates(); }

void TfrmQryEdit::FormKeyDown(int& key, ui::TShiftState shift) {
  // Setting the key to 0 marks it as handled, so Shift+F9 goes no further.
  if (key == ui::vk::F9 && (shift & ui::ssShift)) {
    key = 0;  // no field-help menu here
    return;
  }
  if (HandleScreenHelpKey(*this, key, shift)) key = 0;
}

}  // namespace coreui
