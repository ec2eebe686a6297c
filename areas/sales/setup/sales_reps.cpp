/*
 * Lists the sales representatives and edits them one at a time, on a read-only grid page and a
 * details page that both look at tblReps through dsReps. The constructor hands the key rules to
 * Attach, builds the controls, wires the events and only then opens the tables. The buttons drive
 * tblReps, whose insert, edit, post and cancel events switch the Cancel button and lock the ID box
 * again. New and closing both go through PostShowingError first, so a row that can't be posted
 * keeps the user where they are.
 */
#include "areas/sales/setup/sales_reps.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

TfrmRepsEdit::TfrmRepsEdit(ui::TComponent* owner)
    : TVyxForm(owner), tblReps("tblReps"), tblRepType("tblRepType"), tblLocations("tblLocations") {
  SetName("frmRepsEdit");
  SetCaption("Sales Reps");
  SetBounds(0, 0, 760, 470);
  SetPosition(ui::TPosition::poMainFormCenter);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  for (db::TTable* table : {&tblReps, &tblRepType, &tblLocations}) table->SetDatabase(database);
  core::TCodeTableRules rules;
  rules.keyField = "REPSID";
  rules.required = {{"REPSID", "Sorry - You need to specify a Resource ID"},
                    {"REPTYPE", "Sorry - You need to specify a Type ID", false}};
  rules.unchanged = core::TUnchangedKey::TrimmedEqual;
  rules.duplicate = core::UsedExactlyByCheck("REPS", "REPSID", "Sorry - This is a Duplicate Reps");
  // "O'Brien" is kept as "O`Brien": a second one must meet the duplicate test, not the key error.
  rules.quotes = core::TQuoteReplacement::First;
  rules.takeOldKey = core::okAfterScroll | core::okBeforeEdit;
  rules.clearOldKey = core::okNewRecord;
  // The table name goes in together with the rules. The rules are moved from here, so nothing
  // below may read them.
  Attach(tblReps, "REPS", std::move(rules));
  tblRepType.TableName = "REPTYPE";
  tblRepType.IndexFieldNames = "REPTYPE";
  tblLocations.TableName = "LOCATIONS";
  tblLocations.IndexFieldNames = "LOCID";
  dsReps.SetDataSet(&tblReps);
  dsRepType.SetDataSet(&tblRepType);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 112);
  int top = 30;
  // Each call places one button and moves top on by 32, so the call order is the order on screen:
  // New at 30, Delete at 62, Cancel at 94, Output at 126 and Close at 158.
  auto button = [&](const std::string& name, const std::string& caption, const std::string& hint) {
    auto* b = coreui::MakeButton(this, pnlButtons, name, caption, hint, 12, top, 90);
    top += 32;
    return b;
  };
  btnNew = button("btnNew", "&New", "Create a new record");
  btnDelete = button("btnDelete", "&Delete", "Delete the selected record");
  btnCancel = button("btnCancel", "&Cancel", "");
  btnOutput = button("btnOutput", "Out&put", "Output from List");
  btnClose = button("btnClose", "Cl&ose", "");

  pcReps = coreui::MakePageControl(this, this, "pcReps");
  tsList = pcReps->AddPage("List", "tsList");
  tsDetail = pcReps->AddPage("Detail", "tsDetail");

  dbgReps = ui::Create<ui::TDBGrid>(this);
  dbgReps->SetName("dbgReps");
  dbgReps->SetParent(tsList);
  dbgReps->SetAlign(ui::TAlign::alClient);
  dbgReps->ReadOnly = true;
  dbgReps->IncSearch = true;
  dbgReps->SetFilterRowVisible(true);
  dbgReps->AddBand("Reps List");
  dbgReps->CreateColumn("REPSID", "Rep ID", "dbgRepsREPSID")->SetWidth(110);
  dbgReps->CreateColumn("DESCRIPT", "Description", "dbgRepsDESCRIPT")->SetWidth(260);
  dbgReps->CreateColumn("REPTYPE", "Type", "dbgRepsREPTYPE")->SetWidth(120);
  for (const char* hidden : {"FIRSTS", "MIDDLE", "LASTS", "MOBILE", "PHONE", "FAX", "EMAIL", "CITY", "POSITIONS",
                             "DEPARTMENT"})
    dbgReps->CreateColumn(hidden, "", std::string("dbgReps") + hidden)->SetVisible(false);

  auto* box = coreui::MakePanel(this, tsDetail, "pnlDetail", ui::TAlign::alClient, 0);
  edtRepsID = FieldEdit(box, "REPSID", "Rep ID", 8, 8, 120, 10);
  FieldEdit(box, "DESCRIPT", "Description", 8, 36, 200, 50);
  coreui::MakeLabel(this, box, "lblREPTYPE", "Type", 8, 67, 110);
  cboRepType = ui::Create<ui::TDBLookupComboBox>(this);
  cboRepType->SetName("cboRepType");
  cboRepType->SetParent(box);
  cboRepType->SetBounds(120, 64, 160, 22);
  cboRepType->SetHint("Either select from the drop down list or 'Double Click' for editing of the list");
  cboRepType->KeyField = cboRepType->ListField = "REPTYPE";
  cboRepType->SetDataSource(&dsReps);
  cboRepType->SetDataField("REPTYPE");
  FieldEdit(box, "FIRSTS", "First Name", 8, 100, 150, 15);
  FieldEdit(box, "MIDDLE", "Middle Name", 8, 128, 150, 15);
  FieldEdit(box, "LASTS", "Surname", 8, 156, 180, 20);
  FieldEdit(box, "POSITIONS", "Specialty", 8, 184, 180, 20);
  FieldEdit(box, "DEPARTMENT", "Specialty Group", 8, 212, 180, 20);
  FieldEdit(box, "MOBILE", "Mobile", 330, 8, 150, 15);
  FieldEdit(box, "PHONE", "Phone", 330, 36, 150, 15);
  FieldEdit(box, "FAX", "Fax", 330, 64, 150, 15);
  FieldEdit(box, "EMAIL", "Email", 330, 100, 250, 50);
  FieldEdit(box, "ADDRESS1", "Line 1", 330, 128, 220, 30);
  FieldEdit(box, "ADDRESS2", "Line 2", 330, 156, 220, 30);
  FieldEdit(box, "CITY", "City", 330, 184, 220, 30);
  coreui::MakeLabel(this, box, "lblNOTE", "Notes", 8, 246, 110);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(box);
  memNotes->SetBounds(8, 266, 620, 110);
  memNotes->SetDataSource(&dsReps);
  memNotes->SetDataField("NOTE");

  // One handler serves both events, so Cancel comes on for a new row and for a changed one alike.
  tblReps.AfterInsert = tblReps.AfterEdit = [this](db::TDataSet&) { btnCancel->SetEnabled(true); };
  // The ID box is open only while a new rep is entered: btnNewClick enables it, and posting or
  // cancelling disables it, so the key of a stored rep can't be retyped here.
  tblReps.AfterPost = [this](db::TDataSet&) {
    edtRepsID->SetEnabled(false);
    btnCancel->SetEnabled(false);
  };
  tblReps.AfterCancel = [this](db::TDataSet&) {
    edtRepsID->SetEnabled(false);
    btnCancel->SetEnabled(false);
  };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  dbgReps->OnDblClick = [this](ui::TComponent*) { dbgRepsDblClick(); };
  pnlButtons->OnDblClick = [this](ui::TComponent*) { pcReps->SetActivePage(tsDetail); };
  cboRepType->OnEnter = [this](ui::TComponent*) { cboRepTypeEnter(); };
  cboRepType->OnDblClick = [this](ui::TComponent*) { cboRepTypeDblClick(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  // A failed post refuses the close, which leaves the rejected row on screen to be corrected or
  // cancelled.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = coreui::PostShowingError(tblReps); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    coreui::SaveGridLayout(*this);
    // The grid lets go of its source before the tables close, and after its layout has been saved.
    dbgReps->SetDataSource(nullptr);
    for (db::TTable* table : {&tblReps, &tblRepType, &tblLocations}) table->Close();
  };

  // Opening.
  coreui::LoadGridLayout(*this);
  tblRepType.Open();
  tblReps.Open();
  tblLocations.Open();
  // The grid and the type list get their sources only once the tables are open.
  dbgReps->SetDataSource(&dsReps);
  cboRepType->SetListSource(&dsRepType);
  edtRepsID->SetEnabled(false);
  btnCancel->SetEnabled(false);
  pcReps->SetActivePage(tsList);
}

