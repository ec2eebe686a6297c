/*
 * Maintains the menu entries that users add themselves, stored in the table CUSTMENU. The grid
 * works on the in-memory dataset mtMenus, and posting a row there writes it to the database:
 * SaveMenuRow runs before the post and can stop it, and LoadMenus reads the table again after it.
 * The flag loading_ keeps rows that are being read from being saved back. Each database step has
 * its own short transaction on the second connection. Closing the window posts an open edit and
 * then has the main window rebuild its user-defined entries.
 */
#include "areas/shell/mainwin/user_defined_menu.h"

#include <filesystem>

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/host_routines.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

// Serves both as the pick list of the grid and as the endings of the menu item names that
// FormClose removes. The null at the end stops the loops over it.
const char* const TfrmUserDefinedMenu::ParentMenus[] = {"Admin",   "Utilities", "Inventory", "BOM",   "Sales", "MRP",
                                                        "Jobs",    "Purch",     "Service",   "Notes", "AR",    "AP",
                                                        "GL",      "Ledger",    "Bank",      "Help",  nullptr};

namespace {

// A transaction of the second connection with its cursor; what is not committed is rolled back.
struct TSecondConnectionWork {
  // Declared before the query on purpose: members are destroyed in reverse order, so the cursor
  // goes before the transaction it is bound to.
  core::TIB_Transaction Transaction{"trnCustMenu"};
  db::TQuery Query;
  TSecondConnectionWork() {
    Transaction.SetConnection(&core::DmVyx_IBO().IB_Vyx_Connection);
    core::DmVyx_IBO().BindCursor(Query, Transaction);
  }
  // Just closes the cursor and sets the new text. The caller fills in the parameters and then
  // calls Open or ExecSQL.
  void Run(const std::string& sql) {
    Query.Close();
    Query.SQL.SetText(sql);
  }
};

ui::TButton* Button(ui::TForm* form, const std::string& name, const std::string& caption, int left,
                    std::function<void()> click) {
  auto* button = PlaceControl<ui::TButton>(form, form, name, left, 312, 76, 25);
  button->SetAnchors(ui::akLeft | ui::akBottom);
  button->SetCaption(caption);
  button->OnClick = [click = std::move(click)](ui::TComponent*) { click(); };
  return button;
}

}  // namespace

