#include "core/ui/lookups/form_linker.h"

#include <map>

#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

struct TTargetInfo {
  const char* menuItem;
  const char* caption;
  const char* screenClass;
  bool activatesOpen;  // an open screen is only brought to the front
};

const TTargetInfo& Info(TLinkTarget target) {
  static const std::map<TLinkTarget, TTargetInfo> info = {
      {TLinkTarget::Bom, {"BillofMaterial1", "Bills of Manufacturing", "TFrmBOMPersist", false}},
      {TLinkTarget::WhereUsed, {"WhereUsedInquiry1", "Where Used", "TFrmWhereUsedBomPickable", false}},
      {TLinkTarget::MrpSettings, {"MRPSetup2", "MRP Settings", "TfrmMRPSetup", true}},
      {TLinkTarget::BasePrices, {"ItemPriceUpdate1", "Base Prices", "TfrmBreakPrice", true}},
      {TLinkTarget::CostRollup, {"miBomCostRollup", "Cost Rollup", "TfrmBomRollup", true}}};
  return info.at(target);
}

struct TInstalled {
  TVyxFormLinker::TOpenProc open;
  TVyxFormLinker::TActivateProc activate;
};

std::map<TLinkTarget, TInstalled>& Installed() {
  static std::map<TLinkTarget, TInstalled> installed;
  return installed;
}

void NoAccess() {
  ui::MessageDlg("This user does not have module security access to this function.", ui::TMsgDlgType::mtWarning,
                 ui::mbOK);
}

struct TInstalledScreen {
  std::string menuItem;
  TVyxFormLinker::TScreenOpenProc open;
};

std::map<int, TInstalledScreen>& InstalledScreens() {
  static std::map<int, TInstalledScreen> screens;
  return screens;
}

}  // namespace

void TVyxFormLinker::InstallScreen(int screen, const std::string& menuItemName, TScreenOpenProc open) {
  InstalledScreens()[screen] = {menuItemName, std::move(open)};
}

void TVyxFormLinker::UninstallScreen(int screen) { InstalledScreens().erase(screen); }

bool TVyxFormLinker::CanOpenScreen(int screen) {
  auto found = InstalledScreens().find(screen);
  if (found == InstalledScreens().end() || !found->second.open) return false;
  return !Hooks().menuItemShown || Hooks().menuItemShown(found->second.menuItem);
}

bool TVyxFormLinker::OpenScreen(int screen, const std::string& key) {
  if (!CanOpenScreen(screen)) return false;
  return InstalledScreens().at(screen).open(key);
}

bool TVyxFormLinker::ShowSalesOrderInquiry(const std::string& orderNo) {
  if (!CanOpenScreen(scSalesOrderInquiry) || base::Trim(orderNo).empty()) {
    NoAccess();
    return false;
  }
  return OpenScreen(scSalesOrderInquiry, orderNo);
}

TVyxFormLinker::THooks& TVyxFormLinker::Hooks() {
  static THooks hooks;
  return hooks;
}

void TVyxFormLinker::Install(TLinkTarget target, TOpenProc open, TActivateProc activate) {
  Installed()[target] = {std::move(open), std::move(activate)};
}

void TVyxFormLinker::Uninstall(TLinkTarget target) { Installed().erase(target); }

bool TVyxFormLinker::Show(TLinkTarget target, const std::string& itemCode, bool* opened) {
  const TTargetInfo& info = Info(target);
  auto found = Installed().find(target);
  if (info.activatesOpen && found != Installed().end() && found->second.activate && found->second.activate())
    return false;
  const bool allowed = !Hooks().menuItemShown || Hooks().menuItemShown(info.menuItem);
  if (!allowed || base::Trim(itemCode).empty()) {
    NoAccess();
    return false;
  }
  if (found == Installed().end() || !found->second.open) {
    if (Hooks().showNotice) Hooks().showNotice(info.caption, info.screenClass);
    return false;
  }
  if (opened) *opened = true;
  return found->second.open(itemCode);
}

bool TVyxFormLinker::ShowBom(const std::string& itemCode) {
  bool tried = false;
  if (Show(TLinkTarget::Bom, itemCode, &tried) || !tried) return tried;
  ui::MessageDlg("Sorry - This Item does not have an associated BOM.", ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}
bool TVyxFormLinker::ShowWhereUsed(const std::string& itemCode) { return Show(TLinkTarget::WhereUsed, itemCode); }
bool TVyxFormLinker::ShowMrpSettings(const std::string& itemCode) { return Show(TLinkTarget::MrpSettings, itemCode); }
bool TVyxFormLinker::ShowBasePrices(const std::string& itemCode) { return Show(TLinkTarget::BasePrices, itemCode); }
bool TVyxFormLinker::ShowCostRollup(const std::string& itemCode) { return Show(TLinkTarget::CostRollup, itemCode); }

}  // namespace coreui
