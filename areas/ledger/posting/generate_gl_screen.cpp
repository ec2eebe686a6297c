#include "areas/ledger/posting/generate_gl_screen.h"

#include "areas/ledger/posting/ledger_trans_lists.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

const char* const kShowHint =
    "\r\rClick the \"Show Unposted Transactions\" button after reading this message\rto view unposted "
    "transactions.  On the Unposted Transactions screen,\rtransactions that cannot post will have an indicator in "
    "the \"Posting Comment\"\rcolumn.  ";
const std::string kNoPeriodText =
    std::string(" transaction(s) have a transaction date that is not\rin a valid GL period, or is outside of the "
                "Financial Cutoff window.") +
    kShowHint +
    "This indicator will be \"NoPeriod\" for transactions that have\rinvalid dates.\r\rThese transactions cannot "
    "be posted until you set up the period \rvia the GL | GL Setup | Accounting Periods menu selection, or adjust "
    "your Financial Cutoff date.";
const std::string kNoMappingText =
    std::string(" transaction(s) did not have a valid GL mapping.") + kShowHint +
    "This indicator will be \"NoMapping\" for transactions that have an\rinvalid GL mapping.\r\rThe most likely "
    "reason that these transactions cannot be posted is that\rnot all of the GL account fields have been filled out "
    "on the Account Assignments screen.\rALL of the fields on the Account Assignments screen must have a valid GL "
    "account, otherwise\ran incomplete GL mapping will result, and transactions may not post.\r\rPlease use the "
    "Ledger | Ledger Setup | Account Assignments menu option to make any needed\rcorrections.\r\r";
const char* const kBankClearingText =
    "Several of your bank-related transactions (cash receipts, payments) are older and require a Bank Clearing GL "
    "account in order to post. \r\rHowever, Vyx no longer allows specification of a Bank Clearing GL account.\r\r"
    "Please contact Vyx Support for assistance with specifying a Bank Clearing GL account (please note that the "
    "rest of your non-bank transactions in this batch WILL post, should you choose to post them).";

}  // namespace

std::string ChooseExpenseTypeAccount(const std::string& expenseType) {
  ui::MessageDlg(
      "One of your Supplier Invoice transactions has an Expense Type for which a GL account could not be "
      "determined.\r\rTo ensure that this transaction can be posted, please choose a GL account for it from the "
      "lookup screen that will appear following this message.",
      ui::TMsgDlgType::mtWarning, ui::mbOK);
  return coreui::ShowQueryLookup("GLSTRUCTURE", "FULL_ACCOUNT,DESCRIPTION,ACCT_GROUP,ACCT_TYPE,ACCT_CLASS",
                                 "T,T,T,T,T", "GL Account Code,Description,Account Group,Type,Class,",
                                 "FULL_ACCOUNT", "FULL_ACCOUNT",
                                 "Select a GL Account Code for Expense Type: " + expenseType, "", "", "", 0, "");
}

TfrmGenerateGL::TfrmGenerateGL(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGenerateGL");
  SetCaption("Batch Posting");
  SetBounds(0, 0, 520, 200);
  lblNumber = coreui::MakeLabel(this, this, "lblNumber", "", 12, 16, 490);
  btnProcess = coreui::MakeButton(this, this, "btnProcess", "Pre-process &Ledger Transactions",
                                  "Run this to pre-process all transaction checking for mapping rules and any "
                                  "previous de-selected transactions",
                                  12, 60, 240);
  btndo = coreui::MakeButton(this, this, "btndo", "&Post", "", 12, 100, 240);
  auto* optional = ui::Create<ui::TGroupBox>(this);
  optional->SetName("GroupBox1");
  optional->SetParent(this);
  optional->SetCaption("Optional ");
  optional->SetBounds(262, 52, 246, 80);
  nfBtn1 = coreui::MakeButton(this, optional, "nfBtn1", "&De-select Specific Transactions", "", 8, 18, 228);
  btnShow = coreui::MakeButton(this, optional, "btnShow", "&Show Un-Posted Transactions", "", 8, 48, 228);
  Button1 = coreui::MakeButton(this, this, "Button1", "&Cancel", "", 420, 140, 80);
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  btnShow->OnClick = [this](ui::TComponent*) { btnShowClick(); };
  btnProcess->OnClick = [this](ui::TComponent*) { btnProcessClick(); };
  btndo->OnClick = [this](ui::TComponent*) { btndoClick(); };
  Button1->OnClick = [this](ui::TComponent*) { Button1Click(); };
  Run.Rules.ChooseExpenseAccount = ChooseExpenseTypeAccount;
}

