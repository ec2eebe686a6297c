/*
 * Builds a settings dialog in code, fills its controls from the inventory and decimal settings,
 * and writes them back on saving. The constructor creates the controls and wires their events, the
 * settings hook fills them through LoadControls, and the before-save hook collects them through
 * StoreControls. User edits reach MarkChanged, which keeps the two buttons in step with whether
 * there is something to save. The loading_ flag is shared by the load, the store and the edit
 * handler, so that values set by code don't count as edits.
 */
#include "areas/inventory/entry/inventory_defaults.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/ui/model/application.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/screens/control_makers.h"

namespace inventory {

namespace {

// Left 8 and width 384 end at 392, which leaves the same margin of 8 on the right of the 400 wide
// client area.
ui::TGroupBox* DefaultsGroup(ui::TForm* form, const std::string& name, const std::string& caption, int top,
                             int height) {
  auto* g = shell::PlaceControl<ui::TGroupBox>(form, form, name, 8, top, 384, height);
  g->SetCaption(caption);
  return g;
}

// Editors start at 200, clear of the labels, which begin at 12 and are 180 wide in the rows that
// hold an editor. The limits come from the settings classes, so the control and the stored value
// share one range.
ui::TSpinEdit* DefaultsSpin(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int top, int width,
                            double minimum, double maximum) {
  auto* s = shell::PlaceControl<ui::TSpinEdit>(form, parent, name, 200, top, width, 22);
  s->MinValue = minimum;
  s->MaxValue = maximum;
  return s;
}

ui::TButtonEdit* LocationEdit(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int top) {
  auto* e = shell::PlaceControl<ui::TButtonEdit>(form, parent, name, 200, top, 120, 22);
  e->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"});
  return e;
}

}  // namespace

// The vertical layout is fixed by hand: each group starts 4 below the end of the one before, for
// example 80 + 146 = 226 and the next top is 230. The last group ends at 284 + 92 = 376, above the
// buttons at 386, so making a group taller means moving everything under it and the client height.
TFrmInventoryDefaults::TFrmInventoryDefaults(ui::TComponent* owner) : coreui::TOneRowSettingsForm(owner) {
  SetName("FrmInventoryDefaults");
  SetCaption("Inventory Defaults");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(420);

  gbxDecimals = DefaultsGroup(this, "gbxDecimals", " Decimal Settings ", 4, 72);
  coreui::MakeLabel(this, gbxDecimals, "lblUnitCostDeci", "Unit Cost Decimals", 12, 22, 180);
  spnUnitCostDeci = DefaultsSpin(this, gbxDecimals, "spnUnitCostDeci", 18, 60,
                                 core::TDecimalSettingsObj::MinUnitCostDecimals,
                                 core::TDecimalSettingsObj::MaxUnitCostDecimals);
  coreui::MakeLabel(this, gbxDecimals, "lblUnitPriceDeci", "Unit Price Decimals", 12, 46, 180);
  spnUnitPriceDeci = DefaultsSpin(this, gbxDecimals, "spnUnitPriceDeci", 42, 60,
                                  core::TDecimalSettingsObj::MinUnitPriceDecimals,
                                  core::TDecimalSettingsObj::MaxUnitPriceDecimals);

  gbxItems = DefaultsGroup(this, "gbxItems", " Stock Items Defaults ", 80, 146);
  coreui::MakeLabel(this, gbxItems, "lblItemUM", "Unit of Measure (UM)", 12, 22, 180);
  edtItemUM = shell::PlaceControl<ui::TEdit>(this, gbxItems, "edtItemUM", 200, 18, 80, 22);
  coreui::MakeLabel(this, gbxItems, "lblItemMorP", "Manufactured(M) or Purchased(P)", 12, 46, 180);
  cbxItemMorP = shell::PlaceControl<ui::TComboBox>(this, gbxItems, "cbxItemMorP", 200, 42, 50, 22);
  // A pure drop-down list takes no typed text, so the value is M, P or no selection.
  cbxItemMorP->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxItemMorP->Items().Add("M");
  cbxItemMorP->Items().Add("P");
  coreui::MakeLabel(this, gbxItems, "lblReceipt", "Receipt Location", 12, 70, 180);
  edtReceipt = LocationEdit(this, gbxItems, "edtReceipt", 66);
  coreui::MakeLabel(this, gbxItems, "lblPrimary", "Primary Location", 12, 94, 180);
  edtPrimary = LocationEdit(this, gbxItems, "edtPrimary", 90);
  coreui::MakeLabel(this, gbxItems, "lblMaxSortRecs", "Max Records for List Sorting", 12, 118, 180);
  edtMaxSortRecs = DefaultsSpin(this, gbxItems, "edtMaxSortRecs", 114, 100, core::TInventorySettingsObj::MinSortRecs,
                                core::TInventorySettingsObj::MaxSortRecs);
  edtMaxSortRecs->Increment = 100;

  gbxDescriptors = DefaultsGroup(this, "gbxDescriptors", " Descriptor Defaults ", 230, 50);
  coreui::MakeLabel(this, gbxDescriptors, "lblDescriptorUM", "Unit of Measure (UM)", 12, 22, 180);
  edtDescriptorUM = shell::PlaceControl<ui::TEdit>(this, gbxDescriptors, "edtDescriptorUM", 200, 18, 80, 22);

  // The doubled ampersand shows as a single one; a lone ampersand would mark a shortcut letter.
  gbxPicking = DefaultsGroup(this, "gbxPicking", " Picking && Issues ", 284, 92);
  coreui::MakeLabel(this, gbxPicking, "lblMultiple", "When Stock is in Multiple Locations", 12, 20, 250);
  rbtNoPrimPrefill = shell::PlaceControl<ui::TRadioButton>(this, gbxPicking, "rbtNoPrimPrefill", 24, 42, 250, 20);
  rbtNoPrimPrefill->SetCaption("Require &Location Selection");
  rbtPrimaryPrefill = shell::PlaceControl<ui::TRadioButton>(this, gbxPicking, "rbtPrimaryPrefill", 24, 64, 250, 20);
  rbtPrimaryPrefill->SetCaption("&Pre-Fill from Primary Location");

  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 216, 386);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Close", "", 308, 386);
  btnSave->SetEnabled(false);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  // One lookup serves both location fields; the field being filled is passed along with each call.
  locLookup_ = ui::Create<coreui::TFrmPopDrpLocationLook>(this);
  // One handler is shared by every input. It is attached only after the controls have been set up,
  // so the setup above can't reach it.
  auto changed = [this](ui::TComponent*) { EditChange(); };
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{
           spnUnitCostDeci, spnUnitPriceDeci, edtMaxSortRecs, edtItemUM, edtDescriptorUM, edtReceipt, edtPrimary})
    e->OnChange = changed;
  cbxItemMorP->OnChange = changed;
  cbxItemMorP->OnSelect = changed;
  rbtNoPrimPrefill->OnClick = changed;
  rbtPrimaryPrefill->OnClick = changed;
  edtReceipt->OnButtonClick = [this](ui::TComponent*, int) { edtReceiptButtonClick(); };
  edtPrimary->OnButtonClick = [this](ui::TComponent*, int) { edtPrimaryButtonClick(); };
}

