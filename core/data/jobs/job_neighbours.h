#pragma once
// What the job routines use of the areas above them: job readers of the jobs area, the line pricing and
// required-date rules, the early-date audit, tax settings, descriptors, the shop calendar and the shell's
// start-up gate. The readers are plain statements on JOBDATA2; the rules the areas own are installed by them
// (a default serves until then, so these routines work without the areas in tests and tools).
#include <functional>
#include <string>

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
  std::string lineType, customer, billingCustomer, priceCode, discountCode, taxCode;
  double quantity = 0, oldPrice = 0, unitPrice = 0, unitCost = 0, customerDiscount = 0;
  bool useMargin = false;
};

struct TReqDateResult {
  base::TDateTime reqDate;
  int early = 0;  // 1 when the requested date lies before the computed promise date
};

struct TJobUtils {
  using TPriceRule = std::function<void(const TJobLinePriceArgs& args, TJobLinePrices& prices)>;
  using TReqDateRule =
      std::function<void(const std::string& itemCode, int mode, base::TDateTime promiseDate, TReqDateResult& result)>;
  static void SetPriceRule(TPriceRule rule);      // none: the line keeps its prices, extended by the quantity
  static void SetReqDateRule(TReqDateRule rule);  // none: the promise date, never early

  static void CalcDetailLinePrices(const TJobLinePriceArgs& args, TJobLinePrices& prices);
  static void GetSODetlReqDate(const std::string& itemCode, int mode, base::TDateTime promiseDate,
                               TReqDateResult& result);
  static double GetCustDisc(const std::string& jobNo);
  static double GetJobCurRate(const std::string& jobNo);  // 1 when missing or zero
  static std::string GetJobCurCode(const std::string& jobNo);
  static std::string GetJobCust(const std::string& jobNo);
  static std::string GetSOBillingCust(const std::string& jobNo);
  static std::string GetPriceCode(const std::string& jobNo);
  static std::string GetDiscCode(const std::string& jobNo);
  static std::string GetJobPrimaryOutput(const std::string& jobNo);
  static double GetNextJobDetlSortNo(double operationId);
  static int GetNextOperationSeqNo(const std::string& jobNo);
  static double GetNextStageLineNo(const std::string& jobNo);
  static bool JobTypeUsesStages(const std::string& jobType);
  static bool JobNoExists(const std::string& jobNo);  // a job or sales order of that number
  static bool UseMargin();
};

struct TJobDetlAudit {
  using TLogProc = std::function<void(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                                      base::TDateTime promiseDate)>;
  static void SetLogProc(TLogProc proc);  // the jobs area's audit writer; none: nothing is logged
  static void LogEarlyReqDate(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                              base::TDateTime promiseDate);
};

std::string GetJobTaxCode(const std::string& jobNo);  // JOBS.TAXACTC
double GetDefaultPurchaseTaxRate();                   // the fraction of SETUP.DEFETAC (0.15 for 15 %); 0 without one
std::string GetDescriptorSupplier(const std::string& descriptorId);
bool IsMarginPricing();  // SETUP.MARGIN 'T', or no SETUP row

struct TWorkDaysUtils {
  using TWorkDayRule = std::function<base::TDateTime(base::TDateTime date)>;
  static void SetWorkDayRule(TWorkDayRule rule);  // the shop calendar's; none: every day is a work day
  static base::TDateTime GetFirstWorkDayOnOrAfterADate(base::TDateTime date);
};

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
  static void SetSessionProc(TSessionProc proc);
  void GetCurrentSession(TMRPSessionRec& session);  // batch id -1 when none is in progress
  double CurrentLevel(const TMRPSessionRec& session) { return session.levelId; }
  bool IsItemInLevel(const std::string& itemCode, double levelId);  // a plan row of the item in that level
};

}  // namespace core
