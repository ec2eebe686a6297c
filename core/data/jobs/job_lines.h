#pragma once
// Small routines over a job (JOBS) and its lines (JOBDETL): single-value readers, the question asked before a
// job is finished or closed, the cost-ratio rules of output lines, markup and margin percentages and two data
// corrections. All on JOBDATA2 in the caller's transaction.
#include <string>

#include "platform/base/datetime.h"

namespace core {

std::string GetJobCustomer(const std::string& jobNo);      // a database error: error box, ""
std::string GetJobDeliveryName(const std::string& jobNo);  // the same
std::string GetJobSheetTitle(const std::string& jobNo);
// A text column of the job's JOBTYPE row; "" for a name that is no column of JOBTYPE, a non-text column, no row
// or a null.
std::string GetJobTypeFieldText(const std::string& jobNo, const std::string& column);
double GetJobLineSortNo(double jobDetNo);  // 10 when null or missing
double GetJobLineExtPrice(double jobDetNo);
std::string GetJobPrimaryOutputUnit(const std::string& jobNo);
base::TDateTime GetJobLastResourceEnd(const std::string& jobNo);
void SetJobLinesBillingDefaults(const std::string& jobNo, const std::string& billingCustomer,
                                const std::string& taxCode);
bool JobHasUserLinkedLines(const std::string& jobNo);
void ClearJobLineLinks(const std::string& jobNo);
// Asks Yes/No about lines short of their quantity, then about linked purchase lines not fully received.
bool ConfirmJobFinish(const std::string& jobNo, const std::string& newStatus, bool& asked);
// Raises EVyxError when the output lines' ratios with the new one would leave 0..100.
void CheckCostRatioSum(const std::string& jobNo, double newRatio, double jobDetNo);
void RecalcJobLineCostRatio(const std::string& jobNo);
double CalcMarkupPercent(double cost, double price);
double CalcMarginPercent(double cost, double price);
// The margins (or markups) of all lines of jobs that are not make jobs, in one statement: a correction the
// caller runs when asked, not on every opening of a screen.
void RecalcJobLineMargins();
void MigrateFixedCostMethods();

}  // namespace core
