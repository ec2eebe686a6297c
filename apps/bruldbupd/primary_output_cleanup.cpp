/*
 * Makes the user settle the jobs that have several primary output lines. The jobs screen fills an
 * in-memory list from one query; fixing a job copies its primary lines into a second in-memory
 * table, which the choice screen edits through a shared data source. Back on the jobs screen, the
 * ticked row is located and written to JOBDETL in one transaction. A fixed job leaves the list,
 * and Result turns true only when a fix empties that list, so closing the screen earlier leaves it
 * false.
 */
#include "apps/bruldbupd/primary_output_cleanup.h"

#include "apps/bruldbupd/fix_queries.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace {

const char* const kCaption = "Database Update Issue: Duplicate Primary Outputs Found";

ui::TDBGrid* MakeGrid(ui::TForm* owner, const std::string& name, db::TDataSource* source) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(owner);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(source);
  return grid;
}

}  // namespace

// ---- the jobs screen

TfrmPrimaryOutputCleanup::TfrmPrimaryOutputCleanup(ui::TComponent* owner, db::TDatabase* database)
    : coreui::TVyxForm(owner), database_(database) {
  SetName("frmPrimaryOutputCleanup");
  SetCaption(kCaption);
  SetPosition(ui::TPosition::poScreenCenter);
  // The fields are defined before CreateDataSet, which builds the table from them.
  memJobs.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  memJobs.FieldDefs.Add("JOBNAME", db::TFieldType::ftString, 50);
  memJobs.CreateDataSet();
  dsJobs.SetDataSet(&memJobs);
  // PRIMARY is a 'T'/'F' tick that lives only in this table. JOBDETNO gets no grid column, but it
  // is the key by which the chosen line is written back.
  memPrimary.FieldDefs.Add("PRIMARY", db::TFieldType::ftString, 1);
  memPrimary.FieldDefs.Add("JOBDETNO", db::TFieldType::ftFloat);
  memPrimary.FieldDefs.Add("REFID", db::TFieldType::ftString, 30);
  memPrimary.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  memPrimary.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  memPrimary.FieldDefs.Add("COSTRATIO", db::TFieldType::ftFloat);
  memPrimary.CreateDataSet();
  dsPrimary.SetDataSet(&memPrimary);

  pnlHeading = coreui::MakePanel(this, this, "pnlHeading", ui::TAlign::alTop, 30);
  pnlHeading->SetCaption("Jobs with duplicate Primary Outputs");
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 110);
  btnAbort = coreui::MakeButton(this, pnlButtons, "btnAbort", "Abort Update", "", 8, 8, 94);
  btnFix = coreui::MakeButton(this, pnlButtons, "btnFix", "Fix this Job", "", 8, 40, 94);
  btnAbort->OnClick = [this](ui::TComponent*) { Close(); };
  btnFix->OnClick = [this](ui::TComponent*) { btnFixClick(); };
  grdJobs = MakeGrid(this, "grdJobs", &dsJobs);
  grdJobs->ReadOnly = true;
  grdJobs->ShowFooter = true;
  grdJobs->CreateColumn("JOBNO", "Job No", "grdJobsJOBNO");
  ui::TGridColumn* name = grdJobs->CreateColumn("JOBNAME", "Job Name", "grdJobsJOBNAME");
  name->FooterKind = ui::TSummaryKind::skCount;
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

TfrmPrimaryOutputCleanup::~TfrmPrimaryOutputCleanup() {
  // The data source is a member and is destroyed before the base class part of the form, while the
  // grid is a component owned by the form. Detaching it here keeps the grid from pointing at a
  // dead data source.
  grdJobs->SetDataSource(nullptr);
}

// The check before the screen and the screen's list share this statement, so they cannot disagree.
// A NULL PRIMOUT counts as 'F'; a job with two 'T' lines is listed, a job with one is not.
const char* TfrmPrimaryOutputCleanup::DuplicateJobsSql() {
  return "select j.JOBNO, j.JOBNAME from JOBS j where (select count(*) from JOBDETL d where d.JOBNO = j.JOBNO and "
         "coalesce(d.PRIMOUT, 'F') = 'T') > 1 order by j.JOBNO";
}

bool TfrmPrimaryOutputCleanup::HasDuplicatePrimaries() { return HasRow(*database_, DuplicateJobsSql()); }

bool TfrmPrimaryOutputCleanup::Run(db::TDatabase* database) {
  return RunFixScreen(database, "TfrmPrimaryOutputCleanup", &TfrmPrimaryOutputCleanup::HasDuplicatePrimaries);
}

