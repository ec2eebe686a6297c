/*
 * Reads and writes a job's operations, the resources booked for them and the hours resources
 * offer, one SQL statement at a time, keeping nothing in memory between calls. The redating
 * routines load the operations in sequence order, roll the first start onto a work day and write
 * each pair of dates through one helper. The starting routines go from a job line to its operation
 * and act only while that is still "Scheduled". The capacity queries share one function that turns
 * a date into a weekday column.
 */
#include "core/data/jobs/job_operations.h"

#include <algorithm>
#include <vector>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/mrp/work_days.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/settings/setup_utils.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace core {

namespace {
// An aggregate over no rows still returns one row holding null, so null and empty are both turned
// into the zero date here. Callers can then compare the result or pass it to std::max without a
// test of their own.
base::TDateTime DateValue(const std::string& sql, const TSqlParams& params) {
  base::Variant v = RoutineFirstValue(sql, params);
  return v.IsNullOrEmpty() ? base::TDateTime() : v.AsDateTime();
}
// These are the two names InsertDefaultOperation can give: the one from setup, or "MainOperation"
// when setup has none.
bool IsDefaultOperationName(const std::string& name) {
  return name == "MainOperation" || name == GetSetupString("DEFOPERATION");
}
struct TOperationRow {
  double key;
  std::string status;
};
// The rows are copied and the query closed before the callers update the same table. Sorting by
// SQUENCES makes the first element the job's first operation. A null status needs its own test,
// because in SQL null <> 'Completed' is not true.
std::vector<TOperationRow> JobOperations(const std::string& jobNo, bool openOnly) {
  std::vector<TOperationRow> rows;
  auto q = OpenRoutineQuery(std::string("select UNIID, STATUS from OPERATIONS where JOBNO = :JOBNO") +
                                (openOnly ? " and (STATUS is null or STATUS <> 'Completed')" : "") +
                                " order by SQUENCES",
                            {{"JOBNO", jobNo}});
  for (; !q->Eof(); q->Next()) rows.push_back({q->Fields(0).AsFloat(), base::Trim(q->Fields(1).AsString())});
  q->Close();
  return rows;
}
// An end before the start is raised to it: start 10 March 08:00 with end 7 March is stored as 10
// March 08:00 for both.
void SetOperationDates(double key, base::TDateTime start, base::TDateTime end) {
  ExecRoutineSql("update OPERATIONS set STARTDATE = :S, ENDDATE = :E where UNIID = :KEY",
                 {{"S", start}, {"E", std::max(start, end)}, {"KEY", key}});
}
}  // namespace

void InsertDefaultOperation(const std::string& jobNo, double operationKey, base::TDateTime start,
                            base::TDateTime end) {
  // A name of blanks only counts as none, so the operation never gets a blank name.
  std::string name = GetSetupString("DEFOPERATION");
  if (base::Trim(name).empty()) name = "MainOperation";
  ExecRoutineSql(
      "insert into OPERATIONS (UNIID, JOBNO, OPERNAME, DESCRIPT, NOTES, WORKCENTERNAME, STARTDATE, ENDDATE, "
      "STATUS, SQUENCES, QTY) values (:UNIID, :JOBNO, :OPERNAME, 'Default Operation', 'Default Operation Notes', "
      ":WC, :S, :E, 'Scheduled', :SEQ, 1)",
      {{"UNIID", operationKey}, {"JOBNO", jobNo}, {"OPERNAME", name}, {"WC", GetSetupString("DEFAULTWKC")},
       {"S", start}, {"E", std::max(start, end)}, {"SEQ", TJobUtils::GetNextOperationSeqNo(jobNo)}});
}

