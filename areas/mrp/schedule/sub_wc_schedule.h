#pragma once
// The printed subcontractor schedule: per outside work centre the open routing sequences of jobs that go to a
// subcontractor, with the supplier and the subcontract purchase order of each.
#include <memory>
#include <string>

#include "areas/jobs/reports/report_groups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

class TfrmSubWorkCenterSchedule : public coreui::TVyxForm {
 public:
  explicit TfrmSubWorkCenterSchedule(ui::TComponent* owner = nullptr);
  ~TfrmSubWorkCenterSchedule() override;
  // Opens the one screen, or restores the open one and brings it to the front.
  static void ShowSubcontractorSchedule();
  static TfrmSubWorkCenterSchedule* Instance();

  // Builds and opens the query and prints ppSubWorkCenterSchedule.
  void BitBtn1Click();
  std::string BuildQuery();
  // The query lookup of the outside work centres into the work-centre edit.
  void cbWorkCenterDblClick();

  std::unique_ptr<jobs::TModeRadios> gbWorkCenter, gbJobStatus;
  std::unique_ptr<jobs::TCheckListPart> WorkCenters, JobStatuses;
  ui::TComboBox* cbWorkCenter;
  ui::TGroupBox* gbSort;
  ui::TRadioButton *rbJobStart, *rbJobFinish;
  ui::TButton *BitBtn1, *BitBtn2;

  db::TQuery qrySchedule{"qrySchedule"};
  rpt::TppDBPipeline plSchedule{"plSchedule", &qrySchedule};
  rpt::TppReport ppSubWorkCenterSchedule;

 private:
  void BuildLayout();
};

}  // namespace mrp
