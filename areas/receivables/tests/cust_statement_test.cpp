// Customer statements: the statement procedure's lines and buckets, the printed statement, and the marking of
// fully-paid invoices after a run.
#include "areas/receivables/cust_statement.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

namespace {

using receivables::TfrmCustStNew;

// Gives ACME and BETA statements and GAMMA none, then tests on two levels: Lines reads the
// statement procedure directly, while Open, Printed and Stamps drive the window and look at the
// printed text and the marks left on the invoices.
class StatementTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    // The settings are shared between tests, so they are reset first. Preview is then turned on,
    // since Printed reads its text from there.
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    Exec("update CUST set RSTATE = 'T'");
    Exec("insert into CUST (CUSTNAME, RSTATE, TRADINGNAME) values ('BETA', 'T', 'Beta Trading')");
    Exec("insert into CUST (CUSTNAME, RSTATE) values ('GAMMA', 'F')");
  }
  void TearDown() override {
    // The flag belongs to the form class and not to one window, so it would carry over into the
    // next test.
    TfrmCustStNew::EditFlag() = false;
    ARScreenTest::TearDown();
  }
  // An invoice of `customer` dated `daysAgo` back and due `dueIn` days after that.
  void Invoice(double refNo, const char* customer, double amount, int daysAgo, int dueIn = 30) {
    // The invoice number runs against REFNO, 1 giving N99 and 2 giving N98, so a sort by number
    // can be told from a sort by REFNO. The number arrives as a double, and the casts keep
    // decimals out of the job number.
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE, DUEDATE, "
         "CUSTSTAMT) values (?, 'J' || cast(? as integer), 1, 'A', 'N' || (100 - cast(? as integer)), ?, 'Printed', ?, "
         "current_date - cast(? as integer), current_date - cast(? as integer) + cast(? as integer), 'Yes')",
         {refNo, refNo, refNo, customer, amount, daysAgo, daysAgo, dueIn});
  }
  // The payment's date decides whether it counts, since the statement looks only at payments up to
  // its own date.
  void Pay(double no, double refNo, double amount, int daysAgo) {
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TYPES, PAYDATE) values (?, ?, ?, 'CHQ', "
         "current_date - cast(? as integer))",
         {no, refNo, amount, daysAgo});
  }
  // The procedure's rows for every customer as "REFNO:BALANCE:bucket amounts".
  std::vector<std::string> Lines(const char* ageBy, int upToDaysAgo = 0, int excludeZero = 0, int excludePaid = 0) {
    // Each row reads as balance, then the current amount and four aged buckets split at 30, 60 and
    // 90 days. The values below must keep the order of P1 to P4.
    return Column(
        "select cast(REFNO as integer) || ':' || cast(BALANCE as integer) || ':' || cast(AGEDAMT_CURRENT as integer) "
        "|| '/' || cast(AGEDAMT_1 as integer) || '/' || cast(AGEDAMT_2 as integer) || '/' || cast(AGEDAMT_3 as "
        "integer) || '/' || cast(AGEDAMT_4 as integer) from AR_STATEMENT_DETAIL('', '', current_date - "
        "cast(:P1 as integer), :P2, 30, 60, 90, :P3, 0, :P4) order by REFNO",
        {upToDaysAgo, std::string(ageBy), excludeZero, excludePaid});
  }
  TfrmCustStNew* Open() {
    receivables::ShowCustStatement(false);
    return coreui::TVyxForm::FindInstance<TfrmCustStNew>();
  }
  static std::string Printed(TfrmCustStNew* s) {
    // A run that printed nothing has no preview, and the result is then an empty string.
    if (!s->ppCustStatement.Preview()) return {};
    // Builds the whole report before reading, so that text on later pages is found as well.
    s->ppCustStatement.Preview()->MakeAllPages();
    std::string all;
    for (const rpt::TppPage& p : s->ppCustStatement.Preview()->Pages())
      for (const std::string& t : p.Texts()) all += t + "|";
    return all;
  }
  // Gives the marks of the invoices in REFNO order as one string, such as "1Yes 2No 3Yes ", with a
  // space after the last.
  std::string Stamps() {
    std::string all;
    for (const std::string& s : Column("select cast(REFNO as integer) || CUSTSTAMT from INVOICE order by REFNO"))
      all += s + " ";
    return all;
  }
};

