// The activity notes of the open record on the order and job form: the JOBNOTES rows of source "Job" for its
// number, with the defaults of a new note and the range of its day count; the notes button, the lines' notes
// sub-page with a make job's line references, and the header's document list.
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/jobs/job_doc_utils.h"
#include "core/data/modules/program_state.h"
#include "core/ui/docs/job_docs.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// Ties the notes to the open job: dsJobs supplies the number, and the table follows it on JOBNO.
// The filter ignores case and outer spaces, so "job" and " Job " both pass.
void TfrmJobs::BuildNotesData() {
  tblJobNotes.TableName = "JOBNOTES";
  tblJobNotes.IndexFieldNames = "JOBNO";
  tblJobNotes.MasterFields = "JOBNO";
  tblJobNotes.SetMasterSource(&dsJobs);
  dsJobNotes.SetDataSet(&tblJobNotes);
  // An item's or a customer's notes may carry the same reference: only the job's own are shown.
  tblJobNotes.OnFilterRecord = [](db::TDataSet& note, bool& accept) {
    accept = base::UpperCase(base::Trim(note.FieldByName("SOURCE").AsString())) == "JOB";
  };
  tblJobNotes.SetFiltered(true);
  tblJobNotes.OnNewRecord = [this](db::TDataSet&) { tblJobNotesNewRecord(); };
  // The cancel button follows the edit state: on from an insert or edit until the note is posted
  // or cancelled.
  for (auto* event : {&tblJobNotes.AfterInsert, &tblJobNotes.AfterEdit})
    *event = [this](db::TDataSet&) { bbnCancel->SetEnabled(true); };
  for (auto* event : {&tblJobNotes.AfterCancel, &tblJobNotes.AfterPost})
    *event = [this](db::TDataSet&) { bbnCancel->SetEnabled(false); };
  tblJobNotes.AfterOpen = [this](db::TDataSet&) {
    // Attached after each opening, so closing and reopening the table cannot leave the day count
    // unchecked.
    tblJobNotes.FieldByName("DAYFROM").OnValidate = [this](db::TField&) { tblJobNotesDAYFROMValidate(); };
  };
}

// SOURCE must read "Job", or the filter of BuildNotesData would hide the new note. The number goes
// into JOBNO, which links the note to the open job, and into REFERENCE as well.
void TfrmJobs::tblJobNotesNewRecord() {
  db::TTable& note = tblJobNotes;
  note.FieldByName("JOBNOTSID").SetAsFloat(shell::GetNextUniqueNo());
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  note.FieldByName("JOBNO").SetAsString(jobNo);
  note.FieldByName("REFERENCE").SetAsString(jobNo);
  note.FieldByName("SOURCE").SetAsString("Job");
  note.FieldByName("CDATE").SetAsDateTime(base::Date());
}

// An empty day count is allowed and both limits are included: 999 passes, 1000 is refused. Abort
// stops the change without a message of its own, so the warning is shown before it.
void TfrmJobs::tblJobNotesDAYFROMValidate() {
  const db::TField& days = tblJobNotes.FieldByName("DAYFROM");
  if (days.IsNull()) return;
  const int value = days.AsInteger();
  if (value >= -999 && value <= 999) return;
  ui::MessageDlg("Out of Range -999 to 999", ui::TMsgDlgType::mtWarning, ui::mbOK);
  base::Abort();
}

}  // namespace sales

// ---- The notes button, the lines' notes sub-page and references, the header's documents

