/*
 * Builds and runs a window that edits one dataset directly in a grid, holding only a reference to
 * the caller's table. The constructor wires button, grid and form events to methods that act on
 * that table, and most of them share the rule that a row being edited is posted before moving on.
 * CreateForTable builds the form and then reopens the table, while ShowTableEditor adds the rule
 * of one window per variable. Closing goes through a post, so a row the table refuses keeps the
 * window open. The caller's instance pointer is set on construction and cleared on close or
 * destruction.
 */
#include "core/ui/dialogs/table_edit.h"

#include "core/data/modules/db_utils.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {

// The form owns the button and the parent only places it, so nothing here or in the callers
// deletes it. Callers step top by 32, which leaves 7 pixels between buttons 25 high.
ui::TButton* AddButton(ui::TForm& form, ui::TControl* parent, const std::string& name, const std::string& caption,
                       int top) {
  auto* button = new ui::TButton(&form);
  button->SetName(name);
  button->SetParent(parent);
  button->SetCaption(caption);
  button->SetBounds(8, top, 75, 25);
  return button;
}

}  // namespace

TfrmTableEdit::TfrmTableEdit(ui::TComponent* owner, int helpContext, TfrmTableEdit** instance, db::TDataSet& table)
    : ui::TForm(owner), helpContext_(helpContext), instance_(instance), table_(table) {
  SetBounds(0, 0, 420, 300);
  KeyPreview = true;

  pnlButtons = new ui::TPanel(this);
  pnlButtons->SetName("pnlButtons");
  pnlButtons->SetParent(this);
  pnlButtons->SetCaption("");
  // An 8 pixel margin on both sides of a 75 pixel button: 8 + 75 + 8 = 91.
  pnlButtons->SetWidth(91);
  pnlButtons->SetAlign(ui::TAlign::alRight);
  btnNew = AddButton(*this, pnlButtons, "btnNew", "&New", 8);
  btnDelete = AddButton(*this, pnlButtons, "btnDelete", "&Delete", 40);
  btnCancel = AddButton(*this, pnlButtons, "btnCancel", "&Cancel", 72);
  btnClose = AddButton(*this, pnlButtons, "btnClose", "&Close", 104);
  btnHelp = AddButton(*this, pnlButtons, "btnHelp", "&Help", 136);

  DBGrid1 = new ui::TDBGrid(this);
  DBGrid1->SetName("DBGrid1");
  DBGrid1->SetParent(this);
  DBGrid1->SetAlign(ui::TAlign::alClient);
  DBGrid1->SetDataSource(&DataSource1);

  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnHelp->OnClick = [this](ui::TComponent*) { btnHelpClick(); };
  DBGrid1->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { DBGrid1KeyDown(key, shift); };
  DataSource1.OnUpdateData = [this](db::TDataSource&) { DataSource1UpdateData(); };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };

  // A null instance is allowed; the window is then not tracked by any variable.
  if (instance_) *instance_ = this;
}

TfrmTableEdit::~TfrmTableEdit() { ForgetInstance(); }

TfrmTableEdit* TfrmTableEdit::CreateForTable(ui::TComponent* owner, int helpContext, TfrmTableEdit** instance,
                                             const std::string& caption, db::TDataSet& table) {
  auto* form = ui::Create<TfrmTableEdit>(owner, helpContext, instance, table);
  form->SetCaption(caption);
  // The table belongs to the caller, so this close and reopen is felt by everything else that uses
  // the same dataset.
  table.Close();
  table.Open();
  return form;
}

void TfrmTableEdit::ForgetInstance() {
  // The variable is cleared only while it still names this window, so a newer one stored there is
  // left alone. Dropping instance_ afterwards turns the destructor's call after FormClose into a
  // no-op, so the variable is not touched twice.
  if (instance_ && *instance_ == this) *instance_ = nullptr;
  instance_ = nullptr;
}

void TfrmTableEdit::FormCreate() {
  if (!table_.Active()) table_.Open();
  // The table is open before the grid gets it, and the fit hook runs before the centring hook,
  // which therefore works with the size the fit has left. Either hook may be unset.
  DataSource1.SetDataSet(&table_);
  if (ScreenHooks().FitFormToGrid) ScreenHooks().FitFormToGrid(*this, *DBGrid1);
  if (ScreenHooks().CenterFormOnMainForm) ScreenHooks().CenterFormOnMainForm(*this);
}

