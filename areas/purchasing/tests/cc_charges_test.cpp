// Misc credit-card charges: the line rules, a batch posted with its ledger rows, and its reversal.
#include <gtest/gtest.h>

#include "areas/purchasing/payables/cc_charges.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "core/data/ledger/ledger_settings.h"

using namespace purchasing;

namespace {

// Enters, posts, reverses and cancels batches of card charges through the screen, then reads the
// header, detail and ledger tables to see what was stored. Open gives the screen, TypeLine fills
// the current grid line and PostBatch runs a whole entry up to the posting. Expected dialogs are
// queued before the click that raises them, in the order they appear. The ledger settings are
// dropped around each test, so none works with those of another.
class CardChargesTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    core::FreeLedgerSettings();
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION) values (3, '6100', 'Fuel')");
    // Makes 2100 a banking account's ledger account, which the line rules then refuse as the
    // account of a charge.
    Exec("update BANKACCS set GLACCOUNT = '2100' where BANKCODE = 'VISA'");
  }
  void TearDown() override {
    core::FreeLedgerSettings();
    PayablesTest::TearDown();
  }
  // Finds the open screen by its type; the result is null when none is open. The tests close it
  // themselves at their end.
  TfrmCreditCardCharges* Open() {
    TfrmCreditCardCharges::ShowCreditCardCharges();
    return coreui::TVyxForm::FindInstance<TfrmCreditCardCharges>();
  }
  // Types a line into the grid and saves it by adding the next one.
  static void TypeLine(TfrmCreditCardCharges& f, const std::string& account, const std::string& payee, double amount,
                       base::TDateTime date = base::Date()) {
    // Writes into the line being edited, so btnAddLineClick must have started one before the first
    // call. Each call leaves a new empty line behind.
    db::TMemData& m = f.memCharges;
    m.FieldByName("CCED_POSTDATE").SetAsDateTime(date);
    m.FieldByName("CCED_FULL_ACCOUNT").SetAsString(account);
    m.FieldByName("CCED_PAYEE").SetAsString(payee);
    m.FieldByName("CCED_AMOUNT").SetAsFloat(amount);
    f.btnAddLineClick();
  }
  // A posted batch of the given lines (date, amount), entered through the screen.
  void PostBatch(TfrmCreditCardCharges& f, const std::string& reference,
                 const std::vector<std::pair<base::TDateTime, double>>& lines) {
    // The entry must be started first, then the header filled and a first line opened, before
    // TypeLine has anything to write to.
    f.bbnNewClick();
    f.edtCCEH_BANKCODE->SetText("VISA");
    f.CardAccountChosen();
    f.edtCCEH_REFERENCE->SetText(reference);
    f.btnAddLineClick();
    for (const auto& [date, amount] : lines) TypeLine(f, "6100", "Fuel Co", amount, date);
    dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "OK to post this batch of credit card charges?", ui::mrYes);
    dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The credit card charges were successfully posted.", ui::mrOk);
    // A failed ASSERT leaves only this helper, not the calling test, so a test that depends on the
    // batch has to check for it itself.
    ASSERT_TRUE(f.btnUpdateClick());
  }
};