TFrmInventoryDefaults::~TFrmInventoryDefaults() = default;

// The only place that sets the button state: with changes Save is enabled and the other button
// reads Cancel, without them it reads Close.
void TFrmInventoryDefaults::MarkChanged(bool changed) {
  btnSave->SetEnabled(changed);
  btnCancel->SetCaption(changed ? "&Cancel" : "&Close");
}

// Fills the controls with loading_ set, because the assignments can fire the change handlers. The
// final MarkChanged bypasses that guard and takes the state from the settings object itself.
void TFrmInventoryDefaults::LoadControls() {
  loading_ = true;
  core::TInventorySettingsObj& settings = core::GetInventorySettingsLoaded();
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  spnUnitCostDeci->SetValue(decimals.GetUnitCostDecimals());
  spnUnitPriceDeci->SetValue(decimals.GetUnitPriceDecimals());
  edtMaxSortRecs->SetValue(settings.MaxSortRecords());
  edtItemUM->SetText(settings.ItemUM());
  edtReceipt->SetText(settings.ReceiptLocation());
  edtPrimary->SetText(settings.PrimaryLocation());
  edtDescriptorUM->SetText(settings.DescriptorUM());
  cbxItemMorP->SetItemIndex(cbxItemMorP->Items().IndexOf(settings.ItemMorP()));
  (settings.IssPrimPrefill() ? rbtPrimaryPrefill : rbtNoPrimPrefill)->SetChecked(true);
  loading_ = false;
  MarkChanged(settings.IsChanged);
}

