#pragma once
// The printed master job schedule (mode 1: one line per open make job with its dates and the customer of the
// sales order it is pegged to) and job outputs schedule (mode 2: the job's primary output with its required,
// actual and remaining quantity), selected by job, customer, item, job type and status.
#include <memory>
#include <string>

#include "areas/jobs/reports/report_groups.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpCustLook;
class TFrmPopDrpItemMLookup;
}  // namespace coreui

namespace mrp {

// The NEW and RELEASED make jobs, whatever status boxes a make-job lookup would offer.
class TJobnoMJSCrit : public coreui::TLookupCriteriaOf<TJobnoMJSCrit, coreui::TMakeLookCrit> {
 public:
  void ClearSearchTexts() override;
  void AddContainsWhere() override;
  void AddWhere() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
};

class TfrmPopDrpJobnoMJSLook : public coreui::TFrmPopDrpMakeLook {
 public:
  using coreui::TFrmPopDrpMakeLook::TFrmPopDrpMakeLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TJobnoMJSCrit>(); }

 protected:
  void DefineStatusBoxes() override {}
};

class TfrmMasterJobSchedule : public coreui::TVyxForm {
 public:
  static constexpr int mdMasterJobs = 1, mdJobOutputs = 2;

  explicit TfrmMasterJobSchedule(ui::TComponent* owner = nullptr);
  ~TfrmMasterJobSchedule() override;
  // Opens the one screen (or brings it back) in the mode, its filters reset.
  static void ShowMasterJobSchedule(int mode);
  static TfrmMasterJobSchedule* Instance();

  void SetMode(int mode);
  int Mode() const { return mode_; }
  // False, after its message, when a selection is missing; else the report of the mode is printed.
  bool BitBtn1Click();
  // The statement of the mode with its filters; the parameters go into the query.
  std::string BuildQuery(db::TQuery& query);

  std::unique_ptr<jobs::TModeRadios> gbJobNo, gbCustomer, gbItem, gbJobType;
  std::unique_ptr<jobs::TRangeEdits> JobEdits, CustEdits, ItemEdits;
  std::unique_ptr<jobs::TCheckListPart> JobTypes;
  ui::TGroupBox *gbJobStatus, *gbSort;
  ui::TCheckBox *chkReleased, *chkNew;
  ui::TRadioButton *rbStartDate, *rbFinishDate, *rbRequiredDate, *rbJobNo, *rbItemId;
  ui::TButton *BitBtn1, *BitBtn2;
  TfrmPopDrpJobnoMJSLook *JobFromLookup, *JobThruLookup;
  coreui::TFrmPopDrpCustLook *CustFromLookup, *CustThruLookup;
  coreui::TFrmPopDrpItemMLookup *ItemFromLookup, *ItemThruLookup;

  db::TQuery qryMasterJob{"qryMasterJob"}, qryJobOutputs{"qryJobOutputs"};
  rpt::TppDBPipeline plMasterJob{"plMasterJob", &qryMasterJob}, plJobOutputs{"plJobOutputs", &qryJobOutputs};
  rpt::TppReport ppMasterJobSchedule, ppJobOutputSchedule;

 private:
  void BuildLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline, bool outputs);
  void SetSelectionTexts(rpt::TppReport& report);
  void ResetFilters();
  int mode_ = mdMasterJobs;
};

}  // namespace mrp
