#pragma once
// Removing the rows that hang off a job in other tables when the job is deleted or its lines are rebuilt, and
// the log of deleted jobs with their value. Each routine is one parameterised statement in the caller's
// transaction; the caller decides the order and commits.
#include <string>

namespace core {

void DeleteJobOperations(const std::string& jobNo);
void DeleteJobResources(const std::string& jobNo);
void DeleteJobLineReferences(const std::string& jobNo);
void DeleteJobDetails(const std::string& jobNo);  // the lines' references first, then the lines
void DeleteJobDailyLoading(const std::string& jobNo);
void DeleteOperationDailyLoading(double operationKey);
void DeleteJobLineDailyLoading(double jobLineNo);
// The loading of the job lines booked in RESOURCES for the job's operations that are still "Scheduled".
void DeleteScheduledDailyLoading(const std::string& jobNo);
void DeleteJobBookings(const std::string& jobNo);
void DeletePOCharTempOfPO(const std::string& poNumber);
void DeletePOCharTempRow(double rowKey);

void LogJobDeletion(const std::string& jobNo, const std::string& customer, const std::string& reasonCode,
                    const std::string& reasonText, double totalValue);
double GetJobTotalValue(const std::string& jobNo);  // sum of QTY x UNITPRCE; 0 without lines
// Over the job's lines of that type with an actual quantity other than 0: ACTQTY x ACTCOST, or x UNITCOST
// where ACTCOST is null.
double GetJobActualCost(const std::string& jobNo, const std::string& lineType);

}  // namespace core
