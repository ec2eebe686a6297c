/*
 * Deletes the rows of a job, operation, line or purchase order by key, and records a deleted job
 * with its value. Some deletes find their rows through another table: line references and
 * operation loading through JOBDETL, scheduled loading through RESOURCES and OPERATIONS. They have
 * to run before the rows they look through are deleted, or they match nothing and leave their own
 * rows behind. The job's total is also read from JOBDETL, so it must be taken before the lines go.
 */
#include "core/data/jobs/job_deletion.h"

#include "core/data/sql/routine_sql.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/datetime.h"

namespace core {

void DeleteJobOperations(const std::string& jobNo) {
  ExecRoutineSql("delete from OPERATIONS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

void DeleteJobResources(const std::string& jobNo) {
  ExecRoutineSql("delete from RESOURCES where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

void DeleteJobLineReferences(const std::string& jobNo) {
  ExecRoutineSql("delete from JOBREFERENCE where JOBDETNO in (select JOBDETNO from JOBDETL where JOBNO = :JOBNO)",
                 {{"JOBNO", jobNo}});
}

void DeleteJobDetails(const std::string& jobNo) {
  // The references carry no job number in this lookup but are found through the lines, so with the
  // lines gone first they would stay behind.
  DeleteJobLineReferences(jobNo);
  ExecRoutineSql("delete from JOBDETL where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

void DeleteJobDailyLoading(const std::string& jobNo) {
  ExecRoutineSql("delete from DAILYLOADING where Jobno = :JOBNO", {{"JOBNO", jobNo}});
}

// Finds the lines by their present OPERUNIID, so it has to run before lines are moved to another
// operation.
void DeleteOperationDailyLoading(double operationKey) {
  ExecRoutineSql(
      "delete from DAILYLOADING where JOBDETLNO in (select JOBDETNO from JOBDETL where OPERUNIID = :OPERUNIID)",
      {{"OPERUNIID", operationKey}});
}

void DeleteJobLineDailyLoading(double jobLineNo) {
  ExecRoutineSql("delete from DAILYLOADING where JOBDETLNO = :JOBDETLNO", {{"JOBDETLNO", jobLineNo}});
}

void DeleteScheduledDailyLoading(const std::string& jobNo) {
  ExecRoutineSql(
      "delete from DAILYLOADING where JOBDETLNO in (select R.JOBDETLNO from RESOURCES R join OPERATIONS O on "
      "O.UNIID = R.OPERUNIID where O.JOBNO = :JOBNO and O.STATUS = 'Scheduled')",
      {{"JOBNO", jobNo}});
}

void DeleteJobBookings(const std::string& jobNo) {
  ExecRoutineSql("delete from BOOKJOB where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

void DeletePOCharTempOfPO(const std::string& poNumber) {
  ExecRoutineSql("delete from POCHARTEMP where PONUM = :PONUM", {{"PONUM", poNumber}});
}

void DeletePOCharTempRow(double rowKey) {
  ExecRoutineSql("delete from POCHARTEMP where UNIQU_ = :UNIQU_", {{"UNIQU_", rowKey}});
}

// The value is handed in and not computed here, so it can be read before the lines are deleted.
// UID takes a new number from GetNextUNumber; it does not identify a user.
void LogJobDeletion(const std::string& jobNo, const std::string& customer, const std::string& reasonCode,
                    const std::string& reasonText, double totalValue) {
  ExecRoutineSql(
      "insert into JOBDELETIONS (JOBNO, CUSTOMER, REASONCODE, REASONDESC, TOTALVALUE, DELETIONDATE, UID) "
      "values (:JOBNO, :CUSTOMER, :REASONCODE, :REASONDESC, :TOTALVALUE, :DELETIONDATE, :UID)",
      {{"JOBNO", jobNo},
       {"CUSTOMER", customer},
       {"REASONCODE", reasonCode},
       {"REASONDESC", reasonText},
       {"TOTALVALUE", totalValue},
       {"DELETIONDATE", base::Now()},
       {"UID", GetDMVyx().GetNextUNumber()}});
}

// SUM skips nulls, so a line without a quantity or price adds nothing.
double GetJobTotalValue(const std::string& jobNo) {
  return RoutineFirstFloat("select SUM(QTY * UNITPRCE) from JOBDETL where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

// Only a null ACTCOST falls back to UNITCOST: 3 pieces with a UNITCOST of 5 count 15 when ACTCOST
// is null, but 0 when it is 0.
double GetJobActualCost(const std::string& jobNo, const std::string& lineType) {
  return RoutineFirstFloat(
      "select SUM(ACTQTY * COALESCE(ACTCOST, UNITCOST)) from JOBDETL where JOBNO = :JOBNO and TYPES = :TYPES and "
      "ACTQTY is not null and ACTQTY <> 0",
      {{"JOBNO", jobNo}, {"TYPES", lineType}});
}

}  // namespace core
