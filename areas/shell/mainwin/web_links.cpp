/*
 * Edits the rows of WEBLINKS in place in a grid, in a window that is open once at most. The
 * table's edit state drives the form: its events switch the Cancel button, and closing the window
 * either posts the pending row or refuses. A row needs both a description and a link. The buttons
 * and the Enter key act on the table, and the grid follows through the data source.
 */
#include "areas/shell/mainwin/web_links.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

const char* const FillAllFieldsText = "You need to fill in all fields";

ui::TButton* MakeButton(ui::TForm* form, const std::string& name, const std::string& caption, int left) {
  auto* button = PlaceControl<ui::TButton>(form, form, name, left, 268, 80, 25);
  button->SetAnchors(ui::akLeft | ui::akBottom);
  button->SetCaption(caption);
  return button;
}

}  // namespace

TfrmWebLinks::TfrmWebLinks(ui::TComponent* owner) : coreui::TVyxForm(owner), tblWebLinks("tblWebLinks") {
  SetName("frmWebLinks");
  SetCaption("Web Links");
  SetClientWidth(480);
  SetClientHeight(300);
  tblWebLinks.TableName = "WEBLINKS";
  tblWebLinks.IndexFieldNames = "DESCRIPT";
  tblWebLinks.BeforePost = [this](db::TDataSet&) { tblWebLinks_BeforePost(); };
  // Cancel is enabled while a row is being edited or inserted. The handlers use bbnCancel, which
  // exists by the time FormCreate opens the table.
  tblWebLinks.AfterEdit = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  tblWebLinks.AfterInsert = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  tblWebLinks.AfterPost = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  tblWebLinks.AfterCancel = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  dsWebLinks.SetDataSet(&tblWebLinks);

  dbgTableGrid = PlaceControl<ui::TDBGrid>(this, this, "dbgTableGrid", 8, 8, 464, 250);
  dbgTableGrid->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  dbgTableGrid->SetDataSource(&dsWebLinks);
  dbgTableGrid->CreateColumn("DESCRIPT", "Description")->SetWidth(160);
  dbgTableGrid->CreateColumn("LINK", "Link")->SetWidth(280);
  dbgTableGrid->OnKeyPress = [this](ui::TComponent*, char32_t& key) { dbgTableGridKeyPress(key); };
  dbgTableGrid->AllowDeleting = true;  // Ctrl+Delete, after "Delete record?"

  bbnCancel = MakeButton(this, "bbnCancel", "Ca&ncel", 8);
  bbnCancel->SetEnabled(false);
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnAdd = MakeButton(this, "bbnAdd", "&Add", 212);
  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  bbnDelete = MakeButton(this, "bbnDelete", "&Delete", 300);
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  bbnOk = MakeButton(this, "bbnOk", "&Ok", 392);
  bbnOk->OnClick = [this](ui::TComponent*) { bbnCloseClick(); };
  bbnHelp = MakeButton(this, "bbnHelp", "&Help", 100);
  bbnHelp->SetVisible(false);

  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

void TfrmWebLinks::FormCreate() {
  coreui::FitFormHeightToCaption(this);
  tblWebLinks.Open();
  coreui::CenterFormOnMainForm(this);
}

bool TfrmWebLinks::RowIncomplete() {
  return base::Trim(tblWebLinks.FieldByName("DESCRIPT").AsString()).empty() ||
         base::Trim(tblWebLinks.FieldByName("LINK").AsString()).empty();
}

// A pending row is checked before it is posted, so an incomplete one keeps the window open
// (caNone) with the typing intact. caFree destroys the form, so ShowWebLinks builds a new one next
// time.
void TfrmWebLinks::FormClose(ui::TCloseAction& action) {
  if (tblWebLinks.IsEditing()) {
    if (RowIncomplete()) {
      ui::MessageDlg(FillAllFieldsText, ui::TMsgDlgType::mtWarning, ui::mbOK);
      dbgTableGrid->SetFocus();
      action = ui::TCloseAction::caNone;
      return;
    }
    tblWebLinks.Post();
  }
  tblWebLinks.Close();
  action = ui::TCloseAction::caFree;
}

void TfrmWebLinks::dbgTableGridKeyPress(char32_t& key) {
  if (key != U'\r') return;
  key = 0;
  const std::vector<ui::TGridColumn*> columns = dbgTableGrid->VisibleColumns();
  if (columns.empty()) return;
  ui::TGridColumn* focused = dbgTableGrid->FocusedColumn();
  // With both columns visible, Enter in DESCRIPT (index 0, 1 < 2) moves to LINK; in LINK (2 < 2
  // fails) it goes on to the next row. A focused column missing from the list leaves index at the
  // size and also moves on.
  size_t index = 0;
  while (index < columns.size() && columns[index] != focused) ++index;
  if (index + 1 < columns.size()) {
    dbgTableGrid->SetFocusedColumn(columns[index + 1]);
    return;
  }
  // The pending edit is settled before the cursor moves. From the last row, Next reaches Eof and a
  // new row is appended.
  tblWebLinks.CheckBrowseMode();
  tblWebLinks.Next();
  if (tblWebLinks.Eof()) tblWebLinks.Append();
  dbgTableGrid->SetFocusedColumn(columns.front());
}

void TfrmWebLinks::bbnAddClick() {
  tblWebLinks.CheckBrowseMode();
  tblWebLinks.Append();
  dbgTableGrid->SetFocus();
}

void TfrmWebLinks::bbnDeleteClick() {
  // A new row in an empty table must still be discardable, so emptiness alone does not end the
  // method.
  if (tblWebLinks.IsEmpty() && !tblWebLinks.IsEditing()) return;
  if (coreui::ShowCenteredMessageDlg("Delete Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) ==
      ui::mrOk) {
    // An edit in progress is dropped instead of deleting: an unposted new row has no stored record
    // yet, and an edited one keeps its stored values.
    if (tblWebLinks.IsEditing())
      tblWebLinks.Cancel();
    else
      tblWebLinks.Delete();
  }
  dbgTableGrid->SetFocus();
}

void TfrmWebLinks::bbnCancelClick() {
  if (tblWebLinks.IsEditing()) tblWebLinks.Cancel();
}

void TfrmWebLinks::bbnCloseClick() { Close(); }

void TfrmWebLinks::tblWebLinks_BeforePost() {
  if (RowIncomplete()) ui::MessageDlg(FillAllFieldsText, ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void ShowWebLinks() {
  if (coreui::TVyxForm::ActivateInstance<TfrmWebLinks>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmWebLinks>()->Show();
}

}  // namespace shell
