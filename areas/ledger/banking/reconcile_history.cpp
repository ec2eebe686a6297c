/*
 * Shows the posted statements of one bank account and lets the user undo the latest, and posts
 * small two-line journals for bank charges and interest. The history form keeps one open instance
 * in gHistory; ShowHistory sets the account, LoadHistory copies its RECONCIL rows into memHistory,
 * and the buttons work from there or hand a RECONID to the cash book. The journal dialog runs
 * through Execute: Prepare picks texts and GL accounts from the kind table, then btnUpdateClick
 * saves the journal. Both write inside a query transaction that is committed as a whole or rolled
 * back.
 */
#include "areas/ledger/banking/reconcile_history.h"

#include <exception>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/journal.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

// The open history form, or null. The constructor sets it and the destructor clears it, which lets
// ShowHistory reuse the window instead of making a second one.
TfrmReconcileHistory* gHistory = nullptr;

}  // namespace

// ---- the history

TfrmReconcileHistory::TfrmReconcileHistory(ui::TComponent* owner) : ui::TForm(owner), memHistory("memHistory") {
  SetName("frmReconcileHistory");
  SetCaption("Reconciliation History");
  SetBounds(0, 0, 640, 380);
  gHistory = this;
  memHistory.FieldDefs.Add("RECONID", db::TFieldType::ftFloat);
  memHistory.FieldDefs.Add("DAT_", db::TFieldType::ftDateTime);
  memHistory.FieldDefs.Add("DESCRPT", db::TFieldType::ftString, 40);
  memHistory.FieldDefs.Add("NEWBLAN", db::TFieldType::ftFloat);
  memHistory.FieldDefs.Add("REF", db::TFieldType::ftString, 12);
  memHistory.FieldDefs.Add("PREVBLAN", db::TFieldType::ftFloat);
  dsHistory.SetDataSet(&memHistory);
  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnReverse = coreui::MakeButton(this, bottom, "btnReverse", "Reverse",
                                  "Reverse the last Reconciled Account transaction", 8, 8);
  btnDetails = coreui::MakeButton(this, bottom, "btnDetails", "&Details", "", 100, 8);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 540, 8);
  dbgHistory = MakeDataGrid(*this, this, "dbgHistory", "", dsHistory, ui::TAlign::alClient);
  for (auto [field, caption, width] :
       {std::tuple{"DAT_", "Date", 110}, {"DESCRPT", "Description", 180}, {"NEWBLAN", "Statement Bal", 100},
        {"REF", "Reference", 90}, {"PREVBLAN", "Previous Balance", 100}}) {
    ui::TGridColumn* c = dbgHistory->CreateColumn(field, caption, std::string("col") + field);
    c->SetWidth(width);
    c->ReadOnly = true;
  }
  memHistory.CreateDataSet();
  // Column 2 counts from zero and is NEWBLAN, the third entry of the list above. Reordering that
  // list moves the currency format to another column.
  core::LoadDecimalSettings().SetHomeCurrencyFormat(dbgHistory->Columns(2));
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  btnDetails->OnClick = [this](ui::TComponent*) { btnDetailsClick(); };
  dbgHistory->OnDblClick = [this](ui::TComponent*) { btnDetailsClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // The form is shown non-modally and nobody waits to free it, so closing has to do so. That runs
  // the destructor, which resets gHistory.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmReconcileHistory::~TfrmReconcileHistory() {
  if (gHistory == this) gHistory = nullptr;
  memHistory.Close();
}

TfrmReconcileHistory* TfrmReconcileHistory::Instance() { return gHistory; }

// Three cases lead here: no form yet, which creates, loads and shows one; a form on another
// account, which is reloaded and raised; and a form on the same account, which is raised with the
// rows it already holds. BankCode is set before LoadHistory because the query reads it.
void TfrmReconcileHistory::ShowHistory(const std::string& code, const std::string& description) {
  TfrmReconcileHistory* form = gHistory;
  const bool created = form == nullptr;
  if (created) form = ui::Create<TfrmReconcileHistory>(&ui::Application());
  if (created || form->BankCode != code) {
    form->BankCode = code;
    form->BankDesc = description;
    form->LoadHistory();
  }
  if (created) {
    coreui::CenterFormOnMainForm(form);
    form->Show();
  } else {
    coreui::RestoreAndBringToFront(form);
  }
}

