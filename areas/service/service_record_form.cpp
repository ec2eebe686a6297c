/*
 * Runs one window for two kinds of service record, contracts and projects: a list, a detail page,
 * a page of the record's jobs and a list of linked documents. A TServiceRecordKind supplies the
 * table, field and caption names, and its IsContract flag picks between the behaviours that
 * differ. Changing page goes through PageChangeAllowed and then PageShown, whose RefreshList posts
 * pending edits and reopens the query. RememberedId ties the steps together: it holds the stored
 * id of the current record, stays at the old id during an edit so that a rename can be noticed,
 * and is empty while a new record is entered.
 */
#include "areas/service/service_record_form.h"

#include "areas/service/service_docs.h"
#include "areas/service/service_search.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_visibility.h"
#include "core/data/modules/host_routines.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace service {

// The values are matched to the struct's members by position, and nearly all are strings, so two
// swapped entries would still compile. Jobs refer to a contract through JOBS.CONTRACT, while the
// contract's own key is CONTRACTID.
const TServiceRecordKind kContractKind = {"frmContract",
                                          "Service Contracts",
                                          "mnuContract",
                                          "CONTRACT",
                                          "CONTRACTID",
                                          "CONTRACT",
                                          "CONTRDOC",
                                          "Contract",
                                          "Details",
                                          "Contract ID",
                                          "Contract ID",
                                          "Expiry Date",
                                          "Main Contact",
                                          "Fax",
                                          "Sorry - There are existing jobs with this contract",
                                          true};

// Jobs refer to a project through PROJNO, although its own key is PROJECTID. The closing false
// selects the project branch wherever IsContract is tested.
const TServiceRecordKind kProjectKind = {"frmProject",
                                         "Projects",
                                         "Project1",
                                         "PROJECTS",
                                         "PROJECTID",
                                         "PROJNO",
                                         "PROJDOC",
                                         "Project",
                                         "Detail",
                                         "Project ID",
                                         "Project Id",
                                         "Stop Date",
                                         "Contact",
                                         "Fax",
                                         "Sorry - There are existing jobs with this Project",
                                         false};

namespace {

// The first `count` characters of a UTF-8 text.
std::string LeadingCharacters(const std::string& text, size_t count) {
  // i counts bytes and characters counts code points. With "é1" and a count of 1, the first byte
  // is taken, its continuation byte follows, and the result is the two bytes of "é". A text
  // shorter than count comes back whole.
  size_t i = 0, characters = 0;
  while (i < text.size() && characters < count) {
    // Bytes of the form 10xxxxxx continue a character, so they are taken along with its first
    // byte; stopping between them would leave broken UTF-8 in the id.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++characters;
  }
  return text.substr(0, i);
}

// The answer last given to a copy, per kind of record, offered again on the next copy of the run.
std::string& LastCopyAnswer(bool contract) {
  // The strings last as long as the program runs and start out empty. They are returned by
  // reference because bbnCopyClick writes the new answer through it.
  static std::string contracts, projects;
  return contract ? contracts : projects;
}

}  // namespace