TfrmUserDefinedMenu::TfrmUserDefinedMenu(ui::TComponent* owner) : coreui::TVyxForm(owner), mtMenus("mtMenus") {
  SetName("frmUserDefinedMenu");
  SetCaption("User Defined Menu Setup");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(345);
  mtMenus.FieldDefs.Add("MENUNO", db::TFieldType::ftFloat);
  mtMenus.FieldDefs.Add("PMENU", db::TFieldType::ftString, 30);
  mtMenus.FieldDefs.Add("MENUNAME", db::TFieldType::ftString, 30);
  mtMenus.FieldDefs.Add("DIREC", db::TFieldType::ftString, 254);
  mtMenus.CreateDataSet();
  // An abort raised in SaveMenuRow stops the post, so a row that could not be stored stays in edit
  // for the user to correct.
  mtMenus.BeforePost = [this](db::TDataSet&) {
    if (!loading_) SaveMenuRow();
  };
  mtMenus.AfterPost = [this](db::TDataSet&) {
    // Reads the table again and returns to the row just saved, whose number SaveMenuRow left in
    // savedMenuNo_.
    if (!loading_) LoadMenus(savedMenuNo_);
  };
  for (auto* event : {&mtMenus.AfterInsert, &mtMenus.AfterEdit, &mtMenus.AfterCancel, &mtMenus.AfterScroll})
    *event = [this](db::TDataSet&) { UpdateButtons(); };
  dsMenus.SetDataSet(&mtMenus);

  grdMenus = PlaceControl<ui::TDBGrid>(this, this, "grdMenus", 8, 8, 624, 296);
  grdMenus->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  grdMenus->SetDataSource(&dsMenus);
  ui::TGridColumn* parent = grdMenus->CreateColumn("PMENU", "Parent Menu");
  parent->Kind = ui::TColumnKind::ckPickList;
  for (const char* const* p = ParentMenus; *p; ++p) parent->PickList.push_back(*p);
  parent->SetWidth(120);
  grdMenus->CreateColumn("MENUNAME", "Menu Name")->SetWidth(160);
  ui::TGridColumn* path = grdMenus->CreateColumn("DIREC", "File Path");
  path->Kind = ui::TColumnKind::ckButton;
  path->SetWidth(320);
  path->OnButtonClick = [this](ui::TGridColumn&, int) { btnBrowseClick(); };
  // A double click or Enter on the path browses for it, as its button does.
  const auto onPath = [this, path] { return grdMenus->FocusedColumn() == path; };
  grdMenus->OnDblClick = [this, onPath](ui::TComponent*) {
    if (onPath()) btnBrowseClick();
  };
  grdMenus->OnKeyDown = [this, onPath](ui::TComponent*, int& key, ui::TShiftState) {
    if (key != ui::vk::Return || !onPath()) return;
    // Uses up the key, so Enter opens the file dialog and is not handled by the grid as well.
    key = 0;
    btnBrowseClick();
  };

  btnClose = Button(this, "btnClose", "Cl&ose", 556, [this] { btnCloseClick(); });
  btnNew = Button(this, "btnNew", "&New", 8, [this] { btnNewClick(); });
  btnCancel = Button(this, "btnCancel", "&Cancel", 88, [this] { btnCancelClick(); });
  btnDelete = Button(this, "btnDelete", "&Delete", 168, [this] { btnDeleteClick(); });
  btnBrowse = Button(this, "btnBrowse", "&Browse", 248, [this] { btnBrowseClick(); });
  btnSave = Button(this, "btnSave", "&Save", 328, [this] { btnSaveClick(); });
  btnTest = Button(this, "btnTest", "&Test", 408, [this] { btnTestClick(); });
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  // Must come after the buttons are made, because loading ends in UpdateButtons, which uses them.
  LoadMenus();
}

// Replaces the rows in memory by those of the table. A menuNo of 0 leaves the cursor on the first
// row; another number moves it to that row if it is still there.
void TfrmUserDefinedMenu::LoadMenus(double menuNo) {
  mtMenus.DisableControls();
  mtMenus.EmptyTable();
  TSecondConnectionWork work;
  try {
    core::DmVyx_IBO().StartTransaction(work.Transaction);
    work.Run("select\nMENUNO,\nPMENU,\nMENUNAME,\nDIREC\nfrom\nCUSTMENU\norder by\nPMENU");
    work.Query.Open();
    // Has to be set before the first Post below, or each row read would be written back and would
    // start another load.
    loading_ = true;
    for (; !work.Query.Eof(); work.Query.Next()) {
      mtMenus.Append();
      for (const char* field : {"MENUNO", "PMENU", "MENUNAME", "DIREC"})
        mtMenus.FieldByName(field).SetValue(work.Query.FieldByName(field).Value());
      mtMenus.Post();
    }
    loading_ = false;
    work.Query.Close();
    core::DmVyx_IBO().Commit(work.Transaction);
  } catch (const std::exception&) {
    // Must be reset here too, as otherwise later edits would be posted in memory without being
    // saved. The half-filled row is dropped, and rows already read stay in the grid.
    loading_ = false;
    if (mtMenus.IsEditing()) mtMenus.Cancel();
    core::DmVyx_IBO().Rollback(work.Transaction);
  }
  mtMenus.First();
  if (menuNo != 0) mtMenus.Locate("MENUNO", base::Variant(menuNo));
  mtMenus.EnableControls();
  UpdateButtons();
}

