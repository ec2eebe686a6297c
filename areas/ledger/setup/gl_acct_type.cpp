/*
 * Keeps three linked tables on a two-page screen: account types, the classes of a type and the
 * groups of a class. Classes follow the current type through the data source of qryClasses, while
 * groups follow the current class because LoadGroups puts its number into the query and reopens
 * it. The BeforePost handlers raise EVyxError to refuse a row, and StorePending turns that into a
 * false result, so page changes, New and closing go through it to settle pending edits first. GL
 * accounts in GLSTRUCTURE refer to a class or group by its texts, which is why a delete looks
 * there first.
 */
#include "areas/ledger/setup/gl_acct_type.h"

#include <exception>

#include "areas/ledger/ledger_screen_parts.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Compared character for character with GROUPID when a group is stored or deleted, so it must
// equal the stored text, parentheses and case included.
constexpr const char* kNoneGroup = "(None)";

}  // namespace

TfrmGLAcctType::TfrmGLAcctType(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLAcctType");
  SetCaption("Account Classes & Groups");
  SetBounds(0, 0, 720, 480);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 91);
  TButtonColumn buttons(*this, pnlButtons);
  auto button = [&](const std::string& name, const std::string& caption) { return buttons.Add(name, caption); };
  bbnAdd = button("bbnAdd", "&New");
  btnDelete = button("btnDelete", "&Delete");
  bbnCancel = button("bbnCancel", "&Cancel");
  bbnPrintList = button("bbnPrintList", "Out&put");
  bbnHelp = button("bbnHelp", "&Help");
  bbnOk = button("bbnOk", "&Close");

  qryTypes.SQL = "select * from GLACCOUNTTYPES order by reportsortorder, ACCOTTYPE";
  qryTypes.RequestLive = true;
  qryTypes.UpdateTable = "GLACCOUNTTYPES";
  dsTypes.SetDataSet(&qryTypes);
  // The parameter bears the name of a field of qryTypes, the data source set below, and is not
  // filled by hand anywhere in this screen. Renaming either side breaks the link between a type
  // and its classes.
  qryClasses.SQL = "select * from GLACCOUNTCLASS where ACCOTTYPE = :ACCOTTYPE order by ACCOTTYPE, UNIQNO";
  qryClasses.RequestLive = true;
  qryClasses.UpdateTable = "GLACCOUNTCLASS";
  qryClasses.SetDataSource(&dsTypes);
  dsClasses.SetDataSet(&qryClasses);
  // Unlike the classes, this query has no data source: THISCLASSNO is set in LoadGroups, so
  // whatever changes the current class has to call that method or the grid keeps showing the
  // groups of the class before.
  qryGroups.SQL = "select * from ACCTGROUP where ACCTGROUP.CLASS_UNIQNO = :THISCLASSNO \norder by PRINTSEQ, GROUPID";
  qryGroups.RequestLive = true;
  qryGroups.UpdateTable = "ACCTGROUP";
  dsGroups.SetDataSet(&qryGroups);

  pgAttribute = new ui::TPageControl(this);
  pgAttribute->SetName("pgAttribute");
  pgAttribute->SetParent(this);
  pgAttribute->SetAlign(ui::TAlign::alClient);
  tsTypes = pgAttribute->AddPage("Account Types", "tsTypes");
  tsClasses = pgAttribute->AddPage("Account Classes / Groups", "tsClasses");

  dxDBGrid1 = MakeDataGrid(*this, tsTypes, "dxDBGrid1", "Account Types", dsTypes, ui::TAlign::alClient);
  dxDBGrid1->CreateColumn("REPORTSORTORDER", "Sort", "colSort")->SetWidth(45);
  dxDBGrid1->CreateColumn("ACCOTTYPE", "Account Type", "colType")->SetWidth(180);
  dxDBGrid1->CreateColumn("DESCRIP", "Title on Statements", "colTitle")->SetWidth(260);

  ui::TPanel* header = coreui::MakePanel(this, tsClasses, "pnlTypeHeader", ui::TAlign::alTop, 64);
  coreui::MakeLabel(this, header, "lblType", "Account Type", 8, 10, 90);
  AttType = MakeDataEdit(*this, header, "AttType", dsTypes, "ACCOTTYPE", 100, 6, 180);
  // Classes are tied to their type by this text, so here it is for display; the name is typed in
  // the grid of the first page.
  AttType->SetReadOnly(true);
  coreui::MakeLabel(this, header, "lblTitle", "Title on Statements", 8, 36, 120);
  dxDBEdit2 = MakeDataEdit(*this, header, "dxDBEdit2", dsTypes, "DESCRIP", 130, 32, 250);
  coreui::MakeLabel(this, header, "lblSortOrder", "Sort Order", 400, 36, 70);
  dxDBCurrencyEdit1 = MakeDataEdit(*this, header, "dxDBCurrencyEdit1", dsTypes, "REPORTSORTORDER", 470, 32, 40);
  dxDBCurrencyEdit1->SetMaxLength(2);

  grdTypeVar = MakeDataGrid(*this, tsClasses, "grdTypeVar", "Account Classes", dsClasses, ui::TAlign::alLeft);
  grdTypeVar->SetWidth(330);
  grdTypeVar->CreateColumn("UNIQNO", "UNIQNO", "colClassNo")->SetVisible(false);
  grdTypeVar->CreateColumn("ACCOTTYPE", "ACCOTTYPE", "colClassType")->SetVisible(false);
  grdTypeVar->CreateColumn("PRINTSEQ", "Sort", "colClassSort")->SetWidth(45);
  grdTypeVar->CreateColumn("ACCOTCLASS", "Account Class", "colClass")->SetWidth(160);
  grdTypeVar->CreateColumn("DESCRIP", "Description", "colClassDesc")->SetWidth(120);
  grdAcctGroup = MakeDataGrid(*this, tsClasses, "grdAcctGroup", "Groups for class: ", dsGroups, ui::TAlign::alClient);
  grdAcctGroup->CreateColumn("PRINTSEQ", "Sort", "colGroupSort")->SetWidth(45);
  grdAcctGroup->CreateColumn("GROUPID", "Account Group", "colGroup")->SetWidth(150);
  grdAcctGroup->CreateColumn("DESCRIPTION", "Description", "colGroupDesc")->SetWidth(150);

  mnuNewPopup = new ui::TPopupMenu(this);
  mnuNewPopup->SetName("mnuNewPopup");
  mnuNewPopup->Items()->AddItem("New Class", [this](ui::TComponent*) { NewClass1Click(); }, "NewClass1");
  mnuNewPopup->Items()->AddItem("New Group", [this](ui::TComponent*) { NewGroup1Click(); }, "NewGroup1");
  mnuDeletePopup = new ui::TPopupMenu(this);
  mnuDeletePopup->SetName("mnuDeletePopup");
  mnuDeletePopup->Items()->AddItem("Delete Class", [this](ui::TComponent*) { DeleteClass1Click(); }, "DeleteClass1");
  mnuDeletePopup->Items()->AddItem("Delete Group", [this](ui::TComponent*) { DeleteGroup1Click(); }, "DeleteGroup1");
  mnuWhichOutputPopup = new ui::TPopupMenu(this);
  mnuWhichOutputPopup->SetName("mnuWhichOutputPopup");
  mnuWhichOutputPopup->Items()->AddItem("Output Classes", [this](ui::TComponent*) {
    coreui::ShowGridOutputMenu("Account Class List", grdTypeVar, bbnPrintList);
  }, "OutputClasses1");
  mnuWhichOutputPopup->Items()->AddItem("Output Groups", [this](ui::TComponent*) {
    coreui::ShowGridOutputMenu("Account Group List", grdAcctGroup, bbnPrintList);
  }, "OutputGroups1");

  qryTypes.BeforePost = [this](db::TDataSet& d) { TypesBeforePost(d); };
  // Remembers the name before the user changes it, so that TypesBeforePost can tell a rename from
  // an edit of other fields. A new row clears it, which makes the duplicate check run.
  qryTypes.AfterEdit = [this](db::TDataSet& d) { editTypeName_ = d.FieldByName("ACCOTTYPE").AsString(); };
  qryTypes.AfterInsert = [this](db::TDataSet&) { editTypeName_.reset(); };
  qryTypes.BeforeCancel = [this](db::TDataSet& d) {
    if (d.State() == db::TDataSetState::dsInsert)
      core::ExecRoutineSql("delete from GLACCOUNTCLASS where ACCOTTYPE = :id",
                           {{"id", d.FieldByName("ACCOTTYPE").AsString()}});
  };
  qryClasses.BeforePost = [this](db::TDataSet& d) { ClassesBeforePost(d); };
  // The key is assigned as the row is created, not by the insert, so ClassesBeforePost can already
  // leave the row itself out of its duplicate search.
  qryClasses.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UNIQNO").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("ACCOTTYPE").SetAsString(qryTypes.FieldByName("ACCOTTYPE").AsString());
    d.FieldByName("PRINTSEQ").SetAsInteger(0);
  };
  // The key is read before Close because the row is gone afterwards. Reopening shows the row as
  // the database now holds it, and LoadGroups then picks up the "(None)" group that the database
  // makes for a new class.
  qryClasses.AfterPost = [this](db::TDataSet& d) {
    const base::Variant key = d.FieldByName("UNIQNO").Value();
    d.Close();
    d.Open();
    d.Locate("UNIQNO", key);
    LoadGroups();
  };
  // On the types page the groups are not visible, so the query is saved there; pgAttributeChange
  // loads them when the classes page comes up.
  qryClasses.AfterScroll = [this](db::TDataSet&) {
    if (pgAttribute->ActivePage() == tsClasses) LoadGroups();
  };
  qryGroups.BeforePost = [this](db::TDataSet& d) { GroupsBeforePost(d); };
  qryGroups.AfterEdit = [this](db::TDataSet& d) { editGroupId_ = d.FieldByName("GROUPID").AsString(); };
  // UNIQNO is left unset here, unlike for a class, and GroupsBeforePost therefore uses 0 for a
  // group that is being inserted.
  qryGroups.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("CLASS_UNIQNO").SetAsFloat(SelectedClassNo());
    d.FieldByName("PRINTSEQ").SetAsInteger(0);
  };
  qryGroups.AfterPost = [this](db::TDataSet&) { LoadGroups(); };
  // This must come after the handlers above are assigned: the lambdas capture the earlier handler
  // by value and run it before refreshing the buttons. A handler assigned after this loop would
  // replace the wrapper, and the buttons would no longer follow the edit state. AfterCancel has no
  // earlier handler to keep.
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryTypes), static_cast<db::TDataSet*>(&qryClasses),
                          static_cast<db::TDataSet*>(&qryGroups)}) {
    d->AfterEdit = [this, old = d->AfterEdit](db::TDataSet& x) { if (old) old(x); UpdateButtons(); };
    d->AfterInsert = [this, old = d->AfterInsert](db::TDataSet& x) { if (old) old(x); UpdateButtons(); };
    d->AfterCancel = [this](db::TDataSet&) { UpdateButtons(); };
    d->AfterPost = [this, old = d->AfterPost](db::TDataSet& x) { if (old) old(x); UpdateButtons(); };
  }

  pgAttribute->OnChanging = [this](ui::TComponent*, bool& allow) { pgAttributeChanging(allow); };
  pgAttribute->OnChange = [this](ui::TComponent*) { pgAttributeChange(); };
  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { Close(); };
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { dxDBGrid1DblClick(); };
  grdAcctGroup->OnExit = [this](ui::TComponent*) { grdAcctGroupExit(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  // Opened once the handlers are in place. The groups stay closed until LoadGroups runs for the
  // classes page.
  qryTypes.Open();
  qryClasses.Open();
  pgAttribute->SetActivePage(tsTypes);
  UpdateButtons();
}

// AfterScroll is cleared first so that cancelling or closing cannot start LoadGroups while the
// screen is being torn down. The datasets are closed from detail to master, and an edit still
// pending at this point is dropped, not stored.
TfrmGLAcctType::~TfrmGLAcctType() {
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryGroups), static_cast<db::TDataSet*>(&qryClasses),
                          static_cast<db::TDataSet*>(&qryTypes)}) {
    d->AfterScroll = nullptr;
    if (d->Active()) {
      if (d->IsEditing()) d->Cancel();
      d->Close();
    }
  }
}