namespace sales {

// Builds the controls, then links the reference table, then hooks the page changes. Call it once,
// after the form has set the OnChange handlers of pgDetail and pgHead, since it wraps the ones it
// finds.
void TfrmJobs::BuildNotesPage() {
  nfBActNotes = coreui::MakeButton(this, Panel3, "nfBActNotes", "No&tes", "Activity Notes Screen", 8, 454, 102, 27);
  nfBActNotes->OnClick = [this](ui::TComponent*) { nfBActNotesClick(); };
  Label66->SetTop(487);

  tbsDetailNotes = new ui::TTabSheet(this);
  tbsDetailNotes->SetName("tbsDetailNotes");
  tbsDetailNotes->SetPageControl(pgDetail);
  tbsDetailNotes->SetCaption("Notes");
  ui::TPanel* top = coreui::MakePanel(this, tbsDetailNotes, "pnlLineNotes", ui::TAlign::alTop, 130);
  coreui::MakeLabel(this, top, "lblLineNotes", "Line Notes", 8, 4, 200);
  // Both memos share the line data source, top and height; only the field, the left edge and the
  // width differ.
  auto memo = [this](ui::TWinControl* parent, const char* name, const char* field, int left, int width) {
    auto* m = MakeControl<ui::TDBMemo>(parent, name);
    m->SetBounds(left, 22, width, 100);
    m->SetDataSource(&dsJobdet);
    m->SetDataField(field);
    return m;
  };
  dbmLineNotes = memo(top, "dbmLineNotes", "NOTES", 8, 360);
  // Sales lines carry invoice notes; the lines of a make job carry references in their place.
  pnlInvNotes = coreui::MakePanel(this, top, "pnlInvNotes", ui::TAlign::alRight, 380);
  coreui::MakeLabel(this, pnlInvNotes, "lblInvNotes", "Invoice Notes", 8, 4, 200);
  dbmLineInvNotes = memo(pnlInvNotes, "dbmLineInvNotes", "INVNOTES", 8, 360);
  // Sits on the same side and at the same width as the invoice notes panel. DetailNotesShown keeps
  // exactly one of the two visible.
  pnlJobRef = coreui::MakePanel(this, top, "pnlJobRef", ui::TAlign::alRight, 380);
  coreui::MakeLabel(this, pnlJobRef, "lblJobRef", "References", 8, 4, 120);
  btnJobRefNew = coreui::MakeButton(this, pnlJobRef, "btnJobRefNew", "New...", "New Job Reference", 200, 0, 80, 22);
  btnJobRefDelete = coreui::MakeButton(this, pnlJobRef, "btnJobRefDelete", "Delete", "", 284, 0, 80, 22);
  grdJobRef = MakeControl<ui::TDBGrid>(pnlJobRef, "grdJobRef");
  grdJobRef->SetBounds(8, 24, 360, 100);
  grdJobRef->SetDataSource(&dsJobRef);
  grdJobRef->CreateColumn("JOBDETNO", "Line", "grdJobRefJOBDETNO")->SetVisible(false);
  grdJobRef->CreateColumn("REFERENCEID", "Reference", "grdJobRefREFERENCEID")->SetWidth(200);
  grdJobRef->CreateColumn("QTY", "Qty", "grdJobRefQTY");
  btnJobRefNew->OnClick = [this](ui::TComponent*) { btnJobRefNewClick(); };
  btnJobRefDelete->OnClick = [this](ui::TComponent*) { btnJobRefDeleteClick(); };
  // Leaving the grid posts a started reference; one without an id is thrown away by
  // tblJobRefBeforePost.
  grdJobRef->OnExit = [this](ui::TComponent*) { PostIfEditing(tblJobRef, true); };
  grdJobNotes = MakeControl<ui::TDBGrid>(tbsDetailNotes, "grdJobNotes");
  grdJobNotes->SetAlign(ui::TAlign::alClient);
  grdJobNotes->AddBand("Activity Notes");
  grdJobNotes->SetDataSource(&dsJobNotes);
  // Each column name is the grid's name plus the field, as in grdJobNotesCDATE.
  for (auto [field, caption] : {std::pair{"CDATE", "Created"}, {"NOTETYPE", "Type"}, {"DESCRIP", "Description"},
                                {"STATUS", "Status"}, {"RESPONS", "Responsible"}, {"DAYFROM", "Days"},
                                {"NDATE", "Next Date"}})
    grdJobNotes->CreateColumn(field, caption, std::string("grdJobNotes") + field);

  // References hang on the line, not on the job: the table follows JOBDETNO of the current row in
  // dsJobdet.
  tblJobRef.TableName = "JOBREFERENCE";
  tblJobRef.IndexFieldNames = "JOBDETNO";
  tblJobRef.MasterFields = "JOBDETNO";
  tblJobRef.SetMasterSource(&dsJobdet);
  dsJobRef.SetDataSet(&tblJobRef);
  tblJobRef.BeforeInsert = [this](db::TDataSet&) { tblJobRefBeforeInsert(); };
  tblJobRef.AfterInsert = [this](db::TDataSet&) { tblJobRefAfterInsert(); };
  tblJobRef.BeforePost = [this](db::TDataSet&) { tblJobRefBeforePost(); };

  // The header's documents, below its user-defined fields.
  ui::TPanel* docButtons = coreui::MakePanel(this, TabSheet1, "pnlDocButtons", ui::TAlign::alNone, 0);
  // The panel is made without alignment and with height 0, so its place and size come from here.
  docButtons->SetBounds(8, 214, 760, 30);
  btnAddEditDoc =
      coreui::MakeButton(this, docButtons, "btnAddEditDoc", "Add / Edit Attached Documents", "", 0, 2, 190);
  btnViewDoc = coreui::MakeButton(this, docButtons, "btnViewDoc", "View Attached Document", "", 196, 2, 160);
  btnRetrieveDocs = coreui::MakeButton(this, docButtons, "btnRetrieveDocs",
                                       "Retrieve Linked Customer / Item / Descriptor Documents", "", 362, 2, 340);
  coreui::MakeLabel(this, TabSheet1, "lblJobDocs", "Documents", 8, 250, 120);
  gridJobDocs = MakeControl<ui::TDBGrid>(TabSheet1, "gridJobDocs");
  gridJobDocs->SetBounds(8, 268, 760, 180);
  // The grid only shows the documents; changes go through the buttons above it.
  gridJobDocs->ReadOnly = true;
  gridJobDocs->SetDataSource(&dsJobDocs);
  gridJobDocs->OnDblClick = [this](ui::TComponent*) { btnViewDocClick(); };
  btnViewDoc->OnClick = [this](ui::TComponent*) { btnViewDocClick(); };
  btnRetrieveDocs->OnClick = [this](ui::TComponent*) { btnRetrieveDocsClick(); };
  btnAddEditDoc->OnClick = [this](ui::TComponent*) { btnAddEditDocClick(); };

  // The earlier handler is kept in the closure and called first, as plain assignment would lose
  // it. The header pages below are hooked in the same way.
  auto detailChange = pgDetail->OnChange;
  pgDetail->OnChange = [this, detailChange](ui::TComponent* sender) {
    if (detailChange) detailChange(sender);
    if (pgDetail->ActivePage() == tbsDetailNotes) DetailNotesShown();
  };
  auto headChange = pgHead->OnChange;
  pgHead->OnChange = [this, headChange](ui::TComponent* sender) {
    if (headChange) headChange(sender);
    if (pgHead->ActivePage() == TabSheet1) ShowJobDocuments();
  };
}

// Needs an open record with a number, since the number is the key the notes screen is opened with.
// The notes are refreshed afterwards so that the sub-page shows the rows as they stand after the
// call.
void TfrmJobs::nfBActNotesClick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string jobNo = base::Trim(tblJobs.FieldByName("JOBNO").AsString());
  if (jobNo.empty()) return;
  shell::OpenNotesScreen("Job", jobNo, nfBActNotes);
  if (tblJobNotes.Active()) tblJobNotes.Refresh();
}

