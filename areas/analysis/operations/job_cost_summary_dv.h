#pragma once
// "Closed Job Cost Summary": the actual costs of finished and closed make jobs from labour, stock issued,
// other inputs, subcontract lines and receipts, against their estimate, per job in totals or per unit made.
// The view's query first collects one TEMP_RPT_JOBCOST row per job and cost source under a number of the
// view's own; the rows go when the grid closes.
#include <string>

#include "areas/analysis/operations/job_dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

class TfrmJobCostSummaryDataView : public coreui::TVyxForm {
 public:
  explicit TfrmJobCostSummaryDataView(ui::TComponent* owner = nullptr);
  static void ShowJobCostSummaryDataView();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void RadioButtonClick() { UpdateCriteriaVisibility(); }
  void gbDateEnter();
  void gbDateExit();
  void gbItemEnter();
  void gbItemExit();
  void chkExclCustomClick() { RefillLists(); }
  void chkStatusChange() { RefillLists(); }
  bool ValidateCriteria();
  void BuildQuery(coreui::TDVSQL& sql);

  // The statement that collects the rows of one view, before its date parameters.
  std::string CollectSql(coreui::TDVSessionList& sessions);
  double ViewNumber() const { return viewNo_; }

  coreui::TDVDateGroup Date;
  coreui::TDVValueGroup Output, Job;
  ui::TRadioButton *rbTotCost = nullptr, *rbUnitCost = nullptr;
  ui::TCheckBox* chkExclCustom = nullptr;
  ui::TCheckBox *chkClosed = nullptr, *chkFinished = nullptr;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  TJobDVList OutputList, JobList;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  void RefillLists();
  void LoadOutputList();
  void LoadJobList();
  std::string JobCondition() const;
  void Collect(const std::string& sql);
  double viewNo_ = 0;
  std::string outputText_, dateText_;
};

}  // namespace analysis
