/*
 * Routes a request for a screen to the function its owning area installed, after testing the
 * user's menu right and, per screen, a given key and an already open instance. The constant table
 * holds the menu item, caption and checks by screen number; a separate map holds the installed
 * open and activate functions. The typed Show methods pack their arguments into a TLinkArgs and
 * pass through the private Show, while the bill of material, the job traveler and the stock status
 * follow their own paths. Install and the hooks share static state, so they must be set before a
 * jump can reach a real screen.
 */
#include "core/ui/lookups/form_linker.h"

#include <map>

#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// The values are bits so that a row can combine them: ckMenu | ckKey is 3 and ckMenu | ckForm |
// ckKey is 7.
enum TCheck : unsigned { ckMenu = 1, ckKey = 2, ckForm = 4 };

struct TScreenInfo {
  const char* menuItem;
  const char* caption;
  const char* screenClass;  // named by the notice while no area installed the screen
  unsigned checks;
};

// The row order must match TLinkTarget, because a target's number is the index: Bom is 10, so
// "BillofMaterial1" must stay the eleventh row. A target added to the enum needs its row at the
// same position and a higher kLinkScreenCount; a row left out would hold null texts, which must
// not be turned into a std::string.
const TScreenInfo kScreens[kLinkScreenCount] = {
    {"ManufacturingJobs1", "Jobs", "TfrmGarageProxy", ckMenu},
    {"JobInquiry1", "Job Inquiry", "TFrmJobInq", ckMenu | ckKey},
    {"MassReleaseClose1", "Job Control Panel", "TFrmJobCtrlPnl", ckMenu | ckKey},
    {"MultiplePurchaseOrdersfromJobOrder1", "Job Subcontracting", "TfrmMultiPOfromJob", ckMenu | ckForm},
    {"JobIssuesReceipts3", "Job Issues", "TFrmJobIssues", ckMenu | ckKey},
    {"miJobReceipts", "Job Receipts", "TFrmJobReceipts", ckMenu | ckKey},
    {"miJobTrackLabor", "Job Labor", "TfrmJobTrackLabor", ckMenu | ckKey},
    {"JobScheduling1", "Job Schedule", "TfrmRescheduleJobs", ckMenu | ckKey},
    {"JobCostProfit1", "Job Profit", "TfrmJobCostProfit", ckMenu | ckForm | ckKey},
    {"JobTransactions1", "Job Transactions", "TfrmJobTransactions", ckMenu | ckForm | ckKey},
    {"BillofMaterial1", "Bills of Manufacturing", "TFrmBOMPersist", ckMenu | ckKey},
    {"WhereUsedInquiry1", "Where Used", "TFrmWhereUsedBomPickable", ckMenu | ckKey},
    {"MRPSetup2", "MRP Settings", "TfrmMRPSetup", ckMenu | ckForm | ckKey},
    {"ItemPriceUpdate1", "Base Prices", "TfrmBreakPrice", ckMenu | ckForm | ckKey},
    {"miBomCostRollup", "Cost Rollup", "TfrmBomRollup", ckMenu | ckForm | ckKey},
    {"mnustock", "Stock Items", "TfrmStockMang", ckMenu | ckForm | ckKey},
    {"POScheduling1", "PO Schedule", "TfrmPOScheduling", ckMenu},
    {"PurchaseReceipt1", "PO Receipts", "TFrmPOReceipts", ckMenu | ckKey},
    {"PrintShopTravelers1", "Job Travelers", "brulrpt", ckMenu | ckKey},
    {"SalesOrderInquiry1", "Sales Order Inquiry", "TfrmSalesOrderInquiry", ckMenu},
    {"SalesOrderPicking1", "Order Picking", "TFrmJobSOPicking", ckMenu | ckKey},
    {"OrderScreen1", "Sales Orders", "TfrmGarageProxy", ckMenu},
};

// Indexes without a range check, so a number from outside has to pass ScreenInRange before it is
// cast to a target.
const TScreenInfo& Info(TLinkTarget target) { return kScreens[static_cast<int>(target)]; }

struct TInstalled {
  TVyxFormLinker::TOpenProc open;
  TVyxFormLinker::TActivateProc activate;
};

// The map is created on first use, so an area may install its screen even while static objects of
// other files are still being built.
std::map<TLinkTarget, TInstalled>& Installed() {
  static std::map<TLinkTarget, TInstalled> installed;
  return installed;
}

