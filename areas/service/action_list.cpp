/*
 * Builds a read-only window of notes that are not closed, beside a panel that picks one user or
 * all of them. The constructor lays out the controls, opens qryUsers for the drop-down and ends
 * with a first LoadList for the logged-in user. After that, a pick in cmbUser or a click on All
 * Users rebuilds qryActions, and the grid and the notes memo follow it through dsActions. LoadList
 * also searches qryUsers to turn a name into a number, so that query stays open until the form
 * closes.
 */
#include "areas/service/action_list.h"

#include "areas/shell/startup/app_version.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"

namespace service {

TfrmActionList::TfrmActionList(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryActions("qryActions"), qryUsers("qryUsers") {
  SetName("frmActionList");
  SetCaption("Action Listing Screen");
  SetBounds(0, 0, 960, 540);
  KeyPreview = true;

  pnlLeft = coreui::MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 200);
  coreui::MakeLabel(this, pnlLeft, "lblUser", "User", 8, 8, 180);
  cmbUser = ui::Create<ui::TDBLookupComboBox>(this);
  cmbUser->SetName("cmbUser");
  cmbUser->SetParent(pnlLeft);
  cmbUser->SetBounds(8, 28, 184, 22);
  cmbUser->KeyField = "USERNAME";
  cmbUser->ListField = "USERNAME;FULL_NAME";
  cmbUser->OnSelect = [this](ui::TComponent*) { LoadList(); };
  rbAllUsers = ui::Create<ui::TRadioButton>(this);
  rbAllUsers->SetName("rbAllUsers");
  rbAllUsers->SetCaption("All Users");
  rbAllUsers->SetParent(pnlLeft);
  rbAllUsers->SetBounds(8, 60, 180, 20);
  rbOneUser = ui::Create<ui::TRadioButton>(this);
  rbOneUser->SetName("rbOneUser");
  rbOneUser->SetCaption("One User");
  rbOneUser->SetParent(pnlLeft);
  rbOneUser->SetBounds(8, 84, 180, 20);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  btnHelp = coreui::MakeButton(this, pnlButtons, "btnHelp", "&Help", "", 8, 8, 88);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "Out&put", "", 8, 38, 88);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, 68, 88);
  // The screen's help topic, as F1 opens it; F9 keeps the field help of the control under the cursor.
  btnHelp->OnClick = [](ui::TComponent*) { shell::ShowHelpTopic("tfrmactionlist"); };
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::ShowGridOutputMenu("ActionList", grdActions, btnOutput); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  gbCurrent = ui::Create<ui::TGroupBox>(this);
  gbCurrent->SetName("gbCurrent");
  gbCurrent->SetParent(this);
  gbCurrent->SetAlign(ui::TAlign::alClient);
  gbCurrent->SetCaption("Current List");
  pnlNotes = coreui::MakePanel(this, gbCurrent, "pnlNotes", ui::TAlign::alRight, 240);
  lblNotes = coreui::MakeLabel(this, pnlNotes, "lblNotes", "Extended Notes", 4, 0, 232);
  lblNotes->SetAlign(ui::TAlign::alTop);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(pnlNotes);
  memNotes->SetAlign(ui::TAlign::alClient);
  memNotes->SetReadOnly(true);
  memNotes->SetHint("Extended Notes");
  memNotes->SetDataSource(&dsActions);
  memNotes->SetDataField("NOTES");

  grdActions = ui::Create<ui::TDBGrid>(this);
  grdActions->SetName("grdActions");
  grdActions->SetParent(gbCurrent);
  grdActions->SetAlign(ui::TAlign::alClient);
  grdActions->SetHint("Action Listing");
  grdActions->ReadOnly = true;
  grdActions->KeyFieldName = "JOBNOTSID";
  grdActions->SetDataSource(&dsActions);
  const std::pair<const char*, const char*> columns[] = {
      {"STATUS", "Status"},        {"NDATE", "Action Date"},   {"NOTETYPE", "Note Type"},
      {"DESCRIP", "Description"},  {"SOURCE", "Note Source"},  {"REFERENCE", "Ref ID"},
      {"CDATE", "Creation Date"},  {"EMPNAME", "Responsible"}, {"NOTES", "Extended Notes"}};
  for (const auto& [field, caption] : columns)
    grdActions->CreateColumn(field, caption, std::string("col") + field);

  qryActions.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsActions.SetDataSet(&qryActions);
  qryUsers.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsUsers.SetDataSet(&qryUsers);

  // KeyPreview lets the form see keys before the focused control; setting the key to 0 marks it as
  // used, so the control does not act on it as well.
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  // With caFree the form is deleted once closed, so a pointer to it must not be used after that.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryActions.Close();
    qryUsers.Close();
    coreui::SaveGridLayout(*this);
    action = ui::TCloseAction::caFree;
  };

  // Opening: every user, those who left too, so that their notes can still be found.
  coreui::LoadGridLayout(*this);
  // In SQL, joining text to a null gives null, so each name part falls back to ''. With no first
  // name and the last name Smith, ' Smith' is trimmed to 'Smith'.
  qryUsers.SQL =
      "select USERNAME, trim(coalesce(FIRSTNAME, '') || ' ' || coalesce(LASTNAME, '')) FULL_NAME, UNAM_UNIQNO "
      "from UNAMES order by USERNAME";
  qryUsers.Open();
  cmbUser->SetListSource(&dsUsers);
  // Checked before the click handlers are attached, so this first choice cannot run
  // rbOneUserClick.
  rbOneUser->SetChecked(true);
  rbAllUsers->OnClick = [this](ui::TComponent*) { rbAllUsersClick(); };
  rbOneUser->OnClick = [this](ui::TComponent*) { rbOneUserClick(); };
  // Set before LoadList, which reads the name back from the drop-down; without it the first list
  // would be empty.
  cmbUser->SetKeyValue(base::Variant(shell::TLoginUtils::GetCurrentUserName()));
  LoadList();
}