// Replaces the rows in memory with the account's posted statements, newest first by RECONID. First
// then puts the focus on the newest, the one Reverse would delete.
void TfrmReconcileHistory::LoadHistory() {
  memHistory.EmptyTable();
  auto q = core::OpenRoutineQuery(
      "select RECONID, DAT_, DESCRPT, NEWBLAN, REF, PREVBLAN from RECONCIL where BANKCODE = :BANKCODE and POSTED = "
      "'T' order by RECONID desc",
      {{"BANKCODE", BankCode}});
  for (; !q->Eof(); q->Next()) {
    memHistory.Append();
    for (const char* f : {"RECONID", "DAT_", "DESCRPT", "NEWBLAN", "REF", "PREVBLAN"})
      memHistory.FieldByName(f).SetValue(q->FieldByName(f).Value());
    memHistory.Post();
  }
  memHistory.First();
}

// Undoes the newest posted statement in three steps: deletes its RECONCIL row, releases the source
// rows that carry its number, and hands its opening balance to a reconciliation still in progress.
// The grid is reloaded afterwards.
void TfrmReconcileHistory::btnReverseClick() {
  if (memHistory.IsEmpty()) return;
  // Always the newest posted statement, whatever row has the focus.
  auto newest = core::OpenRoutineQuery(
      "select first 1 RECONID, PREVBLAN, DAT_ from RECONCIL where BANKCODE = :BANKCODE and POSTED = 'T' order by "
      "RECONID desc",
      {{"BANKCODE", BankCode}});
  if (newest->Eof()) return;
  const double reconId = newest->FieldByName("RECONID").AsFloat();
  const double prevBalance = newest->FieldByName("PREVBLAN").AsFloat();
  const std::string when = base::ShortDateTimeText(newest->FieldByName("DAT_").AsDateTime());
  newest->Close();
  if (!Ask("Please confirm: Delete the most recent (" + when + ") reconciliation?")) return;
  // The delete, the cleared marks and the carried balance go together or not at all.
  core::BeginQueryTransaction();
  try {
    const core::TSqlParams p = {{"RECONID", reconId}, {"BANKCODE", BankCode}};
    core::ExecRoutineSql("delete from RECONCIL where RECONID = :RECONID and BANKCODE = :BANKCODE", p);
    // Clearing RECONNO along with POSTED and IGNORE detaches the rows from the deleted statement.
    // A MATCH mark is not touched here. The card table gets the same treatment below in a
    // statement of its own because its columns have a CCED_ prefix.
    for (const char* table : {"PAYMENT", "EXPENSEPAID", "BANKTRANSFER", "CUSTDEPOSIT"})
      core::ExecRoutineSql(std::string("update ") + table +
                               " set POSTED = null, IGNORE = null, RECONNO = null where RECONNO = :RECONID",
                           {{"RECONID", reconId}});
    core::ExecRoutineSql(
        "update CCARD_EXP_DTL set CCED_POSTED = null, CCED_IGNORE = null, CCED_RECONNO = null where CCED_RECONNO = "
        ":RECONID",
        {{"RECONID", reconId}});
    // An unposted reconciliation newer than the deleted one must now start where the deleted one
    // did. If statement 7 went from 1000 to 1200 and session 8 is open with a previous balance of
    // 1200, reversing 7 sets session 8 back to 1000.
    db::TQuery& session = core::OpenSqlQuery(
        "select first 1 RECONID from RECONCIL where BANKCODE = " + core::SqlStr(BankCode) +
        " and POSTED = 'F' and RECONID > " + core::SqlFloat(reconId) + " order by RECONID desc");
    if (!session.Eof()) {
      const double sessionId = session.FieldByName("RECONID").AsFloat();
      session.Close();
      core::ExecSqlQuery("update RECONCIL set PREVBLAN = " + core::SqlFloat(prevBalance) +
                         " where RECONID = " + core::SqlFloat(sessionId));
    } else {
      session.Close();
    }
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  LoadHistory();
}

// The cash book has a single instance, so an open one blocks the details whichever account it
// belongs to.
void TfrmReconcileHistory::btnDetailsClick() {
  if (TfrmBusCash::Instance()) {
    Inform(
        "A bank account reconciliation session is already in progress.\rPlease complete that session before starting "
        "another.");
    return;
  }
  // Zero stands for no selection, both for an empty list and for a row without an id.
  const double reconId = memHistory.IsEmpty() ? 0 : memHistory.FieldByName("RECONID").AsFloat();
  if (reconId == 0) {
    Inform("A reconciliation has not been selected.");
    return;
  }
  TfrmBusCash::ShowReconciliation(BankCode, BankDesc, reconId);
}

// ---- the reconciliation journal

namespace {

// One kind of journal. Debit and Credit hold the type codes passed to GetBankAcctGLAccount, not
// account numbers, and BankOnDebit tells which of the two lines carries the bank code. The Missing
// texts are what Prepare throws when the matching account cannot be used.
struct TJournalKind {
  const char* Kind;
  const char* Caption;
  const char* AmountLabel;
  const char* Description;
  const char* Debit;
  const char* Credit;
  bool BankOnDebit;
  const char* DebitMissing;
  const char* CreditMissing;
};

const char* const kCashMissing =
    "A Cash (Asset) GL account has not been specified for this bank account.  Please use Account Assignments to do "
    "so.";

// Interest is money coming in, so the bank's own account, type A, is debited; the other kinds
// debit an expense and credit type A. BankOnDebit must agree with the side that holds A, or the
// bank code lands on the wrong line.
const TJournalKind kJournalKinds[] = {
    {"INT", "Interest Income", "Interest Amt", "Interest Income (Bank Reconciliation)", "A", "I", true, kCashMissing,
     "An Interest Income GL account has not been specified for this bank account.  Please use Account Assignments "
     "to do so."},
    {"FEES", "Bank Charges", "Bank Charges Amt", "Bank Charges (Bank Reconciliation)", "F", "A", false,
     "A Bank Charges Expense GL account has not been specified for this bank account.  Please use Account "
     "Assignments to do so.",
     kCashMissing},
    {"CRCARDFEES", "Credit Card Fees", "Credit Card Fees Amt", "Credit Card Fees (Acct Reconciliation)", "F", "A",
     false,
     "A Credit Card Fees Expense GL account has not been specified for this credit card account.  Please use "
     "Account Assignments to do so.",
     "A Liability GL account has not been specified for this credit card account.  Please use Account Assignments "
     "to do so."},
    {"MERCHFEES", "Merchant Fees", "Merchant Fees Amt", "Merchant Fees (Bank Reconciliation)", "M", "A", false,
     "A Merchant Fees Expense GL account has not been specified for this bank account.  Please use Account "
     "Assignments to do so.",
     kCashMissing},
};

const TJournalKind& KindOf(const std::string& kind) {
  for (const TJournalKind& k : kJournalKinds)
    if (kind == k.Kind) return k;
  throw core::EVyxError("Unknown reconciliation journal kind: " + kind);
}

}  // namespace

TfrmBankReconJE::TfrmBankReconJE(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBankReconJE");
  SetBounds(0, 0, 460, 220);
  coreui::MakeLabel(this, this, "lblAccountCaption", "Account:", 12, 15, 110);
  lblAccount = coreui::MakeLabel(this, this, "lblAccount", "", 130, 15, 300);
  lblAmount = coreui::MakeLabel(this, this, "lblAmount", "", 12, 45, 110);
  edAmount = new ui::TCurrencyEdit(this);
  edAmount->SetName("edAmount");
  edAmount->SetParent(this);
  edAmount->SetBounds(130, 42, 110, 22);
  core::LoadDecimalSettings().SetHomeCurrencyFormat(edAmount);
  coreui::MakeLabel(this, this, "lblDate", "Transaction Date", 12, 75, 110);
  dtpDate = new ui::TDateTimePicker(this);
  dtpDate->SetName("dtpDate");
  dtpDate->SetParent(this);
  dtpDate->SetBounds(130, 72, 110, 22);
  dtpDate->SetDate(base::Date());
  coreui::MakeLabel(this, this, "lblDescription", "Journal Description", 12, 105, 110);
  edDescription = new ui::TEdit(this);
  edDescription->SetName("edDescription");
  edDescription->SetParent(this);
  edDescription->SetBounds(130, 102, 300, 22);
  edDescription->SetMaxLength(40);
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "Update", "", 130, 145);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 222, 145);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Fills the dialog for one kind and resolves both GL accounts. An account must be assigned and
// also exist in GLSTRUCTURE. The debit side is tested first, so when both are missing its message
// is the one shown.
void TfrmBankReconJE::Prepare(const std::string& kind, const std::string& code) {
  const TJournalKind& k = KindOf(kind);
  Kind = kind;
  BankCode = code;
  SetCaption(k.Caption);
  lblAmount->SetCaption(k.AmountLabel);
  lblAccount->SetCaption(code + " (" + core::TCustUtils::GetBankDescription(code) + ")");
  edDescription->SetText(k.Description);
  dtpDate->SetDate(base::Date());
  DebitAccount = base::Trim(core::TCustUtils::GetBankAcctGLAccount(code, k.Debit));
  CreditAccount = base::Trim(core::TCustUtils::GetBankAcctGLAccount(code, k.Credit));
  if (DebitAccount.empty() || !core::ValueExistsInTable("GLSTRUCTURE", "FULL_ACCOUNT", DebitAccount, true))
    throw core::EVyxError(k.DebitMissing);
  if (CreditAccount.empty() || !core::ValueExistsInTable("GLSTRUCTURE", "FULL_ACCOUNT", CreditAccount, true))
    throw core::EVyxError(k.CreditMissing);
}

