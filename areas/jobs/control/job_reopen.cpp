/*
 * Moves a job from CLOSED back to FINISHED and supplies the lookup from which the job is picked.
 * ShowReopen finds or creates the form and hands the job to LoadJob, which compares the close date
 * with the cutoff and enables the button only if the job qualifies; a pick in the lookup leads to
 * the same LoadJob. btnReopenClick works on the number that LoadJob kept in jobNo_, so a job has
 * to be loaded first. PassedJob and CloseAtOnce carry state between ShowReopen and LoadJob.
 */
#include "areas/jobs/control/job_reopen.h"

#include "areas/jobs/job/job_audit.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

constexpr ui::TColor kReopenRed = static_cast<ui::TColor>(0x0000FF);
constexpr ui::TColor kReopenReadOnly = static_cast<ui::TColor>(0xE9ECED);

// The JOB_WIPVAR row of type 0 with the lowest JOB_WIPVAR_UNID supplies the date. Both fragments
// refer to J, so they work only in a query that gives JOBS that alias.
const char* const kFirstCloseSql =
    "(SELECT ONLY_DATE FROM SP_DATE_ONLY_NULLOK((SELECT FIRST 1 W.JOB_WIPVAR_DATETRANS FROM JOB_WIPVAR W WHERE "
    "W.JOB_WIPVAR_JOBNO = J.JOBNO AND W.JOB_WIPVAR_TRANSTYPE = 0 ORDER BY W.JOB_WIPVAR_JOBNO, W.JOB_WIPVAR_UNID)))";
const char* const kClosedToStockSql =
    "(J.JOBSTATS = 'CLOSED') AND EXISTS (SELECT 1 FROM JOBTYPE T WHERE T.JOBTYPE = J.JOBTYPE AND T.CLASSGROUP = "
    "'Make Jobs' AND T.INVOICEF = 'To-Stock')";

}  // namespace

// ---- the lookup

TJobnoJRCrit::TJobnoJRCrit() { PageSize = 100; }

void TJobnoJRCrit::ClearSearchTexts() {
  coreui::TJobLookCrit::ClearSearchTexts();  // no status boxes: the status is fixed
}

void TJobnoJRCrit::DefineColumns() {
  coreui::TJobLookCrit::DefineColumns();
  AddColumn("JW_CLOSEDATE", "Original Close");
}

// The list and its count share the FROM and WHERE parts, so a condition added here applies to both
// and the count keeps matching the rows.
void TJobnoJRCrit::BuildJRList(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count) {
    b.AddColumn("COUNT(*)");
  } else {
    for (const char* c : {"J.JOBNO", "J.JOBNAME", "J.JOBSTATS"}) b.AddColumn(c);
    b.AddColumnAs(kFirstCloseSql, "JW_CLOSEDATE");
  }
  b.AddFrom("JOBS", "J");
  b.AddWhere(kClosedToStockSql);
  if (Mode == smContains) {
    // Blank search text adds no condition, so the list then holds all closed To-Stock jobs.
    if (!base::Trim(ContainsText).empty()) {
      const std::string text = core::SqlStr(GetContainsText());
      b.AddWhere("(J.JOBNO CONTAINING " + text + " OR J.JOBNAME CONTAINING " + text + ")");
    }
  } else {
    b.AddWhere(coreui::BeginsWithCondition("J.JOBNO", GetKeyText(), false));
  }
  if (!count) {
    // The 4 is a column position: JW_CLOSEDATE comes after the three J columns. Adding or removing
    // a column ahead of it changes what the list is sorted by.
    b.AddOrderBy("4 DESC");
    b.AddOrderBy("J.JOBNO DESC");
  }
}

void TJobnoJRCrit::BuildListCountSql(std::string& sql) {
  BuildJRList(true);
  sql = Builder().GetSQL();
}

void TJobnoJRCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct J.JOBNO)");
  b.AddFrom("JOBS", "J");
  b.AddWhere("J.JOBNO = " + core::SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

// ---- the screen

TfrmJobReopen::TfrmJobReopen(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobReopen");
  SetCaption("Job Reopen");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 420, 170);
  coreui::MakeLabel(this, this, "lblJobno", "Job No", 12, 16, 120);
  edtJobno = shell::PlaceControl<ui::TButtonEdit>(this, this, "edtJobno", 140, 12, 150, 22);
  coreui::MakeLabel(this, this, "lblJobName", "Job Name", 12, 46, 120);
  edtJobName = shell::PlaceControl<ui::TEdit>(this, this, "edtJobName", 140, 42, 260, 22);
  edtJobName->SetReadOnly(true);
  coreui::MakeLabel(this, this, "lblOrigCloseDate", "Original Close Date", 12, 76, 120);
  edtOrigCloseDate = shell::PlaceControl<ui::TEdit>(this, this, "edtOrigCloseDate", 140, 72, 150, 22);
  edtOrigCloseDate->SetReadOnly(true);
  btnReopen = coreui::MakeButton(this, this, "btnReopen", "&Reopen Job", "", 200, 110);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 300, 110);
  btnReopen->SetEnabled(false);
  btnReopen->OnClick = [this](ui::TComponent*) { btnReopenClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  JobLookup = ui::Create<TfrmPopDrpJobnoJRLook>(this);
  JobLookup->BindEditWithOnClose(edtJobno, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == ui::mrOk) LoadJob(JobLookup->GetJobNo());
  });
  JobLookup->SetDropDownOnNoMatch(true);
  // Only a non-modal form frees itself on closing. A modal one has to outlive ShowModal, after
  // which ShowReopen frees it.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!Modal) action = ui::TCloseAction::caFree;
  };
  coreui::ApplyReadOnlyEditLook(*this);
}

TfrmJobReopen* TfrmJobReopen::Instance() { return FindInstance<TfrmJobReopen>(); }

void TfrmJobReopen::SetJobEditable(bool editable) {
  edtJobno->SetReadOnly(!editable);
  edtJobno->SetColor(editable ? ui::clWindow : kReopenReadOnly);
  edtJobno->SetTabStop(editable);
  if (edtJobno->ButtonCount() > 0) {
    edtJobno->Buttons(0).Visible = editable;
    edtJobno->ButtonsChanged();
  }
}

// The button is disabled first and enabled again only when the cutoff test passes, so each early
// return leaves the job impossible to reopen. A blank number clears the screen.
void TfrmJobReopen::LoadJob(const std::string& jobNumber) {
  jobNo_ = base::Trim(jobNumber);
  edtJobno->SetText(jobNo_);
  edtOrigCloseDate->SetFontStyle(0);
  edtOrigCloseDate->SetFontColor(ui::clWindowText);
  btnReopen->SetEnabled(false);
  if (jobNo_.empty()) {
    edtJobName->SetText("");
    edtOrigCloseDate->SetText("");
    return;
  }
  edtJobName->SetText(core::TJobUtils::GetJobNameByJobNo(jobNo_));
  // The first close takes precedence over the job's own close date, which is read only when no
  // first close is found. A value of 0 means no date.
  base::TDateTime closed = core::TJobUtils::GetJobFirstCloseDate(jobNo_);
  if (closed.value == 0) closed = core::TJobUtils::GetJobCloseDate(jobNo_);
  if (closed.value == 0) {
    edtOrigCloseDate->SetText("unknown");
    edtOrigCloseDate->SetFontStyle(ui::fsBold);
    edtOrigCloseDate->SetFontColor(kReopenRed);
    return;
  }
  edtOrigCloseDate->SetText(base::ShortDateText(closed));
  db::TStoredProc cutoff("spCheckFDate");
  cutoff.DatabaseName = core::GetDatabaseName();
  cutoff.StoredProcName = "CHECKFDATE";
  cutoff.ExecProc();
  // A null cutoff becomes the zero date, which the next test refuses. DateOf drops the time, so
  // with a cutoff of 1 March a job closed at any hour that day still qualifies, while one closed
  // on 28 February does not.
  CutoffDate = cutoff.ParamByName("CUTOFFDATE").IsNull() ? base::TDateTime()
                                                         : base::DateOf(cutoff.ParamByName("CUTOFFDATE").AsDateTime());
  if (CutoffDate.value != 0 && closed.value >= CutoffDate.value) {
    btnReopen->SetEnabled(true);
    return;
  }
  edtOrigCloseDate->SetFontStyle(ui::fsBold);
  edtOrigCloseDate->SetFontColor(kReopenRed);
  // Tells ShowReopen to free the form instead of showing it, since a refused job that the caller
  // passed in leaves nothing to do. A job picked by the user keeps the form open for another
  // choice.
  if (PassedJob) CloseAtOnce = true;
  ui::MessageDlg("Job No. " + jobNo_ +
                     " cannot be reopened.\r\rThis job was closed before your financial cutoff date.  The automatic "
                     "WIP Adjustment GL entries were made at job close and the cost of goods sold were recognized "
                     "when the item was sold or consumed.  Reopening in a later period will book the WIP Adjustment "
                     "costs in a different period than the cost of goods transaction and lead to confusion.",
                 ui::TMsgDlgType::mtError, ui::mbOK);
}

