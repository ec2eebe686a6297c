// Reversing a stored customer receipt: the refusals, the questions asked by payment method, and what the
// reversal writes, headless against a real company database.
#include "areas/receivables/payment_reversal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/pay_with_deposit.h"
#include "ar_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::ReverseCustomerPayment;
using ui::TMsgDlgType;

// Ground for the reversal tests: receipts and payments are inserted directly,
// ReverseCustomerPayment is called, and the tables are read back. The date dialog is answered by a
// handler that records what it was offered, so a test can tell both which date was proposed and
// whether the dialog came up at all.
class PaymentReversalTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // The receipts below are keyed by hand: the numbers the reversal and the ledger rows draw start above them.
    Number("select gen_id(NEXTUNIID, 1000) from rdb$database");
    Exec("update SYSTEMDEF set CUSTBANKACC = 'BANK', CUSTPAYTYPE = 'CHQ'");
    // Caption and date are recorded before OK, so they are the proposal itself. BeforeDateOk runs
    // while the dialog is still open, which gives a test a moment to change the database between
    // the first checks and the writing.
    modal_.On<receivables::TfrmSelectDate>([this](receivables::TfrmSelectDate& d) {
      DateCaptions.push_back(d.Caption());
      ProposedDates.push_back(d.edtDate->Date());
      if (BeforeDateOk) BeforeDateOk();
      d.btnOK->Click();
    });
  }
  // A receipt of ACME paid 3 days ago, paying invoice 1.
  void AddReceipt(double payMastNo, const std::string& method, double amount, const std::string& depositApply = "F",
                  double depositNo = 0, const std::string& autoZero = "F") {
    // A method other than CHECK or CCARD gets the CASH type. CCARD also goes to the MERCH account
    // below and the others to BANK, so type, method and account agree with each other.
    const std::string ptype = method == "CHECK" ? "CHQ" : method == "CCARD" ? "CARD" : "CASH";
    Exec("insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, AMTTOMATCH, AMTMATCHED, PTYPE, "
         "BANKCODE, DEPOSITNO, PMST_PAY_METHOD, PMST_DEPOSIT_APPLY, AUTOGEN_ZERO_INVC) values (?, 'ACME', 'R1', "
         "current_date - 3, ?, 0, ?, ?, ?, ?, ?, ?, ?)",
         {payMastNo, amount, amount, ptype, method == "CCARD" ? "MERCH" : "BANK",
          depositNo != 0 ? base::Variant(depositNo) : base::Variant(), method, depositApply, autoZero});
  }
  void AddPayment(double paymentNo, double payMastNo, double amount, const std::string& types = "CHQ",
                  const std::string& posted = "") {
    // Every row pays invoice 1 and puts a tenth of the amount down as tax: 100 gives 10 tax and 90
    // net. PGROUP is the fixed 77, so a reversal that copied the group instead of drawing a new
    // one can be recognised. An empty posted argument is stored as null.
    Exec("insert into PAYMENT (PAYMENTNO, PAYMASTNO, REFNO, JOBNO, AMOUNT, TAX, NETT, TYPES, DESCRIPT, PAYDATE, "
         "PGROUP, POSTED) values (?, ?, 1, 'J1', ?, ?, ?, ?, 'Customer Payment', current_date - 3, 77, ?)",
         {paymentNo, payMastNo, amount, amount / 10, amount - amount / 10, types,
          posted.empty() ? base::Variant() : base::Variant(posted)});
  }
  // Links the receipt to transfer 5. The flag on the header, not the detail row, says whether that
  // transfer still stands.
  void AddMerchantTransfer(double payMastNo, const std::string& reversed) {
    Exec("insert into MERCH_TSFR_HDR (MTRH_TRANNO, MTRH_REVERSED) values (5, ?)", {reversed});
    Exec("insert into MERCH_TSFR_DTL_P (MTDP_TRANNO, MTDP_PAYMASTER_PAYMASTNO) values (5, ?)", {payMastNo});
  }
  double Reversals() { return Number("select count(*) from PAYMASTER where PMST_REVERSAL = 'T'"); }

  std::vector<std::string> DateCaptions;
  std::vector<base::TDateTime> ProposedDates;
  std::function<void()> BeforeDateOk;
  testing_support::TModalScript modal_;
};

