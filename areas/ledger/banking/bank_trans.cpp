/*
 * Runs two dialogs that move money out of a bank account: a transfer to another bank account and a
 * payment to a credit card account. They share one form class; the card version changes only the
 * labels, the visible controls and the allowed receiving accounts, and ScreenMode tells the shared
 * code which rules apply. BtnAddClick checks the input, then posts either a journal transfer or a
 * supplier invoice, each in one transaction. For an invoice to be paid at once, control passes
 * after the commit to the payment processing screen or to the procedure set in its place.
 */
#include "areas/ledger/banking/bank_trans.h"

#include <exception>
#include <utility>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/db/mem_data.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Kept inside a function so that it is constructed on first use, whichever code asks for it first.
// It starts empty, which means the standard payment screen is used.
TPaymentProcessingProc& PaymentProcessingProc() {
  static TPaymentProcessingProc proc;
  return proc;
}

// Rolls back what the transfer wrote and raises the cause with the dialog's lead text.
[[noreturn]] void FailWriting(const std::exception& e) {
  // An error during the rollback is swallowed on purpose: the user must see the failure that
  // caused it, not the one that followed.
  try {
    core::RollbackQueryTransaction();
  } catch (const std::exception&) {
  }
  throw core::EVyxError(std::string("Error: ") + e.what());
}

}  // namespace

// Setting an empty procedure brings the standard payment screen back.
void SetPaymentProcessingProc(TPaymentProcessingProc proc) { PaymentProcessingProc() = std::move(proc); }

void ShowPaymentProcessing(const std::string& source, const std::string& bankCode, double expenseNo) {
  if (PaymentProcessingProc())
    PaymentProcessingProc()(source, bankCode, expenseNo);
  else
    purchasing::TfrmSuppExpPay::ShowPaymentForBankTransfer(source, bankCode, expenseNo);
}

// Creates the controls for both dialogs. Wording and visibility that differ by dialog are left to
// PrepareScreen.
TfrmBankTrans::TfrmBankTrans(ui::TComponent* owner, const std::string& name) : coreui::TVyxForm(owner) {
  SetName(name);
  SetCaption("Bank Account Transfer");
  SetBounds(0, 0, 460, 300);
  auto edit = [&](const std::string& controlName, int top, int width, int maxLength) {
    auto* e = new ui::TEdit(this);
    e->SetName(controlName);
    e->SetParent(this);
    e->SetBounds(170, top, width, 22);
    // A length of 0 or less leaves the control's own limit alone.
    if (maxLength > 0) e->SetMaxLength(maxLength);
    return e;
  };
  auto date = [&](const std::string& controlName, int left, int top) {
    auto* d = new ui::TDateTimePicker(this);
    d->SetName(controlName);
    d->SetParent(this);
    d->SetBounds(left, top, 110, 22);
    d->SetDate(base::Date());
    return d;
  };
  lblFromAcct = coreui::MakeLabel(this, this, "lblFromAcct", "From Bank Account", 12, 15, 150);
  edtFromAcct = edit("edtFromAcct", 12, 200, 30);
  lblToAcct = coreui::MakeLabel(this, this, "lblToAcct", "To Bank Account", 12, 41, 150);
  edtToAcct = edit("edtToAcct", 38, 200, 30);
  lblAmount = coreui::MakeLabel(this, this, "lblAmount", "Amount", 12, 67, 150);
  dxCurrencyEdit1 = new ui::TCurrencyEdit(this);
  dxCurrencyEdit1->SetName("dxCurrencyEdit1");
  dxCurrencyEdit1->SetParent(this);
  dxCurrencyEdit1->SetBounds(170, 64, 110, 22);
  core::LoadDecimalSettings().SetHomeCurrencyFormat(dxCurrencyEdit1);
  lblDate = coreui::MakeLabel(this, this, "lblDate", "Transfer Date", 12, 93, 150);
  dxDateEdit1 = date("dxDateEdit1", 170, 90);
  lblTranType = coreui::MakeLabel(this, this, "lblTranType", "Transaction Type:", 12, 119, 150);
  rbJE = new ui::TRadioButton(this);
  rbJE->SetName("rbJE");
  rbJE->SetParent(this);
  rbJE->SetCaption("Journal Entry");
  rbJE->SetBounds(170, 116, 110, 20);
  rbPayment = new ui::TRadioButton(this);
  rbPayment->SetName("rbPayment");
  rbPayment->SetParent(this);
  rbPayment->SetCaption("Payment");
  rbPayment->SetBounds(290, 116, 100, 20);
  // Takes the same place as the radio buttons, so only one of the two may be visible. It stays
  // hidden until the card dialog swaps them.
  edtDueDate = date("edtDueDate", 170, 116);
  edtDueDate->SetVisible(false);
  lblPayRef = coreui::MakeLabel(this, this, "lblPayRef", "Transfer/Payment Reference", 12, 145, 150);
  edtPayRef = edit("edtPayRef", 142, 200, 20);
  BtnAdd = coreui::MakeButton(this, this, "BtnAdd", "&OK", "", 170, 190, 84);
  BitBtn1 = coreui::MakeButton(this, this, "BitBtn1", "&Cancel", "", 262, 190, 84);

  // Ties a bank account lookup to an edit. Both start with type B; the card dialog later switches
  // the receiving one to type C.
  auto lookup = [&](ui::TEdit* e) {
    auto* l = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
    l->SetAccountTypes("B");
    l->SetAllowedAccountTypes("B");
    l->SetDropDownOnNoMatch(true);
    l->BindEdit(e);
    return l;
  };
  lkpFromAcct = lookup(edtFromAcct);
  lkpToAcct = lookup(edtToAcct);

  qryBANKACCS.SQL = "select BANKCODE from BANKACCS where 1 = 0";
  BtnAdd->OnClick = [this](ui::TComponent*) { BtnAddClick(); };
  BitBtn1->OnClick = [this](ui::TComponent*) { Close(); };
  rbJE->OnClick = [this](ui::TComponent*) { RBTranTypeChange(); };
  rbPayment->OnClick = [this](ui::TComponent*) { RBTranTypeChange(); };
  // PrepareScreen is virtual and is reached from OnShow because a call from this constructor would
  // run the base version even for the card dialog.
  OnShow = [this](ui::TComponent*) { FormShow(); };
  // The form is freed once it closes, so nothing may keep using it after Close() has taken effect.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmBankTrans::~TfrmBankTrans() {
  if (qryBANKACCS.Active()) qryBANKACCS.Close();
}