// Returns 0 for "no class", which the New Group and Delete Class handlers test before they go on.
double TfrmGLAcctType::SelectedClassNo() {
  if (!qryClasses.Active() || qryClasses.IsEmpty()) return 0;
  return qryClasses.FieldByName("UNIQNO").AsFloat();
}

// The parameter can be changed only between Close and Open, so a pending group edit has to be
// stored or cancelled before this is called. The grid title is rebuilt as well, with an empty name
// when there is no class.
void TfrmGLAcctType::LoadGroups() {
  qryGroups.Close();
  qryGroups.ParamByName("THISCLASSNO").SetAsFloat(SelectedClassNo());
  qryGroups.Open();
  const std::string cls = qryClasses.Active() && !qryClasses.IsEmpty() ? qryClasses.FieldByName("ACCOTCLASS").AsString() : "";
  grdAcctGroup->Bands(0).Caption = "Groups for class: " + cls;
}

// Types are compared by name alone. If only the sort order of "Assets" is edited, the name equals
// editTypeName_ and the search is skipped; otherwise it would find the very row being edited and
// refuse it.
void TfrmGLAcctType::TypesBeforePost(db::TDataSet& d) {
  const std::string name = d.FieldByName("ACCOTTYPE").AsString();
  if (base::Trim(name).empty()) throw core::EVyxError("Sorry - You need to enter an Account type");
  if ((!editTypeName_ || *editTypeName_ != name) &&
      core::RoutineHasRow("select * from GLACCOUNTTYPES where ACCOTTYPE = :Name", {{"Name", name}}))
    throw core::EVyxError("Duplicate type name is not allowed.");
}

