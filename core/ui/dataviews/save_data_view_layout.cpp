/*
 * Asks whether to overwrite the current layout or create a named one, and hands back the answer
 * without saving anything itself. SetLayout must come before the form is shown, because FormShow
 * reads the store to decide which choices are open. The Save and Cancel handlers fill the result
 * and set the modal result, after which ShowFor reads the result from the closed form. Derived
 * dialogs supply the test for names already taken.
 */
#include "core/ui/dataviews/save_data_view_layout.h"

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"

namespace coreui {

TfrmSaveLayoutBase::TfrmSaveLayoutBase(ui::TComponent* owner, const std::string& className)
    : TVyxForm(owner), className_(className) {
  SetCaption("Save Layout");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(360);
  SetClientHeight(150);

  lblCurrentLayout = MakeLabel(this, this, "lblCurrentLayout", "Layout Name:", 30, 12, 80);
  lblCurrentLayoutName = MakeLabel(this, this, "lblCurrentLayoutName", "none", 112, 12, 230);
  rbUpdateExisting = new ui::TRadioButton(this);
  rbUpdateExisting->SetName("rbUpdateExisting");
  rbUpdateExisting->SetParent(this);
  rbUpdateExisting->SetCaption("Update Existing Layout");
  rbUpdateExisting->SetBounds(12, 34, 200, 17);
  // Updating is the initial choice; FormShow moves it to creating when there is nothing that may
  // be updated.
  rbUpdateExisting->SetChecked(true);
  rbCreateNew = new ui::TRadioButton(this);
  rbCreateNew->SetName("rbCreateNew");
  rbCreateNew->SetParent(this);
  rbCreateNew->SetCaption("Create New Layout");
  rbCreateNew->SetBounds(12, 62, 200, 17);
  lblNewLayout = MakeLabel(this, this, "lblNewLayout", "Layout Name:", 30, 88, 80);
  edtLayoutName = new ui::TEdit(this);
  edtLayoutName->SetName("edtLayoutName");
  edtLayoutName->SetParent(this);
  edtLayoutName->SetBounds(112, 84, 236, 21);
  edtLayoutName->SetMaxLength(50);
  // Shows the name as it will be stored, since btnSaveClick converts it to upper case as well.
  edtLayoutName->SetCharCase(ui::TEditCharCase::ecUpperCase);
  btnSave = MakeButton(this, this, "btnSave", "&Save", {}, 184, 116, 80);
  btnSave->SetDefault(true);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel = MakeButton(this, this, "btnCancel", "&Cancel", {}, 270, 116, 80);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

// A null store is refused before anything changes, and the error carries the derived dialog's
// class name.
void TfrmSaveLayoutBase::SetLayout(TLayoutStore* layout) {
  if (!layout) throw core::EVyxError("Attempted to set a nil Layout in " + className_ + ".");
  layout_ = layout;
  SetCaption("Save Layout - " + layout->Title());
  // A long title would be cut in the title bar: the dialog grows, the name boxes with it, the buttons stay right.
  const int grow = FitFormWidthToCaption(this);
  if (grow == 0) return;
  // With a growth of 40 the edit box goes from 236 to 276 wide and the Save button from 184 to
  // 224, so the right-hand margins stay the same.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblCurrentLayoutName, edtLayoutName})
    c->SetWidth(c->Width() + grow);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{btnSave, btnCancel}) c->SetLeft(c->Left() + grow);
}

void TfrmSaveLayoutBase::FormShow() {
  if (!layout_) throw core::EVyxError("Attempted to show a " + className_ + " without a Layout set.");
  // Starts from a cancelled result, so a dialog closed without either button reports no action,
  // even if it was shown before.
  result_ = TLayoutSaveResult();
  lblCurrentLayoutName->SetCaption(layout_->Loaded ? layout_->LayoutName : "none");
  // System layouts ship with the program and are never written over.
  const bool canUpdate = layout_->Loaded && !layout_->IsSystem;
  rbUpdateExisting->SetEnabled(canUpdate);
  lblCurrentLayout->SetEnabled(canUpdate);
  lblCurrentLayoutName->SetEnabled(canUpdate);
  // Disabling a radio button does not uncheck it, so the choice is moved explicitly; otherwise
  // Save would still report an update.
  if (!canUpdate) rbCreateNew->SetChecked(true);
}

// The name is compared and stored trimmed and in upper case: " tax q1 " becomes "TAX Q1". It
// matters only for a new layout; on an update it may be empty, as the store goes by its own
// current name.
void TfrmSaveLayoutBase::btnSaveClick() {
  const std::string name = base::UpperCase(base::Trim(edtLayoutName->Text()));
  const bool create = rbCreateNew->Checked();
  // Both refusals return without a modal result, which keeps the dialog open for another name.
  if (create && name.empty()) {
    ShowCenteredMessageDlg("A layout name must be specified.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (create && NameTaken(name)) {
    ShowCenteredMessageDlg("A layout with the name \"" + name + "\" already exists.", ui::TMsgDlgType::mtWarning,
                           ui::mbOK);
    return;
  }
  result_.Action = create ? TLayoutSaveResult::saCreate : TLayoutSaveResult::saUpdate;
  result_.LayoutName = name;
  // Layouts saved through this dialog are user layouts, whatever kind is currently loaded.
  result_.IsSystem = false;
  SetModalResult(ui::mrOk);
}

void TfrmSaveLayoutBase::btnCancelClick() {
  result_ = TLayoutSaveResult();
  SetModalResult(ui::mrCancel);
}

TfrmSaveDataViewLayout::TfrmSaveDataViewLayout(ui::TComponent* owner)
    : TfrmSaveLayoutBase(owner, "TfrmSaveDataViewLayout") {
  SetName("frmSaveDataViewLayout");
}

// Needs a store to be set; for a dialog on screen the check in FormShow has already made sure of
// that.
bool TfrmSaveDataViewLayout::NameTaken(const std::string& name) {
  return TDVUtils::LayoutExists(Layout()->AnalysisType(), name);
}

}  // namespace coreui
