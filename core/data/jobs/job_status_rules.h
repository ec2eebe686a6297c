#pragma once
// The hand-made job status changes of the job control panel: whether anything was posted against a job, and
// the statements that put a released job back to NEW or finish it, and return a finished job to RELEASED.
// Each statement runs in whatever transaction JOBDATA2 is in and says how many rows it changed.
#include <stdexcept>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/database.h"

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

// A posting to a job whose status at the save forbids it; what() is the text the user is told. Nothing of the
// posting was written.
class EJobStatusRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// At the save of a posting to the job, in the open transaction of `database`: the job's row is locked to the end
// of that transaction (a status change another user committed meanwhile is waited for and read), and unless its
// status meets `condition` (SQL over JOBS J, the program's own text) EJobStatusRefused is raised with `refusal`.
// A job that no longer exists is refused too.
void RequireJobStatusAtSave(db::TDatabase& database, const std::string& jobNo, const std::string& condition,
                            const std::string& refusal);

}  // namespace core
