#pragma once
// Profit over a date range: the jobs profit report, each job's price, cost and profit, with grand totals.
#include <map>
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace reports {

// A line's extended cost and price: on the actual basis by the actual quantity, else by the ordered one when no
// actual quantity is given. The cost takes the actual unit cost when it is above 0.
struct TJobLineProfit {
  base::Variant Cost;  // empty: no cost on the order basis
  double Price = 0;
};
TJobLineProfit JobLineProfit(db::TDataSet& line, bool actualBasis);

class TfrmNewJobsProfitRpt : public ui::TForm {
 public:
  explicit TfrmNewJobsProfitRpt(ui::TComponent* owner = nullptr);
  ~TfrmNewJobsProfitRpt() override;

  ui::TRadioButton *rbCreate, *rbStart, *rbFinish;
  ui::TDateTimePicker *dtFrom, *dtTo;
  ui::TCheckBox *cbNew, *cbQuoted, *cbFinished, *cbInvoiced, *cbClosed, *cbReleased;
  ui::TButton *BitBtnOK, *BitBtnCancel;

  db::TQuery qryJobs{"qryJobs"}, qryjobdetl{"qryjobdetl"};
  rpt::TppDBPipeline ppBDEPLJobs{"ppBDEPLJobs", &qryJobs}, ppBDEPLJobDetl{"ppBDEPLJobDetl", &qryjobdetl};
  rpt::TppReport ppReportNewJobsProfit;

  void BitBtnOKClick();
  void BitBtnCancelClick() { Close(); }
  void FormClose();
  void FormKeyDown(int& key, ui::TShiftState shift);

  // Set by the last run.
  std::string DateTypeCaption;
  double GrandPrice = 0, GrandCost = 0;
  struct TJobSums {
    double Price = 0, Cost = 0;
  };
  // The price and profit a job's line prints: a fixed price with its discount replaces the line sum.
  TJobSums PrintedJobSums(const std::string& jobNo) const;

 private:
  struct TJobFlags {
    bool Actual = false, Fixed = false;
    double FixedPrice = 0, FixedDisc = 0;
  };
  void BuildLayout();
  std::map<std::string, TJobFlags> flags_;
  std::map<std::string, TJobSums> sums_;
};

// As the order and job form opens it: modal, one at a time; with design the designer on the report.
void ShowJobsProfitReport(bool design);

}  // namespace reports
