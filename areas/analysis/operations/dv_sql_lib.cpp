#include "areas/analysis/operations/dv_sql_lib.h"

namespace analysis {

namespace {

std::string Rounded(const std::string& column, int decimals) {
  return "(select D_RESULT from ROUND_NUM(coalesce(" + column + ",0)," + std::to_string(decimals) + "))";
}

std::string Output() { return "(" + SqlCompQtySum() + " + " + SqlScrapQtySum() + ")"; }

}  // namespace

std::string SqlCompQtySum() { return "sum(" + Rounded("LE.COMPQTY", 6) + ") "; }
std::string SqlScrapQtySum() { return "sum(" + Rounded("LE.SCRAPQTY", 6) + ") "; }
std::string SqlActSetupHours() { return "sum(" + Rounded("LE.LSETUPHOUR", 2) + ") "; }
std::string SqlEstSetupHours() { return Rounded("S.SETUPHOURS", 2) + " "; }

std::string SqlSetupHoursVariance() { return "(" + SqlActSetupHours() + " - " + SqlEstSetupHours() + ") "; }

std::string SqlSetupHoursVariancePct() {
  return "CASE " + SqlEstSetupHours() + " WHEN 0 THEN 0 ELSE ( (" + SqlActSetupHours() + " - " + SqlEstSetupHours() +
         ") / " + SqlEstSetupHours() + " ) * 100.00 END ";
}

std::string SqlActLaborHours() { return "sum(" + Rounded("LE.LABORHOUR", 2) + ") "; }

std::string SqlEstLaborHours() {
  return "sum(CASE COALESCE(S.UTILIZATION * S.PARTSHOUR,0) WHEN 0 THEN 0 ELSE (" + Rounded("LE.COMPQTY", 6) + " + " +
         Rounded("LE.SCRAPQTY", 6) + ") / (S.UTILIZATION * S.PARTSHOUR) END) ";
}

std::string SqlLaborHoursVariance() { return "(" + SqlActLaborHours() + " - " + SqlEstLaborHours() + ") "; }

std::string SqlLaborHoursVariancePct() {
  return "CASE " + SqlEstLaborHours() + " WHEN 0 THEN 0 ELSE ( (" + SqlActLaborHours() + " - " + SqlEstLaborHours() +
         ") / (" + SqlEstLaborHours() + ") ) * 100.00 END ";
}

std::string SqlActProcessesPerHour() {
  return "CASE coalesce(S.UTILIZATION,0) WHEN 0 THEN 0 ELSE CASE " + Output() + " WHEN 0 THEN 0 ELSE CASE " +
         SqlActLaborHours() + " WHEN 0 THEN 0 ELSE 1 / ( " + SqlActLaborHours() + " / ( " + Output() +
         " / S.UTILIZATION ) ) END END END ";
}

std::string SqlEstHoursPerProcess() {
  return "CASE COALESCE(S.PARTSHOUR,0) WHEN 0 THEN 0 ELSE (1 / S.PARTSHOUR) END ";
}

std::string SqlActHoursPerProcess() {
  return "CASE coalesce(S.UTILIZATION,0) WHEN 0 THEN 0 ELSE CASE " + Output() + " WHEN 0 THEN 0 ELSE " +
         SqlActLaborHours() + " / ( " + Output() + " / S.UTILIZATION ) END END ";
}

std::string SqlEstHoursPerItem() {
  return "CASE COALESCE(S.UTILIZATION,0) WHEN 0 THEN 0 ELSE CASE COALESCE(S.PARTSHOUR,0) WHEN 0 THEN 0 ELSE "
         "(1 / S.PARTSHOUR) / S.UTILIZATION END END ";
}

std::string SqlActHoursPerItem() {
  return "CASE " + Output() + " WHEN 0 THEN 0 ELSE " + SqlActLaborHours() + " / " + Output() + " END ";
}

}  // namespace analysis
