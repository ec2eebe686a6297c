/*
 * Holds helpers shared by the receivables screens: a transaction wrapper that reports its own
 * failures, message boxes, the rule on which payment methods a bank account takes, and grid and
 * dataset handling. WriteInOwnTransaction builds on the message helpers, so its callers need only
 * look at the returned bool.
 */
#include "areas/receivables/ar_screen_parts.h"

#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/ui/model/dialogs.h"

namespace receivables {

bool WriteInOwnTransaction(const std::string& failure, const std::function<void()>& write) {
  // Begin has its own try block because, if it fails, there is no transaction to roll back and
  // `write` must not run.
  try {
    core::BeginQueryTransaction();
  } catch (const std::exception& e) {
    ErrorBox(e.what());
    return false;
  }
  try {
    write();
    // Inside the try, so a failed commit is also rolled back and reported as false.
    core::CommitQueryTransaction();
    return true;
  } catch (const EWriteRefused& e) {
    // A refusal raised by `write` is shown as plain information, without the `failure` text. Both
    // handlers roll back before the message box, so the transaction is not held open while the
    // user reads.
    core::RollbackQueryTransaction();
    Inform(e.what());
    return false;
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction();
    ErrorBox(failure + "\n" + e.what());
    return false;
  }
}

void Inform(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }
bool Ask(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

std::string BankAccountRefusesMethod(const std::string& bankCode, const std::string& method, bool& blameAccount) {
  // Set only for kind "C", where no method would help and the account itself must change. For "M"
  // with CHECK or "B" with CCARD another method would do, so it stays false. An empty result means
  // the pair is accepted, as it is for any other kind.
  blameAccount = false;
  const std::string kind = core::TCustUtils::GetBankAcctType(bankCode);
  if (kind == "M" && method != "CCARD") return "Only credit card payment types can be used with a Merchant Account.";
  if (kind == "B" && method == "CCARD") return "Credit card payment types can not be used with a regular Bank Account.";
  if (kind == "C") {
    blameAccount = true;
    return "Credit card accounts cannot be used for payment here.";
  }
  return {};
}

ui::TDBGrid* MakeDataGrid(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& band,
                          db::TDataSource* source, ui::TAlign align) {
  auto* grid = ui::Create<ui::TDBGrid>(&form);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  grid->AddBand(band);
  grid->SetDataSource(source);
  return grid;
}

void CloseDataSets(std::initializer_list<db::TDataSet*> dataSets) {
  for (db::TDataSet* d : dataSets) {
    if (!d->Active()) continue;
    // Cancelling first discards unsaved changes, so closing does not have to deal with a pending
    // edit.
    if (d->IsEditing()) d->Cancel();
    d->Close();
  }
}

std::string PayRefCaption(const std::string& method) { return method == "CHECK" ? "Pay Ref (Check No)" : "Pay Ref"; }

}  // namespace receivables
