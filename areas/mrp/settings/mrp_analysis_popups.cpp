/*
 * Runs two modal dialogs, each through a static Execute that creates the form, fills it, shows it
 * and returns a result record by value. The edit dialog loads a code or sets defaults for a new
 * one, and its save handler checks the entries before it fills the record. While controls are
 * filled from code, the loading_ flag keeps their handlers from replacing the next date. The
 * search dialog swaps an item box for two item-kind buttons as the option changes, and remembers
 * the last option shown to know when to clear the item. Cancelling either dialog leaves its record
 * at the defaults.
 */
#include "areas/mrp/settings/mrp_analysis_popups.h"

#include "areas/items/master/item_utils.h"
#include "areas/mrp/settings/mrp_analysis_texts.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace mrp {

// ---- "Add / Edit MRP Analysis Code"

TfrmMRPAnalysisEditPopup::TfrmMRPAnalysisEditPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPAnalysisEditPopup");
  SetCaption("Add / Edit MRP Analysis Code");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetClientWidth(440);
  SetClientHeight(330);
  auto edit = [this](const std::string& name, int top, int width, int maxLength) {
    auto* e = shell::PlaceControl<ui::TEdit>(this, this, name, 120, top, width, 24);
    e->SetMaxLength(maxLength);
    return e;
  };
  coreui::MakeLabel(this, this, "lblCode", "Analysis Code", 8, 12, 110);
  edtCode = edit("edtCode", 8, 220, 30);
  coreui::MakeLabel(this, this, "lblDescription", "Description", 8, 42, 110);
  edtDescription = edit("edtDescription", 38, 310, 60);
  rgItemType = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgItemType", 8, 70, 424, 46);
  rgItemType->SetCaption(" Item Type ");
  rgItemType->Columns = 2;
  for (const char* kind : {"Manufactured", "Purchased"}) rgItemType->Items().Add(kind);
  rgFrequency = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgFrequency", 8, 122, 270, 120);
  rgFrequency->SetCaption(" Frequency ");
  rgFrequency->Columns = 2;
  // The captions go in by rising fq value, so the group's ItemIndex is the frequency itself and
  // Frequency() needs no mapping.
  for (int f = fqWeekly; f <= fqCustom; ++f) rgFrequency->Items().Add(FrequencyText(f));
  // The item type shares the frequency's handler: either choice proposes the next date again.
  for (ui::TRadioGroup* group : {rgFrequency, rgItemType})
    group->OnClick = [this](ui::TComponent*) {
      // SetFrequency also resets the days box, so a switch from Custom with 45 days to Monthly
      // puts the days to 0 before the date is proposed.
      if (!loading_) SetFrequency(Frequency());
    };
  lblDays = coreui::MakeLabel(this, this, "lblDays", "Days", 290, 202, 40);
  edtDays = shell::PlaceControl<ui::TSpinEdit>(this, this, "edtDays", 330, 198, 80, 24);
  edtDays->MaxValue = 999;
  edtDays->OnChange = [this](ui::TComponent*) {
    if (!loading_) ProposeNextDate();
  };
  coreui::MakeLabel(this, this, "lblLastDateCaption", "Last Analysis", 8, 256, 110);
  lblLastDate = coreui::MakeLabel(this, this, "lblLastDate", "none", 120, 256, 200);
  // This label and the picker below share one place. A new code shows the picker, while LoadRecord
  // swaps in the label for an existing code, whose last date is not edited here.
  lblLastDate->SetVisible(false);
  dtpLastDate = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpLastDate", 120, 252, 120, 24);
  dtpLastDate->SetNull();
  coreui::MakeLabel(this, this, "lblNextDate", "Next Analysis", 8, 286, 110);
  dtpNextDate = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpNextDate", 120, 282, 120, 24);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 260, 296, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 348, 296, 80);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

items::TMRPSetAnRec TfrmMRPAnalysisEditPopup::Execute(double codeId) {
  // The owner handle frees the dialog on return, after the result has been copied out. When
  // LoadRecord fails, the dialog is not shown and the result is still the empty one.
  ui::TOwned<TfrmMRPAnalysisEditPopup> dialog(ui::Create<TfrmMRPAnalysisEditPopup>(nullptr));
  if (dialog->LoadRecord(codeId)) dialog->ShowModal();
  return dialog->Result();
}