bool TfrmJobReopen::btnReopenClick() {
  if (jobNo_.empty()) return false;
  // Any result other than 0 stops the reopen. The date tested is the server's, not that of the
  // local clock.
  if (core::IsGlTrxnDateValid(true, core::GetServerTimestamp()) != 0) {
    if (edtJobno->CanFocus()) edtJobno->SetFocus();
    return false;
  }
  const std::string job = jobNo_;
  bool reopened = false;
  try {
    // The status update, the audit entry and the status transaction sit between one begin and one
    // commit, so a failure in a later step also rolls back the update.
    core::BeginQueryTransaction();
    try {
      // The status condition is the guard against a second user reopening the same job.
      db::TQuery q("qryReopen");
      q.DatabaseName = core::GetDatabaseName();
      q.SQL = "UPDATE JOBS SET JOBSTATS = :NEWJOBSTATS WHERE JOBNO = :JOBNO AND JOBSTATS = :OLDJOBSTATS";
      q.ParamByName("NEWJOBSTATS").SetAsString("FINISHED");
      q.ParamByName("OLDJOBSTATS").SetAsString("CLOSED");
      q.ParamByName("JOBNO").SetAsString(job);
      q.ExecSQL();
      // No affected row means the job was no longer CLOSED; the audit entry and status transaction
      // are then skipped.
      reopened = q.RowsAffected() > 0;
      if (reopened) {
        TJobAuditBDE audit;
        audit.LogReopened(job);
        core::TJobUtils::CreateStatusTrxn(job, "FINISHED");
      }
      core::CommitQueryTransaction();
    } catch (...) {
      core::RollbackQueryTransaction();
      // The flag may already be true if the audit or status transaction threw, and the code after
      // the handlers relies on it.
      reopened = false;
      throw;
    }
  } catch (const std::exception& e) {
    ui::MessageDlg("An unexpected error caused the reopen of Job No. " + job + " to fail.\r\n" + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  if (reopened) {
    ui::MessageDlg("Job No. " + job + " has been successfully reopened.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    // Emptying the screen also disables the button and clears jobNo_, so a second click cannot
    // repeat the reopen.
    LoadJob("");
    JobLookup->ClearSearch();
  } else {
    ui::MessageDlg("Job No. " + job + " could not be reopened - another user may have already reopened it.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  if (Modal) SetModalResult(ui::mrOk);
  return reopened;
}

void TfrmJobReopen::ShowReopen(const std::string& jobNo, bool modal) {
  TfrmJobReopen* form = Instance();
  // A form open in the other mode cannot be reused. Closing frees a non-modal one through OnClose,
  // whereas a modal one needs the explicit Free; Instance is then asked again, after pending
  // messages have run.
  if (form && form->Modal != modal) {
    form->Close();
    if (form->Modal) form->Free();
    ui::Application().ProcessMessages();
    form = Instance();
  }
  const bool created = form == nullptr;
  if (created) form = CreateSingleInstance<TfrmJobReopen>();
  else ActivateInstance<TfrmJobReopen>();
  form->Modal = modal;
  // Both flags must be set before LoadJob, which reads PassedJob and may raise CloseAtOnce.
  // Resetting them matters because a reused form still holds the values of its last call.
  form->CloseAtOnce = false;
  form->PassedJob = !base::Trim(jobNo).empty();
  if (form->PassedJob && !core::TJobUtils::IsJobAClosedMakeJob(base::Trim(jobNo))) {
    ui::MessageDlg(base::Trim(jobNo) + " is not a closed Make Job.", ui::TMsgDlgType::mtError, ui::mbOK);
    form->Free();
    return;
  }
  form->LoadJob(jobNo);
  if (form->CloseAtOnce) {
    form->Free();
    return;
  }
  // A job passed by the caller is fixed; the field and its lookup button are open only when none
  // was given.
  form->SetJobEditable(!form->PassedJob);
  // A reused form was already activated above, so loading the job is all it needs.
  if (!created) return;
  if (modal) {
    form->ShowModal();
    form->Free();
  } else {
    form->Show();
  }
}

}  // namespace jobs