TEST_F(CardChargesTest, TheLineRulesInTheirOrder) {
  const base::TDateTime today = base::Date();
  struct Case {
    bool hasDate;
    base::TDateTime date;
    const char *account, *payee;
    double amount;
    const char* message;
  } cases[] = {
      {false, today, "6100", "Fuel Co", 5, "The date has not been specified."},
      {true, base::EncodeDate(2019, 12, 31), "6100", "Fuel Co", 5,
       core::GlTrxnDateReasonTexts.at(static_cast<size_t>(core::IsGlTrxnDateValid(false, base::EncodeDate(2019, 12, 31))))
           .c_str()},
      {true, today, " ", "Fuel Co", 5, "The GL Account has not been specified."},
      {true, today, "2100", "Fuel Co", 5, "This GL Account is used by one of your banking accounts"},
      {true, today, "6100", "", 5, "The Payee has not been specified."},
      {true, today, "6100", "Fuel Co", 0.004, "The Amount has not been specified."},
      {true, today, "6100", "Fuel Co", -25, ""},  // a refund
  };
  // Each case satisfies the rules ahead of the one it breaks, so the message shows which rule
  // spoke. An amount of 0.004 counts as none, while -25 passes, so the sign does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string message = TfrmCreditCardCharges::CheckLine(c.date, c.hasDate, c.account, c.payee, c.amount);
    // An accepted line gives an empty message and needs an exact comparison, since every text
    // starts with the empty one. The other messages are matched by their beginning, as the full
    // text may go on.
    if (std::string(c.message).empty())
      EXPECT_EQ(message, "");
    else
      EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

TEST_F(CardChargesTest, APostedBatchWritesOneLedgerRowPerLine) {
  TfrmCreditCardCharges* f = Open();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Misc Credit Card Charges");
  f->bbnNewClick();
  EXPECT_EQ(f->EntryMode(), TfrmCreditCardCharges::emNew);
  EXPECT_EQ(f->edtStatus->Text(), "New");
  f->edtCCEH_BANKCODE->SetText("VISA");
  f->edtCCEH_REFERENCE->SetText("March card");
  f->btnAddLineClick();
  TypeLine(*f, "6100", "Fuel Co", 40);
  // A zero amount stays on its line; a refund is taken.
  f->memCharges.FieldByName("CCED_FULL_ACCOUNT").SetAsString("6100");
  f->memCharges.FieldByName("CCED_PAYEE").SetAsString("Fuel Co");
  // The amount is still missing, so the post throws and the line stays in edit; the next statement
  // can therefore complete the same line.
  EXPECT_THROW(f->memCharges.Post(), core::EVyxError);
  f->memCharges.FieldByName("CCED_AMOUNT").SetAsFloat(-25);
  f->btnAddLineClick();
  // The account description must not carry over from the line just saved.
  EXPECT_EQ(f->memCharges.FieldByName("GLDESC").AsString(), "");  // the new, empty line
  // 40 - 25 = 15; the empty line adds nothing.
  EXPECT_DOUBLE_EQ(f->NewCharges(), 15);
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "OK to post this batch of credit card charges?", ui::mrYes);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The credit card charges were successfully posted.", ui::mrOk);
  // The trailing empty line does not block the posting and leaves no ledger row, as the two rows
  // read below show.
  ASSERT_TRUE(f->btnUpdateClick());
  EXPECT_EQ(f->EntryMode(), TfrmCreditCardCharges::emBrowse);
  EXPECT_EQ(f->PageControl1->ActivePage(), f->tsList);
  EXPECT_EQ(Value("select CCEH_BANKCODE || '/' || CCEH_REFERENCE || '/' || CCEH_REVERSED || '/' || "
                  "iif(CCEH_ENTRYDATE = current_date, 'today', 'other') from CCARD_EXP_HDR"),
            "VISA/March card/F/today");
  // The inner select works only while there is a single header, which holds because this test
  // posts one batch.
  EXPECT_EQ(Value("select CRCARD_EXP_TOTAL from BK_CRCARDEXP_TOTAL((select CCEH_TRANNO from CCARD_EXP_HDR))"),
            "15");
  // The join ties each ledger row to its detail line by SOURCEID, so a row pointing elsewhere
  // would be missing from the list. The refund keeps its minus sign.
  EXPECT_EQ(Value("select list(L.TRANSTYPE || ':' || L.AMOUNT || ':' || L.BANKCODE || ':' || L.REFID1 || ':' || "
                  "L.OTHERREF || ':' || L.FULL_ACCOUNT || ':' || iif(L.SOURCEID = D.CCED_UNIQNO, 'line', 'none'), "
                  "' ') from LEDGERTRANS L join CCARD_EXP_DTL D on D.CCED_UNIQNO = L.SOURCEID"),
            "CreditCardCharge:40.00000000000000:VISA:March card:Fuel Co:6100:line "
            "CreditCardCharge:-25.00000000000000:VISA:March card:Fuel Co:6100:line");
  // The list shows the new batch without being refreshed by the test, so posting has to reload it.
  EXPECT_EQ(f->qryList.FieldByName("STATUS").AsString(), "Posted");
  EXPECT_DOUBLE_EQ(f->qryList.FieldByName("TOTAL_AMOUNT").AsFloat(), 15);
  f->Close();
}

