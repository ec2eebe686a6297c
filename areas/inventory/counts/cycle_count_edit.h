#pragma once
// "Add / Edit Cycle Count Code": one cycle count code's entries, checked and returned to the caller, which
// writes the row.
#include "areas/items/master/item_records.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace inventory {

class TfrmCycleCountEditPopup : public coreui::TVyxForm {
 public:
  // Frequencies as STCYCLE_FREQ stores them.
  static constexpr int fqWeekly = 0, fqMonthly = 1, fqQuarterly = 2, fqYearly = 3, fqCustom = 4;

  explicit TfrmCycleCountEditPopup(ui::TComponent* owner = nullptr);

  // The entries of the code (0: a new one); Accepted only when "&Save" closed the dialog.
  static items::TCycleCountRec Execute(double cycleId);

  ui::TLabel *lblCycleCode, *lblDescription, *lblLastCountCaption, *lblLastCount, *lblNextCount, *lblDays;
  ui::TEdit *edtCycleCode, *edtDescription;
  ui::TDateTimePicker *dtpLastCount, *dtpNextCount;
  ui::TRadioGroup* rgFrequency;
  ui::TSpinEdit* edtDays;
  ui::TCheckBox* chxActive;
  ui::TButton *btnSave, *btnCancel;

  void LoadRecord(double cycleId);
  void SetFrequency(int frequency);
  int Frequency() const { return rgFrequency->ItemIndex(); }
  void edtDaysChange();
  // Raises EVyxError and keeps the dialog open when an entry is refused.
  void btnSaveClick();
  const items::TCycleCountRec& Result() const { return rec_; }

 private:
  void ProposeNextCount();
  items::TCycleCountRec rec_;
  std::string loadedCode_;
  bool loading_ = false;
};

}  // namespace inventory
