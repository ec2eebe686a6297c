/*
 * Lists, adds, edits and reports on the notes held in JOBNOTES. One live query feeds both the grid
 * and the memo; OpenNotes gives it its statement and remembers it, so that deleting and reporting
 * can run the same list again. The context globals in core must be set before the window is built:
 * they narrow the first list and prefill new notes, and closing clears them. A post runs
 * BeforePost, then AfterPost, which reloads the open notes. The report dialog reads the table
 * through its own query, so it sees a new note only once that is posted.
 */
#include "areas/service/notes_screen.h"

#include "areas/service/service_search.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_visibility.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/notes_context.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace service {

namespace {

// Serves two purposes that must stay in step: ticking the menu item while the window is open, and
// refusing to open the window when that item is hidden.
constexpr const char* kNotesMenuItem = "NotesScreen1";

// The responsible user's user name, first and last name joined by blanks; empty without one.
constexpr const char* kResponsibleName =
    "iif(U.UNAM_UNIQNO is null, '', coalesce(U.USERNAME, '') || ' ' || coalesce(U.FIRSTNAME, '') || ' ' || "
    "coalesce(U.LASTNAME, ''))";

// Does nothing when there is no main window or it has no such item, so the notes window can open
// and close without either.
void TickNotesMenuItem(bool ticked) {
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem(kNotesMenuItem)) item->SetChecked(ticked);
}

// One row per note source whose reference can be picked from a table. Fields, Visible and Captions
// are parallel comma lists, so a field added to one needs its entry at the same position in the
// others. Result names the column that is stored as the reference and is also used to check the
// chosen key.
struct TReferenceLookup {
  const char* Source;  // upper case
  const char* Table;
  const char* Fields;
  const char* Visible;
  const char* Captions;
  const char* Title;
  const char* Result;
};

// "General" has no row here, so LookUpReference finds no match for such a note and leaves its
// reference to be typed.
constexpr TReferenceLookup kReferenceLookups[] = {
    {"JOB", "JOBS", "JOBNO,JOBNAME,CUSTNAME", "T,T,T", "Job No,Job Name,Customer Name,", "Select a Job", "JOBNO"},
    {"CUSTOMER", "CUST", "CUSTNAME,CUSTADD1,CUSTADD2,CUSTADD3,CUSTADD4,TRADINGNAME,CONTACT,PHONE,TYPES,REF1,REF2",
     "T,T,T,T,T,T,T,T,T,T,T",
     "Customer Name,Address 1,Address 2,Address 3,Address 4,Trading Name,Contact,Phone,Customer Type,Sales Region,"
     "Sales Code,",
     "Select a Customer", "CUSTNAME"},
    {"SERVICE", "ASSET", "ASSETID,DESCRIPT,CUSTOMER,DEPARTMENT,ACQVALUE,CURRTUSE,CURRITEM,ACTIVES,SERNO,TYPES,CONTRAID",
     "T,T,T,T,T,T,T,T,T,T,T",
     "Asset ID,Description,Customer Name,Department,Acquisition Value,Current Usage,Current Item,Active,Serial No,"
     "Service Type,Contract ID,",
     "Select a Asset ID", "ASSETID"},
    {"ITEM", "ITEM", "ITEMCODE,DESCRIPT,UOM,PRICE,COST,AVGCOST,SUPPLIER,QTYONHAND", "T,T,T,T,F,F,T,T",
     "Reference,Description,Unit,Price,Fixed Cost,Avg Cost, Supplier,Qty on Hand,", "Select an Item", "ITEMCODE"},
    {"DESCRIPTOR", "DESCRIPT", "ID,DESCRIPT,TYPES,UNITPRCE,UNIT,WARRCODE,TAXGRP", "T,T,T,T,T,T,T",
     "Desc ID,Description,Descriptor Type,Unit Price,Unit,Warranty Code,Tax Group,", "Select a Descriptor", "ID"},
    {"SUPPLIER", "SUPPLIER", "SUPPNAME,TRADINGNAME,CONTACT,PHONE,FAX,EMAIL,TYPES,REGION,SUPPACODE,SUPPID",
     "T,T,T,T,T,T,T,T,T,F",
     "Supplier Name,Trading Name,Contact,Phone,Fax,Email,Supplier Type,Region,Postal Code,Supplier ID,",
     "Select a Supplier", "SUPPNAME"},
};

