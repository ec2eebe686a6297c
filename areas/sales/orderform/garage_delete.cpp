// The Delete button of the order and job form: a whole quote, order, template or make job from the list, one
// line, a routing sequence or a task, by the grid that has the focus. The invoice grid's deletion and reversal
// belong to the invoicing page. Each deletion runs in one transaction: a failing step leaves everything in
// place.
#include "areas/jobs/job/garage_jr.h"
#include "areas/jobs/job/job_audit.h"
#include "areas/sales/blank_field.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/quote_conversion.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/run_in_transaction.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

bool AskYes(const std::string& text) {
  // Any answer other than Yes counts as a refusal.
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

template <class F>
void InTransaction(F&& work) {
  core::RunInTransaction(core::getDatabase(nullptr), std::forward<F>(work));
}

bool OrderHasInvoices(const std::string& jobNo) {
  return core::RoutineHasRow("select first 1 1 from INVOICE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

// A routing sequence with its tasks, its planned costs and, for an outside work centre, its subcontract line.
void DeleteSequenceRows(double refNo) {
  // Tasks go before their sequence, while the STAGE row that owns them still exists.
  core::ExecRoutineSql("delete from TASK where REFNO = :REFNO", {{"REFNO", refNo}});
  // The work centre's name is read from STAGE, so this must come before that row is deleted.
  core::DeleteStageCostAndSubconLine(
      refNo, core::RoutineFirstText("select WORKCENTERNAME from STAGE where REFNO = :REFNO", {{"REFNO", refNo}}));
  core::ExecRoutineSql("delete from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
}

// Everything that belongs to the order, then the order. An order without lines keeps its daily loading, its
// POCHARTEMP rows and its resources, as it always did.
void DeleteOrderRows(const std::string& jobNo, bool hasLines, bool makeJob) {
  // A deleted make job is recorded in the audit, and its line audit rows are not removed here. For
  // the other kinds those rows are deleted with the order.
  if (makeJob)
    jobs::TJobAuditBDE().LogDeleted(jobNo);
  else
    core::ExecRoutineSql("delete from JOBDETL_AUDIT where JOBDETL_AUDIT_JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  core::ExecRoutineSql("Delete from jobdoc where jobdoc_jobno = :jobno", {{"jobno", jobNo}});
  core::ExecRoutineSql("delete from JOBNOTES where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  if (hasLines) {
    core::DeleteJobDailyLoading(jobNo);
    core::DeletePOCharTempOfPO(jobNo);
    core::DeleteJobDetails(jobNo);
  }
  // The numbers are collected and the query closed first, because DeleteSequenceRows deletes from
  // the very table being read.
  auto stages = core::OpenRoutineQuery("select REFNO from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  std::vector<double> refNos;
  for (; !stages->Eof(); stages->Next()) refNos.push_back(stages->Fields(0).AsFloat());
  stages->Close();
  for (double refNo : refNos) DeleteSequenceRows(refNo);
  core::DeleteJobOperations(jobNo);
  if (hasLines) core::DeleteJobResources(jobNo);
  // Last, so that the steps above can still find the order they belong to.
  core::ExecRoutineSql("delete from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

}  // namespace

// The grid with the focus decides what is deleted, so the button must not take the focus when
// clicked. With any other control active, nothing happens.
void TfrmJobs::bbnDeleteClick() {
  ui::TControl* focus = ActiveControl();
  if (!focus) return;
  if (focus == dbgJobs) {
    if (qryJobs.Active() && !qryJobs.IsEmpty()) DeleteCurrentOrder();
  } else if (focus == dbJobDetl) {
    if (tblJobdet.Active() && !tblJobdet.IsEmpty() && !BlankField(tblJobdet.FieldByName("JOBNO"))) DeleteCurrentLine();
  } else if (focus == dxDBGstage) {
    // A sequence can be replaced as well as deleted, so a menu at the button offers the choice.
    if (tblstage.Active() && !tblstage.IsEmpty())
      jobs::TGarageJr::Instance().ShowDeleteReplaceSequenceMenu(*this, bbnDelete);
  } else if (focus == dxDBGtask) {
    if (tbltask.Active() && !tbltask.IsEmpty()) DeleteCurrentTask();
  } else if (focus == dbgInvDetail) {
    InvoiceDeleteClick();
  }
}

// Four refusals come first, for invoices, issued material or completed quantities, labor, and
// linked jobs; each shows its reason and ends. Only then is the user asked, and asked again if the
// order has lines.
void TfrmJobs::DeleteCurrentOrder() {
  const std::string jobNo = qryJobs.FieldByName("JOBNO").AsString();
  const std::string cr = "\r";
  if (OrderHasInvoices(jobNo)) {
    ui::WarningBox("Sorry - There are invoices raised for this Job, if these have been printed the Job can only be closed off");
    return;
  }
  if (JobHasDetlEntrRecs(jobNo)) {
    ui::WarningBox("This job cannot be deleted." + cr + "Material has been issued to it and/or the job has had quantities " +
         "completed." + cr + cr + "To cancel the job, change its status to CLOSED.");
    return;
  }
  if (core::RoutineHasRow("select first 1 1 from LABORENTRY where JOBNO = :JOBNO", {{"JOBNO", jobNo}})) {
    ui::WarningBox("This job cannot be deleted - labor has been issued to it." + cr + cr +
         "To cancel the job, change its status to CLOSED.");
    return;
  }
  if (core::JobHasUserLinkedLines(jobNo)) {
    ui::WarningBox("Sorry - You cannot delete this SO/Job with a Linked Job.  You can delete the linked make job first and "
         "then delete this SO/Job.");
    return;
  }
  if (!AskYes("Are you sure you wish to delete this record?")) return;
  // Read once before anything is deleted, as the second question and DeleteOrderRows must both
  // work from the same answer.
  const bool hasLines = core::TJobUtils::JobHasDetails(jobNo);
  if (hasLines && !AskYes("Job Details exist. Do you still wish to delete?")) return;

  // Open edits are dropped, children before parents, so that closing or refreshing the tables
  // later has no change left to store for a deleted row.
  for (db::TDataSet* dataSet : std::initializer_list<db::TDataSet*>{&tbltask, &tblstage, &tblJobdet, &tblOperations,
                                                                    &tblJobs})
    if (dataSet->Active() && dataSet->IsEditing()) dataSet->Cancel();
  InTransaction([&] { DeleteOrderRows(jobNo, hasLines, core::CurrentJobListMode == "MakeJobs"); });

  // The open record is gone: the form's tables let it go and the list is read again.
  for (db::TDataSet* dataSet : std::initializer_list<db::TDataSet*>{&tbltask, &tblstage, &tblJobdet, &tblOperations})
    dataSet->Close();
  if (tblJobs.Active()) tblJobs.Refresh();
  // The form must not go on remembering the deleted number as the job it has loaded.
  LastLoadedJobNo().clear();
  bbnDelete->SetEnabled(false);
  RefreshJobList();
}

// Quantities already booked raise an error, while the other refusals show a warning and return.
// Nothing is written before the user confirms.
void TfrmJobs::DeleteCurrentLine() {
  db::TTable& line = tblJobdet;
  const double lineNo = line.FieldByName("JOBDETNO").AsFloat();
  // Any quantity other than zero blocks the deletion, a negative one included.
  if (!line.FieldByName("ACTQTY").IsNull() && line.FieldByName("ACTQTY").AsFloat() != 0)
    throw core::EVyxError("Actual Qty raised for this line");
  // A zero ACTQTY is not proof that nothing moved. An issue of 5 and a return of 5 add up to 0 but
  // leave two DETLENTR rows, and those block the deletion.
  if (core::RoutineHasRow("select first 1 1 from DETLENTR where JOBDETNO = :JOBDETNO", {{"JOBDETNO", lineNo}}))
    throw core::EVyxError("This line has offsetting issues and returns, and cannot be deleted.");
  // A filled USDF1 marks the line as linked to a make job.
  if (!BlankField(line.FieldByName("USDF1"))) {
    ui::WarningBox("Sorry - You cannot delete a line item with a Linked Job.  You can delete the linked make job first and "
         "then delete this line, or as an alternative to deletion, you can change the line item Qty to zero.");
    return;
  }
  if (line.FieldByName("INOUT").AsString() == "Output" && line.FieldByName("PRIMOUT").AsString() == "T") {
    ui::WarningBox("Sorry - The Primary output cannot be deleted.");
    return;
  }
  // A subcontract line shares its number with its routing sequence: JOBDETNO equals the REFNO in
  // STAGE. Deleting the sequence removes the line through DeleteStageCostAndSubconLine, so it must
  // be done from that side.
  if (line.FieldByName("LINETYPE").AsString() == "Freeform" && line.FieldByName("TYPES").AsString() == "SUBCON" &&
      core::RoutineHasRow("select first 1 1 from STAGE where REFNO = :REFNO", {{"REFNO", lineNo}})) {
    ui::WarningBox("This subcontract service line has a linked routing sequence, and cannot be deleted.  Instead, delete the "
         "routing sequence, and the associated job detail line will be deleted for you automatically.");
    return;
  }
  if (!AskYes("Are you sure you wish to delete this record?")) return;
  // Pending changes are posted before the invoice quantity is tested and before the transaction
  // opens.
  PostIfEditing(line, false);
  const bool invoiced = OrderHasInvoices(tblJobs.FieldByName("JOBNO").AsString());
  // On an invoiced order a line with its own invoice quantity is refused. One with a null or zero
  // quantity can still go after a second question.
  if (invoiced) {
    if (!line.FieldByName("INVOICEQTY").IsNull() && line.FieldByName("INVOICEQTY").AsFloat() != 0) {
      ui::WarningBox("Sorry - There is an invoice quantity for this detail line");
      return;
    }
    if (ui::MessageDlg("Invoices exist for this Job, Do you still wish to delete the Detail Line?",
                       ui::TMsgDlgType::mtWarning, ui::mbOKCancel) != ui::mrOk)
      return;
  }
  try {
    InTransaction([&] {
      // The line's loading and its sequence link go with it (the table's before-delete rule).
      if (!invoiced) core::DeletePOCharTempRow(lineNo);
      core::ExecRoutineSql("delete from JOBREFERENCE where JOBDETNO = :JOBDETNO", {{"JOBDETNO", lineNo}});
      // Deleted through the open table, not by SQL, so the table's own rules run and the grid's
      // cursor moves on.
      line.Delete();
    });
  } catch (...) {
    // Nothing was deleted: the grid shows the line again.
    if (line.Active()) line.Refresh();
    // Passed on after the refresh, so the error still reaches whoever handles the click.
    throw;
  }
  static_cast<ui::TControl*>(dbJobDetl)->Repaint();
}

void TfrmJobs::DeleteCurrentTask() {
  if (!AskYes("Are you sure you wish to delete this task?")) return;
  // Takes the row under the cursor. The guard in bbnDeleteClick has made sure that the table is
  // open and not empty.
  tbltask.Delete();
}

}  // namespace sales