void TfrmTableEdit::PostIfEditing() {
  if (table_.IsEditing()) table_.Post();
}

void TfrmTableEdit::FocusGrid() { SetFocusIfPossible(DBGrid1); }

void TfrmTableEdit::btnNewClick() {
  // If the table refuses the current row, the exception leaves from here and no new row is
  // started.
  PostIfEditing();
  table_.Append();
  auto columns = DBGrid1->VisibleColumns();
  if (!columns.empty()) DBGrid1->SetFocusedColumn(columns.front());
  FocusGrid();
}

void TfrmTableEdit::btnDeleteClick() {
  if (CenteredMessageDlg("Delete Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) == ui::mrOk) {
    try {
      // A row still being inserted is not stored yet, so it is cancelled rather than deleted. On
      // an empty table neither branch runs and only the focus moves.
      if (table_.State() == db::TDataSetState::dsInsert)
        table_.Cancel();
      else if (!table_.IsEmpty())
        table_.Delete();
    } catch (...) {
      FocusGrid();  // the table refused: back to the row
      throw;
    }
  }
  FocusGrid();
}

void TfrmTableEdit::btnCancelClick() {
  if (table_.IsEditing()) table_.Cancel();
}

void TfrmTableEdit::btnCloseClick() {
  // A refused row throws before Close is reached. After a successful post, the same step in
  // FormCloseQuery finds nothing left to write.
  PostOrReturnToGrid();
  Close();
}

void TfrmTableEdit::btnHelpClick() {
  if (ScreenHooks().ShowHelpContext) ScreenHooks().ShowHelpContext(helpContext_);
}

// The refusal travels on to the exception manager, which shows it; the window stays open on the row.
void TfrmTableEdit::PostOrReturnToGrid() {
  try {
    PostIfEditing();
  } catch (...) {
    FocusGrid();
    throw;
  }
}

void TfrmTableEdit::FormCloseQuery(bool& canClose) {
  // Set before the post because an exception leaves the method at once, and by then the flag must
  // already say no.
  canClose = false;
  PostOrReturnToGrid();
  canClose = true;
}

void TfrmTableEdit::FormClose(ui::TCloseAction& action) {
  action = ui::TCloseAction::caFree;
  // The instance is forgotten already here, before the form is freed, so ShowTableEditor cannot
  // hand out a window that is on its way out.
  ForgetInstance();
}

void TfrmTableEdit::FormKeyDown(int& key, ui::TShiftState shift) {
  if (HandleScreenHelpKey(*this, key, shift)) key = 0;
}

// A row whose first column is left empty is dropped rather than written.
void TfrmTableEdit::DataSource1UpdateData() {
  if (table_.IsEditing() && table_.FieldCount() > 0 && core::TDBUtils::IsBlankField(&table_.Fields(0)))
    table_.Cancel();
}

void TfrmTableEdit::DBGrid1KeyDown(int& key, ui::TShiftState shift) {
  if (key != ui::vk::Return) return;
  // Return is consumed even when no column is visible, so it does not travel further.
  key = 0;
  auto columns = DBGrid1->VisibleColumns();
  if (columns.empty()) return;
  size_t at = 0;
  while (at < columns.size() && columns[at] != DBGrid1->FocusedColumn()) ++at;
  // With three columns, focus on index 1 moves to index 2, since 2 < 3. From index 2 the test 3 <
  // 3 fails and the code below changes row. A focused column that is not among the visible ones
  // leaves at equal to the size and also changes row.
  if (at + 1 < columns.size()) {
    DBGrid1->SetFocusedColumn(columns[at + 1]);
    return;
  }
  table_.Next();
  // Stepping past the last row starts a new one, so Return alone can carry on entering rows.
  if (table_.Eof()) table_.Append();
  DBGrid1->SetFocusedColumn(columns.front());
}

TfrmTableEdit* ShowTableEditor(TfrmTableEdit*& instance, const std::string& caption, db::TDataSet& table) {
  if (instance) {
    RestoreAndBringToFrontHook(instance);
    return instance;
  }
  // The form keeps the address of instance and writes through it when it closes, so the variable
  // must outlive the window.
  TfrmTableEdit* form = TfrmTableEdit::CreateForTable(&ui::Application(), 0, &instance, caption, table);
  form->Show();
  return form;
}

}  // namespace coreui