// Runs from BeforePost while the row is still in edit. Each refusal shows its box and aborts,
// which keeps the row from being posted.
void TfrmUserDefinedMenu::SaveMenuRow() {
  const std::string parent = base::Trim(mtMenus.FieldByName("PMENU").AsString());
  const std::string name = base::Trim(mtMenus.FieldByName("MENUNAME").AsString());
  if (parent.empty() || name.empty()) {
    core::ShowErrorBox("Parent Menu and Menu Name are required");
    base::Abort();
  }
  const bool inserting = mtMenus.State() == db::TDataSetState::dsInsert;
  double menuNo = mtMenus.FieldByName("MENUNO").AsFloat();
  if (inserting) {
    // A new row gets its number here and not when it is added, so a cancelled row uses none. A row
    // refused as a duplicate draws another number at the next try.
    menuNo = GetNextUniqueNo();
    mtMenus.FieldByName("MENUNO").SetAsFloat(menuNo);
  }
  TSecondConnectionWork work;
  bool duplicate = false;
  try {
    core::DmVyx_IBO().StartTransaction(work.Transaction);
    // Leaves out the row's own number, so saving row 12 unchanged does not clash with itself. If
    // row 15 has the same name under the same parent, the query returns it and the save is
    // refused. The same name under another parent is allowed.
    work.Run("select\nMENUNO\nfrom\nCUSTMENU\nwhere\nMENUNO <> :MENUNO\nAND MENUNAME = :MENUNAME\nAND PMENU = :PMENU");
    work.Query.ParamByName("MENUNO").SetAsFloat(menuNo);
    work.Query.ParamByName("MENUNAME").SetAsString(name);
    work.Query.ParamByName("PMENU").SetAsString(parent);
    work.Query.Open();
    duplicate = !work.Query.Eof();
    work.Query.Close();
    if (!duplicate) {
      work.Run(inserting ? "insert into custmenu (\nMENUNO,\nPMENU,\nMENUNAME,\nDIREC\n) values (\n:MENUNO,\n:PMENU,\n"
                           ":MENUNAME,\n:DIREC\n)"
                         : "update\ncustmenu\nset\nPMENU = :PMENU,\nMENUNAME = :MENUNAME,\nDIREC = :DIREC\nwhere\n"
                           "MENUNO = :MENUNO");
      work.Query.ParamByName("MENUNO").SetAsFloat(menuNo);
      work.Query.ParamByName("PMENU").SetAsString(mtMenus.FieldByName("PMENU").AsString());
      work.Query.ParamByName("MENUNAME").SetAsString(mtMenus.FieldByName("MENUNAME").AsString());
      work.Query.ParamByName("DIREC").SetAsString(mtMenus.FieldByName("DIREC").AsString());
      work.Query.ExecSQL();
    }
    // Also reached for a duplicate, when nothing but the select has run. The transaction is thus
    // ended before the box below waits for the user.
    core::DmVyx_IBO().Commit(work.Transaction);
  } catch (const std::exception& e) {
    core::DmVyx_IBO().Rollback(work.Transaction);
    core::ShowErrorBox(std::string("The user-defined menu could not be saved:\r\n") + e.what());
    base::Abort();
  }
  if (duplicate) {
    core::ShowErrorBox("Menu Name already exists");
    base::Abort();
  }
  // Set after the commit, for the reload in AfterPost.
  savedMenuNo_ = menuNo;
}

void TfrmUserDefinedMenu::btnNewClick() {
  mtMenus.Append();
  // Gives the new row a valid parent, so the name is the one required field left to fill in.
  mtMenus.FieldByName("PMENU").SetAsString("Utilities");
  if (!grdMenus->VisibleColumns().empty()) grdMenus->SetFocusedColumn(grdMenus->VisibleColumns().front());
  UpdateButtons();
}

void TfrmUserDefinedMenu::btnSaveClick() {
  // The saving itself hangs on the post, through BeforePost and AfterPost.
  if (mtMenus.IsEditing()) mtMenus.Post();
}

void TfrmUserDefinedMenu::btnCancelClick() {
  if (mtMenus.IsEditing()) mtMenus.Cancel();
  UpdateButtons();
}

