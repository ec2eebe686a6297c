/*
 * Checks the SQL, the cost split and the screen of the job transactions report. The first fixture
 * writes three jobs with fixed numbers and dates; its tests fill a TJobTrxnCriteria, build a
 * statement from it and compare the job numbers that Rows reads back. The second fixture inherits
 * those rows, drives the form itself and diverts its report to a PDF file, so that a test can look
 * at both the form's queries and the printed text. The cost split is a plain function and is
 * tested without a database.
 */
#include "areas/jobs/reports/job_transactions.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "areas/jobs/job_commands.h"
#include "areas/jobs/reports/job_trans_screen.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

#include "areas/jobs/tests/job_commands_cleanup.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"

using namespace jobs;

namespace {

// Make job M1 and service job S1, each with a labour entry, a stock line, a labour line, a subcontract line and
// an output, all entered on 5 March 2026 at 23:30 (the output of M1 also on 6 March).
class JobTransactionsTest : public jobs_test::JobsDbTest {
 protected:
  void SetUp() override {
    JobsDbTest::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('MAKE', 'Make Jobs', 'To-Stock')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('REPAIR', 'Service Jobs', 'Fixed')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('counter', 'Service Jobs', 'Fixed')");
    int no = 1;
    for (const char* job : {"M1", "S1", "C1"}) {
      // The first letter of the job number picks the type. C1 gets its type in lower case on
      // purpose, for the test of the letter case below.
      const std::string type = job[0] == 'M' ? "MAKE" : job[0] == 'S' ? "REPAIR" : "counter";
      Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES (?, ?, 'RELEASED')", {job, type});
      Exec("INSERT INTO LABORENTRY (UNIID, JOBNO, STAGE, WORKDATE, LABORHOUR) VALUES (?, ?, '10', "
           "'2026-03-05 23:30', 1)",
           {no++, job});
      for (const auto& [types, lineType, inOut] :
           {std::tuple{"MAT", "Stock", "Input"}, {"LABOR", "Resource", "Input"}, {"SUBCON", "Resource", "Input"},
            {"MAT", "Stock", "Output"}}) {
        const int line = no++;
        Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, LINETYPE, INOUT, REFID, SUPPNAME) VALUES (?, ?, ?, ?, ?, "
             "'P1', 'PLATING CO')",
             {line, job, types, lineType, inOut});
        Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST) VALUES (?, ?, ?, "
             "'2026-03-05 23:30', 2, 5)",
             {no++, job, line});
      }
    }
    Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST) VALUES (900, 'M1', 8, "
         "'2026-03-06 00:00', 1, 5)");
  }
  // The job numbers of the rows, in order.
  std::string Rows(const std::string& sql, const TJobTrxnCriteria& c, bool routing) {
    db::TQuery q("qryTrxnTest");
    q.DatabaseName = core::GetDatabaseName();
    q.SQL = sql;
    base::TDateTime from, to;
    // The date parameters are bound only when the criteria give bounds. The routing statement
    // names its parameters with a trailing 1, so the caller has to say which kind of statement it
    // passes.
    if (TrxnDateBounds(c, from, to)) {
      q.ParamByName(routing ? "DateFrom1" : "DateFrom").SetAsDateTime(from);
      q.ParamByName(routing ? "DateTo1" : "DateTo").SetAsDateTime(to);
    }
    q.Open();
    std::string jobs;
    for (; !q.Eof(); q.Next()) jobs += (jobs.empty() ? "" : " ") + q.FieldByName("JOBNO").AsString();
    return jobs;
  }
};

// The rows sit at the two edges of a day: 23:30 on 5 March must be found, and 00:00 on 6 March
// must not, or the first result would be "C1 M1 M1". The range from 1 to 5 March likewise has to
// reach 23:30 of its last day.
TEST_F(JobTransactionsTest, OneDayTakesTheWholeDayAndNothingOfTheNext) {
  TJobTrxnCriteria c;
  c.Dates = trOne;
  c.DateFrom = base::EncodeDate(2026, 3, 5);
  EXPECT_EQ(Rows(OutputTrxnSql(c), c, false), "C1 M1");
  c.DateFrom = base::EncodeDate(2026, 3, 6);
  EXPECT_EQ(Rows(OutputTrxnSql(c), c, false), "M1");
  EXPECT_EQ(Rows(RoutingTrxnSql(c), c, true), "");
  c.Dates = trSome;
  c.DateFrom = base::EncodeDate(2026, 3, 1);
  c.DateThru = base::EncodeDate(2026, 3, 5);
  EXPECT_EQ(Rows(RoutingTrxnSql(c), c, true), "C1 M1 S1");
}

