/*
 * Asks for a search value and whether the field must start with it or contain it, and returns the
 * answer with a like pattern. Execute runs the whole course: it creates the form, fills it through
 * ApplySettings, shows it modally and reads the controls after OK. initialising_ is raised by
 * ApplySettings and dropped when the form shows, so setup doesn't move the focus.
 */
#include "core/ui/dialogs/rename_filter_popup.h"

#include <algorithm>
#include <memory>

#include "core/data/modules/vyx_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

// Deleter for std::unique_ptr that ends a form through Free instead of delete.
struct TFreeForm {
  void operator()(ui::TComponent* form) const { form->Free(); }
};

}  // namespace

TfrmRenameFilterPopup::TfrmRenameFilterPopup(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmRenameFilterPopup");
  SetCaption("Set Filter");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(330);
  SetClientHeight(150);
  lblFilterWhere = MakeLabel(this, this, "lblFilterWhere", "Filter the list where:", 12, 10, 300);
  lblFilterWhere->SetFontStyle(ui::fsBold);
  lblFieldDescription = MakeLabel(this, this, "lblFieldDescription", "", 24, 30, 290);
  lblSearchValue = MakeLabel(this, this, "lblSearchValue", "This search value", 24, 78, 120);
  rbStartsWith = ui::Create<ui::TRadioButton>(this);
  rbStartsWith->SetName("rbStartsWith");
  rbStartsWith->SetParent(this);
  rbStartsWith->SetCaption("&Starts with");
  rbStartsWith->SetBounds(24, 52, 100, 20);
  rbContains = ui::Create<ui::TRadioButton>(this);
  rbContains->SetName("rbContains");
  rbContains->SetParent(this);
  rbContains->SetCaption("Co&ntains");
  rbContains->SetBounds(130, 52, 100, 20);
  edtSearch = ui::Create<ui::TEdit>(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(this);
  edtSearch->SetBounds(140, 74, 176, 21);
  edtSearch->SetCharCase(ui::TEditCharCase::ecUpperCase);
  btnOK = MakeButton(this, this, "btnOK", "&OK", "", 148, 114, 80);
  btnCancel = MakeButton(this, this, "btnCancel", "&Cancel", "", 236, 114, 80);
  btnCancel->SetCancel(true);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // Returns the focus to the edit after a choice, so typing can go on. Setting a button's state in
  // ApplySettings can fire this too, before the form is shown, hence the test.
  auto back = [this](ui::TComponent*) {
    if (!initialising_) TVyxUtils::FocusControl(edtSearch);
  };
  rbStartsWith->OnClick = back;
  rbContains->OnClick = back;
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    // Key 13 is Enter; it is swallowed in every case. On an empty edit nothing happens, while the
    // OK button shows the error message.
    if (key != 13) return;
    key = 0;
    if (!edtSearch->Text().empty()) btnOKClick();
  };
  OnShow = [this](ui::TComponent*) {
    initialising_ = false;
    TVyxUtils::FocusControl(edtSearch);
  };
}

// Only match mode 1 means contains; other values select starts-with. With maxLength 30 the user
// may type 28 characters, and the limit never drops below 1. An empty initial value leaves the
// edit's text as it is.
void TfrmRenameFilterPopup::ApplySettings(const std::string& fieldDescription, int matchMode,
                                          const std::string& initialValue, const std::string& caption,
                                          int maxLength) {
  initialising_ = true;
  SetCaption(caption);
  // A contains pattern needs room for its two "%".
  edtSearch->SetMaxLength(std::max(1, maxLength - 2));
  lblFieldDescription->SetCaption(fieldDescription);
  (matchMode == 1 ? rbContains : rbStartsWith)->SetChecked(true);
  if (!initialValue.empty()) edtSearch->SetText(initialValue);
  SetActiveControl(edtSearch);
}

void TfrmRenameFilterPopup::btnOKClick() {
  if (edtSearch->Text().empty()) {
    ui::MessageDlg("Please provide the search value.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  SetModalResult(ui::mrOk);
}

void TfrmRenameFilterPopup::btnCancelClick() { SetModalResult(ui::mrCancel); }

TRenameFilterPopupRec TfrmRenameFilterPopup::Execute(const std::string& fieldDescription, int matchMode,
                                                     const std::string& initialValue, const std::string& caption,
                                                     int maxLength) {
  TRenameFilterPopupRec result;
  // Frees the form on every way out, including an exception from ShowModal.
  std::unique_ptr<TfrmRenameFilterPopup, TFreeForm> form(CreateSingleInstance<TfrmRenameFilterPopup>());
  form->ApplySettings(fieldDescription, matchMode, initialValue, caption, maxLength);
  // On any other result the caller gets the record as constructed, with none of the fields filled
  // in.
  if (form->ShowModal() != ui::mrOk) return result;
  result.Confirmed = true;
  result.FieldDescription = fieldDescription;
  result.MatchMode = form->MatchMode();
  result.SearchValue = form->edtSearch->Text();
  result.LikePattern = core::TVyxUtils::MakeLikePattern(result.SearchValue, result.MatchMode == 1, maxLength);
  return result;
}

}  // namespace coreui