void TfrmPrimaryOutputCleanup::FormShow() {
  // The list is loaded and the warning shown on the first show only; a later show must not bring
  // back the message or reload the list.
  if (shown_) return;
  shown_ = true;
  LoadJobs();
  ui::MessageDlg(
      "Update Alert: Jobs with duplicate Primary Outputs found.\r\n\r\nThis issue must be addressed before "
      "proceeding with the update.\r\n\r\nYou can use the next screen to select which of the outputs is the "
      "Primary Output for each of these jobs. \r\n\r\nOr, you may wish to abort the update and investigate these "
      "records further before retrying the update.",
      ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void TfrmPrimaryOutputCleanup::LoadJobs() {
  // Emptying first lets the load be repeated without doubling rows. The cursor ends on the first
  // job, which is then the one btnFixClick takes.
  memJobs.EmptyTable();
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL = DuplicateJobsSql();
  query.Open();
  for (; !query.Eof(); query.Next()) {
    memJobs.Append();
    memJobs.FieldByName("JOBNO").SetAsString(query.Fields(0).AsString());
    memJobs.FieldByName("JOBNAME").SetAsString(query.Fields(1).AsString());
    memJobs.Post();
  }
  query.Close();
  memJobs.First();
}

// Works on the current row of the jobs grid. Each early return leaves the database and the job
// list as they were, so the user can pick the job again.
void TfrmPrimaryOutputCleanup::btnFixClick() {
  if (memJobs.IsEmpty()) return;
  const std::string jobNo = memJobs.FieldByName("JOBNO").AsString();
  const std::string jobName = memJobs.FieldByName("JOBNAME").AsString();
  memPrimary.EmptyTable();
  db::TQuery query;
  query.SetDatabase(database_);
  query.SQL =
      "select JOBDETNO, REFID, DESCRIPT, QTY, COSTRATIO from JOBDETL where JOBNO = :JOBNO and INOUT = 'Output' and "
      "PRIMOUT = 'T' order by JOBDETNO";
  query.ParamByName("JOBNO").SetAsString(jobNo);
  query.Open();
  for (; !query.Eof(); query.Next()) {
    memPrimary.Append();
    // The lines are all marked primary in the database, yet each starts unticked: the user has to
    // make a choice, and btnSaveClick can tell when none was made.
    memPrimary.FieldByName("PRIMARY").SetAsString("F");
    memPrimary.FieldByName("JOBDETNO").SetAsFloat(query.Fields(0).AsFloat());
    memPrimary.FieldByName("REFID").SetAsString(query.Fields(1).AsString());
    memPrimary.FieldByName("DESCRIPT").SetAsString(query.Fields(2).AsString());
    memPrimary.FieldByName("QTY").SetAsFloat(query.Fields(3).AsFloat());
    memPrimary.FieldByName("COSTRATIO").SetAsFloat(query.Fields(4).AsFloat());
    memPrimary.Post();
  }
  query.Close();
  if (memPrimary.IsEmpty()) return;
  memPrimary.First();
  // False means cancelled or saved without a tick; the ticks are dropped when the next fix refills
  // the table.
  if (!TfrmPrimaryOutputCleanup2::Execute(jobNo, jobName, &dsPrimary)) return;
  // Locate also moves the cursor to the ticked row, and the JOBDETNO read below depends on that.
  if (!memPrimary.Locate("PRIMARY", base::Variant(std::string("T")))) return;
  try {
    SavePrimary(jobNo, memPrimary.FieldByName("JOBDETNO").AsFloat());
  } catch (const base::Exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Removes the row from the in-memory list only. The list is not queried again, so these
  // deletions are what bring the screen to its end.
  memJobs.Delete();
  if (memJobs.IsEmpty()) {
    ui::MessageDlg("All duplicate Primary Outputs have been corrected.  The database update will now resume.",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    Result = true;
    Close();
  }
}

void TfrmPrimaryOutputCleanup::SavePrimary(const std::string& jobNo, double jobDetNo) {
  database_->StartTransaction();
  try {
    // Must run first: it clears the old marks, the chosen line's included, and zeroes their ratios
    // so that the sum below counts just the other outputs. With A ('T', 40), B ('T', 30) and C
    // ('F', 20), choosing B sets A and B to 0, the sum is 20, and B gets 100 - 20 = 80.
    database_->Execute("update JOBDETL set PRIMOUT = 'F', COSTRATIO = 0 where JOBNO = ? and PRIMOUT = 'T'", {jobNo});
    // The coalesce turns a NULL sum into 0, which gives the chosen line the full 100.
    database_->Execute(
        "update JOBDETL set PRIMOUT = 'T', COSTRATIO = 100 - coalesce((select sum(o.COSTRATIO) from JOBDETL o "
        "where o.JOBNO = ? and o.INOUT = 'Output'), 0) where JOBDETNO = ?",
        {jobNo, jobDetNo});
    database_->Commit();
  } catch (...) {
    database_->Rollback();
    // Rethrown so that btnFixClick shows the message and keeps the job listed.
    throw;
  }
}

// ---- the choice screen

TfrmPrimaryOutputCleanup2::TfrmPrimaryOutputCleanup2(ui::TComponent* owner, db::TDataSource* lines)
    : coreui::TVyxForm(owner) {
  SetName("frmPrimaryOutputCleanup2");
  SetCaption(kCaption);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 120);
  lblText1 = coreui::MakeLabel(this, pnlHeader, "lblText1",
                               "Listed below are the outputs for this job that are currently marked as being the "
                               "Primary Output.",
                               8, 8, 560);
  lblText2 = coreui::MakeLabel(this, pnlHeader, "lblText2", "A job is only allowed to have ONE Primary Output.", 8,
                               28, 560);
  lblText3 = coreui::MakeLabel(this, pnlHeader, "lblText3",
                               "Please select one of them as the Primary Output for this job, then click "
                               "\"Save Changes\".",
                               8, 48, 560);
  lblJobNoCap = coreui::MakeLabel(this, pnlHeader, "lblJobNoCap", "Job No:", 8, 72);
  lblJobNo = coreui::MakeLabel(this, pnlHeader, "lblJobNo", "", 120, 72, 300);
  lblJobNameCap = coreui::MakeLabel(this, pnlHeader, "lblJobNameCap", "Job Description:", 8, 92);
  lblJobName = coreui::MakeLabel(this, pnlHeader, "lblJobName", "", 120, 92, 440);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "Save Changes", "", 8, 8, 100);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "Cancel Changes", "", 116, 8, 100);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  grdLines = MakeGrid(this, "grdLines", lines);
  grdLines->SetColor(0xE9ECED);
  ui::TGridColumn* primary = grdLines->CreateColumn("PRIMARY", "Primary?", "grdLinesPRIMARY");
  // The only column the user can edit; the ones added below are read-only.
  primary->Kind = ui::TColumnKind::ckCheck;
  const struct {
    const char *Field, *Caption;
  } columns[] = {{"REFID", "Output ID"}, {"DESCRIPT", "Description"}, {"QTY", "Qty"}, {"COSTRATIO", "Cost Ratio"}};
  for (const auto& c : columns) grdLines->CreateColumn(c.Field, c.Caption, std::string("grdLines") + c.Field)->ReadOnly = true;
}

bool TfrmPrimaryOutputCleanup2::Execute(const std::string& jobNo, const std::string& jobName,
                                        db::TDataSource* lines) {
  auto* form = CreateSingleInstance<TfrmPrimaryOutputCleanup2>(lines);
  bool result = false;
  try {
    form->lblJobNo->SetCaption(jobNo);
    form->lblJobName->SetCaption(jobName);
    form->ShowModal();
    result = form->Result;
  } catch (...) {
    // The data source belongs to the jobs screen and outlives this form, so the grid is detached
    // before the form is freed, here and on the normal path.
    form->grdLines->SetDataSource(nullptr);
    form->Free();
    throw;
  }
  form->grdLines->SetDataSource(nullptr);
  form->Free();
  return result;
}

void TfrmPrimaryOutputCleanup2::btnSaveClick() {
  db::TDataSet* lines = grdLines->DataSet();
  // Posts an edit still in progress, so a tick made just before the click is counted.
  lines->CheckBrowseMode();
  int chosen = 0;
  // Leaves the cursor at the end of the table; the caller finds the ticked row by its value, not
  // by position.
  for (lines->First(); !lines->Eof(); lines->Next()) chosen += lines->FieldByName("PRIMARY").AsString() == "T" ? 1 : 0;
  if (chosen == 0) {
    ui::MessageDlg("You have not selected a Primary Output - no changes will be saved.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    Result = false;
    SetModalResult(ui::mrCancel);
  } else if (chosen == 1) {
    Result = true;
    SetModalResult(ui::mrOk);
  } else {
    // No modal result is set here, so the screen stays open for the user to correct the ticks.
    ui::MessageDlg("Only one Primary Output may be selected.", ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
}

}  // namespace dbupd
