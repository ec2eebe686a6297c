// The customer deposits and AR payment types screens, headless.
#include "areas/receivables/cust_deposit.h"

#include <gtest/gtest.h>

#include "areas/receivables/ar_payment_types.h"
#include "areas/receivables/ar_pick_dialogs.h"
#include "ar_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmCustDeposit;

// Exercises the customer deposit screen: filtering, entry, refund, reversal and the printed
// receipt. A second fixture further down covers the payment types. SetUp registers handlers for
// the two dialogs the screen opens itself. The amount dialog records the proposed value and then
// enters whatever the test put in Typed, and the date dialog records its caption and date and
// accepts them. A test therefore sets Typed before a refund and queues each expected message
// before the click that raises it.
class DepositsTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    modal_.On<coreui::TRunTimeInputDialog>([this](coreui::TRunTimeInputDialog& d) {
      AskedAmounts.push_back(d.edtValue->Value());
      // The proposed amount is emptied first, so that the typed text replaces it and is not added
      // to it.
      d.edtValue->SetText("");
      d.edtValue->UserType(Typed);
      d.btnOK->UserClick();
    });
    modal_.On<receivables::TfrmSelectDate>([this](receivables::TfrmSelectDate& d) {
      DateCaptions.push_back(d.Caption());
      ProposedDates.push_back(d.edtDate->Date());
      d.btnOK->Click();
    });
  }
  // An open deposit of ACME.
  void AddDeposit(double uniId, double amount, double applied, double returned, const char* method = "CHECK",
                  const char* reversed = "F") {
    // The deposit is dated two days back, so a dialog that proposes today cannot be taking its
    // date from the deposit.
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, TYPES, CUDP_PAY_METHOD, BANKCODE, DEPOSITDATE, DEPOSITREF, "
         "DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT, CUDP_REVERSED) values (?, 'ACME', 'CHQ', ?, 'BANK', "
         "current_date - 2, 'R', ?, ?, ?, ?)",
         {uniId, method, amount, applied, returned, reversed});
  }
  TfrmCustDeposit* Open() { return ui::Create<TfrmCustDeposit>(&ui::Application()); }
  std::string Typed;
  std::vector<double> AskedAmounts;
  std::vector<std::string> DateCaptions;
  std::vector<base::TDateTime> ProposedDates;
  testing_support::TModalScript modal_;
};

TEST_F(DepositsTest, TheIncludeBoxesChooseOpenClosedAndReversedDeposits) {
  // 100 less 40 applied leaves 60, so the deposit is open.
  AddDeposit(1, 100, 40, 0);        // open
  // 60 applied and 40 returned use up the 100, so applied and returned amounts both count towards
  // closing.
  AddDeposit(2, 100, 60, 40);       // closed
  // Its whole amount is still left, so only the reversed flag can keep it off the list of open
  // deposits.
  AddDeposit(3, 100, 0, 0, "CHECK", "T");
  // 10 less 9.999 leaves 0.001, which rounds to 0.00.
  AddDeposit(4, 10, 9.999, 0);      // nothing left at 2 decimals: closed
  TfrmCustDeposit* s = Open();
  // Walks the whole list and returns the ids in the order shown. The expected results run from the
  // highest id down.
  auto listed = [&] {
    std::vector<double> ids;
    for (s->qryList.First(); !s->qryList.Eof(); s->qryList.Next()) ids.push_back(s->qryList.FieldByName("UNIID").AsFloat());
    return ids;
  };
  EXPECT_EQ(listed(), std::vector<double>{1});
  s->chkInclOpen->SetChecked(false);
  // With no box ticked the list is empty; having no choice does not mean showing everything.
  EXPECT_TRUE(listed().empty());
  s->chkInclClosed->SetChecked(true);
  EXPECT_EQ(listed(), (std::vector<double>{4, 2}));
  s->chkInclReversed->SetChecked(true);
  EXPECT_EQ(listed(), (std::vector<double>{4, 3, 2}));
  s->chkInclOpen->SetChecked(true);
  EXPECT_EQ(listed(), (std::vector<double>{4, 3, 2, 1}));
  s->feSearchText->SetText("o'");  // a quote stays text
  s->RefreshList();
  EXPECT_TRUE(listed().empty());
  // CM stands in the middle of ACME, so the search matches inside a name and not only at its
  // start.
  s->feSearchText->SetText("CM");
  s->RefreshList();
  EXPECT_EQ(listed().size(), 4u);
  EXPECT_EQ(TfrmCustDeposit::GetDepositStatus(true, true, 1, 0, 0), "Reversed-NSF");
  // The reversed flag is looked at before the balance: nothing of the 1 is used, yet the status is
  // not open.
  EXPECT_EQ(TfrmCustDeposit::GetDepositStatus(true, false, 1, 0, 0), "Reversed");
  // 1 less 0.5 less 0.5 leaves nothing, so a deposit that is not reversed reads as closed.
  EXPECT_EQ(TfrmCustDeposit::GetDepositStatus(false, false, 1, 0.5, 0.5), "Closed");
}

