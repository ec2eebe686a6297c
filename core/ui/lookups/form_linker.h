#pragma once
// The one place where screens jump to the job-module screens of other areas: a job's issues, its profit, an
// item's bill of material. Each screen has a number, the main-menu item whose rights decide, and the checks
// it needs (menu, key, a single open instance). The owning area installs its screen; the shell installs the
// check of the user's main-menu rights, the notice shown for a screen no area installed yet and the start of
// the report runner.
#include <functional>
#include <string>
#include <utility>

namespace coreui {

// The job-module screens by number (0 to 21).
enum class TLinkTarget {
  Jobs = 0,
  JobInquiry,
  JobControlPanel,
  JobSubcontracting,
  JobIssues,
  JobReceipts,
  JobLabor,
  JobSchedule,
  JobProfit,
  JobTransactions,
  Bom,
  WhereUsed,
  MrpSettings,
  BasePrices,
  CostRollup,
  StockItems,
  POSchedule,
  POReceipts,
  JobTravelers,
  SalesOrderInquiry,
  OrderPicking,
  SalesOrders
};
constexpr int kLinkScreenCount = 22;

// What a jump hands to the screen: the key (job, order, PO number or item code) and what some screens take
// besides it.
struct TLinkArgs {
  static TLinkArgs ForKey(std::string key) {
    TLinkArgs args;
    args.Key = std::move(key);
    return args;
  }
  std::string Key;
  std::string LineKey;  // job issues: the line; PO receipts: the line id
  int Mode = 0;         // job labour, order picking
  std::string Sequence;  // job labour
  double Id = 0;        // PO schedule: the PO line id
  bool Modal = false;   // the separate modal job issues or order picking screen
  bool ViewOnly = false;  // the bill of material without the right to edit it
};

class TVyxFormLinker {
 public:
  // Opens the screen; false when it could not be shown.
  using TOpenProc = std::function<bool(const TLinkArgs& args)>;
  using TOpenKeyProc = std::function<bool(const std::string& key)>;
  // Brings an open screen to the front; false when none is open.
  using TActivateProc = std::function<bool()>;
  struct THooks {
    std::function<bool(const std::string& menuItemName)> menuItemShown;  // none: every item is shown
    std::function<void(const std::string& caption, const std::string& screenClass)> showNotice;
    // Starts the report runner for a report code and key; none starts nothing.
    std::function<bool(const std::string& reportCode, const std::string& key)> startReportRunner;
  };
  static THooks& Hooks();
  static void Install(TLinkTarget target, TOpenProc open, TActivateProc activate = {});
  static void Install(TLinkTarget target, TOpenKeyProc open, TActivateProc activate = {});
  static void Uninstall(TLinkTarget target);
  // An area has installed the screen (the menu right is asked apart).
  static bool IsInstalled(TLinkTarget target);

  // The main-menu item of the screen; empty for numbers outside 0 to 21.
  static std::string GetScreenMenuItem(int screen);
  static bool CanOpenMenuItem(const std::string& menuItem);
  static bool CanOpenMenuItemWithKey(const std::string& menuItem, const std::string& key);
  // The form check: an open screen of the target is brought to the front and the check fails.
  static bool CanOpenMenuItemForForm(const std::string& menuItem, TLinkTarget target);
  static bool CanOpenMenuItemForFormWithKey(const std::string& menuItem, TLinkTarget target, const std::string& key);
  static bool CanOpenScreen(int screen);
  static bool CanOpenScreenWithKey(int screen, const std::string& key);
  static bool CanOpenScreenForForm(int screen);
  static bool CanOpenScreenForFormWithKey(int screen, const std::string& key);
  static void ShowNoAccessWarning();
  // The screen by its number, for callers that hold the number; a number outside the table has no menu item
  // and gets the warning.
  static bool ShowScreen(int screen, const TLinkArgs& args);

  static bool ShowJobs(const std::string& jobNo);
  static bool ShowJobInquiry(const std::string& jobNo);
  static bool ShowJobControlPanel(const std::string& jobNo);
  static bool ShowJobSubcontracting(const std::string& jobNo);
  static bool ShowJobIssues(const std::string& jobNo, const std::string& lineKey = {});
  static bool ShowJobIssuesModal(const std::string& jobNo);
  static bool ShowJobReceipts(const std::string& jobNo);
  static bool ShowJobLabor(const std::string& jobNo, int mode, const std::string& sequence);
  static bool ShowJobSchedule(const std::string& jobNo);
  static bool ShowJobProfit(const std::string& jobNo);
  static bool ShowJobTransactions(const std::string& jobNo);
  static bool ShowBom(const std::string& itemCode);
  static bool ShowWhereUsed(const std::string& itemCode);
  static bool ShowMrpSettings(const std::string& itemCode);
  static bool ShowBasePrices(const std::string& itemCode);
  static bool ShowCostRollup(const std::string& itemCode);
  static bool ShowStockItems(const std::string& itemCode);
  static bool ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine);
  static bool ShowPOSchedule(double poLineId);
  static bool ShowPOReceipts(const std::string& poNo, const std::string& lineId);
  static bool PrintJobTraveler(const std::string& jobNo);
  static bool ShowSalesOrderInquiry(const std::string& orderNo);
  static bool ShowOrderPicking(const std::string& orderNo);
  static bool ShowOrderPickingInMode(const std::string& orderNo, int mode);
  static bool ShowSalesOrders(const std::string& orderNo);

 private:
  static bool Show(TLinkTarget target, const TLinkArgs& args);
};

}  // namespace coreui
