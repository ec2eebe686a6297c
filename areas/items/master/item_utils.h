#pragma once
// The item master's query holder: every area reads item facts through these
// class operations, each one a named statement prepared once per process and
// run again with new parameters only.
#include <cstdint>
#include <string>

#include <vector>

#include "areas/items/master/item_records.h"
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

  // ---- Supplier, manufacturer and customer cross-references (XITEMCODES)
  // and the item's default supplier and manufacturer. None of these starts
  // or ends a transaction.
  static int CountItemXRefsbyType(const std::string &itemCode,
                                  const std::string &kind);
  static bool SupplierIsSourced(const std::string &itemCode,
                                const std::string &supplier);
  static bool HasSupplierSources(const std::string &itemCode);
  static bool MfgIsSourced(const std::string &itemCode,
                           const std::string &manufacturer);
  static bool HasManufacturers(const std::string &itemCode);
  static std::string GetManufacturerPartNo(const std::string &itemCode,
                                           const std::string &manufacturer);
  static std::string GetSuppPartDesc(const std::string &supplier,
                                     const std::string &itemCode);
  static std::string GetSuppUM(const std::string &supplier,
                               const std::string &itemCode);
  // Append to the list and never clear it.
  static void GetItemSupplierSources(const std::string &itemCode,
                                     std::vector<std::string> &list);
  static void GetItemMfgrSources(const std::string &itemCode,
                                 std::vector<std::string> &list);
  static void GetCustomerLineCard(const std::string &itemCode,
                                  const std::string &customer,
                                  TCustomerLineCardRec &rec);
  // Fields the row does not speak for keep the caller's values.
  static void GetSupplierLineCard(const std::string &itemCode,
                                  const std::string &supplier,
                                  int includeExpired,
                                  TSupplierLineCardRec &rec);
  // Inserts the card, or writes the fields changed from loaded, the card as the screen read it: refused
  // ("Record not found or changed by another user") when another user changed one of them, removed the card or,
  // for a card read as new, added it meanwhile. Without loaded the card is written as given.
  static void SaveSupplierLineCard(const std::string &itemCode,
                                   const std::string &supplier,
                                   const std::string &partNo,
                                   const std::string &uom,
                                   const std::string &description,
                                   double multiplier, bool makeDefault,
                                   const TSupplierLineCardRec *loaded = nullptr);
  // The same for a manufacturer's card; loadedPartNo is the part number the screen read from an existing card.
  static void SaveManufacturerLineCard(const std::string &itemCode,
                                       const std::string &manufacturer,
                                       const std::string &partNo,
                                       bool makeDefault,
                                       const std::string *loadedPartNo = nullptr);
  // Unforced, the first source becomes the default, and a default whose
  // source is going away hands over to the first other source by name.
  static void SetDefaultSupplier(const std::string &itemCode,
                                 const std::string &supplier, bool force);
  static void SetDefaultMfg(const std::string &itemCode,
                            const std::string &manufacturer, bool force);
  static void GetEligibleDefaultSupplier(const std::string &itemCode,
                                         const std::string &leaveOut,
                                         std::string &name);
  static void GetEligibleDefaultMfg(const std::string &itemCode,
                                    const std::string &leaveOut,
                                    std::string &name);
  static bool SuppPriceIsFormula(const std::string &itemCode,
                                 const std::string &supplier);
  static bool CurrentSuppItemPriceExists(const std::string &itemCode,
                                         const std::string &supplier);
  // Writes nothing over a current formula price.
  static void SetSuppPrice(const std::string &itemCode,
                           const std::string &supplier, double price);

  // ---- Cycle-count codes (STCYCLE) and MRP analysis codes (MRPSETAN) with
  // their item assignments. The writers of assignments and history raise
  // EVyxError naming the operation.
  static void GetCycleCountRec(double id, TCycleCountRec &rec);
  static void GetCycleCountRecByCode(const std::string &code,
                                     TCycleCountRec &rec);
  static void SaveCycleCountRec(const TCycleCountRec &rec, bool insert);
  static double InsertCycleCountItem(const std::string &itemCode,
                                     double codeId);
  static bool DeleteCycleCountItem(double assignmentId);
  static bool DeleteAllCycleCountsForItem(const std::string &itemCode);
  static bool ItemHasCycleCodes(const std::string &itemCode);
  static void GetMRPSetAnRec(double id, TMRPSetAnRec &rec);
  static void GetMRPSetAnRecByCode(const std::string &code, TMRPSetAnRec &rec);
  static void SaveMRPSetAnRec(const TMRPSetAnRec &rec, bool insert);
  static double InsertMRPSetAnCodeItem(const std::string &itemCode,
                                       double codeId);
  static bool DeleteMRPSetAnCodeItem(double assignmentId);
  static bool DeleteAllMRPSetAnCodesForItem(const std::string &itemCode);
  static bool ItemHasMRPSetAnCodes(const std::string &itemCode);
  static bool MRPSetAnCodeHasItemRecs(double codeId);
  static bool UpdateAllMRPSetAnItemsCompletionStatus(int32_t complete,
                                                     double codeId);
  static double InsertMRPSetAnCodeHistRec(const TMRPSetAnRec &rec,
                                          double userNum);
  // From the server's date, moved onto the shop calendar.
  static base::TDateTime CalcNextCycleCountDate(int32_t frequency,
                                                int32_t frequencyDays);
  // The same from a given base date.
  static base::TDateTime CalcNextCycleCountDateFrom(base::TDateTime baseDate,
                                                    int32_t frequency,
                                                    int32_t frequencyDays);

  // ---- The item's base price row (BREAKPRICE) and price breaks.
  static double GetBasePrice(const std::string &itemCode);
  static bool BasePriceExists(const std::string &itemCode);
  static double GetBasePriceUniq(const std::string &itemCode); // -1 when none
  // An identifier of -1 draws a new one.
  static void InsBasePrice(const std::string &itemCode, double id,
                           double curPrice, double lastPrice,
                           double nextPrice);
  static void DeleteBasePrice(const std::string &itemCode);
  static bool PriceBreaksExist(const std::string &itemCode);
  static void DeletePriceBreaks(const std::string &itemCode);

  // ---- Item-wide changes, inside the caller's transaction.
  static void CopyItem(const std::string &sourceCode,
                       const std::string &newCode, bool copyCost);
  // The message is empty when the rename may go ahead.
  static void ValidateRename(const std::string &oldCode,
                             const std::string &newCode, std::string &message);
  // False after its own error box; the caller then rolls back.
  static bool Rename(const std::string &oldCode, const std::string &newCode);
};

} // namespace items