// The data sources and tables are members, so they are destroyed before the base class part of the
// form. Controls created with the form as owner are detached here first, so that none is left
// pointing at a source that is gone.
TfrmRepsEdit::~TfrmRepsEdit() {
  dbgReps->SetDataSource(nullptr);
  cboRepType->SetListSource(nullptr);
  cboRepType->SetDataSource(nullptr);
  memNotes->SetDataSource(nullptr);
  // FieldEdit's boxes are not kept in members, apart from edtRepsID, so they are found by walking
  // the components.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* edit = dynamic_cast<ui::TDBEdit*>(Components(i))) edit->SetDataSource(nullptr);
  // These handlers touch edtRepsID and btnCancel, so they must not run while the form is being
  // taken down.
  tblReps.AfterPost = tblReps.AfterCancel = nullptr;
}

// Makes a label and a bound edit box as a pair, 112 apart. REPSID at left 8 and top 8 gives
// lblREPSID at 8, 11 and edtREPSID at 120, 8. The "edt" plus field name matters: dbgRepsDblClick
// finds its box by it.
ui::TDBEdit* TfrmRepsEdit::FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                     int left, int top, int width, int maxLength) {
  coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 110);
  auto* edit = ui::Create<ui::TDBEdit>(this);
  edit->SetName("edt" + field);
  edit->SetParent(parent);
  edit->SetBounds(left + 112, top, width, 22);
  edit->SetMaxLength(maxLength);
  edit->SetDataSource(&dsReps);
  edit->SetDataField(field);
  return edit;
}

