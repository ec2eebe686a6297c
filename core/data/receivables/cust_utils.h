#pragma once
// What the areas below receivables read of customers: the billing customer, and the kind and state of a
// bank account, the payment method of a customer payment type and the customer's discount.
#include <string>

namespace core {

class TCustUtils {
 public:
  // The customer's BILLINGCUST, trimmed; blank when the customer is missing.
  static std::string GetBillingCust(const std::string& customer);
  // The customer's type (CUST.TYPES), trimmed; blank when the customer is missing.
  static std::string GetCustType(const std::string& customer);
  // BANKACCS.BACC_ACCTTYPE: "B" bank, "C" credit card, "M" merchant; empty when the account does not exist.
  static std::string GetBankAcctType(const std::string& bankCode);
  // BANKACCS.BACC_ACTIVE is 'T'; false when the account does not exist.
  static bool IsBankAcctActive(const std::string& bankCode);
  // PAYTYPE_AR.PTAR_METHOD ("CCARD" for card payments); empty when the type is unknown.
  static std::string GetPayMethodFromCustPayType(const std::string& payType);
  // The customer's own discount (CUSTDISC), else its type's (CUSTTYPEDISC), else 0; percent.
  static double GetDiscountFromCustOrType(const std::string& customer, const std::string& custType);
};

}  // namespace core
