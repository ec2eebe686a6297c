#pragma once
// The company's e-mail settings that the customer and supplier records take.
#include <string>

namespace core {

class TEmailUtils {
 public:
  TEmailUtils() = delete;
  // SETUP.EMALDOCS, "Email Docs - Customers && Suppliers", as the default of a new customer's or supplier's
  // ISMAIL: "T" when it is ticked, "F" for anything else it may hold.
  static std::string GetEmailDocsSetting();
};

}  // namespace core
