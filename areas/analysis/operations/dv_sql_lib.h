#pragma once
// The labour-performance column texts of the job, work-centre and worker performance views: aggregates over
// the labour entries LE of a result row with the stage S of each entry, without an alias and ending in a
// blank. Every entry's quantities are rounded to 6 decimals and its hours to 2 before summing, a null
// counting as 0; each division guards its divisor and gives 0 for a zero one. Callers group by the S
// columns the texts use (UTILIZATION, PARTSHOUR, SETUPHOURS).
#include <string>

namespace analysis {

std::string SqlCompQtySum();             // Q
std::string SqlScrapQtySum();            // R
std::string SqlActSetupHours();          // T
std::string SqlEstSetupHours();          // P, the stage's planned set-up hours once per row
std::string SqlSetupHoursVariance();     // T - P
std::string SqlSetupHoursVariancePct();  // (T - P) / P * 100
std::string SqlActLaborHours();          // A
std::string SqlEstLaborHours();          // E, each entry's quantity over its stage's rate, summed
std::string SqlLaborHoursVariance();     // A - E
std::string SqlLaborHoursVariancePct();  // (A - E) / E * 100
std::string SqlActProcessesPerHour();
std::string SqlEstHoursPerProcess();
std::string SqlActHoursPerProcess();
std::string SqlEstHoursPerItem();
std::string SqlActHoursPerItem();

}  // namespace analysis