// The counter type, in whatever letter case, is the service type whose lines do count.
TEST_F(JobTransactionsTest, RoutingRowsIncludeServiceJobsAndTheOtherSectionsNever) {
  TJobTrxnCriteria c;
  c.Dates = trAll;
  EXPECT_EQ(Rows(RoutingTrxnSql(c), c, true), "C1 M1 S1");
  // Two rows per job are the stock and the labour input. The subcontract input and the output of
  // the same job belong to the other two sections, and S1, of type REPAIR, is in none of these
  // three.
  EXPECT_EQ(Rows(LineItemTrxnSql(c), c, false), "C1 C1 M1 M1");
  EXPECT_EQ(Rows(SubcontractTrxnSql(c), c, false), "C1 M1");
  EXPECT_EQ(Rows(OutputTrxnSql(c), c, false), "C1 M1 M1");
}

// An empty choice must not be taken for no filter. With all dates admitted, the list value
// kNoListItems is the only thing that can empty the four sections.
TEST_F(JobTransactionsTest, SomeJobTypesWithNoneTickedListNothing) {
  TJobTrxnCriteria c;
  c.Dates = trAll;
  c.SomeJobTypes = true;
  c.JobTypeList = core::kNoListItems;
  for (const std::string& sql : {RoutingTrxnSql(c), LineItemTrxnSql(c), SubcontractTrxnSql(c), OutputTrxnSql(c)})
    EXPECT_EQ(Rows(sql, c, sql == RoutingTrxnSql(c)), "");
}

// Each line has REFID P1, yet the item filter brings the line items down from two rows per job to
// one, so it goes by more than the id. Adding a descriptor filter with the same id must then
// narrow the result to nothing, not widen it.
TEST_F(JobTransactionsTest, AnItemAndADescriptorFilterTogetherListNothing) {
  TJobTrxnCriteria c;
  c.Dates = trAll;
  c.Items = trOne;
  c.ItemFrom = "P1";
  EXPECT_EQ(Rows(LineItemTrxnSql(c), c, false), "C1 M1");
  c.Descriptors = trOne;
  c.DescriptorFrom = "P1";
  EXPECT_EQ(Rows(LineItemTrxnSql(c), c, false), "");
}

// Each case names the expected column by a member pointer. The first one shows that the line type
// goes before the cost class: "Stock" with "LABOR" is material, while "Resource" with "LABOR"
// falls under Other.
TEST(JobTransactionCosts, EachRowCostsInExactlyOneColumn) {
  struct Case {
    const char *lineType, *types;
    double TLineItemCosts::*column;
  };
  for (const Case& c : {Case{"Stock", "LABOR", &TLineItemCosts::Material}, {"Resource", "LABOR", &TLineItemCosts::Other},
                        {"Resource", "FIXOH", &TLineItemCosts::Overhead}, {"Resource", "VAROH", &TLineItemCosts::Overhead},
                        {"Resource", "SHIP", &TLineItemCosts::ShipCost}, {"Resource", "NStock", &TLineItemCosts::NStockCost},
                        {"Descriptor", "MISC", &TLineItemCosts::Other}}) {
    const TLineItemCosts costs = SplitLineItemCost(c.lineType, c.types, 7);
    EXPECT_EQ(costs.*(c.column), 7) << c.lineType << "/" << c.types;
    // The named column already holds 7, so a sum of 7 over the six columns shows that the cost was
    // not counted a second time elsewhere.
    EXPECT_EQ(costs.Material + costs.Labor + costs.Overhead + costs.Other + costs.ShipCost + costs.NStockCost, 7);
  }
}

// The screen over the same rows, printed to a PDF file.
class JobTransScreenTest : public JobTransactionsTest {
 protected:
  void SetUp() override {
    JobTransactionsTest::SetUp();
    pdf_ = Dbs().Folder() + "/jobtrans.pdf";
    // A file left by an earlier run could otherwise be read as the result of a print that wrote
    // nothing.
    std::remove(pdf_.c_str());
    JobReportPrinting() = [this](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf_);
      ++prints_;
    };
  }
  // The print hook holds a pointer to this fixture, so it is cleared first. The forms go and the
  // pending messages are run while the database is still there; the base class takes it down last.
  void TearDown() override {
    JobReportPrinting() = {};
    if (TfrmJobTransactios* open = TfrmJobTransactios::Instance()) delete open;
    delete form_;
    ui::Application().ProcessMessages();
    JobTransactionsTest::TearDown();
  }
  TfrmJobTransactios& Form() {
    if (form_ == nullptr) form_ = ui::Create<TfrmJobTransactios>(nullptr);
    return *form_;
  }
  std::string Printed() {
    EXPECT_TRUE(Form().BitBtn1Click());
    return testing_support::PdfText(pdf_);
  }
  // Tells a query that was not opened (-1) from one that was opened and found nothing (0). It
  // hides the inherited Rows, which takes SQL text, within this fixture and its tests.
  static int Rows(db::TQuery& q) { return q.Active() ? q.RecordCount() : -1; }
  std::string pdf_;
  int prints_ = 0;
  TfrmJobTransactios* form_ = nullptr;
};