// Opens a list on the job database and only then attaches it to its source, so controls bound to
// the source meet a query that is already open.
void OpenList(db::TQuery& q, db::TDataSource& source, const std::string& sql) {
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL = sql;
  q.Open();
  source.SetDataSet(&q);
}

}  // namespace

// ---- the notes screen

TfrmNotesGaneral::TfrmNotesGaneral(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      qryNotes("qryNotes"),
      qryActiveUsers("qryActiveUsers"),
      qryUsers("qryUsers"),
      qryNoteTypes("qryNoteTypes"),
      qryNoteCodes("qryNoteCodes"),
      qryRespons("qryRespons") {
  SetName("frmNotesGaneral");
  SetBounds(0, 0, 1000, 600);
  KeyPreview = true;

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 62);
  BuildSearchPanel(this, pnlTop, edtSearch, btnRefresh, [this] { RefreshNotes(); });
  coreui::MakeLabel(this, pnlTop, "lblStatus", "Click on each status to be displayed in the Notes List ", 8, 38, 300);
  auto status = [this](const std::string& name, const std::string& caption, const std::string& hint, int left,
                       bool ticked) {
    auto* box = ui::Create<ui::TCheckBox>(this);
    box->SetName(name);
    box->SetCaption(caption);
    box->SetHint(hint);
    box->ShowHint = true;
    box->SetParent(pnlTop);
    box->SetBounds(left, 36, 80, 20);
    box->SetChecked(ticked);
    // Attached after the initial tick is set, so building the boxes cannot run RefreshNotes before
    // the query and the grid exist.
    box->OnClick = [this](ui::TComponent*) { RefreshNotes(); };
    return box;
  };
  chkOpen = status("chkOpen", "Open", "Show Open activity notes", 312, true);
  chkClosed = status("chkClosed", "Closed", "Show Closed activity notes", 396, false);
  chkOther = status("chkOther", "Other", "Show all activity notes not open or closed", 480, true);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnLookUp = buttons.Add("btnLookUp", "&LookUp", "", [this] { LookUpReference(); });
  btnOutput = buttons.Add("btnOutput", "Out&put", "", [this] { btnOutputClick(); });
  btnCustomise =
      buttons.Add("btnCustomise", "C&ustomise", "", [this] { coreui::ShowGridColumnSettings(*this, *grdNotes); });
  btnNew = buttons.Add("btnNew", "&New", "", [this] { btnNewClick(); });
  btnCancel = buttons.Add("btnCancel", "&Cancel", "", [this] { btnCancelClick(); });
  btnDelete = buttons.Add("btnDelete", "&Delete", "", [this] { btnDeleteClick(); });
  btnReport = buttons.Add("btnReport", "&Report", "", [this] { btnReportClick(); });
  btnClose = buttons.Add("btnClose", "&Close", "", [this] { btnCloseClick(); });

  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(this);
  memNotes->SetAlign(ui::TAlign::alRight);
  memNotes->SetWidth(240);
  memNotes->SetHint("Extended Notes");
  memNotes->SetDataSource(&dsNotes);
  memNotes->SetDataField("NOTES");

  qryNotes.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryNotes.RequestLive = true;
  qryNotes.UpdateTable = "JOBNOTES";
  dsNotes.SetDataSet(&qryNotes);
  // Fills a new note before the user sees it. The key is drawn here rather than at posting,
  // because the grid identifies its rows by JOBNOTSID. Source and reference are prefilled only
  // when the context names a reference; otherwise the user chooses them, and BeforePost supplies a
  // source if none was given.
  qryNotes.OnNewRecord = [](db::TDataSet& note) {
    note.FieldByName("JOBNOTSID").SetAsFloat(shell::GetNextUniqueNo());
    note.FieldByName("CDATE").SetAsDateTime(base::Date());
    note.FieldByName("NDATE").SetAsDateTime(base::Date());
    if (!core::NotesContextReference.empty()) {
      note.FieldByName("SOURCE").SetAsString(core::NotesContextSource);
      note.FieldByName("REFERENCE").SetAsString(base::Trim(core::NotesContextReference));
    }
  };
  // The source can be changed only while a note is being inserted; cancelling or posting locks the
  // column again, so a stored note keeps the source its reference belongs to.
  qryNotes.AfterInsert = [this](db::TDataSet&) { colSource->ReadOnly = false; };
  qryNotes.AfterCancel = [this](db::TDataSet&) { colSource->ReadOnly = true; };
  qryNotes.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  qryNotes.AfterPost = [this](db::TDataSet&) { AfterPost(); };

  // Opening.
  coreui::FitFormHeightToCaption(this);
  TickNotesMenuItem(true);
  const std::string reference = base::Trim(core::NotesContextReference);
  SetCaption(reference.empty() ? std::string("Activity Notes") : "Activity Notes for (" + reference + ")");
  // Two user lists are needed: this one offers only active users for choosing, while qryUsers
  // holds everyone, so that a note given to a user who is no longer active still shows a name.
  OpenList(qryActiveUsers, dsActiveUsers,
           "select UNAM_UNIQNO, USERNAME, trim(coalesce(FIRSTNAME, '') || ' ' || coalesce(LASTNAME, '')) FULLNAME "
           "from UNAMES where ACTIVEUSER = 'T' order by USERNAME");
  OpenList(qryUsers, dsUsers,
           "select UNAM_UNIQNO, trim(coalesce(FIRSTNAME, '') || ' ' || coalesce(LASTNAME, '')) FULLNAME from UNAMES");
  OpenList(qryNoteTypes, dsNoteTypes, "select NOTETYPE, DESCRIPT from NOTETYPE order by NOTETYPE");
  OpenList(qryNoteCodes, dsNoteCodes, "select NOTECODE, DESCRIPT from NOTECODES order by NOTECODE");
  OpenList(qryRespons, dsRespons, "select RESPONSID from RESPONS order by RESPONSID");
  // The columns must exist before the steps that follow: the source column is locked and the saved
  // layout is applied to them.
  BuildGrid();
  LoadOpenNotes();
  colSource->ReadOnly = true;
  coreui::LoadGridLayout(*this);

  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  // Runs however the window is closed. A pending note is posted first; if that fails, the window
  // stays open with the entry in place, and closing_ is reset so that later posts reload the list
  // again.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!coreui::PostShowingError(qryNotes)) {
      closing_ = false;
      action = ui::TCloseAction::caNone;
      return;
    }
    NewNotePending = false;
    // The context outlives the window unless cleared, and would then narrow the list and prefill
    // the notes of the next window opened without one.
    core::ClearNotesContext();
    for (db::TQuery* q : {&qryNotes, &qryActiveUsers, &qryUsers, &qryNoteTypes, &qryNoteCodes, &qryRespons}) q->Close();
    TickNotesMenuItem(false);
    coreui::SaveGridLayout(*this);
    action = ui::TCloseAction::caFree;
  };
}

