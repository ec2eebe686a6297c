/*
 * Edits the TASKNOTE table in a window where a grid lists the rows and a memo shows the current
 * row's notes, both bound to one table through one data source. The table's events carry the
 * state: they switch Cancel and Delete, and they keep the ID a row had before the edit, which
 * BeforePost compares with the new one. New, Output and closing the window first go through
 * PostPending and stop when it refuses. PickTaskTemplate works apart from this window and copies
 * one row out of a pop-up list.
 */
#include "areas/bom/routing/job_task.h"

#include "core/data/modules/vyx_dm.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

namespace {

bool IsBlankTemplate(db::TDataSet& d) {
  db::TField* f = d.FindField("TASKNOTE");
  return !f || f->IsNull() || base::Trim(f->AsString()).empty();
}

}  // namespace

// Hands out a reference to the static pointer, so callers assign through it as well as read it:
// ShowTaskTemplates sets it and the destructor clears it.
TfrmJobTask*& TfrmJobTask::Instance() {
  static TfrmJobTask* instance = nullptr;
  return instance;
}

TfrmJobTask::TfrmJobTask(ui::TComponent* owner) : ui::TForm(owner), tblTaskNote("tblTaskNote") {
  SetName("frmJobTask");
  SetCaption("Task Templates");
  SetBounds(0, 0, 620, 440);
  SetPosition(ui::TPosition::poScreenCenter);
  KeyPreview = true;
  tblTaskNote.SetDatabase(core::TDMVyx::GetJobDatabase());
  tblTaskNote.TableName = "TASKNOTE";
  tblTaskNote.IndexFieldNames = "TASKNOTE";
  dsTaskNote.SetDataSet(&tblTaskNote);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnNew = coreui::MakeButton(this, pnlButtons, "btnNew", "&New", "", 8, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel ", "", 96, 8);
  btnDelete = coreui::MakeButton(this, pnlButtons, "btnDelete", "&Delete", "", 184, 8);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "Out&put", "", 272, 8);
  btnHelp = coreui::MakeButton(this, pnlButtons, "btnHelp", "&Help   ", "", 360, 8);
  btnOk = coreui::MakeButton(this, pnlButtons, "btnOk", "&Ok", "", 448, 8);
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnHelp->OnClick = [this](ui::TComponent*) { btnHelpClick(); };
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel->SetEnabled(false);

  pnlNotes = coreui::MakePanel(this, this, "pnlNotes", ui::TAlign::alBottom, 120);
  lblNotes = coreui::MakeLabel(this, pnlNotes, "lblNotes", "Task Notes", 8, 4, 120);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(pnlNotes);
  memNotes->SetBounds(8, 22, 600, 94);
  memNotes->SetDataSource(&dsTaskNote);
  memNotes->SetDataField("NOTES");

  grdTasks = ui::Create<ui::TDBGrid>(this);
  grdTasks->SetName("grdTasks");
  grdTasks->SetParent(this);
  grdTasks->SetAlign(ui::TAlign::alClient);
  grdTasks->CreateColumn("TASKNOTE", "Template ID");
  grdTasks->CreateColumn("DESCRIPT", "Description");
  grdTasks->KeyFieldName = "TASKNOTE";
  grdTasks->SetDataSource(&dsTaskNote);

  tblTaskNote.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  tblTaskNote.AfterScroll = [this](db::TDataSet&) { Remember(); };
  // The state is still browse at this point, so Remember can take the stored ID; once editing has
  // begun, its state test would refuse.
  tblTaskNote.BeforeEdit = [this](db::TDataSet&) { Remember(); };
  tblTaskNote.AfterEdit = [this](db::TDataSet&) { SetEditing(true); };
  // A new row has no earlier ID. With remembered_ empty, BeforePost looks up whatever ID is typed.
  tblTaskNote.AfterInsert = [this](db::TDataSet&) {
    remembered_.clear();
    SetEditing(true);
  };
  tblTaskNote.AfterPost = [this](db::TDataSet&) { SetEditing(false); };
  tblTaskNote.AfterCancel = [this](db::TDataSet&) { SetEditing(false); };
  tblTaskNote.AfterDelete = [this](db::TDataSet&) { SetEditing(false); };

  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = PostPending(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { tblTaskNote.Close(); };

  coreui::FitFormHeightToCaption(this);
  tblTaskNote.Open();
  Remember();
}

TfrmJobTask::~TfrmJobTask() {
  // A form made outside ShowTaskTemplates must not unregister the one on show.
  if (Instance() == this) Instance() = nullptr;
  tblTaskNote.Close();
}

// Takes the ID in browse state alone, so a half-typed one cannot replace the stored one; an empty
// table leaves the old value.
void TfrmJobTask::Remember() {
  if (tblTaskNote.Active() && !tblTaskNote.IsEmpty() && tblTaskNote.State() == db::TDataSetState::dsBrowse)
    remembered_ = tblTaskNote.FieldByName("TASKNOTE").AsString();
}

void TfrmJobTask::SetEditing(bool editing) {
  btnCancel->SetEnabled(editing);
  btnDelete->SetEnabled(!editing);
}

// Vetoes a post by raising an abort, which leaves the row in edit. The lookup runs only when the
// ID differs from the remembered one: changing the description of CUT costs no query, while
// renaming it to DRILL searches the table for DRILL.
void TfrmJobTask::BeforePost() {
  db::TDataSet& d = tblTaskNote;
  if (IsBlankTemplate(d)) base::Abort();  // a template without an ID is never saved
  const std::string id = d.FieldByName("TASKNOTE").AsString();
  if (id == base::Trim(remembered_)) return;
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL = "Select * from TASKNOTE where TASKNOTE = :id";
  q.ParamByName("id").SetAsString(id);
  q.Open();
  const bool taken = !q.Eof();
  q.Close();
  if (taken) {
    coreui::ShowCenteredMessageDlg("Sorry - Duplicates are not allowed", ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  }
}

bool TfrmJobTask::PostPending() {
  if (!tblTaskNote.Active() || !tblTaskNote.IsEditing()) return true;
  // BeforePost would abort on a blank ID and trap the user in the window, so the row is cancelled
  // before Post is tried.
  if (IsBlankTemplate(tblTaskNote)) {
    tblTaskNote.Cancel();
    return true;
  }
  try {
    // Only the abort turns into false; a database error passes on to the caller.
    tblTaskNote.Post();
  } catch (const base::EAbort&) {
    return false;
  }
  return true;
}

void TfrmJobTask::btnNewClick() {
  if (!PostPending()) return;
  tblTaskNote.Append();
  grdTasks->SetFocusedColumn(grdTasks->ColumnByFieldName("TASKNOTE"));
  if (grdTasks->CanFocus()) grdTasks->SetFocus();
}

void TfrmJobTask::btnCancelClick() {
  if (tblTaskNote.Active() && tblTaskNote.IsEditing()) tblTaskNote.Cancel();
  SetEditing(false);
}

void TfrmJobTask::btnDeleteClick() {
  if (!tblTaskNote.Active() || tblTaskNote.IsEmpty()) return;
  if (ui::MessageDlg("Are you sure you wish to delete this Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) ==
      ui::mrYes)
    tblTaskNote.Delete();
}

void TfrmJobTask::btnOutputClick() {
  // Posting first puts the pending row among the rows the output reads.
  if (!PostPending()) return;
  coreui::TFrmGridOutput::ExecuteGrid(grdTasks);
}

void TfrmJobTask::btnHelpClick() {
  if (coreui::ScreenHooks().ShowHelpContext) coreui::ScreenHooks().ShowHelpContext(HelpContext);
}

// Instance is set before ShowModal because a second call arrives while the modal loop runs; that
// call gets mrNone. If ShowModal throws, the destructor clears the pointer, since TOwned still
// destroys the form.
ui::TModalResult TfrmJobTask::ShowTaskTemplates() {
  if (TfrmJobTask* open = Instance()) {
    coreui::RestoreAndBringToFrontHook(open);
    return ui::mrNone;
  }
  ui::TOwned<TfrmJobTask> form(ui::Create<TfrmJobTask>(&ui::Application()));
  Instance() = form.get();
  const ui::TModalResult result = form->ShowModal();
  Instance() = nullptr;
  return result;
}

// Leaves picked untouched on cancel. The fields are read after Popup has returned and before the
// owning pointer destroys the list.
bool PickTaskTemplate(TTaskTemplate& picked) {
  ui::TOwned<coreui::TFrmPopDrpTaskLook> templates(ui::Create<coreui::TFrmPopDrpTaskLook>(nullptr));
  if (templates->Popup() != ui::mrOk) return false;
  templates->GetFieldText("TASKNOTE", picked.Type);
  templates->GetFieldText("DESCRIPT", picked.Description);
  templates->GetFieldText("NOTES", picked.Notes);
  return true;
}

}  // namespace bom