// A class name has to be unique within its type, not across types: "Current" may stand under two
// types but not twice under one. The row's own UNIQNO is excluded, so saving it unchanged passes.
void TfrmGLAcctType::ClassesBeforePost(db::TDataSet& d) {
  const std::string name = d.FieldByName("ACCOTCLASS").AsString();
  if (base::Trim(name).empty()) throw core::EVyxError("Please enter a class ID.");
  if (core::RoutineHasRow(
          "select * from GLACCOUNTCLASS where ACCOTCLASS = :Name and ACCOTTYPE = :Name2 and UNIQNO <> :THISCLASSNO",
          {{"Name", name},
           {"Name2", d.FieldByName("ACCOTTYPE").AsString()},
           {"THISCLASSNO", d.FieldByName("UNIQNO").AsFloat()}}))
    throw core::EVyxError("Duplicate classes are not allowed.");
}

void TfrmGLAcctType::GroupsBeforePost(db::TDataSet& d) {
  const std::string name = d.FieldByName("GROUPID").AsString();
  if (base::Trim(name).empty()) throw core::EVyxError("Please enter a group ID.");
  const bool inserting = d.State() == db::TDataSetState::dsInsert;
  // Zero stands for a group without a number yet. It excludes no numbered row from the duplicate
  // search below, and it switches off the rename check for "(None)", since editGroupId_ may still
  // hold the name from an earlier edit.
  const double groupNo = inserting ? 0 : d.FieldByName("UNIQNO").AsFloat();
  if (core::RoutineHasRow(
          "select * from ACCTGROUP where GROUPID = :Name and CLASS_UNIQNO = :THISCLASSNO and UNIQNO <> :THISGROUPNO",
          {{"Name", name}, {"THISCLASSNO", d.FieldByName("CLASS_UNIQNO").AsFloat()}, {"THISGROUPNO", groupNo}}))
    throw core::EVyxError("This group already exists for this account class.");
  // Other fields of the "(None)" group, such as its sort number, can still be edited, because the
  // refusal needs the name itself to differ from the one stored when the edit began.
  if (groupNo != 0 && editGroupId_ == kNoneGroup && name != kNoneGroup)
    throw core::EVyxError(
        "The account group '(None)' cannot be changed.  It is needed to hold any GL accounts that are simply "
        "assigned to a class, and not subgrouped.");
}

