#pragma once
// The purchasing query holders: small facts about purchase orders (TPOUtils) and suppliers (TSuppUtils),
// each a named query prepared on first use.
#include <string>

#include "core/data/modules/vyx_query_obj.h"

namespace purchasing {

class TPOUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TPOUtils"; }
  static TPOUtils& Instance();

  static int CountOfActivePOTypes();
  static bool PODetlHasReceipts(double poLine);
  static double GetPODetlByPORec(double receiptRow);  // 0 when none
  static std::string GetPONumByPODetl(double poLine);
  static std::string GetPOLineItemID(double poLine);
  static std::string GetPOLineItemType(double poLine);
  static std::string GetPOLineJobno(double poLine);
  static std::string GetSuppName(const std::string& poNum);
};

class TSuppUtils : public core::TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TSuppUtils"; }
  static TSuppUtils& Instance();

  static std::string GetSuppCurrency(const std::string& supplier);
  // 0 "Active", 1 "Non-Active", 2 any other status, 3 no such supplier.
  static int GetSupplierStatus(const std::string& supplier);
  static std::string GetPayMethodFromSuppPayType(const std::string& payType);
  static bool Exists(const std::string& supplier);
  static bool UpperExists(const std::string& supplier);
  static bool SupplierHasPOs(const std::string& supplier);
  // Empty when the rename is allowed, else the reason.
  static void ValidateRename(const std::string& oldName, const std::string& newName, std::string& message);
};

}  // namespace purchasing
