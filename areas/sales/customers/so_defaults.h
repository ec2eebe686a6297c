#pragma once
// "SO Required Dates": the three numbers of shop days from which sales-order dates are proposed (SETUP
// SO_MTODAYS, SO_BTODAYS, SO_PROMISEDAYS). Save is offered only while a value differs from the one loaded.
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace sales {

class TfrmSalesOrderDefaults : public coreui::TVyxForm {
 public:
  explicit TfrmSalesOrderDefaults(ui::TComponent *owner = nullptr);
  void LoadSettings();
  void UpdateSaveButton();
  void btnSaveClick();
  ui::TSpinEdit *speMTODays, *speBTODays, *spePromiseDays;
  ui::TButton *btnSave, *btnCancel;

 private:
  int loadedMTO_ = 0, loadedBTO_ = 0, loadedPromise_ = 0;
};

void ShowSalesOrderDefaults();

}  // namespace sales
