/*
 * Builds and runs a modal screen for maintaining make-job types, held in a live query that both
 * the list grid and the details controls are bound to. Edits stay pending in that query until the
 * user leaves the details page, closes the screen or picks an action that needs a saved row;
 * PostPending then posts them, and the query's own events validate, save and reload. The caption
 * of lblDefault doubles as the stored default type, so the delete and inactivate checks compare
 * against it. Three flags, adding_, reloading_ and creating_, tell the event handlers when a
 * change comes from the code and not from the user.
 */
#include "areas/jobs/job/make_job_types.h"

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/jobs/job_type_rules.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Written to CLASSGROUP on new rows. It has to match the literal in the query text of the
// constructor, or a row just added would drop out of the list at the next reopen.
constexpr const char* kMakeClass = "Make Jobs";

// Trimming lets callers compare ids and 'T'/'F' flags directly, whatever blanks pad the stored
// value.
std::string TypeField(db::TDataSet& data, const std::string& name) {
  return base::Trim(data.FieldByName(name).AsString());
}

}  // namespace

// All controls are built in code and every event is wired before the queries open at the end, so
// the handlers are in place for the first record.
TfrmJobTypeDefMake::TfrmJobTypeDefMake(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJobTypeDefMake");
  SetCaption("Job Types");
  SetBounds(0, 0, 640, 420);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  // The captured left moves on by 102 per button: the first sits at 8, the second at 110 and the
  // sixth at 518, which with a width of 98 ends at 616, inside the 640 of the form. Buttons
  // therefore appear in the order of the calls below.
  auto button = [&](const std::string& name, const std::string& caption) {
    ui::TButton* b = coreui::MakeButton(this, buttons, name, caption, "", left, 8, 98);
    left += 102;
    return b;
  };
  btnNew = button("btnNew", "&New");
  btnDelete = button("btnDelete", "&Delete");
  btnCancel = button("btnCancel", "&Cancel");
  btnSetDefault = button("btnSetDefault", "&Set As Default");
  btnScreenConfig = button("btnScreenConfig", "Sc&reen Config");
  btnClose = button("btnClose", "Cl&ose");
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 28);
  lblDefaultCaption = coreui::MakeLabel(this, top, "lblDefaultCaption", "Default Make Job Type:", 8, 6, 140);
  lblDefault = coreui::MakeLabel(this, top, "lblDefault", "", 150, 6, 160);
  lblDefault->SetFontStyle(ui::fsBold);

  pcTypes = coreui::MakePageControl(this, this, "pcTypes");
  tsList = pcTypes->AddPage("List", "tsList");
  tsDetails = pcTypes->AddPage("Details", "tsDetails");

  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  qryJobType.SetDatabase(database);
  // The explicit null test is needed because in SQL a null DELETEDTYPE compared with 'T' is not
  // true, so rows never marked as deleted would otherwise be left out.
  qryJobType.SQL.SetText(
      "Select * from jobtype \n"
      "where CLASSGROUP  =  'Make Jobs' and INVOICEF = 'To-Stock'\n"
      "and JOBTYPE <>'Counter' and JOBTYPE <>'INCOME' \n"
      "and (DELETEDTYPE <>'T' or  DELETEDTYPE is null)");
  // The bound controls write through this query, so it has to be updatable; edits go to the table
  // named in UpdateTable.
  qryJobType.RequestLive = true;
  qryJobType.UpdateTable = "JOBTYPE";
  dsJobType.SetDataSet(&qryJobType);
  qryInvFormats.SetDatabase(database);
  qryInvFormats.SQL = "select * from invformats";

  grdTypes = ui::Create<ui::TDBGrid>(this);
  grdTypes->SetName("grdTypes");
  grdTypes->SetParent(tsList);
  grdTypes->SetAlign(ui::TAlign::alClient);
  grdTypes->ReadOnly = true;  // rows are edited on the details page
  grdTypes->SetDataSource(&dsJobType);
  grdTypes->CreateColumn("JOBTYPE", "Job Type", "colJOBTYPE");
  grdTypes->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(260);
  grdTypes->CreateColumn("TYPEPREFIX", "Prefix", "colTYPEPREFIX");
  grdTypes->CreateColumn("ISINACTIVE", "Inactive", "colISINACTIVE")->Kind = ui::TColumnKind::ckCheck;
  grdTypes->OnDblClick = [this](ui::TComponent*) {
    if (!qryJobType.IsEmpty()) pcTypes->UserSelectPage(tsDetails);
  };

  gbxGeneral = ui::Create<ui::TGroupBox>(this);
  gbxGeneral->SetName("gbxGeneral");
  gbxGeneral->SetParent(tsDetails);
  gbxGeneral->SetCaption(" General Info ");
  gbxGeneral->SetBounds(8, 8, 600, 180);
  coreui::MakeLabel(this, gbxGeneral, "lblJobType", "Job Type ID", 12, 26, 100);
  dbeJobType = coreui::MakeDBEdit(this, gbxGeneral, &dsJobType, "dbeJobType", "JOBTYPE", 120, 22, 100);
  dbeJobType->SetMaxLength(8);
  coreui::MakeLabel(this, gbxGeneral, "lblPrefix", "Job Prefix", 240, 26, 70);
  dbePrefix = coreui::MakeDBEdit(this, gbxGeneral, &dsJobType, "dbePrefix", "TYPEPREFIX", 312, 22, 60);
  dbePrefix->SetMaxLength(4);
  coreui::MakeLabel(this, gbxGeneral, "lblDescript", "Description", 12, 54, 100);
  dbeDescript = coreui::MakeDBEdit(this, gbxGeneral, &dsJobType, "dbeDescript", "DESCRIPT", 120, 50, 320);
  dbeDescript->SetMaxLength(50);
  dbcInactive = coreui::MakeDBCheckBox(this, gbxGeneral, &dsJobType, "dbcInactive", "Inactive", "ISINACTIVE", 460, 24);
  dbcRouting = coreui::MakeDBCheckBox(this, gbxGeneral, &dsJobType, "dbcRouting", "Routing", "USESTAGE", 120, 84);
  dbcOperation =
      coreui::MakeDBCheckBox(this, gbxGeneral, &dsJobType, "dbcOperation", "Use Ops(Old)", "USEOPERATION", 120, 108);
  dbcScheduling =
      coreui::MakeDBCheckBox(this, gbxGeneral, &dsJobType, "dbcScheduling", "Use Scheduling", "USESCHEDULING", 120, 132);
  lblInUse = coreui::MakeLabel(this, tsDetails, "lblInUse",
                               "NOTE: Because Jobs exist for this Type, some changes are not allowed.", 8, 200, 600);
  // Stays hidden until tsDetailsShow finds jobs that use the shown type.
  lblInUse->SetVisible(false);

  dbePrefix->OnKeyPress = [](ui::TComponent*, char32_t& key) { coreui::RefuseQuoteKey(key); };
  dbcInactive->OnClick = [this](ui::TComponent*) { InactiveClick(); };

  qryJobType.OnNewRecord = [this](db::TDataSet&) { NewRecord(); };
  // Keeps the id as it was before the edit, so that BeforePost can tell an unchanged id from a
  // changed one.
  qryJobType.BeforeEdit = [this](db::TDataSet& d) { oldKey_ = TypeField(d, "JOBTYPE"); };
  qryJobType.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  qryJobType.AfterPost = [this](db::TDataSet&) { AfterPost(); };

  // Going to the details page needs a row to show, except while btnNewClick is adding one, when
  // the list may still be empty. Leaving the details page needs the pending change to post, so a
  // refused row keeps the user there to correct it.
  pcTypes->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (pcTypes->ActivePage() == tsList)
      allow = adding_ || !qryJobType.IsEmpty();
    else
      allow = PostPending();
  };
  pcTypes->OnChange = [this](ui::TComponent*) { PageChanged(); };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnSetDefault->OnClick = [this](ui::TComponent*) { btnSetDefaultClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnScreenConfig->OnClick = [this](ui::TComponent*) { btnScreenConfigClick(); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // Shift+F9 opens the pop-up menu when a hook is installed; clearing the key keeps it from
    // being handled again.
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  // An open jobs form holds its own list of types, so it is told to reload whenever this screen
  // closes, changed or not.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    qryJobType.Close();
    qryInvFormats.Close();
    if (coreui::TfrmJobsBase* jobs = coreui::JobsForm()) jobs->RefreshJobTypeList();
  };

  coreui::FitFormHeightToCaption(this);
  qryInvFormats.Open();
  qryJobType.Open();
  // DefaultType() reads this caption back, so it must hold the bare trimmed id and nothing else.
  lblDefault->SetCaption(base::Trim(core::TSetupUtils::GetDefaultJobType()));
  pcTypes->SetActivePage(tsList);
  PageChanged();
  // Cleared last: loading the first row can set the Inactive box, and InactiveClick must not warn
  // about that.
  creating_ = false;
}

