#include "areas/mrp/settings/mrp_settings.h"

#include <cmath>
#include <memory>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/typed_number.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

std::unique_ptr<TMrpSettingsObj>& MrpSettings() {
  static std::unique_ptr<TMrpSettingsObj> instance;
  return instance;
}
std::unique_ptr<TCycleTimeSettingsObj>& CycleTimeSettings() {
  static std::unique_ptr<TCycleTimeSettingsObj> instance;
  return instance;
}

ui::TRadioButton* AddRadio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                           const std::string& caption, int left, int top) {
  auto* radio = shell::PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, 220, 20);
  radio->SetCaption(caption);
  return radio;
}

int WholeDays(const ui::TEdit& edit) {
  return static_cast<int>(std::lround(core::ReadTypedNumber(edit.Text())));
}

}  // namespace

void TMrpSettingsObj::DefineColumns() {
  DefineColumnAt(colWnRound, "WNROUND", std::string("T"));
  DefineColumnAt(colAutoCalcLeadDays, "MRPSETUP_AUTOCALCLEADDAYS", std::string("F"));
}

void TCycleTimeSettingsObj::DefineColumns() { DefineColumnAt(colCycleTime, "CYCLETIME", 7); }

TMrpSettingsObj& GetMrpSettingsObj() {
  core::CreateSettingsInstance(MrpSettings());
  return *MrpSettings();
}

TMrpSettingsObj& LoadMrpSettings() {
  if (!core::CreateSettingsInstance(MrpSettings())) MrpSettings()->Load();
  return *MrpSettings();
}

TCycleTimeSettingsObj& LoadCycleTimeSettings() {
  if (!core::CreateSettingsInstance(CycleTimeSettings())) CycleTimeSettings()->Load();
  return *CycleTimeSettings();
}

void FreeMrpSettings() {
  MrpSettings().reset();
  CycleTimeSettings().reset();
}

TfrmMRPDefault::TfrmMRPDefault(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPDefault");
  SetCaption("MRP Defaults");
  SetBounds(0, 0, 420, 330);
  gbRounding = shell::PlaceControl<ui::TGroupBox>(this, this, "gbRounding", 8, 8, 396, 56);
  gbRounding->SetCaption("  Job/PO Rounding  ");
  rbAutoSelect = AddRadio(this, gbRounding, "rbAutoSelect", "Auto-Select", 16, 24);
  rbDoNotSelect = AddRadio(this, gbRounding, "rbDoNotSelect", "Do not Select", 200, 24);
  gbInterval = shell::PlaceControl<ui::TGroupBox>(this, this, "gbInterval", 8, 72, 396, 56);
  gbInterval->SetCaption("  MRP Interval  ");
  lblDaysBetween = coreui::MakeLabel(this, gbInterval, "lblDaysBetween", "Days between MRP Runs", 16, 26, 160);
  seCycleTime = shell::PlaceControl<ui::TSpinEdit>(this, gbInterval, "seCycleTime", 200, 22, 60, 22);
  seCycleTime->MinValue = 1;
  seCycleTime->MaxValue = 7;
  gbPlanning = shell::PlaceControl<ui::TGroupBox>(this, this, "gbPlanning", 8, 136, 396, 140);
  gbPlanning->SetCaption("  Item Planning Period  ");
  rbReplenish = AddRadio(this, gbPlanning, "rbReplenish", "Replenish Time (Recommended)", 16, 24);
  rbReplenishExtra = AddRadio(this, gbPlanning, "rbReplenishExtra", "Replenish Time + Extra Days", 16, 48);
  lblExtraM = coreui::MakeLabel(this, gbPlanning, "lblExtraM", "Extra Days for Lower Level M Items", 32, 80, 220);
  edtExtraM = shell::PlaceControl<ui::TEdit>(this, gbPlanning, "edtExtraM", 260, 76, 60, 22);
  lblExtraP = coreui::MakeLabel(this, gbPlanning, "lblExtraP", "Extra Days for P Items", 32, 108, 220);
  edtExtraP = shell::PlaceControl<ui::TEdit>(this, gbPlanning, "edtExtraP", 260, 104, 60, 22);
  for (ui::TEdit* edit : {edtExtraM, edtExtraP}) {
    edit->SetMaxLength(3);
    edit->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtExtraDaysKeyPress(key); };
  }
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 228, 288, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 320, 288, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  tblMRPSetup.DatabaseName = "JOBDATA2";
  tblMRPSetup.TableName = "MRPSETUP";
  tblMRPSetup.IndexFieldNames = "MRPSETUP_ID";
  tblMRPSetup.Open();
  if (tblMRPSetup.IsEmpty()) {
    tblMRPSetup.Append();
    tblMRPSetup.FieldByName("MRPSETUP_ID").SetAsInteger(1);
    tblMRPSetup.FieldByName("WNROUND").SetAsString("F");
    tblMRPSetup.FieldByName("MRPSETUP_AUTOCALCLEADDAYS").SetAsString("T");
    tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_ON").SetAsInteger(0);
    tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_M").SetAsInteger(0);
    tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_P").SetAsInteger(0);
    tblMRPSetup.Post();
  }
  const std::string round = tblMRPSetup.FieldByName("WNROUND").AsString();
  rbAutoSelect->SetChecked(round == "T");
  rbDoNotSelect->SetChecked(round == "F");
  storedCycleTime_ = LoadCycleTimeSettings().GetColumnInteger(TCycleTimeSettingsObj::colCycleTime);
  seCycleTime->SetValue(storedCycleTime_);
  const db::TField& extraOn = tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_ON");
  (extraOn.IsNull() || extraOn.AsInteger() == 0 ? rbReplenish : rbReplenishExtra)->SetChecked(true);
  const auto days = [this](const char* column) {
    const db::TField& f = tblMRPSetup.FieldByName(column);
    return f.IsNull() ? std::string("0") : std::to_string(f.AsInteger());
  };
  edtExtraM->SetText(days("MRPSETUP_EXTRADAYS_M"));
  edtExtraP->SetText(days("MRPSETUP_EXTRADAYS_P"));
  rbReplenish->OnClick = [this](ui::TComponent*) { rbPlanningPeriodClick(); };
  rbReplenishExtra->OnClick = [this](ui::TComponent*) { rbPlanningPeriodClick(); };
  rbPlanningPeriodClick();
}