// Post runs the BeforePost checks, whose exceptions end here as false. Without cancelOnFailure the
// row stays in edit so the user can correct it. With nothing pending the answer is true, so
// callers need not test the state themselves.
bool TfrmGLAcctType::StorePending(db::TDataSet& d, bool inform, bool cancelOnFailure) {
  if (!d.Active() || !d.IsEditing()) return true;
  try {
    d.Post();
    return true;
  } catch (const std::exception& e) {
    if (cancelOnFailure) d.Cancel();
    if (inform) Inform(e.what());
    return false;
  }
}

void TfrmGLAcctType::pgAttributeChanging(bool& allowChange) {
  // Without a type there is nothing to hang classes on. A first type that is still being typed
  // lets the check pass, and it is then stored below.
  if (qryTypes.IsEmpty() && !qryTypes.IsEditing()) {
    allowChange = false;
    return;
  }
  // The master is stored before its details, and the first failure ends the chain, so the user
  // sees one message and stays on the page with the row still in edit.
  allowChange = StorePending(qryTypes, true, false) && StorePending(qryClasses, true, false) &&
                StorePending(qryGroups, true, false);
}

void TfrmGLAcctType::pgAttributeChange() {
  if (pgAttribute->ActivePage() == tsClasses) {
    qryClasses.Close();
    qryClasses.Open();
    LoadGroups();
  } else {
    // Going back to the types, the name is kept across the reopen to return to the same row; the
    // title and sort order may have been edited on the other page, and the sort order decides the
    // row's position.
    const base::Variant key = qryTypes.FieldByName("ACCOTTYPE").Value();
    qryTypes.Close();
    qryTypes.Open();
    qryTypes.Locate("ACCOTTYPE", key);
  }
  UpdateButtons();
}

