// The customer payments screen, headless: matching a receipt to open invoices, discounts, deposit applications,
// what the database keeps of the paid state, and the single-invoice road.
#include "areas/receivables/pay_with_deposit.h"

#include <gtest/gtest.h>

#include "areas/receivables/ar_pick_dialogs.h"
#include "ar_fixture.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/date_text.h"
#include "platform/ui/controls/menus.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmPayWithDeposit;

// Shared ground for the customer payments tests: SetUp writes the company defaults and answers the
// customer dialog, Open shows the screen, and Enter and SetAmount feed it as a user would. The
// tests then read both the screen's controls and the tables, so a figure that is right on screen
// but wrong in the database still fails.
class PaymentsTest : public receivables_tests::ARScreenTest {
 protected:
  // The base SetUp must run first, since the update needs its database. The defaults written here
  // are what a new receipt starts with, which is why tests find BANK and CHQ on the screen without
  // entering them. The modal handler reads Customer when the dialog opens, not now, so a test may
  // still change it beforehand.
  void SetUp() override {
    ARScreenTest::SetUp();
    Exec("update SYSTEMDEF set CUSTBANKACC = 'BANK', CUSTPAYTYPE = 'CHQ'");
    modal_.On<receivables::TfrmSelectARCustomer>([this](receivables::TfrmSelectARCustomer& d) {
      d.edtCustName->SetText(Customer);
      d.btnOK->Click();
    });
  }
  // Shows the screen through its public entry and then looks the instance up, because the entry
  // returns nothing. The reference is borrowed; the form is not owned by the test.
  TfrmPayWithDeposit& Open() {
    TfrmPayWithDeposit::ShowCustomerPayments();
    return *coreui::TVyxForm::FindInstance<TfrmPayWithDeposit>();
  }
  // Amount to Pay and Discount of the open invoice, as the grid posts them.
  static void Enter(TfrmPayWithDeposit& s, double refNo, double pay, double discount = 0) {
    // An ASSERT in a helper leaves the helper, not the calling test, so after a missing invoice
    // the test goes on with its later checks. It also needs a void return type, which Enter has.
    ASSERT_TRUE(s.mdInvoices.Locate("RefNo", base::Variant(refNo)));
    s.mdInvoices.Edit();
    s.mdInvoices.FieldByName("PaidAmount").SetAsFloat(pay);
    s.mdInvoices.FieldByName("Discount").SetAsFloat(discount);
    // Both fields are set within one edit and posted together, so the totals that callers read
    // next, such as AmtToMatch, already reflect the pair.
    s.mdInvoices.Post();
  }
  static void SetAmount(TfrmPayWithDeposit& s, double amount) {
    s.edtAmount->SetValue(amount);
    // Setting the value alone is not treated as an entry; the handler is called by hand to do what
    // leaving the edit would do, including turning down a negative amount.
    s.edtAmountEntered();
  }
  // The user confirms the receipt, the posting refuses it with the message and writes no receipt.
  void ExpectPostingRefused(TfrmPayWithDeposit& s, ui::TMsgDlgType type, const std::string& message) {
    // The script is local, so a test using this helper needs no script of its own. The
    // confirmation comes before the refusal: this covers checks repeated at posting time, after
    // the user has already said yes.
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("Are you sure", ui::mrYes);
    dialogs.Expect(type, message, ui::mrOk);
    s.btnUpdateClick();
    EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);
    EXPECT_EQ(s.pgMain->ActivePage(), s.tsDetails);
  }
  std::string Customer = "ACME";
  testing_support::TModalScript modal_;
};