// Queries and handlers are set up before the pages are built, and the first RefreshList comes
// after that, because it reads edtSearch and fills lbDocuments, which the Build methods create.
TServiceRecordForm::TServiceRecordForm(ui::TComponent* owner, const TServiceRecordKind& kind)
    : coreui::TVyxForm(owner), qryRecords("qryRecords"), qryJobs("qryJobs"), kind_(kind) {
  SetName(kind_.FormName);
  SetCaption(kind_.Caption);
  SetBounds(0, 0, 900, 560);
  KeyPreview = true;

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  coreui::TButtonColumn buttons(this, pnlButtons);
  bbnNew = buttons.Add("bbnNew", "&New", "", [this] { bbnNewClick(); });
  bbnCopy = buttons.Add("bbnCopy", "Cop&y", "", [this] { bbnCopyClick(); });
  bbnDelete = buttons.Add("bbnDelete", "&Delete", "", [this] { bbnDeleteClick(); });
  bbnCancel = buttons.Add("bbnCancel", "&Cancel", "", [this] { bbnCancelClick(); });
  bbnOk = buttons.Add("bbnOk", "&Ok", "", [this] { bbnOkClick(); });
  // Cancel follows the state of the record: AfterEdit and AfterInsert enable it, AfterPost and
  // AfterCancel disable it.
  bbnCancel->SetEnabled(false);

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("List", "tsList");
  tsDetail = pcMain->AddPage(kind_.DetailPage, "tsDetail");
  tsJobs = pcMain->AddPage("Jobs", "tsJobs");
  if (kind_.IsContract) {
    pcMain->OnChange = [this](ui::TComponent*) {
      if (PageChangeAllowed(pcMain->ActivePage())) PageShown(pcMain->ActivePage());
    };
  } else {
    // The checks need the page chosen, which only the change names: a refused change puts the page back.
    pcMain->OnChange = [this](ui::TComponent*) {
      ui::TTabSheet* page = pcMain->ActivePage();
      if (!PageChangeAllowed(page)) {
        pcMain->SetActivePage(shownPage_);
        return;
      }
      PageShown(page);
    };
  }

  qryRecords.SetDatabase(core::TDMVyx::GetJobDatabase());
  // The result set has to be editable, because the detail controls write through dsRecords into
  // this same query and posts go to the kind's table.
  qryRecords.RequestLive = true;
  qryRecords.UpdateTable = kind_.Table;
  dsRecords.SetDataSet(&qryRecords);
  qryJobs.SetDatabase(core::TDMVyx::GetJobDatabase());
  dsJobs.SetDataSet(&qryJobs);
  qryRecords.AfterScroll = [this](db::TDataSet& data) {
    // Skipped during an edit or insert, so that RememberedId keeps the id from before the change.
    // BeforePost and PageChangeAllowed compare against it.
    if (data.IsEmpty() || IsEditing()) return;
    const std::string id = data.FieldByName(kind_.IdField).AsString();
    RememberedId = id;
    if (!base::Trim(id).empty()) LoadDocumentList();
  };
  // Defaults for a new contract: no purchase authorisation required, starting today. bbnCopyClick
  // sets its copied start date after Append, so that value replaces this one.
  qryRecords.OnNewRecord = [this](db::TDataSet& data) {
    if (!kind_.IsContract) return;
    data.FieldByName("POREQUIRED").SetAsString("F");
    data.FieldByName("STARTDATE").SetAsDateTime(base::Date());
  };
  qryRecords.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  qryRecords.AfterPost = [this](db::TDataSet&) { AfterPost(); };
  qryRecords.AfterEdit = qryRecords.AfterInsert = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  qryRecords.AfterCancel = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };

  BuildListPage();
  BuildDetailPage();
  BuildJobsPage();

  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // A contract is posted on closing, and the window stays open if the post fails. A project's
    // pending edit is cancelled below instead; bbnOkClick has already posted it when the window is
    // closed with Ok.
    if (kind_.IsContract && !coreui::PostShowingError(qryRecords)) {
      action = ui::TCloseAction::caNone;
      return;
    }
    closing_ = true;
    if (qryRecords.IsEditing()) qryRecords.Cancel();
    coreui::SaveGridLayout(*this);
    qryJobs.Close();
    qryRecords.Close();
    action = ui::TCloseAction::caFree;
  };

  // Opening.
  if (!kind_.IsContract) coreui::FitFormHeightToCaption(this);
  RefreshList();
  pcMain->SetActivePage(tsList);
  // Gives the project handler a page to go back to if the very first page change is refused.
  shownPage_ = tsList;
  coreui::LoadGridLayout(*this);
  coreui::SetFocusIfPossible(grdList);
}

// The data sources are members and are destroyed before the base class frees the controls it owns,
// so the grids are detached first. The scroll handler is cleared because it uses the form and its
// document list.
TServiceRecordForm::~TServiceRecordForm() {
  qryRecords.AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdList, grdJobs}) grid->SetDataSource(nullptr);
}

