/*
 * Prices the set-up, labour and overhead elements of a routing stage, in memory for a stage being
 * planned and by UPDATE for stored STAGECOST rows. The stored planned costs are worked out from
 * COSTRATES, so UpdateStageCostRates has to run before UpdateStagePlannedCosts when both are
 * wanted.
 */
#include "core/data/jobs/stage_cost_element.h"

#include "core/data/sql/sql_utils.h"

namespace core {

namespace {
// The divisor comes first; a zero divisor gives 0 instead of a division error.
double SafeDivide(double divisor, double quantity) { return divisor == 0 ? 0 : quantity / divisor; }

struct TKindTexts {
  const char *refId, *descript, *types;
};
// Indexed by TCostElementKind, so the rows must stay in the order of that enum.
const TKindTexts kKinds[] = {{"Setup", "Setup", "SETUP"},
                             {"Labor", "Labor", "LABOR"},
                             {"Mfg OH", "Mfg Overhead", "FIXOH"},
                             {"Variable OH", "Variable Overhead", "VAROH"}};
}  // namespace

// Fixed overhead at rate 10 with 2 set-up hours, order quantity 20, utilization 1 and 5 parts per
// hour gives 20 / 5 x 10 = 40 plus 2 x 10 = 20, a planned cost of 60.
TCostElement CalcCostElement(int kind, double rate, double setupHours, double actualQty, double orderQty,
                             double utilization, double partsPerHour) {
  TCostElement e;
  e.Kind = kind;
  // A kind outside the table keeps empty texts but is still priced below.
  if (kind >= ckSetup && kind <= ckVariableOverhead) {
    e.RefId = kKinds[kind].refId;
    e.Descript = kKinds[kind].descript;
    e.Types = kKinds[kind].types;
  }
  e.Rate = rate;
  const double r = utilization * partsPerHour;
  if (kind != ckSetup) {
    e.QtyCost = SafeDivide(r, actualQty) * rate;
    e.QtyTimeCost = SafeDivide(r, orderQty) * rate;
  }
  e.SetupCost = kind == ckLabor ? 0 : setupHours * rate;
  e.HourCost = 0;
  // Cost follows the actual quantity and leaves set-up out; PlannedCost follows the order quantity
  // and includes it.
  e.Cost = e.QtyCost;
  e.PlannedCost = e.QtyTimeCost + e.SetupCost;
  return e;
}

namespace {
// The stage's work-centre rate, 1 at an outside work centre.
std::string WorkCentreRate(const char* column) {
  // SC is the STAGECOST alias of the enclosing UPDATE, so this text works only inside such a
  // statement.
  return std::string("(SELECT CASE W.ISOUTSIDE WHEN 'T' THEN 1 ELSE COALESCE(WR.") + column +
         ",0) END FROM STAGE S JOIN WORKCENTER W ON (S.WORKCENTERNAME = W.WORKCENTERNAME) left join "
         "SP_WC_RATES(S.WORKCENTERNAME) WR ON (WR.WORKCENTERNAME = S.WORKCENTERNAME) WHERE S.REFNO = SC.REFNO)";
}
}  // namespace

void UpdateStageCostRates(const std::string& databaseName, double refNo) {
  // A type not listed here, or a rate that comes out null, ends as 0 through the outer COALESCE.
  ExecSqlQuery("UPDATE STAGECOST SC SET SC.COSTRATES = COALESCE(CASE SC.TYPES WHEN 'LABOR' THEN " +
                   WorkCentreRate("WC_LABOR_RATE") + " WHEN 'FIXOH' THEN " + WorkCentreRate("WC_OH_RATE") +
                   " WHEN 'VAROH' THEN SC.COSTRATES WHEN 'SETUP' THEN " + WorkCentreRate("WC_SETUP_RATE") +
                   " END,0) WHERE SC.REFNO = " + SqlFloat(refNo),
               databaseName);
}

void UpdateStagePlannedCosts(const std::string& databaseName, double refNo) {
  const std::string stage = " FROM STAGE S WHERE S.REFNO = SC.REFNO)";
  const std::string perQty = "(SELECT CASE WHEN COALESCE(S.UTILIZATION*S.PARTSHOUR,0) <> 0 THEN "
                             "COALESCE((S.ORDERQTY*SC.COSTRATES)/(S.UTILIZATION*S.PARTSHOUR),0) ELSE 0 END" + stage;
  const std::string setup = "(SELECT COALESCE(S.SETUPHOURS*SC.COSTRATES,0)" + stage;
  // FIXOH and VAROH are in both lists and so carry quantity and set-up cost; LABOR takes only the
  // first, SETUP only the second.
  ExecSqlQuery("UPDATE STAGECOST SC SET SC.PLANNEDCOST = (CASE WHEN SC.TYPES IN ('LABOR', 'FIXOH', 'VAROH') THEN " +
                   perQty + " ELSE 0 END) + (CASE WHEN SC.TYPES IN ('SETUP', 'FIXOH', 'VAROH') THEN " + setup +
                   " ELSE 0 END), SC.QTYTIMECOST = " + perQty + " WHERE SC.REFNO = " + SqlFloat(refNo),
               databaseName);
}

}  // namespace core