bool TfrmMRPAnalysisEditPopup::LoadRecord(double codeId) {
  id_ = codeId;
  stored_ = items::TMRPSetAnRec();
  result_ = items::TMRPSetAnRec();
  if (codeId == 0) {
    SetCaption(std::string("Add New ") + kAnalysisNoun);
    // The flag is held only around the item type. SetFrequency must then run with loading_ off,
    // because that is what puts a first proposal into the next date.
    loading_ = true;
    rgItemType->SetItemIndex(0);
    loading_ = false;
    SetFrequency(fqYearly);
    return true;
  }
  SetCaption(std::string("Edit ") + kAnalysisNoun);
  items::TItemUtils::GetMRPSetAnRec(codeId, stored_);
  if (!stored_.Found) {
    core::ShowErrorBox(std::string("The ") + kAnalysisNoun + " record was not found.");
    return false;
  }
  // The rest of the load runs under the flag, since a proposal raised by one of these setters
  // would overwrite the stored next date.
  loading_ = true;
  edtCode->SetText(stored_.Code);
  edtDescription->SetText(stored_.Description);
  edtDays->SetValue(stored_.FrequencyDays);
  // Comes after the days are set: a Custom code keeps its stored days, while for another frequency
  // SetFrequency puts them to 0.
  SetFrequency(stored_.Frequency);
  rgItemType->SetItemIndex(stored_.MakeOrBuy == "P" ? 1 : 0);
  // A date value of zero or less stands for no date and leaves the picker empty.
  if (stored_.NextDate.value > 0)
    dtpNextDate->SetDateTime(stored_.NextDate);
  else
    dtpNextDate->SetNull();
  dtpLastDate->SetVisible(false);
  lblLastDate->SetVisible(true);
  lblLastDate->SetCaption(stored_.LastDate.value > 0 ? base::ShortDateTimeText(stored_.LastDate) : "none");
  loading_ = false;
  return true;
}

void TfrmMRPAnalysisEditPopup::ProposeNextDate() {
  dtpNextDate->SetDateTime(items::TItemUtils::CalcNextCycleCountDate(Frequency(), edtDays->IntValue()));
}

void TfrmMRPAnalysisEditPopup::SetFrequency(int frequency) {
  // The earlier flag is saved and put back rather than simply cleared, so a call from within
  // LoadRecord does not end that load's protection too early.
  const bool wasLoading = loading_;
  loading_ = true;
  if (frequency != fqCustom) edtDays->SetValue(0);
  edtDays->SetEnabled(frequency == fqCustom);
  lblDays->SetEnabled(frequency == fqCustom);
  rgFrequency->SetItemIndex(frequency);
  loading_ = wasLoading;
  if (!loading_) ProposeNextDate();
}

void TfrmMRPAnalysisEditPopup::btnSaveClick() {
  const std::string code = base::Trim(edtCode->Text());
  edtCode->SetText(code);
  if (code.empty()) throw core::EVyxError("An Analysis Code must be specified.");
  // The lookup is skipped when an existing code is unchanged. It compares upper-case forms and
  // leaves out the record itself, so renaming a code from abc to ABC passes, while another record
  // holding Abc blocks it.
  if (id_ == 0 || code != stored_.Code) {
    if (core::RoutineHasRow("select MRPSETAN_ID from MRPSETAN where MRPSETAN_CODE_UPPER = :THISCODE and MRPSETAN_ID "
                            "<> :THISRECID",
                            {{"THISCODE", base::UpperCase(code)}, {"THISRECID", id_}}))
      throw core::EVyxError("This Analysis Code already exists.");
  }
  const std::string kind = rgItemType->ItemIndex() == 1 ? "P" : "M";
  // The kind is locked once items use the code. The check for items runs only for an existing code
  // whose kind differs from the stored one.
  if (id_ != 0 && kind != stored_.MakeOrBuy && items::TItemUtils::MRPSetAnCodeHasItemRecs(id_))
    throw core::EVyxError(
        "Items have already been assigned to this Analysis Code.  The Mfg/Purch setting may not be changed.");
  if (base::Trim(edtDescription->Text()).empty()) throw core::EVyxError("A Description must be specified.");
  // The range matters only for Custom, since SetFrequency holds the days at 0 for the other
  // frequencies.
  if (Frequency() == fqCustom && (edtDays->Value() <= 0 || edtDays->Value() > 999))
    throw core::EVyxError("Frequency Days must be between 1 and 999.");
  // The result is filled only after every check above has passed, so a refused save leaves it
  // unaccepted.
  result_.Accepted = true;
  // A new key is drawn only at this point, so refused entries use up none.
  result_.Id = id_ != 0 ? id_ : core::GetNextUniqueRefNo();
  result_.Code = code;
  result_.Description = edtDescription->Text();
  result_.Status = id_ != 0 ? stored_.Status : 0;
  result_.MakeOrBuy = kind;
  // An existing code keeps its stored last date. Only a new one takes it from the picker, and an
  // empty picker gives a default TDateTime.
  result_.LastDate = id_ != 0 ? stored_.LastDate : (dtpLastDate->IsNull() ? base::TDateTime() : dtpLastDate->DateTime());
  result_.NextDate = dtpNextDate->IsNull() ? base::TDateTime() : dtpNextDate->DateTime();
  result_.Frequency = Frequency();
  result_.FrequencyDays = edtDays->IntValue();
  SetModalResult(ui::mrOk);
}