void TfrmBankTrans::FormShow() { PrepareScreen(); }

// Runs on every show and puts the default reference back over whatever the field held.
void TfrmBankTrans::PrepareScreen() { edtPayRef->SetText("Account Transfer"); }

TfrmCrCardPay::TfrmCrCardPay(ui::TComponent* owner) : TfrmBankTrans(owner, "frmCrCardPay") {
  ScreenMode = "CRCARDPAY";
}

// Replaces the base version without calling it, so it sets its own default reference. The radio
// buttons can be hidden because BtnAddClick does not look at them in card mode.
void TfrmCrCardPay::PrepareScreen() {
  SetCaption("Credit Card Payment");
  lblDate->SetCaption("Date");
  lblAmount->SetCaption("Payment Amt");
  lblToAcct->SetCaption("To Credit Card Account");
  lblTranType->SetCaption("Payment Due Date");
  edtDueDate->SetVisible(true);
  lblPayRef->SetCaption("Pay Ref");
  rbJE->SetVisible(false);
  rbPayment->SetVisible(false);
  edtPayRef->SetText("Credit Card Payment");
  // The lookup was created for bank accounts; both settings are changed together so that it lists
  // and accepts cards.
  lkpToAcct->SetAccountTypes("C");
  lkpToAcct->SetAllowedAccountTypes("C");
}

