/*
 * Builds a window with a warning and a Continue button above a read-only memo for the log text.
 * The constructor sets the default warning but leaves the memo empty, and the button only closes
 * the form.
 */
#include "apps/bruldbupd/error_log.h"

#include "areas/shell/startup/app_db_dm.h"

namespace dbupd {

std::string DefaultWarningText() {
  return "We have encountered a problem updating your database.  The update process will be discontinued, and your "
         "original database and settings will be completely restored.  Please open a support ticket on this issue, "
         "or send email to " +
         shell::SupportAddress();
}

TfrmErrorLog::TfrmErrorLog(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmErrorLog");
  SetCaption("Error Log");
  SetBounds(0, 0, 621, 481);
  SetPosition(ui::TPosition::poScreenCenter);

  // Takes a fixed strip of 112 at the top; the memo, aligned to the client area, gets the rest.
  pnlTop = new ui::TPanel(this);
  pnlTop->SetName("pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetHeight(112);
  pnlTop->SetAlign(ui::TAlign::alTop);

  lblWarning = new ui::TLabel(this);
  lblWarning->SetName("lblWarning");
  lblWarning->SetParent(pnlTop);
  lblWarning->SetBounds(8, 8, 300, 24);
  // The font is changed as a copy, so it has no effect until SetFont hands it back.
  ui::TFont big = lblWarning->Font();
  big.Size = 14;
  big.Style = ui::fsBold;
  big.Color = ui::clRed;
  lblWarning->SetFont(big);
  lblWarning->SetCaption("Update Warning");

  lblWarningText = new ui::TLabel(this);
  lblWarningText->SetName("lblWarningText");
  lblWarningText->SetParent(pnlTop);
  // With automatic sizing off, the text wraps inside the given bounds.
  lblWarningText->AutoSize = false;
  lblWarningText->WordWrap = true;
  lblWarningText->SetBounds(8, 38, 500, 66);
  // The label widens with the form while the button keeps to the right edge. The label ends at 508
  // and the button starts at 520, so the gap of 12 remains.
  lblWarningText->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  lblWarningText->SetCaption(DefaultWarningText());

  Button1 = new ui::TButton(this);
  Button1->SetName("Button1");
  Button1->SetParent(pnlTop);
  Button1->SetCaption("Continue");
  Button1->SetBounds(520, 8, 80, 25);
  Button1->SetAnchors(ui::akTop | ui::akRight);
  Button1->OnClick = [this](ui::TComponent*) { Button1Click(); };

  edtMemo = new ui::TMemo(this);
  edtMemo->SetName("edtMemo");
  edtMemo->SetParent(this);
  edtMemo->SetAlign(ui::TAlign::alClient);
  edtMemo->SetReadOnly(true);
  edtMemo->WordWrap = false;  // both scroll bars
  ui::TFont mono = edtMemo->Font();
  mono.Name = "Courier New";
  edtMemo->SetFont(mono);
}

void TfrmErrorLog::Button1Click() { Close(); }

}  // namespace dbupd