// The grid is owned by the form and outlives this class's members, as C++ destroys members before
// the base class. Detaching it first keeps it from reaching a data source that is already gone.
TfrmJobTypeDefMake::~TfrmJobTypeDefMake() { grdTypes->SetDataSource(nullptr); }

// Gives an empty string when the query is closed or has no rows, which callers use as the test for
// "nothing selected". The cast is there because TypeField takes a non-const data set.
std::string TfrmJobTypeDefMake::CurrentType() const {
  auto& q = const_cast<db::TQuery&>(qryJobType);
  return q.Active() && !q.IsEmpty() ? TypeField(q, "JOBTYPE") : std::string();
}

// A closed query has nothing to post and counts as success, so closing the screen is not blocked
// by it.
bool TfrmJobTypeDefMake::PostPending() { return !qryJobType.Active() || coreui::PostShowingError(qryJobType); }

// Called by hand after each SetActivePage in this class as well as from OnChange. New, Delete and
// Set As Default work from the list, Cancel from the details page.
void TfrmJobTypeDefMake::PageChanged() {
  const bool onList = pcTypes->ActivePage() == tsList;
  if (!onList) tsDetailsShow();
  btnNew->SetEnabled(onList);
  btnDelete->SetEnabled(onList);
  btnSetDefault->SetEnabled(onList);
  btnCancel->SetEnabled(!onList);
}