// Each case starts from a fresh receipt with two rows and spoils one thing. A single message is
// scripted and no date is recorded, so the refusal comes before the confirmation and the date
// dialog.
TEST_F(PaymentReversalTest, RefusalsComeBeforeAnyQuestion) {
  struct Case {
    const char* setup;
    const char* message;
  } cases[] = {
      {"update PAYMASTER set PMST_REVERSED = 'T'", "This payment has previously been reversed and may not be reversed again."},
      {"update PAYMASTER set PMST_REVERSAL = 'T'", "This payment is a reversal of another payment, and may not itself be reversed."},
      // The second row of the receipt is the reconciled one.
      {"update PAYMENT set RECONNO = 4 where PAYMENTNO = 12", "This payment has already been reconciled, and cannot be reversed."},
  };
  AddInvoice(1, 100);
  for (const Case& c : cases) {
    Exec("delete from PAYMENT");
    Exec("delete from PAYMASTER");
    AddReceipt(10, "CHECK", 100);
    AddPayment(11, 10, 60);
    AddPayment(12, 10, 40);
    Exec(c.setup);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtInformation, c.message, ui::mrOk);
    EXPECT_FALSE(ReverseCustomerPayment(10)) << c.message;
    EXPECT_EQ(Number("select count(*) from PAYMASTER"), 1) << c.message;
  }
  EXPECT_TRUE(DateCaptions.empty());
}

// The plain case, checked column by column: the original is marked, a mirror receipt with negated
// amounts is added, and the invoice is owed again. The odd cents, 100.004 and 99.99 + 0.01, bring
// rounding into play.
TEST_F(PaymentReversalTest, ACashReceiptIsMirroredWithNegatedRows) {
  AddInvoice(1, 100);
  AddReceipt(10, "CASH", 100.004);
  AddPayment(11, 10, 99.99, "CASH");
  AddPayment(12, 10, 0.01, "Rounding");
  Exec("update INVOICE set CUSTSTAMT = 'No'");
  {
    testing_support::TScriptedDialogs dialogs;  // no NSF question for cash
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
    dialogs.Expect(TMsgDlgType::mtInformation, "The payment was successfully reversed.", ui::mrOk);
    EXPECT_TRUE(ReverseCustomerPayment(10));
  }
  EXPECT_EQ(DateCaptions, std::vector<std::string>{"Select Reversal Date"});
  ASSERT_EQ(ProposedDates.size(), 1u);
  EXPECT_EQ(ProposedDates[0], base::Date() - 3);  // the receipt's own date

  const double n = Number("select PAYMASTNO from PAYMASTER where PMST_REVERSAL = 'T'");
  // The two receipts point at each other through PMST_REV_UID: the original holds the new number
  // and the reversal holds 10. The original is marked reversed but not NSF.
  EXPECT_EQ(Text("select PMST_REVERSED || PMST_NSF || cast(PMST_REV_UID as integer) from PAYMASTER where PAYMASTNO = 10"),
            "TF" + std::to_string(static_cast<int>(n)));
  EXPECT_EQ(Number("select PMST_REV_UID from PAYMASTER where PAYMASTNO = :P1", {n}), 10);
  // The receipt of 100.004 is mirrored as exactly -100, in line with its payment rows.
  EXPECT_EQ(Number("select AMOUNT from PAYMASTER where PAYMASTNO = :P1", {n}), -100);
  EXPECT_EQ(Text("select PTYPE || BANKCODE || PMST_PAY_METHOD || PMST_NSF from PAYMASTER where PAYMASTNO = :P1", {n}),
            "CASHBANKCASHF");
  EXPECT_NEAR(Number("select sum(AMOUNT) from PAYMENT where PAYMASTNO = :P1", {n}), -100, 1e-9);
  // The row went in with a tax of 99.99 / 10 = 9.999 and is mirrored as -10, a value in whole
  // cents.
  EXPECT_EQ(Number("select TAX from PAYMENT where PAYMASTNO = :P1 and TYPES = 'CASH'", {n}), -10);
  // Both source rows carried group 77. On the reversal the rounding row has no group, while the
  // cash row has a new one.
  EXPECT_TRUE(Scalar("select PGROUP from PAYMENT where PAYMASTNO = :P1 and TYPES = 'Rounding'", {n}).IsNull());
  EXPECT_FALSE(Scalar("select PGROUP from PAYMENT where PAYMASTNO = :P1 and TYPES = 'CASH'", {n}).IsNull());
  EXPECT_NE(Number("select PGROUP from PAYMENT where PAYMASTNO = :P1 and TYPES = 'CASH'", {n}), 77);
  EXPECT_TRUE(Scalar("select POSTED from PAYMENT where PAYMASTNO = :P1 and TYPES = 'CASH'", {n}).IsNull());
  // The flag was set to 'No' beforehand, so 'Yes' shows that the reversal puts the invoice back on
  // the customer's statement.
  EXPECT_EQ(Text("select CUSTSTAMT from INVOICE where REFNO = 1"), "Yes");
  EXPECT_NEAR(Number("select PAIDAMOUNT from INVOICE where REFNO = 1"), 0, 1e-9);

  // Reversed once: neither it nor its reversal goes again.
  testing_support::TScriptedDialogs dialogs;
  // The number n is that of the reversal, so the second call checks that a reversal cannot be
  // reversed in its turn. The messages are given in part, enough to tell the two refusals apart.
  dialogs.Expect(TMsgDlgType::mtInformation, "previously been reversed", ui::mrOk);
  dialogs.Expect(TMsgDlgType::mtInformation, "is a reversal of another payment", ui::mrOk);
  EXPECT_FALSE(ReverseCustomerPayment(10));
  EXPECT_FALSE(ReverseCustomerPayment(n));
}

