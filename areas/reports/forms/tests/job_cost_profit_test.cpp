/*
 * Checks the figures and the printed text of the job profit and job cost reports. The plain
 * functions for line profit, profit percent and variance are tested without a database. The other
 * tests insert jobs and lines with AddJob and AddLine, run a form, compare its totals or query
 * rows, and search the PDF that PdfOf writes into the program folder. The profit form is run with
 * Prepare or Print, the cost form with FormCreate followed by btnOKClick, and FormClose ends the
 * use of both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "areas/reports/forms/job_cost_rep.h"
#include "areas/reports/forms/job_profit_rep.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/datetime.h"
#include "platform/report/preview.h"
#include "areas/reports/forms/tests/print_form_fixture.h"

using namespace reports;

namespace {

// Stands for a blank database column. The reports treat blank and 0 differently for an actual
// quantity, so the two must not be swapped in the cases.
const base::Variant kEmpty = base::Variant::Null();

using reports_test::PdfOf;

// Finds the part anywhere in the text of the whole PDF, so a hit says nothing about its page or
// position.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class JobReports : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    // The blank after 'Actual Qty ' is intended: a test below needs that spelling to be recognised
    // as the actual basis.
    ExecAll({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('ORD', 'Jobs', 'Order Qty')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('ACT', 'Jobs', 'Actual Qty ')",
        "insert into CUST (CUSTNAME) values ('Acme')",
        "insert into CUST (CUSTNAME) values ('Beta')",
    });
  }
  // A start of 0 stores a null start date. The job number is stored as the job's name too.
  void AddJob(const std::string& no, const std::string& type, const std::string& cust, double start = 0) {
    core::ExecRoutineSql(
        "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, JOBSTATS, JOBNAME, STARDATE) values (:N, :T, :C, 'NEW', :N, :D)",
        {{"N", no}, {"T", type}, {"C", cust},
         {"D", start == 0 ? base::Variant::Null() : base::Variant(base::TDateTime(start))}});
  }
  // The number is both the line's key and its sort order, so the tests give lines of different
  // jobs different numbers. The extended amounts come from the ordered quantity: 4 at cost 3
  // stores 12, whatever actQty and actCost say. Those two may be null.
  void AddLine(const std::string& job, double no, const std::string& ref, double qty, const base::Variant& actQty,
               double unitCost, const base::Variant& actCost, double unitPrice) {
    core::ExecRoutineSql(
        "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, TYPES, QTY, ACTQTY, UNITCOST, ACTCOST, "
        "EXTCOST, UNITPRCE, EXTPRICE) values (:D, :J, :D, :R, :R, 'Stock', :Q, :AQ, :UC, :AC, :EC, :UP, :EP)",
        {{"D", no}, {"J", job}, {"R", ref}, {"Q", qty}, {"AQ", actQty}, {"UC", unitCost}, {"AC", actCost},
         {"EC", qty * unitCost}, {"UP", unitPrice}, {"EP", qty * unitPrice}});
  }
};

// On the order basis, cost is the actual quantity, or the ordered one if that is blank, times the
// actual cost: 4 x 12.5 = 50. Profit starts from the extended price, not the line price: without a
// unit price the price is 0, yet the profit is 40 - 2 = 38. On the actual basis both sides use the
// actual quantity: 3 x 10 - 3 x 2 = 24.
TEST(JobProfitLine, FollowsTheBasisForPriceQuantityAndCost) {
  const struct {
    const char* what;
    bool actual;
    base::Variant qty, actQty, unitPrice, extPrice, unitCost, actCost;
    double price, cost, profit;
  } cases[] = {
      {"order, no actual quantity: the ordered quantity at the actual cost", false, 4.0, kEmpty, 10.0, 40.0, 3.0,
       12.5, 40, 50, -10},
      {"order, actual quantity 0: no cost, profit is the extended price", false, 4.0, 0.0, 10.0, 40.0, 3.0, 12.5, 40,
       0, 40},
      {"order, no actual cost: the unit cost", false, 4.0, 2.0, 10.0, 40.0, 3.0, kEmpty, 40, 6, 34},
      {"order, a zero actual cost: the unit cost", false, 4.0, 2.0, 10.0, 40.0, 3.0, 0.0, 40, 6, 34},
      {"order, a negative actual cost: no cost", false, 4.0, 2.0, 10.0, 40.0, 3.0, -1.0, 40, 0, 40},
      {"order, no unit price: no line price", false, 4.0, 2.0, kEmpty, 40.0, 3.0, 1.0, 0, 2, 38},
      {"actual, no actual quantity: nothing", true, 4.0, kEmpty, 10.0, 40.0, 3.0, 12.5, 0, 0, 0},
      {"actual, the actual quantity", true, 4.0, 3.0, 10.0, 40.0, 3.0, 2.0, 30, 6, 24},
      {"actual, no unit price: no profit price", true, 4.0, 3.0, kEmpty, 40.0, 3.0, 2.0, 0, 6, -6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TProfitLine line = JobProfitLine(c.actual, c.qty, c.actQty, c.unitPrice, c.extPrice, c.unitCost, c.actCost);
    EXPECT_DOUBLE_EQ(line.Price, c.price);
    EXPECT_DOUBLE_EQ(line.Cost, c.cost);
    EXPECT_DOUBLE_EQ(line.Profit, c.profit);
  }
  // The percentage is profit over price, 10 of 40. A price of zero or below gives 0, which also
  // avoids dividing by zero.
  EXPECT_DOUBLE_EQ(ProfitPercent(40, 10), 25);
  EXPECT_DOUBLE_EQ(ProfitPercent(0, 10), 0);
  EXPECT_DOUBLE_EQ(ProfitPercent(-5, 10), 0);
}

// With the actual basis the price is 3 x 10 = 30; the ordered quantity would give 40. The same
// form is then prepared for a job of the other type, so the basis must be worked out anew for each
// job.
TEST_F(JobReports, ProfitOnTheActualBasisWhenTheTypesInvoiceFormatHasATrailingBlank) {
  AddJob("A1", "ACT", "Acme");
  AddLine("A1", 1, "PART", 4, 3.0, 3, 2.0, 10);
  TfrmJobProfitRep form;
  form.Prepare("A1");
  EXPECT_TRUE(form.ActualBasis);
  EXPECT_DOUBLE_EQ(form.TotalPrice, 30);
  EXPECT_DOUBLE_EQ(form.TotalCost, 6);
  form.FormClose();
  AddJob("O1", "ORD", "Acme");
  form.Prepare("O1");
  EXPECT_FALSE(form.ActualBasis);
  form.FormClose();
}

// Prints a job with the fixed-price block and one without it. The third argument of Print switches
// the block.
TEST_F(JobReports, TheProfitReportPrintsLinesTotalsAndTheNetFixedPrice) {
  AddJob("O1", "ORD", "Acme");
  // AddJob sets no fixed price, so it is added here. The discount is a percentage: 1000 less 10 %
  // is 900, where an amount of 10 would leave 990.
  Company().ExecuteImmediate("update JOBS set FIXEDPRICE = 1000, FIXEDDISC = 10 where JOBNO = 'O1'");
  AddLine("O1", 1, "EST-ONLY", 4, kEmpty, 3, 12.5, 100);  // cost 50, price 400
  AddLine("O1", 2, "NONE-USED", 2, 0.0, 3, 12.5, 50);     // cost 0, profit 100
  TfrmJobProfitRep form;
  form.Print(false, "O1", true);
  EXPECT_DOUBLE_EQ(form.NetFixedPrice(), 900);
  const std::string pdf = PdfOf(form.ppJobDetProfit, prog.Path("profit.pdf"));
  ASSERT_FALSE(pdf.empty());
  EXPECT_TRUE(Has(pdf, "Job Profit Report")) << pdf;
  EXPECT_TRUE(Has(pdf, "$50.00")) << pdf;    // the first line's cost
  EXPECT_TRUE(Has(pdf, "$100.00")) << pdf;   // the second line's profit: its extended price
  EXPECT_TRUE(Has(pdf, "$900.00")) << pdf;   // net fixed price
  EXPECT_TRUE(Has(pdf, "$850.00")) << pdf;   // fixed-price profit: 900 - 50
  EXPECT_TRUE(Has(pdf, "Fixed Price")) << pdf;
  form.FormClose();

  // Without the fixed-price flag the block is hidden; a job with no price has a profit percent of 0.
  AddJob("Z1", "ORD", "Acme");
  // Numbered 3 because O1's lines already use 1 and 2. One unit at an actual cost of 5 and no
  // price gives a total profit of -5.
  AddLine("Z1", 3, "FREE", 1, 1.0, 5, 5.0, 0);
  TfrmJobProfitRep zero;
  zero.Print(false, "Z1", false);
  EXPECT_DOUBLE_EQ(zero.TotalPrice, 0);
  EXPECT_DOUBLE_EQ(ProfitPercent(zero.TotalPrice, zero.TotalPrice - zero.TotalCost), 0);
  const std::string plain = PdfOf(zero.ppJobDetProfit, prog.Path("zero.pdf"));
  ASSERT_FALSE(plain.empty());
  EXPECT_FALSE(Has(plain, "Fixed Price")) << plain;
  EXPECT_TRUE(Has(plain, "-$5.00")) << plain;  // the total profit
  zero.FormClose();
}

// The variance is the change relative to the planned figure: 10 to 12 is 2 of 10. A zero on either
// side gives 0, so an actual of 0 does not count as -100.
TEST(JobCostVariance, PercentOfActualAgainstPlanned) {
  EXPECT_DOUBLE_EQ(PercentVariance(10, 12), 20);
  EXPECT_DOUBLE_EQ(PercentVariance(10, 0), 0);
  EXPECT_DOUBLE_EQ(PercentVariance(0, 5), 0);
}

// J1 alone meets both criteria: J2 has another customer and J3 starts after 31 March. The line
// query still returns all three lines, and the printed report shows only those whose job was
// selected.
TEST_F(JobReports, OnlyTheJobRangeLimitsTheLinesAndTheOtherCriteriaTheJobs) {
  AddJob("J1", "ORD", "Acme", base::EncodeDate(2026, 3, 1).value);
  AddJob("J2", "ORD", "Beta", base::EncodeDate(2026, 3, 5).value);
  AddJob("J3", "ORD", "Acme", base::EncodeDate(2026, 4, 1).value);
  AddLine("J1", 1, "J1-LINE", 10, 0.0, 2, 3.0, 5);  // no actual quantity: variance 0 %, CostVar 100 %
  AddLine("J2", 2, "J2-LINE", 10, 12.0, 2, 2.0, 5);
  AddLine("J3", 3, "J3-LINE", 10, 10.0, 2, 2.0, 5);
  TfrmJobCostRep form;
  form.FormCreate("");
  form.ddcCust->SetText("Acme");
  form.ddcCust2->SetText("Acme");
  form.dddStart2->SetDate(base::EncodeDate(2026, 3, 31));
  form.btnOKClick();
  std::vector<std::string> jobs;
  for (form.qryJobs.First(); !form.qryJobs.Eof(); form.qryJobs.Next())
    jobs.push_back(form.qryJobs.FieldByName("JOBNO").AsString());
  EXPECT_EQ(jobs, std::vector<std::string>{"J1"});
  EXPECT_EQ(form.QryJobDetailbyTypes.RecordCount(), 3);  // the lines are not limited by the customer
  // One entry for each field that was filled in: both customer ends and the To date. The count is
  // asserted first because entries are read by index.
  ASSERT_EQ(form.CriteriaLines.size(), 3u);
  EXPECT_EQ(form.CriteriaLines[0], "Customer From: Acme");
  // A prefix test, so the format of the date itself is left open.
  EXPECT_EQ(form.CriteriaLines[2].rfind("Start Date To: ", 0), 0u);
  const std::string pdf = PdfOf(form.ppDetJobCost, prog.Path("cost.pdf"));
  ASSERT_FALSE(pdf.empty());
  EXPECT_TRUE(Has(pdf, "J1-LINE")) << pdf;
  EXPECT_FALSE(Has(pdf, "J2-LINE")) << pdf;
  EXPECT_TRUE(Has(pdf, "Customer From: Acme")) << pdf;
  EXPECT_TRUE(Has(pdf, "0 %")) << pdf;
  EXPECT_TRUE(Has(pdf, "100 %")) << pdf;
  // Moves the cursor to J1's line, as the two checks below read the current row. With an actual
  // quantity of 0, the CostVar field gives 100 while the quantity variance gives 0.
  form.QryJobDetailbyTypes.First();
  EXPECT_DOUBLE_EQ(form.QryJobDetailbyTypes.FieldByName("CostVar").AsFloat(), 100);
  EXPECT_DOUBLE_EQ(form.LineQtyVariance(), 0);
  form.FormClose();
}

// J2's figures rise from 10 to 12 in quantity, from 2 to 2.5 in unit cost and from 20 to 30 in
// total, so each variance has its own value and cannot be mistaken for another.
TEST_F(JobReports, TheJobRangeLimitsLinesAndNoCriterionGivesEveryJobAndAnEmptyMemo) {
  AddJob("J1", "ORD", "Acme");
  AddJob("J2", "ORD", "Beta");
  AddLine("J1", 1, "J1-LINE", 10, 10.0, 2, 2.0, 5);
  AddLine("J2", 2, "J2-LINE", 10, 12.0, 2, 2.5, 5);  // qty +20 %, cost +25 %, total 20 -> 30: +50 %
  {
    TfrmJobCostRep form;
    // A job number given here fills the job field, so clicking OK limits both queries to that job.
    form.FormCreate("J2");
    EXPECT_EQ(form.ddcJobNO->Text(), "J2");
    form.btnOKClick();
    EXPECT_EQ(form.QryJobDetailbyTypes.RecordCount(), 1);
    EXPECT_EQ(form.qryJobs.RecordCount(), 1);
    form.QryJobDetailbyTypes.First();
    EXPECT_DOUBLE_EQ(form.LineQtyVariance(), 20);
    EXPECT_DOUBLE_EQ(form.LineCostVariance(), 25);
    // Compared with a tolerance because the percentage is worked out in floating point.
    EXPECT_NEAR(form.JobTotalVariance(), 50, 1e-9);
    EXPECT_NEAR(form.QryJobDetailbyTypes.FieldByName("CostVar").AsFloat(), 50, 1e-9);
    form.FormClose();
  }
  TfrmJobCostRep all;
  all.FormCreate("");
  all.btnOKClick();
  EXPECT_EQ(all.qryJobs.RecordCount(), 2);
  EXPECT_EQ(all.QryJobDetailbyTypes.RecordCount(), 2);
  EXPECT_TRUE(all.CriteriaLines.empty());
  const std::string pdf = PdfOf(all.ppDetJobCost, prog.Path("all.pdf"));
  ASSERT_FALSE(pdf.empty());
  EXPECT_TRUE(Has(pdf, "J1-LINE")) << pdf;
  EXPECT_TRUE(Has(pdf, "J2-LINE")) << pdf;
  // The caption prints even though there are no criteria to list under it.
  EXPECT_TRUE(Has(pdf, "Selection Criteria")) << pdf;
  EXPECT_TRUE(Has(pdf, "50 %")) << pdf;
  EXPECT_TRUE(Has(pdf, "1 of 1")) << pdf;
  EXPECT_FALSE(Has(pdf, "Page 1 of")) << pdf;  // "Page:" stands before the number
  all.FormClose();
}

TEST_F(JobReports, TheCostReportsCriteriaPrintInTheFooterOfEveryPage) {
  AddJob("J1", "ORD", "Acme");
  // Enough lines to run past one page, which the footer check needs.
  for (int i = 1; i <= 60; ++i) AddLine("J1", i, "LINE-" + std::to_string(i), 1, 1.0, 2, 2.0, 5);
  TfrmJobCostRep form;
  form.FormCreate("J1");
  form.btnOKClick();
  const std::string pdf = PdfOf(form.ppDetJobCost, prog.Path("pages.pdf"));
  // Taken from the report instead of being written as a fixed number, so a layout change that
  // moves a page break does not fail the test. Equal counts mean that no page lacks the footer
  // text.
  const size_t pages = form.ppDetJobCost.Preview()->Pages().size();
  ASSERT_GE(pages, 2u);
  EXPECT_EQ(reports_test::CountOf(pdf, "Selection Criteria"), pages) << pdf;
  EXPECT_EQ(reports_test::CountOf(pdf, "Job Number From: J1"), pages) << pdf;
  form.FormClose();
}

}  // namespace