// The controls belong to the form and are freed by its base class, after the queries and sources
// that are members here are gone. Detaching first keeps the grid and the memo from reaching a
// destroyed data source.
TfrmNotesGaneral::~TfrmNotesGaneral() {
  grdNotes->SetDataSource(nullptr);
  memNotes->SetDataSource(nullptr);
}

void TfrmNotesGaneral::BuildGrid() {
  grdNotes = ui::Create<ui::TDBGrid>(this);
  grdNotes->SetName("grdNotes");
  grdNotes->SetParent(this);
  grdNotes->SetAlign(ui::TAlign::alClient);
  grdNotes->SetHint("Notes Listing");
  grdNotes->KeyFieldName = "JOBNOTSID";
  grdNotes->SetDataSource(&dsNotes);
  auto column = [this](const char* field, const char* caption, const std::string& name) {
    return grdNotes->CreateColumn(field, caption, name);
  };
  colSource = column("SOURCE", "Source", "colSOURCE");
  colSource->Kind = ui::TColumnKind::ckPickList;
  // Other code depends on these words: BeforePost compares with "Job" exactly, and LookUpReference
  // matches their upper-case form with kReferenceLookups.
  colSource->PickList = {"Job", "General", "Customer", "Supplier", "Service", "Item", "Descriptor"};
  colReference = column("REFERENCE", "Reference", "colREFERENCE");
  colReference->FooterKind = ui::TSummaryKind::skCount;
  auto lookup = [&](const char* field, const char* caption, const std::string& name, db::TQuery& list,
                    const char* key, const char* shown) {
    ui::TGridColumn* c = column(field, caption, name);
    c->Kind = ui::TColumnKind::ckLookup;
    c->LookupDataSet = &list;
    c->LookupKeyField = key;
    c->LookupListField = shown;
    return c;
  };
  lookup("NOTETYPE", "Note Type", "colNOTETYPE", qryNoteTypes, "NOTETYPE", "NOTETYPE");
  column("NDATE", "Action Date", "colNDATE")->Kind = ui::TColumnKind::ckDate;
  column("DESCRIP", "Description", "colDESCRIP");
  lookup("JNOT_UNAM_UNIQNO", "Responsibility", "colResponsibility", qryActiveUsers, "UNAM_UNIQNO", "USERNAME");
  // Shows the same field as the column before it, but through the list of all users and as a full
  // name. It is read-only and grey because the person is chosen in the Responsibility column.
  ui::TGridColumn* name = lookup("JNOT_UNAM_UNIQNO", "Name", "colName", qryUsers, "UNAM_UNIQNO", "FULLNAME");
  name->ReadOnly = true;
  name->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = ui::clBtnFace; };
  column("CDATE", "Creation Date", "colCDATE")->Kind = ui::TColumnKind::ckDate;
  column("NOTES", "Notes", "colNOTES")->Kind = ui::TColumnKind::ckMemo;
  ui::TGridColumn* status = column("STATUS", "Status", "colSTATUS");
  status->Kind = ui::TColumnKind::ckPickList;
  status->PickList = {"Open", "Closed"};
  lookup("NOTECODE", "Analysis Code", "colNOTECODE", qryNoteCodes, "NOTECODE", "NOTECODE");
  column("DURATION", "Duration", "colDURATION");
  lookup("RESPONS", "Responsibility Code", "colRESPONS", qryRespons, "RESPONSID", "RESPONSID")->SetVisible(false);
  grdNotes->OnFocusedColumnChanged = [this](ui::TComponent*) { UpdateLookUpButton(); };
  grdNotes->OnDblClick = [this](ui::TComponent*) { LookUpReference(); };
  // Sets the button's first state, as the focus event reports only later changes.
  UpdateLookUpButton();
}