// Decimals are written by their own Save here, while the inventory values are only put into the
// settings object, the same one GetSettingsObj hands to the base form.
void TFrmInventoryDefaults::StoreControls() {
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  const int cost = spnUnitCostDeci->IntValue(), price = spnUnitPriceDeci->IntValue();
  // Either difference writes both values with one Save; if cost goes from 2 to 3 and price stays
  // at 2, both are set again. With no difference nothing is saved.
  if (cost != decimals.GetUnitCostDecimals() || price != decimals.GetUnitPriceDecimals()) {
    decimals.SetUnitCostDecimals(cost);
    decimals.SetUnitPriceDecimals(price);
    decimals.Save();
  }
  core::TInventorySettingsObj& settings = core::GetInventorySettings();
  using S = core::TInventorySettingsObj;
  settings.SetColumnString(S::colItemUM, edtItemUM->Text());
  // No selection is stored as an empty string, since index -1 can't be used to read the list.
  settings.SetColumnString(S::colItemMorP, cbxItemMorP->ItemIndex() >= 0 ? cbxItemMorP->Items()[cbxItemMorP->ItemIndex()]
                                                                        : std::string());
  settings.SetColumnString(S::colLocationR, edtReceipt->Text());
  settings.SetColumnString(S::colLocationI, edtPrimary->Text());
  settings.SetColumnString(S::colDescriptorUM, edtDescriptorUM->Text());
  settings.SetColumnBoolean(S::colIssPrimPrefill, rbtPrimaryPrefill->Checked());
  // The clamped number is shown again as well as stored, so the field and the setting agree;
  // loading_ keeps that write-back from counting as an edit.
  const int records = S::ClampSortRecords(edtMaxSortRecs->IntValue());
  loading_ = true;
  edtMaxSortRecs->SetValue(records);
  loading_ = false;
  settings.SetColumnInteger(S::colMaxSortRec, records);
  MarkChanged(settings.IsChanged);
}

void TFrmInventoryDefaults::EditChange() {
  if (!loading_) MarkChanged(true);
}

void TFrmInventoryDefaults::btnSaveClick() {
  // A failed save returns early, so the changes aren't marked as saved.
  if (!SaveSettings()) return;
  MarkChanged(false);
}

void TFrmInventoryDefaults::LocationButtonClick(ui::TButtonEdit* edit) {
  // Only result 1 counts as a pick; any other result leaves the field alone. The cast relies on
  // locLookup_ having been created as the location lookup.
  locLookup_->DropDownSearch(*edit, edit->Text(), [this, edit](coreui::TFrmPopDrpSQLLookup& look, uint8_t result) {
    if (result == 1) LocationChosen(edit, static_cast<coreui::TFrmPopDrpLocationLook&>(look).GetLocationId());
  });
}

// An empty pick or the location already shown changes nothing and leaves the buttons as they are.
void TFrmInventoryDefaults::LocationChosen(ui::TButtonEdit* edit, const std::string& location) {
  if (location.empty() || location == edit->Text()) return;
  edit->SetText(location);
  MarkChanged(true);
}

// Owned by the main window, unlike the other defaults dialogs, so that it stays over it.
void ShowInventoryDefaults() { coreui::ShowSettingsDialog<TFrmInventoryDefaults>(ui::Application().MainForm()); }

}  // namespace inventory