// Checks everything before anything is written; each failed check leaves the dialog open with its
// input. The cheap checks on the fields come first, then those that look up the accounts, then the
// choice of posting.
void TfrmBankTrans::BtnAddClick() {
  const bool cardMode = ScreenMode == "CRCARDPAY";
  if (dxDateEdit1->IsNull()) return Warn("Please provide the date");
  // A result other than 0 means the date is refused for the general ledger, and the posting stops
  // here.
  if (core::IsGlTrxnDateValid(true, dxDateEdit1->Date()) != 0) return;
  const double amount = dxCurrencyEdit1->Value();
  if (amount < 0) return Warn("The amount cannot be negative");
  if (amount == 0) return Warn("Please enter the amount");
  // Both codes are trimmed before they are compared, so a trailing blank cannot make one account
  // look like two.
  const std::string from = base::Trim(edtFromAcct->Text());
  const std::string to = base::Trim(edtToAcct->Text());
  if (from.empty()) return Warn("Please specify the From Account");
  if (to.empty()) return Warn("Please specify the To Account");
  if (from == to) return Warn("The From Account cannot be the same as the To Account");
  if (base::Trim(edtPayRef->Text()).empty()) return Warn("Please specify the Payment Reference");
  // The lookups already limit the choice, but the edits hold plain text, so the type is checked
  // again from the code entered.
  if (core::TCustUtils::GetBankAcctType(from) != "B") {
    ShowError("The \"From\" account must be a Bank Account.");
    coreui::SetFocusIfPossible(edtFromAcct);
    return;
  }
  const std::string toKind = core::TCustUtils::GetBankAcctType(to);
  if (!cardMode && toKind != "B") {
    ShowError("The \"To\" account must be a Bank Account.");
    coreui::SetFocusIfPossible(edtToAcct);
    return;
  }
  if (cardMode && toKind != "C") {
    ShowError("The \"To\" account must be a Credit Card Account.");
    coreui::SetFocusIfPossible(edtToAcct);
    return;
  }
  if (!cardMode && !rbJE->Checked() && !rbPayment->Checked())
    return Warn("Please choose how to process this transfer: Journal Entry or Payment.");
  const bool payment = cardMode || rbPayment->Checked();
  // Only a payment needs these: the invoice is made out to the receiving account's supplier and
  // charged to its GL account. Both are kept in members for PostPaymentTransfer.
  if (payment) {
    auto q = core::OpenRoutineQuery("select BACC_SUPPNAME, GLACCOUNT from BANKACCS where BANKCODE = " +
                                    core::SqlStr(to));
    // An account that is not found gives an empty supplier and so ends in the same warning as one
    // without a supplier.
    toSupplier_ = q->Eof() ? "" : base::Trim(q->FieldByName("BACC_SUPPNAME").AsString());
    toGLAccount_ = q->Eof() ? "" : base::Trim(q->FieldByName("GLACCOUNT").AsString());
    q->Close();
    if (toSupplier_.empty())
      return Warn("The To Account must be assigned to a Supplier in the Bank Accounts screen in order to make a "
                  "payment transaction.");
    if (toGLAccount_.empty())
      return Warn("The To Account has not been assigned a GL Account. Use the Account Assignments screen to assign "
                  "a GL Account.");
  }
  if (cardMode && edtDueDate->IsNull()) return Warn("Please specify the payment due date.");
  // The question is asked before a transaction begins, so none is held open while the user
  // decides. A transfer posted as a payment is always paid now; only the card dialog offers to
  // leave it for later.
  payNow_ = cardMode ? ui::MessageDlg("Would you like to make payment now? (if not, you may pay it later through "
                                      "Accounts Payable)",
                                      ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes
                     : rbPayment->Checked();
  if (!cardMode && rbJE->Checked())
    PostJournalTransfer();
  else
    PostPaymentTransfer();
  // Reached only when posting succeeded. A failure is thrown past this line, so the dialog stays
  // open and the input is not lost.
  Close();
}

// Writes the transfer as three rows in one transaction. Moving 500 from A to B gives a
// BANKTRANSFER row for A with ISDEPOSIT F, one for B with ISDEPOSIT T, and a LEDGERTRANS row of
// 500 with BANKCODE B and BANKCODE_FROM A.
void TfrmBankTrans::PostJournalTransfer() {
  core::BeginQueryTransaction();
  try {
    // Ties the three rows together: it is TRANSFERNO in both bank rows and SOURCEID in the ledger
    // row.
    const double transferNo = core::TDBUtils::GetNextRefNo();
    const std::string from = base::Trim(edtFromAcct->Text());
    const std::string to = base::Trim(edtToAcct->Text());
    const std::string ref = base::Utf8Left(edtPayRef->Text(), 20);
    const double amount = dxCurrencyEdit1->Value();
    const base::TDateTime date = base::DateOf(dxDateEdit1->Date());
    // The amount is positive on both sides, so the flag alone tells which account gives and which
    // receives. Each row still gets its own UNIID.
    for (const auto& [bank, deposit] : {std::pair{from, "F"}, std::pair{to, "T"}})
      core::ExecRoutineSql(
          "insert into BANKTRANSFER (TRANSFERNO, SUPPNAME, TYPES, TRANSDATE, AMOUNT, TRANSREF, BANKCODE, UNIID, "
          "ISDEPOSIT) values (:TRANSFERNO, :SUPPNAME, :TYPES, :TRANSDATE, :AMOUNT, :TRANSREF, :BANKCODE, :UNIID, "
          ":ISDEPOSIT)",
          {{"TRANSFERNO", transferNo},
           {"SUPPNAME", std::string()},
           {"TYPES", std::string("Transfer")},
           {"TRANSDATE", date},
           {"AMOUNT", amount},
           {"TRANSREF", ref},
           {"BANKCODE", bank},
           {"UNIID", shell::GetNextUniqueNo()},
           {"ISDEPOSIT", std::string(deposit)}});
    core::ExecRoutineSql(
        "insert into LEDGERTRANS (transtype,amount,datecreate,datetrans,unid,sourceid,bankcode,bankcode_from,refid1,"
        "otherref) values (:TRANSTYPE, :AMOUNT, :DATECREATE, :DATETRANS, :UNID, :SOURCEID, :BANKCODE, "
        ":BANKCODE_FROM, :REFID1, :OTHERREF)",
        {{"TRANSTYPE", std::string("BankTransfer")},
         {"AMOUNT", amount},
         {"DATECREATE", base::Now()},
         {"DATETRANS", date},
         {"UNID", core::TDBUtils::GetNextRefNo()},
         {"SOURCEID", transferNo},
         {"BANKCODE", to},
         {"BANKCODE_FROM", from},
         {"REFID1", base::Utf8Left("Tsfr from: " + from, 50)},
         {"OTHERREF", ref}});
    // The commit is inside the try so that a failing commit is also rolled back and reported.
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    FailWriting(e);
  }
  Inform("The transfer was successfully posted.");
}

// Records the transfer as an invoice from the receiving account's supplier. It relies on
// toSupplier_, toGLAccount_ and payNow_, which BtnAddClick must have set.
void TfrmBankTrans::PostPaymentTransfer() {
  core::BeginQueryTransaction();
  std::string invoiceNo;
  try {
    // Draws new numbers until one is not yet used as an invoice number for this supplier. The
    // format drops decimals, so 1042 becomes "1042".
    do {
      invoiceNo = base::FormatFloat("0", core::TDBUtils::GetNextRefNo()).substr(0, 20);
    } while (purchasing::TSuppInvUtils::InvoiceExists(toSupplier_, invoiceNo));
    // A one-row memory table that only carries values to InsertRecurringInv by field name.
    // PAYMENT_REF and NOTES are defined but get no value here.
    db::TMemData record("qrySEXPENSE_");
    for (const char* name : {"DESCRIPT", "SUPPLIER", "REFID", "TAXACTC", "PONAME", "SINVOICENO", "FULL_ACCOUNT",
                             "PAYMENT_REF", "NOTES"})
      record.FieldDefs.Add(name, db::TFieldType::ftString, 100);
    for (const char* name : {"NEDATE", "DUEDATE", "ORDDATE"}) record.FieldDefs.Add(name, db::TFieldType::ftDateTime);
    record.FieldDefs.Add("NETT", db::TFieldType::ftFloat);
    record.CreateDataSet();
    record.Append();
    const std::string ref = base::Utf8Left(edtPayRef->Text(), 20);
    record.FieldByName("DESCRIPT").SetAsString(ref);
    record.FieldByName("SUPPLIER").SetAsString(toSupplier_);
    record.FieldByName("REFID").SetAsString(ref);
    record.FieldByName("TAXACTC").SetAsString("");
    record.FieldByName("PONAME").SetAsString("");
    // The invoice is dated today; the date the user entered goes into ORDDATE.
    record.FieldByName("NEDATE").SetAsDateTime(base::Date());
    // Only the card dialog has a due date field; a plain transfer is due today.
    record.FieldByName("DUEDATE").SetAsDateTime(ScreenMode == "CRCARDPAY" ? base::DateOf(edtDueDate->Date())
                                                                         : base::Date());
    record.FieldByName("NETT").SetAsFloat(dxCurrencyEdit1->Value());
    record.FieldByName("ORDDATE").SetAsDateTime(base::DateOf(dxDateEdit1->Date()));
    record.FieldByName("SINVOICENO").SetAsString(invoiceNo);
    record.FieldByName("FULL_ACCOUNT").SetAsString(toGLAccount_);
    // Money between the company's own accounts carries no tax.
    purchasing::TSuppInvUtils::InsertRecurringInv(record, base::Trim(edtToAcct->Text()), false);
    // The row has served its purpose and is dropped without ever being posted to the memory table.
    record.Cancel();
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    FailWriting(e);
  }
  // The invoice is already committed, so choosing not to pay now leaves it open in payables.
  if (!payNow_) return;
  // Finds the new invoice again by supplier and number, a pair the loop above checked was free. A
  // result of 0 means no number to hand over, and no payment screen opens.
  const double expenseNo =
      core::RoutineFirstFloat("select EXPENSENO from EXPENSEHEAD where SUPPLIER = " + core::SqlStr(toSupplier_) +
                              " and SINVOICENO = " + core::SqlStr(invoiceNo));
  // In this path the From account is used only here, as the bank that pays.
  if (expenseNo != 0) ShowPaymentProcessing("BANKTRANS", base::Trim(edtFromAcct->Text()), expenseNo);
}

// An open dialog is brought forward as it is, with the user's input; a new one is made only when
// there is none.
void ShowBankTransfer() {
  if (coreui::TVyxForm::ActivateInstance<TfrmBankTrans>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmBankTrans>();
  form->ScreenMode = "BANKTRANS";
  form->Show();
}

void ShowCreditCardPayment() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCrCardPay>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCrCardPay>();
  // Set before Show, although the constructor has already given the same value.
  form->ScreenMode = "CRCARDPAY";
  form->Show();
}

}  // namespace ledger
