/*
 * Runs the document lists of contracts and projects as one editable grid, with the differences
 * held in a TKind record. The constructor binds a live query to the owner's id, so the grid shows
 * that owner's rows and new rows are given the same id. BeforePost drops rows without a
 * description by raising a silent abort, which bbnOkayClick and FormClose catch. FormClose settles
 * a row still in edit, by the rule of the kind, and closes the query.
 */
#include "areas/service/service_docs.h"

#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"

namespace service {

// The statement's parameter must bear the name in OwnerColumn, apart from case, because the
// constructor looks it up by that name. The flags hide the owner column, post a pending row on
// closing and let the delete question appear on an empty list.
const TfrmPlainDocList::TKind kContractDocs = {"Contract Documents",
                                               "Select * from ContrDoc where Contractid = :ContractID",
                                               "CONTRDOC",
                                               "CONTRACTID",
                                               "CONTRDOC_ID",
                                               false,
                                               true,
                                               true};
// The flags are the reverse of the contract list's: the owner column is shown, a pending row is
// cancelled on closing and an empty list ignores the delete button.
const TfrmPlainDocList::TKind kProjectDocs = {"Project Documents",
                                              "Select * from projDoc where projectid = :projectID",
                                              "PROJDOC",
                                              "PROJECTID",
                                              "PROJDOC_ID",
                                              true,
                                              false,
                                              false};

TfrmPlainDocList::TfrmPlainDocList(ui::TComponent* owner, const TKind& kind, const std::string& ownerId)
    : ui::TForm(owner), qryDoc("qryDoc"), kind_(kind), ownerId_(ownerId) {
  SetCaption(kind.Caption);
  SetBounds(0, 0, 620, 360);
  coreui::FormCreateHook(this);
  ui::TPanel* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, buttons);
  nfbFind = column.Add("nfbFind", "&Find File", "");
  bbnOkay = column.Add("bbnOkay", "&OK", "");
  bbnCancel = column.Add("bbnCancel", "&Cancel", "");
  bbnNew = column.Add("bbnNew", "&New", "");
  bbnDelete = column.Add("bbnDelete", "&Delete", "");
  nfbFind->OnClick = [this](ui::TComponent*) { nfbFindClick(); };
  bbnOkay->OnClick = [this](ui::TComponent*) { bbnOkayClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnNew->OnClick = [this](ui::TComponent*) { bbnNewClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  sbStatus = ui::Create<ui::TStatusBar>(this);
  sbStatus->SetName("sbStatus");
  sbStatus->SetParent(this);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  grdDoc = ui::Create<ui::TDBGrid>(this);
  grdDoc->SetName("grdDoc");
  grdDoc->SetParent(this);
  grdDoc->SetAlign(ui::TAlign::alClient);
  grdDoc->AllowSort = false;
  grdDoc->OnDblClick = [this](ui::TComponent*) { nfbFindClick(); };
  grdDoc->OnFocusedColumnChanged = [this](ui::TComponent*) { grdDocColEnter(); };

  qryDoc.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryDoc.RequestLive = true;
  qryDoc.UpdateTable = kind.Table;
  qryDoc.SQL.SetText(kind.Sql);
  qryDoc.ParamByName(kind.OwnerColumn).SetAsString(ownerId_);
  // Runs when a row is appended, not when it is posted, so a reference number is drawn even for a
  // row that is later cancelled.
  qryDoc.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName(kind_.OwnerColumn).SetAsString(ownerId_);
    d.FieldByName(kind_.RowIdColumn).SetAsFloat(core::TDBUtils::GetNextRefNo());
  };
  // A row without a description is not kept, and nothing is said about it.
  qryDoc.BeforePost = [](db::TDataSet& d) {
    // A description of three blanks trims to nothing and counts as missing, even when a path is
    // filled in. For a row already stored, Cancel only undoes the edit. Abort then stops the post
    // that is under way.
    if (base::Trim(d.FieldByName("DESCRIPT").AsString()).empty()) {
      d.Cancel();
      base::Abort();
    }
  };
  qryDoc.Open();
  dsDoc.SetDataSet(&qryDoc);
  grdDoc->SetDataSource(&dsDoc);
  if (kind.ShowOwnerColumn) grdDoc->CreateColumn(kind.OwnerColumn, "Project ID");
  grdDoc->CreateColumn("DESCRIPT", "Description");
  grdDoc->CreateColumn("DIREC", "Document Location");
  // Called by hand to give the find button its state before the first column change.
  grdDocColEnter();
  coreui::CenterFormOnMainForm(this);

  if (!kind.PostOnClose) {
    KeyPreview = true;
    OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
      // Shift must be the only modifier here, and the key is passed on unchanged when no menu hook
      // is installed.
      if (key == 120 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
        coreui::ScreenHooks().ShowPopMenuNow(*this);
        key = 0;
      }
    };
  }
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };
}

