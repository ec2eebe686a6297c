/*
 * Prints the ledger worksheet from rows put straight into LEDGERTRANS and checks it in two places:
 * the window's Summary dataset and the texts on the preview pages. The fixture adds rows and
 * starts the window; a test then sets the date and detail choices, calls PrintReport and reads the
 * outcome. Runs that end in a message instead of a report are checked with scripted dialogs.
 */
#include "apps/brulrpt/gl_worksheet.h"

#include <gtest/gtest.h>

#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/datetime.h"
#include "platform/report/report.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

namespace {

class PostingWorksheet : public brulrpt_test::WindowTest {
 protected:
  PostingWorksheet() : WindowTest("PEW") {}
  // The values go into the SQL as they stand, so type and text must hold no single quote. One time
  // fills both DATETRANS and DATECREATE, and REFID1 follows the id, as R1 for 1.
  void Add(int id, const char* type, const char* when, double amount, const char* text = "") {
    core_test::ExecCommitted(Company(),
                             "insert into LEDGERTRANS (UNID, TRANSTYPE, DATETRANS, DATECREATE, AMOUNT,"
                             " OTHERREF, REFID1) values (" +
                                 std::to_string(id) + ", '" + type + "', '" + when + "', '" + when + "', " +
                                 std::to_string(amount) + ", '" + text + "', 'R" + std::to_string(id) + "')");
  }
  TfrmMainPEW* Open() {
    auto* w = ui::Create<TfrmMainPEW>(nullptr);
    EXPECT_TRUE(w->Start());
    return w;
  }
  // The count and amount of a class's line.
  static std::string Line(TfrmMainPEW* w, int index) {
    // Reading moves the dataset's cursor, so each call starts again from the first row; that makes
    // index 0 the first class whatever was read before.
    w->Summary.First();
    for (int i = 0; i < index; ++i) w->Summary.Next();
    // The cast cuts the amount to a whole number: 150.75 would read as 150.
    return std::to_string(w->Summary.FieldByName("TOT_TRXNS").AsInteger()) + "/" +
           std::to_string(static_cast<int>(w->Summary.FieldByName("TOT_AMT").AsFloat()));
  }
};

TEST_F(PostingWorksheet, TypesOutsideTheClassesStillPrintTenEmptyLines) {
  // The row keeps the ledger from being empty, which would give a message and no report, yet it
  // adds to none of the ten lines.
  Add(1, "Unclassed", "2024-03-01 10:00", 5);
  TfrmMainPEW* w = Open();
  w->Dates.All->SetChecked(true);
  w->PrintReport();
  ASSERT_NE(w->Report(), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Line(w, i), "0/0") << i;
  const std::vector<std::string> t = Printed(*w->Report());
  for (const TPostingClass& c : PostingClasses()) EXPECT_TRUE(Has(t, c.Name)) << c.Name;
  EXPECT_TRUE(Has(t, "Excludes zero-value transactions."));
}

TEST_F(PostingWorksheet, ClassesDaysZeroValuesAndDetail) {
  // Midnight and 23:30 are near the two ends of 1 March, and the third row is the first moment
  // after it. Sales invoices and miscellaneous incomes share a class, hence 100 + 50 = 150 from
  // two rows.
  Add(1, "SalesInvoices", "2024-03-01 00:00", 100, "first");
  Add(2, "MiscIncomes", "2024-03-01 23:30", 50, "late in the day");
  Add(3, "SalesInvoices", "2024-03-02 00:00", 7);
  Add(4, "JobIssues", "2024-03-01 12:00", 30);
  Add(5, "JobIssues", "2024-03-01 13:00", -30);
  Add(6, "JobIssues", "2024-03-01 14:00", 0);
  TfrmMainPEW* w = Open();
  w->Dates.One->SetChecked(true);
  w->Dates.From->SetDate(base::EncodeDate(2024, 3, 1));
  w->rbDetailAll->SetChecked(true);
  w->PrintReport();
  EXPECT_EQ(Line(w, 1), "2/150");  // the whole day, not the next
  EXPECT_EQ(Line(w, 6), "2/0");    // cancelling amounts still count; the zero one does not
  std::vector<std::string> t = Printed(*w->Report());
  EXPECT_TRUE(Has(t, "late in the day"));
  EXPECT_TRUE(Has(t, "running total "));
  EXPECT_TRUE(Has(t, "$150.00"));
  EXPECT_FALSE(Has(t, "!xxx"));
  // The zero row now counts as well: 30, -30 and 0 make three transactions that still add up to 0.
  w->chkZeroValues->SetChecked(true);
  w->rbDetailSome->SetChecked(true);  // nothing ticked: bold lines without detail
  w->PrintReport();
  EXPECT_EQ(Line(w, 6), "3/0");
  t = Printed(*w->Report());
  EXPECT_FALSE(Has(t, "running total "));
  EXPECT_FALSE(Has(t, "Excludes zero-value transactions."));
  auto* line = dynamic_cast<rpt::TppCustomText*>(w->Report()->FindComponent("ppCLASS"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->Font.Bold());
}

TEST_F(PostingWorksheet, DatesAreCheckedAndAnEmptyLedgerSaysSo) {
  TfrmMainPEW* w = Open();
  {
    // The block ends this script before the next one is set up for the second message.
    TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtWarning, "Please specify BOTH a \"from\" and a \"thru\" Transaction Date.", ui::mrOk);
    w->PrintReport();
  }
  w->Dates.All->SetChecked(true);
  TScriptedDialogs dialogs;
  dialogs.Expect(TMsgDlgType::mtInformation, "No transactions match these parameters.", ui::mrOk);
  w->PrintReport();
  EXPECT_EQ(w->Report(), nullptr);
}

}  // namespace
