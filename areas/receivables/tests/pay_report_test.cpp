// The payments report and the customer transaction report: their ranges, invoice numbers and deposits.
#include "areas/receivables/pay_report.h"

#include <gtest/gtest.h>

#include "ar_fixture.h"
#include "areas/receivables/cust_trans_report.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"

namespace {

using receivables::TfrmCustomerTransactionRep;
using receivables::TfrmPayReport;

// Each text is followed by a bar, so a search for "|J1|" finds only a text that is exactly J1 and
// not, say, J1-2. Without a preview the result is empty, and each search for a text then fails.
std::string PrintedTexts(rpt::TppReport& report) {
  std::string all;
  if (!report.Preview()) return all;
  report.Preview()->MakeAllPages();
  for (const rpt::TppPage& page : report.Preview()->Pages())
    for (const std::string& t : page.Texts()) all += t + "|";
  return all;
}

// Gives ACME an invoice with its payment and two deposits, while BETA and ZED have no
// transactions. The dates are counted back from today, so the rows fall within the ranges the
// reports start with.
class ARReportsTest : public receivables_tests::ARScreenTest {
 protected:
  void SetUp() override {
    ARScreenTest::SetUp();
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    Exec("insert into CUST (CUSTNAME) values ('BETA')");
    Exec("insert into CUST (CUSTNAME) values ('ZED')");
    AddInvoice(1, 115, 15, 3);
    // The sub number is null and not just empty, so the report has to cope with null when it
    // builds the invoice number.
    Exec("update INVOICE set SUBNO = null where REFNO = 1");
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, PAYDATE, TYPES, PAYREF) values (1, 1, 115, 15, "
         "current_date - 1, 'CHQ', 'Cheque 77')");
    // The 50 is reversed a day after it was made and the 30 below is not, so the two differ on the
    // report.
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITAMOUNT, CUDP_REVERSED, CUDP_REVERSAL_DATE) "
         "values (1, 'ACME', current_date - 2, 50, 'T', current_date - 1)");
    Exec("insert into CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITDATE, DEPOSITAMOUNT, CUDP_REVERSED) values (2, 'ACME', "
         "current_date - 2, 30, 'F')");
  }
};

TEST_F(ARReportsTest, ThePaymentsReportStartsAMonthBackAndNamesTheBareJobWithoutASubNumber) {
  // A month before 31 March would be 31 February, so the date falls back to the last day of that
  // month, the 28th in 2025.
  EXPECT_EQ(base::DateToStr(receivables::PaymentReportDefaultFrom(base::EncodeDate(2025, 3, 31))),
            base::DateToStr(base::EncodeDate(2025, 2, 28)));
  // The first argument chooses the invoice number. Otherwise the job number is used, followed by a
  // dash and the sub number if there is one.
  EXPECT_EQ(receivables::PaymentReportInvoiceNo(false, "INV1", "J1", ""), "J1");
  EXPECT_EQ(receivables::PaymentReportInvoiceNo(false, "INV1", "J1", "2"), "J1-2");
  EXPECT_EQ(receivables::PaymentReportInvoiceNo(true, "INV1", "J1", "2"), "INV1");
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmPayReport>();
  EXPECT_EQ(f->Caption(), "Payments Report");
  ASSERT_TRUE(f->BitBtn1Click());
  const std::string all = PrintedTexts(f->ppPaymentsReport);
  EXPECT_NE(all.find("Customer Payments Report|"), std::string::npos) << all;
  EXPECT_NE(all.find("|J1|"), std::string::npos) << all;
  // The payment is 115 with a tax of 15, which leaves 100.
  EXPECT_NE(all.find("$100.00|"), std::string::npos) << all;  // the amount less its tax
  f->Release();
}

TEST_F(ARReportsTest, TheTransactionReportCoversEveryCustomerAndCountsAReversedDeposit) {
  auto* f = coreui::TVyxForm::CreateSingleInstance<TfrmCustomerTransactionRep>();
  f->BitBtn1Click();
  // BETA and ZED are counted although nothing was ever booked for them.
  EXPECT_EQ(f->qryCust.RecordCount(), 3);
  const std::string all = PrintedTexts(f->ppCustomerTraReport);
  for (const char* customer : {"|ACME|", "|BETA|", "|ZED|"}) EXPECT_NE(all.find(customer), std::string::npos) << all;
  EXPECT_NE(all.find("REVERSED on|"), std::string::npos) << all;
  // The first and the last place found are the same, so the text occurs once.
  EXPECT_EQ(all.find("REVERSED on|"), all.rfind("REVERSED on|"));  // only the reversed one
  // 50 + 30 = 80: the reversal is noted on the report but does not take the deposit out of this
  // total.
  EXPECT_NE(all.find("$80.00|"), std::string::npos) << all;       // both deposits in the total
  f->Release();
}

}  // namespace
