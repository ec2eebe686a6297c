#pragma once
// Order-line pricing and promise dates: the price of an item or a descriptor for a customer (customer price
// rows, customer-type rows, quantity breaks, price codes, discount codes and price formulas), the money
// fields of a line and the earliest date a line can be promised. The jobs area installs the line rules into
// core::TJobUtils at start-up (InstallJobPricingRules).
#include <string>

#include "core/data/jobs/job_neighbours.h"
#include "platform/base/datetime.h"
#include "platform/eval/evaluator.h"

namespace jobs {

// Customer price formulas: QTY, BASEPRICE, COST, LASTCOST and AVGCOST of the item or descriptor in hand.
class TJobPriceFormula {
 public:
  TJobPriceFormula();
  static TJobPriceFormula& Instance();
  // A formula that fails shows "Error" and gives 0, so that the next pricing rule applies.
  double EvalForItem(const std::string& formula, const std::string& itemCode, double quantity);
  double EvalForDescriptor(const std::string& formula, const std::string& descriptorId, double quantity);

 private:
  double Evaluate(const std::string& formula);
  eval::TEvaluator evaluator_;
  double quantity_ = 0;
  std::string code_;
  bool itemMode_ = true;
};

struct TSODetlDateInfo {
  int leadTime = 0, jobDays = 0, daysSetting = 0;
  base::TDateTime earliestDate, requestedDate, resultDate;
  bool requestKept = false;  // the requested date lay after the earliest date and was returned
};

class TJobUtils : public core::TJobUtils {
 public:
  static double GetStockLinePrice(const std::string& customer, const std::string& itemCode, double& listPrice,
                                  double quantity, double customerDiscount, const std::string& discountCode,
                                  const std::string& priceCode, const std::string& pricingBasis);
  static double GetDescriptorLinePrice(const std::string& customer, const std::string& descriptorId, double& listPrice,
                                       double quantity, double customerDiscount, const std::string& pricingBasis);
  // 0 (base price left as it was) for an item without a base price.
  static double GetCustItemSpecialPrice(const std::string& itemCode, const std::string& priceCode, double& basePrice,
                                        double quantity, const std::string& discountCode);

  // The first valid price row of each table, evaluated; 0 without one.
  static double GetCustItemPrice(const std::string& customer, const std::string& itemCode, double quantity);
  static double GetCustTypeItemPrice(const std::string& custType, const std::string& itemCode, double quantity);
  static double GetCustTypeItemCatPrice(const std::string& custType, const std::string& itemCode, double quantity);
  static double GetCustDescPrice(const std::string& customer, const std::string& descriptorId, double quantity);
  static double GetCustTypeDescPrice(const std::string& custType, const std::string& descriptorId, double quantity);
  static double GetCustTypeDescTypePrice(const std::string& custType, const std::string& descriptorId, double quantity);

  static void CalcDetailLinePrices(const core::TJobLinePriceArgs& args, core::TJobLinePrices& prices);
  static double CalcFxUnitPrice(double rate, double unitPrice);
  static double CalcExtAmount(double quantity, double price);
  static double CalcMarkupOnCost(double price, double cost);
  static double CalcMarginOnPrice(double price, double cost);

  static void GetSODetlReqDate(const std::string& itemCode, bool startFromRequest, TSODetlDateInfo& info,
                               base::TDateTime requestedDate);
  static base::TDateTime GetSOPromiseDate();

  // The shipping-charge line of a shipment (JOBDETL.SHIPUNIID). Create and Update show their failures and
  // leave the order as it was.
  static bool HasJobDetlShipRecord(double shipmentId);
  static double GetJobDetlShipRecord(double shipmentId);  // JOBDETNO, -1 when none
  static std::string GetSupplierFromShipMethod(const std::string& shipMethod);
  static void CreateJobDetlShipRecord(double amount, double shipmentId);
  static void UpdateJobDetlShipRecord(double amount, double shipmentId);
};

// Installs the pricing and required-date rules above into core::TJobUtils.
void InstallJobPricingRules();

}  // namespace jobs
