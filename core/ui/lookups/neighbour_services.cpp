/*
 * Lets screens open windows of other areas without depending on the code of those areas. Each
 * window has one process-wide handler behind an accessor; a Set call stores it, replacing the
 * earlier one, and the matching Show call runs it with the caller's arguments. The
 * location-inventory host works the same way, except that its handler fills an existing form.
 */
#include "core/ui/lookups/neighbour_services.h"

#include <utility>


namespace coreui {

namespace {
// A function-local static exists from its first use, whatever the order in which static objects
// elsewhere are built.
TShowStockStatusProc& StockStatusProc() {
  static TShowStockStatusProc proc;
  return proc;
}
TShowCustHistoryProc& CustHistoryProc() {
  static TShowCustHistoryProc proc;
  return proc;
}
TFrmPopDrpLocInv::TEmbedProc& EmbedProc() {
  static TFrmPopDrpLocInv::TEmbedProc proc;
  return proc;
}
TShowLocationInventoryProc& LocationInventoryProc() {
  static TShowLocationInventoryProc proc;
  return proc;
}
TShowItemInventoryProc& ItemInventoryProc() {
  static TShowItemInventoryProc proc;
  return proc;
}
TShowItemLabelProc& ItemLabelProc() {
  static TShowItemLabelProc proc;
  return proc;
}
TShowPurchasePricesProc& PurchasePricesProc() {
  static TShowPurchasePricesProc proc;
  return proc;
}
TShowEstCostDetailProc& EstCostDetailProc() {
  static TShowEstCostDetailProc proc;
  return proc;
}

}  // namespace

void SetShowLocationInventoryProc(TShowLocationInventoryProc proc) { LocationInventoryProc() = std::move(proc); }

void ShowLocationInventory(const std::string& locationId) {
  if (LocationInventoryProc()) LocationInventoryProc()(locationId);
}

void SetShowItemInventoryProc(TShowItemInventoryProc proc) { ItemInventoryProc() = std::move(proc); }

void ShowItemInventory(const std::string& itemCode) {
  if (ItemInventoryProc()) ItemInventoryProc()(itemCode);
}

void SetShowItemLabelProc(TShowItemLabelProc proc) { ItemLabelProc() = std::move(proc); }

// True tells that a handler was called, not that it printed anything; the handler returns no
// result.
bool ShowItemLabel(const std::string& itemCode) {
  if (!ItemLabelProc()) return false;
  ItemLabelProc()(itemCode);
  return true;
}

void SetShowPurchasePricesProc(TShowPurchasePricesProc proc) { PurchasePricesProc() = std::move(proc); }

bool ShowPurchasePrices(const std::string& supplier, const std::string& itemCode) {
  if (!PurchasePricesProc()) return false;
  PurchasePricesProc()(supplier, itemCode);
  return true;
}

void SetShowEstCostDetailProc(TShowEstCostDetailProc proc) { EstCostDetailProc() = std::move(proc); }

bool ShowEstCostDetail(const std::string& itemCode) {
  if (!EstCostDetailProc()) return false;
  EstCostDetailProc()(itemCode);
  return true;
}

void SetShowStockStatusProc(TShowStockStatusProc proc) { StockStatusProc() = std::move(proc); }
void SetShowCustHistoryProc(TShowCustHistoryProc proc) { CustHistoryProc() = std::move(proc); }

void ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine) {
  if (StockStatusProc()) StockStatusProc()(itemCode, pageIndex, callerMode, transLine);
}

void ShowCustHistory(const std::string& customerName) {
  if (CustHistoryProc()) CustHistoryProc()(customerName);
}

// One handler serves all host forms; installing it later does not fill hosts whose location was
// set before.
void TFrmPopDrpLocInv::SetEmbedProc(TEmbedProc proc) { EmbedProc() = std::move(proc); }

TFrmPopDrpLocInv::TFrmPopDrpLocInv(ui::TComponent* owner) : TFrmPopOrDrop(owner) {
  SetCaption("Location Inventory");
  SetPosition(ui::TPosition::poScreenCenter);
}

void TFrmPopDrpLocInv::SetLocation(const std::string& locationId) {
  // Stored before the handler runs, so the handler already reads the new value from LocationId().
  locationId_ = locationId;
  // Runs on each call, even for the same location, so the handler must cope with a host it has
  // filled before.
  if (EmbedProc()) EmbedProc()(*this, locationId);
}

}  // namespace coreui
