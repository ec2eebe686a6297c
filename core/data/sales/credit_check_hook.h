#pragma once
// The customer credit check that order entry asks before an order is worked on. Receivables installs the real
// check; until it does, no customer is held (the answer is 0).
#include <functional>
#include <string>

namespace core {

// The answer: 2 sales orders blocked, 4 picking blocked, 8 over the credit limit, 1 a warning, 0 none.
using TCustomerCreditCheck = std::function<int(const std::string& customer, int accountingConfig, bool checkSOBlock,
                                               bool checkWarning, bool checkCreditLimit, bool checkPickBlock)>;
void SetCustomerCreditCheck(TCustomerCreditCheck check);
int CheckCustomerCredit(const std::string& customer, int accountingConfig, bool checkSOBlock, bool checkWarning,
                        bool checkCreditLimit, bool checkPickBlock);

}  // namespace core
