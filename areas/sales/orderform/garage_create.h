#pragma once
// What the New button of the order and job form is asked to create: the new-order request the New Sales Order
// dialog fills for the one creation that follows, and the customer and PO number it was given.
#include <string>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"

#include "platform/base/datetime.h"

namespace sales {

struct TNewSOInfo {
  std::string CustomerName;  // as typed or picked; empty for a template
  std::string PONumber;
};

struct TNewOrderRequest {
  std::string Status;      // "ORDERED", "TEMPLATE" or "QUOTED"
  std::string JobType;     // may be empty
  std::string TypePrefix;  // JOBTYPE.TYPEPREFIX of the type
  std::string CopyKind;    // "TEMPLATE", "CopyJob", "BOM" after a make job, or empty for a new empty order
  std::string CopyNo;
  double QtyFactor = 0;  // 0 when nothing is copied
  base::TDateTime StartDate, EndDate, NeedDate;
  TNewSOInfo Info;
};

// The document word of the creation's texts: "Quote" in "QuoteJobs" mode, else "SO".
std::string NewOrderWord(const std::string& mode);

// A warning when the contract id is not blank and no CONTRACT row of it runs over today; nothing changes.
void WarnIfContractOutsideToday(const std::string& contract);

// Runs the work in the company database's transaction (one of its own when none is open), rolled back on error.
template <class F>
void InOneTransaction(F&& work) {
  db::TDatabase& database = db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
  const bool started = core::StartTransactionIfNone(database);
  try {
    work();
    core::CommitIfStarted(database, started);
  } catch (...) {
    core::RollbackIfStarted(database, started);
    throw;
  }
}

}  // namespace sales