// The order matters. Any pending row is posted first, adding_ then lets the page change even on an
// empty list, and PageChanged runs after Append so that tsDetailsShow sees the insert state and
// opens the id box for typing.
void TfrmJobTypeDefMake::btnNewClick() {
  if (!PostPending()) return;
  adding_ = true;
  pcTypes->SetActivePage(tsDetails);
  qryJobType.Append();
  PageChanged();
  adding_ = false;
}

// Runs from the query's OnNewRecord, before the user types anything. CLASSGROUP and INVOICEF get
// the values the list query filters on, so the saved row shows up after the reload.
void TfrmJobTypeDefMake::NewRecord() {
  oldKey_.clear();
  for (const char* flag : {"USESHIPPING", "USEOPERATION", "USECONFIG", "USEORDER", "ISINACTIVE"})
    qryJobType.FieldByName(flag).SetAsString("F");
  qryJobType.FieldByName("USESTAGE").SetAsString("T");
  qryJobType.FieldByName("USESCHEDULING").SetAsString("T");
  qryJobType.FieldByName("CLASSGROUP").SetAsString(kMakeClass);
  qryJobType.FieldByName("INVOICEF").SetAsString("To-Stock");
  coreui::SetDefaultTypeVisibility(qryJobType, kMakeClass);
}

void TfrmJobTypeDefMake::tsDetailsShow() {
  if (!qryJobType.Active()) return;
  const bool inserting = qryJobType.State() == db::TDataSetState::dsInsert;
  // A type that is both inactive and set to use the old operations cannot have its Inactive box
  // changed here.
  dbcInactive->SetEnabled(
      !(TypeField(qryJobType, "ISINACTIVE") == "T" && TypeField(qryJobType, "USEOPERATION") == "T"));
  // The id can be typed while the row is new; on a stored row the box is locked.
  dbeJobType->SetEnabled(inserting);
  if (inserting) {
    if (dbeJobType->CanFocus()) dbeJobType->SetFocus();
    lblInUse->SetVisible(false);
    return;
  }
  lblInUse->SetVisible(!qryJobType.IsEmpty() && core::IsJobTypeUsed(TypeField(qryJobType, "JOBTYPE")));
}

// Checks run in order and the first failure wins, so the user sees one message at a time and later
// checks, including the duplicate lookup, are not made.
void TfrmJobTypeDefMake::BeforePost() {
  db::TDataSet& d = qryJobType;
  std::string error = coreui::JobTypeRowError(d, false);
  if (error.empty() && TypeField(d, "CLASSGROUP").empty()) error = "Sorry - The Group is required";
  // An edited row whose id still equals oldKey_ skips the duplicate check: changing just the
  // description of type SHOP passes, while a new row with the id SHOP goes through the lookup.
  if (error.empty() && !(d.State() == db::TDataSetState::dsEdit && TypeField(d, "JOBTYPE") == oldKey_) &&
      coreui::StoreJobTypeIdAndCheckTaken(d))
    error = "Sorry - This is a Duplicate Job Type";
  if (error.empty()) return;
  ui::WarningBox(error);
  // The user has already seen the message, so this exception serves to stop the post and leave the
  // row pending.
  throw base::EAbort();
}

void TfrmJobTypeDefMake::AfterPost() {
  const std::string type = TypeField(qryJobType, "JOBTYPE");
  oldKey_ = type;
  ReopenAt(type);
}