TfrmPlainDocList::~TfrmPlainDocList() {
  // The grid must let go of dsDoc before the members are destroyed, since the grid belongs to the
  // form and outlives them.
  grdDoc->SetDataSource(nullptr);
  qryDoc.Close();
}

void TfrmPlainDocList::grdDocColEnter() {
  ui::TGridColumn* c = grdDoc->FocusedColumn();
  // Without a focused column the button is disabled too.
  nfbFind->SetEnabled(c && base::SameText(c->FieldName(), "DIREC"));
}

void TfrmPlainDocList::bbnNewClick() {
  qryDoc.Append();
  // The description comes first because a row without one is not kept; moving there also turns the
  // find button off.
  grdDoc->SetFocusedColumn(grdDoc->ColumnByFieldName("DESCRIPT"));
  grdDocColEnter();
  coreui::SetFocusIfPossible(grdDoc);
}

void TfrmPlainDocList::nfbFindClick() {
  ui::TFileDialogRequest request;
  request.Filter = "*.doc|*.doc|*.txt|*.txt|*.*|*.*";
  request.FileMustExist = true;
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  // A row just added is already in edit and takes the path as it is; a stored row must be put into
  // edit first. The path is not posted here.
  if (!qryDoc.IsEditing()) qryDoc.Edit();
  qryDoc.FieldByName("DIREC").SetAsString(request.Files.front());
}

void TfrmPlainDocList::bbnOkayClick() {
  try {
    if (qryDoc.IsEditing()) qryDoc.Post();
  } catch (const base::EAbort&) {
    // Other errors from Post are not caught; they also leave the window open, because the closing
    // lines are skipped.
    return;  // the row without a description is gone; the window stays
  }
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

void TfrmPlainDocList::bbnCancelClick() {
  // Undoes the row in edit only; the window stays open.
  if (qryDoc.IsEditing()) qryDoc.Cancel();
}

void TfrmPlainDocList::bbnDeleteClick() {
  // A first row still being typed into an empty list passes this test, so the button can discard
  // it.
  if (!kind_.DeleteWhenEmpty && qryDoc.IsEmpty() && !qryDoc.IsEditing()) return;
  if (ui::MessageDlg("Please confirm to delete", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // A row in edit is cancelled rather than deleted, so a stored row loses its changes but stays in
  // the table.
  if (qryDoc.IsEditing())
    qryDoc.Cancel();
  else if (!qryDoc.IsEmpty())
    qryDoc.Delete();
}

void TfrmPlainDocList::FormClose() {
  // The query is closed after the first run, so a second close event must not touch it again.
  if (closed_) return;
  closed_ = true;
  if (kind_.PostOnClose && qryDoc.IsEditing()) {
    try {
      qryDoc.Post();
    } catch (const base::EAbort&) {
      // a row without a description: dropped
    }
  }
  // Reached in edit only by the kind that does not post on closing; a successful or aborted post
  // has already ended the edit.
  if (qryDoc.IsEditing()) qryDoc.Cancel();
  qryDoc.Close();
}

namespace {

// TWindow needs a constructor taking an owner and an id. The window is released here once
// ShowModal returns.
template <class TWindow>
void ShowDocuments(const std::string& id) {
  auto* window = ui::Create<TWindow>(&ui::Application(), id);
  window->ShowModal();
  window->Free();
}

}  // namespace

void ShowContractDocuments(const std::string& contractId) { ShowDocuments<TfrmContractDoc>(contractId); }
void ShowProjectDocuments(const std::string& projectId) { ShowDocuments<TfrmProjectDoc>(projectId); }

}  // namespace service