// Puts a 96 wide label at left and the edit 100 to the right of left. PHONE at left 10, top 136,
// width 160 gives a label at 10, 139 and an edit from 110 to 270. Control names come from the
// field name, so a field can be used here just once per form.
ui::TDBEdit* TServiceRecordForm::FieldEdit(const std::string& field, const std::string& caption, int left, int top,
                                           int width) {
  coreui::MakeLabel(this, gbDetails, "lbl" + field, caption, left, top + 3, 96);
  auto* edit = ui::Create<ui::TDBEdit>(this);
  edit->SetName("edt" + field);
  edit->SetParent(gbDetails);
  edit->SetBounds(left + 100, top, width, 22);
  edit->SetDataSource(&dsRecords);
  edit->SetDataField(field);
  return edit;
}

void TServiceRecordForm::BuildListPage() {
  pnlSearch = BuildSearchPanel(this, tsList, edtSearch, btnRefresh, [this] { RefreshList(); });
  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->SetDataSource(&dsRecords);
  // Contracts get the phone, fax, mobile and email columns too, but hidden; both kinds therefore
  // have the same set of columns in the list.
  const bool numbersShown = !kind_.IsContract;
  const struct {
    const char* Field;
    const char* Caption;
    bool Shown;
  } columns[] = {{kind_.IdField, kind_.ListIdCaption, true}, {"DESCRIPION", "Description", true},
                 {"STARTDATE", "Start Date", true},          {"STOPDATE", kind_.ListStopCaption, true},
                 {"CONTACT", "Contact", true},               {"PHONE", "Phone", numbersShown},
                 {"FAX", kind_.FaxCaption, numbersShown},    {"MOBILR", "Mobile", numbersShown},
                 {"EMAIL", "Email", numbersShown}};
  for (const auto& c : columns)
    grdList->CreateColumn(c.Field, c.Caption, std::string("grdList") + c.Field)->SetVisible(c.Shown);
  grdList->OnDblClick = [this](ui::TComponent*) { grdListDblClick(); };
}

void TServiceRecordForm::BuildDetailPage() {
  gbDetails = ui::Create<ui::TGroupBox>(this);
  gbDetails->SetName("gbDetails");
  gbDetails->SetCaption(std::string("General ") + kind_.Noun + " Details");
  gbDetails->SetParent(tsDetail);
  gbDetails->SetBounds(8, 8, 520, 420);
  edtId = FieldEdit(kind_.IdField, kind_.IdCaption, 10, 24, 160);
  edtDescription = FieldEdit("DESCRIPION", "Description ", 10, 52, 300);
  // Uses the same layout as FieldEdit with left 10, so dates line up with the text fields. The
  // control's name is passed in and not built from the field.
  auto date = [this](const std::string& name, const std::string& field, const std::string& caption, int top) {
    coreui::MakeLabel(this, gbDetails, "lbl" + field, caption, 10, top + 3, 96);
    auto* edit = ui::Create<ui::TDBDateEdit>(this);
    edit->SetName(name);
    edit->SetParent(gbDetails);
    edit->SetBounds(110, top, 130, 22);
    edit->SetDataSource(&dsRecords);
    edit->SetDataField(field);
    return edit;
  };
  dtpStart = date("dtpStart", "STARTDATE", "Start Date ", 80);
  dtpStop = date("dtpStop", "STOPDATE", "Expiry Date ", 108);
  edtPhone = FieldEdit("PHONE", "Phone", 10, 136, 160);
  edtFax = FieldEdit("FAX", "Fax", 10, 164, 160);
  edtContact = FieldEdit("CONTACT", kind_.ContactCaption, 10, 192, 200);
  edtMobile = FieldEdit("MOBILR", "Mobile", 10, 220, 160);
  edtEmail = FieldEdit("EMAIL", "Email", 10, 248, 260);
  coreui::MakeLabel(this, gbDetails, "lblNOTES", "Notes", 10, 279, 96);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(gbDetails);
  memNotes->SetBounds(110, 276, 400, 100);
  memNotes->SetDataSource(&dsRecords);
  memNotes->SetDataField("NOTES");
  // This check box is made for contracts alone. Code shared by both kinds must test IsContract
  // before it uses chkPORequired.
  if (kind_.IsContract) {
    chkPORequired = ui::Create<ui::TDBCheckBox>(this);
    chkPORequired->SetName("chkPORequired");
    chkPORequired->SetCaption("Purchase Authorisation Required");
    chkPORequired->SetParent(gbDetails);
    chkPORequired->SetBounds(110, 386, 260, 20);
    chkPORequired->SetDataSource(&dsRecords);
    chkPORequired->SetDataField("POREQUIRED");
  }
  coreui::MakeLabel(this, tsDetail, "lblDocuments", std::string(kind_.Noun) + " Document List", 540, 12, 220);
  lbDocuments = ui::Create<ui::TListBox>(this);
  lbDocuments->SetName("lbDocuments");
  lbDocuments->SetParent(tsDetail);
  lbDocuments->SetBounds(540, 32, 240, 330);
  lbDocuments->OnDblClick = [this](ui::TComponent*) { lbDocumentsDblClick(); };
  btnLinkDoc = coreui::MakeButton(this, tsDetail, "btnLinkDoc", "Link/Edit Document", "", 540, 370, 160);
  btnLinkDoc->OnClick = [this](ui::TComponent*) { btnLinkDocClick(); };
}