// The pointer stays valid while other targets are installed or removed, because std::map does not
// move its entries. Uninstalling this target ends it.
const TInstalled* Find(TLinkTarget target) {
  auto found = Installed().find(target);
  return found == Installed().end() ? nullptr : &found->second;
}

// Trimming serves the test only: a key of blanks counts as missing, but a key with blanks around
// it is handed on unchanged.
bool KeyGiven(const std::string& key) { return !base::Trim(key).empty(); }

bool ScreenInRange(int screen) { return screen >= 0 && screen < kLinkScreenCount; }

// The order and job form lives in the proxy window until an area installs another opening.
bool OpenThroughProxy(TLinkTarget target, const TLinkArgs& args) {
  // The proxy reports whether the jobs view could be shown. The sales order view gives no result,
  // so that jump counts as made. Only the key gets through; the other arguments are dropped here.
  if (target == TLinkTarget::Jobs) return TfrmGarageProxy::ShowMakeJobs(args.Key);
  TfrmGarageProxy::ShowSalesOrders(args.Key);
  return true;
}

}  // namespace

TVyxFormLinker::THooks& TVyxFormLinker::Hooks() {
  static THooks hooks;
  return hooks;
}

// A second call for the same target replaces both functions. An empty open function still makes
// IsInstalled true, yet Show treats the target as having no screen.
void TVyxFormLinker::Install(TLinkTarget target, TOpenProc open, TActivateProc activate) {
  Installed()[target] = {std::move(open), std::move(activate)};
}

// Adapts an opening that takes just the key, so LineKey, Mode, Sequence, Id and the flags do not
// reach it. The function passed must not be empty: the wrapper around it is never empty, so the
// test in Show would let the call through.
void TVyxFormLinker::Install(TLinkTarget target, TOpenKeyProc open, TActivateProc activate) {
  Install(target, TOpenProc([open = std::move(open)](const TLinkArgs& args) { return open(args.Key); }),
          std::move(activate));
}

void TVyxFormLinker::Uninstall(TLinkTarget target) { Installed().erase(target); }

bool TVyxFormLinker::IsInstalled(TLinkTarget target) { return Find(target) != nullptr; }

std::string TVyxFormLinker::GetScreenMenuItem(int screen) {
  return ScreenInRange(screen) ? kScreens[screen].menuItem : "";
}

// Without a hook every named item is allowed. The hook is asked on each call and nothing is
// cached, so a changed right counts at once. The empty name that GetScreenMenuItem returns for a
// bad number is refused here.
bool TVyxFormLinker::CanOpenMenuItem(const std::string& menuItem) {
  if (menuItem.empty()) return false;
  return !Hooks().menuItemShown || Hooks().menuItemShown(menuItem);
}

bool TVyxFormLinker::CanOpenMenuItemWithKey(const std::string& menuItem, const std::string& key) {
  return CanOpenMenuItem(menuItem) && KeyGiven(key);
}

// More than a query: an open screen comes to the front as a side effect, so call it when a jump is
// really wanted, not to enable a button. The menu right is tested first, so a user without it does
// not get the screen raised. A target without an activate function passes.
bool TVyxFormLinker::CanOpenMenuItemForForm(const std::string& menuItem, TLinkTarget target) {
  if (!CanOpenMenuItem(menuItem)) return false;
  const TInstalled* installed = Find(target);
  return !(installed && installed->activate && installed->activate());
}

// The key is tested last, so an open screen is brought forward even when the key is blank.
bool TVyxFormLinker::CanOpenMenuItemForFormWithKey(const std::string& menuItem, TLinkTarget target,
                                                   const std::string& key) {
  return CanOpenMenuItemForForm(menuItem, target) && KeyGiven(key);
}

bool TVyxFormLinker::CanOpenScreen(int screen) { return CanOpenMenuItem(GetScreenMenuItem(screen)); }

bool TVyxFormLinker::CanOpenScreenWithKey(int screen, const std::string& key) {
  return CanOpenMenuItemWithKey(GetScreenMenuItem(screen), key);
}

bool TVyxFormLinker::CanOpenScreenForForm(int screen) {
  return ScreenInRange(screen) &&
         CanOpenMenuItemForForm(GetScreenMenuItem(screen), static_cast<TLinkTarget>(screen));
}

bool TVyxFormLinker::CanOpenScreenForFormWithKey(int screen, const std::string& key) {
  return CanOpenScreenForForm(screen) && KeyGiven(key);
}

