#pragma once
// Copying a source job's operations with their lines, and its stages with their tasks, into a new order or job,
// scaled by a quantity factor; and giving every job a default operation. Straight SQL on JOBDATA2 in the
// caller's transaction: rows inserted before an error stay for the caller to commit or roll back.
#include <string>

namespace core {

void CopyJobOperations(const std::string& targetJob, const std::string& sourceJob, double qtyFactor);
// Shipping lines (types 'Shipping' or 'SHIP') are never copied.
void CopyOperationLines(const std::string& targetJob, double sourceOperationId, double newOperationId,
                        double qtyFactor);
void CopyJobStages(const std::string& targetJob, const std::string& sourceJob, double qtyFactor);
// Into a new order copied from a template, order or quote: each stage keeps its code, starts and is ordered at
// the factor, and is "New" for a NEW order, else "Open".
void CopyStagesFromSource(const std::string& targetJob, const std::string& targetStatus,
                          const std::string& sourceJob, double qtyFactor);
// The code of the job's next stage: "01" .. "99", then "A0" .. "A9", "B0" and so on.
std::string NextStageCode(const std::string& jobNo);
std::string NextStageCodeAfter(const std::string& highestCode);  // "" for none
bool IsIntegerText(const std::string& text);
void CreateDefaultOperationsForAllJobs();
void LinkJobLinesToOperation(const std::string& jobNo, double operationId);

}  // namespace core