TEST_F(StatementTest, EachOpenAmountLiesInOneBucketAndLaterPaymentsDoNotCount) {
  Invoice(1, "ACME", 100, 10);   // 10 days old, due in 20
  Invoice(2, "ACME", 200, 45);   // due 15 days ago
  Invoice(3, "ACME", 300, 100);  // due 70 days ago
  Invoice(4, "BETA", 400, 200);  // paid in full 5 days ago
  Invoice(5, "GAMMA", 500, 5);   // no statements for GAMMA
  Pay(1, 2, 50, 20);
  Pay(2, 3, 300, 1);   // after an up-to date of 2 days ago
  Pay(3, 4, 400, 5);
  // By invoice date, 10 days falls in the first bucket and 45 days in the second, with 200 - 50 =
  // 150 still open. The current amount stays 0 in this mode.
  EXPECT_EQ(Lines("I"), (std::vector<std::string>{"1:100:0/100/0/0/0", "2:150:0/0/150/0/0", "3:0:0/0/0/0/0",
                                                  "4:0:0/0/0/0/0"}));
  // By due date, invoice 1 is not yet due and counts as current. Invoice 2 is 15 days overdue and
  // moves down to the first bucket.
  EXPECT_EQ(Lines("D"), (std::vector<std::string>{"1:100:100/0/0/0/0", "2:150:0/150/0/0/0", "3:0:0/0/0/0/0",
                                                  "4:0:0/0/0/0/0"}));
  // As of two days ago the payment made yesterday does not count, so invoice 3 is open again with
  // 300. It was then 68 days overdue, which is the third bucket. The payment of 5 days ago still
  // clears invoice 4.
  EXPECT_EQ(Lines("D", 2), (std::vector<std::string>{"1:100:100/0/0/0/0", "2:150:0/150/0/0/0", "3:300:0/0/0/300/0",
                                                     "4:0:0/0/0/0/0"}));
  // BETA owes nothing: left out with zero balances excluded; fully-paid lines go with that choice.
  EXPECT_EQ(Lines("I", 0, 1, 0), (std::vector<std::string>{"1:100:0/100/0/0/0", "2:150:0/0/150/0/0", "3:0:0/0/0/0/0"}));
  // The two choices differ: leaving out zero balances goes by customer, so the paid invoice 3
  // stays because ACME still owes 250. Leaving out paid lines goes by invoice and drops 3 and 4.
  EXPECT_EQ(Lines("I", 0, 0, 1), (std::vector<std::string>{"1:100:0/100/0/0/0", "2:150:0/0/150/0/0"}));
  EXPECT_EQ(Number("select count(*) from AR_STATEMENT_DETAIL('BETA', 'BETA', current_date, 'I', 30, 60, 90, 0, 0, 0)"),
            1);
}

TEST_F(StatementTest, MarkingAfterPrintingTurnsOffOnlyInvoicesFullyPaidByTheUpToDate) {
  Invoice(1, "ACME", 100, 10);
  Invoice(2, "ACME", 200, 40);
  Invoice(3, "BETA", 300, 40);
  Pay(1, 2, 200, 5);   // fully paid before the up-to date
  Pay(2, 3, 300, 1);   // fully paid after it
  TfrmCustStNew* s = Open();
  ASSERT_NE(s, nullptr);
  // The date lies between the two payments: the one of 5 days ago counts, the one of yesterday
  // does not.
  s->edtDate->SetDate(base::Date() - 2);
  {
    // Each run has its own script in its own block, so an expected answer cannot be used up by a
    // later run.
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to mark the fully paid invoices that were printed",
                   ui::mrNo);
    s->btnOKClick();
  }
  EXPECT_EQ(Stamps(), "1Yes 2Yes 3Yes ");
  // The candidates are all three invoices of the run, paid or not. Whether one is fully paid is
  // settled only when the marks are written, as the next run shows.
  EXPECT_EQ(s->CandidateCount(), 3);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Customer statement printing is complete.", ui::mrYes);
    s->btnOKClick();
  }
  EXPECT_EQ(Stamps(), "1Yes 2No 3Yes ");
  // With fully-paid exclusion on the marking follows without a question, and the choice is kept on closing.
  s->edtDate->SetDate(base::Date());
  s->chkExcludeFullyPaid->SetChecked(true);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Customer statement printing is complete.", ui::mrOk);
    s->btnOKClick();
  }
  // With the date moved to today, yesterday's payment counts and invoice 3 is marked too. Invoice
  // 2 keeps the mark from the run before.
  EXPECT_EQ(Stamps(), "1Yes 2No 3No ");
  s->Close();
  EXPECT_EQ(Text("select EXCL_PAID_INVCS_AR_STMTS from SETUP"), "T");
}

TEST_F(StatementTest, TheBucketHeadersFollowTheAgeByChoice) {
  Invoice(1, "ACME", 100, 10);
  TfrmCustStNew* s = Open();
  struct TCase {
    int ageBy;
    std::vector<const char*> shown, hidden;
  };
  // Index 0 ages by invoice date, where the first bucket starts at day 0 and nothing is current.
  // Index 1 ages by due date, where amounts not yet due get a column of their own and the first
  // bucket starts at day 1.
  for (const TCase& c : {TCase{0, {"0-30 Days", "31-60 Days", "91+ Days", "Aged by Invoice Date"}, {"Current", "1-30 Days"}},
                         TCase{1, {"Current", "1-30 Days", "61-90 Days", "Aged by Due Date"}, {"0-30 Days"}}}) {
    s->rgAgeBy->SetItemIndex(c.ageBy);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Customer statement printing is complete.", ui::mrNo);
    s->btnOKClick();
    // Read again after each run, since every pass prints with other headers.
    const std::string all = Printed(s);
    for (const char* text : c.shown) EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
    for (const char* text : c.hidden) EXPECT_EQ(all.find(text), std::string::npos) << text << " in " << all;
  }
}

