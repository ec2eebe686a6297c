/*
 * Builds a small fixed-size dialog in code, holding a message, an underlined label that opens a
 * help topic and a Close button, and shows it modally through one free function.
 */
#include "areas/admin/import/import_notice.h"

#include "areas/shell/startup/app_version.h"

namespace admin {

TfrmImportPopup::TfrmImportPopup(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Data Import Utility");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 380, 140);
  lblText = new ui::TLabel(this);
  lblText->SetName("lblText");
  lblText->SetParent(this);
  lblText->SetCaption("The Data Import utility is not available in the Sample Company.");
  lblText->SetBounds(16, 16, 350, 16);
  lblGuide = new ui::TLabel(this);
  lblGuide->SetName("lblGuide");
  lblGuide->SetParent(this);
  lblGuide->SetCaption("Data Import Guide");
  lblGuide->SetBounds(16, 44, 200, 16);
  lblGuide->SetFontColor(ui::clBlue);
  lblGuide->SetFontStyle(ui::fsUnderline);
  // The label serves as a link: its click handler asks for the help topic by key.
  lblGuide->OnClick = [](ui::TComponent*) { shell::ShowHelpTopic("tfrmimportpopup"); };
  btnClose = new ui::TButton(this);
  btnClose->SetName("btnClose");
  btnClose->SetParent(this);
  btnClose->SetCaption("Close");
  btnClose->SetBounds(284, 76, 80, 25);
  btnClose->SetModalResult(ui::mrClose);
}

void ShowImportUnavailableNotice() {
  // The form is a local without an owner, so it lives just until ShowModal returns.
  TfrmImportPopup form;
  form.ShowModal();
}

}  // namespace admin