// Runs each time the notes sub-page is shown. The panels are switched before the record test, so
// they suit the mode even when no record is open.
void TfrmJobs::DetailNotesShown() {
  const bool makeJobs = core::CurrentJobListMode == "MakeJobs";
  pnlJobRef->SetVisible(makeJobs);
  pnlInvNotes->SetVisible(!makeJobs);
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  if (!tblJobNotes.Active()) tblJobNotes.Open();
  else tblJobNotes.Refresh();
  // Opened only for make jobs, and only once the lines it follows are open. After that it moves
  // with the current line, so it needs no refresh here.
  if (makeJobs && tblJobdet.Active() && !tblJobRef.Active()) tblJobRef.Open();
}

// ---- References

void TfrmJobs::btnJobRefNewClick() {
  // New references are taken only while the notes sub-page of the detail page is showing.
  if (tnJobs->ActivePage() != tbsDetail || pgDetail->ActivePage() != tbsDetailNotes) return;
  if (!tblJobRef.Active()) tblJobRef.Open();
  // CanFocus is asked first because giving focus to a control that cannot take it raises an error.
  if (grdJobRef->CanFocus()) grdJobRef->SetFocus();
  if (ui::TGridColumn* reference = grdJobRef->ColumnByFieldName("REFERENCEID")) grdJobRef->SetFocusedColumn(reference);
  // Append runs tblJobRefBeforeInsert, which may refuse the row, and then tblJobRefAfterInsert,
  // which fills in its keys.
  tblJobRef.Append();
}

