#pragma once
// "Total Job Hours": the labour booked against jobs, summed per day, sequence, work centre, machine, process
// and hours type ("Summary") or line by line with job, primary output and worker ("Detail"). The output and
// work-centre pick lists come from the screen's own statements over the labour entries of the dates.
#include <string>

#include "areas/analysis/operations/job_dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

class TfrmJobProductionHoursDataView : public coreui::TVyxForm {
 public:
  explicit TfrmJobProductionHoursDataView(ui::TComponent* owner = nullptr);
  static void ShowJobProductionHoursDataView();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void RadioButtonClick() { UpdateCriteriaVisibility(); }
  void gbDateEnter() { dateText_ = JobDVDateText(Date); }
  void gbDateExit();
  void gbItemEnter() { outputText_ = JobDVSelectionText(Output); }
  void gbItemExit();
  bool ValidateCriteria();
  void BuildSummaryQuery(coreui::TDVSQL& sql);
  void BuildDetailQuery(coreui::TDVSQL& sql);
  void LoadOutputList();
  void LoadWorkCenterList();

  coreui::TDVDateGroup Date;
  coreui::TDVValueGroup Output, WC;
  ui::TRadioButton *rbHeader = nullptr, *rbDetail = nullptr;
  ui::TCheckBox* chkInclSequence = nullptr;
  ui::TCheckBox *chkStandard = nullptr, *chkActual = nullptr;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  TJobDVList OutputList, WCList;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  // The date condition on LE.WORKDATE with its parameter names; empty under "All".
  std::string DateCondition() const;
  void BindDates(coreui::TDVSQL& sql) const;
  // The work-centre, date and hours-type conditions both views share.
  void AddSharedWhere(coreui::TDVSQL& sql);
  std::string dateText_, outputText_;
};

}  // namespace analysis
