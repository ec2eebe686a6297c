#include "core/data/receivables/cust_utils.h"

#include "core/data/sql/routine_sql.h"

namespace core {

std::string TCustUtils::GetBillingCust(const std::string& customer) {
  return RoutineFirstText("select BILLINGCUST from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

}  // namespace core
