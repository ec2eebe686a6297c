/*
 * Reads and changes a job's status with single SQL statements on JOBS, and tells whether entries
 * were posted against the job. The setters return the row count of their UPDATE, while
 * LockedJobStatus and RequireJobStatusAtSave read the row "with lock", so what they find holds
 * until the surrounding transaction ends.
 */
#include "core/data/jobs/job_status_rules.h"

#include "core/data/jobs/job_neighbours.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

bool JobHasDetlEntrRecs(const std::string& jobNo) {
  return RoutineHasRow("select first 1 1 from DETLENTR where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

bool JobHasLaborEntryRecs(const std::string& jobNo) {
  return RoutineHasRow("select first 1 1 from LABORENTRY where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

bool JobHasTransactions(const std::string& jobNo) { return JobHasDetlEntrRecs(jobNo) || JobHasLaborEntryRecs(jobNo); }

int64_t SetReleasedJobBackToNew(const std::string& jobNo, base::TDateTime startDate, double jobDays) {
  const base::TDateTime endDate = TJobUtils::GetJobFinishDateFromStartDate(startDate, jobDays);
  // A zero date is written as SQL null, so no bogus finish date is stored.
  const std::string end = endDate.value == 0 ? std::string("null") : SqlDate(endDate);
  // The RELEASED test sits in the UPDATE itself, so check and change cannot be split by another
  // user.
  return ExecSqlQuery("update JOBS set JOBSTATS = " + SqlStr("NEW") + ", RELEDATE = null, ENDDATE = " + end +
                      " where JOBNO = " + SqlStr(jobNo) + " and JOBSTATS = " + SqlStr("RELEASED"));
}

int64_t SetJobFinishedManually(const std::string& jobNo) {
  return ExecSqlQuery("update JOBS set JOBSTATS = " + SqlStr("FINISHED") +
                      ", FINIDATE = " + SqlDate(GetServerTimestamp()) + " where JOBNO = " + SqlStr(jobNo));
}

int64_t SetFinishedJobStatus(const std::string& jobNo, const std::string& newStatus) {
  return ExecSqlQuery("update JOBS set JOBSTATS = " + SqlStr(newStatus) + ", FINIDATE = null where JOBNO = " +
                      SqlStr(jobNo));
}

std::string LockedJobStatus(const std::string& jobNo) {
  const base::Variant status = LockRoutineRows("select JOBSTATS from JOBS where JOBNO = :JOBNO with lock",
                                               {{"JOBNO", jobNo}});
  // A missing job and a blank status both give an empty string; " Released " gives "RELEASED".
  return status.IsNullOrEmpty() ? std::string() : base::UpperCase(base::Trim(status.AsString()));
}

void RequireJobStatusAtSave(db::TDatabase& database, const std::string& jobNo, const std::string& condition,
                            const std::string& refusal) {
  // The condition is pasted into the SQL as text and must use the alias J. One that evaluates to
  // null falls into the else branch and is refused.
  const base::Variant ok = LockRoutineRows(
      "select case when (" + condition + ") then 1 else 0 end from JOBS J where J.JOBNO = :JOBNO with lock",
      {{"JOBNO", jobNo}}, &database);
  if (ok.IsNullOrEmpty() || ok.AsInteger() != 1) throw EJobStatusRefused(refusal);
}

}  // namespace core
