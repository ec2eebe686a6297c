#pragma once
// The payment method of a supplier payment type, for screens below purchasing.
#include <string>

namespace core {

// PAYTYPES.METHOD ("CCARD" for card payments); empty when the type is unknown.
std::string GetPayMethodFromSuppPayType(const std::string& payType);

}  // namespace core
