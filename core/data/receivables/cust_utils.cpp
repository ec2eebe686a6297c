#include "core/data/receivables/cust_utils.h"

#include "core/data/sql/routine_sql.h"

namespace core {

std::string TCustUtils::GetBillingCust(const std::string& customer) {
  return RoutineFirstText("select BILLINGCUST from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

std::string TCustUtils::GetCustType(const std::string& customer) {
  return RoutineFirstText("select TYPES from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

std::string TCustUtils::GetBankAcctType(const std::string& bankCode) {
  return RoutineFirstText("select BACC_ACCTTYPE from BANKACCS where BANKCODE = :CODE", {{"CODE", bankCode}});
}

bool TCustUtils::IsBankAcctActive(const std::string& bankCode) {
  return RoutineFirstText("select BACC_ACTIVE from BANKACCS where BANKCODE = :CODE", {{"CODE", bankCode}}) == "T";
}

std::string TCustUtils::GetPayMethodFromCustPayType(const std::string& payType) {
  return RoutineFirstText("select PTAR_METHOD from PAYTYPE_AR where PTAR_PTYPE = :PTYPE", {{"PTYPE", payType}});
}

double TCustUtils::GetDiscountFromCustOrType(const std::string& customer, const std::string& custType) {
  base::Variant disc = RoutineFirstValue("select DISC from CUSTDISC where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
  if (disc.IsNullOrEmpty())
    disc = RoutineFirstValue("select DISC from CUSTTYPEDISC where CUSTTYPE = :CUSTTYPE", {{"CUSTTYPE", custType}});
  return disc.IsNullOrEmpty() ? 0 : disc.AsFloat();
}

}  // namespace core
