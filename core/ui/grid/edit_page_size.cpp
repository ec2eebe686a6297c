/*
 * Asks the user for a page size in a small modal dialog built in code. AskPageSize puts the
 * current size into the form, shows it and returns the form's PageSize, which btnOkClick replaces
 * once the typed text has passed its checks.
 */
#include "core/ui/grid/edit_page_size.h"

#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

TfrmEditPageSize::TfrmEditPageSize(ui::TComponent* owner) : TVyxForm(owner) {
  SetName("frmEditPageSize");
  SetCaption("Edit Page Size");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(208);
  SetClientHeight(85);

  Label1 = new ui::TLabel(this);
  Label1->SetName("Label1");
  Label1->SetParent(this);
  Label1->SetCaption("Page Size (# of records)");
  Label1->SetBounds(8, 12, 120, 13);
  edtPageSize = new ui::TEdit(this);
  edtPageSize->SetName("edtPageSize");
  edtPageSize->SetParent(this);
  edtPageSize->SetBounds(132, 8, 68, 21);
  btnOk = new ui::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("&Ok");
  btnOk->SetBounds(44, 48, 75, 25);
  btnOk->SetDefault(true);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetBounds(125, 48, 75, 25);
  btnCancel->SetCancel(true);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
}

// Cancelling returns current, since PageSize starts as current and the modal result is not looked
// at. A caller therefore cannot tell a cancel from Ok on an unchanged number.
int TfrmEditPageSize::AskPageSize(int current) {
  ui::TOwned<TfrmEditPageSize> form(CreateSingleInstance<TfrmEditPageSize>());
  form->PageSize = current;
  form->edtPageSize->SetText(base::IntToStr(current));
  form->ShowModal();
  return form->PageSize;
}

// A failed check returns before the modal result is set, so the dialog stays open for another try
// and PageSize keeps its value. Text such as " 50 " is trimmed and accepted as 50; 0 and -5 parse
// but stop at the second check.
void TfrmEditPageSize::btnOkClick() {
  int32_t size = 0;
  if (!base::TryStrToInt(base::Trim(edtPageSize->Text()), size)) {
    ui::MessageDlg("Page Size must be a positive number", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (size <= 0) {
    ui::MessageDlg("Page Size must be atleast 1", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  PageSize = size;
  SetModalResult(ui::mrOk);
}

void TfrmEditPageSize::btnCancelClick() { Close(); }

}  // namespace coreui