TEST_F(DepositsTest, ANewDepositIsValidatedAndGetsItsNumber) {
  TfrmCustDeposit* s = Open();
  s->btnNewClick();
  // EditMode is 2 while a new deposit is being entered and goes back to 0 once it has been stored.
  EXPECT_EQ(s->EditMode(), 2);
  EXPECT_EQ(s->lblStatus->Caption(), "NEW");
  auto& d = s->qryDetail;
  testing_support::TScriptedDialogs dialogs;
  // The entry is still blank, and the missing customer is the first thing reported. A refusal
  // keeps the entry open, so the fields set from here on build up one deposit.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Customer Name Required.", ui::mrOk);
  s->btnUpdateClick();
  d.FieldByName("CUSTNAME").SetAsString("ACME");
  d.FieldByName("DEPOSITREF").SetAsString("1234");
  d.FieldByName("TYPES").SetAsString("CHQ");
  // Type and account have to agree both ways: a cheque is refused for the merchant account here,
  // and a card for the bank account below.
  d.FieldByName("BANKCODE").SetAsString("MERCH");
  d.FieldByName("DEPOSITAMOUNT").SetAsFloat(250);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Only credit card payment types can be used with a Merchant Account.",
                 ui::mrOk);
  s->btnUpdateClick();
  d.FieldByName("TYPES").SetAsString("CARD");
  d.FieldByName("BANKCODE").SetAsString("BANK");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Credit card payment types can not be used with a regular Bank Account.",
                 ui::mrOk);
  s->btnUpdateClick();
  d.FieldByName("TYPES").SetAsString("CHQ");
  for (double nothing : {0.0, 0.004, -0.004}) {  // zero at two decimals would list as a closed deposit
    d.FieldByName("DEPOSITAMOUNT").SetAsFloat(nothing);
    dialogs.Expect(ui::TMsgDlgType::mtError, "Deposit Amount Required.", ui::mrOk);
    s->btnUpdateClick();
  }
  // Nothing is applied or refunded, so their sum is 0. That is more than -1, which is how this
  // rule also catches a negative deposit.
  d.FieldByName("DEPOSITAMOUNT").SetAsFloat(-1);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Applied Amount plus Refunded Amount can not be greater than Deposit Amount.",
                 ui::mrOk);
  s->btnUpdateClick();
  // None of the refused attempts may have left a row behind.
  EXPECT_EQ(Number("select count(*) from CUSTDEPOSIT"), 0);
  d.FieldByName("DEPOSITAMOUNT").SetAsFloat(250);
  s->btnUpdateClick();
  EXPECT_EQ(s->EditMode(), 0);
  EXPECT_EQ(s->pgDeposit->ActivePage(), s->tsList);
  EXPECT_GT(Number("select DEPOSITNO from CUSTDEPOSIT"), 0);
  // The test never sets the payment method, so CHECK has been derived from the type CHQ. The
  // letters after it are T for possible on a bank slip, and F for both reversed and NSF.
  EXPECT_EQ(Text("select CUDP_PAY_METHOD || BANKDEP_POSSIBLE || CUDP_REVERSED || CUDP_NSF from CUSTDEPOSIT"),
            "CHECKTFF");
  EXPECT_EQ(s->qryList.RecordCount(), 1);
  // A second deposit gets the next number.
  AddDeposit(9, 5, 0, 0);
  // The second row was inserted by plain SQL without a DEPOSITNO. The count skips nulls, so a
  // result of 2 means that the database itself gave out the number.
  EXPECT_EQ(Number("select count(distinct DEPOSITNO) from CUSTDEPOSIT"), 2);
}

