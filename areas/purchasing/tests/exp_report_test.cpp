// The expense report: what each basis lists, the payment basis' proration, and the range checks.
#include <gtest/gtest.h>

#include "areas/purchasing/payables/exp_report.h"
#include "areas/purchasing/tests/payables_fixture.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/preview.h"

using namespace purchasing;

namespace {

// Holds one invoice with a live and a voided payment, and one standing and one reversed card
// batch, so that each basis has something to list and something to leave out.
class ExpenseReportTest : public purch_test::PayablesTest {
 protected:
  void SetUp() override {
    PayablesTest::SetUp();
    coreui::ReportPrintSettings() = {};
    // Invoice 1 of 100 (two lines of 60 and 40 on 5000 and 6000), paid 40 on the 10th; a voided payment of 60.
    AddInvoice(1, "Acme", 100, 0, base::EncodeDate(2025, 3, 1));
    // The invoice is split 60 to 40 between two accounts. Together with a payment of 40 out of
    // 100, this gives the shares the payment basis has to work out.
    Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT, TAX, TOTAL) values (11, 1, '5000', "
         "60, 0, 60)");
    Exec("insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT, TAX, TOTAL) values (12, 1, '6000', "
         "40, 0, 40)");
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, NETT, TOTAL, PDDATE, PAYREF, PAYTYPE) values (21, "
         "1, 'T', 40, 40, '2025-03-10', 'Part', 'CHEQUE')");
    // Were this payment counted, the invoice would appear fully paid and extra rows named Voided
    // would turn up.
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, NETT, TOTAL, PDDATE, PAYREF, PAYTYPE) "
         "values (22, 1, 'T', 'T', 60, 60, '2025-03-11', 'Voided', 'CHEQUE')");
    // A card batch that stands and one that was reversed.
    Exec("insert into CCARD_EXP_HDR (CCEH_TRANNO, CCEH_BANKCODE, CCEH_REVERSED) values (31, 'VISA', 'F')");
    Exec("insert into CCARD_EXP_DTL (CCED_UNIQNO, CCED_TRANNO, CCED_POSTDATE, CCED_FULL_ACCOUNT, CCED_PAYEE, "
         "CCED_AMOUNT) values (32, 31, '2025-03-12', '6000', 'Fuel Co', 25)");
    Exec("insert into CCARD_EXP_HDR (CCEH_TRANNO, CCEH_BANKCODE, CCEH_REVERSED) values (33, 'VISA', 'T')");
    Exec("insert into CCARD_EXP_DTL (CCED_UNIQNO, CCED_TRANNO, CCED_POSTDATE, CCED_FULL_ACCOUNT, CCED_PAYEE, "
         "CCED_AMOUNT) values (34, 33, '2025-03-12', '6000', 'Gone', 99)");
  }
  // The statement's rows as "account:amount:what".
  std::vector<std::string> Rows(bool paid, const std::string& glFrom = "", const std::string& glTo = "") {
    // Both bases are run over March 2025 by the same helper, so differences in the results come
    // from the statement and not from the dates.
    TExpReportRange range{base::EncodeDate(2025, 3, 1), base::EncodeDate(2025, 3, 31), glFrom, glTo};
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = paid ? ExpensePaidSql(range) : ExpenseInvoiceSql(range);
    q.ParamByName("DATEFROM").Value = range.From;
    // The statement is given the day after the last one, 1 April for a range ending 31 March,
    // which suits an upper bound that is itself excluded.
    q.ParamByName("DAYAFTERTO").Value = range.To + 1;
    // The account parameters are bound only when a range is given. The first account decides for
    // both, so a caller must pass the two together.
    if (!glFrom.empty()) {
      q.ParamByName("GLFROM").Value = glFrom;
      q.ParamByName("GLTO").Value = glTo;
    }
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("GLACCT").AsString() + ":" +
                     base::FormatFloat("0.##", q.FieldByName(paid ? "CALTOTAL" : "TOTAL").AsFloat()) + ":" +
                     q.FieldByName(paid ? "DESCRIPTION" : "SUPPLIER").AsString());
    return rows;
  }
};

