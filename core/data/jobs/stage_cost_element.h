#pragma once
// The planned cost of one element of a routing stage (set-up, labour, overhead) and the refresh of a stage's
// STAGECOST rows after the stage was edited. Both the job builder and the order and job form plan stages
// with the same element rule.
#include <string>

namespace core {

enum TCostElementKind { ckSetup = 0, ckLabor = 1, ckFixedOverhead = 2, ckVariableOverhead = 3 };

struct TCostElement {
  int Kind = ckSetup;
  double Rate = 0;  // COSTRATES
  std::string RefId, Descript, Types;
  double QtyCost = 0, HourCost = 0, Cost = 0, QtyTimeCost = 0, SetupCost = 0, PlannedCost = 0;
};

// The rate of work is utilization x parts per hour; a quantity costs quantity / that rate x the rate per
// hour, nothing when there is no rate of work. Set-up hours cost the rate, except for labour.
TCostElement CalcCostElement(int kind, double rate, double setupHours, double actualQty, double orderQty,
                             double utilization, double partsPerHour);

// The rates of the stage's cost rows from its work centre (an outside work centre charges 1; a variable
// overhead row keeps its rate), and its planned costs from its quantity, rate of work and set-up hours. Each
// runs one UPDATE on the named database (JOBDATA2 when blank).
void UpdateStageCostRates(const std::string& databaseName, double refNo);
void UpdateStagePlannedCosts(const std::string& databaseName, double refNo);

}  // namespace core
