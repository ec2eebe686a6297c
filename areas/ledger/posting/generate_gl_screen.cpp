#include "areas/ledger/posting/generate_gl_screen.h"

#include "areas/ledger/posting/ledger_trans_lists.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/error_box.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/ui/model/application.h"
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
  Panel1 = coreui::MakePanel(this, this, "Panel1", ui::TAlign::alTop, 62);
  lblNumber = coreui::MakeLabel(this, Panel1, "lblNumber", "", 12, 10, 490);
  ProgressBar1 = ui::Create<ui::TProgressBar>(this);
  ProgressBar1->SetName("ProgressBar1");
  ProgressBar1->SetParent(Panel1);
  ProgressBar1->SetBounds(12, 32, 490, 18);
  Panel2 = coreui::MakePanel(this, this, "Panel2", ui::TAlign::alTop, 132);
  lblStep1 = coreui::MakeLabel(this, Panel2, "lblStep1", "Step 1", 12, 14, 50);
  btnProcess = coreui::MakeButton(this, Panel2, "btnProcess", "Pre-process &Ledger Transactions",
                                  "Run this to pre-process all transaction checking for mapping rules and any "
                                  "previous de-selected transactions",
                                  62, 8, 200);
  lblStep2 = coreui::MakeLabel(this, Panel2, "lblStep2", "Step 2", 12, 54, 50);
  btndo = coreui::MakeButton(this, Panel2, "btndo", "&Post", "", 62, 48, 200);
  auto* optional = ui::Create<ui::TGroupBox>(this);
  optional->SetName("GroupBox1");
  optional->SetParent(Panel2);
  optional->SetCaption("Optional ");
  optional->SetBounds(270, 0, 238, 80);
  nfBtn1 = coreui::MakeButton(this, optional, "nfBtn1", "&De-select Specific Transactions", "", 8, 18, 220);
  btnShow = coreui::MakeButton(this, optional, "btnShow", "&Show Un-Posted Transactions", "", 8, 48, 220);
  Button1 = coreui::MakeButton(this, Panel2, "Button1", "&Cancel", "", 424, 96, 84);
  SetClientHeight(Panel1->Height() + Panel2->Height() + 5);
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  btnShow->OnClick = [this](ui::TComponent*) { btnShowClick(); };
  btnProcess->OnClick = [this](ui::TComponent*) { btnProcessClick(); };
  btndo->OnClick = [this](ui::TComponent*) { btndoClick(); };
  Button1->OnClick = [this](ui::TComponent*) { Button1Click(); };
  Run.Rules.ChooseExpenseAccount = ChooseExpenseTypeAccount;
  Run.OnProgress = [this](int position, int maximum) { ShowProgress(position, maximum); };
}

TfrmGenerateGL::~TfrmGenerateGL() {
  try {
    ReleaseLock();
  } catch (...) {
    // A database that fails now leaves the lock to the administrator's screen-lock tools.
  }
}

void TfrmGenerateGL::ReleaseLock() {
  if (lock_ != TGenerateGL::TLock::Held) return;
  lock_ = TGenerateGL::TLock::Failed;
  Run.Close();
}

void TfrmGenerateGL::ShowProgress(int position, int maximum) {
  if (position == 0) {
    lblNumber->SetCaption(Run.Status);
    Repaint();
  }
  if (ProgressBar1->Max() != maximum) ProgressBar1->SetMax(maximum);
  ProgressBar1->SetPosition(position);
  // A long run keeps the screen alive; its buttons are disabled meanwhile.
  ui::Application().ProcessMessages();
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
  coreui::WithPleaseWait("Please Wait - Updating Invoice Transactions...", [this] { Run.FlagPrintedInvoices(); });
  coreui::WithPleaseWait("Checking for unposted GL transactions...", [this] { Run.CountUnposted(); });
  if (!Run.NothingToPost) {
    lblNumber->SetCaption(Run.Status);
    ProgressBar1->SetMax(Run.UnpostedCount);
    ProgressBar1->SetPosition(0);
  }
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
  ProgressBar1->SetPosition(0);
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
  bool stay = false;
  try {
    stay = form->CanStay();
  } catch (...) {
    // Whatever failed after the lock was taken gives it back, or nobody could post until an administrator
    // cleared it.
    form->ReleaseLock();
    form->Free();
    throw;
  }
  if (!stay) {
    form->Free();
    return;
  }
  ShowModalAndFree(form);
}

}  // namespace ledger
