#pragma once
// "Inventory Defaults": the inventory columns of SYSTEMDEF (what new stock items and descriptors start with,
// the default locations, how issues of spread stock pre-fill, the sort limit of item lists) with the
// unit-cost and unit-price decimals of the company, which it saves at once when they change.
#include "core/data/settings/inventory_settings_obj.h"
#include "core/ui/dialogs/one_row_settings_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpLocationLook;
}

namespace inventory {

class TFrmInventoryDefaults : public coreui::TOneRowSettingsForm {
 public:
  explicit TFrmInventoryDefaults(ui::TComponent* owner = nullptr);
  ~TFrmInventoryDefaults() override;
  std::string ClassName() const override { return "TFrmInventoryDefaults"; }

  static coreui::TSettingsClass GetSettingsClass() { return coreui::SettingsClassOf<core::TInventorySettingsObj>(); }
  static coreui::TSettingsFormClass GetFormClass() { return coreui::SettingsFormClassOf<TFrmInventoryDefaults>(); }
  core::TOneRowSettingsObj& GetSettingsObj() override { return core::GetInventorySettings(); }

  ui::TGroupBox *gbxDecimals, *gbxItems, *gbxDescriptors, *gbxPicking;
  ui::TSpinEdit *spnUnitCostDeci, *spnUnitPriceDeci, *edtMaxSortRecs;
  ui::TEdit *edtItemUM, *edtDescriptorUM;
  ui::TComboBox* cbxItemMorP;
  ui::TButtonEdit *edtReceipt, *edtPrimary;
  ui::TRadioButton *rbtNoPrimPrefill, *rbtPrimaryPrefill;
  ui::TButton *btnSave, *btnCancel;
  coreui::TFrmPopDrpLocationLook* LocationLookup() const { return locLookup_; }

  void LoadControls();
  void StoreControls();
  void EditChange();
  void btnSaveClick();
  void btnCancelClick() { Close(); }
  void edtReceiptButtonClick() { LocationButtonClick(edtReceipt); }
  void edtPrimaryButtonClick() { LocationButtonClick(edtPrimary); }
  // What a confirmed location pick does to the field.
  void LocationChosen(ui::TButtonEdit* edit, const std::string& location);

 protected:
  void SettingsHooked() override { LoadControls(); }
  void BeforeSaveSettings() override { StoreControls(); }

 private:
  void LocationButtonClick(ui::TButtonEdit* edit);
  void MarkChanged(bool changed);
  coreui::TFrmPopDrpLocationLook* locLookup_ = nullptr;
  bool loading_ = false;
};

// The dialog, modal.
void ShowInventoryDefaults();

}  // namespace inventory
