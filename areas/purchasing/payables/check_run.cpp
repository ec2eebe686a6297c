/*
 * Asks for the first check number of a printed run and hands the run on to the printing screen.
 * ShowCheckRun opens the form modally and fills it through Setup, which keeps a copy of the run's
 * values. OK completes a second copy with the user's answers and passes it to TfrmChequeRun2;
 * Cancel just closes, so nothing is handed on.
 */
#include "areas/purchasing/payables/check_run.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

TfrmCheckRun::TfrmCheckRun(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCheckRun");
  SetCaption("Pay Date & Starting Check No");
  SetBounds(0, 0, 560, 200);
  coreui::MakeLabel(this, this, "lblBankAcct", "Bank Account", 8, 12, 120);
  edtBankAcct = MakeTextEdit(this, "edtBankAcct", 136, 8, 160);
  edtBankAcct->SetReadOnly(true);
  coreui::MakeLabel(this, this, "lblPrintDate", "Check Print Date", 8, 42, 120);
  edtPrintDate = MakeTextEdit(this, "edtPrintDate", 136, 38, 100);
  edtPrintDate->SetReadOnly(true);
  coreui::MakeLabel(this, this, "lblStartNo", "Starting Check No", 8, 72, 120);
  edtStartNo = MakeTextEdit(this, "edtStartNo", 136, 68, 100);
  ckUpdateNext = MakeCheck(this, "ckUpdateNext",
                           "After printing, update the Next Check No. for this bank to be the last check number used "
                           "in this run, plus 1. ",
                           8, true);
  ckUpdateNext->SetBounds(8, 100, 540, 20);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 360, 136);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel ", "", 452, 136);
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
}

void TfrmCheckRun::ShowCheckRun(const TCheckRunValues& run, int startingCheckNo) {
  ShowSetUpModal<TfrmCheckRun>([&](TfrmCheckRun& form) { form.Setup(run, startingCheckNo); });
}

// Has to run before OK can be used, as btnOKClick builds its result from Run. Bank and date are
// shown read-only; the number is merely a proposal the user can overwrite.
void TfrmCheckRun::Setup(const TCheckRunValues& run, int startingCheckNo) {
  Run = run;
  edtBankAcct->SetText(run.BankCode);
  edtPrintDate->SetText(base::ShortDateText(run.PayDate));
  edtStartNo->SetText(std::to_string(startingCheckNo));
}

void TfrmCheckRun::btnOKClick() {
  // Blank or non-numeric text turns into 0 and is refused together with a typed 0; the form then
  // stays open for another try.
  const int start = base::StrToIntDef(base::Trim(edtStartNo->Text()), 0);
  if (start == 0) {
    ui::ShowMessage("Please enter a check number");
    return;
  }
  // Works on a copy, so the values given to Setup stay unchanged.
  TCheckRunValues run = Run;
  run.Method = "PRINT";
  run.UpdateCounter = ckUpdateNext->Checked();
  run.FirstCheckNo = start;
  TfrmChequeRun2::ShowPrintChecks(run);
  Close();
}

}  // namespace purchasing
