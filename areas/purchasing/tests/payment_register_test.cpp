// The payment register: its lines by payment, the voids and what they refuse.
#include <gtest/gtest.h>

#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/payables/supp_exp_reg.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "core/data/modules/vyx_error.h"

using namespace purchasing;

namespace {

class PaymentRegisterTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    // Acme's check 500 of the 10th pays invoices 1 and 2; Beta's check 501 pays invoice 3.
    AddInvoice(1, "Acme", 100);
    AddInvoice(2, "Acme", 50);
    AddInvoice(3, "Beta", 70);
    // Group 7 ties payments 11 and 12 to one check, so the register shows them as one line of 100
    // + 50 = 150; group 8 is the newer one and comes first.
    Pay(11, 1, "Acme", 100, "500", 7);
    Pay(12, 2, "Acme", 50, "500", 7);
    Pay(13, 3, "Beta", 70, "501", 8);
  }
  // Stores the payment and then adds its total to the invoice, because a void takes it off again:
  // invoice 1 must stand at 100 for the test to see it return to 0. The discount is 0, so
  // AMOUNTPAID and FINALPAID grow alike.
  void Pay(double no, double invoice, const std::string& supplier, double total, const std::string& checkNo,
           double group) {
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, SUPPLIER, TOTAL, SELECTAMT, PDISCOUNT, PDDATE, "
         "BANKCODE, PAYTYPE, CHECKNO, EGROUP) values (?, ?, 'T', ?, ?, ?, 0, ?, 'CHQ', 'CHEQUE', ?, ?)",
         {no, invoice, supplier, total, total, paidOn_, checkNo, group});
    Exec("update EXPENSEHEAD set AMOUNTPAID = AMOUNTPAID + ?, FINALPAID = FINALPAID + ? where EXPENSENO = ?",
         {total, total, invoice});
  }
  TfrmSuppExpReg* Open() {
    auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmSuppExpReg>();
    // The From date must be set before LoadList reads it; 2024 is early enough to take in payments
    // made two days ago. The caller releases the form.
    f->edtFrom->SetText(base::DateToStr(base::EncodeDate(2024, 1, 1)));
    f->LoadList();
    return f;
  }
  // Moves the register to the line as well as reporting it, and SetVoidNow then acts on that
  // current line.
  bool Locate(TfrmSuppExpReg& f, const std::string& checkNo) { return f.memRegister.Locate("CHECKNO", checkNo); }
  // The void test's SQL repeats this offset as current_date - 2, so the two must change together.
  const base::TDateTime paidOn_ = base::Date() - 2;
};

TEST_F(PaymentRegisterTest, APaymentIsOneLineWithItsTotal) {
  TfrmSuppExpReg* f = Open();
  EXPECT_EQ(f->Caption(), "Payment Register");
  ASSERT_EQ(f->memRegister.RecordCount(), 2);
  EXPECT_EQ(f->memRegister.FieldByName("CHECKNO").AsString(), "501");  // the newest group first
  ASSERT_TRUE(Locate(*f, "500"));
  EXPECT_DOUBLE_EQ(f->memRegister.FieldByName("AMOUNT").AsFloat(), 150);
  EXPECT_EQ(f->memRegister.FieldByName("RECONSTATUS").AsString(), "No");
  f->cbBankAcct->SetItemIndex(f->cbBankAcct->Items().IndexOf("VISA"));
  // The changed account enables Refresh, and LoadList disables it again. No payment here uses
  // VISA, so the reload finds nothing.
  f->OptionChanged();
  EXPECT_TRUE(f->btnRefresh->Enabled());
  f->LoadList();
  EXPECT_EQ(f->memRegister.RecordCount(), 0);
  EXPECT_FALSE(f->btnRefresh->Enabled());
  f->Release();
}