void TfrmNotesGaneral::UpdateLookUpButton() { btnLookUp->SetEnabled(grdNotes->FocusedColumn() == colReference); }

// Runs a list and remembers how. The flags must agree with the statement: withContext when it
// holds the two context parameters, a text when it holds :TEXT. Context values are not remembered
// but read from the globals on each call. Callers may pass the remembered members back in; the
// assignments then copy a value onto itself, which does no harm.
void TfrmNotesGaneral::OpenNotes(const std::string& sql, bool withContext, const std::string& text) {
  lastSql_ = sql;
  lastWithContext_ = withContext;
  lastText_ = text;
  // Keeps the grid and the memo from redrawing while the query is closed and its statement is
  // exchanged.
  qryNotes.DisableControls();
  qryNotes.Close();
  qryNotes.SQL = sql;
  if (withContext) {
    qryNotes.ParamByName(core::kNotesSourceParam).Value = base::Variant(core::NotesContextSource);
    qryNotes.ParamByName(core::kNotesReferenceParam).Value = base::Variant(core::NotesContextReference);
  }
  if (!text.empty()) qryNotes.ParamByName("TEXT").Value = base::Variant(SearchPattern(text));
  qryNotes.Open();
  qryNotes.EnableControls();
}

void TfrmNotesGaneral::LoadOpenNotes() {
  const bool context = !core::NotesContextFilter.empty();
  // The null test is needed because in SQL a null status is neither equal nor unequal to 'Closed',
  // and such notes would drop out. The brackets make the context filter apply to both halves of
  // the "or"; the filter is appended as it stands, so it must bring its own leading "and".
  OpenNotes("select * from JOBNOTES where (STATUS <> 'Closed' or STATUS is null)" +
                (context ? core::NotesContextFilter : std::string()),
            context, {});
}

