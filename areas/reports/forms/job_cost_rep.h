#pragma once
// The job cost report: the ordered (estimated) and actual quantities and costs of job lines, job by job, with
// their variances in percent, for the jobs chosen by ranges of number, type, customer, project and dates and by
// status. The chosen criteria print in the footer.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace reports {

// 100 ÷ (planned ÷ actual) − 100, the variance of actual against planned in percent.
double PercentVariance(double planned, double actual);

class TfrmJobCostRep : public ui::TForm {
 public:
  explicit TfrmJobCostRep(ui::TComponent* owner = nullptr);
  ~TfrmJobCostRep() override;

  ui::TGroupBox* gbRanges;
  ui::TComboBox *ddcJobNO, *ddcJobNO2, *ddcJobType, *ddcJobType2, *ddcCust, *ddcCust2, *ddcProject, *ddcProject2,
      *ddcStatus;
  ui::TDateTimePicker *dddStart, *dddStart2, *dddEnd, *dddEnd2, *dddReq, *dddReq2;
  ui::TButton *btnOK, *btnCancel;

  db::TQuery qryJobs{"qryJobs"}, QryJobDetailbyTypes{"QryJobDetailbyTypes"};
  rpt::TppDBPipeline ppBDEJobHeader{"ppBDEJobHeader", &qryJobs},
      ppBDEJobDetailbyTypes{"ppBDEJobDetailbyTypes", &QryJobDetailbyTypes};
  rpt::TppReport ppDetJobCost;

  // The lines of the "Selection Criteria" memo of the last run.
  std::vector<std::string> CriteriaLines;
  bool Design = false;

  void FormCreate(const std::string& jobNo);
  void btnOKClick();
  void btnCancelClick() { Close(); }
  void FormClose();

  // Published handlers.
  void ppDetJobCostBeforePrint();
  void ppMemo1Print();
  void QryJobDetailbyTypesCalcFields(db::TDataSet& lines);
  double LineQtyVariance();   // ppVariable8
  double LineCostVariance();  // ppVariable9
  double JobTotalVariance();  // ppVariable1, of the job printing

 private:
  void BuildLayout();
  std::map<std::string, std::pair<double, double>> jobSums_;  // Σ EXTCOST, Σ ExtActCost by job
};

// Caption "Job " + the title word; modal.
void ShowJobCostReport(bool design, const std::string& jobNo, const std::string& titleWord);

}  // namespace reports