// Walks one receipt through its whole life: matching, a refused overpayment, posting, reading it
// back, and reopening an invoice. The steps build on each other, so the amounts of an early step
// decide what the later ones find.
TEST_F(PaymentsTest, AReceiptIsMatchedToOpenInvoicesAndPaidInvoicesDropOff) {
  AddInvoice(1, 110, 10);
  AddInvoice(2, -50);
  AddInvoice(3, 40);
  AddInvoice(4, 70, 0, 5, "");  // not printed yet
  // Invoice 3 was paid in full earlier.
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, PAYDATE) values (900, 3, 40, current_date - 1)");
  // The payment was inserted with plain SQL and no screen is open yet, so the full pay date and
  // the paid amount must come from the database side rather than from the form.
  EXPECT_FALSE(Scalar("select FULLPAYDATE from INVOICE where REFNO = 3").IsNull());
  EXPECT_EQ(Number("select PAIDAMOUNT from INVOICE where REFNO = 3"), 40);

  TfrmPayWithDeposit& s = Open();
  s.nfBtnnewClick();
  ASSERT_EQ(s.pgMain->ActivePage(), s.tsDetails);
  EXPECT_EQ(s.edtCustomer->Text(), "ACME");
  EXPECT_EQ(s.cmbPayType->Text(), "CHQ");
  EXPECT_EQ(s.edtBankCode->Text(), "BANK");
  // Invoices 1 and 2 remain of the four: 3 is already paid and 4 is not printed. The credit of -50
  // counts as open, since it can offset another invoice.
  EXPECT_EQ(s.mdInvoices.RecordCount(), 2);
  EXPECT_FALSE(s.btnUpdate->Enabled());

  SetAmount(s, 50);
  ASSERT_TRUE(s.mdInvoices.Locate("RefNo", base::Variant(1.0)));
  // PayRow takes the whole balance of the row even when the receipt is smaller: 110 against a
  // receipt of 50 leaves 50 - 110 = -60 to match, so the button stays disabled.
  s.PayRow();
  EXPECT_EQ(s.mdInvoices.FieldByName("PaidAmount").AsFloat(), 110);
  EXPECT_DOUBLE_EQ(s.AmtToMatch(), -60);
  EXPECT_FALSE(s.btnUpdate->Enabled());
  Enter(s, 2, -60);  // beyond the credit's balance
  // The totals balance, 110 - 60 = 50, which is all the button looks at here. That the credit has
  // only 50 to give is found when the receipt is posted.
  EXPECT_DOUBLE_EQ(s.AmtToMatch(), 0);
  ASSERT_TRUE(s.btnUpdate->Enabled());
  s.edtPayRef->SetText("1001");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - You may not over pay any invoices", ui::mrOk);
  s.btnUpdateClick();
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);

  Enter(s, 2, -50);
  // With the credit back at its real balance the receipt has to be 110 - 50 = 60 for the amount to
  // match to reach zero.
  SetAmount(s, 60);
  ASSERT_TRUE(s.btnUpdate->Enabled());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                 ui::mrYes);
  s.btnUpdateClick();
  EXPECT_EQ(s.pgMain->ActivePage(), s.tsList);
  EXPECT_EQ(Number("select count(*) from PAYMASTER where AMOUNT = 60 and PMST_DEPOSIT_APPLY = 'F' and "
                   "PMST_REVERSED = 'F' and PMST_REVERSAL = 'F' and PMST_NSF = 'F' and AUTOGEN_ZERO_INVC = 'F' and "
                   "PMST_PAY_METHOD = 'CHECK'"),
            1);
  // The PAYMASTNO condition leaves out payment 900, which was inserted by hand without a receipt.
  // The receipt writes one row per matched invoice, and both rows share a single PGROUP.
  EXPECT_EQ(Number("select count(*) from PAYMENT where PAYMASTNO is not null"), 2);
  EXPECT_EQ(Number("select count(distinct PGROUP) from PAYMENT where PAYMASTNO is not null"), 1);
  EXPECT_EQ(Number("select TAX from PAYMENT where REFNO = 1"), 10);
  EXPECT_EQ(Text("select JOBNO from PAYMENT where REFNO = 1"), "J1");
  // An ordinary receipt leaves POSTED null on its payment rows, whereas a deposit application
  // writes them with 'T'.
  EXPECT_TRUE(Scalar("select POSTED from PAYMENT where REFNO = 1").IsNull());
  for (int refNo : {1, 2}) {
    // The credit invoice gets its full pay date as well, because its -50 is used up just like the
    // 110 of invoice 1.
    EXPECT_FALSE(Scalar("select FULLPAYDATE from INVOICE where REFNO = :P1", {refNo}).IsNull()) << refNo;
  }
  EXPECT_EQ(s.qryList.RecordCount(), 1);
  // The stored receipt shows its payment rows, read only.
  ASSERT_TRUE(s.ChangePage(s.tsDetails));
  // On a stored receipt the same grid holds payment rows instead of open invoices, so its count of
  // 2 means two payments here. The column captions and visibility change with that meaning.
  EXPECT_EQ(s.mdInvoices.RecordCount(), 2);
  EXPECT_EQ(s.colInvAmount->Caption(), "Payment Amount");
  EXPECT_TRUE(s.colPayType->Visible());
  EXPECT_FALSE(s.colPaidAmount->Visible());
  EXPECT_EQ(s.mdInvoices.FieldByName("PAYMENT_TYPE").AsString(), "CHQ");
  EXPECT_FALSE(s.nfBtnnew->Enabled());
  EXPECT_FALSE(s.btnUpdate->Enabled());
  EXPECT_EQ(s.edtPayRef->Text(), "1001");
  EXPECT_EQ(s.lblPayRef->Caption(), "Pay Ref (Check No)");
  ASSERT_TRUE(s.ChangePage(s.tsList));

  // Nothing is open any more.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no unpaid invoices for this customer.", ui::mrOk);
  // After the message the invoice grid must be empty rather than keep the payment rows that were
  // shown for the stored receipt.
  s.nfBtnnewClick();
  EXPECT_TRUE(s.mdInvoices.IsEmpty());

  // A payment row taken away opens the invoice again.
  Exec("delete from PAYMENT where REFNO = 1");
  EXPECT_TRUE(Scalar("select FULLPAYDATE from INVOICE where REFNO = 1").IsNull());
  EXPECT_EQ(Number("select PAIDAMOUNT from INVOICE where REFNO = 1"), 0);
}

