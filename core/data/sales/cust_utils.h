#pragma once
// Readers of customer payments that screens below the sales area need: the kind and state of a bank account
// and the payment method of a customer payment type.
#include <string>

namespace core {

class TCustUtils {
 public:
  // BANKACCS.BACC_ACCTTYPE: "B" bank, "C" credit card, "M" merchant; empty when the account does not exist.
  static std::string GetBankAcctType(const std::string& bankCode);
  // BANKACCS.BACC_ACTIVE is 'T'; false when the account does not exist.
  static bool IsBankAcctActive(const std::string& bankCode);
  // PAYTYPE_AR.PTAR_METHOD ("CCARD" for card payments); empty when the type is unknown.
  static std::string GetPayMethodFromCustPayType(const std::string& payType);
};

}  // namespace core
