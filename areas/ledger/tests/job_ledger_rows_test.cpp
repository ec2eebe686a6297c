// The ledger rows of stock movements, job transactions, labour and job close, left by the company database's
// triggers and posted by the batch posting.
#include <gtest/gtest.h>

#include "areas/ledger/tests/posting_fixture.h"
#include "core/data/jobs/job_neighbours.h"

namespace {

using namespace ledger_tests;

// Seeds the job types, items and sales order that the tests share, and offers writers for the
// source rows of a stock movement, a make job or a labour entry. A test writes such rows, calls
// PostAll, then reads the GL back per job through JobBalance or per document through Gl.
class JobRows : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('SALE', 'Sales Orders', 'Standard')");
    // STEEL has no GLGROUP and the tests expect its movements on INVTRAWASSET; GEAR below, with
    // group F, is expected on INVTFINASSET.
    Exec("insert into ITEM (ITEMCODE, CATEGORY) values ('STEEL', 'METAL')");
    Exec("insert into ITEM (ITEMCODE, CATEGORY, GLGROUP) values ('GEAR', 'GEARS', 'F')");
    Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('SO1', 'SALE', 'RELEASED')");
  }
  // A stock movement as the stock posting writes it.
  void Stock(const std::string& item, const std::string& types, double qty, double cost, double sourceId,
             const std::string& jobNo = {}) {
    // sourceId goes into UNIQFORREC and comes back as SOURCEID on the ledger rows, which is how Gl
    // finds the movement again. ITEMHUNO comes from the generator and plays no part in that. A
    // negative quantity takes stock out.
    Exec("insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, UNIQFORREC, ITEMH_JOBNO, REFERENCE) "
         "values (gen_id(NEXTUNIID, 1), ?, 'MAIN', ?, ?, ?, ?, ?, ?, 'Ref')",
         {item, types, today_ + 0.5, qty, cost, sourceId, jobNo.empty() ? base::Variant() : base::Variant(jobNo)});
  }
  // A make job of one input (10 of STEEL: 4 issued at 3.00, 6 at 4.50) and one output (5 of GEAR, ratio 100) with
  // a sequence of 21.00 labour, its 5 received at `receiptCost`.
  void MadeJob(const std::string& job, double key, double receiptCost, const std::string& stageStatus) {
    // The rows below use key + 1 to key + 8, so the keys of two jobs must lie at least 8 apart.
    Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values (?, 'MJ', 'RELEASED')", {job});
    // ACTCOST 3.9 is the average of the two issues below: (4 x 3.00 + 6 x 4.50) / 10 = 39.00 / 10.
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, ACTCOST) values (?, ?, "
         "'STEEL', 'Stock', 'Stock', 'Input', 10, 10, 3.9)",
         {key + 1, job});
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, ACTCOST, COSTRATIO, "
         "PRIMOUT) values (?, ?, 'GEAR', 'Stock', 'Stock', 'Output', 5, 5, ?, 100, 'T')",
         {key + 2, job, receiptCost});
    Stock("STEEL", "ISSUE", -4, 3, key + 3, job);
    Stock("STEEL", "ISSUE", -6, 4.5, key + 4, job);
    Exec("insert into STAGE (REFNO, JOBNO, STAGE, SATAUS) values (?, ?, '10', ?)", {key + 5, job, stageStatus});
    Exec("insert into STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) values (?, ?, ?, 'LABOR', 0)",
         {key + 6, job, key + 5});
    // With 39.00 of steel this brings the job's cost to 60.00. Receiving 5 at 12.00 takes all of
    // it out again, while 5 at 10.00 leaves 10.00 behind.
    Labour(key + 7, job, key + 5, 21, 0);
    Stock("GEAR", "JOBREC", 5, receiptCost, key + 8, job);
  }
  // A `reversed` of 0 marks an ordinary entry and leaves REVERSED_UNIID unset. Otherwise it is the
  // UNIID of the entry being taken back, and the caller must pass the costs already negated.
  void Labour(double uniId, const std::string& job, double stage, double labour, double fixedOverhead,
              double reversed = 0) {
    Exec("insert into LABORENTRY (UNIID, REFNO, JOBNO, WORKDATE, WORKCENTERNAME, LABORHOUR, LABORCOST, FIXOHCOST, "
         "REVERSED_UNIID) values (?, ?, ?, ?, 'SAW', 2, ?, ?, ?)",
         {uniId, stage, job, today_, labour, fixedOverhead, reversed != 0 ? base::Variant(reversed) : base::Variant()});
  }
  // Debit less credit of an account over the GL rows of one job's ledger rows.
  double JobBalance(const std::string& account, const std::string& job) {
    // A credit balance comes out negative. Where the job has no GL rows on the account the SQL sum
    // is null, and the zero variance expected of J1 counts on that reading as 0.
    return Number("select sum(G.DEBIT) - sum(G.CREDIT) from GLFILE G join LEDGERTRANS L on L.UNID = G.LTUID where "
                  "G.ACCOTNO = :P1 and L.JOBNO = :P2",
                  {account, job});
  }
  // The GL rows of a document's ledger rows, "account debit-credit" in posting order.
  std::string Gl(double sourceId) {
    // The inner select sorts the rows before list() joins them, so an expected string can name the
    // accounts in sequence. A document without GL rows is expected to read as an empty string.
    return Text("select list(R, ' ') from (select G.ACCOTNO || ' ' || cast(G.DEBIT - G.CREDIT as numeric(12, 2)) R "
                "from GLFILE G join LEDGERTRANS L on L.UNID = G.LTUID where L.SOURCEID = :P1 order by G.LTUID, "
                "G.UNIQID)",
                {sourceId});
  }
};

