#pragma once
// What the lookups use of the areas above them (stock status, customer history, location and item inventory). The areas install their screens here when they start; without one installed the call does nothing.
#include <functional>
#include <string>

#include "core/ui/lookups/pop_or_drop.h"
#include "platform/base/variant.h"
#include "platform/db/dataset.h"

namespace coreui {

// ---- Stock status and customer history

using TShowStockStatusProc =
    std::function<void(const std::string& itemCode, int pageIndex, int callerMode, double transLine)>;
using TShowCustHistoryProc = std::function<void(const std::string& customerName)>;

void SetShowStockStatusProc(TShowStockStatusProc proc);
void SetShowCustHistoryProc(TShowCustHistoryProc proc);
// The single "Stock Status" window for the item; transLine -1 locates no transaction line.
void ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine);
// The single "Customer History" screen for the customer.
void ShowCustHistory(const std::string& customerName);

// ---- The inventory held at one location

// The single "Location Inventory" window for the location, which the inventory area installs for the location
// screens below it.
using TShowLocationInventoryProc = std::function<void(const std::string& locationId)>;
void SetShowLocationInventoryProc(TShowLocationInventoryProc proc);
void ShowLocationInventory(const std::string& locationId);

// The single "Item Inventory" window for the item (its stock per location and characteristic values), which
// the inventory area installs for the characteristic screens below it.
using TShowItemInventoryProc = std::function<void(const std::string& itemCode)>;
void SetShowItemInventoryProc(TShowItemInventoryProc proc);
void ShowItemInventory(const std::string& itemCode);

// Hosts the location-inventory screen, which the inventory area embeds through its factory.
class TFrmPopDrpLocInv : public TFrmPopOrDrop {
 public:
  // Makes the embedded screen for the host form and shows the location's inventory in it.
  using TEmbedProc = std::function<void(TFrmPopDrpLocInv& host, const std::string& locationId)>;
  static void SetEmbedProc(TEmbedProc proc);

  explicit TFrmPopDrpLocInv(ui::TComponent* owner = nullptr);
  void SetLocation(const std::string& locationId);
  const std::string& LocationId() const { return locationId_; }

 private:
  std::string locationId_;
};

// ---- The purchase prices of one supplier's item, which purchasing installs, and the estimated-cost breakdown
// of an item, which the bill-of-material area installs. Each gives false, doing nothing, while none is installed.

using TShowPurchasePricesProc = std::function<void(const std::string& supplier, const std::string& itemCode)>;
void SetShowPurchasePricesProc(TShowPurchasePricesProc proc);
bool ShowPurchasePrices(const std::string& supplier, const std::string& itemCode);

using TShowEstCostDetailProc = std::function<void(const std::string& itemCode)>;
void SetShowEstCostDetailProc(TShowEstCostDetailProc proc);
bool ShowEstCostDetail(const std::string& itemCode);

// ---- The item label, which the reports area installs

using TShowItemLabelProc = std::function<void(const std::string& itemCode)>;
void SetShowItemLabelProc(TShowItemLabelProc proc);
// Prints the "Stock Item Label" report form for the item; false, doing nothing, while none is installed.
bool ShowItemLabel(const std::string& itemCode);

}  // namespace coreui