void TServiceRecordForm::BuildJobsPage() {
  sbJobs = ui::Create<ui::TStatusBar>(this);
  sbJobs->SetName("sbJobs");
  sbJobs->SetParent(tsJobs);
  sbJobs->SetAlign(ui::TAlign::alBottom);
  // PageShown fills these two panels: the first with the record's id, the second with its
  // description.
  sbJobs->AddPanel({}, 200);
  sbJobs->AddPanel({}, 400);
  grdJobs = ui::Create<ui::TDBGrid>(this);
  grdJobs->SetName("grdJobs");
  grdJobs->SetParent(tsJobs);
  grdJobs->SetAlign(ui::TAlign::alClient);
  grdJobs->ReadOnly = true;
  grdJobs->SetDataSource(&dsJobs);
  const std::pair<const char*, const char*> shown[] = {
      {"JOBNO", "Job No"},        {"JOBNAME", "Job Name"},      {"CUSTNAME", "Customer Name"},
      {"CONTACT", "Contact"},     {"CRETDATE", "Created"},      {"NEEDDATE", "Required"},
      {"JOBSTATS", "Status"},     {"JOBTYPE", "Job Type"},      {"STARDATE", "Start Date"}};
  for (const auto& [field, caption] : shown) grdJobs->CreateColumn(field, caption, std::string("grdJobs") + field);
  // A project's jobs may belong to various contracts, so the contract is shown as a column; on the
  // contract window it would repeat the same id in each row.
  if (!kind_.IsContract) grdJobs->CreateColumn("CONTRACT", "Contract", "grdJobsCONTRACT");
  for (const char* hidden : {"PONUMBER", "ENDDATE", "PROJNO"})
    grdJobs->CreateColumn(hidden, hidden, std::string("grdJobs") + hidden)->SetVisible(false);
}

// ---- list

void TServiceRecordForm::OpenRecords(const std::string& sql, const std::string& text) {
  // Copied first, because reopening the query can run AfterScroll, which overwrites RememberedId
  // with the id of whatever row comes up.
  const std::string keep = RememberedId;
  qryRecords.DisableControls();
  qryRecords.Close();
  qryRecords.SQL = sql;
  // The statement has a TEXT parameter just when RefreshList added its where clause, and both
  // places test the same trimmed text. Keep the two conditions alike.
  if (!text.empty()) qryRecords.ParamByName("TEXT").Value = base::Variant(SearchPattern(text));
  qryRecords.Open();
  if (!keep.empty()) qryRecords.Locate(kind_.IdField, base::Variant(keep));
  qryRecords.EnableControls();
  // The kept record may be gone or filtered out by the search, so the id is read again from the
  // row that is really current; an empty result clears it.
  RememberedId = qryRecords.IsEmpty() ? std::string() : qryRecords.FieldByName(kind_.IdField).AsString();
  if (!RememberedId.empty()) LoadDocumentList();
  UpdateDeleteButton();
}

