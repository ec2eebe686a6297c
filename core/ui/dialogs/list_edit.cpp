/*
 * Lets the user edit a comma-separated list as one value per line. EditListValues splits the text
 * into the memo, shows the form modally, and joins the lines again if OK was clicked. The form
 * only records that click; the conversion both ways stays in the function.
 */
#include "core/ui/dialogs/list_edit.h"

#include "platform/base/string_list.h"
#include "platform/ui/model/application.h"

namespace coreui {

TfrmListEdit::TfrmListEdit(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmListEdit");
  SetCaption("List Values");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(260);
  SetClientHeight(240);

  Memo1 = new ui::TMemo(this);
  Memo1->SetName("Memo1");
  Memo1->SetParent(this);
  Memo1->SetBounds(8, 8, 244, 190);
  // With wrapping on, a long value would look like several lines.
  Memo1->WordWrap = false;  // both scroll bars: one value per line, however long
  Memo1->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);

  btnOK = new ui::TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetCaption("&OK");
  btnOK->SetBounds(92, 206, 75, 25);
  btnOK->SetAnchors(ui::akBottom);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
}

void TfrmListEdit::btnOKClick() {
  // Set only by a click on OK, so closing the window any other way counts as cancelling.
  accepted_ = true;
  SetModalResult(ui::mrOk);
}

std::string EditListValues(const std::string& text) {
  base::TStringList values;
  values.SetCommaText(text);
  ui::TOwned<TfrmListEdit> form(ui::Create<TfrmListEdit>(&ui::Application()));
  form->Memo1->SetLines(values.ToVector());
  form->ShowModal();
  // Returns the caller's text itself, not a version split and joined again, so cancelling cannot
  // change its quoting or spacing.
  if (!form->Accepted()) return text;
  base::TStringList lines;
  // Lines are taken as they stand, without trimming or a check for repeats.
  for (const std::string& line : form->Memo1->Lines()) lines.Add(line);
  return lines.CommaText();
}

}  // namespace coreui
