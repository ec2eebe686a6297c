/*
 * Guards and carries out the deletion of routing sequences, clears the links of a replaced
 * subcontract sequence and makes up names for generated ones. The guard only reads and explains a
 * refusal; the writes go through InOneTransaction, which turns an exception into a message and a
 * false result. DeleteSequence does not run the guard itself, so a caller has to ask
 * CanDeleteOrReplaceSequence first. The object holds no state in the code here: the database rows,
 * found by STAGE.REFNO or by job number, carry everything from one call to the next.
 */
#include "areas/jobs/garage_jr.h"

#include "areas/jobs/seq_status_utils.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

namespace jobs {

namespace {

void Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }

db::TDatabase& JobsDatabase() {
  return db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
}

// Runs `write` in one transaction of its own (or the caller's); a failure undoes only what it started.
template <class F>
bool InOneTransaction(F write) {
  db::TDatabase& database = JobsDatabase();
  // Stays false when a transaction is already open, or when starting one throws, so that the
  // commit and rollback helpers leave an outer transaction to its owner.
  bool started = false;
  try {
    started = core::StartTransactionIfNone(database);
    write();
    core::CommitIfStarted(database, started);
    return true;
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace

TGarageJr& TGarageJr::Instance() {
  static TGarageJr instance;
  return instance;
}

bool TGarageJr::SequenceHasLabor(double refNo) {
  return core::RoutineHasRow("select first 1 UNIID from LABORENTRY where REFNO = :REFNO", {{"REFNO", refNo}});
}

bool TGarageJr::CanDeleteOrReplaceSequence(double refNo) {
  auto stage = core::OpenRoutineQuery(
      "select ISOUTSIDE, coalesce(COMPQTY, 0), coalesce(SCRAPQTY, 0) from STAGE where REFNO = :REFNO",
      {{"REFNO", refNo}});
  // An unknown REFNO is refused without a message, unlike the refusals below.
  if (stage->Eof()) return false;
  const bool outside = base::Trim(stage->Fields(0).AsString()) == "T";
  const bool received = stage->Fields(1).AsFloat() != 0 || stage->Fields(2).AsFloat() != 0;
  stage->Close();
  // In-house sequences are judged by labor entries alone. Received quantities and PO lines matter
  // only for an outside sequence.
  if (!outside) {
    if (!SequenceHasLabor(refNo)) return true;
    Warn("This Sequence has labor transactions and cannot be deleted or replaced.");
    return false;
  }
  if (received) {
    Warn("This Sequence has had quantities received and cannot be deleted or replaced.");
    return false;
  }
  const std::string poNum =
      core::RoutineFirstText("select first 1 PONUM from PODETL where JOBDETNO = :REFNO", {{"REFNO", refNo}});
  // An empty PO number has two meanings: no linked PO line, or a linked line whose PONUM is blank.
  // The second query tells them apart, so a line without a number still blocks the change.
  if (poNum.empty() &&
      !core::RoutineHasRow("select first 1 UNIQU_ from PODETL where JOBDETNO = :REFNO", {{"REFNO", refNo}}))
    return true;
  Warn("This subcontract sequence has a linked PO detail line (PO No. " + poNum +
       "), and cannot be deleted or replaced.  Delete the PO detail line first, and then you will be able to "
       "delete or replace the routing sequence.");
  return false;
}

bool TGarageJr::DeleteSequence(double refNo) {
  if (ui::MessageDlg("Are you sure you want to delete the current Sequence all and associated Tasks?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  auto stage = core::OpenRoutineQuery("select JOBNO, STAGE from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
  if (stage->Eof()) return false;
  // The job number and sequence name are copied out now because the STAGE row is gone by the time
  // they are needed.
  const std::string jobNo = base::Trim(stage->Fields(0).AsString());
  const std::string name = base::Trim(stage->Fields(1).AsString());
  stage->Close();
  const bool done = InOneTransaction([&] {
    core::ExecRoutineSql("delete from TASK where REFNO = :REFNO", {{"REFNO", refNo}});
    // Job lines refer to their sequence by job number and name, not by REFNO. With an empty name
    // the update would hit lines that merely have a blank STAGEID, so it is skipped.
    if (!name.empty())
      core::ExecRoutineSql("update JOBDETL set STAGEID = null where JOBNO = :JOBNO and STAGEID = :STAGE",
                           {{"JOBNO", jobNo}, {"STAGE", name}});
    core::ExecRoutineSql("delete from STAGE where REFNO = :REFNO", {{"REFNO", refNo}});
  });
  // The recalculation waits until the deletes have succeeded, so it works from the sequences that
  // remain.
  if (done) TSeqStatusUtils::RecalcJobSequenceStatuses(jobNo);
  return done;
}

void TGarageJr::UnlinkReplacedSubcontractSequence(double refNo) {
  // The outcome is not returned: a failure is shown by InOneTransaction, and both updates are
  // undone together if it started the transaction.
  InOneTransaction([&] {
    core::ExecRoutineSql("update JOBDETL set PONAME = '' where JOBDETNO = :REFNO", {{"REFNO", refNo}});
    core::ExecRoutineSql("update PODETL set JOBDETNO = NULL, JOBNO = NULL, STAGE = '' where JOBDETNO = :REFNO",
                         {{"REFNO", refNo}});
  });
}

std::vector<std::string> TGarageJr::GeneratedSequenceNames(const std::string& jobNo,
                                                           const std::vector<std::string>& processIds,
                                                           bool prefixNaming) {
  auto stages = core::OpenRoutineQuery("select STAGE from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  std::vector<std::string> names;
  if (prefixNaming) {
    // n is carried from one name to the next because the new names are not in the table yet;
    // reading the maximum again would give the same prefix for each process.
    int n = coreui::TBomUtils::MaxStageSequencePrefix(*stages);
    for (const std::string& process : processIds)
      names.push_back(coreui::TBomUtils::FormatSequenceStage(n = coreui::TBomUtils::NextSequenceNumber(n), process));
  } else {
    // Both values are filled by the scan. If it gives number 20 and width 3, two processes get 030
    // and 040; number carries on from name to name as n does above.
    int number = 0, width = 0;
    coreui::TBomUtils::ScanStageNumbers(*stages, number, width);
    for (size_t i = 0; i < processIds.size(); ++i)
      names.push_back(coreui::TBomUtils::ZeroPadNumber(number = coreui::TBomUtils::NextTensNumber(number), width));
  }
  stages->Close();
  return names;
}

}  // namespace jobs
