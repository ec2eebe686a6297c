/*
 * Provides two modal dialogs and a function for each that creates it, shows it and hands back the
 * answer. SelectTransactionDate sets the caption, prompt, ledger check and starting date before
 * ShowModal, and OK goes through btnOKClick, which can keep the dialog open. SelectARCustomer has
 * no such check: OK or Return closes it, and the text in the box is the result.
 */
#include "areas/receivables/ar_pick_dialogs.h"

#include <memory>

#include "core/data/ledger/ledger_settings.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace receivables {

TfrmSelectDate::TfrmSelectDate(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSelectDate");
  SetCaption("Select Transaction Date");
  SetBounds(0, 0, 330, 130);
  lblPrompt = coreui::MakeLabel(this, this, "lblPrompt", "Transaction Date", 12, 14, 300);
  edtDate = ui::Create<ui::TDateEdit>(this);
  edtDate->SetName("edtDate");
  edtDate->SetParent(this);
  edtDate->SetBounds(12, 34, 130, 22);
  edtDate->AllowNull = false;
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 140, 68, 80);
  btnOK->SetDefault(true);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 228, 68, 80);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
  // This button gets no modal result of its own, unlike Cancel, because btnOKClick must be able to
  // keep the dialog open.
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
}

void TfrmSelectDate::btnOKClick() {
  // The ledger is consulted only when the caller asked for it. Zero means the date is accepted;
  // any other result puts the focus back on the date and leaves the dialog open.
  if (CheckLedgerDate && core::IsGlTrxnDateValid(true, edtDate->Date()) != 0) {
    edtDate->SetFocus();
    return;
  }
  SetModalResult(ui::mrOk);
}

TfrmSelectARCustomer::TfrmSelectARCustomer(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSelectARCustomer");
  SetCaption("Select Customer for Payment");
  SetBounds(0, 0, 360, 130);
  lblCustName = coreui::MakeLabel(this, this, "lblCustName", "Customer", 12, 14, 300);
  edtCustName = ui::Create<ui::TEdit>(this);
  edtCustName->SetName("edtCustName");
  edtCustName->SetParent(this);
  edtCustName->SetBounds(12, 34, 320, 22);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 164, 68, 80);
  btnOK->SetModalResult(ui::mrOk);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 252, 68, 80);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
  // OK is not the default button here, so Return in the box confirms the dialog itself. The key is
  // set to 0 to mark it as used up.
  edtCustName->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) {
      key = 0;
      SetModalResult(ui::mrOk);
    }
  };
  CustLookup = ui::Create<coreui::TFrmPopDrpCustLook>(this);
  CustLookup->SetDropDownOnNoMatch(true);
  CustLookup->BindEdit(edtCustName);
}

bool SelectTransactionDate(base::TDateTime& date, const std::string& caption, const std::string& prompt,
                           bool checkLedgerDate) {
  ui::TOwned<TfrmSelectDate> dialog(ui::Create<TfrmSelectDate>(&ui::Application()));
  dialog->SetCaption(caption);
  dialog->lblPrompt->SetCaption(prompt);
  dialog->CheckLedgerDate = checkLedgerDate;
  // Drops the time of day: 3 May 14:30 starts the editor at 3 May. The caller's value is
  // overwritten only after OK.
  dialog->edtDate->SetDate(base::DateOf(date));
  if (dialog->ShowModal() != ui::mrOk) return false;
  date = dialog->edtDate->Date();
  return true;
}

std::string SelectARCustomer() {
  ui::TOwned<TfrmSelectARCustomer> dialog(ui::Create<TfrmSelectARCustomer>(&ui::Application()));
  if (dialog->ShowModal() != ui::mrOk) return {};
  // The text is not checked against the customer table here, and OK on an empty box gives the same
  // empty string as Cancel.
  return dialog->edtCustName->Text();
}

}  // namespace receivables