void TfrmNotesGaneral::RefreshNotes() {
  // Reopening the query would lose an unposted entry, so the search is given up when posting
  // fails.
  if (!coreui::PostShowingError(qryNotes)) return;
  const std::string text = base::Trim(edtSearch->Text());
  std::string sql = "select * from JOBNOTES where 1 = 1";
  if (!text.empty()) sql += " and " + SearchCondition({"DESCRIP", "NOTES"});
  // Each ticked box adds one condition, joined by "or". With Open and Closed ticked the statement
  // gains " and ((STATUS = 'Open') or (STATUS = 'Closed'))". With no box ticked nothing is added,
  // and notes of every status are listed.
  std::vector<std::string> statuses;
  if (chkOpen->Checked()) statuses.push_back("STATUS = 'Open'");
  if (chkClosed->Checked()) statuses.push_back("STATUS = 'Closed'");
  if (chkOther->Checked())
    statuses.push_back("STATUS not in ('Closed', 'Open') or STATUS is null or STATUS = ''");
  if (!statuses.empty()) {
    std::string any;
    for (const std::string& s : statuses) any += (any.empty() ? "(" : " or (") + s + ")";
    sql += " and (" + any + ")";
  }
  // The context is left out on purpose of the flag: a search covers the notes of all sources and
  // references, even in a window opened for one reference.
  OpenNotes(sql + " order by JOBNOTSID", false, text);
}

// Runs before each post. A job note carries its job number twice, in REFERENCE and in JOBNO, and
// this copy keeps the two equal whenever the note is saved.
void TfrmNotesGaneral::BeforePost() {
  db::TField& source = qryNotes.FieldByName("SOURCE");
  if (source.AsString() == "Job") qryNotes.FieldByName("JOBNO").SetAsString(qryNotes.FieldByName("REFERENCE").AsString());
  if (source.AsString().empty()) source.SetAsString("General");
}

// Replaces whatever list was showing, search results included, with the open notes, so a note just
// set to Closed disappears from the grid. Skipped during btnCloseClick, where the list is about to
// be closed anyway.
void TfrmNotesGaneral::AfterPost() {
  if (closing_) return;
  colSource->ReadOnly = true;
  LoadOpenNotes();
}

void TfrmNotesGaneral::btnNewClick() {
  // An earlier entry is posted first, which reloads the list through AfterPost; appending before
  // that would lose the new row to the reload.
  if (!coreui::PostShowingError(qryNotes)) return;
  NewNotePending = true;
  qryNotes.Append();
  colSource->ReadOnly = false;
}

void TfrmNotesGaneral::btnCancelClick() {
  if (qryNotes.IsEditing()) qryNotes.Cancel();
  NewNotePending = false;
}