TEST_F(JobTransScreenTest, OpenedOnAJobItPrintsThatJobsSectionsWithTheirTotals) {
  TfrmJobTransactios& f = Form();
  f.OpenOnJob("M1");
  EXPECT_EQ(f.gbDates->Mode(), trAll);
  EXPECT_EQ(f.gbJobs->Mode(), trOne);
  EXPECT_EQ(f.JobTypes->IncludedItems(), (std::vector<std::string>{"MAKE"}));
  EXPECT_EQ(f.Statuses->IncludedItems(), (std::vector<std::string>{"RELEASED"}));
  const std::string text = Printed();
  for (const char* heading : {"Job Transactions", "Routing Transactions", "Routing Transaction Totals",
                              "Subcontract Transactions", "Output Transactions", "Line Item Transactions",
                              "Line Item Transactions Totals", "Mat Cost", "Misc Cost", "NStock"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
  EXPECT_EQ(text.find("S1"), std::string::npos) << text;
  EXPECT_EQ(Rows(f.qryRouting), 1);
  EXPECT_EQ(Rows(f.qryLineItem), 2);
  EXPECT_EQ(Rows(f.qryOutput), 2);  // 5 and 6 March
  // The line items: 2 × 5 of material and 2 × 5 of labour under "Misc Cost".
  EXPECT_NE(text.find("$10.00"), std::string::npos) << text;
  // The two outputs of M1 make 2 × 5 on 5 March plus 1 × 5 on 6 March.
  EXPECT_NE(text.find("$15.00"), std::string::npos) << text;  // the outputs' total
}

TEST_F(JobTransScreenTest, OneDateListsThatDayOnlyAndAnUncheckedSectionIsNotRead) {
  TfrmJobTransactios& f = Form();
  f.gbDates->SetMode(trOne);
  f.dtpFrom->SetDate(base::EncodeDate(2026, 3, 6));
  f.chkRouting->SetChecked(false);
  const std::string text = Printed();
  // The unchecked section's query stays closed, hence -1, while the line items are read and give 0
  // because their entries are all on 5 March. The one output is the entry at midnight.
  EXPECT_EQ(Rows(f.qryRouting), -1);
  EXPECT_EQ(Rows(f.qryOutput), 1);
  EXPECT_EQ(Rows(f.qryLineItem), 0);
  EXPECT_EQ(text.find("Routing Transactions"), std::string::npos) << text;
  EXPECT_NE(text.find("Output Transactions"), std::string::npos) << text;
}

TEST_F(JobTransScreenTest, SomeJobTypesWithNothingTickedPrintsEmptySectionsWithoutAnError) {
  TfrmJobTransactios& f = Form();
  // With all dates admitted, the empty sections can only come from the job type choice.
  f.gbDates->SetMode(trAll);
  f.gbJobType->SetMode(trSome);
  Printed();
  for (db::TQuery* q : {&f.qryRouting, &f.qryLineItem, &f.qrySubcontract, &f.qryOutput}) EXPECT_EQ(Rows(*q), 0);
  EXPECT_EQ(prints_, 1);
}

// The criteria are checked before the report is made: the click returns false and the print hook
// is not reached, so the counter stays at 0.
TEST_F(JobTransScreenTest, AnItemFilterOfOneWithoutAnItemStopsThePrint) {
  TfrmJobTransactios& f = Form();
  f.gbItems->SetMode(trOne);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please enter an Item ID.", ui::mrOk);
  EXPECT_FALSE(f.BitBtn1Click());
  EXPECT_EQ(prints_, 0);
}

TEST_F(JobTransScreenTest, TheMenuAndTheLauncherOpenOneScreen) {
  jobs::InstallJobCommands();
  (*shell::FindMenuCommand("JobTransactions1"))(nullptr);
  TfrmJobTransactios* open = TfrmJobTransactios::Instance();
  ASSERT_NE(open, nullptr);
  // Opened from the menu, the screen starts with all jobs and a date range, unlike OpenOnJob,
  // which sets one job and all dates.
  EXPECT_EQ(open->gbJobs->Mode(), trAll);
  EXPECT_EQ(open->gbDates->Mode(), trSome);
  // An open screen is brought forward, not made again, and keeps its criteria.
  EXPECT_FALSE(coreui::TVyxFormLinker::ShowJobTransactions("M1"));
  EXPECT_EQ(TfrmJobTransactios::Instance(), open);
  EXPECT_EQ(open->gbJobs->Mode(), trAll);
  delete open;
  // Once the open screen is gone the launcher makes a new one, returns true and fills in the job.
  // TearDown deletes this second screen.
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobTransactions("M1"));
  ASSERT_NE(TfrmJobTransactios::Instance(), nullptr);
  EXPECT_EQ(TfrmJobTransactios::Instance()->JobEdits->From->Text(), "M1");
  jobs_test::UninstallJobCommands();
}

}  // namespace
