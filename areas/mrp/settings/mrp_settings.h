#pragma once
// The company-wide MRP settings: MRPSETUP (rounding default, automatic lead days, item planning period) and
// CYCLETIME (the shop days between MRP runs), and the "MRP Defaults" screen that edits them.
#include "core/data/settings/one_row_settings_obj.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

class TMrpSettingsObj : public core::TOneRowSettingsObj {
 public:
  enum { colWnRound, colAutoCalcLeadDays };
  std::string GetTableName() const override { return "MRPSETUP"; }

 protected:
  void DefineColumns() override;
};

class TCycleTimeSettingsObj : public core::TOneRowSettingsObj {
 public:
  enum { colCycleTime };
  std::string GetTableName() const override { return "CYCLETIME"; }

 protected:
  void DefineColumns() override;
};

// The program-wide objects, created on first use; the Load functions read their row again.
TMrpSettingsObj& GetMrpSettingsObj();
TMrpSettingsObj& LoadMrpSettings();
TCycleTimeSettingsObj& LoadCycleTimeSettings();
// Frees both (before their database closes); the next use creates them again.
void FreeMrpSettings();

class TfrmMRPDefault : public coreui::TVyxForm {
 public:
  explicit TfrmMRPDefault(ui::TComponent* owner = nullptr);
  ~TfrmMRPDefault() override;

  void btnSaveClick();
  void btnCancelClick();
  void rbPlanningPeriodClick();
  void edtExtraDaysKeyPress(char32_t& key);

  db::TTable tblMRPSetup;
  ui::TGroupBox *gbRounding, *gbInterval, *gbPlanning;
  ui::TRadioButton *rbAutoSelect, *rbDoNotSelect, *rbReplenish, *rbReplenishExtra;
  ui::TLabel *lblDaysBetween, *lblExtraM, *lblExtraP;
  ui::TSpinEdit* seCycleTime;
  ui::TEdit *edtExtraM, *edtExtraP;
  ui::TButton *btnSave, *btnCancel;

 private:
  int storedCycleTime_ = 0;
};

void ShowMRPDefaults();

}  // namespace mrp