TEST_F(StatementTest, InvoiceNumbersAndDepositsAsTheCompanyAndCustomerHaveThem) {
  Invoice(1, "ACME", 100, 10);  // INVUNINO N99
  Invoice(2, "ACME", 200, 20);  // N98
  Invoice(3, "BETA", 300, 20);
  // This setting selects what the statement prints for an invoice: its own number with 'T', the
  // job number with 'F'.
  Exec("update SETUP set DEFAULTINV = 'T'");
  // ACME's deposit has 80 - 30 - 0 = 50 left, the "$50.00" looked for below. BETA's has 80 - 50 -
  // 30 = 0 left.
  Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITREF, DEPOSITAMOUNT, APPLIEDAMOUNT, "
       "RETURNAMOUNT, CUDP_REVERSED) values (1, 'ACME', current_date - 3, 'DEP-OPEN', 80, 30, 0, 'F')");
  Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITREF, DEPOSITAMOUNT, APPLIEDAMOUNT, "
       "RETURNAMOUNT, CUDP_REVERSED) values (2, 'BETA', current_date - 3, 'DEP-USED', 80, 50, 30, 'F')");
  TfrmCustStNew* s = Open();
  testing_support::TScriptedDialogs dialogs;
  // The same question ends each of the three runs in this test, so one answer is set to serve
  // repeatedly.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Customer statement printing is complete.", ui::mrNo).Always();
  s->btnOKClick();
  std::vector<std::string> order;
  for (s->qryStatement.First(); !s->qryStatement.Eof(); s->qryStatement.Next())
    order.push_back(s->qryStatement.FieldByName("INVUNINO").AsString());
  // The rows go by customer first, which puts BETA's N97 last, and by invoice number within a
  // customer, which puts N98 before N99 although its REFNO is higher.
  EXPECT_EQ(order, (std::vector<std::string>{"N98", "N99", "N97"}));
  std::string all = Printed(s);
  for (const char* text : {"N98", "N99", "N97", "Unapplied Deposits", "DEP-OPEN", "$50.00", "Beta Trading"})
    EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
  // Printed adds a bar after each text, so "J1|" matches only where a text ends in J1.
  EXPECT_EQ(all.find("J1|"), std::string::npos) << all;
  // BETA's only deposit is used up: its statement has no deposit part.
  s->edtFrom->SetText("BETA");
  s->edtTo->SetText("BETA");
  s->btnOKClick();
  all = Printed(s);
  EXPECT_NE(all.find("N97"), std::string::npos) << all;
  EXPECT_EQ(all.find("Unapplied Deposits"), std::string::npos) << all;
  // Job numbers when the company numbers invoices by job.
  Exec("update SETUP set DEFAULTINV = 'F'");
  // The window has been open since before the setting changed, so the run must read it anew for
  // job numbers to appear.
  s->btnOKClick();
  all = Printed(s);
  EXPECT_NE(all.find("J3|"), std::string::npos) << all;
  EXPECT_EQ(all.find("N97"), std::string::npos) << all;
}

TEST_F(StatementTest, ARangeOfZeroBalancesOffersToMarkTheirPaidInvoicesAndBadRangesAreRefused) {
  Invoice(1, "ACME", 100, 10);
  Invoice(2, "BETA", 300, 40);
  Pay(1, 2, 300, 5);
  TfrmCustStNew* s = Open();
  s->ChkNotPrintZero->SetChecked(true);
  s->edtFrom->SetText("BETA");
  s->edtTo->SetText("BETA");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "all the customers in the range had zero balances", ui::mrYes);
    s->btnOKClick();
  }
  EXPECT_EQ(Stamps(), "1Yes 2No ");
  // No statement was produced, yet the paid invoice was marked: with only zero balances in the
  // range, the marking does not depend on anything being printed.
  EXPECT_EQ(s->ppCustStatement.Preview(), nullptr);
  // A missing upper end and one that sorts before the lower end are refused with the same message.
  for (auto [from, to] : {std::pair{"BETA", ""}, std::pair{"BETA", "ACME"}}) {
    s->edtFrom->SetText(from);
    s->edtTo->SetText(to);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The \"To\" customer must be greater than the \"From\" customer.", ui::mrOk);
    s->btnOKClick();
  }
  // This range is in order but holds no customers, so it gives an information message and not the
  // range error.
  s->edtFrom->SetText("X");
  s->edtTo->SetText("Y");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no statements to print for the selected range", ui::mrOk);
  s->btnOKClick();
}

}  // namespace
