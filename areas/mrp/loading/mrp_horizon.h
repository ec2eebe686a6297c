#pragma once
// "MRP Setup": the resource planner's MRP defaults in SETUP, the horizon in days and the order policy
// ("Re-Order Point Control" until one is chosen).
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"

namespace mrp {

class TfrmMRPHorizon : public coreui::TVyxForm {
 public:
  explicit TfrmMRPHorizon(ui::TComponent* owner = nullptr);
  ~TfrmMRPHorizon() override;
  // Shows the screen modally and frees it; its modal result.
  static ui::TModalResult ShowMRPHorizon();

  void btnOKClick();
  void btnCancelClick();

  db::TQuery qrySetup;
  db::TDataSource dsSetup;
  ui::TDBEdit* edtHorizon;
  ui::TDBComboBox* cbOrderPolicy;
  ui::TButton *btnOK, *btnCancel;
};

}  // namespace mrp
