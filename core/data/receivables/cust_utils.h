#pragma once
// What the areas below receivables read of a customer's billing.
#include <string>

namespace core {

class TCustUtils {
 public:
  // The customer's BILLINGCUST, trimmed; blank when the customer is missing.
  static std::string GetBillingCust(const std::string& customer);
};

}  // namespace core
