/*
 * Lets the user edit the rows of the screendoc table, each a description and a file location, in a
 * grid. New and OK first settle the pending row through PostPending, and the BeforePost handler
 * discards a row without a description. Closing the form closes the query and has the main form
 * refresh its desktop shortcuts.
 */
#include "areas/shell/setup/screen_doc.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace shell {

TfrmScreenDoc::TfrmScreenDoc(ui::TComponent* owner) : ui::TForm(owner), qryScreenDoc("qryScreenDoc") {
  SetName("frmScreenDoc");
  SetCaption("Desktop Links");
  SetClientWidth(560);
  SetClientHeight(300);
  KeyPreview = true;
  qryScreenDoc.SQL.SetText("Select * from screendoc");
  // Asks for an editable result, since the grid and the buttons change rows through this query.
  qryScreenDoc.RequestLive = true;
  qryScreenDoc.BeforePost = [this](db::TDataSet&) { qryScreenDoc_BeforePost(); };
  dsScreenDoc.SetDataSet(&qryScreenDoc);

  grdDocs = PlaceControl<ui::TDBGrid>(this, this, "grdDocs", 8, 8, 544, 250);
  grdDocs->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  grdDocs->SetDataSource(&dsScreenDoc);
  grdDocs->CreateColumn("DESCRIPT", "Description")->SetWidth(180);
  grdDocs->CreateColumn("DIREC", "File Location")->SetWidth(340);
  grdDocs->OnFocusedColumnChanged = [this](ui::TComponent*) { grdDocsColumnChange(); };
  // A double click follows the Browse button's state, so it opens the file dialog only in the file
  // location column.
  grdDocs->OnDblClick = [this](ui::TComponent*) {
    if (btnBrowse->Enabled()) btnBrowseClick();
  };

  auto button = [this](const char* name, const char* caption, const char* hint, int left) {
    auto* b = coreui::MakeButton(this, this, name, caption, hint, left, 266, 84);
    b->SetAnchors(ui::akLeft | ui::akBottom);
    return b;
  };
  btnBrowse = button("btnBrowse", "&Browse", "Choose the file of the shortcut", 8);
  btnBrowse->OnClick = [this](ui::TComponent*) { btnBrowseClick(); };
  btnNew = button("btnNew", "&New", "Add a shortcut", 100);
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete = button("btnDelete", "&Delete", "Delete the shortcut", 192);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnOK = button("btnOK", "&OK", "Keep the shortcuts and close", 376);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = button("btnCancel", "&Cancel", "Take back the change of the row", 468);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  dlgOpen = new ui::TOpenDialog(this);
  dlgOpen->Filter = "*.doc|*.doc|*.txt|*.txt|*.*|*.*";
  dlgOpen->FileMustExist = true;

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
}

void TfrmScreenDoc::FormCreate() {
  qryScreenDoc.Close();
  qryScreenDoc.Open();
  grdDocsColumnChange();
  coreui::CenterFormOnMainForm(this);
}

// Browse fills DIREC, so it is enabled only while that column has the focus; with no focused
// column it is off.
void TfrmScreenDoc::grdDocsColumnChange() {
  ui::TGridColumn* column = grdDocs->FocusedColumn();
  btnBrowse->SetEnabled(column && base::SameText(column->FieldName(), "DIREC"));
}

// Cancel discards the pending row, then Abort stops the post without an error message. A
// description of spaces counts as empty.
void TfrmScreenDoc::qryScreenDoc_BeforePost() {
  if (!base::Trim(qryScreenDoc.FieldByName("DESCRIPT").AsString()).empty()) return;
  qryScreenDoc.Cancel();
  base::Abort();
}

// Settles the pending row so the caller can go on. Only the silent abort is swallowed; a database
// error still passes through and stops New or OK.
void TfrmScreenDoc::PostPending() {
  try {
    qryScreenDoc.CheckBrowseMode();
  } catch (const base::EAbort&) {
    // The row without a description is gone.
  }
}

void TfrmScreenDoc::btnNewClick() {
  PostPending();
  qryScreenDoc.Append();
  grdDocs->SetFocusedColumn(grdDocs->ColumnByFieldName("DESCRIPT"));
  if (grdDocs->CanFocus()) grdDocs->SetFocus();
}

void TfrmScreenDoc::btnOKClick() {
  PostPending();
  Close();
}

// Undoes the pending row and leaves the screen open; rows already posted stay.
void TfrmScreenDoc::btnCancelClick() {
  if (qryScreenDoc.IsEditing()) qryScreenDoc.Cancel();
}

void TfrmScreenDoc::btnDeleteClick() {
  if (qryScreenDoc.IsEmpty() && !qryScreenDoc.IsEditing()) return;
  if (ui::MessageDlg("Please confirm to delete", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // A row still in edit has its pending change cancelled, which removes a new row that was never
  // stored. Otherwise the stored row is deleted.
  if (qryScreenDoc.IsEditing())
    qryScreenDoc.Cancel();
  else
    qryScreenDoc.Delete();
}

void TfrmScreenDoc::btnBrowseClick() {
  if (!dlgOpen->Execute() || dlgOpen->FileName.empty()) return;
  // A field can be set only in edit state. The chosen path stays pending until the row is posted.
  if (!qryScreenDoc.IsEditing()) qryScreenDoc.Edit();
  qryScreenDoc.FieldByName("DIREC").SetAsString(dlgOpen->FileName);
}

void TfrmScreenDoc::FormClose(ui::TCloseAction& action) {
  qryScreenDoc.Close();
  action = ui::TCloseAction::caHide;
  if (TfrmAppMain* main = AppMain()) main->RefreshDesktopShortcuts();
}

// The inner block releases the form before the shortcuts are refreshed again.
void ShowDesktopLinks() {
  {
    ui::TOwned<TfrmScreenDoc> form(ui::Create<TfrmScreenDoc>(&ui::Application()));
    form->ShowModal();
  }
  if (TfrmAppMain* main = AppMain()) main->RefreshDesktopShortcuts();
}

}  // namespace shell
