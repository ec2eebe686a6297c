/*
 * Checks the costs, values and per-type breakdown that TfrmJobValue works out for a job, against
 * amounts added up by hand from a few job lines and invoices. FormCreate loads a job into the
 * form's in-memory tables, and Amounts turns such a table into pairs of label and amount for
 * comparison. Most tests build the form on the stack and call FormCreate and FormClose themselves;
 * the last one goes through the installed print services instead.
 */
#include "areas/reports/forms/job_value.h"

#include <gtest/gtest.h>

#include "areas/reports/forms/job_documents.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/ui/jobs/job_print_services.h"

using namespace reports;

namespace {

using Rows = std::vector<std::pair<std::string, double>>;

// Reads from the first row to the end and leaves the cursor there. The pairs keep the table's
// order, so a comparison checks the order of rows as well as their amounts.
Rows Amounts(db::TDataSet& table, const char* typeField, const char* amountField = "Amount") {
  Rows rows;
  for (table.First(); !table.Eof(); table.Next())
    rows.emplace_back(table.FieldByName(typeField).AsString(), table.FieldByName(amountField).AsFloat());
  return rows;
}

// J1: a part line with actuals at its own cost, a part line with no actual quantity, a labour line whose
// actual cost is 0 (the unit cost counts); two invoices. J2 is fixed-price without discount; J3 has no lines.
class JobValue : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    // Fractions such as 2.5 and 40.5 are exact in binary, which lets the tests compare doubles for
    // equality.
    ExecAll({
        "insert into JOBS (JOBNO, JOBNAME, JOBSTATS) values ('J1', 'Frame', 'RELEASED')",
        "insert into JOBS (JOBNO, FIXED, FIXEDPRICE) values ('J2', 'T', 500)",
        "insert into JOBS (JOBNO) values ('J3')",
        "insert into JOBDETL (JOBDETNO, JOBNO, TYPES, QTY, UNITCOST, UNITPRCE, EXTCOST, EXTPRICE, ACTQTY, ACTCOST) "
        "values (1, 'J1', 'Stock', 10, 2, 5, 20, 50, 8, 2.5)",
        "insert into JOBDETL (JOBDETNO, JOBNO, TYPES, QTY, UNITCOST, UNITPRCE, EXTCOST, EXTPRICE, ACTQTY, ACTCOST) "
        "values (2, 'J1', 'Stock', 3, 4, 6, 12, 18, null, null)",
        "insert into JOBDETL (JOBDETNO, JOBNO, TYPES, QTY, UNITCOST, UNITPRCE, EXTCOST, EXTPRICE, ACTQTY, ACTCOST) "
        "values (3, 'J1', 'Labour', 2, 30, 60, 60, 120, 3, 0)",
        "insert into JOBDETL (JOBDETNO, JOBNO, TYPES, QTY, UNITCOST, UNITPRCE, EXTCOST, EXTPRICE) "
        "values (4, 'J2', 'Stock', 1, 100, 900, 100, 900)",
        "insert into INVOICE (REFNO, JOBNO, NETT) values (1, 'J1', 100)",
        "insert into INVOICE (REFNO, JOBNO, NETT) values (2, 'J1', 40.5)",
    });
  }
};