void TVyxFormLinker::ShowNoAccessWarning() {
  ui::MessageDlg("This user does not have module security access to this function.", ui::TMsgDlgType::mtWarning,
                 ui::mbOK);
}

// The menu check warns; an open single screen (brought to the front) or a blank key only refuse.
bool TVyxFormLinker::Show(TLinkTarget target, const TLinkArgs& args) {
  const TScreenInfo& info = Info(target);
  if (!CanOpenMenuItem(info.menuItem)) {
    ShowNoAccessWarning();
    return false;
  }
  // False here can mean that the user now sees the already open screen, with the new key not
  // applied to it.
  if ((info.checks & ckForm) && !CanOpenMenuItemForForm(info.menuItem, target)) return false;
  if ((info.checks & ckKey) && !KeyGiven(args.Key)) return false;
  const TInstalled* installed = Find(target);
  if (!installed || !installed->open) {
    // These two targets fall back to the proxy window when nothing is installed; other targets
    // only show the notice and fail.
    if (target == TLinkTarget::Jobs || target == TLinkTarget::SalesOrders) return OpenThroughProxy(target, args);
    if (Hooks().showNotice) Hooks().showNotice(info.caption, info.screenClass);
    return false;
  }
  return installed->open(args);
}

bool TVyxFormLinker::ShowScreen(int screen, const TLinkArgs& args) {
  if (!ScreenInRange(screen)) {
    ShowNoAccessWarning();
    return false;
  }
  const auto target = static_cast<TLinkTarget>(screen);
  // These two must leave before Show. The bill would be refused there for a blank key or a missing
  // right instead of opening view-only, and the traveler is printed by the report runner, not
  // opened by an installed screen.
  if (target == TLinkTarget::Bom) return ShowBom(args.Key);
  if (target == TLinkTarget::JobTravelers) return PrintJobTraveler(args.Key);
  return Show(target, args);
}

bool TVyxFormLinker::ShowJobs(const std::string& jobNo) { return Show(TLinkTarget::Jobs, TLinkArgs::ForKey(jobNo)); }
bool TVyxFormLinker::ShowJobInquiry(const std::string& jobNo) { return Show(TLinkTarget::JobInquiry, TLinkArgs::ForKey(jobNo)); }
bool TVyxFormLinker::ShowJobControlPanel(const std::string& jobNo) {
  return Show(TLinkTarget::JobControlPanel, TLinkArgs::ForKey(jobNo));
}
bool TVyxFormLinker::ShowJobSubcontracting(const std::string& jobNo) {
  return Show(TLinkTarget::JobSubcontracting, TLinkArgs::ForKey(jobNo));
}
bool TVyxFormLinker::ShowJobIssues(const std::string& jobNo, const std::string& lineKey) {
  TLinkArgs args = TLinkArgs::ForKey(jobNo);
  args.LineKey = lineKey;
  return Show(TLinkTarget::JobIssues, args);
}
// Uses the same target as ShowJobIssues; only the Modal flag tells the installed function which of
// the two screens to open.
bool TVyxFormLinker::ShowJobIssuesModal(const std::string& jobNo) {
  TLinkArgs args = TLinkArgs::ForKey(jobNo);
  args.Modal = true;
  return Show(TLinkTarget::JobIssues, args);
}
bool TVyxFormLinker::ShowJobReceipts(const std::string& jobNo) { return Show(TLinkTarget::JobReceipts, TLinkArgs::ForKey(jobNo)); }
bool TVyxFormLinker::ShowJobLabor(const std::string& jobNo, int mode, const std::string& sequence) {
  TLinkArgs args = TLinkArgs::ForKey(jobNo);
  args.Mode = mode;
  args.Sequence = sequence;
  return Show(TLinkTarget::JobLabor, args);
}
bool TVyxFormLinker::ShowJobSchedule(const std::string& jobNo) { return Show(TLinkTarget::JobSchedule, TLinkArgs::ForKey(jobNo)); }
bool TVyxFormLinker::ShowJobProfit(const std::string& jobNo) { return Show(TLinkTarget::JobProfit, TLinkArgs::ForKey(jobNo)); }
bool TVyxFormLinker::ShowJobTransactions(const std::string& jobNo) {
  return Show(TLinkTarget::JobTransactions, TLinkArgs::ForKey(jobNo));
}