void TfrmJobs::tblJobRefBeforeInsert() {
  // A reference still without its id is finished first; the new row is refused without a word.
  if (!tblJobRef.IsEmpty() && base::Trim(tblJobRef.FieldByName("REFERENCEID").AsString()).empty()) base::Abort();
  // Repeated here for rows started in the grid itself, without the button, so typing begins in the
  // reference column there too.
  if (ui::TGridColumn* reference = grdJobRef->ColumnByFieldName("REFERENCEID")) grdJobRef->SetFocusedColumn(reference);
}

// Gives the new row the number of the current line and a unique number of its own. If the line has
// no number yet, tblJobRefBeforePost drops the row.
void TfrmJobs::tblJobRefAfterInsert() {
  tblJobRef.FieldByName("JOBDETNO").SetValue(tblJobdet.FieldByName("JOBDETNO").Value());
  tblJobRef.FieldByName("UNINO").SetAsFloat(shell::GetNextUniqueNo());
}

// A row without a reference id or a line number, where 0 counts as none, is dropped quietly.
// Cancel has to come before Abort: Abort alone would stop the post but leave the unfinished row in
// edit.
void TfrmJobs::tblJobRefBeforePost() {
  const db::TField& line = tblJobRef.FieldByName("JOBDETNO");
  if (base::Trim(tblJobRef.FieldByName("REFERENCEID").AsString()).empty() || line.IsNull() || line.AsFloat() == 0) {
    tblJobRef.Cancel();
    base::Abort();
  }
}

void TfrmJobs::btnJobRefDeleteClick() {
  if (!tblJobRef.Active() || tblJobRef.IsEmpty()) return;
  if (ui::MessageDlg("Are you sure you wish to delete this reference?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) == ui::mrYes)
    tblJobRef.Delete();
}

// ---- Documents

void TfrmJobs::ShowJobDocuments() {
  // Without an open record there is no number to list documents for, so the grid is left as it is.
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // Created the first time the documents are shown and then reused. Its list query feeds the grid
  // on the header, so it has to stay alive as long as dsJobDocs points at that query.
  if (!jobDocs_) jobDocs_ = ui::Create<coreui::TfrmJobDoc>(nullptr);
  dsJobDocs.SetDataSet(&jobDocs_->GetListQuery());
  jobDocs_->SetRecordKey(tblJobs.FieldByName("JOBNO").AsString());
  jobDocs_->ApplySummaryColumns(*gridJobDocs);
}

void TfrmJobs::btnViewDocClick() {
  // Nothing to view until ShowJobDocuments has created the document form. The grid shows that
  // form's own query, so the selected row is also the one ViewDocument works from.
  if (!jobDocs_) return;
  db::TQuery& list = jobDocs_->GetListQuery();
  if (list.Active() && !list.IsEmpty()) jobDocs_->ViewDocument();
}

// Documents belong to a numbered document: without a number the person is told so.
bool TfrmJobs::DocumentsHaveAJobNo() {
  // Reads the edit box and not the table, so a number that is typed but not yet posted counts.
  // Spaces alone do not.
  if (!base::Trim(dbeJobNo->Text()).empty()) return true;
  const std::string& mode = core::CurrentJobListMode;
  if (mode == "SalesJobs") ui::InformationBox("An SO No is required");
  else if (mode == "MakeJobs") ui::InformationBox("A Job No is required");
  return false;
}

void TfrmJobs::btnRetrieveDocsClick() {
  if (!DocumentsHaveAJobNo() || !tblJobs.Active() || tblJobs.IsEmpty()) return;
  core::RetrieveJobDocuments(tblJobs.FieldByName("JOBNO").AsString());
  // Lists the documents again so that the ones just retrieved appear.
  ShowJobDocuments();
}

void TfrmJobs::btnAddEditDocClick() {
  if (!DocumentsHaveAJobNo()) return;
  // The list is rebuilt after this call, so the header shows the documents as they then stand.
  coreui::TfrmJobDoc::ShowForJob(tblJobs.FieldByName("JOBNO").AsString());
  ShowJobDocuments();
}

}  // namespace sales