// A pending row is posted first, and if that fails nothing else happens. The ID box is enabled
// after Append and before the focus test, as it is normally disabled and could not take the focus.
void TfrmRepsEdit::btnNewClick() {
  if (!coreui::PostShowingError(tblReps)) return;
  pcReps->SetActivePage(tsDetail);
  tblReps.Append();
  edtRepsID->SetEnabled(true);
  if (edtRepsID->CanFocus()) edtRepsID->SetFocus();
}

// Goes to the description rather than the ID, since the ID box is disabled for an existing rep.
void TfrmRepsEdit::dbgRepsDblClick() {
  if (!tblReps.Active() || tblReps.IsEmpty()) return;
  pcReps->SetActivePage(tsDetail);
  if (auto* description = Find<ui::TDBEdit>("edtDESCRIPT"); description && description->CanFocus())
    description->SetFocus();
}

// A rep named in any REPCOMMISSION row is refused before the question is asked, because deleting
// it would leave commission shares pointing at no one.
void TfrmRepsEdit::btnDeleteClick() {
  if (!tblReps.Active() || tblReps.IsEmpty()) return;
  if (core::RoutineHasRow("select first 1 UNIQID from REPCOMMISSION where REPSID = :REPSID",
                          {{"REPSID", tblReps.FieldByName("REPSID").AsString()}})) {
    ui::WarningBox("Sorry - This Rep is linked to Rep Commission");
    return;
  }
  if (ui::MessageDlg("Are you sure you wish to delete this record ?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) == ui::mrYes)
    tblReps.Delete();
}

// Cancelling an insert or edit fires AfterCancel, which locks the ID box. With nothing being
// edited this only returns to the list.
void TfrmRepsEdit::btnCancelClick() {
  if (tblReps.IsEditing()) tblReps.Cancel();
  pcReps->SetActivePage(tsList);
}

// Only the list page has a grid to output; from the details page the menu gets an empty name and
// no grid.
void TfrmRepsEdit::btnOutputClick() {
  if (pcReps->ActivePage() == tsList) coreui::ShowGridOutputMenu("ResourceList", dbgReps, btnOutput);
  else coreui::ShowGridOutputMenu("", nullptr, btnOutput);
}

// The table is refreshed before the list is, so that the drop-down is filled from the new rows.
void TfrmRepsEdit::cboRepTypeEnter() {
  tblRepType.Refresh();
  cboRepType->RefreshList();
}

// The list is read again once the command returns, to pick up types changed there. With no main
// window the command is skipped and the list is still refreshed.
void TfrmRepsEdit::cboRepTypeDblClick() {
  if (shell::TfrmAppMain* main = shell::AppMain()) main->RunMenuCommand("RepType1", cboRepType);
  cboRepTypeEnter();
}

void ShowSalesReps() { shell::OpenSingleModal<TfrmRepsEdit>(); }

}  // namespace sales