// Returns true only for mrOk, which btnUpdateClick sets after its commit. A configuration error
// from Prepare becomes an error box and false; other exceptions pass on, after the form is freed.
bool TfrmBankReconJE::Execute(const std::string& kind, const std::string& code) {
  auto* form = ui::Create<TfrmBankReconJE>(&ui::Application());
  bool posted = false;
  try {
    form->Prepare(kind, code);
    posted = form->ShowModal() == ui::mrOk;
  } catch (const core::EVyxError& e) {
    core::ShowErrorBox(e.what());
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  return posted;
}

void TfrmBankReconJE::btnUpdateClick() {
  const std::string description = base::Trim(edDescription->Text());
  if (description.empty()) {
    Warn("Please enter a Transaction/Journal description.");
    coreui::SetFocusIfPossible(edDescription);
    return;
  }
  const TJournalKind& k = KindOf(Kind);
  const std::string failed = "An unexpected error caused posting of the journal entry to fail.\r\r\r\r";
  // Starting the transaction has its own try because a failure here leaves nothing to roll back.
  try {
    core::BeginQueryTransaction();
  } catch (const std::exception& e) {
    core::ShowErrorBox(failed + e.what());
    return;
  }
  try {
    {
      core::TJournal journal;
      journal.Setup(description, core::jbtGJ, true, true, dtpDate->Date(), "", false);
      journal.UserName = shell::TLoginUtils::GetCurrentUserName();
      const std::string text = base::Utf8Left(description, 40);
      const double amount = edAmount->Value();
      journal.AddLine(DebitAccount, text, amount, 0, {}, {}, {}, k.BankOnDebit ? BankCode : std::string());
      journal.AddLine(CreditAccount, text, 0, amount, {}, {}, {}, k.BankOnDebit ? std::string() : BankCode);
      journal.Save();
      // Has to follow Save, since it finds the bank line through the saved batch. The bank code in
      // the condition leaves out the other line, and the mark shares the transaction, so journal
      // and mark are kept or dropped together.
      core::ExecRoutineSql(
          "update BANKTRANSFER set MATCH = 'T' where BATCHDET_ID in (select ID from BATCHDET where BATCH = :BATCH "
          "and BANKCODE = :BANKCODE)",
          {{"BATCH", journal.BatchNo}, {"BANKCODE", BankCode}});
      core::CommitQueryTransaction();
    }
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction();
    core::ShowErrorBox(failed + e.what());
    return;
  }
  SetModalResult(ui::mrOk);
}

}  // namespace ledger