// Delete is enabled for classes and groups but not on the types page. Cancel is enabled while at
// least one of the three datasets has a pending edit.
void TfrmGLAcctType::UpdateButtons() {
  const bool second = pgAttribute->ActivePage() == tsClasses;
  bbnAdd->SetEnabled(true);
  btnDelete->SetEnabled(second);
  bool pending = false;
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryTypes), static_cast<db::TDataSet*>(&qryClasses),
                          static_cast<db::TDataSet*>(&qryGroups)})
    pending = pending || (d->Active() && d->IsEditing());
  bbnCancel->SetEnabled(pending);
}

void TfrmGLAcctType::bbnAddClick() {
  // The grid has no insert row of its own: New starts the row a new account type is typed into.
  if (pgAttribute->ActivePage() == tsTypes) {
    if (!StorePending(qryTypes, true, false)) return;
    qryTypes.Append();
    coreui::SetFocusIfPossible(dxDBGrid1);
    return;
  }
  // With these flags a row that passes its checks is stored and one that fails is cancelled
  // without a message, so the menu opens with no half-finished row behind it.
  StorePending(qryGroups, false, true);
  StorePending(qryClasses, false, true);
  StorePending(qryTypes, false, true);
  mnuNewPopup->Popup(bbnAdd->Left(), bbnAdd->Top() + bbnAdd->Height());
}

void TfrmGLAcctType::NewClass1Click() {
  if (!StorePending(qryClasses, true, false) || !StorePending(qryGroups, true, false)) return;
  qryClasses.Append();
  coreui::SetFocusIfPossible(grdTypeVar);
}

void TfrmGLAcctType::NewGroup1Click() {
  if (!StorePending(qryClasses, true, false) || !StorePending(qryGroups, true, false)) return;
  // A group takes its CLASS_UNIQNO from the selected class, so without a class none can be
  // started.
  if (SelectedClassNo() == 0) return;
  qryGroups.Append();
  coreui::SetFocusIfPossible(grdAcctGroup);
}

void TfrmGLAcctType::btnDeleteClick() {
  if (pgAttribute->ActivePage() != tsClasses) return;
  mnuDeletePopup->Popup(btnDelete->Left(), btnDelete->Top() + btnDelete->Height());
}

