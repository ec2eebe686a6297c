/*
 * Builds two modal dialogs, one that edits a TELLME row through a data-bound memo and one that
 * shows lines of text read-only. InstallFieldHelpWindows puts both behind the module's hooks, so
 * the module opens them through callbacks. An edit runs FormCreate, ShowModal and FormClose in
 * that order: the table has to be open and in an editing state before the memo is shown, and the
 * modal result then decides whether the row is kept.
 */
#include "core/ui/screens/field_help.h"

#include "core/ui/screens/dm_module.h"
#include "platform/base/variant.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {

ui::TButton* DialogButton(ui::TForm* form, const char* name, const char* caption, int left, int top,
                          ui::TModalResult result) {
  auto* button = new ui::TButton(form);
  button->SetName(name);
  button->SetParent(form);
  button->SetCaption(caption);
  button->SetBounds(left, top, 80, 25);
  button->SetAnchors(ui::akRight | ui::akBottom);
  button->SetModalResult(result);
  return button;
}

}  // namespace

TfrmTellMeEdit::TfrmTellMeEdit(ui::TComponent* owner) : TVyxForm(owner), tblTellMe("tblTellMe") {
  SetName("frmTellMeEdit");
  SetCaption(BaseCaption);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(260);
  tblTellMe.TableName = "TELLME";
  dsTellMe.SetDataSet(&tblTellMe);
  memMessage = new ui::TDBMemo(this);
  memMessage->SetName("memMessage");
  memMessage->SetParent(this);
  memMessage->SetBounds(8, 8, 424, 206);
  memMessage->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  memMessage->SetDataSource(&dsTellMe);
  memMessage->SetDataField("TMMESSAGE");
  btnOk = DialogButton(this, "btnOk", "Ok", 264, 224, ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel = DialogButton(this, "btnCancel", "Cancel", 352, 224, ui::mrCancel);
  btnCancel->SetCancel(true);
  SetActiveControl(memMessage);
}

void TfrmTellMeEdit::FormCreate(const std::string& formName, const std::string& controlName, bool exists) {
  tblTellMe.Open();
  // With exists false the lookup is skipped and a row is appended at once. With exists true but no
  // matching row, control also falls through to the append, so the memo has a row to write to
  // either way.
  if (exists && tblTellMe.Locate("TMFORM;TMCONTROLNAME", {base::Variant(formName), base::Variant(controlName)})) {
    tblTellMe.Edit();
    return;
  }
  tblTellMe.Append();
  tblTellMe.FieldByName("TMFORM").SetAsString(formName);
  tblTellMe.FieldByName("TMCONTROLNAME").SetAsString(controlName);
}

void TfrmTellMeEdit::FormClose() {
  if (tblTellMe.IsEditing()) {
    // Any result other than mrOk drops the changes, so closing the window without a button counts
    // as Cancel.
    if (ModalResult() == ui::mrOk) tblTellMe.Post();
    else tblTellMe.Cancel();
  }
  tblTellMe.Close();
}

void TfrmTellMeEdit::Execute(TdmModule& dm, const std::string& caption, const std::string& description) {
  // The two names are the key of the row; without both there is nothing to edit and no window
  // appears.
  if (dm.HelpFormName().empty() || dm.HelpControlName().empty()) return;
  ui::TOwned<TfrmTellMeEdit> form(ui::Create<TfrmTellMeEdit>(&ui::Application()));
  // The caption "Help" with the description "Part No" gives "Help for Part No".
  form->SetCaption(description.empty() ? caption : caption + " for " + description);
  // "Show Me" is offered exactly when the control has a text.
  form->FormCreate(dm.HelpFormName(), dm.HelpControlName(), dm.popmnuShowMe->Enabled());
  try {
    form->ShowModal();
  } catch (...) {
    // This path cancels directly instead of calling FormClose, which could post a half-finished
    // row if the modal result were already mrOk.
    if (form->tblTellMe.IsEditing()) form->tblTellMe.Cancel();
    form->tblTellMe.Close();
    throw;
  }
  form->FormClose();
}

TfrmFieldhelp::TfrmFieldhelp(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmFieldhelp");
  SetCaption("Field Help Information");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(440);
  SetClientHeight(280);
  lblHeading = new ui::TLabel(this);
  lblHeading->SetName("lblHeading");
  lblHeading->SetParent(this);
  lblHeading->SetCaption("Field Help Information");
  lblHeading->SetBounds(8, 8, 300, 16);
  lblHeading->SetFontStyle(ui::fsBold);
  helpinfo = new ui::TMemo(this);
  helpinfo->SetName("helpinfo");
  helpinfo->SetParent(this);
  helpinfo->SetBounds(8, 30, 424, 206);
  helpinfo->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  helpinfo->SetReadOnly(true);
  btnOk = DialogButton(this, "btnOk", "&Ok", 352, 246, ui::mrOk);
  btnOk->SetDefault(true);
  // The only button is both default and cancel, so Enter and Esc both close the window.
  btnOk->SetCancel(true);
  SetActiveControl(btnOk);
}

void TfrmFieldhelp::Execute(const std::vector<std::string>& lines) {
  ui::TOwned<TfrmFieldhelp> form(ui::Create<TfrmFieldhelp>(&ui::Application()));
  form->helpinfo->SetLines(lines);
  form->ShowModal();
}

void InstallFieldHelpWindows(TdmModule& module) {
  TdmModuleHooks& hooks = module.Hooks;
  hooks.ControlUnderCursor = [] { return ui::Screen().ControlAtCursor(); };
  hooks.CursorPos = [] { return ui::Screen().CursorPos(); };
  hooks.ShowFieldHelp = [](const std::vector<std::string>& lines) { TfrmFieldhelp::Execute(lines); };
  // The lambda keeps a reference to the module, which must outlive it; the hook is stored in that
  // same module.
  hooks.EditFieldHelp = [&module](const std::string& caption) { TfrmTellMeEdit::Execute(module, caption); };
}

}  // namespace coreui