TEST_F(PaymentRegisterTest, AVoidIsRefusedBeforeThePaymentDateAndOpensTheInvoiceAgain) {
  TfrmSuppExpReg* f = Open();
  ASSERT_TRUE(Locate(*f, "500"));
  f->SetVoidNow(true);
  f->edtTransDate->SetText(base::DateToStr(paidOn_ - 1));
  dialogs_.Expect(ui::TMsgDlgType::mtWarning,
                  "1 item(s) have a paid date that is later than the void date - cannot post these voids.", ui::mrOk);
  EXPECT_FALSE(f->btnPostVoidsClick());
  // The refusal left the line ticked, so a new date is enough and the count is still 1.
  f->edtTransDate->SetText(base::DateToStr(paidOn_));
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation,
                  "1 items have been selected to be voided.\r\nThe GL posting date of these reversals will be " +
                      base::DateToStr(paidOn_) + ".\r\n\r\nOK to void these items?",
                  ui::mrYes);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "1 items were successfully voided.", ui::mrOk);
  EXPECT_TRUE(f->btnPostVoidsClick());
  ASSERT_TRUE(Locate(*f, "500"));
  EXPECT_EQ(f->memRegister.FieldByName("VOIDSTATUS").AsString(), "Void");
  EXPECT_EQ(f->memRegister.FieldByName("REVERSED").AsString(), "F");
  // One item of the register is two rows in the table, 11 and 12, and both take the void date.
  EXPECT_EQ(Count("select count(*) from EXPENSEPAID where REVERSED = 'T' and REVERDATE = current_date - 2"), 2);
  EXPECT_EQ(Value("select AMOUNTPAID || '/' || FINALPAID from EXPENSEHEAD where EXPENSENO = 1"),
            "0.000000000000000/0.000000000000000");
  EXPECT_EQ(Value("select FULLPAYDATE from EXPENSEHEAD where EXPENSENO = 1"), "<null>");
  // Invoice 3 belongs to the other check, so its date shows that the clearing did not spread
  // beyond the voided payment.
  EXPECT_NE(Value("select FULLPAYDATE from EXPENSEHEAD where EXPENSENO = 3"), "<null>");
  // A voided line cannot be ticked again.
  try {
    f->SetVoidNow(true);
    ADD_FAILURE() << "a voided payment was ticked";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "This payment has previously been voided and cannot be un-voided or voided again.");
  }
  f->Release();
  ui::Application().ProcessMessages();
  // Payment processing offers the invoice again.
  testing_support::TModalScript modal;
  bool listed = false;
  modal.On<TfrmSuppExpPay>([&](TfrmSuppExpPay& p) {
    listed = p.memExpense.Locate("EXPENSENO", 1.0);
    p.Close();
  });
  TfrmSuppExpPay::ShowPaymentProcessing();
  EXPECT_TRUE(listed);
}

TEST_F(PaymentRegisterTest, RowsReconciledSinceTheListWasReadAreNotVoided) {
  TfrmSuppExpReg* f = Open();
  ASSERT_TRUE(Locate(*f, "500"));
  f->SetVoidNow(true);
  ASSERT_TRUE(Locate(*f, "501"));
  f->SetVoidNow(true);
  f->SetVoidNow(false);  // ticked and unticked: not counted
  f->SetVoidNow(true);
  // Reconciles behind the register's back, after both lines were ticked. Check 500 keeps row 12 to
  // void, while check 501 has nothing left, so two are selected and one is voided.
  Exec("update EXPENSEPAID set RECONNO = 5 where EXPENSENO in (11, 13)");
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "2 items have been selected to be voided.", ui::mrYes);
  // Check 501 had only its reconciled row: no void took place, and it is neither counted nor shown "Void".
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "1 items were successfully voided.", ui::mrOk);
  EXPECT_TRUE(f->btnPostVoidsClick());
  EXPECT_EQ(Value("select list(cast(EXPENSENO as integer)) from EXPENSEPAID where REVERSED = 'T'"), "12");
  ASSERT_TRUE(Locate(*f, "501"));
  EXPECT_EQ(f->memRegister.FieldByName("VOIDSTATUS").AsString(), "");
  // Reading the list again brings in the reconciliation, so the line is now refused on ticking and
  // not first at posting.
  f->LoadList();
  ASSERT_TRUE(Locate(*f, "501"));
  try {
    f->SetVoidNow(true);
    ADD_FAILURE() << "a reconciled payment was ticked";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "This payment has already been reconciled on the bank statement and cannot be voided.");
  }
  // The reload and the refused tick leave no line selected.
  dialogs_.Expect(ui::TMsgDlgType::mtWarning, "No items have been selected - there is nothing to post.", ui::mrOk);
  EXPECT_FALSE(f->btnPostVoidsClick());
  f->Release();
}

}  // namespace
