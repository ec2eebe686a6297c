#pragma once
// The item master's query holder: every area reads item facts through these
// class operations, each one a named statement prepared once per process and
// run again with new parameters only.
#include <cstdint>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"

namespace items {

class TItemUtils : public core::TVyxQueryObj {
public:
  using core::TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TItemUtils"; }
  static TItemUtils &Instance();

  // ---- One column of the item's row; a missing item gives 0, empty text or
  // the value noted.
  static double GetEstCost(const std::string &itemCode);
  static double GetLastCost(const std::string &itemCode);
  static double GetAvgCost(const std::string &itemCode);
  static double GetQtyOnHand(const std::string &itemCode);
  static std::string GetDescription(const std::string &itemCode);
  static std::string GetUOM(const std::string &itemCode);
  static std::string GetItemCategory(const std::string &itemCode);
  static std::string GetSupplier(const std::string &itemCode);
  static std::string GetDefaultManufacture(const std::string &itemCode);
  static std::string GetLocation(const std::string &itemCode);
  static std::string GetItemLocationR(const std::string &itemCode);
  static std::string GetMORP(const std::string &itemCode);
  static std::string GetMakeToOrder(
      const std::string &itemCode); // "F" when empty, null or missing
  // 0 "Active", 1 "In-Active", 2 any other text or null, 3 no such item
  // (compared with case).
  static int GetItemStatus(const std::string &itemCode);
  static int GetItemOrderPolicy(
      const std::string &itemCode); // null reads 0; -1 when missing
  static int GetMinOrderPolicy(const std::string &itemCode);
  static int GetMRPReview(const std::string &itemCode);
  static int GetMaxBOMLevel(const std::string &itemCode);

  // ---- Other single values.
  static std::string GetBOMTypeStrCached(const std::string &itemCode);
  static std::string GetDefaultLocationR();
  static std::string GetDefaultLocationI();
  static int GetUnitCostDecimals(); // 4 when the setting is null
  static std::string GetItemCodeByItemHUno(double itemHUno);
  static double GetUniqForRecByItemHUno(double itemHUno);
  static base::TDateTime GetEarliestUse(
      const std::string &itemCode); // the first pick or issue; 0 when none
  static int CostBreakDownCount(const std::string &itemCode);

  // ---- Presence tests.
  static bool Exists(const std::string &itemCode); // exact
  static bool
  UpperExists(const std::string &itemCode); // without regard to case
  static bool ItemCategoryExists(const std::string &category);
  static bool GetCustMade(const std::string &itemCode);
  static bool HasItemHistory(const std::string &itemCode);
  static bool
  HasChar(const std::string &itemCode); // a characteristic that is not fixed
  static bool HasPOCharTemp(double purchaseLineNo);
  static bool ItemHasBOM(const std::string &itemCode);
  static bool ItemIsComponentonPhantomBOM(const std::string &itemCode);
  static bool ItemHasPhantomComponents(const std::string &itemCode);
  static bool ItemIsForSale(const std::string &itemCode);

  // ---- Whole-table checks of the MRP set-up.
  static bool ZeroJobDaysMfgExist();
  static bool ZeroLeadDaysPurchExist();
  // Callers pass at least one true flag.
  static bool ManualOrderPolicyExists(bool includeManufactured,
                                      bool includePurchased);

  // ---- No query of their own.
  static std::string GetOrderPolicyName(int policy);
  static double GetLastOrEstCost(const std::string &itemCode);
  static std::string GetReceiptLocation(const std::string &itemCode);
  static bool HasOneCostBreakDown(const std::string &itemCode);
  static bool HasManyCostBreakDowns(const std::string &itemCode);
  static int GetProjSourceType(const std::string &sourceText); // 0 to 9
  static std::string GetProjSourceCaption(int sourceType);
  // The amount rounded to the unit-price decimals and then up to the next
  // multiple of the step; a step of 0 returns the amount unchanged.
  static double RoundUpToMultiple(double step, double amount);

  // True when a stock count in status "New" holds the item; with showMessage
  // the user is warned first.
  static bool ItemOnActiveStockCount(const std::string &itemCode,
                                     bool showMessage);

  // Raises before any statement for negative days.
  static void SetLeadDays(const std::string &itemCode, int32_t days);

  // A one-off, made-to-order item for order entry, inside the caller's
  // transaction.
  static void CreateCustomItem(const std::string &itemCode,
                               const std::string &description,
                               const std::string &uom,
                               const std::string &category, int32_t leadDays,
                               double jobDays, double orderQty);
};

} // namespace items