TfrmMRPDefault::~TfrmMRPDefault() {
  if (tblMRPSetup.Active()) {
    if (tblMRPSetup.IsEditing()) tblMRPSetup.Cancel();
    tblMRPSetup.Close();
  }
}

void TfrmMRPDefault::rbPlanningPeriodClick() {
  const bool extra = rbReplenishExtra->Checked();
  for (ui::TControl* control : std::initializer_list<ui::TControl*>{lblExtraM, edtExtraM, lblExtraP, edtExtraP})
    control->SetVisible(extra);
}

void TfrmMRPDefault::edtExtraDaysKeyPress(char32_t& key) {
  if (key != U'\b' && (key < U'0' || key > U'9')) key = 0;
}

void TfrmMRPDefault::btnSaveClick() {
  if (!tblMRPSetup.IsEditing()) tblMRPSetup.Edit();
  tblMRPSetup.FieldByName("WNROUND").SetAsString(rbAutoSelect->Checked() ? "T" : "F");
  const bool extra = !rbReplenish->Checked();
  tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_ON").SetAsInteger(extra ? 1 : 0);
  tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_M").SetAsInteger(extra ? WholeDays(*edtExtraM) : 0);
  tblMRPSetup.FieldByName("MRPSETUP_EXTRADAYS_P").SetAsInteger(extra ? WholeDays(*edtExtraP) : 0);
  tblMRPSetup.Post();
  if (seCycleTime->IntValue() != storedCycleTime_) {
    TCycleTimeSettingsObj& cycle = LoadCycleTimeSettings();
    cycle.SetColumnInteger(TCycleTimeSettingsObj::colCycleTime, seCycleTime->IntValue());
    cycle.Save();
    storedCycleTime_ = seCycleTime->IntValue();
  }
  Close();
}

void TfrmMRPDefault::btnCancelClick() {
  if (tblMRPSetup.IsEditing()) tblMRPSetup.Cancel();
  Close();
}

void ShowMRPDefaults() {
  auto* form = ui::Create<TfrmMRPDefault>(&ui::Application());
  try {
    form->ShowModal();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
}

}  // namespace mrp
