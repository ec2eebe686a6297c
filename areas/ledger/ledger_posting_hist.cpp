/*
 * Undoes a ledger posting: after a confirmation it deletes the batch's ledger entries, updates the
 * transactions' posted field and sets the batch's status, all in one transaction. The batch is
 * read twice, once to word the question and once inside the transaction to decide.
 */
#include "areas/ledger/ledger_posting_hist.h"

#include "core/data/ledger/ledger_post_history.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace ledger {

namespace {

const char* const kAlreadyReversed = "Sorry - This posting has already been reversed";

struct TBatch {
  bool found = false;
  std::string status;
  double records = 0;
};

// A null status reads as empty text and a null count as 0, so neither stops a reversal.
TBatch ReadBatch(double batchId) {
  TBatch b;
  auto q = core::OpenRoutineQuery(
      "select STATUS, NOOFRECS from GLLEDPOSTHIST where LEDPOSTUID = :LEDPOSTUID and GLNO = 1",
      {{"LEDPOSTUID", batchId}});
  if (q->Eof()) return b;
  b.found = true;
  b.status = q->Fields(0).Value().IsNullOrEmpty() ? std::string() : base::Trim(q->Fields(0).AsString());
  b.records = q->Fields(1).Value().IsNullOrEmpty() ? 0 : q->Fields(1).AsFloat();
  return b;
}

}  // namespace

TReversalResult ReverseLedgerBatch(double batchId, const std::function<bool(const std::string&)>& confirm) {
  TReversalResult result;
  const TBatch before = ReadBatch(batchId);
  if (!before.found) return result;
  if (before.status == "Reversed") {
    result.message = kAlreadyReversed;
    return result;
  }
  // Asked before the transaction begins, so none is held open while the user decides.
  if (!confirm("You have just selected to UN-DO all postings that occurred for ID:" + base::FloatToStr(batchId) +
               ". There were " + base::FloatToStr(before.records) +
               " records in that Posting - Are you sure you wish to undo this?"))
    return result;

  core::BeginQueryTransaction();
  try {
    // Another user may have reversed or removed the batch during the question, so the first
    // reading can't be relied on.
    const TBatch now = ReadBatch(batchId);
    if (!now.found || now.status == "Reversed") {
      core::RollbackQueryTransaction();
      result.message = kAlreadyReversed;
      return result;
    }
    core::DeleteByLedgerPostId("GLFILE", batchId);
    core::DeleteByLedgerPostId("GLFILEARCHIVE", batchId);
    core::UpdateLedgerTransField("TRANSPOSTED", "POSTINGUID", batchId);
    core::SetLedgerPostStatus(1, batchId);
    core::CommitQueryTransaction();
    result.reversed = true;
    // The number is the count stored with the batch, not the number of rows deleted.
    result.message = "All " + base::FloatToStr(now.records) + " transactions records were un-done";
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  return result;
}

}  // namespace ledger