TEST_F(DepositsTest, ARefundUpToTheOutstandingAmountPassesAndOneCentMoreIsRefused) {
  AddDeposit(1, 100, 30, 20);
  TfrmCustDeposit* s = Open();
  testing_support::TScriptedDialogs dialogs;
  // 100 less 30 applied and 20 already returned leaves 50 outstanding, and this is one cent over.
  Typed = "50.01";
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The refund amount cannot exceed the outstanding deposit amount.",
                 ui::mrOk);
  s->btnReturnClick();
  // The dialog proposes the full outstanding amount, so accepting it unchanged would refund all
  // that is left.
  EXPECT_EQ(AskedAmounts, std::vector<double>{50});
  EXPECT_EQ(Number("select RETURNAMOUNT from CUSTDEPOSIT"), 20);
  Typed = "50";
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The Customer Deposit refund has been successfully posted.", ui::mrOk);
  s->btnReturnClick();
  // The new refund is added to the earlier one: 20 plus 50 is 70.
  EXPECT_EQ(Number("select RETURNAMOUNT from CUSTDEPOSIT"), 70);
  EXPECT_FALSE(Scalar("select RETURNDATE from CUSTDEPOSIT").IsNull());
  // Two attempts gave only one date dialog, so the refused amount was stopped before a date was
  // asked for.
  EXPECT_EQ(DateCaptions, std::vector<std::string>{"Select Transaction Date"});
  // The deposit is now used up and has left the default list, so closed deposits must be shown to
  // try it once more.
  s->chkInclClosed->SetChecked(true);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "This deposit has already been fully applied and/or refunded.",
                 ui::mrOk);
  s->btnReturnClick();
}

TEST_F(DepositsTest, OnlyADepositWithNothingAppliedOrRefundedIsReversed) {
  AddDeposit(1, 100, 0.01, 0);
  TfrmCustDeposit* s = Open();
  // A single applied cent is enough to disable the button. The handler is still called directly
  // below, because it has to make the same check itself.
  EXPECT_FALSE(s->bbnDelete->Enabled());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "This deposit now has an applied or returned amount", ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Text("select CUDP_REVERSED from CUSTDEPOSIT"), "F");

  // A banked cheque is reversed only as a returned one, dated today by default.
  Exec("update CUSTDEPOSIT set APPLIEDAMOUNT = 0, BANKDEP_UNO = 7");
  // The row was changed in the table and not through the screen, so the list is reloaded before
  // the button is judged.
  s->RefreshList();
  EXPECT_TRUE(s->bbnDelete->Enabled());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reverse this deposit?", ui::mrYes);
  // With BANKDEP_UNO set, the answer to this question decides: No ends in the deposit slip
  // warning, while Yes lets the reversal go on.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Is this an NSF check?", ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "included on a bank deposit slip", ui::mrOk);
  s->bbnDeleteClick();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reverse this deposit?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Is this an NSF check?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The deposit was successfully reversed.", ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Text("select CUDP_REVERSED || CUDP_NSF from CUSTDEPOSIT"), "TT");
  // The first attempt was refused before it reached the date dialog, so only the NSF reversal has
  // proposed a date.
  ASSERT_EQ(ProposedDates.size(), 1u);
  EXPECT_EQ(ProposedDates[0], base::Date());
  EXPECT_EQ(DateCaptions, std::vector<std::string>{"Select Reversal Date"});
  EXPECT_TRUE(s->qryList.IsEmpty());  // only open deposits are listed
}

TEST_F(DepositsTest, ACardDepositInAnOpenMerchantTransferStays) {
  AddDeposit(1, 100, 0, 0, "CCARD");
  // AddDeposit writes the type CHQ and the bank BANK whatever the method, so the row is turned
  // into a proper card deposit here.
  Exec("update CUSTDEPOSIT set TYPES = 'CARD', BANKCODE = 'MERCH'");
  Exec("insert into MERCH_TSFR_HDR (MTRH_TRANNO, MTRH_REVERSED) values (5, 'F')");
  // The detail row ties deposit 1 to transfer 5. Whether this blocks a reversal depends on the
  // reversed flag in the transfer's header.
  Exec("insert into MERCH_TSFR_DTL_D (MTDD_TRANNO, MTDD_CUSTDEPOSIT_UNIID) values (5, 1)");
  TfrmCustDeposit* s = Open();
  testing_support::TScriptedDialogs dialogs;
  // For a card deposit only the confirmation is expected; the NSF question belongs to cheques.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reverse this deposit?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "included in a merchant account transfer", ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Text("select CUDP_REVERSED from CUSTDEPOSIT"), "F");
  // Once the transfer is reversed the deposit may be.
  Exec("update MERCH_TSFR_HDR set MTRH_REVERSED = 'T'");
  // The list is not reloaded after the header changes, so the reversal has to look at the
  // transfer's state when the button is clicked.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reverse this deposit?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The deposit was successfully reversed.", ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Text("select CUDP_REVERSED || CUDP_NSF from CUSTDEPOSIT"), "TF");
}