// Re-reads the rows and returns to the given type, since reopening loses the position. reloading_
// is up meanwhile so that check box changes caused by moving between rows don't set off
// InactiveClick.
void TfrmJobTypeDefMake::ReopenAt(const std::string& type) {
  reloading_ = true;
  qryJobType.Close();
  qryJobType.Open();
  qryJobType.Locate("JOBTYPE", base::Variant(type));
  reloading_ = false;
}

// A batchId of -1 means there is no current batch; the level is then not looked up and the answer
// is false.
bool TfrmJobTypeDefMake::InActiveMrpLevel(const std::string& type) {
  core::TMRPObj mrp;
  core::TMRPSessionRec session;
  mrp.GetCurrentSession(session);
  return session.batchId != -1 && mrp.IsJobTypeInLevel(type, mrp.CurrentLevel(session));
}

// The default and MRP checks come before the question, so the user is not asked to confirm a
// delete that these would refuse. The search for existing jobs follows the answer.
void TfrmJobTypeDefMake::btnDeleteClick() {
  if (!qryJobType.Active() || qryJobType.IsEmpty()) return;
  const std::string type = CurrentType();
  if (type == DefaultType()) {
    ui::WarningBox(
        "This is the default job type.  If you wish to delete it, please first specify a different job type as "
        "the default.");
    return;
  }
  if (InActiveMrpLevel(type)) {
    ui::ErrorBox("You may not delete this job type because it is in the active MRP batch.");
    return;
  }
  if (ui::MessageDlg("Delete the " + type + " job type?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) !=
      ui::mrYes)
    return;
  if (core::RoutineHasRow("Select * from jobs where jobtype = :id", {{"id", type}})) {
    coreui::ShowCenteredMessageDlg("Sorry - There are existing jobs with this job type", ui::TMsgDlgType::mtWarning,
                                   ui::mbOK);
    return;
  }
  qryJobType.Delete();
}

// Cancelling a new row leaves nothing to show, so the screen returns to the list; cancelling first
// means no row is pending when the page changes. Cancelling an edit restores the row and stays on
// the details page.
void TfrmJobTypeDefMake::btnCancelClick() {
  if (qryJobType.State() == db::TDataSetState::dsInsert) {
    qryJobType.Cancel();
    pcTypes->SetActivePage(tsList);
    PageChanged();
  } else if (qryJobType.IsEditing()) {
    qryJobType.Cancel();
  }
}

// Posts first, so the default can't point at a type that is not yet saved. The label is updated
// after the database, as later checks read the default from it.
void TfrmJobTypeDefMake::btnSetDefaultClick() {
  if (!PostPending() || CurrentType().empty()) return;
  if (TypeField(qryJobType, "ISINACTIVE") == "T") {
    ui::WarningBox("This Job Type is Inactive. Please make another selection.");
    return;
  }
  const std::string type = CurrentType();
  core::ExecRoutineSql("UPDATE SETUP SET DEFJOBTYPE = :t", {{"t", type}});
  lblDefault->SetCaption(type);
}

// Clearing the box needs no check, so the handler stops at once when it is unticked. That also
// ends the matter if SetChecked(false) below raises the click event again.
void TfrmJobTypeDefMake::InactiveClick() {
  if (creating_ || reloading_ || !dbcInactive->Checked() || !qryJobType.Active()) return;
  const std::string type = TypeField(qryJobType, "JOBTYPE");
  if (!type.empty() && type == DefaultType()) {
    ui::WarningBox("This Job Type is default type.");
    dbcInactive->SetChecked(false);
    return;
  }
  // A new row is not looked up in the MRP batch, as it has not been saved yet.
  if (qryJobType.State() != db::TDataSetState::dsInsert && !type.empty() && InActiveMrpLevel(type)) {
    ui::ErrorBox("You may not inactivate this job type because it is in the active MRP batch.");
    dbcInactive->SetChecked(false);
  }
}

void TfrmJobTypeDefMake::btnCloseClick() {
  if (PostPending()) Close();
}

// The configuration is edited against the saved row, hence the post first. An accepted edit
// reloads the query at the same type, then refreshes the jobs line view; a cancelled one leaves
// both alone.
void TfrmJobTypeDefMake::btnScreenConfigClick() {
  if (!PostPending() || CurrentType().empty()) return;
  if (!coreui::EditJobTypeScreenConfig(CurrentType(), qryJobType.FieldByName("CTLFIL").AsString())) return;
  ReopenAt(CurrentType());
  coreui::RefreshJobsLineView();
}

// The form has no owner, so it is freed here once ShowModal returns.
void ShowMakeJobTypes() {
  auto* form = ui::Create<TfrmJobTypeDefMake>(nullptr);
  form->ShowModal();
  form->Free();
}

}  // namespace jobs
