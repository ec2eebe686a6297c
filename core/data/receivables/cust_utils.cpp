#include "core/data/receivables/cust_utils.h"

#include "core/data/sql/routine_sql.h"

namespace core {

std::string TCustUtils::GetBillingCust(const std::string& customer) {
  return RoutineFirstText("select BILLINGCUST from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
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

}  // namespace core