// Checks colour and tab stop together for the edits the user may not type in. The payment
// reference is the counterexample: without it the test would also pass if the whole form were grey
// and skipped.
TEST_F(PaymentsTest, TheReadOnlyEditsAreGreyAndSkippedByTab) {
  TfrmPayWithDeposit& s = Open();
  for (ui::TWinControl* edit : std::initializer_list<ui::TWinControl*>{s.edtCustomer, s.edtAmtMatched, s.edtAmtToMatch}) {
    EXPECT_EQ(edit->Color(), core::TVyxUtils::ReadOnlyColor) << edit->Name();
    EXPECT_FALSE(edit->TabStop()) << edit->Name();
  }
  EXPECT_NE(s.edtPayRef->Color(), core::TVyxUtils::ReadOnlyColor);
  EXPECT_TRUE(s.edtPayRef->TabStop());
}

// Follows the button's visibility through hidden, shown and hidden again as the screen moves from
// the list to a new receipt and back. The lookup is cancelled before the receipt is, so the
// drop-down is not left open when the page changes.
TEST_F(PaymentsTest, TheBankAccountsLookupButtonShowsOnlyForANewReceiptAndOpensTheLookup) {
  AddInvoice(1, 110, 10);
  TfrmPayWithDeposit& s = Open();
  EXPECT_FALSE(s.edtBankCode->Buttons(0).Visible) << "browsing the list";
  s.nfBtnnewClick();
  ASSERT_EQ(s.pgMain->ActivePage(), s.tsDetails);
  ASSERT_TRUE(s.edtBankCode->Buttons(0).Visible) << "a new receipt";
  s.edtBankCode->UserClickButton(0);
  EXPECT_TRUE(s.BankLookup->InHost()) << "the lookup drops down";
  s.BankLookup->Cancel();
  s.bbnCancel->Click();
  EXPECT_EQ(s.pgMain->ActivePage(), s.tsList);
  EXPECT_FALSE(s.edtBankCode->Buttons(0).Visible) << "back on the list";
}

