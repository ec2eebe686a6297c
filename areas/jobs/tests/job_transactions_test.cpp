#include "areas/jobs/reports/job_transactions.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(Rows(LineItemTrxnSql(c), c, false), "C1 C1 M1 M1");
  EXPECT_EQ(Rows(SubcontractTrxnSql(c), c, false), "C1 M1");
  EXPECT_EQ(Rows(OutputTrxnSql(c), c, false), "C1 M1 M1");
}

TEST_F(JobTransactionsTest, SomeJobTypesWithNoneTickedListNothing) {
  TJobTrxnCriteria c;
  c.Dates = trAll;
  c.SomeJobTypes = true;
  c.JobTypeList = core::kNoListItems;
  for (const std::string& sql : {RoutingTrxnSql(c), LineItemTrxnSql(c), SubcontractTrxnSql(c), OutputTrxnSql(c)})
    EXPECT_EQ(Rows(sql, c, sql == RoutingTrxnSql(c)), "");
}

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
    EXPECT_EQ(costs.Material + costs.Labor + costs.Overhead + costs.Other + costs.ShipCost + costs.NStockCost, 7);
  }
}

}  // namespace