// The texts of the payment-basis report's pages, each followed by "|".
std::string PaidReportTexts(TfrmExpReport& f) {
  // With no preview the result is an empty string, so the searches in the tests fail with a
  // message instead of following a null pointer.
  if (!f.ppExpPaid.Preview()) return {};
  f.ppExpPaid.Preview()->MakeAllPages();
  std::string all;
  for (const rpt::TppPage& page : f.ppExpPaid.Preview()->Pages())
    for (const std::string& t : page.Texts()) all += t + "|";
  return all;
}

// The payment of 40 settles 40/100 of the invoice, so the 60 line counts for 24 and the 40 line
// for 16. The card charge of 25 has no invoice to be shared over and is listed in full on both
// bases.
TEST_F(ExpenseReportTest, ThePaymentBasisProratesEachLineAndLeavesVoidsAndReversedCardsOut) {
  EXPECT_EQ(Rows(true), (std::vector<std::string>{"5000:24:Part", "6000:25:Fuel Co", "6000:16:Part"}));
  EXPECT_EQ(Rows(false), (std::vector<std::string>{"5000:60:Acme", "6000:40:Acme", "6000:25:Fuel Co"}));
  // Both ends of the account range are included, so 6000 to 6000 selects that one account.
  EXPECT_EQ(Rows(false, "6000", "6000"), (std::vector<std::string>{"6000:40:Acme", "6000:25:Fuel Co"}));
}

TEST_F(ExpenseReportTest, TheRangeIsCheckedAndTheReportPrints) {
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmExpReport>();
  EXPECT_EQ(f->Caption(), "Expense Report");
  // Each refusal is put right before the next one is provoked, so each click gets past the earlier
  // checks: first the order of the dates, then the missing second account, then the order of the
  // accounts.
  f->edtDateFrom->SetText(base::DateToStr(base::EncodeDate(2025, 3, 1)));
  f->edtDateTo->SetText(base::DateToStr(base::EncodeDate(2025, 2, 1)));
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The To Date cannot be before the From Date.", ui::mrOk);
  EXPECT_FALSE(f->btnOkClick());
  f->edtDateTo->SetText(base::DateToStr(base::EncodeDate(2025, 3, 31)));
  f->edtGLFrom->SetText("5000");
  dialogs_.Expect(ui::TMsgDlgType::mtError, "Please provide the To GL Account.", ui::mrOk);
  EXPECT_FALSE(f->btnOkClick());
  f->edtGLTo->SetText("4000");
  dialogs_.Expect(ui::TMsgDlgType::mtError, "The To GL Account cannot be before the From GL Account.", ui::mrOk);
  EXPECT_FALSE(f->btnOkClick());
  f->edtGLFrom->SetText("");
  f->edtGLTo->SetText("");
  // Item 1 is the payment basis, whose report is the one PaidReportTexts reads.
  f->rgBasis->SetItemIndex(1);
  ASSERT_TRUE(f->btnOkClick());
  const std::string all = PaidReportTexts(*f);
  EXPECT_NE(all.find("Expense Detail Report|"), std::string::npos) << all;
  // The 16 prorated from the invoice and the 25 from the card make 41.
  EXPECT_NE(all.find("$41.00|"), std::string::npos) << all;  // the 6000 account's total
  f->Release();
}

// Where the user's regional form is day first, the range opens, is typed and prints in it.
TEST_F(ExpenseReportTest, TheRangeReadsInTheRegionalDateForm) {
  // The mask has to be set before the form is created, since the form fills in its opening dates
  // on creation.
  base::SetShortDateMask("dd/mm/yyyy");
  // The mask is shared by the process. A destructor puts it back even when a failed assertion
  // leaves the test early.
  struct TRestore {
    ~TRestore() { base::SetShortDateMask(""); }
  } restore;
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmExpReport>();
  EXPECT_EQ(f->edtDateTo->Text(), base::FormatDateMask("dd/mm/yyyy", base::Date()));
  // Read day first this is 1 March. Read month first it would be 3 January, and the 31/03/2025
  // below would be no date at all.
  f->edtDateFrom->SetText("01/03/2025");
  f->edtDateTo->SetText("31/03/2025");
  f->rgBasis->SetItemIndex(1);
  ASSERT_TRUE(f->btnOkClick());
  const std::string all = PaidReportTexts(*f);
  EXPECT_NE(all.find("01/03/2025|"), std::string::npos) << all;
  EXPECT_NE(all.find("31/03/2025|"), std::string::npos) << all;
  EXPECT_NE(all.find("$41.00|"), std::string::npos) << all;
  f->Release();
}

}  // namespace
