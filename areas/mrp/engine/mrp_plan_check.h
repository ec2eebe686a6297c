#pragma once
// The conversion check of a plan line inside the level statements that tick, untick and convert lines.
#include <string>

#include "areas/mrp/engine/mrp_obj.h"

namespace mrp {

// SP_MRPPLAN_IS_CONVERTABLE's code for the plan line aliased p on a level of the given status, as a SQL
// expression; statusParam and supplier are the texts passed for the level status and the supplier. On a job
// level a line whose item is active and has a bill of its default method, and which is not held for review,
// has no fault whatever its quantity: most lines are such, and the procedure, which costs more than all the
// rest of the statement, runs only for the others.
inline std::string PlanCheckSql(int levelStatus, const std::string& statusParam, const std::string& supplier) {
  const std::string procedure = "(select success from SP_MRPPLAN_IS_CONVERTABLE(p.mrpplan_itemid, " + statusParam +
                                ", p.mrpplan_actqty, p.mrpplan_review, " + supplier + "))";
  if (levelStatus != msCTO && levelStatus != msNetDemand) return procedure;
  return "(case when coalesce(p.mrpplan_review, 0) <> 1 and exists (select 1 from item ci where ci.itemcode = "
         "p.mrpplan_itemid and ci.itemstatus = 'Active') and exists (select 1 from bomlist cl join bommaster cm on "
         "cm.bomlno = cl.bomlno and cm.method = cl.defaultmethod where cl.pitemcode = p.mrpplan_itemid) then 0 "
         "else " +
         procedure + " end)";
}

}  // namespace mrp