TEST_F(PaymentsTest, ShiftF9AnywhereOpensTheFieldHelpMenu) {
  std::vector<std::string> shown;
  // The hook is shared by all screens and the replacement captures a local vector by reference, so
  // the saved hook must be put back before this function ends.
  auto saved = coreui::ScreenHooks().ShowPopMenuNow;
  coreui::ScreenHooks().ShowPopMenuNow = [&shown](ui::TForm& form) { shown.push_back(form.Name()); };
  TfrmPayWithDeposit& s = Open();
  // The key goes to a button rather than to the form, which shows that the shortcut works from
  // whichever control has the focus. One entry is expected for two key presses, since F9 without
  // Shift adds none.
  s.bbnOk->UserKey(ui::vk::F9, ui::ssShift);
  s.nfBtnnew->UserKey(ui::vk::F9);  // F9 alone is not it
  coreui::ScreenHooks().ShowPopMenuNow = saved;
  EXPECT_EQ(shown, (std::vector<std::string>{"frmPayWithDeposit"}));
}

TEST_F(PaymentsTest, APaymentTypeOfFullLengthIsStoredOnTheReceiptAndItsPayments) {
  // Thirty characters is the length under test. The type travels from the combo box into PTYPE of
  // the receipt and TYPES of the payment, so a column or parameter shorter than that on either
  // path would make one of the two counts miss.
  const std::string type(30, 'W');
  Exec("insert into PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) values (?, 'Wire', 'CHECK')", {type});
  AddInvoice(1, 110, 10);
  TfrmPayWithDeposit& s = Open();
  s.nfBtnnewClick();
  s.cmbPayType->SetText(type);
  SetAmount(s, 110);
  ASSERT_TRUE(s.mdInvoices.Locate("RefNo", base::Variant(1.0)));
  s.PayRow();
  s.edtPayRef->SetText("1002");
  ASSERT_TRUE(s.btnUpdate->Enabled());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to save this Customer Payment record",
                 ui::mrYes);
  s.btnUpdateClick();
  EXPECT_EQ(Number("select count(*) from PAYMASTER where PTYPE = '" + type + "'"), 1);
  EXPECT_EQ(Number("select count(*) from PAYMENT where TYPES = '" + type + "'"), 1);
}

// A receipt of zero is valid when something is matched by discount. The discount counts in
// AmtMatched but needs no money, so AmtToMatch stays at 0.
TEST_F(PaymentsTest, AZeroReceiptMatchedByDiscountsWritesOnlyDiscountRows) {
  AddInvoice(1, 100, 10);
  AddInvoice(2, 30);
  TfrmPayWithDeposit& s = Open();
  s.nfBtnnewClick();
  // With nothing entered there is nothing left to match either, yet the button is disabled: a zero
  // balance alone does not make a receipt.
  EXPECT_FALSE(s.btnUpdate->Enabled());
  Enter(s, 1, 0, 5);
  EXPECT_DOUBLE_EQ(s.AmtMatched(), 5);
  EXPECT_DOUBLE_EQ(s.AmtToMatch(), 0);
  ASSERT_TRUE(s.btnUpdate->Enabled());
  s.edtPayRef->SetText("Disc");
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("Are you sure", ui::mrYes);
  s.btnUpdateClick();
  // One row for the discount: no payment row of zero for invoice 1, and nothing for the untouched
  // invoice 2.
  EXPECT_EQ(Number("select count(*) from PAYMENT"), 1);
  EXPECT_EQ(Text("select TYPES from PAYMENT"), "Discount");
  EXPECT_EQ(Text("select DESCRIPT from PAYMENT"), "Customer Payment Discount");
  EXPECT_EQ(Number("select AMOUNT from PAYMENT"), 5);
  // The discount carries its share of the invoice's tax: 5 * 10 / 100 = 0.5, with the 100 taken as
  // including tax.
  EXPECT_DOUBLE_EQ(Number("select TAX from PAYMENT"), 0.5);
  EXPECT_EQ(Number("select AMOUNT from PAYMASTER"), 0);
}

