#pragma once
// The job profit report of one job: each line's price, cost, profit and profit percent and the job's totals, on
// the job type's invoice basis (ordered or actual quantities), with the fixed-price block of a fixed-price job.
#include <string>

#include "platform/base/variant.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace reports {

struct TProfitLine {
  double Price = 0;        // the line price printed and added to the total price
  double ProfitPrice = 0;  // the price the profit is taken from
  double Cost = 0;
  double Profit = 0;
  double Percent = 0;
};

// A line of the job on the actual basis (invoiced by actual quantities) or the order basis; null values are
// empty ones.
TProfitLine JobProfitLine(bool actualBasis, const base::Variant& qty, const base::Variant& actQty,
                          const base::Variant& unitPrice, const base::Variant& extPrice, const base::Variant& unitCost,
                          const base::Variant& actCost);
// 100 ÷ (price ÷ profit) when the price is above 0 and the profit not 0, else 0.
double ProfitPercent(double price, double profit);

class TfrmJobProfitRep : public ui::TForm {
 public:
  explicit TfrmJobProfitRep(ui::TComponent* owner = nullptr);

  db::TQuery qryJobs{"qryJobs"}, qryjobdetl{"qryjobdetl"};
  rpt::TppDBPipeline ppBDEJobHeader{"ppBDEJobHeader", &qryJobs}, ppBDEJobDetail{"ppBDEJobDetail", &qryjobdetl};
  rpt::TppReport ppJobDetProfit;

  bool FixedPrice = false;
  bool ActualBasis = false;
  double TotalPrice = 0, TotalCost = 0;

  void Prepare(const std::string& jobNo);
  void Print(bool design, const std::string& jobNo, bool fixedPrice);
  TProfitLine CurrentLine();
  double NetFixedPrice();
  void FormClose();

 private:
  void BuildLayout();
};

void PrintJobProfitReport(bool design, const std::string& jobNo, bool fixedPrice);

}  // namespace reports