base::TDateTime GetJobLastOperationEnd(const std::string& jobNo) {
  return DateValue("select max(ENDDATE) from OPERATIONS where JOBNO = :JOBNO and "
                   "(STATUS is null or STATUS <> 'Completed')",
                   {{"JOBNO", jobNo}});
}
// Completed operations count here, unlike in GetJobLastOperationEnd.
base::TDateTime GetJobFirstOperationStart(const std::string& jobNo) {
  return DateValue("select min(STARTDATE) from OPERATIONS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
base::TDateTime GetOperationEndDate(double operationKey) {
  return DateValue("select ENDDATE from OPERATIONS where UNIID = :KEY", {{"KEY", operationKey}});
}
base::TDateTime GetOperationLastResourceEnd(double operationKey) {
  return DateValue("select max(ENDDATE) from RESOURCES where OPERUNIID = :KEY", {{"KEY", operationKey}});
}
base::TDateTime GetJobEarlyStart(const std::string& jobNo) {
  return DateValue("select EARLYSTART from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
void SetJobStartDate(const std::string& jobNo, base::TDateTime date) {
  ExecRoutineSql("update JOBS set STARDATE = :D where JOBNO = :JOBNO", {{"D", date}, {"JOBNO", jobNo}});
}
void SetJobEndDate(const std::string& jobNo, base::TDateTime date) {
  ExecRoutineSql("update JOBS set ENDDATE = :D where JOBNO = :JOBNO", {{"D", date}, {"JOBNO", jobNo}});
}

// Looks at the resources booked on open operations first, then at the open operation with the
// latest end. Both comparisons are strict, so work ending exactly on the date does not count as
// after it.
bool JobWorkEndsAfter(const std::string& jobNo, base::TDateTime date) {
  base::Variant resourceEnd = RoutineFirstValue(
      "select max(R.ENDDATE) from RESOURCES R join OPERATIONS O on O.UNIID = R.OPERUNIID "
      "where O.JOBNO = :JOBNO and (O.STATUS is null or O.STATUS <> 'Completed')",
      {{"JOBNO", jobNo}});
  if (!resourceEnd.IsNullOrEmpty() && resourceEnd.AsDateTime() > date) return true;
  auto q = OpenRoutineQuery(
      "select OPERNAME, ENDDATE from OPERATIONS where JOBNO = :JOBNO and "
      "(STATUS is null or STATUS <> 'Completed') order by ENDDATE desc",
      {{"JOBNO", jobNo}});
  bool after = false;
  if (!q->Eof()) {
    std::string name = base::Trim(q->Fields(0).AsString());
    base::Variant end = q->Fields(1).Value();
    // A default operation's own end date does not count as work; only resources booked on it can
    // make the answer true.
    after = !IsDefaultOperationName(name) && !end.IsNullOrEmpty() && date < end.AsDateTime();
  }
  q->Close();
  return after;
}

void CompleteOperationLines(double operationKey) {
  ExecRoutineSql("update JOBDETL set COMPLETED = 'T' where OPERUNIID = :KEY", {{"KEY", operationKey}});
}

bool IsOperationScheduled(double operationKey) {
  return RoutineFirstText("select STATUS from OPERATIONS where UNIID = :KEY", {{"KEY", operationKey}}) ==
         "Scheduled";
}

// An OPERUNIID of 0 means the line has no operation, which gives the same 0 as an operation in
// another status.
double GetScheduledOperationOfJobLine(double jobLineNo) {
  double oper = RoutineFirstFloat("select OPERUNIID from JOBDETL where JOBDETNO = :LINE", {{"LINE", jobLineNo}});
  return oper != 0 && IsOperationScheduled(oper) ? oper : 0;
}

// An operation already started or completed keeps its status, so this may be called again for
// further lines of the same operation.
void StartOperationOfJobLine(double jobLineNo) {
  double oper = GetScheduledOperationOfJobLine(jobLineNo);
  if (oper != 0) ExecRoutineSql("update OPERATIONS set STATUS = 'Started' where UNIID = :KEY", {{"KEY", oper}});
}

void ResetOperationResources(double operationKey) {
  // The clock is read once so that start and end are equal and each booking has no length.
  const base::TDateTime now = base::Now();
  ExecRoutineSql("update RESOURCES set STARTDATE = :N, ENDDATE = :N where OPERUNIID = :KEY",
                 {{"N", now}, {"KEY", operationKey}});
  // The bookings themselves stay, only redated, so the subquery still finds the lines whose daily
  // loading has to go.
  ExecRoutineSql("delete from DAILYLOADING where JOBDETLNO in "
                 "(select JOBDETLNO from RESOURCES where OPERUNIID = :KEY)",
                 {{"KEY", operationKey}});
}

base::TDateTime SameTimeOnWorkDay(base::TDateTime dateTime) {
  const base::TDateTime day = TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(nullptr, dateTime);
  // A calendar without any work day leaves the date where it was rather than at day 0.
  if (day.value == 0) return dateTime;
  // The day comes from the calendar and the time from the argument: with weekends closed, Saturday
  // 14:30 becomes Monday 14:30.
  return base::DateOf(day) + base::TimeOf(dateTime).value;
}

// A first start that falls on a closed day moves to the next work day at the same time of day.
void ShiftJobOperations(const std::string& jobNo, base::TDateTime start) {
  bool first = true;
  // Completed operations are moved too, and no status changes.
  for (const auto& op : JobOperations(jobNo, false)) {
    const base::TDateTime now = base::Now();
    // With a first start in the future, SetOperationDates lifts the end from now to that start.
    SetOperationDates(op.key, first ? SameTimeOnWorkDay(start) : now, now);
    ResetOperationResources(op.key);
    first = false;
  }
}

void RedateOpenJobOperations(const std::string& jobNo) {
  // A job without an early start yields 0, so the current time wins.
  base::TDateTime earliest = std::max(base::Now(), GetJobEarlyStart(jobNo));
  bool first = true;
  for (const auto& op : JobOperations(jobNo, true)) {
    // Open operations with any other status, or none, keep their dates. Resource bookings are left
    // alone, unlike in ShiftJobOperations.
    if (op.status == "Scheduled" || op.status == "Started") {
      const base::TDateTime now = base::Now();
      SetOperationDates(op.key, first ? SameTimeOnWorkDay(earliest) : now, now);
    }
    first = false;
  }
}

const char* ResourceDayColumn(base::TDateTime date) {
  static const char* const columns[] = {"BSUN", "BMON", "BTUE", "BWED", "BTHU", "BFRI", "BSAT"};
  // DayOfWeek counts from 1 for Sunday, so a Wednesday gives 4 and index 3, BWED. The callers join
  // the name into their SQL because a column name cannot be a parameter.
  return columns[base::DayOfWeek(date) - 1];
}

// An exception row for the day replaces the weekly hours altogether, even when it gives 0.
double GetResourceCapacity(const std::string& resourceId, base::TDateTime date) {
  auto ex = OpenRoutineQuery(
      "select first 1 STARTTIME, ENDTIME from RESPONSEXCEPTION where RESPONSID = :ID and THISDAY = :DAY",
      {{"ID", resourceId}, {"DAY", base::DateOf(date)}});
  if (!ex->Eof()) {
    base::Variant s = ex->Fields(0).Value(), e = ex->Fields(1).Value();
    // Dates count in days, hence the 24: 08:00 to 16:30 gives 8.5 hours. A missing start or end
    // means no hours that day.
    double hours = (e.IsNullOrEmpty() || s.IsNullOrEmpty()) ? 0 : (e.AsDateTime() - s.AsDateTime()) * 24;
    ex->Close();
    return hours;
  }
  ex->Close();
  // Hours of the weekday times the number of units: 8 hours with QTYOF 3 give 24. A null QTYOF
  // counts as 1, null hours as 0.
  return RoutineFirstFloat(std::string("select coalesce(") + ResourceDayColumn(date) +
                               ", 0) * coalesce(QTYOF, 1) from RESPONS where RESPONSID = :ID",
                           {{"ID", resourceId}});
}

// Adds up the weekly pattern of the type's resources, for example 8 × 2 + 6 × 1 = 22; day
// exceptions are not read.
double GetResourceTypeCapacity(const std::string& typeId, base::TDateTime date) {
  return RoutineFirstFloat(std::string("select sum(coalesce(") + ResourceDayColumn(date) +
                               ", 0) * coalesce(QTYOF, 1)) from RESPONS where TYPEID = :ID",
                           {{"ID", typeId}});
}

// Each resource gives only its UTILPERC share: 8 hours at 75 give 6. A link without a percentage
// adds nothing.
double GetWorkCenterCapacity(const std::string& workCentre, base::TDateTime date) {
  return RoutineFirstFloat(std::string("select sum(coalesce(R.") + ResourceDayColumn(date) +
                               ", 0) * coalesce(W.UTILPERC, 0) / 100) from WCRESOURCES W "
                               "join RESPONS R on R.RESPONSID = W.RESPONSID where W.WORKCENTERNAME = :WC",
                           {{"WC", workCentre}});
}

std::string GetResourceDescriptor(const std::string& resourceId) {
  return RoutineFirstText("select DESCID from RESPONS where RESPONSID = :ID", {{"ID", resourceId}});
}

void WriteScheduleLog(const std::string& key, const std::string& value) {
  const std::string name = "SCH" + base::FloatToStr(base::Date().value) + ".log";
  const std::string exe = ui::Application().ExeName();
  const size_t slash = exe.find_last_of('/');
  // The folder keeps its trailing slash; a program path without one leaves the bare name, relative
  // to the current directory.
  base::TIniFile ini((slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + name);
  ini.WriteString(base::DateTimeToStr(base::Now()), key, value);
  ini.UpdateFile();
}

}  // namespace core