// Each step cures one refusal and leaves the next in place, so the messages prove the order of the
// checks: reference, then account against payment type, then dates. When adding a check, place it
// with this order in mind.
TEST_F(PaymentsTest, RefusalsComeInTheirOrderAndLeaveTheReceipt) {
  AddInvoice(1, 100, 0, -3);  // dated after today
  TfrmPayWithDeposit& s = Open();
  s.nfBtnnewClick();
  SetAmount(s, 100);
  Enter(s, 1, 100);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - A reference is required", ui::mrOk);
  s.btnUpdateClick();
  s.edtPayRef->SetText("R1");
  // The three account steps cover the combinations in turn: a merchant account with a cheque type,
  // a credit card account, and a regular bank account with a card type. BANK with CHQ then passes,
  // which lets the date check be reached.
  s.edtBankCode->SetText("MERCH");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Only credit card payment types can be used with a Merchant Account.",
                 ui::mrOk);
  s.btnUpdateClick();
  s.edtBankCode->SetText("VISA");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Credit card accounts cannot be used for payment here.", ui::mrOk);
  s.btnUpdateClick();
  s.edtBankCode->SetText("BANK");
  s.cmbPayType->SetText("CARD");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Credit card payment types can not be used with a regular Bank Account.",
                 ui::mrOk);
  s.btnUpdateClick();
  s.cmbPayType->SetText("CHQ");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The payment date selected occurs before one or more of your invoice dates.",
                 ui::mrOk);
  s.btnUpdateClick();
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 0);
  EXPECT_EQ(s.pgMain->ActivePage(), s.tsDetails);
  // The refusals keep the receipt on the page with its entries, so the user can correct it and
  // press the button again.
  EXPECT_TRUE(s.btnUpdate->Enabled());

  // The negative amount is turned down by an exception and the screen's amount stays at the last
  // accepted 100.
  EXPECT_THROW(SetAmount(s, -1), std::exception);
  EXPECT_DOUBLE_EQ(s.Amount(), 100);
}

TEST_F(PaymentsTest, AnotherUsersPaymentMeanwhileRefusesTheReceiptAndWritesNothing) {
  AddInvoice(1, 100);
  AddInvoice(2, 20);
  TfrmPayWithDeposit& s = Open();
  s.nfBtnnewClick();
  SetAmount(s, 120);
  Enter(s, 1, 100);
  Enter(s, 2, 20);
  s.edtPayRef->SetText("R1");
  // Inserted behind the open screen, whose grid still shows 20 owing on invoice 2. Only 5 is left
  // in the database, so the check at posting time must read the current balance rather than the
  // loaded one.
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, PAYDATE) values (900, 2, 15, current_date)");
  ExpectPostingRefused(s, ui::TMsgDlgType::mtInformation, "Sorry - You may not over pay any invoices");
  // The single row is the other user's. Invoice 1 could have been paid, but the receipt is written
  // as a whole or not at all.
  EXPECT_EQ(Number("select count(*) from PAYMENT"), 1);
}

// Adds two open invoices and three deposits, one of them usable, and brings the screen to the
// point where that deposit is offered. Its remainder is 80 - 10 - 0 = 70, the limit the tests work
// against.
class DepositApplication : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    AddInvoice(1, 100, 10);
    AddInvoice(2, 40);
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, TYPES, BANKCODE, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, "
         "DEPOSITREF) values (500, 'ACME', 'CHQ', 'BANK', 80, 10, 0, 'D1')");
    // A used-up deposit and a reversed one are not offered.
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT) values (501, 'ACME', 5, 5, 0)");
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT, CUDP_REVERSED) values (502, 'ACME', 9, 'T')");
  }
  // The selection is shown because the customer has a usable deposit; choosing its second entry
  // opens the deposit panel with the remainder proposed. EXPECT is used because gtest's ASSERT
  // cannot be used in a function that returns a value.
  TfrmPayWithDeposit& StartApplication() {
    TfrmPayWithDeposit& s = Open();
    s.nfBtnnewClick();
    EXPECT_TRUE(s.rgselection->Visible());
    EXPECT_EQ(s.qryDeposits.RecordCount(), 1);
    s.rgselection->UserSelect(1);
    EXPECT_TRUE(s.pnlDeposit->Visible());
    EXPECT_DOUBLE_EQ(s.edtApplyAmount->Value(), 70);
    return s;
  }
};

