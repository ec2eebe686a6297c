#pragma once
// What the lookups use of the areas above them (stock status, customer history, location inventory, BOM
// types). The areas install their screens here when they start; without one installed the call does nothing.
#include <cstdint>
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

// ---- BOM types and method statuses

enum class TBomType : uint8_t { bmtBom, bmtFormula, bmtCustom, bmtPhantom, bmtSecondary };
using TSetOfBomType = uint8_t;  // bit per TBomType
enum class TMethodStatus : uint8_t { msCurrent, msPending, msArchived };
using TSetOfMethodStatus = uint8_t;  // bit per TMethodStatus

constexpr TSetOfBomType BomTypeBit(TBomType t) { return static_cast<TSetOfBomType>(1u << static_cast<unsigned>(t)); }
constexpr TSetOfBomType AllBomTypes = 0x1F;
constexpr TSetOfMethodStatus MethodStatusBit(TMethodStatus s) {
  return static_cast<TSetOfMethodStatus>(1u << static_cast<unsigned>(s));
}
constexpr TSetOfMethodStatus AllMethodStatuses = 0x07;

struct TBomUtils {
  // The members in the order B, F, C, P, S as quoted texts joined by ", " (codes or names); "''" when empty.
  static void BomTypesToSqlList(TSetOfBomType types, bool codes, std::string& text);
  static void MethodStatusesToSqlList(TSetOfMethodStatus statuses, bool codes, std::string& text);
  // A CASE giving the status text of a method; the list's default method reads "Current".
  static void GetMethodStatusSql(const std::string& listAlias, const std::string& methodAlias, std::string& text);
  static char BomTypeCode(TBomType type);
  static std::string BomTypeName(TBomType type);  // "BOM", "Batch", "One-Off", "Phantom", "Secondary"
  // The caption of a field in a context (2: stages); empty for a field the context does not list.
  static std::string GetFieldCaption(int context, const std::string& fieldName);
  // Routing rows (bom_process_utils.cpp): values go to the fields the row has; NOTES keeps a null note null.
  // Appends the task lines of a work-centre process to the task dataset; gives the lines appended.
  static int LoadProcessTasks(const std::string& workCenter, const std::string& processId, db::TDataSet& tasks);
  static void SetProcessFields(db::TDataSet& row, const std::string& workCenter, const std::string& machineId,
                               const std::string& processDescr, const std::string& processId);
  static void SetProcessRates(db::TDataSet& row, const std::string& backflush, double queueDays, double utilization,
                              double partsPerHour, double setupHours);
  static void SetProcessNotes(db::TDataSet& row, const base::Variant& notes);
  static void SetSubconProcessFields(db::TDataSet& row, const std::string& workCenter,
                                     const std::string& processDescr, const std::string& processId);
  static void SetSubconValues(db::TDataSet& row, const std::string& supplier, double leadTime, double cost,
                              const std::string& uom, double multiplier, double price);
  static void SetSubconNotes(db::TDataSet& row, const base::Variant& travellerNotes, const base::Variant& poNotes);
};

}  // namespace coreui
