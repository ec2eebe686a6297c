/*
 * Edits the schedules of one supplier or customer, named by the shared Request. tblSchedMain holds
 * the schedules, and four detail tables for frequency, fixed dates, notes and letters refer to its
 * UID through MAINUID; OpenDetails reloads them for the current schedule. STYLE decides between
 * frequency and fixed dates, and ACTIONNOTS decides whether the note or the letter page is
 * offered. Changing pages posts the tables that belong to other pages, with the schedule ahead of
 * its details. ShowContactSchedule must set Request before the form is created or reloaded,
 * because LoadContact and new rows read it.
 */
#include "areas/service/contact_schedule.h"

#include <filesystem>

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace service {

namespace {

// Source selects the supplier or customer tables, and Key is the name looked up in them. Together
// they are stored in SOURCE and REFERENCESS of each new schedule.
struct TScheduleRequest {
  std::string Source, Key;
};

// One request serves the whole program. It has to match the contact that is loaded, since new
// schedules copy their owner from it.
TScheduleRequest& Request() {
  static TScheduleRequest request;
  return request;
}

// Null and text made only of spaces both count as blank, so a required field can't be passed with
// a space.
bool Blank(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }

void Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

// Prepares an editable query whose changes go to the given table, and links its data source. It
// stays closed here, because the parameters are bound later by LoadContact and OpenDetails.
void LiveTable(db::TQuery& q, db::TDataSource& source, const char* table, const char* sql) {
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL = sql;
  q.RequestLive = true;
  q.UpdateTable = table;
  source.SetDataSet(&q);
}

}  // namespace

// Both functions return references into the shared request, so a caller that holds on to one sees
// the next contact's value after ShowContactSchedule; copy it to keep it.
const std::string& ScheduleSource() { return Request().Source; }
const std::string& ScheduleKey() { return Request().Key; }

TfrmSchedule::TfrmSchedule(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      tblSchedMain("tblSchedMain"),
      tblSchedFreq("tblSchedFreq"),
      tblSchedFixed("tblSchedFixed"),
      tblSchedNotes("tblSchedNotes"),
      tblSchedLetters("tblSchedLetters"),
      qryContacts("qryContacts"),
      qryNoteTypes("qryNoteTypes"),
      qryLetter("qryLetter") {
  SetName("frmSchedule");
  SetCaption("Schedule");
  SetBounds(0, 0, 760, 460);
  coreui::FormCreateHook(this);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  coreui::TButtonColumn buttons(this, pnlButtons, 8);
  bbnAdd = buttons.Add("bbnAdd", "&Add", "", [this] { bbnAddClick(); });
  bbnOk = buttons.Add("bbnOk", "&Ok", "", [this] { bbnOkClick(); });
  btnDelete = buttons.Add("btnDelete", "&Delete", "", [this] { btnDeleteClick(); });
  bbnCancel = buttons.Add("bbnCancel", "&Cancel", "", [this] { bbnCancelClick(); });
  nfBtn1 = buttons.Add("nfBtn1", "&Edit", "", [this] { nfBtn1Click(); });
  bbnCancel->SetEnabled(false);

  PageControl1 = coreui::MakePageControl(this, this, "PageControl1");
  tsList = PageControl1->AddPage("List", "tsList");
  tsDetail = PageControl1->AddPage("Detail", "tsDetail");
  tsNote = PageControl1->AddPage("Activity Note", "tsNote");
  tsLetter = PageControl1->AddPage("Letter", "tsLetter");
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) { PageControl1Changing(allow); };
  PageControl1->OnChange = [this](ui::TComponent*) { PageControl1Change(); };

  LiveTable(tblSchedMain, dsSchedMain, "SCHEDMAIN",
            "select * from SCHEDMAIN where SOURCE = :SOURCE and REFERENCESS = :REFERENCESS order by UID");
  LiveTable(tblSchedFreq, dsSchedFreq, "SCHEDFREQ", "select * from SCHEDFREQ where MAINUID = :MAINUID order by UID");
  LiveTable(tblSchedFixed, dsSchedFixed, "SCHEDFIXED",
            "select * from SCHEDFIXED where MAINUID = :MAINUID order by UID");
  LiveTable(tblSchedNotes, dsSchedNotes, "SCHEDNOTES",
            "select * from SCHEDNOTES where MAINUID = :MAINUID order by UID");
  LiveTable(tblSchedLetters, dsSchedLetters, "SCHEDLETTERS",
            "select * from SCHEDLETTERS where MAINUID = :MAINUID order by UID");
  qryContacts.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsContacts.SetDataSet(&qryContacts);
  qryNoteTypes.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryNoteTypes.SQL = "select NOTETYPE, DESCRIPT from NOTETYPE order by NOTETYPE";
  dsNoteTypes.SetDataSet(&qryNoteTypes);
  qryLetter.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsLetter.SetDataSet(&qryLetter);

  // The owner comes from Request and the UID is assigned at once, so detail rows and StyleChanged
  // have a number to refer to before the schedule is posted.
  tblSchedMain.OnNewRecord = [](db::TDataSet& row) {
    row.FieldByName("SOURCE").SetAsString(Request().Source);
    row.FieldByName("REFERENCESS").SetAsString(Request().Key);
    row.FieldByName("UID").SetAsFloat(shell::GetNextUniqueNo());
  };
  // Guards every post of a schedule, whichever button or page change started it.
  // PageControl1Changing makes the same two checks earlier, so that the user isn't taken off the
  // list first.
  tblSchedMain.BeforePost = [](db::TDataSet& row) {
    if (Blank(row.FieldByName("STYLE"))) {
      Warn("Sorry - The type is a required field");
      base::Abort();
    }
    if (Blank(row.FieldByName("ACTIONNOTS"))) {
      Warn("Sorry - The action is a required field");
      base::Abort();
    }
  };
  tblSchedMain.AfterScroll = [this](db::TDataSet&) {
    if (tblSchedMain.State() == db::TDataSetState::dsInsert) return;
    OpenDetails();
    FollowAction();
  };
  tblSchedMain.AfterPost = [this](db::TDataSet&) { FollowAction(); };
  // The handlers belong to field objects, so they are attached once the set is open, and again
  // each time LoadContact reopens it.
  tblSchedMain.AfterOpen = [this](db::TDataSet&) {
    tblSchedMain.FieldByName("STYLE").OnChange = [this](db::TField&) { StyleChanged(); };
    tblSchedMain.FieldByName("ACTIONNOTS").OnChange = [this](db::TField&) { FollowAction(); };
  };
  for (db::TQuery* detail : {&tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters})
    detail->OnNewRecord = [this](db::TDataSet& row) {
      // A detail row takes the UID of the current schedule, so tblSchedMain must already be on the
      // right row when a detail is appended.
      row.FieldByName("MAINUID").SetValue(tblSchedMain.FieldByName("UID").Value());
      row.FieldByName("UID").SetAsFloat(shell::GetNextUniqueNo());
    };
  tblSchedFixed.BeforePost = [](db::TDataSet& row) {
    if (row.FieldByName("FDATE").IsNull()) {
      Warn("Sorry - The date is a required field");
      base::Abort();
    }
  };
  // This table has its own AfterInsert because it also moves the focus to the date. The loop below
  // leaves it out, and this handler therefore calls UpdateCancel itself.
  tblSchedFixed.AfterInsert = [this](db::TDataSet&) {
    dxDBGrid2->SetFocusedColumn(dxDBGrid2->ColumnByFieldName("FDATE"));
    UpdateCancel();
  };
  tblSchedFixed.AfterOpen = [this](db::TDataSet&) {
    tblSchedFixed.FieldByName("FDATE").OnChange = [this](db::TField&) { FixedDateChanged(); };
  };
  // Adds the Cancel button's upkeep to all five tables. The loop must run after the handlers above
  // are set, because it wraps what it finds in AfterPost; assigned later, they would replace the
  // wrapper.
  for (db::TQuery* table : {&tblSchedMain, &tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters}) {
    if (table != &tblSchedFixed) table->AfterInsert = [this](db::TDataSet&) { UpdateCancel(); };
    table->AfterEdit = table->AfterCancel = table->AfterDelete = [this](db::TDataSet&) { UpdateCancel(); };
    // The earlier handler is copied before it is replaced. For tblSchedMain this keeps the
    // FollowAction call after each post; the other tables have none, hence the test before calling
    // it.
    auto after = table->AfterPost;
    table->AfterPost = [this, after](db::TDataSet& data) {
      if (after) after(data);
      UpdateCancel();
    };
  }

  // List.
  grdSchedules = ui::Create<ui::TDBGrid>(this);
  grdSchedules->SetName("grdSchedules");
  grdSchedules->SetParent(tsList);
  grdSchedules->SetAlign(ui::TAlign::alClient);
  grdSchedules->SetDataSource(&dsSchedMain);
  grdSchedules->CreateColumn("DESCRIPTION", "Description", "grdSchedulesDESCRIPTION")->SetWidth(260);
  ui::TGridColumn* style = grdSchedules->CreateColumn("STYLE", "Type of Action", "grdSchedulesSTYLE");
  style->Kind = ui::TColumnKind::ckPickList;
  // These words are stored and compared as text in StyleChanged and PageControl1Change, so
  // rewording them here means changing those methods and the stored rows too.
  style->PickList = {"Frequency", "Fixed Date"};
  ui::TGridColumn* action = grdSchedules->CreateColumn("ACTIONNOTS", "Action", "grdSchedulesACTIONNOTS");
  action->Kind = ui::TColumnKind::ckPickList;
  // FollowAction compares the same words to choose which page to hide.
  action->PickList = {"Activity Notes", "Letter"};

  // Detail: the frequency panel or the fixed dates.
  pnlFrequency = coreui::MakePanel(this, tsDetail, "pnlFrequency", ui::TAlign::alTop, 70);
  coreui::MakeLabel(this, pnlFrequency, "lblPeriod", "Period", 10, 13, 80);
  cmbPeriod = ui::Create<ui::TDBComboBox>(this);
  cmbPeriod->SetName("cmbPeriod");
  cmbPeriod->SetParent(pnlFrequency);
  cmbPeriod->SetBounds(96, 10, 140, 22);
  for (const char* period : {"Days", "Weeks", "Months"}) cmbPeriod->Items().Add(period);
  cmbPeriod->SetDataSource(&dsSchedFreq);
  cmbPeriod->SetDataField("FPERIOD");
  coreui::MakeLabel(this, pnlFrequency, "lblNumber", "Numbers ", 10, 41, 80);
  edtNumber = ui::Create<ui::TDBEdit>(this);
  edtNumber->SetName("edtNumber");
  edtNumber->SetParent(pnlFrequency);
  edtNumber->SetBounds(96, 38, 80, 22);
  edtNumber->SetDataSource(&dsSchedFreq);
  edtNumber->SetDataField("FNUMBER");
  dxDBGrid2 = ui::Create<ui::TDBGrid>(this);
  dxDBGrid2->SetName("dxDBGrid2");
  dxDBGrid2->SetParent(tsDetail);
  dxDBGrid2->SetAlign(ui::TAlign::alClient);
  dxDBGrid2->SetDataSource(&dsSchedFixed);
  dxDBGrid2->CreateColumn("FDATE", "Date", "dxDBGrid2FDATE")->Kind = ui::TColumnKind::ckDate;
  dxDBGrid2->CreateColumn("DESCRIPTION", "Description", "dxDBGrid2DESCRIPTION")->SetWidth(260);
  ui::TGridColumn* done = dxDBGrid2->CreateColumn("DONE", "Done", "dxDBGrid2DONE");
  done->Kind = ui::TColumnKind::ckCheck;
  dxDBGrid2->OnClick = [this](ui::TComponent*) { btnDelete->SetEnabled(true); };

  // The activity note and the letter.
  auto field = [this](ui::TWinControl* page, const std::string& name, db::TDataSource* source,
                      const std::string& dataField, const std::string& caption, int top, int width) {
    coreui::MakeLabel(this, page, "lbl" + name, caption, 10, top + 3, 110);
    auto* edit = ui::Create<ui::TDBEdit>(this);
    edit->SetName(name);
    edit->SetParent(page);
    edit->SetBounds(124, top, width, 22);
    edit->SetDataSource(source);
    edit->SetDataField(dataField);
    return edit;
  };
  coreui::MakeLabel(this, tsNote, "lblNoteType", "Note Type", 10, 13, 110);
  cmbNoteType = ui::Create<ui::TDBLookupComboBox>(this);
  cmbNoteType->SetName("cmbNoteType");
  cmbNoteType->SetParent(tsNote);
  cmbNoteType->SetBounds(124, 10, 160, 22);
  cmbNoteType->KeyField = "NOTETYPE";
  cmbNoteType->ListField = "NOTETYPE;DESCRIPT";
  cmbNoteType->SetListSource(&dsNoteTypes);
  cmbNoteType->SetDataSource(&dsSchedNotes);
  cmbNoteType->SetDataField("NOTETYPE");
  edtRespons = field(tsNote, "edtRespons", &dsSchedNotes, "RESPONS", "Responsibility", 38, 200);
  edtNoteDescript = field(tsNote, "edtNoteDescript", &dsSchedNotes, "DESCRIPT", "Description", 66, 300);
  coreui::MakeLabel(this, tsNote, "lblNote", "Note", 10, 97, 110);
  memNote = ui::Create<ui::TDBMemo>(this);
  memNote->SetName("memNote");
  memNote->SetParent(tsNote);
  memNote->SetBounds(124, 94, 460, 200);
  memNote->SetDataSource(&dsSchedNotes);
  memNote->SetDataField("NOTES");
  coreui::MakeLabel(this, tsLetter, "lblContact", "Contact Name", 10, 13, 110);
  cmbContact = ui::Create<ui::TDBLookupComboBox>(this);
  cmbContact->SetName("cmbContact");
  cmbContact->SetParent(tsLetter);
  cmbContact->SetBounds(124, 10, 220, 22);
  cmbContact->KeyField = "CONTNAME";
  cmbContact->ListField = "CONTNAME";
  // LoadContact fills this list anew for each supplier or customer, unlike the note types, which
  // are the same for all and are opened once.
  cmbContact->SetListSource(&dsContacts);
  cmbContact->SetDataSource(&dsSchedLetters);
  cmbContact->SetDataField("CONTNAME");
  edtSubject = field(tsLetter, "edtSubject", &dsSchedLetters, "DESCRIPT", "Subject", 38, 300);
  edtLetterPath = field(tsLetter, "edtLetterPath", &dsSchedLetters, "LETTERFILEPATH", "Letter File Path", 66, 360);
  SpeedButton1 = coreui::MakeButton(this, tsLetter, "SpeedButton1", "...", "", 490, 66, 26, 22);
  SpeedButton1->OnClick = [this](ui::TComponent*) { SpeedButton1Click(); };

  OnShow = [this](ui::TComponent*) { FollowAction(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& closeAction) {
    // Raised before the tables are cancelled, so that a field change during the closing can't make
    // StyleChanged delete rows.
    closing_ = true;
    for (db::TQuery* q : {&tblSchedMain, &tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters,
                          &qryContacts, &qryNoteTypes, &qryLetter}) {
      // Closing drops whatever is still being edited. Work is kept only if it was posted before,
      // which is why bbnOkClick calls PostPending before Close.
      if (q->IsEditing()) q->Cancel();
      q->Close();
    }
    closeAction = ui::TCloseAction::caFree;
  };
  qryNoteTypes.Open();
  LoadContact();
  PageControl1->SetActivePage(tsList);
}

TfrmSchedule::~TfrmSchedule() {
  // These data sources are members and are destroyed before the base form that owns the grids and
  // combos, so the links are cut first.
  for (ui::TDBGrid* grid : {grdSchedules, dxDBGrid2}) grid->SetDataSource(nullptr);
  for (ui::TDBLookupComboBox* combo : {cmbNoteType, cmbContact}) combo->SetListSource(nullptr);
}

// Points the whole form at the contact in Request: schedules, their details, the contact list and
// the visible tabs. Pending rows must be posted before the call, because the tables are closed and
// OpenDetails cancels detail edits.
void TfrmSchedule::LoadContact() {
  tblSchedMain.Close();
  tblSchedMain.ParamByName("SOURCE").Value = base::Variant(Request().Source);
  tblSchedMain.ParamByName("REFERENCESS").Value = base::Variant(Request().Key);
  tblSchedMain.Open();
  OpenDetails();
  qryContacts.Close();
  // Any source other than "Supplier" is treated as a customer. Both queries return CONTNAME, so
  // the combo works with either.
  qryContacts.SQL = Request().Source == "Supplier" ? "SELECT  CONTNAME   FROM SCONTACTS  WHERE SUPPNAME = :CNAME"
                                                   : "Select  CONTNAME  from  CCONTACTS where CUSTNAME = :CNAME";
  qryContacts.ParamByName("CNAME").Value = base::Variant(Request().Key);
  qryContacts.Open();
  qryLetter.Close();
  FollowAction();
}

// Loads the detail rows of the current schedule. With no schedule the UID is null, and as an SQL
// comparison with null matches no row, the four sets open empty instead of keeping the previous
// details. Pending detail edits are cancelled, so they must be posted first if they are to be
// kept.
void TfrmSchedule::OpenDetails() {
  const base::Variant uid = tblSchedMain.Active() && !tblSchedMain.IsEmpty() ? tblSchedMain.FieldByName("UID").Value()
                                                                             : base::Variant::Null();
  for (db::TQuery* detail : {&tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters}) {
    if (detail->IsEditing()) detail->Cancel();
    detail->Close();
    detail->ParamByName("MAINUID").Value = uid;
    detail->Open();
  }
}

// Hides only the page that the action rules out: "Letter" hides the note and "Activity Notes"
// hides the letter. While the action is blank, or there is no schedule, both tabs stay visible. A
// new schedule in an empty table is read as well, hence the IsEditing test.
void TfrmSchedule::FollowAction() {
  if (!tblSchedMain.Active()) return;
  const std::string action = tblSchedMain.IsEmpty() && !tblSchedMain.IsEditing()
                                 ? std::string()
                                 : base::Trim(tblSchedMain.FieldByName("ACTIONNOTS").AsString());
  tsNote->SetTabVisible(action != "Letter");
  tsLetter->SetTabVisible(action != "Activity Notes");
}

void TfrmSchedule::StyleChanged() {
  // Without a UID there are no rows to delete, and during closing nothing may be deleted at all.
  if (closing_ || tblSchedMain.FieldByName("UID").IsNull()) return;
  const std::string style = tblSchedMain.FieldByName("STYLE").AsString();
  const base::Variant uid = tblSchedMain.FieldByName("UID").Value();
  // At once, before the schedule is posted: the other kind's rows no longer belong to it.
  if (style == "Frequency")
    core::ExecRoutineSql("delete from SCHEDFIXED where MAINUID = :UID", {{"UID", uid}});
  else if (style == "Fixed Date")
    core::ExecRoutineSql("delete from SCHEDFREQ where MAINUID = :UID", {{"UID", uid}});
  else
    return;
  // The delete went straight to the database, so both sets are reopened to drop the removed rows
  // from the screen. An edit in either is cancelled first, because its row may be gone.
  for (db::TQuery* detail : {&tblSchedFreq, &tblSchedFixed}) {
    if (detail->IsEditing()) detail->Cancel();
    detail->Close();
    detail->ParamByName("MAINUID").Value = uid;
    detail->Open();
  }
}

// Checks a date as soon as it is entered, against the stored dates of the same schedule. The row's
// own UID is left out: if row 12 is given the date row 9 already has, it is refused, but entering
// row 12's own stored date again is accepted.
void TfrmSchedule::FixedDateChanged() {
  db::TField& date = tblSchedFixed.FieldByName("FDATE");
  // This also ends the matter if Clear below sets off the handler again, since the date is then
  // null.
  if (date.IsNull()) return;
  if (!core::RoutineHasRow("select first 1 1 from SCHEDFIXED where MAINUID = :MAINUID and FDATE = :FDATE and UID <> :UID",
                           {{"MAINUID", tblSchedFixed.FieldByName("MAINUID").Value()},
                            {"FDATE", date.Value()},
                            {"UID", tblSchedFixed.FieldByName("UID").Value()}}))
    return;
  Warn("Sorry - Duplicates are not allowed");
  // The cleared date can't slip through, because BeforePost refuses a row without one.
  date.Clear();
}

bool TfrmSchedule::PostIfEditing(db::TQuery& table) { return coreui::PostShowingError(table); }

// Posts the schedule before its details and stops at the first table that fails. That table stays
// in edit for correction, and the ones after it are not touched.
bool TfrmSchedule::PostPending() {
  for (db::TQuery* table : {&tblSchedMain, &tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters})
    if (!PostIfEditing(*table)) return false;
  return true;
}

// Works the state out from all five tables each time instead of tracking it, so one table leaving
// edit doesn't disable Cancel while another is still being edited.
void TfrmSchedule::UpdateCancel() {
  bool editing = false;
  for (db::TQuery* table : {&tblSchedMain, &tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters})
    editing = editing || table->IsEditing();
  bbnCancel->SetEnabled(editing);
}

// Can only refuse a page change; allow is never set to true here. The list needs a complete
// schedule before it is left, and the detail page needs period and number while the frequency
// panel is visible. The note and letter pages may be left freely.
void TfrmSchedule::PageControl1Changing(bool& allow) {
  ui::TTabSheet* page = PageControl1->ActivePage();
  if (page == tsList) {
    if (tblSchedMain.IsEditing()) {
      if (Blank(tblSchedMain.FieldByName("STYLE"))) {
        Warn("Sorry - The Type is a required field");
        allow = false;
      } else if (Blank(tblSchedMain.FieldByName("ACTIONNOTS"))) {
        Warn("Sorry - The Action is a required field");
        allow = false;
      }
    } else if (tblSchedMain.IsEmpty()) {
      // Without a schedule the other pages would have no UID for their rows to refer to.
      allow = false;
    }
  } else if (page == tsDetail && pnlFrequency->Visible() && tblSchedFreq.Active() &&
             (tblSchedFreq.IsEditing() || !tblSchedFreq.IsEmpty())) {
    if (Blank(tblSchedFreq.FieldByName("FPERIOD")) || Blank(tblSchedFreq.FieldByName("FNUMBER"))) {
      Warn("Sorry - The Period and number are required fields");
      allow = false;
    }
  }
}

// Posts the tables edited on other pages and then prepares the page that was opened. A single row
// for the frequency, note or letter is started on the first visit, so the user needn't press Add
// there.
void TfrmSchedule::PageControl1Change() {
  ui::TTabSheet* page = PageControl1->ActivePage();
  auto post = [this](std::initializer_list<db::TQuery*> tables) {
    for (db::TQuery* table : tables) PostIfEditing(*table);
  };
  if (page == tsList) {
    // tblSchedMain is left out, because it is the table edited on this page.
    post({&tblSchedFreq, &tblSchedFixed, &tblSchedNotes, &tblSchedLetters});
    bbnAdd->SetEnabled(true);
  } else if (page == tsDetail) {
    post({&tblSchedMain, &tblSchedNotes, &tblSchedLetters});
    // Any type other than "Frequency" shows the grid of fixed dates. A schedule may have many
    // dates but is given one frequency row, so Add is enabled only for the dates.
    const bool frequency = tblSchedMain.FieldByName("STYLE").AsString() == "Frequency";
    pnlFrequency->SetVisible(frequency);
    dxDBGrid2->SetVisible(!frequency);
    bbnAdd->SetEnabled(!frequency);
    if (frequency) {
      coreui::SetFocusIfPossible(cmbPeriod);
      // Both tests are needed: a stored row is shown as it is, and a new row still being typed
      // isn't followed by a second one.
      if (tblSchedFreq.IsEmpty() && !tblSchedFreq.IsEditing()) tblSchedFreq.Append();
    } else {
      coreui::SetFocusIfPossible(dxDBGrid2);
    }
  } else if (page == tsNote || page == tsLetter) {
    post({&tblSchedMain, &tblSchedFreq, &tblSchedFixed});
    bbnAdd->SetEnabled(false);
    // Note and letter are handled alike: the page decides which table gets its first row when it
    // has none.
    db::TQuery& table = page == tsNote ? tblSchedNotes : tblSchedLetters;
    if (page == tsNote) coreui::SetFocusIfPossible(cmbNoteType);
    if (table.IsEmpty() && !table.IsEditing()) table.Append();
  }
}

void TfrmSchedule::bbnAddClick() {
  ui::TTabSheet* page = PageControl1->ActivePage();
  if (page == tsList) {
    // The current row must be posted before another is started. If that fails, no new row is added
    // and the user stays on the one to correct.
    if (!PostIfEditing(tblSchedMain)) return;
    tblSchedMain.Append();
  } else if (page == tsDetail && dxDBGrid2->Visible()) {
    if (!PostIfEditing(tblSchedFixed)) return;
    tblSchedFixed.Append();
  }
}

void TfrmSchedule::bbnOkClick() {
  // The note and letter being typed are kept as well.
  if (!PostPending()) return;
  Close();
}

// Undoes only the tables shown on the current page, so a pending edit elsewhere survives;
// UpdateCancel at the end then leaves the button enabled for it.
void TfrmSchedule::bbnCancelClick() {
  ui::TTabSheet* page = PageControl1->ActivePage();
  if (page == tsList) {
    if (tblSchedMain.IsEditing()) tblSchedMain.Cancel();
    // After a cancelled new schedule the cursor is back on a stored one, so its details and tabs
    // must be loaded again.
    OpenDetails();
    FollowAction();
  } else if (page == tsDetail) {
    for (db::TQuery* table : {&tblSchedFreq, &tblSchedFixed})
      if (table->IsEditing()) table->Cancel();
  } else {
    for (db::TQuery* table : {&tblSchedNotes, &tblSchedLetters})
      if (table->IsEditing()) table->Cancel();
  }
  UpdateCancel();
}

void TfrmSchedule::btnDeleteClick() {
  ui::TTabSheet* page = PageControl1->ActivePage();
  auto confirmed = [] {
    return ui::MessageDlg("Are you sure you want to delete this record?", ui::TMsgDlgType::mtConfirmation,
                          ui::mbYesNo) == ui::mrYes;
  };
  if (page == tsList) {
    if (tblSchedMain.IsEmpty() || !confirmed()) return;
    // A schedule that was never posted is only cancelled, as there is no stored row to delete.
    if (tblSchedMain.State() == db::TDataSetState::dsInsert) {
      tblSchedMain.Cancel();
      return;
    }
    // The UID is read first, because after Delete the cursor is on another schedule. OpenDetails
    // then loads the details of that one.
    const base::Variant uid = tblSchedMain.FieldByName("UID").Value();
    core::ExecRoutineSql("delete from SCHEDFIXED where MAINUID = :UID", {{"UID", uid}});
    core::ExecRoutineSql("delete from SCHEDFREQ where MAINUID = :UID", {{"UID", uid}});
    tblSchedMain.Delete();
    OpenDetails();
    FollowAction();
  } else if (page == tsDetail) {
    // The visible panel tells which kind of row is on screen, as PageControl1Change set it from
    // the schedule's type.
    db::TQuery& table = pnlFrequency->Visible() ? tblSchedFreq : tblSchedFixed;
    if ((table.IsEmpty() && !table.IsEditing()) || !confirmed()) return;
    if (table.State() == db::TDataSetState::dsInsert)
      table.Cancel();
    else
      table.Delete();
  }
}

void TfrmSchedule::SpeedButton1Click() {
  ui::TFileDialogRequest request;
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  // The path needs a row in edit: an empty table gets a new one, a stored row is put into edit,
  // and a row already being edited is used as it is.
  if (tblSchedLetters.IsEmpty() && !tblSchedLetters.IsEditing())
    tblSchedLetters.Append();
  else if (!tblSchedLetters.IsEditing())
    tblSchedLetters.Edit();
  tblSchedLetters.FieldByName("LETTERFILEPATH").SetAsString(request.Files.front());
}

// Opens the schedule's letter in the report designer with the contact's name and address as its
// data. The letter row is posted first, and a failed post stops here. The layout built in code is
// the fallback, replaced when a template is loaded.
void TfrmSchedule::nfBtn1Click() {
  using coreui::layout::Field;
  if (!PostIfEditing(tblSchedLetters)) return;
  const bool supplier = Request().Source == "Supplier";
  qryLetter.Close();
  // Both queries give their columns the same names, so one layout and one set of templates serve
  // suppliers and customers alike.
  qryLetter.SQL = supplier ? "select S.SUPPNAME Name, S.SUPPADD1 Address1, S.SUPPADD2 Address2, S.SUPPADD3 Address3, "
                             "C.CONTNAME ContactName from SUPPLIER S join SCONTACTS C on C.SUPPNAME = S.SUPPNAME "
                             "where C.CONTNAME = :CONTNAME and S.SUPPNAME = :NAME"
                           : "select S.CUSTNAME Name, S.CUSTADD1 Address1, S.CUSTADD2 Address2, S.CUSTADD3 Address3, "
                             "C.CONTNAME ContactName from CUST S join CCONTACTS C on C.CUSTNAME = S.CUSTNAME "
                             "where C.CONTNAME = :CONTNAME and S.CUSTNAME = :NAME";
  const bool hasLetter = tblSchedLetters.Active() && !tblSchedLetters.IsEmpty();
  // With no letter row the contact is null, which matches no row, so the designer opens without
  // address data.
  qryLetter.ParamByName("CONTNAME").Value =
      hasLetter ? tblSchedLetters.FieldByName("CONTNAME").Value() : base::Variant::Null();
  qryLetter.ParamByName("NAME").Value = base::Variant(Request().Key);
  qryLetter.Open();
  rpt::TppDBPipeline pipe("BDESched", &qryLetter);
  rpt::TppReport report;
  report.Name = "ScheduleLetter";
  report.PrintSetup.SetPaperName("Letter");
  report.DeviceType = "Screen";
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 60000;
  int top = 0;
  // The four address lines go at 0, 6, 12 and 18. That leaves top at 24, so the contact name below
  // them lands at 32.
  for (const char* f : {"NAME", "ADDRESS1", "ADDRESS2", "ADDRESS3"}) {
    Field(d, std::string("pp") + f, pipe, f, 10, top, 120);
    top += 6;
  }
  Field(d, "ppCONTACTNAME", pipe, "CONTACTNAME", 10, top + 8, 120);
  const std::string path = hasLetter ? base::Trim(tblSchedLetters.FieldByName("LETTERFILEPATH").AsString()) : "";
  const std::string defaultLetter = ui::Application().ExeDir() + "DefaultLetter/DefaultLetter.rtm";
  // The letter's own file comes first, then the default letter beside the program if it exists,
  // and otherwise the layout above stays.
  if (!path.empty())
    report.LoadFromFile(path);
  else if (std::filesystem::exists(defaultLetter))
    report.LoadFromFile(defaultLetter);
  coreui::DesignReport(report, "");
  // The pipeline reads from qryLetter, so the query is closed only after the designer call has
  // returned.
  qryLetter.Close();
}

// Shows the schedules of the given supplier or customer, moving an open window to that contact
// instead of opening a second one. If its pending rows can't be posted, the window comes to the
// front still showing the old contact, and the request is left unchanged.
void ShowContactSchedule(const std::string& source, const std::string& name) {
  TfrmSchedule* open = coreui::TVyxForm::FindInstance<TfrmSchedule>();
  // The open window's pending rows belong to the contact it shows; they are kept before it moves on.
  if (open && !open->PostPending()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  // Set only after the pending rows are posted, and before LoadContact or the constructor reads
  // it.
  Request() = {source, name};
  if (open) {
    open->LoadContact();
    open->PageControl1->SetActivePage(open->tsList);
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSchedule>();
  coreui::CenterFormOnMainForm(form);
  form->Show();
}

}  // namespace service