TEST_F(DepositApplication, MoreThanTheRemainderIsRefusedAndAnAcceptedOneIsWrittenPosted) {
  TfrmPayWithDeposit& s = StartApplication();
  testing_support::TScriptedDialogs dialogs;
  // One cent above the remainder of 70 tests the upper edge and zero the lower one. Neither
  // refusal may touch the receipt, so its amount is still 0 afterwards.
  s.edtApplyAmount->SetValue(70.01);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The amount to apply exceeds the deposit amount.", ui::mrOk);
  s.Button1Click();
  s.edtApplyAmount->SetValue(0);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The amount to apply must be greater than zero.", ui::mrOk);
  s.Button1Click();
  EXPECT_DOUBLE_EQ(s.Amount(), 0);
  s.edtApplyAmount->SetValue(60);
  // Accepting the deposit sets the receipt's amount and reference, but no invoice is matched by
  // it; that still takes the Enter below.
  s.Button1Click();
  EXPECT_DOUBLE_EQ(s.Amount(), 60);
  EXPECT_EQ(s.edtPayRef->Text(), "Applied cust deposit");
  EXPECT_EQ(s.cmbPayType->Text(), "CHQ");
  Enter(s, 1, 60);
  ASSERT_TRUE(s.btnUpdate->Enabled());
  dialogs.ExpectAny("Are you sure", ui::mrYes);
  s.btnUpdateClick();
  // The 60 is added to the 10 applied earlier. On the invoice the same 60 appears under DEPOSITS,
  // which brings NETAMOUNT down to 100 - 60 = 40.
  EXPECT_EQ(Number("select APPLIEDAMOUNT from CUSTDEPOSIT where UNIID = 500"), 70);
  EXPECT_EQ(Text("select PMST_DEPOSIT_APPLY from PAYMASTER"), "T");
  EXPECT_EQ(Number("select DEPOSITNO from PAYMASTER"), Number("select DEPOSITNO from CUSTDEPOSIT where UNIID = 500"));
  EXPECT_EQ(Text("select POSTED from PAYMENT"), "T");
  EXPECT_EQ(Number("select DEPOSITS from INVOICE where REFNO = 1"), 60);
  EXPECT_EQ(Number("select NETAMOUNT from INVOICE where REFNO = 1"), 40);
  EXPECT_EQ(Text("select LABELDEPOSIT from INVOICE where REFNO = 1"), "Deposit Amt:");
  EXPECT_EQ(Text("select LABELDUE from INVOICE where REFNO = 1"), "DUE:");
  // The listed invoice that was not paid has its figures refreshed too.
  EXPECT_EQ(Number("select DEPOSITS from INVOICE where REFNO = 2"), 0);
  // Asked separately, so that a stored zero is told apart from a column that was not written.
  EXPECT_FALSE(Scalar("select DEPOSITS from INVOICE where REFNO = 2").IsNull());
  EXPECT_EQ(Text("select LABELDUE from INVOICE where REFNO = 2"), "");
  s.qryList.First();
  EXPECT_EQ(s.qryList.FieldByName("TRXNTYPE").AsString(), "Deposit App");
  EXPECT_EQ(s.qryList.FieldByName("PTYPE_DISP").AsString(), "");
}

TEST_F(DepositApplication, ADepositUsedUpMeanwhileRefusesTheApplicationAndWritesNothing) {
  TfrmPayWithDeposit& s = StartApplication();
  s.edtApplyAmount->SetValue(60);
  s.Button1Click();
  Enter(s, 1, 60);
  // Leaves 80 - 50 = 30, less than the 60 already accepted on screen. The remainder therefore has
  // to be checked again at posting, and the 50 must survive the refusal unchanged.
  Exec("update CUSTDEPOSIT set APPLIEDAMOUNT = 50 where UNIID = 500");
  ExpectPostingRefused(s, ui::TMsgDlgType::mtWarning, "The amount to apply exceeds the deposit amount.");
  EXPECT_EQ(Number("select count(*) from PAYMENT"), 0);
  EXPECT_EQ(Number("select APPLIEDAMOUNT from CUSTDEPOSIT where UNIID = 500"), 50);
}

