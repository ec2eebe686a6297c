#pragma once
// A job's operations (OPERATIONS), the resources booked for their lines (RESOURCES, DAILYLOADING) and the hours
// resources and work centres offer on a day. Each routine runs its own statements on JOBDATA2 in the caller's
// transaction; database errors pass. Dates are 0 when there is none.
#include <string>

#include "platform/base/datetime.h"

namespace core {

void InsertDefaultOperation(const std::string& jobNo, double operationKey, base::TDateTime start,
                            base::TDateTime end);
base::TDateTime GetJobLastOperationEnd(const std::string& jobNo);  // of the operations not "Completed"
base::TDateTime GetJobFirstOperationStart(const std::string& jobNo);
base::TDateTime GetOperationEndDate(double operationKey);
base::TDateTime GetOperationLastResourceEnd(double operationKey);
base::TDateTime GetJobEarlyStart(const std::string& jobNo);
void SetJobStartDate(const std::string& jobNo, base::TDateTime date);
void SetJobEndDate(const std::string& jobNo, base::TDateTime date);
bool JobWorkEndsAfter(const std::string& jobNo, base::TDateTime date);
void CompleteOperationLines(double operationKey);
bool IsOperationScheduled(double operationKey);
double GetScheduledOperationOfJobLine(double jobLineNo);  // 0 when its operation is not "Scheduled"
void StartOperationOfJobLine(double jobLineNo);
void ResetOperationResources(double operationKey);
base::TDateTime SameTimeOnWorkDay(base::TDateTime dateTime);
// Both move the operations' starts and set their ends to now; an end never falls before its start.
void ShiftJobOperations(const std::string& jobNo, base::TDateTime start);
void RedateOpenJobOperations(const std::string& jobNo);

double GetResourceCapacity(const std::string& resourceId, base::TDateTime date);
double GetResourceTypeCapacity(const std::string& typeId, base::TDateTime date);
double GetWorkCenterCapacity(const std::string& workCentre, base::TDateTime date);
std::string GetResourceDescriptor(const std::string& resourceId);
// The day column of RESPONS for the date's weekday: BSUN for Sunday through BSAT.
const char* ResourceDayColumn(base::TDateTime date);

// Into "SCH<day number>.log" in the program's folder, under a section named after the current date and time.
void WriteScheduleLog(const std::string& key, const std::string& value);

}  // namespace core