void TfrmGLAcctType::DeleteClass1Click() {
  if (SelectedClassNo() == 0) return;
  const std::string type = qryClasses.FieldByName("ACCOTTYPE").AsString();
  const std::string cls = qryClasses.FieldByName("ACCOTCLASS").AsString();
  // Accounts hold the type and class as texts, not the class number, so both texts are needed: the
  // same class name under another type does not block the delete.
  if (core::RoutineHasRow("select * from GLSTRUCTURE where ACCT_TYPE=:ACCT_TYPE and ACCT_CLASS=:ACCT_CLASS",
                          {{"ACCT_TYPE", type}, {"ACCT_CLASS", cls}})) {
    Inform("This account class cannot be deleted.  One or more of your GL accounts have been assigned to this "
           "class.");
    return;
  }
  if (ui::MessageDlg("OK to delete class: " + cls + " (" + type + ")?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // The groups go first, "(None)" included, while SelectedClassNo still returns the class being
  // removed. After the delete another class is current and its groups would be hit.
  core::ExecRoutineSql("delete from ACCTGROUP where ACCTGROUP.CLASS_UNIQNO = :THISCLASSNO",
                       {{"THISCLASSNO", SelectedClassNo()}});
  qryClasses.Delete();
  LoadGroups();
}

void TfrmGLAcctType::DeleteGroup1Click() {
  if (!qryGroups.Active() || qryGroups.IsEmpty()) return;
  const std::string group = qryGroups.FieldByName("GROUPID").AsString();
  // Tested before the search for accounts, so this group is refused even when no account uses it.
  if (group == kNoneGroup) {
    Inform("The account group '(None)' cannot be deleted.  It is needed to hold any GL accounts that are simply "
           "assigned to a class, and not subgrouped.");
    return;
  }
  const std::string type = qryClasses.FieldByName("ACCOTTYPE").AsString();
  const std::string cls = qryClasses.FieldByName("ACCOTCLASS").AsString();
  if (core::RoutineHasRow("select * from GLSTRUCTURE where ACCT_TYPE=:ACCT_TYPE and ACCT_CLASS=:ACCT_CLASS and "
                          "ACCT_GROUP=:ACCT_GROUP",
                          {{"ACCT_TYPE", type}, {"ACCT_CLASS", cls}, {"ACCT_GROUP", group}})) {
    Inform("This account group cannot be deleted.  One or more of your GL accounts have been assigned to this "
           "group.");
    return;
  }
  if (ui::MessageDlg("OK to delete group: " + group + " (" + type + "/" + cls + ")?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  qryGroups.Delete();
}

// Cancels one pending edit per click, looking at classes, then types, then groups. If a second one
// is pending, UpdateButtons leaves the button enabled for another click.
void TfrmGLAcctType::bbnCancelClick() {
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryClasses), static_cast<db::TDataSet*>(&qryTypes),
                          static_cast<db::TDataSet*>(&qryGroups)})
    if (d->Active() && d->IsEditing()) {
      d->Cancel();
      break;
    }
  UpdateButtons();
}

void TfrmGLAcctType::bbnPrintListClick() {
  if (pgAttribute->ActivePage() == tsTypes)
    coreui::ShowGridOutputMenu("Account Type List", dxDBGrid1, bbnPrintList);
  else
    mnuWhichOutputPopup->Popup(bbnPrintList->Left(), bbnPrintList->Top() + bbnPrintList->Height());
}

void TfrmGLAcctType::dxDBGrid1DblClick() {
  if (qryTypes.IsEmpty()) return;
  // The page change can be refused by pgAttributeChanging, for example when a pending type is a
  // duplicate, so the active page is tested again before the focus moves.
  pgAttribute->UserSelectPage(tsClasses);
  if (pgAttribute->ActivePage() == tsClasses) coreui::SetFocusIfPossible(grdTypeVar);
}

// A group is settled when its grid loses the focus, because moving to another class makes
// LoadGroups close the query. A row that fails its checks is cancelled and the reason shown.
void TfrmGLAcctType::grdAcctGroupExit() { StorePending(qryGroups, true, true); }

// Closing is not refused: valid edits are stored, and rows that fail their checks are cancelled
// without a message, groups first and types last.
void TfrmGLAcctType::FormCloseQuery(bool& canClose) {
  StorePending(qryGroups, false, true);
  StorePending(qryClasses, false, true);
  StorePending(qryTypes, false, true);
  canClose = true;
}

void ShowAccountClassesAndGroups() {
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmGLAcctType>();
  if (form) ShowModalAndFree(form);
}

}  // namespace ledger