// Prepares the road that pays one invoice from elsewhere in the program. It needs a main form with
// the menu item CustomerPayments1, whose visibility stands for the user's right, and an invoice
// whose terms name the card account and type. Invoice 1 has 25.5 paid, so 74.5 is open.
class SingleInvoice : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    main_.reset(ui::Create<ui::TForm>(nullptr));
    auto* menu = ui::Create<ui::TMainMenu>(main_.get());
    item_ = ui::Create<ui::TMenuItem>(main_.get());
    item_->SetName("CustomerPayments1");
    menu->Items()->Add(item_);
    // The main form is global to the application, so the previous one is kept here for TearDown to
    // restore.
    previousMain_ = ui::Application().MainForm();
    ui::Application().SetMainForm(main_.get());
    Exec("insert into CUSTTERMS (TERMID, DESCRIPT, CTERMS_CCARD, CTERMS_BANKCODE, CTERMS_PTYPE) "
         "values (907, 'Card', 'T', 'MERCH', 'CARD')");
    AddInvoice(1, 100);
    Exec("update INVOICE set TERMSDESC = 'Card' where REFNO = 1");
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, PAYDATE) values (900, 1, 25.5, current_date)");
  }
  // The application must stop pointing at main_ before main_ is destroyed. item_ is created under
  // main_, so it must not be used after the reset.
  void TearDown() override {
    ui::Application().SetMainForm(previousMain_);
    main_.reset();
    PaymentsTest::TearDown();
  }
  ui::TOwned<ui::TForm> main_;
  ui::TMenuItem* item_ = nullptr;
  ui::TForm* previousMain_ = nullptr;
};

TEST_F(SingleInvoice, StartsAtTheBalanceOnTheTermsAccountAndRefusesASecondOpening) {
  testing_support::TScriptedDialogs dialogs;
  bool shown = false;
  // The handler runs while PaySingleInvoice is waiting in its modal loop, so the checks on the
  // open window have to be made here. It captures locals by reference, which holds because the
  // call returns within this test.
  modal_.On<TfrmPayWithDeposit>([&](TfrmPayWithDeposit& s) {
    shown = true;
    EXPECT_TRUE(s.SingleMode());
    EXPECT_EQ(s.pgMain->ActivePage(), s.tsDetails);
    EXPECT_DOUBLE_EQ(s.Amount(), 74.5);
    EXPECT_EQ(s.edtPayRef->Text(), "Credit Card Payment");
    EXPECT_EQ(s.edtBankCode->Text(), "MERCH");
    EXPECT_EQ(s.cmbPayType->Text(), "CARD");
    EXPECT_TRUE(s.btnUpdate->Enabled());
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Payment processing is in use.  Please try again later.", ui::mrOk);
    // A second call while the window is open must end with the warning and leave the first receipt
    // usable, as the posting just below shows.
    TfrmPayWithDeposit::PaySingleInvoice(1);
    dialogs.ExpectAny("Are you sure", ui::mrYes);
    s.btnUpdateClick();
    // The window stays on the receipt until it is closed.
    EXPECT_EQ(s.pgMain->ActivePage(), s.tsDetails);
    s.SetModalResult(ui::mrCancel);
  });
  TfrmPayWithDeposit::PaySingleInvoice(1);
  // Without this flag a window that did not open would skip every check in the handler unnoticed.
  EXPECT_TRUE(shown);
  // The 74.5 together with the earlier 25.5 makes the full 100, so the invoice gets its full pay
  // date.
  EXPECT_EQ(Number("select AMOUNT from PAYMENT where PAYMASTNO is not null"), 74.5);
  EXPECT_FALSE(Scalar("select FULLPAYDATE from INVOICE where REFNO = 1").IsNull());
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmPayWithDeposit>(), nullptr);
}

TEST_F(SingleInvoice, AnUnprintedInvoiceOrAUserWithoutTheRightIsRefused) {
  testing_support::TScriptedDialogs dialogs;
  Exec("update INVOICE set STATUS = '' where REFNO = 1");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Cannot pay the invoice - its status must be PRINTED or CREDITED.",
                 ui::mrOk);
  TfrmPayWithDeposit::PaySingleInvoice(1);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Unable to locate the invoice to be paid.", ui::mrOk);
  TfrmPayWithDeposit::PaySingleInvoice(77);
  // Invoice 1 still has the blank status from above, yet the message is about access: the user's
  // right is checked before the invoice's status.
  item_->SetVisible(false);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You do not have access to Customer Payments.", ui::mrOk);
  TfrmPayWithDeposit::PaySingleInvoice(1);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmPayWithDeposit>(), nullptr);
}