// The data sources are members and are gone before the base class destructor runs, so the controls
// are detached while both still exist.
TfrmActionList::~TfrmActionList() {
  grdActions->SetDataSource(nullptr);
  memNotes->SetDataSource(nullptr);
  cmbUser->SetListSource(nullptr);
}

// Under One User the chosen name is looked up in qryUsers for its number. With no name chosen, or
// none found, the parameter stays null, and a comparison with null matches nothing, so the list
// comes out empty instead of showing everyone's notes. A note whose user does not exist still
// appears under All Users, through the left join, with an empty EMPNAME.
void TfrmActionList::LoadList() {
  // A note without a status fails the comparison, so it is not listed.
  std::string sql =
      "select J.*, iif(U.UNAM_UNIQNO is null, '', coalesce(U.USERNAME, '') || ' ' || coalesce(U.FIRSTNAME, '') || "
      "' ' || coalesce(U.LASTNAME, '')) EMPNAME from JOBNOTES J left join UNAMES U on U.UNAM_UNIQNO = "
      "J.JNOT_UNAM_UNIQNO where upper(J.STATUS) <> 'CLOSED'";
  base::Variant user = base::Variant::Null();
  const bool oneUser = rbOneUser->Checked();
  if (oneUser) {
    sql += " and J.JNOT_UNAM_UNIQNO = :UNIQNO";
    const base::Variant name = cmbUser->KeyValue();
    if (!name.IsNullOrEmpty() && qryUsers.Active() && qryUsers.Locate("USERNAME", name))
      user = qryUsers.FieldByName("UNAM_UNIQNO").Value();
  }
  // The controls are held still while the query is closed and given its new SQL, so they do not
  // follow the steps in between.
  qryActions.DisableControls();
  qryActions.Close();
  qryActions.SQL = sql;
  if (oneUser) qryActions.ParamByName("UNIQNO").Value = user;
  qryActions.Open();
  qryActions.EnableControls();
}

void TfrmActionList::rbAllUsersClick() {
  if (!rbAllUsers->Checked()) return;
  cmbUser->SetKeyValue(base::Variant::Null());
  cmbUser->SetEnabled(false);
  LoadList();
}

// Only frees the drop-down. The rows shown stay as they are until a user is picked, which runs
// LoadList through OnSelect.
void TfrmActionList::rbOneUserClick() {
  if (!rbOneUser->Checked()) return;
  cmbUser->SetEnabled(true);
}

void ShowActionList() {
  // LoadList is not called on this path, so raising an open window does not requery its notes.
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmActionList>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmActionList>();
  form->Show();
  coreui::CenterFormOnMainForm(form);
}

}  // namespace service