// Without the right (or without an item) the bill opens view-only rather than not at all.
bool TVyxFormLinker::ShowBom(const std::string& itemCode) {
  const TInstalled* installed = Find(TLinkTarget::Bom);
  if (!installed || !installed->open) {
    if (Hooks().showNotice) Hooks().showNotice(Info(TLinkTarget::Bom).caption, Info(TLinkTarget::Bom).screenClass);
    return false;
  }
  TLinkArgs args = TLinkArgs::ForKey(itemCode);
  // A blank item code or a missing menu right gives ViewOnly = true; both present give false.
  // Neither case shows the access warning.
  args.ViewOnly = !CanOpenMenuItemWithKey(Info(TLinkTarget::Bom).menuItem, itemCode);
  // Any false from the opening is reported to the user as an item without a BOM.
  if (installed->open(args)) return true;
  ui::MessageDlg("Sorry - This Item does not have an associated BOM.", ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}
bool TVyxFormLinker::ShowWhereUsed(const std::string& itemCode) { return Show(TLinkTarget::WhereUsed, TLinkArgs::ForKey(itemCode)); }
bool TVyxFormLinker::ShowMrpSettings(const std::string& itemCode) {
  return Show(TLinkTarget::MrpSettings, TLinkArgs::ForKey(itemCode));
}
bool TVyxFormLinker::ShowBasePrices(const std::string& itemCode) { return Show(TLinkTarget::BasePrices, TLinkArgs::ForKey(itemCode)); }
bool TVyxFormLinker::ShowCostRollup(const std::string& itemCode) { return Show(TLinkTarget::CostRollup, TLinkArgs::ForKey(itemCode)); }
bool TVyxFormLinker::ShowStockItems(const std::string& itemCode) { return Show(TLinkTarget::StockItems, TLinkArgs::ForKey(itemCode)); }

// Borrows the menu right of the stock items screen, as the status view has no row in the table.
bool TVyxFormLinker::ShowStockStatus(const std::string& itemCode, int pageIndex, int callerMode, double transLine) {
  if (!CanOpenMenuItem(Info(TLinkTarget::StockItems).menuItem)) {
    ShowNoAccessWarning();
    return false;
  }
  // The namespace is needed: the bare name would find this static member and call itself without
  // end.
  coreui::ShowStockStatus(itemCode, pageIndex, callerMode, transLine);
  return true;
}

// Leaves Key empty, which passes because the POSchedule row does not carry ckKey.
bool TVyxFormLinker::ShowPOSchedule(double poLineId) {
  TLinkArgs args;
  args.Id = poLineId;
  return Show(TLinkTarget::POSchedule, args);
}
bool TVyxFormLinker::ShowPOReceipts(const std::string& poNo, const std::string& lineId) {
  TLinkArgs args = TLinkArgs::ForKey(poNo);
  args.LineKey = lineId;
  return Show(TLinkTarget::POReceipts, args);
}

// A missing report runner starts nothing and says nothing; the jump counts as made.
bool TVyxFormLinker::PrintJobTraveler(const std::string& jobNo) {
  const TScreenInfo& info = Info(TLinkTarget::JobTravelers);
  if (!CanOpenMenuItem(info.menuItem)) {
    ShowNoAccessWarning();
    return false;
  }
  // Tested after the menu right, so a user without the right gets the warning even when the job
  // number is blank.
  if (!KeyGiven(jobNo)) return false;
  // The runner's own result is not looked at.
  if (Hooks().startReportRunner) Hooks().startReportRunner("TRAV", jobNo);
  return true;
}

bool TVyxFormLinker::ShowSalesOrderInquiry(const std::string& orderNo) {
  return Show(TLinkTarget::SalesOrderInquiry, TLinkArgs::ForKey(orderNo));
}
// Sets Modal and leaves Mode at 0, whereas ShowOrderPickingInMode sets Mode and leaves Modal
// false. Both reach the same installed function, which has to tell them apart.
bool TVyxFormLinker::ShowOrderPicking(const std::string& orderNo) {
  TLinkArgs args = TLinkArgs::ForKey(orderNo);
  args.Modal = true;
  return Show(TLinkTarget::OrderPicking, args);
}
bool TVyxFormLinker::ShowOrderPickingInMode(const std::string& orderNo, int mode) {
  TLinkArgs args = TLinkArgs::ForKey(orderNo);
  args.Mode = mode;
  return Show(TLinkTarget::OrderPicking, args);
}
bool TVyxFormLinker::ShowSalesOrders(const std::string& orderNo) { return Show(TLinkTarget::SalesOrders, TLinkArgs::ForKey(orderNo)); }

}  // namespace coreui