TEST_F(CardChargesTest, AReversalNegatesEachLineOnItsOwnDate) {
  const base::TDateTime today = base::Date();
  TfrmCreditCardCharges* f = Open();
  // Forty characters plus the ten of "Reversal: " make 50, the length checked below, so a
  // reference this long must reach the ledger uncut.
  const std::string reference(40, 'R');
  // Different dates and amounts let each reversing row be matched to its own line.
  PostBatch(*f, reference, {{today - 3, 12.5}, {today - 1, 7}});
  ASSERT_EQ(f->qryList.RecordCount(), 1);
  EXPECT_TRUE(f->btnReverse->Enabled());
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Reverse this credit card batch?", ui::mrYes);
  dialogs_.Expect(ui::TMsgDlgType::mtInformation, "The credit card batch was successfully reversed.", ui::mrOk);
  ASSERT_TRUE(f->btnReverseClick());
  EXPECT_EQ(Value("select CCEH_REVERSED || '/' || iif(CCEH_REVERSAL_DATE = current_date, 'today', 'other') from "
                  "CCARD_EXP_HDR"),
            "T/today");
  // Only the reversing rows are negative here. The number after @ is the age in days: 12.5 goes
  // back to three days ago and 7 to yesterday, although the header's reversal date is today.
  EXPECT_EQ(Value("select list(AMOUNT || '@' || (current_date - cast(DATETRANS as date)), ' ') from (select * from "
                  "LEDGERTRANS where AMOUNT < 0 order by AMOUNT)"),
            "-12.50000000000000@3 -7.000000000000000@1");
  EXPECT_EQ(Value("select distinct REFID1 from LEDGERTRANS where AMOUNT < 0"), "Reversal: " + reference);
  EXPECT_EQ(Value("select char_length(REFID1) from LEDGERTRANS where AMOUNT < 0 rows 1"), "50");
  EXPECT_EQ(f->qryList.FieldByName("STATUS").AsString(), "Reversed");
  dialogs_.Expect(ui::TMsgDlgType::mtInformation,
                  "This credit card batch has previously been reversed and may not be reversed again.", ui::mrOk);
  // The second attempt is refused before any confirmation question, so only the information box is
  // queued.
  EXPECT_FALSE(f->btnReverseClick());
  // Two charges and their two reversals; the refused attempt added nothing.
  EXPECT_EQ(Count("select count(*) from LEDGERTRANS"), 4);
  f->Close();
}

TEST_F(CardChargesTest, ABatchWithALineBeforeTheCutOffIsNotReversed) {
  const base::TDateTime today = base::Date();
  TfrmCreditCardCharges* f = Open();
  // Both dates are still allowed at this point, so the batch posts; the cut-off moves only
  // afterwards.
  PostBatch(*f, "Old and new", {{today - 5, 10}, {today, 20}});
  // The financial cut-off moves past the first line's date.
  Exec("update FSETUP set FDATE = ?", {today - 2});
  // Without this the screen could go on using the cut-off loaded before the update.
  core::FreeLedgerSettings();
  // The cut-off is two days ago, so only the line of five days ago counts: one item of the two.
  // One such line is enough to refuse the whole batch.
  dialogs_.Expect(ui::TMsgDlgType::mtError,
                  "This credit card batch cannot be reversed. \r\n\r\n1 item(s) have an original posting date",
                  ui::mrOk);
  EXPECT_FALSE(f->btnReverseClick());
  // A reconciled line stops it before the dates are looked at.
  Exec("update CCARD_EXP_DTL set CCED_RECONNO = 3 where CCED_AMOUNT = 20");
  // The old date is still there as well, yet only the reconciliation message is expected.
  dialogs_.Expect(ui::TMsgDlgType::mtInformation,
                  "This credit card batch has one or more reconciled transactions and can not be reversed.", ui::mrOk);
  EXPECT_FALSE(f->btnReverseClick());
  // Neither refusal may leave part of a reversal behind, not even for the line whose date was
  // acceptable.
  EXPECT_EQ(Count("select count(*) from LEDGERTRANS where AMOUNT < 0"), 0);
  f->Close();
}

// Each refusal leaves the entry open, so the test mends one fault at a time and the next check in
// turn speaks: account, kind of account, reference, then lines.
TEST_F(CardChargesTest, TheBatchIsCheckedBeforeItsLines) {
  TfrmCreditCardCharges* f = Open();
  f->bbnNewClick();
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Please provide the Credit Card Account.", ui::mrOk);
  EXPECT_FALSE(f->btnUpdateClick());
  f->edtCCEH_BANKCODE->SetText("CHQ");
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Only Credit Card Accounts may be selected here.", ui::mrOk);
  EXPECT_FALSE(f->btnUpdateClick());
  f->edtCCEH_BANKCODE->SetText("VISA");
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Reference is required.", ui::mrOk);
  EXPECT_FALSE(f->btnUpdateClick());
  f->edtCCEH_REFERENCE->SetText("Ref");
  dialogs_.Expect(ui::TMsgDlgType::mtError, "No charges have been entered.", ui::mrOk);
  EXPECT_FALSE(f->btnUpdateClick());
  f->btnAddLineClick();
  // The saved line gives the cancel something to lose, which is what its question warns about.
  TypeLine(*f, "6100", "Fuel Co", 9);
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Cancelling this entry will also cancel ALL detail charge lines",
                  ui::mrYes);
  f->bbnCancelClick();
  EXPECT_EQ(f->EntryMode(), TfrmCreditCardCharges::emBrowse);
  // Cancelling leaves no header, so neither the refused attempts nor the typed line reached the
  // table.
  EXPECT_EQ(Count("select count(*) from CCARD_EXP_HDR"), 0);
  f->Close();
}

}  // namespace
