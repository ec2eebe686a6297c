#pragma once
// "Resource Planner Setup": the one row of the resource planner's settings (SETUPPLAN): the active hours of a
// day, the default scale, the job statuses shown at first and how planning items are headed. A company
// without the row gets one with the defaults.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/table.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace mrp {

class TfrmPlannerSetup : public coreui::TVyxForm {
 public:
  explicit TfrmPlannerSetup(ui::TComponent* owner = nullptr);
  ~TfrmPlannerSetup() override;
  // Shows the screen modally and frees it.
  static void ShowPlannerSetup();
  // The times a day's active hours may start and end at: 00:15 to 23:45 by quarter hours.
  static const std::vector<std::string>& QuarterHours();

  void btnOKClick();
  void btnCancelClick();

  db::TTable tblSetupPlan;
  db::TDataSource dsSetupPlan;
  ui::TDBComboBox *cbStartTime, *cbEndTime, *cbPlanScale, *cbItemHeading;
  ui::TDBEdit *edtDailyMins, *edtViewInterval;
  ui::TDBCheckBox *chkNew, *chkQuoted, *chkOrdered, *chkReleased, *chkFinished, *chkInvoiced, *chkShowOverDue,
      *chkCanEditJobDets;
  ui::TButton *btnOK, *btnCancel;

 private:
  void CheckBeforePost();
};

}  // namespace mrp