// Deletes in the database by number and then reads the table again, without deleting in memory. If
// the delete fails, the row is therefore still in the grid after the reload.
void TfrmUserDefinedMenu::btnDeleteClick() {
  if (mtMenus.IsEmpty()) return;
  const double menuNo = mtMenus.FieldByName("MENUNO").AsFloat();
  TSecondConnectionWork work;
  try {
    core::DmVyx_IBO().StartTransaction(work.Transaction);
    work.Run("delete from\ncustmenu\nwhere\nMENUNO = :MENUNO");
    work.Query.ParamByName("MENUNO").SetAsFloat(menuNo);
    work.Query.ExecSQL();
    core::DmVyx_IBO().Commit(work.Transaction);
  } catch (const std::exception& e) {
    core::DmVyx_IBO().Rollback(work.Transaction);
    core::ShowErrorBox(std::string("The user-defined menu could not be deleted:\r\n") + e.what());
  }
  // Drops an open edit first; posting it would write the row once more.
  if (mtMenus.IsEditing()) mtMenus.Cancel();
  LoadMenus();
}

// Starts in the folder of the current path. Cancelling the dialog changes nothing.
void TfrmUserDefinedMenu::btnBrowseClick() {
  ui::TOpenDialog dialog;
  const std::string current = mtMenus.Active() ? mtMenus.FieldByName("DIREC").AsString() : std::string();
  dialog.InitialDir = std::filesystem::path(current).parent_path().string();
  dialog.FileName = current;
  if (!dialog.Execute() || dialog.FileName.empty()) return;
  // Puts the row in edit but does not post it, so the chosen path still has to be saved or can be
  // cancelled.
  if (!mtMenus.IsEditing()) mtMenus.Edit();
  mtMenus.FieldByName("DIREC").SetAsString(dialog.FileName);
}

// Uses the path as it stands in the row, so one that is not saved yet can be tried out.
void TfrmUserDefinedMenu::btnTestClick() { core::ShellOpenDocument(mtMenus.FieldByName("DIREC").AsString()); }

void TfrmUserDefinedMenu::btnCloseClick() { Close(); }

// Called after changes of state and of row. New waits until an open edit is saved or cancelled,
// and Delete needs a row that is already stored, not one being added.
void TfrmUserDefinedMenu::UpdateButtons() {
  const bool editing = mtMenus.IsEditing(), inserting = mtMenus.State() == db::TDataSetState::dsInsert;
  const bool rows = !mtMenus.IsEmpty();
  btnNew->SetEnabled(!editing);
  btnCancel->SetEnabled(editing);
  btnSave->SetEnabled(editing);
  btnDelete->SetEnabled(rows && !inserting);
  btnBrowse->SetEnabled(rows || inserting);
  btnTest->SetEnabled(rows || inserting);
}

void TfrmUserDefinedMenu::FormClose(ui::TCloseAction& action) {
  try {
    if (mtMenus.IsEditing()) mtMenus.Post();
  } catch (const base::EAbort&) {
    // The save was refused and its box has been shown, so the window stays open with the row in
    // edit.
    action = ui::TCloseAction::caNone;
    return;
  }
  if (TfrmAppMain* main = AppMain()) {
    ui::TMenuItem* root = main->mmnMenu->Items();
    for (int i = 0; i < root->Count(); ++i)
      for (const char* const* p = ParentMenus; *p; ++p) {
        // Item names cannot hold spaces, so they are taken out of the menu name. "Admin" has none
        // and leads to USERDEFSEP_Admin and USERDEFPARENT_Admin.
        std::string compact;
        for (const char* c = *p; *c; ++c)
          if (*c != ' ') compact += *c;
        for (const std::string& name : {"USERDEFSEP_" + compact, "USERDEFPARENT_" + compact})
          for (int j = 0; j < root->Items(i)->Count(); ++j)
            if (root->Items(i)->Items(j)->Name() == name) {
              root->Items(i)->Items(j)->Free();
              // Freeing the item changes the list being walked, so the search for this name ends
              // here.
              break;
            }
      }
    main->Invalidate();
    // Runs after the old separators and parent items are gone, so that new entries do not stand
    // beside them.
    main->LoadUserDefinedMenus();
  }
  // The window is released, so the next call of ShowUserDefinedMenuSetup makes a new one and reads
  // the table afresh.
  action = ui::TCloseAction::caFree;
}

void ShowUserDefinedMenuSetup() {
  if (coreui::TVyxForm::ActivateInstance<TfrmUserDefinedMenu>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmUserDefinedMenu>()->Show();
}

}  // namespace shell
