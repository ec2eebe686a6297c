/*
 * Holds one process-wide credit check function and passes each question on to it unchanged.
 */
#include "core/data/sales/credit_check_hook.h"

namespace core {

namespace {
// A static inside the function is built on first use, so installing works even during static
// initialisation.
TCustomerCreditCheck& Check() {
  static TCustomerCreditCheck check;
  return check;
}
}  // namespace

void SetCustomerCreditCheck(TCustomerCreditCheck check) { Check() = std::move(check); }

int CheckCustomerCredit(const std::string& customer, int accountingConfig, bool checkSOBlock, bool checkWarning,
                        bool checkCreditLimit, bool checkPickBlock) {
  if (!Check()) return 0;
  return Check()(customer, accountingConfig, checkSOBlock, checkWarning, checkCreditLimit, checkPickBlock);
}

}  // namespace core
