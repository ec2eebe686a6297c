#pragma once
// "Job Profit" and "Job Cost": one page per chosen job with its price against the estimated and actual costs,
// profit and markup (or margin), the costs per cost class, the routing costs and the line-item costs, each with
// its variance. It writes nothing.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "areas/jobs/reports/report_groups.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace jobs {

// The closed and finished make jobs.
class TJobnoJCCrit : public coreui::TLookupCriteriaOf<TJobnoJCCrit, coreui::TMakeLookCrit> {
 public:
  void ClearSearchTexts() override;
};

class TfrmPopDrpJobnoJCLook : public coreui::TFrmPopDrpMakeLook {
 public:
  using TFrmPopDrpMakeLook::TFrmPopDrpMakeLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TJobnoJCCrit>(); }
};

// -0.000001 < x < 0.000001.
bool IsNearZero(double x);
// Of a variance against its estimate: 0 for no variance, 100 for no estimate, else the percent cut (not
// rounded) to two decimals.
double VariancePercent(double variance, double estimate);
// The markup (profit on cost) or margin (profit on price) in percent, cut to two decimals; 0 without a price
// and 100 without a cost.
double ProfitPercent(bool margin, double price, double cost, double profit);
// A fixed price less its discount percent, at the currency's decimals.
double FixedNetPrice(double price, double discountPercent, int currencyDecimals);

// What the cost-class check list chose, as the condition on the table's TYPES ("JOBDETL" or "STAGECOST").
std::string CostClassCondition(const std::vector<std::string>& includedNames, bool stageCost);

class TfrmJobCostProfit : public coreui::TVyxForm {
 public:
  explicit TfrmJobCostProfit(ui::TComponent* owner = nullptr);
  ~TfrmJobCostProfit() override;

  // The screen, modal; true.
  static bool ShowJobCostProfit(const std::string& jobNo, int serviceFlag, int reportMode);
  static TfrmJobCostProfit* Instance();

  void SetFixedJob(const std::string& jobNo);
  void SetReportMode(int mode);
  void SetServiceMode(int service);
  std::string GetReportTitle() const;
  std::string GetJobTypeListSql() const;
  static bool UsesMarginPercent();

  // Print: false when nothing printed (a dialog was cancelled).
  bool BitBtn1Click();
  void BitBtn2Click() { Close(); }
  // The data of the report, as Print opens it.
  void OpenReportData();

  TModeRadios *gbJobNo, *gbCostClass, *gbJobStatus;
  std::unique_ptr<TRangeEdits> JobEdits;
  std::unique_ptr<TCheckListPart> CostClasses, Statuses;
  ui::TGroupBox* gbInclude;
  ui::TCheckBox *chkJobProfit, *chkCostSummary, *chkRoutingDetail, *chkLineItemDetail;
  ui::TButton *BitBtn1, *BitBtn2;
  TfrmPopDrpJobnoJCLook *FromLookup = nullptr, *ThruLookup = nullptr;

  db::TQuery qrySelectedJobs{"qrySelectedJobs"}, qryJobHeader{"qryJobHeader"}, qryRouting{"qryRouting"},
      qryLineItems{"qryLineItems"};
  db::TMemData tblJobProfit{"tblJobProfit"}, tblCostSummary{"tblCostSummary"},
      tblSortedCostSummary{"tblSortedCostSummary"};
  rpt::TppDBPipeline ppJobs{"ppJobs", &qrySelectedJobs}, ppJobHeader{"ppJobHeader", &qryJobHeader},
      ppJobProfit{"ppJobProfit", &tblJobProfit}, ppCostSummary{"ppCostSummary", &tblSortedCostSummary},
      ppRouting{"ppRouting", &qryRouting}, ppLineItems{"ppLineItems", &qryLineItems};
  rpt::TppReport ppJobCostProfit;

  int ServiceFlag = 0, ReportMode = 0, ReportType = 0;  // report type: 0 total costs, 1 unit costs
  std::string FixedJob;
  double PlannedQty = 1, ActualQty = 1;

  // Asks for total or unit costs; false on Cancel.
  virtual bool AskReportType(int& reportType);
  bool ConfirmUnitCosts();

 private:
  std::string JobFilter(const std::string& column) const;
  std::string CostClassFilter(bool stageCost);
  std::string StatusFilter(const std::string& column);
  void BindJobParams(db::TQuery& q) const;
  void OpenSelectedJobs();
  void OpenJobHeader();
  void BuildJobProfit();
  void AddJobProfitRow();
  void BuildCostSummary();
  void OpenStageCost(db::TQuery& q);
  void OpenLineItemDetail();
  void CalcCostRow(db::TDataSet& q, const char* estField, const char* actField);
  void BuildLayout();
  void ApplyCaptions();
  // The "% Variance" of a block's totals line for the job on the page.
  double TotalPercent(const std::map<std::string, std::pair<double, double>>& sums) const;
  std::map<std::string, std::pair<double, double>> summarySums_, routingSums_, lineSums_;
};

}  // namespace jobs
