#pragma once
// Opens the screens that belong to an item (bill of material, where used, MRP settings, base prices, cost
// roll-up) from screens of other areas. The owning area installs its screen; the shell installs the check of
// the user's main-menu rights and the notice shown for a screen no area installed yet.
#include <functional>
#include <string>

namespace coreui {

enum class TLinkTarget { Bom, WhereUsed, MrpSettings, BasePrices, CostRollup };

class TVyxFormLinker {
 public:
  // Opens the target for the item; false when it could not be shown.
  using TOpenProc = std::function<bool(const std::string& itemCode)>;
  // Brings an open target to the front; false when none is open.
  using TActivateProc = std::function<bool()>;
  struct THooks {
    std::function<bool(const std::string& menuItemName)> menuItemShown;  // none: every item is shown
    std::function<void(const std::string& caption, const std::string& screenClass)> showNotice;
  };
  static THooks& Hooks();
  static void Install(TLinkTarget target, TOpenProc open, TActivateProc activate = {});
  static void Uninstall(TLinkTarget target);

  static bool ShowBom(const std::string& itemCode);
  static bool ShowWhereUsed(const std::string& itemCode);
  static bool ShowMrpSettings(const std::string& itemCode);
  static bool ShowBasePrices(const std::string& itemCode);
  static bool ShowCostRollup(const std::string& itemCode);

  // The job module's screens by number, which their areas install with the name of their main-menu item:
  // 7 the job schedule (key a job number), 16 the PO schedule (key a PODETL id), 19 the sales-order inquiry
  // (key an order number). The opener answers whether the screen opened.
  static constexpr int scJobSchedule = 7, scPOSchedule = 16, scSalesOrderInquiry = 19;
  using TScreenOpenProc = std::function<bool(const std::string& key)>;
  static void InstallScreen(int screen, const std::string& menuItemName, TScreenOpenProc open);
  static void UninstallScreen(int screen);
  // True when the screen is installed and its main-menu item is shown to the user.
  static bool CanOpenScreen(int screen);
  // Opens the screen on the key when the user may; false, doing nothing, otherwise.
  static bool OpenScreen(int screen, const std::string& key);
  // The sales-order inquiry on the order when the user may, else the module-access warning.
  static bool ShowSalesOrderInquiry(const std::string& orderNo);

 private:
  static bool Show(TLinkTarget target, const std::string& itemCode, bool* opened = nullptr);
};

}  // namespace coreui