// Posts a pending edit before the query is closed, since closing it would lose the edit. False
// means the post failed and the list was left as it was, which makes PageShown stop early.
bool TServiceRecordForm::RefreshList() {
  if (!coreui::PostShowingError(qryRecords)) return false;
  const std::string text = base::Trim(edtSearch->Text());
  std::string sql = std::string("select * from ") + kind_.Table;
  if (!text.empty()) sql += " where " + SearchCondition({kind_.IdField, "DESCRIPION", "CONTACT"});
  // Contracts are sorted by id. For projects no order is asked for, so the database decides it.
  if (kind_.IsContract) sql += std::string(" order by ") + kind_.IdField;
  OpenRecords(sql, text);
  return true;
}

void TServiceRecordForm::UpdateDeleteButton() {
  bbnDelete->SetEnabled(qryRecords.Active() && !qryRecords.IsEmpty());
}

void TServiceRecordForm::grdListDblClick() {
  if (!qryRecords.Active() || qryRecords.IsEmpty()) return;
  if (base::Trim(qryRecords.FieldByName(kind_.IdField).AsString()).empty()) return;
  if (!SwitchPage(tsDetail)) return;
  coreui::SetFocusIfPossible(edtDescription);
}

// During an edit or insert this gives the id typed so far, which lets documents be linked to a
// record not yet saved. With the query closed it falls back on RememberedId, and with no record it
// is empty.
std::string TServiceRecordForm::CurrentId() const {
  if (!qryRecords.Active()) return base::Trim(RememberedId);
  // Editing is tested first, so that a first record being entered into an empty table still counts
  // as current. The cast is needed because IsEmpty is not a const method.
  if (qryRecords.IsEditing() || !const_cast<db::TQuery&>(qryRecords).IsEmpty())
    return base::Trim(qryRecords.FieldByName(kind_.IdField).AsString());
  return {};
}

// Looks for an exact match on the stored id. For a contract the statement is "select first 1 1
// from CONTRACT where CONTRACTID = :ID", which yields one row at most.
bool TServiceRecordForm::RecordExists(const std::string& id) const {
  return core::RoutineHasRow(std::string("select first 1 1 from ") + kind_.Table + " where " + kind_.IdField + " = :ID",
                             {{"ID", base::Variant(id)}});
}

// ---- pages

bool TServiceRecordForm::SwitchPage(ui::TTabSheet* page) {
  // For projects the check and PageShown are called here, and a refusal returns false. For
  // contracts the method sets the page without a check and returns true, so their callers never
  // see a refusal from it.
  if (!kind_.IsContract && !PageChangeAllowed(page)) return false;
  pcMain->SetActivePage(page);
  if (!kind_.IsContract) PageShown(page);
  return true;
}

bool TServiceRecordForm::PageChangeAllowed(ui::TTabSheet* page) {
  if (IsEditing()) {
    const std::string id = base::Trim(qryRecords.FieldByName(kind_.IdField).AsString());
    if (id.empty()) {
      ui::MessageDlg(std::string("The ") + kind_.Noun + " Name can not be blank", ui::TMsgDlgType::mtInformation,
                     ui::mbOK);
      return false;
    }
    // An unchanged id is not looked up, because the query would find the record itself and report
    // it as a duplicate.
    if (id != base::Trim(RememberedId) && IdRejected(id)) return false;
  }
  // The detail page needs a record to show. Adding lifts this rule, which is why bbnNewClick sets
  // it before it switches page.
  if (page == tsDetail && !Adding && (!qryRecords.Active() || qryRecords.IsEmpty())) return false;
  return true;
}