TfrmGenerateGL::~TfrmGenerateGL() {
  if (lock_ == TGenerateGL::TLock::Held) Run.Close();
}

bool TfrmGenerateGL::CanStay() {
  lock_ = Run.TakeLock();
  if (lock_ == TGenerateGL::TLock::OtherUser) {
    shell::TLoginUtils::ShowScreenLockedMessage("GLPOST", "GL Batch Posting");
    return false;
  }
  if (lock_ == TGenerateGL::TLock::Failed) {
    core::ShowErrorBox(Run.Message);
    return false;
  }
  Run.Open();
  lblNumber->SetCaption(Run.Status);
  const std::string refusal = Run.OpenRefusal();
  if (!refusal.empty()) {
    ui::MessageDlg(refusal, Run.NothingToPost ? ui::TMsgDlgType::mtInformation : ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    return false;
  }
  return true;
}

void TfrmGenerateGL::EnableButtons(bool enabled) {
  for (ui::TButton* b : {btnProcess, btndo, nfBtn1, btnShow, Button1}) b->SetEnabled(enabled);
}

void TfrmGenerateGL::ShowRunFailure(const std::exception& e) { core::ShowErrorBox(e.what()); }

void TfrmGenerateGL::btnProcessClick() {
  EnableButtons(false);
  try {
    if (!Run.PreProcess()) {
      ui::MessageDlg(Run.Message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    } else if (Run.LockLost) {
      core::ShowErrorBox(Run.Message);
      Close();
    } else {
      lblNumber->SetCaption(Run.Status);
      if (Run.NoPeriodCount > 0)
        ui::MessageDlg(std::to_string(Run.NoPeriodCount) + kNoPeriodText, ui::TMsgDlgType::mtInformation, ui::mbOK);
      if (Run.NoMappingCount > 0)
        ui::MessageDlg(std::to_string(Run.NoMappingCount) + kNoMappingText, ui::TMsgDlgType::mtInformation,
                       ui::mbOK);
      if (Run.Rules.BankClearingUses > 0 && !Run.Rules.InChart(base::Trim(Run.Rules.OldBankClear)))
        ui::MessageDlg(kBankClearingText, ui::TMsgDlgType::mtInformation, ui::mbOK);
    }
  } catch (const std::exception& e) {
    ShowRunFailure(e);
  }
  EnableButtons(true);
}

void TfrmGenerateGL::btndoClick() {
  if (!Run.PreProcessed) {
    ui::MessageDlg("Sorry - You need to pre-process", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  EnableButtons(false);
  try {
    Run.Post();
    if (Run.LockLost) {
      core::ShowErrorBox(Run.Message);
      Close();
    } else {
      lblNumber->SetCaption(Run.Status);
    }
  } catch (const std::exception& e) {
    ShowRunFailure(e);
  }
  EnableButtons(true);
}

void TfrmGenerateGL::nfBtn1Click() {
  if (!Run.PreProcessed) {
    ui::MessageDlg("Sorry - You need to pre-process", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  ListLedgerTransactions("GL1");
}

void TfrmGenerateGL::btnShowClick() { ShowLedgerTransactions("GL1"); }

void ShowBatchPosting() {
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmGenerateGL>();
  if (!form->CanStay()) {
    form->Free();
    return;
  }
  ShowModalAndFree(form);
}

}  // namespace ledger