TEST_F(PaymentReversalTest, ABankedChequeGoesOnlyAsNsfDatedToday) {
  AddInvoice(1, 100);
  AddReceipt(10, "CHECK", 100);
  AddPayment(11, 10, 50);
  AddPayment(12, 10, 50);
  // One of the two rows is in a bank deposit, and it is the second one: a single banked row is
  // enough to hold the receipt, wherever it stands.
  Exec("update PAYMENT set DEPOSITNO = 3 where PAYMENTNO = 12");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
  // The answer decides the outcome. No leads to the refusal, because the cheque is already banked;
  // Yes lets the same receipt through on the second attempt.
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Is this an NSF check?", ui::mrNo);
  dialogs.Expect(TMsgDlgType::mtWarning, "This payment is already included in a bank deposit, and cannot be reversed.",
                 ui::mrOk);
  EXPECT_FALSE(ReverseCustomerPayment(10));
  EXPECT_EQ(Reversals(), 0);

  dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Is this an NSF check?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "successfully reversed", ui::mrOk);
  EXPECT_TRUE(ReverseCustomerPayment(10));
  // One date for two attempts: the refused one did not get as far as the dialog. For NSF today is
  // proposed, not the receipt's own date of 3 days ago.
  ASSERT_EQ(ProposedDates.size(), 1u);
  EXPECT_EQ(ProposedDates[0], base::Date());
  EXPECT_EQ(Text("select PMST_NSF from PAYMASTER where PAYMASTNO = 10"), "T");
  EXPECT_EQ(Text("select PMST_NSF || cast(PAYDATE as varchar(10)) from PAYMASTER where PMST_REVERSAL = 'T'"),
            "T" + Text("select cast(current_date as varchar(10)) from RDB$DATABASE"));
}

