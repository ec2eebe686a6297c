/*
 * Maintains the COMPSTDS table on one form and shows it as a tree on the other. TfrmCompStds edits
 * the rows directly in a grid over a live query, with DOCGROUPS as the lookup for the group.
 * TfrmCompanyStandards copies the rows its user may see into the in-memory mdTree, which BuildTree
 * fills from the constructor, and opens the path of the focused node. Since the tree is a copy,
 * later changes to the table appear only when BuildTree runs again. The two functions that show
 * the forms reuse an instance that is already open and otherwise run a new one modally.
 */
#include "areas/service/company_standards.h"

#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace service {

// ---- set-up

TfrmCompStds::TfrmCompStds(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryGroups("qryGroups"), tblCompStds("tblCompStds") {
  SetName("frmCompStds");
  SetCaption("Documents Directory Setup");
  SetBounds(0, 0, 760, 420);
  ui::TPanel* pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons, 6);
  bbnOkay = buttons.Add("bbnOkay", "&OK", "", [this] { bbnOkayClick(); });
  bbnCancel = buttons.Add("bbnCancel", "&Cancel", "", [this] { bbnCancelClick(); });
  bbnNew = buttons.Add("bbnNew", "&New", "", [this] { bbnNewClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Delete", "", [this] { bbnDeleteClick(); });
  nfbFind = buttons.Add("nfbFind", "&Browse", "", [this] { nfbFindClick(); });

  qryGroups.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryGroups.SQL = "Select * from DOCGROUPS";
  qryGroups.Open();
  dsGroups.SetDataSet(&qryGroups);
  tblCompStds.SetDatabase(core::TDMVyx::GetJobDatabase());
  tblCompStds.SQL = "select * from COMPSTDS";
  tblCompStds.RequestLive = true;
  tblCompStds.UpdateTable = "COMPSTDS";
  dsCompStds.SetDataSet(&tblCompStds);
  tblCompStds.OnNewRecord = [](db::TDataSet& row) { row.FieldByName("UID").SetAsFloat(shell::GetNextUniqueNo()); };
  // A row without a group or a description is not kept, and nothing is said about it.
  tblCompStds.BeforePost = [](db::TDataSet& row) {
    if (base::Trim(row.FieldByName("DESCRIPT").AsString()).empty() ||
        base::Trim(row.FieldByName("COMPSTDSID").AsString()).empty()) {
      // Cancel discards the new row, or only the changes if the row was already stored. Abort then
      // stops the post that is under way; bbnOkayClick catches that exception and carries on
      // closing.
      row.Cancel();
      base::Abort();
    }
  };
  tblCompStds.Open();

  grdWORKFLOWLINKS = ui::Create<ui::TDBGrid>(this);
  grdWORKFLOWLINKS->SetName("grdWORKFLOWLINKS");
  grdWORKFLOWLINKS->SetParent(this);
  grdWORKFLOWLINKS->SetAlign(ui::TAlign::alClient);
  grdWORKFLOWLINKS->SetDataSource(&dsCompStds);
  ui::TGridColumn* group = grdWORKFLOWLINKS->CreateColumn("COMPSTDSID", "Document Group", "colGroup");
  // Key and list field are both GROUPID, so the cell shows exactly the value that is stored in
  // COMPSTDSID.
  group->Kind = ui::TColumnKind::ckLookup;
  group->LookupDataSet = &qryGroups;
  group->LookupKeyField = "GROUPID";
  group->LookupListField = "GROUPID";
  grdWORKFLOWLINKS->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(260);
  grdWORKFLOWLINKS->CreateColumn("DIREC", "Doc Path", "colDIREC")->SetWidth(300);
  grdWORKFLOWLINKS->CreateColumn("UID", "UID", "colUID")->SetVisible(false);
  // A new row starts on the group column, one of the two values it can't be kept without. The
  // button state is then worked out again for the newly focused column.
  tblCompStds.AfterInsert = [this, group](db::TDataSet&) {
    grdWORKFLOWLINKS->SetFocusedColumn(group);
    grdWORKFLOWLINKSChangeColumn();
  };
  grdWORKFLOWLINKS->OnFocusedColumnChanged = [this](ui::TComponent*) { grdWORKFLOWLINKSChangeColumn(); };
  grdWORKFLOWLINKS->OnDblClick = [this](ui::TComponent*) { grdWORKFLOWLINKSDblClick(); };
  // Gives the Browse button its first state, before any column change has been reported.
  grdWORKFLOWLINKSChangeColumn();
  coreui::CenterFormOnMainForm(this);
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    qryGroups.Close();
    tblCompStds.Close();
  };
}

// The data source is a member and is destroyed before the base form that owns the grid, so the
// grid lets go of it here.
TfrmCompStds::~TfrmCompStds() { grdWORKFLOWLINKS->SetDataSource(nullptr); }

void TfrmCompStds::grdWORKFLOWLINKSChangeColumn() {
  ui::TGridColumn* c = grdWORKFLOWLINKS->FocusedColumn();
  // Browsing fills only the path, so the button works only while that column is focused; with no
  // focused column it is off.
  nfbFind->SetEnabled(c && c->FieldName() == "DIREC");
}

void TfrmCompStds::grdWORKFLOWLINKSDblClick() {
  ui::TGridColumn* c = grdWORKFLOWLINKS->FocusedColumn();
  if (c && c->FieldName() == "DIREC") nfbFindClick();
}

void TfrmCompStds::nfbFindClick() {
  ui::TFileDialogRequest request;
  request.Filter = "*.doc|*.doc|*.txt|*.txt|*.*|*.*";
  request.FileMustExist = true;
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  // A row already in edit or insert is left in that state, so browsing adds the path to what has
  // been typed so far.
  if (!tblCompStds.IsEditing()) tblCompStds.Edit();
  tblCompStds.FieldByName("DIREC").SetAsString(request.Files.front());
}

void TfrmCompStds::bbnNewClick() {
  tblCompStds.Append();
  coreui::SetFocusIfPossible(grdWORKFLOWLINKS);
}

void TfrmCompStds::bbnOkayClick() {
  // OK closes the form even when BeforePost dropped an incomplete row, because only EAbort is
  // caught. Any other exception leaves the method before the closing step, so the form stays open.
  try {
    if (tblCompStds.IsEditing()) tblCompStds.Post();
  } catch (const base::EAbort&) {
    // the incomplete row is gone
  }
  // A modal form is ended by its result, while one shown normally has to be closed.
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

void TfrmCompStds::bbnCancelClick() {
  // Only the row being edited is undone; rows posted earlier stay saved and the form stays open.
  if (tblCompStds.IsEditing()) tblCompStds.Cancel();
}

void TfrmCompStds::bbnDeleteClick() {
  // A table without stored rows can still hold a new one being typed, so emptiness alone isn't
  // enough to leave.
  if (tblCompStds.IsEmpty() && !tblCompStds.IsEditing()) return;
  if (ui::MessageDlg("Please confirm to delete", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  if (tblCompStds.IsEditing())
    tblCompStds.Cancel();
  else
    tblCompStds.Delete();
}

void ShowCompanyStandardsSetup() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCompStds>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCompStds>();
  form->ShowModal();
  form->Release();
}

// ---- the directory

TfrmCompanyStandards::TfrmCompanyStandards(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryGroups("qryGroups"), qryDocs("qryDocs"), mdTree("mdTree") {
  SetName("frmCompanyStandards");
  SetCaption("Documents Directory");
  SetBounds(0, 0, 640, 460);
  coreui::FitFormHeightToCaption(this);
  ui::TPanel* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  bbnView = coreui::MakeButton(this, buttons, "bbnView", "&View", "", 8, 8, 88);
  bbnOK = coreui::MakeButton(this, buttons, "bbnOK", "&Close", "", 104, 8, 88);
  bbnView->OnClick = [this](ui::TComponent*) { bbnViewClick(); };
  bbnOK->OnClick = [this](ui::TComponent*) { Close(); };

  mdTree.FieldDefs.Add("ID", db::TFieldType::ftInteger);
  mdTree.FieldDefs.Add("Parent", db::TFieldType::ftInteger);
  mdTree.FieldDefs.Add("COMPSTDSID", db::TFieldType::ftString, 30);
  mdTree.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  mdTree.FieldDefs.Add("DIREC", db::TFieldType::ftString, 255);
  mdTree.FieldDefs.Add("LevelID", db::TFieldType::ftSmallint);
  mdTree.CreateDataSet();
  dsTree.SetDataSet(&mdTree);
  dxDBTreeList1 = ui::Create<ui::TTreeList>(this);
  dxDBTreeList1->SetName("dxDBTreeList1");
  dxDBTreeList1->SetParent(this);
  dxDBTreeList1->SetAlign(ui::TAlign::alClient);
  dxDBTreeList1->KeyField = "ID";
  dxDBTreeList1->ParentField = "Parent";
  // Rows whose Parent is 0 are the top nodes. BuildTree numbers its nodes from 1, so no node's own
  // ID can be mistaken for the root.
  dxDBTreeList1->RootValue = base::Variant(0);
  dxDBTreeList1->AddColumn("Name", "DESCRIPT", 260);
  dxDBTreeList1->AddColumn("Path", "DIREC", 320);
  dxDBTreeList1->PreviewField = "COMPSTDSID";
  dxDBTreeList1->ShowPreview = true;
  dxDBTreeList1->OnDblClick = [this](ui::TComponent*) { bbnViewClick(); };

  qryGroups.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryDocs.SetDatabase(core::TDMVyx::GetJobDatabase());
  BuildTree();
  OnShow = [this](ui::TComponent*) { dxDBTreeList1->FullCollapse(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // The tree is detached before mdTree closes, so it doesn't react to its rows going away.
    dxDBTreeList1->SetDataSource(nullptr);
    mdTree.Close();
    qryGroups.Close();
    qryDocs.Close();
    action = ui::TCloseAction::caFree;
  };
}

TfrmCompanyStandards::~TfrmCompanyStandards() { dxDBTreeList1->SetDataSource(nullptr); }

// Writes each group followed by its documents, numbering both from one counter. With group A
// holding two documents and B one, A gets ID 1 and its documents 2 and 3 with Parent 1; B gets ID
// 4 and its document 5 with Parent 4. The tree is detached while rows are added and attached once
// at the end, so it doesn't follow every insert.
void TfrmCompanyStandards::BuildTree() {
  dxDBTreeList1->SetDataSource(nullptr);
  mdTree.EmptyTable();
  qryGroups.Close();
  // Users of level "F" see only groups for which UGROUP has a 'Company Standard' row under their
  // name. Every other level takes the second branch and sees all groups that occur in COMPSTDS. A
  // group in DOCGROUPS without documents appears for nobody.
  if (core::CurrentUserAdminLevel == "F") {
    qryGroups.SQL =
        "select distinct S.COMPSTDSID from COMPSTDS S where exists (select 1 from UGROUP G where G.GROUPID = "
        "S.COMPSTDSID and G.USNAME = :USNAME and G.TYPEGROUP = 'Company Standard')";
    qryGroups.ParamByName("USNAME").Value = base::Variant(shell::TLoginUtils::GetCurrentUserName());
  } else {
    qryGroups.SQL = "select distinct COMPSTDSID from COMPSTDS";
  }
  qryGroups.Open();
  int next = 0;
  for (; !qryGroups.Eof(); qryGroups.Next()) {
    const std::string group = qryGroups.Fields(0).AsString();
    // The group's number is kept apart because next goes on counting through its documents, which
    // all need it as their Parent.
    const int groupNode = ++next;
    mdTree.Append();
    mdTree.FieldByName("ID").SetAsInteger(groupNode);
    mdTree.FieldByName("Parent").SetAsInteger(0);
    mdTree.FieldByName("COMPSTDSID").SetAsString(group);
    mdTree.FieldByName("DESCRIPT").SetAsString(group);
    mdTree.FieldByName("LevelID").SetAsInteger(0);
    mdTree.Post();
    // The query is used again for each group and must be closed before it gets its new parameter.
    qryDocs.Close();
    qryDocs.SQL = "select COMPSTDSID, DESCRIPT, DIREC from COMPSTDS where COMPSTDSID = :GROUPID";
    qryDocs.ParamByName("GROUPID").Value = base::Variant(group);
    for (qryDocs.Open(); !qryDocs.Eof(); qryDocs.Next()) {
      mdTree.Append();
      mdTree.FieldByName("ID").SetAsInteger(++next);
      mdTree.FieldByName("Parent").SetAsInteger(groupNode);
      mdTree.FieldByName("COMPSTDSID").SetAsString(qryDocs.FieldByName("COMPSTDSID").AsString());
      mdTree.FieldByName("DESCRIPT").SetAsString(qryDocs.FieldByName("DESCRIPT").AsString());
      mdTree.FieldByName("DIREC").SetAsString(qryDocs.FieldByName("DIREC").AsString());
      mdTree.FieldByName("LevelID").SetAsInteger(1);
      mdTree.Post();
    }
  }
  dxDBTreeList1->SetDataSource(&dsTree);
  // The image follows the depth in the tree, so groups and documents get different pictures.
  for (ui::TTreeListNode* node : dxDBTreeList1->AllNodes()) node->ImageIndex = node->Level();
  dxDBTreeList1->FullCollapse();
}

void TfrmCompanyStandards::bbnViewClick() {
  ui::TTreeListNode* node = dxDBTreeList1->FocusedNode();
  if (!node) return;
  // Text 1 is the second column, Path. Group nodes are written without DIREC, so their path is
  // empty and a double-click on them opens nothing.
  const std::string path = base::Trim(node->Texts(1));
  if (path.empty()) return;
  core::ShellOpenDocument(path);
}

void ShowCompanyStandards() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCompanyStandards>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCompanyStandards>();
  form->ShowModal();
  form->Release();
}

}  // namespace service
