/*
 * Checks the two profit reports of a period, one over jobs and one over the whole business,
 * against small sets of March data whose sums can be done by hand. Each fixture seeds the company
 * database; a test then either calls the calculation directly or sets the dates on the report
 * form, presses OK and reads the texts of the preview. The business report works through the table
 * EXPSUM, which its fill step writes for one connection and the tests read back. Modal windows and
 * the report designer are answered by callbacks, so no test waits for a user.
 */
#include "areas/reports/forms/period_profit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/reports/forms/job_documents.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/rep_design.h"
#include "platform/base/datetime.h"
#include "platform/db/mem_data.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

using namespace reports;

namespace {

using Names = std::vector<std::string>;

// Compares whole texts, not parts of them: "$70.00" is not found in a printed "$170.00".
bool ProfitHas(const Names& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Pages have to be made before their texts can be read. A report without a preview gives an empty
// list, so a later ProfitHas fails instead of the test crashing.
Names JobsProfitPrinted(rpt::TppReport& report) {
  Names texts;
  if (report.Preview() == nullptr) return texts;
  report.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : report.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

// Finished in March: J1 (order basis, 2 lines), J2 (fixed price 500 less 10 %), J3 (fixed price 0), J4 a
// TEMPLATE, J5 NEW; J6 finished in May.
class JobsProfit : public reports_test::PrintFormTest {
 protected:
  // J1's second line has actual figures (4 at 1.5) beside the ordered ones (5 at 1), so its cost
  // shows which pair was used: 6 or 5. J2's line price of 900 differs from its fixed price for the
  // same reason. The statuses are written in mixed case on purpose of the status test, and J5
  // alone has a job type.
  void SetUp() override {
    PrintFormTest::SetUp();
    ExecAll({
        "insert into JOBTYPE (JOBTYPE, INVOICEF) values ('ACT', 'Actual Qty ')",
        "insert into JOBS (JOBNO, JOBNAME, JOBSTATS, ENDDATE) values ('J1', 'One', 'FINISHED', '2026-03-05')",
        "insert into JOBS (JOBNO, JOBSTATS, ENDDATE, FIXED, FIXEDPRICE, FIXEDDISC) values ('J2', 'closed', "
        "'2026-03-06', 'T', 500, 10)",
        "insert into JOBS (JOBNO, JOBSTATS, ENDDATE, FIXED, FIXEDPRICE) values ('J3', 'CLOSED', '2026-03-07', 'T', 0)",
        "insert into JOBS (JOBNO, JOBSTATS, ENDDATE) values ('J4', 'TEMPLATE', '2026-03-08')",
        "insert into JOBS (JOBNO, JOBSTATS, ENDDATE, JOBTYPE) values ('J5', 'NEW', '2026-03-09', 'ACT')",
        "insert into JOBS (JOBNO, JOBSTATS, ENDDATE) values ('J6', 'FINISHED', '2026-05-01')",
        "insert into JOBDETL (JOBDETNO, JOBNO, QTY, UNITCOST, UNITPRCE) values (1, 'J1', 2, 10, 30)",
        "insert into JOBDETL (JOBDETNO, JOBNO, QTY, UNITCOST, UNITPRCE, ACTQTY, ACTCOST) values (2, 'J1', 5, 1, 2, 4, "
        "1.5)",
        "insert into JOBDETL (JOBDETNO, JOBNO, QTY, UNITCOST, UNITPRCE) values (3, 'J2', 1, 100, 900)",
        "insert into JOBDETL (JOBDETNO, JOBNO, QTY, UNITCOST, UNITPRCE) values (4, 'J3', 1, 40, 70)",
        "insert into JOBDETL (JOBDETNO, JOBNO, QTY, UNITCOST, UNITPRCE, ACTQTY) values (5, 'J5', 3, 2, 5, null)",
    });
  }
  // Both ends belong to the period. J6, finished on 1 May, is the job that the dates alone keep
  // out.
  static void March(TfrmNewJobsProfitRpt& form) {
    form.dtFrom->SetDate(base::EncodeDate(2026, 3, 1));
    form.dtTo->SetDate(base::EncodeDate(2026, 3, 31));
  }
  // Walks the form's own query after a run, so the result also shows the row order. The query is
  // left at its end.
  static Names Jobs(TfrmNewJobsProfitRpt& form) {
    Names jobs;
    for (form.qryJobs.First(); !form.qryJobs.Eof(); form.qryJobs.Next())
      jobs.push_back(form.qryJobs.FieldByName("JOBNO").AsString());
    return jobs;
  }
  static Names Printed(rpt::TppReport& report) { return JobsProfitPrinted(report); }
};

// The order basis takes QTY for the price, the actual basis ACTQTY. In the third case the cost is
// 4 * 1.5 = 6 while the price stays 5 * 2 = 10; in the last one ACTCOST is empty, so UNITCOST
// steps in: 4 * 1 = 4, and the price is 4 * 2 = 8.
TEST_F(JobsProfit, LineCostsAndPricesOnBothBases) {
  db::TMemData line;
  for (const char* f : {"QTY", "UNITCOST", "UNITPRCE", "ACTQTY", "ACTCOST"}) line.FieldDefs.Add(f, db::TFieldType::ftFloat);
  line.CreateDataSet();
  const struct {
    // Variants, because an empty value and 0 give different results here: an empty ACTQTY falls
    // back to the order, an ACTQTY of 0 leaves the line without a cost.
    base::Variant qty, unitCost, price, actQty, actCost;
    bool actual;
    base::Variant cost;
    double extPrice;
  } cases[] = {
      {2.0, 10.0, 30.0, base::Variant(), base::Variant(), false, 20.0, 60},  // no actuals: the order
      {2.0, 10.0, 30.0, base::Variant(), base::Variant(), true, 0.0, 0},     // actual basis, nothing done yet
      {5.0, 1.0, 2.0, 4.0, 1.5, false, 6.0, 10},                             // actual cost and quantity
      {5.0, 1.0, 2.0, 4.0, -1.0, false, 0.0, 10},                            // a negative actual cost: no cost
      {5.0, 1.0, 2.0, 0.0, base::Variant(), false, base::Variant(), 10},     // ACTQTY 0: no cost on the order basis
      {5.0, 1.0, 2.0, 4.0, base::Variant(), true, 4.0, 8},
  };
  for (const auto& c : cases) {
    line.Append();
    line.FieldByName("QTY").SetValue(c.qty);
    line.FieldByName("UNITCOST").SetValue(c.unitCost);
    line.FieldByName("UNITPRCE").SetValue(c.price);
    line.FieldByName("ACTQTY").SetValue(c.actQty);
    line.FieldByName("ACTCOST").SetValue(c.actCost);
    line.Post();
    // Reads the line from the dataset's current record, which is the row just posted.
    const TJobLineProfit p = JobLineProfit(line, c.actual);
    // Emptiness is compared first, so that a missing cost cannot pass for a cost of 0; the amounts
    // are compared only when one is expected.
    EXPECT_EQ(p.Cost.IsNullOrEmpty(), c.cost.IsNullOrEmpty());
    if (!c.cost.IsNullOrEmpty()) { EXPECT_DOUBLE_EQ(p.Cost.AsFloat(), c.cost.AsFloat()); }
    EXPECT_DOUBLE_EQ(p.Price, c.extPrice);
  }
}

TEST_F(JobsProfit, TheTickedStatusesOfTheRangeWithLineTotalsAndFixedPricesPrinted) {
  TfrmNewJobsProfitRpt form;
  March(form);
  // The status boxes and the date type are left as the form sets them; the run reads only the
  // dates given above.
  form.BitBtnOKClick();
  EXPECT_EQ(Jobs(form), (Names{"J1", "J2", "J3"}));  // Finished and Closed ticked, in any letter case
  EXPECT_EQ(form.DateTypeCaption, "Finish Date");
  // The line sums: J1 60 + 10 price, 20 + 6 cost; J2 900, 100; J3 70, 40.
  const Names texts = Printed(form.ppReportNewJobsProfit);
  // 500 less 10 % is 450, and less the cost of 100 it leaves a profit of 350. The grand totals do
  // not follow the fixed price: 70 + 900 + 70 = 1040 price, 26 + 100 + 40 = 166 cost, 874 profit.
  EXPECT_TRUE(ProfitHas(texts, "$450.00")) << "J2 prints its discounted fixed price";
  EXPECT_TRUE(ProfitHas(texts, "$350.00")) << "and the profit from it";
  EXPECT_TRUE(ProfitHas(texts, "$70.00")) << "J3's fixed price 0 leaves its line sums";
  EXPECT_TRUE(ProfitHas(texts, "$1,040.00")) << "grand price: the line sums";
  EXPECT_TRUE(ProfitHas(texts, "$166.00"));
  EXPECT_TRUE(ProfitHas(texts, "$874.00"));
  EXPECT_TRUE(ProfitHas(texts, "Finish Date"));
  // The per-job sums carry the fixed price of J2, while GrandPrice below still counts its lines at
  // 900.
  EXPECT_DOUBLE_EQ(form.PrintedJobSums("J2").Price, 450);
  EXPECT_DOUBLE_EQ(form.PrintedJobSums("J3").Price, 70);
  EXPECT_DOUBLE_EQ(form.GrandPrice, 1040);
  EXPECT_DOUBLE_EQ(form.GrandCost, 166);
  form.FormClose();
}

TEST_F(JobsProfit, NoStatusTickedGivesEveryJobOfTheRangeButTemplates) {
  TfrmNewJobsProfitRpt form;
  March(form);
  // With no box ticked the status no longer restricts the list, so J5 (NEW) joins in. J4 stays out
  // as a template and J6 by its date.
  form.cbFinished->SetChecked(false);
  form.cbClosed->SetChecked(false);
  form.BitBtnOKClick();
  EXPECT_EQ(Jobs(form), (Names{"J1", "J2", "J3", "J5"}));
  // A second OK on the same form runs the query afresh with the boxes as they are now.
  form.cbNew->SetChecked(true);
  form.BitBtnOKClick();
  EXPECT_EQ(Jobs(form), (Names{"J5"}));
  form.FormClose();
}

TEST_F(JobsProfit, TheOrderFormEntryOpensItModally) {
  testing_support::TModalScript modal;
  // Starts false and is set only inside the window's callback, so the test also fails if the
  // window never opens.
  bool shown = false;
  modal.On<TfrmNewJobsProfitRpt>([&](TfrmNewJobsProfitRpt& form) {
    shown = form.rbFinish->Checked() && form.Caption() == "Jobs Profit Report";
    // Closes the window; the modal call below returns only after that.
    form.BitBtnCancelClick();
  });
  ShowJobsProfitReport(false);
  EXPECT_TRUE(shown);
}

// Supplier invoices of March: 50 on the 10th (200, paid in full on the 15th), 51 on the 11th all on an asset
// account (1000), 52 on the 11th half on an asset account (300), 53 late on the 31st (40), 54 without lines on
// the 12th (70). Customer invoices: 500 on the 10th, 100 on the 20th (not printed). A payment of 400 on the 15th.
class BusinessProfit : public reports_test::PrintFormTest {
 protected:
  // Invoice 50 has a time of day and 53 is close to midnight, to show that the period goes by
  // whole days. Gross and nett amounts differ everywhere, so a sum taken from TOTAL or AMOUNT
  // would show up as 220 or 440.
  void SetUp() override {
    PrintFormTest::SetUp();
    ExecAll({
        "insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, ACCT_TYPE) values (1, '1500', 'Assets')",
        "insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, ACCT_TYPE) values (2, '6000', 'Expenses')",
        "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX, TOTAL, AMOUNTPAID) values (50, '2026-03-10 10:00', "
        "200, 20, 220, 220)",
        "insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, TOTAL, PDDATE) values (1, 50, 'T', 220, "
        "'2026-03-15 09:00')",
        "insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT) values (1, 50, '6000', 200)",
        "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX) values (51, '2026-03-11', 1000, 100)",
        "insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT) values (2, 51, '1500', 1000)",
        "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX) values (52, '2026-03-11', 300, 30)",
        "insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT) values (3, 52, '1500', 150)",
        "insert into EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT) values (4, 52, '6000', 150)",
        "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX) values (53, '2026-03-31 23:00', 40, 4)",
        "insert into EXPENSEHEAD (EXPENSENO, ORDDATE, NETT, TAX) values (54, '2026-03-12', 70, 7)",
        "insert into INVOICE (REFNO, JOBNO, SERNO, INVDATE, NETT, TAX, STATUS) values (1, 'S1', 1, '2026-03-10', "
        "500, 50, 'Printed')",
        "insert into INVOICE (REFNO, JOBNO, SERNO, INVDATE, NETT, TAX, STATUS) values (2, 'S1', 2, '2026-03-20', "
        "100, 10, 'New')",
        "insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, NETT, PAYDATE) values (1, 1, 440, 40, 400, '2026-03-15')",
    });
  }
  // The connection's EXPSUM rows in the table's order: day, income and expense ("-" for none).
  static std::string Days(db::TDatabase& database) {
    db::TQuery q;
    q.SetDatabase(&database);
    // There is no "order by": the order in which the rows were filled is part of what the tests
    // expect.
    q.SQL = "select EORDATE, INETT, ENETT from EXPSUM";
    q.Open();
    std::string days;
    auto amount = [&q](const char* f) {
      // An empty amount is kept apart from 0. Amounts are cut to whole numbers, which loses
      // nothing with this data.
      const base::Variant v = q.FieldByName(f).Value();
      return v.IsNullOrEmpty() ? std::string("-") : std::to_string(static_cast<int>(v.AsFloat()));
    };
    // Only the day of the month is written, so a period should stay within one month. A row of 10
    // March with 500 in and 200 out becomes "10:500/200".
    for (; !q.Eof(); q.Next())
      days += (days.empty() ? "" : ",") + std::to_string(base::DecodeDate(q.FieldByName("EORDATE").AsDateTime()).day) + ":" +
              amount("INETT") + "/" + amount("ENETT");
    return days;
  }
  static void March(TfrmNewBusinessProtRpt& form) {
    form.dtFrom->SetDate(base::EncodeDate(2026, 3, 1));
    form.dtTo->SetDate(base::EncodeDate(2026, 3, 31));
  }
};

TEST_F(BusinessProfit, ExpensesWithoutAssetPurchasesAndIncomeOnEitherBasis) {
  // The end is given as midnight at the start of the 31st, yet invoice 53 of 23:00 that day has to
  // be counted.
  const base::TDateTime from = base::EncodeDate(2026, 3, 1), to = base::EncodeDate(2026, 3, 31);
  // On the 11th invoice 51 drops out, being all on an asset account, while 52 counts in full with
  // 300 although half of it is an asset. Invoice 54 counts without any lines. The unprinted
  // customer invoice still gives the 100 on the 20th.
  FillBusinessProfit(Company(), false, from, to);
  // Expense days first, then the days with income only, whose expense stays empty.
  EXPECT_EQ(Days(Company()), "10:500/200,11:-/300,12:-/70,31:-/40,20:100/-");
  // On the payment basis both amounts move to the 15th, and at their nett values: 400 of the 440
  // received, 200 of the 220 paid. The rows of the first run are gone.
  FillBusinessProfit(Company(), true, from, to);
  EXPECT_EQ(Days(Company()), "15:400/200");
  // A period that ends on the 30th leaves the late invoice of the 31st out.
  FillBusinessProfit(Company(), false, from, base::EncodeDate(2026, 3, 30));
  EXPECT_EQ(Days(Company()), "10:500/200,11:-/300,12:-/70,20:100/-");
}

TEST_F(BusinessProfit, TwoConnectionsRunningItAtOnceEachKeepTheirOwnRows) {
  db::TDatabase other("OTHERUSER");
  // The same database as Company(), opened under another user name, so both connections work on
  // one EXPSUM.
  other.Location = Dbs().CompanyPath();
  other.Open();
  const base::TDateTime from = base::EncodeDate(2026, 3, 1), to = base::EncodeDate(2026, 3, 31);
  FillBusinessProfit(Company(), false, from, to);
  FillBusinessProfit(other, true, from, to);
  // Both results are read only after both fills, which is when rows shared between the connections
  // would show.
  EXPECT_EQ(Days(Company()), "10:500/200,11:-/300,12:-/70,31:-/40,20:100/-");
  EXPECT_EQ(Days(other), "15:400/200");
  // The other's next run empties only its own rows.
  FillBusinessProfit(other, true, base::EncodeDate(2026, 4, 1), base::EncodeDate(2026, 4, 30));
  EXPECT_EQ(Days(other), "");
  EXPECT_EQ(Days(Company()), "10:500/200,11:-/300,12:-/70,31:-/40,20:100/-");
  other.Close();
}

TEST_F(BusinessProfit, PrintsTheDaysTheTotalsAndTheProfit) {
  TfrmNewBusinessProtRpt form;
  EXPECT_EQ(form.rgBasis->ItemIndex(), 0);
  March(form);
  form.BitBtnOkClick();
  Names texts = JobsProfitPrinted(form.ppReportNewBusinessProfitRpt);
  // Income is 500 + 100 = 600, expense 200 + 300 + 70 + 40 = 610; the loss of 10 is printed in
  // brackets. Dates are printed day first.
  for (const char* expected : {"Business Profit Report", "I N C O M E", "E X P E N S E", "Invoice Date", "$500.00",
                               "$600.00", "$610.00", "($10.00)", "Totals", "Profit", "10/03/2026"})
    EXPECT_TRUE(ProfitHas(texts, expected)) << expected;
  EXPECT_TRUE(ProfitHas(texts, base::DateToStr(base::EncodeDate(2026, 3, 31))));
  // Index 1 is the payment basis. The same form is run again, and the report is read anew because
  // the earlier texts belong to the first run.
  form.rgBasis->SetItemIndex(1);
  form.BitBtnOkClick();
  texts = JobsProfitPrinted(form.ppReportNewBusinessProfitRpt);
  EXPECT_TRUE(ProfitHas(texts, "Payment Date"));
  EXPECT_TRUE(ProfitHas(texts, "$400.00"));
  EXPECT_TRUE(ProfitHas(texts, "$200.00"));
}

TEST_F(BusinessProfit, TheOrderFormEntriesOpenItAndItsDesigner) {
  // The entries below are reached through JobPrintServices() and not by calling the forms, so they
  // are installed first.
  InstallJobDocumentPrints();
  testing_support::TModalScript modal;
  std::string caption;
  modal.On<TfrmNewBusinessProtRpt>([&](TfrmNewBusinessProtRpt& form) {
    caption = form.Caption() + "|" + form.BasisText();
    form.BitBtnCancelClick();
  });
  coreui::JobPrintServices().ShowBusinessProfitReport(false);
  EXPECT_EQ(caption, "Business Profit Report|Invoice Date");
  std::string designed;
  // Stands in for the designer window and notes the report it was given. The name is overwritten
  // at each design call, so the one left at the end comes from the jobs report, called last.
  coreui::SetReportDesignerWindow(
      [&](coreui::TDMRepDesign& module) { designed = module.ReportDesigner.Report->Name; });
  coreui::JobPrintServices().ShowBusinessProfitReport(true);
  coreui::JobPrintServices().ShowJobsProfitReport(true);
  // The callback holds a reference to a local variable, so it must not stay set after the test.
  coreui::SetReportDesignerWindow({});
  EXPECT_EQ(designed, "ppReportNewJobsProfit");
}

}  // namespace
