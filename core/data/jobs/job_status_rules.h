#pragma once
// The hand-made job status changes of the job control panel: whether anything was posted against a job, and
// the statements that put a released job back to NEW or finish it, and return a finished job to RELEASED.
// Each statement runs in whatever transaction JOBDATA2 is in and says how many rows it changed.
#include <string>

#include "platform/base/datetime.h"

namespace core {

bool JobHasDetlEntrRecs(const std::string& jobNo);
bool JobHasLaborEntryRecs(const std::string& jobNo);
bool JobHasTransactions(const std::string& jobNo);  // either of the two

// NEW again while the job is still RELEASED: no release date, the planned end worked out from the planned
// start and the job days on the shop calendar. 0 when the job has left RELEASED meanwhile.
int64_t SetReleasedJobBackToNew(const std::string& jobNo, base::TDateTime startDate, double jobDays);
// FINISHED today by the server's clock, whatever the status was.
int64_t SetJobFinishedManually(const std::string& jobNo);
// A finished job's new status by hand; its finish date goes.
int64_t SetFinishedJobStatus(const std::string& jobNo, const std::string& newStatus);

// The job's status as stored now, upper case, with its row locked to the end of the caller's transaction (which
// must be open): a change saved in that transaction is checked against a status nobody changes meanwhile. Empty
// when there is no such job.
std::string LockedJobStatus(const std::string& jobNo);

}  // namespace core
