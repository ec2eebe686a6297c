#pragma once
// What the job routines use of the areas above them: job readers of the jobs area, the line pricing and
// required-date rules, the early-date audit, tax settings, descriptors and the shell's
// start-up gate. The rules the areas own are installed by them (a default serves until then, so these routines
// work without the areas in tests and tools).
#include <functional>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"

namespace core {

struct TJobLinePrices {
  double oldPrice = 0, unitPrice = 0, unitCost = 0, discountPrice = 0, margin = 0;
  double extPrice = 0, extCost = 0, tax = 0;
  std::string taxCode;
  int taxOrigin = 0;
  double fxUnitPrice = 0, fxTax = 0, fxExtPrice = 0;
  std::string curCode;
  double curRate = 1;
};

struct TJobLinePriceArgs {
  std::string jobNo;
  double refId = 0;
  std::string refCode;  // REFID: the item code, descriptor ID or resource of the line
  std::string lineType, customer, billingCustomer, priceCode, discountCode, taxCode;
  double quantity = 0, oldPrice = 0, unitPrice = 0, unitCost = 0, customerDiscount = 0;
  bool useMargin = false;
};

struct TReqDateResult {
  base::TDateTime reqDate;
  int early = 0;  // 1 when the requested date lay after the earliest promise date and was kept
};

struct TLinkedJobInfo {
  bool found = false;
  bool empty = true;  // USDF1 is null
  std::string jobNo;  // USDF1
};

// The jobs' query holder: named queries on JOBDATA2, prepared on first use, and the job status changes. The
// line pricing and required-date rules belong to the order screens, which install them.
class TJobUtils : public TVyxQueryObj {
 public:
  using TVyxQueryObj::TVyxQueryObj;
  std::string ClassName() const override { return "TJobUtils"; }
  static TJobUtils& Instance();

  using TPriceRule = std::function<void(const TJobLinePriceArgs& args, TJobLinePrices& prices)>;
  using TReqDateRule =
      std::function<void(const std::string& itemCode, int mode, base::TDateTime promiseDate, TReqDateResult& result)>;
  static void SetPriceRule(TPriceRule rule);      // none: the line keeps its prices, extended by the quantity
  static void SetReqDateRule(TReqDateRule rule);  // none: the promise date, never early

  static void CalcDetailLinePrices(const TJobLinePriceArgs& args, TJobLinePrices& prices);
  static void GetSODetlReqDate(const std::string& itemCode, int mode, base::TDateTime promiseDate,
                               TReqDateResult& result);

  // Job status. UpdateJobStatus gives false, writing nothing, when the job already has the status (in any
  // letter case); a failure shows an error box, gives false and leaves the job as it was: the change runs in
  // the caller's transaction under a savepoint, or in one of its own.
  static std::string GetJobStatus(const std::string& jobNo);
  static bool UpdateJobStatus(const std::string& jobNo, const std::string& newStatus);
  static void SetReleaseDates(const std::string& jobNo);  // RELEDATE today, ENDDATE on the shop calendar
  static void SetFinishDate(const std::string& jobNo);
  // A first close date only; open stages closed and the stage statuses recomputed.
  static void SetCloseDate(const std::string& jobNo);
  static void CreateStatusTrxn(const std::string& jobNo, const std::string& status);

  // Job types.
  static bool JobTypeIsActiveMake(const std::string& jobType);
  static int CountOfActiveMakeJobTypes();
  static std::string GetJobTypePrefix(const std::string& jobType);
  static bool JobTypeUsesStages(const std::string& jobType);
  static bool JobTypeUsesShipping(const std::string& jobType);
  static std::string GetJobTypeInvoiceFormat(const std::string& jobType);
  static std::string GetJobTypeInvBasis(const std::string& jobType);  // the type matched in any letter case
  static bool IsToStockJobType(const std::string& jobType);
  static bool IsNonChargeJobType(const std::string& jobType);
  static std::string GetJobTypeClassGroup(const std::string& jobType);
  static std::string GetJobClassGroup(const std::string& jobNo);  // of the job's type

  // The job header.
  static std::string GetJobType(const std::string& jobNo);
  static std::string GetJobNameByJobNo(const std::string& jobNo);
  static double GetCustDisc(const std::string& jobNo);
  static double GetJobCurRate(const std::string& jobNo);  // to 8 decimals; 1 when missing or zero
  static std::string GetJobCurCode(const std::string& jobNo);
  static std::string GetJobCust(const std::string& jobNo);
  static std::string GetSOBillingCust(const std::string& jobNo);
  static std::string GetPriceCode(const std::string& jobNo);
  static std::string GetDiscCode(const std::string& jobNo);
  static std::string GetJobNotes(const std::string& jobNo);
  static std::string GetJobCustDelName(const std::string& jobNo);
  static std::string GetSOCustPONumber(const std::string& jobNo);
  static std::string GetSOContractID(const std::string& jobNo);
  static std::string GetJobFixed(const std::string& jobNo);  // "F" when missing or null
  static double GetJobFixedPrice(const std::string& jobNo);
  static double GetJobFixedDisc(const std::string& jobNo);
  // Σ ACTQTY × (ACTCOST, or UNITCOST when ACTCOST is empty) over the type's lines with an actual quantity.
  static double GetJobActualTypeCost(const std::string& jobNo, const std::string& types);
  static double GetJobFixedNet(const std::string& jobNo);
  static double GetJobDays(const std::string& jobNo);
  static base::TDateTime GetJobCloseDate(const std::string& jobNo);  // 0 when none
  // The day of the job's first close adjustment (JOB_WIPVAR type 0); 0 when it has none.
  static base::TDateTime GetJobFirstCloseDate(const std::string& jobNo);
  static bool JobOutItemMadeFromCust(const std::string& jobNo);
  static bool JobNoExists(const std::string& jobNo);
  static bool IsJobAClosedMakeJob(const std::string& jobNo);
  // The sales order a job is pegged to and the SORTNO of its line; both empty unless PEGGEDTO names a sales
  // order.
  static void GetPeggedSOInfo(const std::string& jobNo, std::string& orderNo, std::string& lineNo);