TEST_F(PaymentReversalTest, ACardReceiptInAnOpenMerchantTransferStays) {
  for (const char* transferReversed : {"F", "T"}) {
    SCOPED_TRACE(transferReversed);
    // Gives each case a new database state inside one test. TearDown comes first because gtest has
    // already called SetUp, and the last SetUp is left for gtest's own TearDown. The fixture
    // object itself stays, so its recorded dates carry over between cases.
    TearDown();
    SetUp();
    AddInvoice(1, 100);
    AddReceipt(10, "CCARD", 100);
    AddPayment(11, 10, 100, "CARD");
    AddMerchantTransfer(10, transferReversed);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
    // A standing transfer blocks the reversal, a reversed one does not. No NSF question is
    // scripted in either case, as the receipt is not a cheque.
    if (std::string(transferReversed) == "F") {
      dialogs.Expect(TMsgDlgType::mtWarning, "included in a merchant account transfer", ui::mrOk);
      EXPECT_FALSE(ReverseCustomerPayment(10));
      EXPECT_EQ(Reversals(), 0);
    } else {
      dialogs.Expect(TMsgDlgType::mtInformation, "successfully reversed", ui::mrOk);
      EXPECT_TRUE(ReverseCustomerPayment(10));
      EXPECT_EQ(Reversals(), 1);
    }
  }
}

TEST_F(PaymentReversalTest, ADepositApplicationGivesItsAmountBack) {
  struct Case {
    double depositNo;
    // The three cases are a deposit application without a deposit number, one with number 42, and
    // an automatic zero receipt. They lead to a newly created deposit, to 42 getting its amount
    // back, and to neither.
    const char* autoZero;
  } cases[] = {{0, "F"}, {42, "F"}, {0, "T"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depositNo);
    SCOPED_TRACE(c.autoZero);
    TearDown();
    SetUp();
    AddInvoice(1, 100);
    Exec("insert into CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, TYPES, CUDP_PAY_METHOD, BANKCODE, DEPOSITDATE, "
         "DEPOSITAMOUNT, APPLIEDAMOUNT) values (500, 42, 'ACME', 'CHQ', 'CHECK', 'BANK', current_date - 9, 200, 120)");
    AddReceipt(10, "CHECK", 80, "T", c.depositNo, c.autoZero);
    AddPayment(11, 10, 80, "CHQ", "T");
    // The payment was inserted directly, so the invoice's deposit figure is brought up to date by
    // hand. The 80 proves the starting point, without which the later 0 would say nothing.
    Exec("execute procedure AR_INVOICE_UPDATE_DEPOSITS(1)");
    EXPECT_EQ(Number("select DEPOSITS from INVOICE where REFNO = 1"), 80);
    // The receipt is switched to card values so that the CHQ, BANK and CHECK expected on the
    // reversal cannot have been copied from it. A card method also brings no merchant transfer
    // question here.
    Exec("update PAYMASTER set PTYPE = 'CARD', BANKCODE = 'MERCH', PMST_PAY_METHOD = 'CCARD'");
    {
      testing_support::TScriptedDialogs dialogs;  // no NSF question, no date dialog
      dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
      dialogs.Expect(TMsgDlgType::mtInformation, "successfully reversed", ui::mrOk);
      EXPECT_TRUE(ReverseCustomerPayment(10));
    }
    EXPECT_TRUE(DateCaptions.empty());
    const double n = Number("select PAYMASTNO from PAYMASTER where PMST_REVERSAL = 'T'");
    EXPECT_EQ(Text("select PTYPE || BANKCODE || PMST_PAY_METHOD || PMST_DEPOSIT_APPLY || "
                   "cast(PAYDATE - current_date as integer) from PAYMASTER where PAYMASTNO = :P1",
                   {n}),
              "CHQBANKCHECKT-3");
    EXPECT_EQ(Text("select POSTED from PAYMENT where PAYMASTNO = :P1", {n}), "T");
    EXPECT_EQ(Number("select DEPOSITS from INVOICE where REFNO = 1"), 0);
    const bool givesBack = std::string(c.autoZero) != "T";
    // The condition groups as (givesBack && c.depositNo) ? 40 : 120. In the case of deposit 42 the
    // applied amount falls to 120 - 80 = 40; in the other two it stays at 120.
    EXPECT_EQ(Number("select APPLIEDAMOUNT from CUSTDEPOSIT where UNIID = 500"), givesBack && c.depositNo ? 40 : 120);
    // The new deposit is the counterpart: 80 with nothing applied, dated as the receipt was. It is
    // expected in the first case alone, so an amount is not given back twice.
    EXPECT_EQ(Number("select count(*) from CUSTDEPOSIT where DEPOSITREF = 'auto-created by payment reversal' and "
                     "DEPOSITAMOUNT = 80 and APPLIEDAMOUNT = 0 and TYPES = 'CHQ' and BANKCODE = 'BANK' and "
                     "CUDP_PAY_METHOD = 'CHECK' and DEPOSITDATE = current_date - 3"),
              givesBack && !c.depositNo ? 1 : 0);
  }
}

