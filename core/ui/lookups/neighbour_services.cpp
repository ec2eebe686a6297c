#include "core/ui/lookups/neighbour_services.h"

#include <utility>

#include "core/data/sql/sql_utils.h"

namespace coreui {

namespace {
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

void JoinMembers(uint8_t set, int count, const char* const* names, bool codes, std::string& text) {
  text.clear();
  for (int i = 0; i < count; ++i) {
    if (!(set & (1u << i))) continue;
    const std::string name = names[i];
    if (!text.empty()) text += ", ";
    text += core::SqlStr(codes ? name.substr(0, 1) : name);
  }
  if (text.empty()) text = "''";
}
}  // namespace

void SetShowStockStatusProc(TShowStockStatusProc proc) { StockStatusProc() = std::move(proc); }
void SetShowCustHistoryProc(TShowCustHistoryProc proc) { CustHistoryProc() = std::move(proc); }

void ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine) {
  if (StockStatusProc()) StockStatusProc()(itemCode, pageIndex, callerMode, transLine);
}

void ShowCustHistory(const std::string& customerName) {
  if (CustHistoryProc()) CustHistoryProc()(customerName);
}

void TFrmPopDrpLocInv::SetEmbedProc(TEmbedProc proc) { EmbedProc() = std::move(proc); }

TFrmPopDrpLocInv::TFrmPopDrpLocInv(ui::TComponent* owner) : TFrmPopOrDrop(owner) {
  SetCaption("Location Inventory");
  SetPosition(ui::TPosition::poScreenCenter);
}

void TFrmPopDrpLocInv::SetLocation(const std::string& locationId) {
  locationId_ = locationId;
  if (EmbedProc()) EmbedProc()(*this, locationId);
}

char TBomUtils::BomTypeCode(TBomType type) { return "BFCPS"[static_cast<int>(type)]; }

std::string TBomUtils::BomTypeName(TBomType type) {
  static const char* const names[] = {"BOM", "Batch", "One-Off", "Phantom", "Secondary"};
  return names[static_cast<int>(type)];
}

std::string TBomUtils::GetFieldCaption(int context, const std::string& fieldName) {
  static const std::pair<const char*, const char*> stageCaptions[] = {
      {"STAGE", "Sequence"},       {"DESCRIPT", "Description"}, {"WORKCENTERNAME", "Work Center"},
      {"PROCESS_ID", "Process ID"}, {"ISOUTSIDE", "Subcon"},     {"STAGEUID", "STAGEUID"}};
  if (context != 2) return {};
  for (const auto& [field, caption] : stageCaptions)
    if (fieldName == field) return caption;
  return {};
}

void TBomUtils::BomTypesToSqlList(TSetOfBomType types, bool codes, std::string& text) {
  static const char* const names[] = {"Bom", "Formula", "Custom", "Phantom", "Secondary"};
  JoinMembers(types, 5, names, codes, text);
}

void TBomUtils::MethodStatusesToSqlList(TSetOfMethodStatus statuses, bool codes, std::string& text) {
  static const char* const names[] = {"Current", "Pending", "Archived"};
  JoinMembers(statuses, 3, names, codes, text);
}

void TBomUtils::GetMethodStatusSql(const std::string& listAlias, const std::string& methodAlias, std::string& text) {
  const std::string l = listAlias + ".", m = methodAlias + ".";
  text = "CASE WHEN " + l + "DEFAULTMETHOD = " + m + "METHOD THEN 'Current' WHEN " + m +
         "METHOD_STATUS = 'P' THEN 'Pending' WHEN " + m + "METHOD_STATUS = 'A' THEN 'Archived' ELSE 'Current' END";
}

}  // namespace coreui