TEST_F(JobRows, ClosingAMakeJobBooksWhatIsLeftInWorkInProcess) {
  // A sequence still open is closed with the job, its cost counted.
  const struct {
    const char* job;
    double receiptCost, variance;
    const char* stageStatus;
  } cases[] = {{"J1", 12, 0, "Closed"}, {"J2", 10, 10, "Closed"}, {"J3", 10, 10, "Started"}};
  // The jobs get keys 1100, 1200 and 1300, which keeps the row keys MadeJob derives from them
  // apart.
  double key = 1000;
  for (const auto& c : cases) MadeJob(c.job, key += 100, c.receiptCost, c.stageStatus);
  // All three jobs close before anything is posted, so a single batch takes their movements,
  // labour and close together.
  for (const auto& c : cases) ASSERT_TRUE(core::TJobUtils::UpdateJobStatus(c.job, "CLOSED"));
  PostAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    // Each job costs 39.00 + 21.00 = 60.00. J1 receives 5 x 12.00 = 60.00 and leaves nothing. J2
    // and J3 receive 50.00, and the other 10.00 moves to the variance account, which brings work
    // in process back to 0.
    EXPECT_NEAR(JobBalance("JOBVARIANCEEXP", c.job), c.variance, 1e-9);
    EXPECT_NEAR(JobBalance("INVTWIPASSET", c.job), 0, 1e-9);
    EXPECT_NEAR(JobBalance("INVTRAWASSET", c.job), -39, 1e-9);
    EXPECT_NEAR(JobBalance("INVTFINASSET", c.job), 5 * c.receiptCost, 1e-9);
    EXPECT_NEAR(JobBalance("JOBLABOREXP", c.job), -21, 1e-9);
    // The JOB_WIPVAR row is written even when the variance is 0; the JobVariance ledger row
    // checked next appears only when there is a difference to book.
    EXPECT_EQ(Number("select count(*) from JOB_WIPVAR where JOB_WIPVAR_JOBNO = :P1 and JOB_WIPVAR_TRANSTYPE = 0",
                     {c.job}),
              1);
    EXPECT_EQ(Number("select count(*) from LEDGERTRANS where JOBNO = :P1 and TRANSTYPE = 'JobVariance'", {c.job}),
              c.variance != 0 ? 1 : 0);
  }
  // Reopened and closed again unchanged, the jobs book nothing more.
  const double rows = Number("select count(*) from LEDGERTRANS");
  // These updates go straight to the table instead of through TJobUtils, so the database alone has
  // to notice that nothing changed since the first close.
  Exec("update JOBS set JOBSTATS = 'FINISHED' where JOBTYPE = 'MJ'");
  Exec("update JOBS set JOBSTATS = 'CLOSED' where JOBTYPE = 'MJ'");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS"), rows);
  EXPECT_EQ(Number("select count(*) from JOB_WIPVAR"), 3);
  // A sales order that closes is no make job.
  Exec("update JOBS set JOBSTATS = 'CLOSED' where JOBNO = 'SO1'");
  EXPECT_EQ(Number("select count(*) from JOB_WIPVAR"), 3);
}

TEST_F(JobRows, LabourBooksEachCostIntoWorkInProcessAndItsReversalTakesItBack) {
  Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('J1', 'MJ', 'RELEASED')");
  Labour(60, "J1", 50, 40, 8);  // 2 h at 20 and 8 of fixed overhead
  PostAll();
  // Each cost has a ledger row of its own, hence two pairs of GL rows: 40.00 against labour and
  // 8.00 against fixed overhead. The two ledger rows differ in REFID3, LABOR or FIXOH.
  EXPECT_EQ(Gl(60), "INVTWIPASSET 40.00 JOBLABOREXP -40.00 INVTWIPASSET 8.00 JOBFOHEXP -8.00");
  EXPECT_EQ(Text("select list(REFTYPE1 || '/' || REFID1 || '/' || REFID3, ' ') from LEDGERTRANS where SOURCEID = 60"),
            "WORK CENTER/SAW/LABOR WORK CENTER/SAW/FIXOH");
  Labour(61, "J1", 50, -40, -8, 60);  // the reversal: the negated copy
  Labour(62, "J1", 50, 15, 0);
  // Entry 62 goes before the batch has posted it. The zeros below hold only if its 15.00 is
  // removed or offset as well.
  Exec("delete from LABORENTRY where UNIID = 62");
  PostAll();
  for (const char* account : {"INVTWIPASSET", "JOBLABOREXP", "JOBFOHEXP"})
    EXPECT_NEAR(JobBalance(account, "J1"), 0, 1e-9) << account;
}

