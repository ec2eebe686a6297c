#pragma once
// A job's routing stages (STAGE), their set-up, labour and overhead costs (STAGECOST) and the subcontract job
// lines of outside stages. Each routine runs its own statements on JOBDATA2 in the caller's transaction;
// database errors pass.
#include <string>

namespace core {

void InsertStageCost(const std::string& stage, const std::string& jobNo, const std::string& workCentre, double refNo,
                     double setupHours, double orderQty, double producedQty, double partsPerHour,
                     double utilization);
bool HasNoStageCost(double refNo);
double GetJobPlannedCost(const std::string& jobNo);
double GetJobStageCostTotal(const std::string& jobNo);
void DeleteStageCost(double refNo);
// The stage's cost rows and, when its work centre is an outside one, its subcontract job line.
void DeleteStageCostAndSubconLine(double refNo, const std::string& workCentre);
void StartJobStage(const std::string& jobNo, const std::string& stage);
void MarkNextStage(const std::string& jobNo, const std::string& stage);
bool StageRefExists(double refNo);
void SetStageCost(double refNo, double cost);
void SetStageSupplier(const std::string& supplier, double refNo);
void SetStageCompletedQty(double refNo, double quantity);
void ClearStageSupplierLink(double refNo);
void SetStageLineLink(const std::string& descriptor, double lineNo, double refNo);
bool OutsideStageExists(const std::string& jobNo, const std::string& stage, const std::string& descriptor);
void LinkOutsideStageToPO(const std::string& jobNo, const std::string& stage, const std::string& descriptor,
                          const std::string& supplier, double jobDetNo, double lineNo, double cost);
bool IsJobLineMissing(double jobDetNo);
void InsertJobDetailLine(const std::string& stageCode, const std::string& jobNo, const std::string& workCentre,
                         const std::string& description, const std::string& unit, double operationId, double quantity,
                         double stageRefNo, double unitCost, const std::string& notes, const std::string& supplier);
bool CanCloseJobStages(const std::string& jobNo);
bool JobStagesHaveProduction(const std::string& jobNo);
void ClearJobLineStages(const std::string& jobNo);
bool IsOutsideWorkCenter(const std::string& workCentre);
// The status a user chose for the routing sequence of a job line: "-> Next", "-> Ready" and "-> Started" set
// it by hand, "CloseShort" closes it short, "Reopened" starts it again for the status calculation to take
// over; any other text changes nothing.
void SetSequenceStatus(const std::string& status, double jobDetNo);

}  // namespace core