void TServiceRecordForm::PageShown(ui::TTabSheet* page) {
  // Set before the refresh, so that it names the visible page even if RefreshList fails and the
  // rest is skipped.
  shownPage_ = page;
  if (!RefreshList()) return;
  if (page == tsDetail) {
    // New, Copy and Delete work from the list page; the other two pages switch them off.
    bbnNew->SetEnabled(false);
    bbnCopy->SetEnabled(false);
    bbnDelete->SetEnabled(false);
    coreui::SetFocusIfPossible(edtDescription);
  } else if (page == tsList) {
    bbnNew->SetEnabled(true);
    bbnCopy->SetEnabled(true);
    UpdateDeleteButton();
  } else if (page == tsJobs) {
    const std::string id = CurrentId();
    qryJobs.Close();
    // The link field differs by kind. For a project the statement reads "select * from JOBS where
    // PROJNO = :ID".
    qryJobs.SQL = std::string("select * from JOBS where ") + kind_.JobField + " = :ID";
    qryJobs.ParamByName("ID").Value = base::Variant(id);
    qryJobs.Open();
    sbJobs->SetPanelText(0, id);
    sbJobs->SetPanelText(1, qryRecords.Active() && !qryRecords.IsEmpty()
                                ? qryRecords.FieldByName("DESCRIPION").AsString()
                                : std::string());
    bbnNew->SetEnabled(false);
    bbnCopy->SetEnabled(false);
    bbnDelete->SetEnabled(false);
  }
}

