/*
 * Prints the invoice listing from six stored invoices and checks which ones appear, in what order
 * and with what money and date forms. The fixture stores the rows and starts the window; a test
 * sets the date choices and the sort, calls PrintReport and picks the invoice numbers out of the
 * preview texts. Incomplete, backward or fruitless date choices are checked through the message
 * they raise. Tests that change the regional currency or date form put the old one back, since it
 * is shared by the whole process.
 */
#include "apps/brulrpt/invoice_listing.h"

#include <gtest/gtest.h>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

// Four invoices with a status and two without one; J2's has no invoice number.
class InvoiceListing : public brulrpt_test::WindowTest {
 protected:
  InvoiceListing() : WindowTest("PEI") {}
  void SetUp() override {
    WindowTest::SetUp();
    // J2 has serial number 1 but sub-number 3, so that its printed J2-3 shows which of the two
    // stands in for the missing invoice number. The four invoices with a status add up to 110 +
    // 500 + 22 + 1 = 633.
    for (const char* sql : {
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, DUEDATE, NETT, TAX, AMOUNT,"
             " CUSTNAME) values (1, 'J1', 1, '1', 'INV-1', 'Printed', '2024-03-01', '2024-03-31', 100, 10, 110, 'Zed')",
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, DUEDATE, NETT, TAX, AMOUNT,"
             " CUSTNAME) values (2, 'J2', 1, '3', null, 'Printed', '2024-03-02', '2024-04-01', 500, 0, 500, 'Abe')",
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, DUEDATE, NETT, TAX, AMOUNT,"
             " CUSTNAME) values (3, 'J3', 1, '1', 'INV-3', 'Credited', '2024-03-02', '2024-03-10', 20, 2, 22, 'Max')",
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, DUEDATE, NETT, TAX, AMOUNT,"
             " CUSTNAME) values (4, 'J4', 1, '1', 'INV-4', 'Printed', '2024-03-03', '2024-04-02', 1, 0, 1, 'Abe')",
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, NETT, TAX, AMOUNT)"
             " values (5, 'J5', 1, '1', 'INV-5', '', '2024-03-02', 9, 0, 9)",
             "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, INVDATE, NETT, TAX, AMOUNT)"
             " values (6, 'J6', 1, '1', 'INV-6', null, '2024-03-02', 9, 0, 9)",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  TfrmMainPEI* Open() {
    auto* w = ui::Create<TfrmMainPEI>(nullptr);
    EXPECT_TRUE(w->Start());
    return w;
  }
  static base::TDateTime Day(int y, int m, int d) { return base::EncodeDate(y, m, d); }
  // The invoice numbers in printed order.
  static std::vector<std::string> Numbers(TfrmMainPEI* w) {
    // The texts come in drawing order, so picking them by prefix keeps the order of the lines. An
    // invoice added to the fixture needs one of these two prefixes to be seen here.
    std::vector<std::string> numbers;
    for (const std::string& t : Printed(*w->Report()))
      if (t.rfind("INV-", 0) == 0 || t.rfind("J2-", 0) == 0) numbers.push_back(t);
    return numbers;
  }
};

TEST_F(InvoiceListing, DatesSortsAndNumbers) {
  TfrmMainPEI* w = Open();
  // The window opens with a range of invoice dates to be filled in and no limit on due dates,
  // which is why their date box is hidden.
  EXPECT_TRUE(w->InvoiceDates.Some->Checked());
  EXPECT_TRUE(w->DueDates.All->Checked());
  EXPECT_FALSE(w->DueDates.From->Visible());
  // By due date the order is 10 March, 31 March, 1 April, 2 April; by customer it is Abe twice,
  // Max, Zed; by amount the largest comes first: 500, 110, 22, 1. Where invoice date or customer
  // ties, J2-3 comes first. Sort 2, by number, is used further down.
  struct {
    int sort;  // Invoice Date, Due Date, Invoice Number, Customer, Amount
    std::vector<std::string> numbers;
  } cases[] = {{0, {"INV-1", "J2-3", "INV-3", "INV-4"}},
               {1, {"INV-3", "INV-1", "J2-3", "INV-4"}},
               {3, {"J2-3", "INV-4", "INV-3", "INV-1"}},
               {4, {"J2-3", "INV-1", "INV-3", "INV-4"}}};
  w->InvoiceDates.All->SetChecked(true);
  for (const auto& c : cases) {
    w->rgSort->SetItemIndex(c.sort);
    w->PrintReport();
    ASSERT_NE(w->Report(), nullptr);
    EXPECT_EQ(Numbers(w), c.numbers) << c.sort;
  }
  const std::vector<std::string> t = Printed(*w->Report());
  EXPECT_TRUE(Has(t, "INVOICE LISTING"));
  EXPECT_TRUE(Has(t, "Invoice Dates: All"));
  EXPECT_TRUE(Has(t, "$633.00"));  // the total of the four
  EXPECT_FALSE(Has(t, "INV-5"));
  EXPECT_FALSE(Has(t, "INV-6"));

  // "One" is that day alone.
  w->InvoiceDates.One->SetChecked(true);
  // One day reads the from date alone. J5 and J6 are also dated 2 March but have no status, so two
  // of that day's four invoices are listed.
  w->InvoiceDates.From->SetDate(Day(2024, 3, 2));
  w->rgSort->SetItemIndex(2);
  w->PrintReport();
  EXPECT_EQ(Numbers(w), (std::vector<std::string>{"J2-3", "INV-3"}));
  // A range of due dates, both ends included.
  w->InvoiceDates.All->SetChecked(true);
  w->DueDates.Some->SetChecked(true);
  // The ends fall exactly on the due dates of INV-1 and J2-3. INV-4, due on 2 April, lies one day
  // outside, and INV-3, due on 10 March, comes before the range.
  w->DueDates.From->SetDate(Day(2024, 3, 31));
  w->DueDates.Thru->SetDate(Day(2024, 4, 1));
  w->PrintReport();
  EXPECT_EQ(Numbers(w), (std::vector<std::string>{"J2-3", "INV-1"}));  // by number: none first
}

TEST_F(InvoiceListing, IncompleteOrBackwardDatesWarn) {
  TfrmMainPEI* w = Open();
  // The cases are a range with its thru date missing, a single day with no date, and a range from
  // 5 March back to 4 March.
  struct {
    bool some;
    bool fromSet, thruSet;
    const char* message;
  } cases[] = {{true, true, false, "Please specify BOTH a \"from\" and a \"thru\" Invoice Date."},
               {false, false, false, "Please specify the Invoice Date."},
               {true, true, true, "The from/thru Invoice Dates are not logical."}};
  for (const auto& c : cases) {
    (c.some ? w->InvoiceDates.Some : w->InvoiceDates.One)->SetChecked(true);
    // Both dates are cleared because the window is kept from case to case: the from date of the
    // first case would otherwise complete the second.
    w->InvoiceDates.From->SetNull();
    w->InvoiceDates.Thru->SetNull();
    if (c.fromSet) w->InvoiceDates.From->SetDate(Day(2024, 3, 5));
    if (c.thruSet) w->InvoiceDates.Thru->SetDate(Day(2024, 3, 4));
    // Each case has its own script, which ends with the loop's turn before the next one begins.
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, c.message, ui::mrOk);
    w->PrintReport();
    EXPECT_EQ(w->Report(), nullptr) << c.message;
  }
  // A complete and ordered range passes the checks, so the run goes on to find no invoices and
  // gives information, not a warning.
  w->InvoiceDates.Some->SetChecked(true);
  w->InvoiceDates.From->SetDate(Day(2020, 1, 1));
  w->InvoiceDates.Thru->SetDate(Day(2020, 1, 2));
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "No invoices match these parameters.", ui::mrOk);
  w->PrintReport();
}

