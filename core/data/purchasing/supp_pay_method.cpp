/*
 * Looks up a supplier payment type's METHOD in PAYTYPES with one parameterised select, keeping no
 * state.
 */
#include "core/data/purchasing/supp_pay_method.h"

#include "core/data/sql/routine_sql.h"

namespace core {

std::string GetPayMethodFromSuppPayType(const std::string& payType) {
  return RoutineFirstText("select METHOD from PAYTYPES where PTYPE = :PTYPE", {{"PTYPE", payType}});
}

}  // namespace core