// True means the id can't be used and the user has already been told why, so callers just stop.
bool TServiceRecordForm::IdRejected(const std::string& id) {
  const std::string noun = kind_.Noun;
  if (base::Trim(id).empty()) {
    ui::MessageDlg("The " + noun + " ID must be filled in", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return true;
  }
  // Contract ids are compared as stored; project ids without regard to case.
  const std::string sql = std::string("select first 1 1 from ") + kind_.Table + " where " +
                          (kind_.IsContract ? std::string(kind_.IdField) + " = :ID"
                                            : "upper(" + std::string(kind_.IdField) + ") = upper(:ID)");
  // With a project P1 stored, p1 is refused as a duplicate; for contracts the id is compared
  // without folding case.
  if (core::RoutineHasRow(sql, {{"ID", base::Variant(id)}})) {
    ui::MessageDlg("This is a Duplicate " + noun, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return true;
  }
  return false;
}

// ---- saving

void TServiceRecordForm::BeforePost() {
  db::TQuery& q = qryRecords;
  const std::string noun = kind_.Noun;
  const std::string id = base::Trim(q.FieldByName(kind_.IdField).AsString());
  // Throwing here stops the post. PostShowingError then reports failure to its caller, which keeps
  // the record open for correction.
  if (id.empty()) throw core::EVyxError("Please enter the " + noun + " ID");
  if (base::Trim(q.FieldByName("DESCRIPION").AsString()).empty())
    throw core::EVyxError("Please enter the " + noun + " Description");
  // The id is saved with its quotes replaced, so the checks below must use that form and not the
  // text as typed.
  const std::string stored = core::TVyxUtils::ReplaceQuotesWithBackquote(q.FieldByName(kind_.IdField).AsString());
  // RememberedId is empty for a new or copied record, so this check applies to renames. With C1
  // and C2 stored, renaming C1 to c2 finds C2 and is refused, while C1 to c1 finds just the
  // excluded C1 and goes through.
  if (!RememberedId.empty() && RememberedId != stored) {
    // Another record than the one being renamed, without regard to case.
    const std::string sql = std::string("select first 1 1 from ") + kind_.Table + " where upper(" + kind_.IdField +
                            ") = upper(:ID) and " + kind_.IdField + " <> :OLD";
    if (core::RoutineHasRow(sql, {{"ID", base::Variant(stored)}, {"OLD", base::Variant(RememberedId)}})) {
      coreui::ShowCenteredMessageDlg("Sorry - Duplicates are not allowed", ui::TMsgDlgType::mtWarning, ui::mbOK);
      // The message is already on screen; Abort raises the silent exception, which stops the post
      // without a second one.
      base::Abort();
    }
  }
  if (stored != q.FieldByName(kind_.IdField).AsString()) q.FieldByName(kind_.IdField).SetAsString(stored);
}

void TServiceRecordForm::AfterPost() {
  bbnCancel->SetEnabled(false);
  // After a rename this is the new id. When the post came from RefreshList, OpenRecords then uses
  // it to locate the same record in the reopened list.
  RememberedId = qryRecords.FieldByName(kind_.IdField).AsString();
  Adding = false;
  edtId->SetEnabled(false);
}

// ---- buttons

void TServiceRecordForm::bbnNewClick() {
  if (!coreui::PostShowingError(qryRecords)) return;
  // Kept so that a refused page change puts the flag back as it was.
  const bool wasAdding = Adding;
  Adding = true;
  if (!SwitchPage(tsDetail)) {
    Adding = wasAdding;
    return;
  }
  if (!qryRecords.Active()) RefreshList();
  // Append has to follow the page switch, because PageShown posts pending edits and reopens the
  // query, which would end the new record at once.
  qryRecords.Append();
  lbDocuments->Items().Clear();
  edtId->SetEnabled(true);
  // Marks the record as having no stored id: BeforePost skips its rename check, and
  // PageChangeAllowed looks up the typed id.
  RememberedId.clear();
  coreui::SetFocusIfPossible(edtId);
}

void TServiceRecordForm::bbnCancelClick() {
  // This must run before Cancel below, which discards the typed id that the linked documents are
  // stored under.
  if (kind_.IsContract && qryRecords.State() == db::TDataSetState::dsInsert) {
    const std::string typed = base::Trim(qryRecords.FieldByName(kind_.IdField).AsString());
    // The documents linked while the new contract was entered; an id that a saved contract already has
    // keeps that contract's documents.
    if (!typed.empty() && !RecordExists(typed))
      core::ExecRoutineSql(std::string("delete from ") + kind_.DocTable + " where " + kind_.IdField + " = :ID",
                           {{"ID", base::Variant(typed)}});
  }
  if (!kind_.IsContract) {
    bbnCancel->SetEnabled(false);
    Adding = false;
    edtId->SetEnabled(false);
  }
  // The edit is dropped before the page changes. Otherwise PageChangeAllowed would object to a
  // blank id, or RefreshList would post the very record being cancelled.
  if (qryRecords.IsEditing()) qryRecords.Cancel();
  Adding = false;
  if (kind_.IsContract) {
    pcMain->SetActivePage(tsList);
    shownPage_ = tsList;
    bbnNew->SetEnabled(true);
    bbnCopy->SetEnabled(true);
    UpdateDeleteButton();
  } else {
    SwitchPage(tsList);
  }
  // bbnNewClick emptied RememberedId and the document list, so both are restored from the row that
  // is current again.
  if (qryRecords.Active() && !qryRecords.IsEmpty()) {
    RememberedId = qryRecords.FieldByName(kind_.IdField).AsString();
    LoadDocumentList();
  }
}

void TServiceRecordForm::bbnDeleteClick() {
  if (!qryRecords.Active() || qryRecords.IsEmpty()) return;
  const std::string noun = kind_.Noun;
  if (ui::MessageDlg("Are you sure you wish to delete this " + noun + "?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  const std::string id = qryRecords.FieldByName(kind_.IdField).AsString();
  // Jobs hold the id of their contract or project, so a record still in use is kept; otherwise
  // those jobs would point to nothing.
  if (core::RoutineHasRow(std::string("select first 1 1 from JOBS where ") + kind_.JobField + " = :ID",
                          {{"ID", base::Variant(id)}})) {
    ui::MessageDlg(kind_.JobsInUse, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The document rows are found by this id and would be left without an owner once the record is
  // gone.
  core::ExecRoutineSql(std::string("delete from ") + kind_.DocTable + " where " + kind_.IdField + " = :ID",
                       {{"ID", base::Variant(id)}});
  qryRecords.Delete();
  // Delete leaves the query on another row, or on none, so the remembered id and the documents
  // must follow it.
  RememberedId = qryRecords.IsEmpty() ? std::string() : qryRecords.FieldByName(kind_.IdField).AsString();
  lbDocuments->Items().Clear();
  if (!RememberedId.empty()) LoadDocumentList();
  UpdateDeleteButton();
}

void TServiceRecordForm::bbnCopyClick() {
  if (!qryRecords.Active() || qryRecords.IsEmpty()) return;
  if (base::Trim(qryRecords.FieldByName(kind_.IdField).AsString()).empty()) return;
  const std::string noun = kind_.Noun;
  std::string& answer = LastCopyAnswer(kind_.IsContract);
  // The prompt edits a copy, so cancelling it leaves the last answer unchanged.
  std::string typed = answer;
  if (!ui::InputQuery("Please enter " + noun + " Name", "New " + noun + " Identity (Max 10 characters)", typed))
    return;
  // Stored before the id is checked, so a rejected answer is offered again in full for correction.
  answer = typed;
  // Trimmed first and cut afterwards, so leading blanks don't use up the limit: "  ABCDEFGHIJKL"
  // becomes "ABCDEFGHIJ".
  const std::string newId = LeadingCharacters(base::Trim(typed), 10);
  if (newId.empty() || IdRejected(newId)) return;
  // The copied values, read before the new row replaces the current one.
  std::vector<std::pair<std::string, base::Variant>> values;
  std::vector<std::string> fields = {"DESCRIPION", "CONTACT", "PHONE", "FAX", "MOBILR", "EMAIL", "STARTDATE",
                                     "STOPDATE"};
  if (!kind_.IsContract) fields.push_back("NOTES");
  for (const std::string& field : fields) values.emplace_back(field, qryRecords.FieldByName(field).Value());
  if (!SwitchPage(tsDetail)) return;
  qryRecords.Append();
  qryRecords.FieldByName(kind_.IdField).SetAsString(newId);
  for (const auto& [field, value] : values) qryRecords.FieldByName(field).SetValue(value);
  if (kind_.IsContract) {
    // A copied contract starts without the authorisation flag and without notes, whatever the
    // source had; a project's notes are copied.
    qryRecords.FieldByName("POREQUIRED").SetAsString("F");
    qryRecords.FieldByName("NOTES").Clear();
  }
  // The copy is not posted here. An empty RememberedId makes it count as new until it is saved,
  // and the documents of the source are not taken over.
  RememberedId.clear();
  lbDocuments->Items().Clear();
}

void TServiceRecordForm::bbnOkClick() {
  // A failed post keeps the window open. After a successful one, OnClose finds no edit left to
  // save or cancel.
  if (!coreui::PostShowingError(qryRecords)) return;
  Close();
}

// ---- documents

void TServiceRecordForm::LoadDocumentList() {
  // Cleared before the id is tested, so that no record means an empty list. AfterScroll calls this
  // method, so it runs a query for each row the user moves to.
  lbDocuments->Items().Clear();
  const std::string id = CurrentId();
  if (id.empty()) return;
  auto q = core::OpenRoutineQuery(std::string("select DESCRIPT from ") + kind_.DocTable + " where " + kind_.IdField +
                                      " = :ID",
                                  {{"ID", base::Variant(id)}});
  for (; !q->Eof(); q->Next()) lbDocuments->Items().Add(q->Fields(0).AsString());
}

void TServiceRecordForm::btnLinkDocClick() {
  const std::string id = CurrentId();
  if (kind_.IsContract)
    ShowContractDocuments(id);
  else
    ShowProjectDocuments(id);
  // Documents may have been added or changed in the window just shown, so the list is read again.
  LoadDocumentList();
}

void TServiceRecordForm::lbDocumentsDblClick() {
  const int index = lbDocuments->ItemIndex();
  if (index < 0) return;
  // The list box holds descriptions only, so the path is looked up by record id and description.
  // If two documents share a description, the first row returned is opened.
  auto q = core::OpenRoutineQuery(std::string("select DIREC from ") + kind_.DocTable + " where " + kind_.IdField +
                                      " = :ID and DESCRIPT = :DESCRIPT",
                                  {{"ID", base::Variant(CurrentId())},
                                   {"DESCRIPT", base::Variant(lbDocuments->Items().Strings(index))}});
  if (q->Eof()) return;
  const std::string path = q->Fields(0).AsString();
  if (!base::Trim(path).empty()) core::ShellOpenDocument(path);
}

// ---- menu commands

void ShowServiceContracts() {
  if (shell::MainMenuItemHidden(kContractKind.MenuItem)) return;
  // At most one window per kind is open: an existing one is brought forward, and a new one is
  // created when there is none. The form frees itself on closing.
  if (coreui::TVyxForm::ActivateInstance<TfrmContract>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmContract>()->Show();
}

void ShowProjects() {
  if (coreui::TVyxForm::ActivateInstance<TfrmProject>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmProject>()->Show();
}

}  // namespace service