TEST_F(PaymentsTest, TheReceiptListFollowsItsFilters) {
  // Inserts a receipt of a given age and flags, each with PMST_NSF set so that the status text can
  // be checked for its suffix. The cast gives the parameter a type for the date arithmetic.
  auto receipt = [&](double no, const char* reversed, const char* reversal, const char* zero, int daysAgo) {
    Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, AMOUNT, PMST_REVERSED, PMST_REVERSAL, "
         "AUTOGEN_ZERO_INVC, PMST_NSF) values (?, 'ACME', current_date - cast(? as integer), 1, ?, ?, ?, 'T')",
         {no, daysAgo, reversed, reversal, zero});
  };
  receipt(1, "F", "F", "F", 0);
  receipt(2, "T", "F", "F", 1);
  receipt(3, "F", "T", "F", 2);
  receipt(4, "F", "F", "T", 3);
  receipt(5, "F", "F", "F", 60);  // before the date range
  TfrmPayWithDeposit& s = Open();
  // The counts grow with the filters: receipt 1 alone, then 2 and 3 with reversals shown, then 4
  // with automatic zero receipts. Receipt 5 stays out throughout, as neither box widens the date
  // range.
  EXPECT_EQ(s.qryList.RecordCount(), 1);
  s.chkShowReversals->SetChecked(true);
  EXPECT_EQ(s.qryList.RecordCount(), 3);
  s.chkShowZeroAuto->SetChecked(true);
  EXPECT_EQ(s.qryList.RecordCount(), 4);
  ASSERT_TRUE(s.qryList.Locate("PAYMASTNO", base::Variant(2.0)));
  EXPECT_EQ(s.qryList.FieldByName("STATUS").AsString(), "Reversed-NSF");
  ASSERT_TRUE(s.qryList.Locate("PAYMASTNO", base::Variant(3.0)));
  EXPECT_EQ(s.qryList.FieldByName("STATUS").AsString(), "Reversal-NSF");
  s.qryList.First();
  EXPECT_EQ(s.qryList.FieldByName("PAYMASTNO").AsFloat(), 1);  // newest first
}

// The list's From and Through dates come from their calendars only: a date typed, or stepped with the arrow
// keys, changes neither the date nor the list, while the date of a receipt still takes a typed date.
TEST_F(PaymentsTest, TheListDatesAreChosenFromTheCalendarOnly) {
  // A receipt 60 days old lies outside the initial range, so the list is empty until the From date
  // really moves. Any typed date that slipped through would show up in the count.
  Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, AMOUNT, PMST_REVERSED, PMST_REVERSAL, AUTOGEN_ZERO_INVC, "
       "PMST_NSF) values (1, 'ACME', current_date - 60, 1, 'F', 'F', 'F', 'F')");
  TfrmPayWithDeposit& s = Open();
  ASSERT_EQ(s.qryList.RecordCount(), 0);
  const base::TDateTime earlier = base::Date() - 90.0;
  for (ui::TDateEdit* edit : {s.edtDateFrom, s.edtDateThru}) {
    SCOPED_TRACE(edit->Name());
    const base::TDateTime shown = edit->Date();
    EXPECT_FALSE(edit->UserTypeDate(base::ShortDateText(earlier)));
    // Up and Down would step the date and Delete could clear it, so each is sent to both edits
    // before the date is compared.
    for (int key : {ui::vk::Up, ui::vk::Down, ui::vk::Delete}) edit->UserKey(key);
    EXPECT_EQ(edit->Date().value, shown.value);
    EXPECT_EQ(s.qryList.RecordCount(), 0);
  }
  // Stands for a choice in the calendar. From 90 days back the range takes in the receipt, and the
  // list must refresh without a further action.
  s.edtDateFrom->UserSetDateTime(earlier);
  EXPECT_EQ(s.qryList.RecordCount(), 1);
  EXPECT_TRUE(s.edtPayDate->TakesTypedDates());
}

}  // namespace