TEST_F(JobValue, CostsValuesAndTheBreakdownOfAJob) {
  // The default currency supplies the $ that the grid texts below expect.
  ExecAll({"insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) values ('USD', 'Dollar', 'Y', '$')"});
  TfrmJobValue form;
  form.FormCreate("J1");
  // Order 20 + 12 + 60; actual 8 × 2.5 + 0 + 3 × 30; combined 8 × 2.5 + 3 × 4 + 3 × 30.
  EXPECT_EQ(Amounts(form.dxMemDataCost, "CostType"),
            (Rows{{"Order Cost", 92}, {"Actual Cost", 110}, {"Combo Cost", 122}}));
  // Line prices 50 + 18 + 120 give 188; invoices 100 + 40.5 give 140.5.
  EXPECT_EQ(Amounts(form.dxMemDataValue, "ValueType"), (Rows{{"Total Value", 188}, {"Invoiced Value", 140.5}}));
  EXPECT_EQ(Amounts(form.dxMemBreakDownCosts, "CostType", "QuoteTotalCost"), (Rows{{"Labour", 60}, {"Stock", 32}}));
  // In the breakdown a stored actual cost of 0 counts as it stands, so Labour is 3 × 0 = 0, while
  // the Actual Cost total above takes 3 × 30 = 90 for the same line.
  EXPECT_EQ(Amounts(form.dxMemBreakDownCosts, "CostType", "ActualTotalCost"), (Rows{{"Labour", 0}, {"Stock", 20}}));
  EXPECT_EQ(form.dbJOBNAME->Text(), "Frame");
  // The breakdown grid shows both costs as money in the home currency; the rows are Labour, then Stock.
  const struct {
    const char* column;
    int row;
    const char* text;
  } cells[] = {{"colQuoteTotalCost", 1, "$32.00"}, {"colActualTotalCost", 1, "$20.00"}, {"colActualTotalCost", 0, "$0.00"}};
  for (const auto& c : cells)
    EXPECT_EQ(form.grdBreakDown->CellText(c.row, form.grdBreakDown->FindColumn(c.column)), c.text) << c.column;
  ASSERT_EQ(form.srCostTotals->Count(), 3);
  EXPECT_EQ(form.srCostTotals->Values(2).Label, "Combo Cost");
  ASSERT_EQ(form.srCostByType->Count(), 2);
  // Point 1 is Stock, after Labour: 50 + 18 = 68.
  EXPECT_DOUBLE_EQ(form.srValueByType->Values(1).Y, 68);
  form.FormClose();
}

TEST_F(JobValue, TheActualTypeCostTakesTheUnitCostWhereNoActualCostIsGiven) {
  // Null, unlike the stored 0, makes the type cost fall back to the unit cost: 3 × 30 = 90.
  ExecAll({"update JOBDETL set ACTCOST = null where JOBDETNO = 3"});
  EXPECT_DOUBLE_EQ(core::TJobUtils::GetJobActualTypeCost("J1", "Labour"), 90);
  EXPECT_DOUBLE_EQ(core::TJobUtils::GetJobActualTypeCost("J1", "Stock"), 20);  // the line without ACTQTY adds nothing
  EXPECT_DOUBLE_EQ(core::TJobUtils::GetJobActualTypeCost("J3", "Stock"), 0);
}

TEST_F(JobValue, AFixedPriceJobShowsItsPriceAndAJobWithoutLinesZeros) {
  TfrmJobValue fixed;
  fixed.FormCreate("J2");
  // The fixed price wins over the line prices: J2's only line is priced at 900, yet the total is
  // 500.
  EXPECT_EQ(Amounts(fixed.dxMemDataValue, "ValueType"), (Rows{{"Total Value", 500}, {"Invoiced Value", 0}}));
  fixed.FormClose();
  ExecAll({"update JOBS set FIXEDDISC = 10 where JOBNO = 'J2'"});
  fixed.FormCreate("J2");
  // The discount is a percentage: 500 less 10% is 450.
  EXPECT_EQ(Amounts(fixed.dxMemDataValue, "ValueType")[0], (std::pair<std::string, double>{"Total Value", 450}));
  fixed.FormClose();
  TfrmJobValue empty;
  empty.FormCreate("J3");
  // The three total rows appear even for a job without lines, while the breakdown stays empty.
  EXPECT_EQ(Amounts(empty.dxMemDataCost, "CostType"),
            (Rows{{"Order Cost", 0}, {"Actual Cost", 0}, {"Combo Cost", 0}}));
  EXPECT_TRUE(empty.dxMemBreakDownCosts.IsEmpty());
  empty.FormClose();
}

TEST_F(JobValue, OpeningAgainBringsTheOpenWindowToTheFrontWithItsJob) {
  InstallJobDocumentPrints();
  ASSERT_TRUE(coreui::JobPrintServices().ShowJobValue);
  coreui::JobPrintServices().ShowJobValue("J1");
  TfrmJobValue* open = OpenJobValue();
  ASSERT_NE(open, nullptr);
  EXPECT_TRUE(open->Visible());
  // A request for another job reuses the open window and leaves J1 in it; J2 is not loaded.
  coreui::JobPrintServices().ShowJobValue("J2");
  EXPECT_EQ(OpenJobValue(), open);
  EXPECT_EQ(open->JobNo(), "J1");
  EXPECT_EQ(open->dbJOBNO->Text(), "J1");
  open->btnCloseClick();
  // The window is looked up again only after the application's idle step has run.
  ui::Application().Idle();
  EXPECT_EQ(OpenJobValue(), nullptr);
}

}  // namespace