TEST_F(InvoiceListing, MoneyPrintsWithThePlatformsSymbol) {
  const std::string saved = core::RegionalFormats().CurrencyString;
  core::RegionalFormats().CurrencyString = "EUR ";
  // Each dollar sign in the mask, in the positive and in the bracketed negative part, becomes the
  // symbol in quotes, so that its letters are printed as text and not read as part of the mask.
  EXPECT_EQ(CurrencySymbolMask("$#,0.00;($#,0.00)"), "\"EUR \"#,0.00;(\"EUR \"#,0.00)");
  TfrmMainPEI* w = Open();
  w->InvoiceDates.All->SetChecked(true);
  w->PrintReport();
  // Printed has the preview make its pages, so the symbol stays in force until the texts are
  // taken.
  EXPECT_TRUE(Has(Printed(*w->Report()), "EUR 500.00"));
  core::RegionalFormats().CurrencyString = saved;
}

}  // namespace

namespace {

TEST_F(InvoiceListing, DatesPrintInTheUsersShortForm) {
  const std::string saved = base::ShortDateMask();
  base::SetShortDateMask("dd/mm/yy");
  TfrmMainPEI* w = Open();
  w->InvoiceDates.One->SetChecked(true);
  // Only INV-1 is dated 1 March; its due date of 31 March gives the text for the column.
  w->InvoiceDates.From->SetDate(base::EncodeDate(2024, 3, 1));
  w->PrintReport();
  // The old mask is back before Printed makes all the pages, so the dates must have taken their
  // form while PrintReport ran.
  base::SetShortDateMask(saved);
  const std::vector<std::string> t = Printed(*w->Report());
  EXPECT_TRUE(Has(t, "Invoice Dates: 01/03/24"));
  EXPECT_TRUE(Has(t, "31/03/24"));  // the due date column
}

}  // namespace
