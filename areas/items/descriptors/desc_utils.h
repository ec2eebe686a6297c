#pragma once
// The descriptor master's query holder: prices, costs, types and links of the
// non-stock line codes.
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace items {

class TDescUtils : public core::TVyxQueryObj {
public:
  using core::TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TDescUtils"; }
  static TDescUtils &Instance();

  static double GetUnitPrice(const std::string &id);
  static double GetUnitCost(const std::string &id);
  static std::string GetDescription(const std::string &id);
  static std::string GetType(const std::string &id);
  static std::string GetSupplier(const std::string &id);
  static std::string GetUOM(const std::string &id);
  static std::string
  GetKitSPrice(const std::string &id); // "T" only for a stored "T"
  static std::string GetTypeDescription(const std::string &descType);
  static bool Exists(const std::string &id);      // exact
  static bool UpperExists(const std::string &id); // without regard to case
  static bool IsActive(const std::string &id);
  static bool IsSalesKitComponent(const std::string &id);
  static bool IsSalesKitParent(const std::string &id);
  static std::string GetDescIDFromRespons(const std::string &responsId);
};

} // namespace items
