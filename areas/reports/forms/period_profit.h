#pragma once
// Profit over a date range: the jobs profit report, each job's price, cost and profit, with grand totals; and
// the business profit report, per day the income of customer invoices or payments beside the supplier expenses.
#include <map>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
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

// Empties the connection's EXPSUM and fills it with the days of the period: the expenses of supplier invoices
// (by invoice date, or by the day they were paid in full), asset purchases left out, then the income of
// customer invoices (by invoice date) or of payments (by payment date). Committed when it ends.
void FillBusinessProfit(db::TDatabase& database, bool paymentBasis, base::TDateTime from, base::TDateTime to);

class TfrmNewBusinessProtRpt : public ui::TForm {
 public:
  explicit TfrmNewBusinessProtRpt(ui::TComponent* owner = nullptr);
  ~TfrmNewBusinessProtRpt() override;

  ui::TDateTimePicker *dtFrom, *dtTo;
  ui::TRadioGroup* rgBasis;  // "Invoice Date" (0) or "Payment Date" (1)
  ui::TButton *BitBtnOk, *BitBtnCancel;

  db::TQuery qryExpsum{"qryExpsum"};
  rpt::TppDBPipeline ppBDEPLExpenSum{"ppBDEPLExpenSum", &qryExpsum};
  rpt::TppReport ppReportNewBusinessProfitRpt;

  void BitBtnOkClick();
  void BitBtnCancelClick() { Close(); }
  void FormClose() { qryExpsum.Close(); }
  void FormKeyDown(int& key, ui::TShiftState shift);
  std::string BasisText() const { return rgBasis->ItemIndex() == 1 ? "Payment Date" : "Invoice Date"; }

 private:
  void BuildLayout();
};

void ShowBusinessProfitReport(bool design);

}  // namespace reports