TEST_F(DepositsTest, TheReceiptPrintsTheListedDeposit) {
  coreui_tests::TProgramFolder folder;
  // The print settings are shared, so they are reset before the preview is turned on. The preview
  // is what makes the printed texts readable below.
  coreui::ReportPrintSettings() = {};
  coreui::ReportPrintSettings().ShowPreview = true;
  AddDeposit(1, 125.5, 20, 0);
  Exec("update CUSTDEPOSIT set JOBNO = 'SO77', DEPOSITREF = 'CHQ-981'");
  TfrmCustDeposit* s = Open();
  s->bbnReportClick();
  ASSERT_NE(s->ppCustDeposit.Preview(), nullptr);
  s->ppCustDeposit.Preview()->MakeAllPages();
  std::string all;
  for (const rpt::TppPage& p : s->ppCustDeposit.Preview()->Pages())
    for (const std::string& t : p.Texts()) all += t + "|";
  for (const char* text : {"Customer Deposit ", "CHQ-981", "SO77", "ACME"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
  // Only the start of the amount is searched for, so 125.5 and 125.50 both pass.
  EXPECT_NE(all.find("125.5"), std::string::npos) << all;
}

// These tests add no payment types and count on the base fixture for CHQ, CASH and CARD.
class PaymentTypesTest : public receivables_tests::ARScreenTest {};

TEST_F(PaymentTypesTest, CodesStayAndTypesInUseAreKept) {
  auto* s = ui::Create<receivables::TfrmARPaymentTypes>(&ui::Application());
  auto& q = s->qryPayTypes;
  ASSERT_TRUE(q.Locate("PTAR_PTYPE", base::Variant(std::string("CHQ"))));
  q.Edit();
  q.FieldByName("PTAR_DESCRIP").SetAsString("Cheques");
  q.Post();
  q.Edit();
  // The description could be changed just before, but the code is a key that other rows refer to,
  // so the post has to be refused.
  q.FieldByName("PTAR_PTYPE").SetAsString("CHEQUE");
  // EXPECT_THROW checks only the type of an exception. The inner try compares the message first
  // and then throws the exception on for the outer check.
  EXPECT_THROW(
      try { q.Post(); } catch (const core::EVyxError& e) {
        EXPECT_STREQ(e.what(), "An existing Payment Type may not be changed.");
        throw;
      },
      core::EVyxError);
  // The refused change is still pending in the row, so it is dropped before a new one is started.
  q.Cancel();
  s->btnNewClick();
  EXPECT_EQ(q.FieldByName("PTAR_METHOD").AsString(), "CHECK");
  // CASH already exists, so this post has to fail as a duplicate.
  q.FieldByName("PTAR_PTYPE").SetAsString("CASH");
  q.FieldByName("PTAR_DESCRIP").SetAsString("Again");
  EXPECT_THROW(q.Post(), core::EVyxError);
  q.Cancel();

  // A customer term that refers to CARD is what keeps that type from being deleted.
  Exec("insert into CUSTTERMS (TERMID, DESCRIPT, CTERMS_PTYPE) values (910, 'Net 30', 'CARD')");
  testing_support::TScriptedDialogs dialogs;
  ASSERT_TRUE(q.Locate("PTAR_PTYPE", base::Variant(std::string("CARD"))));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Cannot delete: There are Customer Terms with this Payment Type", ui::mrOk);
  s->btnDeleteClick();
  ASSERT_TRUE(q.Locate("PTAR_PTYPE", base::Variant(std::string("CASH"))));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete this Payment Type?", ui::mrYes);
  s->btnDeleteClick();
  // Three types less the deleted CASH leaves two. CARD survived its attempt, and CHQ below still
  // has the description saved at the start.
  EXPECT_EQ(Number("select count(*) from PAYTYPE_AR"), 2);
  EXPECT_EQ(Text("select PTAR_DESCRIP from PAYTYPE_AR where PTAR_PTYPE = 'CHQ'"), "Cheques");
}

}  // namespace