// ---- "MRP Analysis Search Options"

TfrmMRPAnalysisSearchPopup::TfrmMRPAnalysisSearchPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPAnalysisSearchPopup");
  SetCaption("MRP Analysis Search Options");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetClientWidth(400);
  SetClientHeight(240);
  rgOptions = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgOptions", 8, 8, 384, 100);
  rgOptions->SetCaption(" Search Options ");
  for (const char* option :
       {"Display all Codes for an Item", "Display all Items that have Codes", "Display all Items that do not have Codes"})
    rgOptions->Items().Add(option);
  gbSelect = shell::PlaceControl<ui::TGroupBox>(this, this, "gbSelect", 8, 114, 384, 76);
  gbSelect->SetCaption("Select the Item ID");
  lblItem = coreui::MakeLabel(this, gbSelect, "lblItem", "Item ID", 12, 30, 60);
  edtItem = shell::PlaceControl<ui::TEdit>(this, gbSelect, "edtItem", 80, 26, 200, 24);
  // The two buttons lie over the item label and box, so only one pair may be visible at a time;
  // rgOptionsClick sees to that.
  rbMItems = shell::PlaceControl<ui::TRadioButton>(this, gbSelect, "rbMItems", 12, 30, 90, 20);
  rbMItems->SetCaption("M Items");
  rbPItems = shell::PlaceControl<ui::TRadioButton>(this, gbSelect, "rbPItems", 120, 30, 90, 20);
  rbPItems->SetCaption("P Items");
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 220, 204, 80);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 308, 204, 80);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  ItemLookup = ui::Create<coreui::TFrmPopDrpItemLookup>(this);
  ItemLookup->BindEdit(edtItem);
  ItemLookup->SetDropDownOnNoMatch(true);
  rgOptions->OnClick = [this](ui::TComponent*) { rgOptionsClick(); };
}

TMRPSetAnSearchOptionRec TfrmMRPAnalysisSearchPopup::Execute(const std::string& itemCode,
                                                             const std::string& itemKind) {
  ui::TOwned<TfrmMRPAnalysisSearchPopup> dialog(ui::Create<TfrmMRPAnalysisSearchPopup>(nullptr));
  dialog->Prepare(itemCode, itemKind);
  dialog->ShowModal();
  return dialog->Result();
}

void TfrmMRPAnalysisSearchPopup::Prepare(const std::string& itemCode, const std::string& itemKind) {
  // A kind other than M or P leaves both buttons unchecked, and the user must then pick one before
  // options 1 and 2 are accepted.
  rbMItems->SetChecked(itemKind == "M");
  rbPItems->SetChecked(itemKind == "P");
  rgOptions->SetItemIndex(0);
  // Called directly so that the visible controls match option 0 even if setting the index raises
  // no click.
  rgOptionsClick();
  edtItem->SetText(itemCode);
}

void TfrmMRPAnalysisSearchPopup::rgOptionsClick() {
  const int option = rgOptions->ItemIndex();
  const bool item = option == 0;
  edtItem->SetVisible(item);
  lblItem->SetVisible(item);
  rbMItems->SetVisible(!item);
  rbPItems->SetVisible(!item);
  gbSelect->SetCaption(item ? "Select the Item ID" : "Select the Item Type");
  // Clears the item only on leaving option 0. Going from 1 to 2 changes nothing here, and coming
  // back to 0 starts with an empty box, not with the item first offered.
  if (shownOption_ == 0 && !item) {
    ItemLookup->ClearSearch();
    edtItem->SetText("");
  }
  shownOption_ = option;
}

void TfrmMRPAnalysisSearchPopup::btnOKClick() {
  const int option = rgOptions->ItemIndex();
  if (option == 0 && base::Trim(edtItem->Text()).empty()) throw core::EVyxError("An Item ID must be specified.");
  if (option != 0 && !rbMItems->Checked() && !rbPItems->Checked())
    throw core::EVyxError("Please specify either M Items or P Items.");
  result_.Accepted = 1;
  result_.Option = option;
  result_.ItemCode = option == 0 ? base::Trim(edtItem->Text()) : std::string();
  // The value 255 means that no kind applies. Option 2 with P Items checked gives an empty
  // ItemCode and ItemKind 1.
  result_.ItemKind = option == 0 ? 255 : (rbMItems->Checked() ? 0 : 1);
  SetModalResult(ui::mrOk);
}

}  // namespace mrp