void TfrmNotesGaneral::btnDeleteClick() {
  if (!qryNotes.Active() || qryNotes.IsEmpty()) return;
  if (ui::MessageDlg("Are you sure you want to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // A note still being inserted has no stored row to delete, so it is dropped by cancelling
  // instead.
  if (qryNotes.State() == db::TDataSetState::dsInsert)
    qryNotes.Cancel();
  else
    qryNotes.Delete();
  // Runs the same list again, whether it came from a search or from the opening, and then goes to
  // its last row, since reopening loses the position.
  OpenNotes(lastSql_, lastWithContext_, lastText_);
  qryNotes.Last();
  NewNotePending = false;
}

void TfrmNotesGaneral::btnReportClick() {
  // NewNotePending is not cleared by an ordinary post, so the editing state is tested as well. The
  // note must be stored here for the report's own query to find it.
  if (NewNotePending && qryNotes.IsEditing()) {
    if (!coreui::PostShowingError(qryNotes)) return;
    // Posting has already run AfterPost, so the remembered list is now that of the open notes, not
    // an earlier search.
    OpenNotes(lastSql_, lastWithContext_, lastText_);
    qryNotes.Last();
  }
  NewNotePending = false;
  ShowActionReport();
}

void TfrmNotesGaneral::btnCloseClick() {
  // Must be set before posting, because AfterPost tests it during the post. If the post fails it
  // is taken back, and the window goes on as before.
  closing_ = true;
  if (!coreui::PostShowingError(qryNotes)) {
    closing_ = false;
    return;
  }
  NewNotePending = false;
  Close();
}

void TfrmNotesGaneral::btnOutputClick() { coreui::ShowGridOutputMenu("NotesListing", grdNotes, btnOutput); }

void TfrmNotesGaneral::LookUpReference() {
  // Tested again although the button is disabled on other columns, because a double-click in the
  // grid comes here directly.
  if (grdNotes->FocusedColumn() != colReference || !qryNotes.Active()) return;
  // An empty list is acceptable only while its first note is being entered.
  if (qryNotes.IsEmpty() && !qryNotes.IsEditing()) return;
  const std::string source = base::UpperCase(base::Trim(qryNotes.FieldByName("SOURCE").AsString()));
  for (const TReferenceLookup& l : kReferenceLookups) {
    if (source != l.Source) continue;
    // Starts from the present reference. A dismissed choice becomes an empty key, which leaves the
    // note untouched.
    const std::string key =
        coreui::ChooseFromQueryLookup(l.Table, l.Fields, l.Visible, l.Captions, l.Result, l.Result, l.Title,
                                      qryNotes.FieldByName("REFERENCE").AsString(), "", l.Result, 0, "")
            .value_or(std::string());
    if (key.empty()) return;
    // Takes the key only if the table really holds it. Table and column names come from the
    // constants above, while the key is passed as a parameter, so quotes in a name such as O'Brien
    // do not break the statement.
    if (!core::RoutineHasRow(std::string("select first 1 1 from ") + l.Table + " where " + l.Result + " = :KEY",
                             {{"KEY", base::Variant(key)}}))
      return;
    if (!qryNotes.IsEditing()) qryNotes.Edit();
    qryNotes.FieldByName("REFERENCE").SetAsString(key);
    return;
  }
}

// ---- the action report

base::TDateTime ActionReportDefaultFrom(base::TDateTime today) { return base::IncMonth(today, -1); }

namespace {

struct TNoteSourceBox {
  const char* Caption;
  const char* Word;
};
// The order matters: the constructor makes one box per row, and OpenReportData pairs box and word
// by index.
constexpr TNoteSourceBox kNoteSources[] = {{"Job", "JOB"},           {"General", "GENERAL"}, {"Customer", "CUSTOMER"},
                                           {"Supplier", "SUPPLIER"}, {"Item", "ITEM"},       {"Service", "SERVICE"},
                                           {"Descriptor", "DESCRIPTOR"}};

}  // namespace

TfrmNotesRptSelect::TfrmNotesRptSelect(ui::TComponent* owner) : ui::TForm(owner), qryReport("qryReport") {
  SetName("frmNotesRptSelect");
  SetCaption("Action Report");
  SetBounds(0, 0, 420, 320);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  KeyPreview = true;
  gbSource = ui::Create<ui::TGroupBox>(this);
  gbSource->SetName("gbSource");
  gbSource->SetCaption("Note Source");
  gbSource->SetParent(this);
  gbSource->SetBounds(8, 8, 190, 230);
  int index = 0;
  for (const TNoteSourceBox& source : kNoteSources) {
    auto* box = ui::Create<ui::TCheckBox>(this);
    box->SetName(std::string("chk") + source.Caption);
    box->SetCaption(source.Caption);
    box->SetParent(gbSource);
    // Boxes are 28 apart: the first is at 22 and the seventh at 22 + 6 * 28 = 190, ending at 210
    // within the group's height of 230. An eighth row would need a taller group.
    box->SetBounds(12, 22 + index * 28, 160, 20);
    box->SetChecked(true);
    SourceBoxes.push_back(box);
    ++index;
  }
  rgStatus = ui::Create<ui::TRadioGroup>(this);
  rgStatus->SetName("rgStatus");
  rgStatus->SetCaption("Status");
  rgStatus->SetParent(this);
  rgStatus->SetBounds(208, 8, 196, 100);
  // OpenReportData tests these by position: 0 adds no condition, 1 is Open and 2 is Closed.
  for (const char* item : {"All", "Open", "Closed"}) rgStatus->Items().Add(item);
  rgStatus->SetItemIndex(0);
  gbRange = ui::Create<ui::TGroupBox>(this);
  gbRange->SetName("gbRange");
  gbRange->SetCaption("Date Range");
  gbRange->SetParent(this);
  gbRange->SetBounds(208, 116, 196, 122);
  auto date = [this](const std::string& name, const std::string& caption, int top, base::TDateTime value) {
    coreui::MakeLabel(this, gbRange, "lbl" + name, caption, 10, top + 3, 40);
    auto* picker = ui::Create<ui::TDateTimePicker>(this);
    picker->SetName(name);
    picker->SetParent(gbRange);
    picker->SetBounds(56, top, 120, 22);
    picker->SetDate(value);
    return picker;
  };
  const base::TDateTime today = base::Date();
  dtpFrom = date("dtpFrom", "From", 28, ActionReportDefaultFrom(today));
  dtpTo = date("dtpTo", "To", 70, today);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 120, 252, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 216, 252, 84);
  btnCancel->SetCancel(true);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && (shift & ui::ssShift) && coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  qryReport.SetDatabase(core::TDMVyx::GetJobDatabase());
}

void TfrmNotesRptSelect::OpenReportData() {
  // Becomes a quoted list: with Job and Item ticked it is "'JOB', 'ITEM'".
  std::string sources;
  // The words are the program's own, so they may stand in the statement.
  for (size_t i = 0; i < SourceBoxes.size(); ++i)
    if (SourceBoxes[i]->Checked()) sources += (sources.empty() ? "'" : ", '") + std::string(kNoteSources[i].Word) + "'";
  // The left join keeps notes that have no responsible user; their name comes out empty. Notes
  // without an action date match neither bound and are not printed.
  std::string sql = std::string("select J.*, ") + kResponsibleName +
                    " EMPNAMENO from JOBNOTES J left join UNAMES U on U.UNAM_UNIQNO = J.JNOT_UNAM_UNIQNO "
                    "where J.NDATE >= :FROMDATE and J.NDATE < :TODATE";
  // With no box ticked the condition is left out and every source is printed. With all seven
  // ticked, notes whose source is blank or some other word are still excluded.
  if (!sources.empty()) sql += " and upper(J.SOURCE) in (" + sources + ")";
  if (rgStatus->ItemIndex() == 1) sql += " and upper(J.STATUS) = 'OPEN'";
  if (rgStatus->ItemIndex() == 2) sql += " and upper(J.STATUS) = 'CLOSED'";
  qryReport.Close();
  qryReport.SQL = sql;
  // The whole of the "To" day counts, whatever time of day a note carries.
  qryReport.ParamByName("FROMDATE").SetAsDateTime(dtpFrom->Date());
  // The bound is exclusive and one day later: for a "To" date of 31 March it is 1 April at
  // midnight, so a note of 31 March at 15:30 is included.
  qryReport.ParamByName("TODATE").SetAsDateTime(base::TDateTime(dtpTo->Date().value + 1));
  qryReport.Open();
}

// The query must stay open while the report reads it and is closed afterwards even when printing
// throws. The dialog itself stays open, so another selection can be printed.
void TfrmNotesRptSelect::btnOkClick() {
  OpenReportData();
  try {
    PrintNotes();
  } catch (...) {
    qryReport.Close();
    throw;
  }
  qryReport.Close();
}

void TfrmNotesRptSelect::PrintNotes() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppDBPipeline pipe("plNotes", &qryReport);
  rpt::TppReport report;
  report.Name = "ppReportNoteRpt";
  report.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  report.PrintSetup.SetPaperName("Letter");
  // Two passes are needed because the page description in the header includes the total number of
  // pages, which is known only after the first pass.
  report.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppLblTitle", "Notes Action Report", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblRange",
        "Action Dates: " + base::ShortDateTimeText(dtpFrom->Date()) + " - " + base::ShortDateTimeText(dtpTo->Date()), 0, 8,
        160);
  Label(h, "ppLblPrintDate", "Print Date:  " + base::ShortDateText(base::Now()), 210, 0, 60);
  Label(h, "ppLblPrintTime", "Print Time:  " + base::TimeToStr(base::Now()), 210, 5, 60);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 210, 10, 60).VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // Each head's left offset repeats that of its field in the detail band, for example 136 for the
  // action date, so the two must be moved together.
  const std::pair<const char*, std::pair<const char*, int>> heads[] = {
      {"ppLblSource", {"Source", 0}},          {"ppLblReference", {"Reference", 28}},
      {"ppLblType", {"Type", 80}},             {"ppLblCreate", {"Create Date", 110}},
      {"ppLblAction", {"Action Date", 136}},   {"ppLblRespons", {"Responsibility", 162}},
      {"ppLblStatus", {"Status", 230}}};
  for (const auto& [name, text] : heads) Label(h, name, text.first, text.second, 24, 26);
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 16000;
  // Works together with Stretch on the memo below: the memo grows with its text and the band grows
  // with the memo. Without either, long notes would be cut off.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  Field(d, "ppSOURCE", pipe, "SOURCE", 0, 0, 27);
  Field(d, "ppREFERENCE", pipe, "REFERENCE", 28, 0, 51);
  Field(d, "ppNOTETYPE", pipe, "NOTETYPE", 80, 0, 29);
  Field(d, "ppCDATE", pipe, "CDATE", 110, 0, 25).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppNDATE", pipe, "NDATE", 136, 0, 25).DisplayFormat = "dd/mm/yyyy";
  Field(d, "ppEMPNAMENO", pipe, "EMPNAMENO", 162, 0, 67);
  Field(d, "ppSTATUS", pipe, "STATUS", 230, 0, 30);
  Label(d, "ppLblDescription", "Description", 0, 5, 27);
  Field(d, "ppDESCRIP", pipe, "DESCRIP", 28, 5, 200);
  Label(d, "ppLblNotes", "Notes", 0, 10, 27);
  auto& memo = Put<rpt::TppDBMemo>(d, "ppNOTES", 28, 10, 230);
  memo.DataPipeline = &pipe;
  memo.DataPipelineName = pipe.Name;
  memo.DataField = "NOTES";
  memo.Stretch = true;
  coreui::PrintReportWithHook(
      report,
      [this](ui::TForm*, rpt::TppReport& r) {
        if (OnPrinting) OnPrinting(r);
      },
      this);
}

// ---- menu commands

void ShowNotesScreen() {
  if (shell::MainMenuItemHidden(kNotesMenuItem)) return;
  // A window already open is only brought forward; its caption and list were set up when it was
  // constructed.
  if (coreui::TVyxForm::ActivateInstance<TfrmNotesGaneral>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmNotesGaneral>()->Show();
}

void ShowActionReport() {
  // The form is freed only after ShowModal returns, as its controls and its query are in use until
  // then.
  auto* form = ui::Create<TfrmNotesRptSelect>(&ui::Application());
  form->ShowModal();
  form->Free();
}

}  // namespace service