  // Job lines and routing.
  static std::string GetJobPrimaryOutput(const std::string& jobNo);
  static bool JobHasDetails(const std::string& jobNo);
  static bool JobHasNoInput(const std::string& jobNo);
  static bool JobHasNoStage(const std::string& jobNo);
  static bool JobHasUnclosedSeq(const std::string& jobNo);  // a null status does not count
  static double GetFirstLineQty(const std::string& jobNo);     // 1 when none or 0
  static double GetFirstLineActQty(const std::string& jobNo);  // 1 when none or 0
  static std::string GetJobDetlJobNo(double lineId);
  // The job and the job line a job entry (DETLENTR UNUMBER) was made for; empty and 0 without the entry.
  static std::string GetJobNoFromDetlEntr(double entryId);
  static double GetJobDetNoFromDetlEntr(double entryId);
  static std::string GetJobDetlStage(double lineId);
  static TLinkedJobInfo GetLinkedCTOJobNo(double lineId);
  static double GetLastOperationBySequenceNo(const std::string& jobNo);  // 0 when none
  static double GetNextJobDetlSortNo(double operationId);  // on the integer part of the highest
  // A job's operations are numbered this far apart, the first at this number.
  static constexpr int kOperationSeqStep = 10;
  static int GetNextOperationSeqNo(const std::string& jobNo);
  // The same read through a statement the caller prepares (by name and text), in a transaction of its own.
  static int GetNextOperationSeqNo(const std::string& jobNo,
                                   const std::function<db::TQuery&(const std::string&, const std::string&)>& statement);
  static double GetNextStageLineNo(const std::string& jobNo);
  // The shop-calendar date the job days (taken up to a whole number) after the start; 0 when none.
  static base::TDateTime GetJobFinishDateFromStartDate(base::TDateTime startDate, double jobDays);

  // Sales orders: lines picked but not invoiced, lines not fully picked, invoices not posted.
  static bool SOHasPNILines(const std::string& orderNo);
  static bool SOHasUnpickedLines(const std::string& orderNo);
  static bool SOHasUnpostedInvoices(const std::string& orderNo);
  // The order-line day counts of SETUP.
  static int GetSOMTODays();
  static int GetSOBTODays();
  static int GetSOPromiseDays();
  static void SetSOMTODays(int days);
  static void SetSOBTODays(int days);
  static void SetSOPromiseDays(int days);
  static bool UseMargin();
  // Calendar days per shop day of the 'DEFAULT' calendar; 0 without that calendar.
  static double GetCalShopRatio();
};

struct TJobDetlAudit {
  using TLogProc = std::function<void(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                                      base::TDateTime promiseDate)>;
  // The jobs area installs its audit writer at start-up; tools and tests without that area log nothing.
  static void SetLogProc(TLogProc proc);
  static void LogEarlyReqDate(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                              base::TDateTime promiseDate);
};

std::string GetJobTaxCode(const std::string& jobNo);  // JOBS.TAXACTC
double GetDefaultPurchaseTaxRate();                   // the fraction of SETUP.DEFETAC (0.15 for 15 %); 0 without one
std::string GetDescriptorSupplier(const std::string& descriptorId);
bool IsMarginPricing();  // SETUP.MARGIN 'T', or no SETUP row

// The shell's start-up gate and the users' list-filter defaults.
struct TShellGate {
  bool isBetaBuild = false;
  std::function<int()> getStartupMode;  // none: 2, the wizard is done
  std::function<bool(const std::string& key, const std::string& filter, bool defaultValue)> getUserFilterDefault;
  std::function<void()> showScreenNotAvailable;
};
TShellGate& ShellGate();
int GetStartupMode();
bool GetUserFilterDefault(const std::string& key, const std::string& filter, bool defaultValue);
void ShowScreenNotAvailable();

// The MRP batch in progress, which the MRP area reports once it is installed; until then there is none.
struct TMRPSessionRec {
  double batchId = -1;
  double levelId = -1;
};
class TMRPObj {
 public:
  using TSessionProc = std::function<void(TMRPSessionRec& session)>;
  using TJobTypeInLevelProc = std::function<bool(const std::string& jobType, double levelId)>;
  static void SetSessionProc(TSessionProc proc);
  static void SetJobTypeInLevelProc(TJobTypeInLevelProc proc);
  void GetCurrentSession(TMRPSessionRec& session);  // batch id -1 when none is in progress
  double CurrentLevel(const TMRPSessionRec& session) { return session.levelId; }
  bool IsItemInLevel(const std::string& itemCode, double levelId);  // a plan row of the item in that level
  // The MRP area's answer; without the area no level uses a job type.
  bool IsJobTypeInLevel(const std::string& jobType, double levelId);
};

}  // namespace core