TEST_F(PaymentReversalTest, AReceiptReversedMeanwhileIsNotReversedTwice) {
  AddInvoice(1, 100);
  AddReceipt(10, "CASH", 100);
  AddPayment(11, 10, 100, "CASH");
  // Another user's reversal lands while this one waits in the date dialog.
  BeforeDateOk = [this] { Exec("update PAYMASTER set PMST_REVERSED = 'T' where PAYMASTNO = 10"); };
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "This payment has previously been reversed and may not be reversed again.",
                 ui::mrOk);
  // The receipt was fit for reversal when the questions began, so its state must be read again
  // after the date dialog. The refusal then leaves no mirror receipt, no extra payment row and no
  // change to the statement flag.
  EXPECT_FALSE(ReverseCustomerPayment(10));
  EXPECT_EQ(Reversals(), 0);
  EXPECT_EQ(Number("select count(*) from PAYMENT"), 1);
  EXPECT_EQ(Text("select coalesce(CUSTSTAMT, '') from INVOICE where REFNO = 1"), "");
}

TEST_F(PaymentReversalTest, TheScreenReversesTheListedReceipt) {
  AddInvoice(1, 100);
  AddReceipt(10, "CASH", 100);
  AddPayment(11, 10, 100, "CASH");
  receivables::TfrmPayWithDeposit::ShowCustomerPayments();
  auto& s = *coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  ASSERT_EQ(s.qryList.RecordCount(), 1);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtInformation, "successfully reversed", ui::mrOk);
  // The button acts on the row the list stands on, which is the only receipt here. The list must
  // also reload afterwards, or the receipt would still be showing.
  s.bbnDeleteClick();
  EXPECT_EQ(Reversals(), 1);
  EXPECT_TRUE(s.qryList.IsEmpty());  // both rows hide unless reversals are shown
}

}  // namespace

namespace {

TEST_F(PaymentReversalTest, AFailingWriteLeavesNothingBehind) {
  AddInvoice(1, 100);
  AddReceipt(10, "CASH", 100);
  AddPayment(11, 10, 100, "CASH");
  Exec("CREATE EXCEPTION E_NO_PAYMENTS 'Payments are locked'");
  // The trigger makes each new payment row fail, and it is created after the test's own rows are
  // in. The reversal thus breaks partway through its writing.
  Exec("CREATE TRIGGER PAYMENT_LOCK FOR PAYMENT ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION E_NO_PAYMENTS; "
       "END");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtConfirmation, "Reverse this payment?", ui::mrYes);
  dialogs.Expect(TMsgDlgType::mtError, "An unexpected error caused reversal of this payment to fail.\r\n", ui::mrOk);
  EXPECT_FALSE(ReverseCustomerPayment(10));
  // An ASSERT, since the next line reads the second entry and would go out of bounds without it.
  // That entry must carry the database's own text after the general message.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_NE(dialogs.Shown()[1].Text.find("Payments are locked"), std::string::npos);
  // The mirror receipt and the mark on the original belong to the same transaction as the payment
  // rows, so the failure has to undo them together: one receipt, not reversed.
  EXPECT_EQ(Number("select count(*) from PAYMASTER"), 1);
  EXPECT_EQ(Text("select PMST_REVERSED from PAYMASTER"), "F");
}

}  // namespace