TEST_F(JobRows, StockMovementsBookByTheirKind) {
  // The booked amount is quantity times cost with its sign kept: COUNT 2 x 5 debits stock with
  // 10.00, STKADJ -1 x 5 credits it with 5.00.
  const struct {
    const char* types;
    double qty, cost;
    const char* job;
    const char* gl;  // the GL rows, or "" for none
  } cases[] = {
      {"COUNT", 2, 5, "", "INVTRAWASSET 10.00 INVTADJEXP -10.00"},
      {"STKADJ", -1, 5, "", "INVTRAWASSET -5.00 INVTADJEXP 5.00"},
      {"COSTCHG", 3, 6, "", "INVTRAWASSET 18.00 INVTADJEXP -18.00"},
      {"VALCHG", -3, 4, "", "INVTRAWASSET -12.00 INVTADJEXP 12.00"},
      {"PICK", -2, 5, "SO1", "PICKNOTINVCASSET 10.00 INVTRAWASSET -10.00"},
      {"ISSUE", 1, 5, "SO1", "INVTWIPASSET -5.00 INVTRAWASSET 5.00"},  // a return from a job
      {"TRANSFER", 4, 5, "", ""},
      {"POREC", 4, 5, "", ""},
      {"ALTER", 4, 5, "", ""},
      {"BEGBAL", 7, 5, "", ""},
  };
  // The movements get source ids 501 to 510 in table order, and the queries at the end rely on
  // that: 503 and 504 are the revaluations, 505 the pick, 507 to 509 the kinds without a ledger
  // row, 510 the opening balance. A new case belongs at the end.
  double key = 500;
  for (const auto& c : cases) Stock("STEEL", c.types, c.qty, c.cost, ++key, c.job);
  PostAll();
  key = 500;
  for (const auto& c : cases) EXPECT_EQ(Gl(++key), c.gl) << c.types;
  // Unlike 507 to 509, the opening balance does leave a ledger row. It is flagged as posted, yet
  // Gl finds no GL rows for it.
  EXPECT_EQ(Text("select TRANSTYPE || '/' || REFID2 || '/' || BEGBAL || '/' || TRANSPOSTED from LEDGERTRANS where "
                 "SOURCEID = 510"),
            "InventoryAdjustment/BEGBAL/T/T");
  EXPECT_EQ(Text("select REFID1 || '/' || REFTYPE2 || '/' || REFID2 || '/' || BACODE || '/' || JOBNO from "
                 "LEDGERTRANS where SOURCEID = 505"),
            "SALE/ITEM CATEGORY/METAL/R/SO1");
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where SOURCEID between 507 and 509"), 0);
  EXPECT_EQ(Text("select list(distinct TRANSTYPE) from LEDGERTRANS where SOURCEID in (503, 504)"), "InventoryRevalue");
}

TEST_F(JobRows, ANonStockInputBooksIntoWorkInProcessWhatItsPurchaseReceiptBrought) {
  Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS) values ('J1', 'MJ', 'RELEASED')");
  Exec("insert into DESCRIPT (ID, TYPES) values ('PLATING', 'SUBCON')");
  Exec("insert into JOBDETL (JOBDETNO, JOBNO, REFID, TYPES, LINETYPE, INOUT, QTY) values (700, 'J1', 'PLATING', "
       "'SUBCON', 'Descriptor', 'Input', 1)");
  Exec("insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, JOBNO) values (710, 'P1', 'Descriptor', 'PLATING', "
       "'J1')");
  // The receipt of the order line, then the job line's transaction it leaves.
  Exec("insert into PORECS (UNUM, UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR, RDATE) values (720, 710, 720, 'P1', 75, 1, "
       "?)",
       {today_});
  // The location 'Non-Stock' is what sets this transaction apart from 731 below, which has the
  // same job line, quantity and cost but names a stock location.
  Exec("insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST, POSTED, LOCATION) values (730, 'J1', "
       "700, ?, 1, 75, 'T', 'Non-Stock')",
       {today_});
  // A stock line's transaction books through its stock movement only.
  Exec("insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST, POSTED, LOCATION) values (731, 'J1', "
       "700, ?, 1, 75, 'T', 'MAIN')",
       {today_});
  PostAll();
  // The receipt debits JOBSUBCONEXP with 75.00 against PORNILIAB, and this transaction credits it
  // with 75.00 into work in process. The expense account therefore nets to 0, leaving the job's
  // asset and the liability.
  EXPECT_EQ(Gl(730), "INVTWIPASSET 75.00 JOBSUBCONEXP -75.00");
  EXPECT_EQ(Balance("JOBSUBCONEXP"), 0);
  EXPECT_EQ(Balance("INVTWIPASSET"), 75);
  EXPECT_EQ(Balance("PORNILIAB"), -75);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where SOURCEID = 731"), 0);
}

}  // namespace
