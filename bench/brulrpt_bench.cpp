// brulrpt's two heavy reports. The multi-level bill of material of a six-level bill of 5,000 lines (each
// level 833 parts and the sub-assembly of the next level) and the traveller of a 500-line job with ten
// sequences: the lines built in memory against the same line queries run bare, and the first preview page
// (lines built and the first page made, as the print button does).

#include "apps/brulrpt/bom_report.h"
#include "apps/brulrpt/trav_report.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "testing/db_fixture.h"

namespace brulrpt_bench {

// kLevels bounds the loop of the bare line queries and has to equal the literal 6 in the seed
// script, which numbers its bills 1 to 6.
constexpr int kLevels = 6, kStages = 10;
const int kPartsPerLevel = bench_support::Scaled(833), kJobLines = bench_support::Scaled(500);

// One company for all the benchmarks here: a chain of assemblies ASM1 to ASM6, each holding parts
// P1 to P833 and, but for the last, the next assembly; and job J1, which makes ASM1. That gives 6
// * 833 + 5 = 5,003 bill lines.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate(
        "execute block as declare l integer = 1; declare i integer; begin"
        " while (l <= 6) do begin"
        "  insert into ITEM (ITEMCODE, DESCRIPT, COST) values ('ASM' || :l, 'Assembly ' || :l, 1);"
        "  insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (:l, 'ASM' || :l, 'A', 'B');"
        "  insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (:l, :l, 'A', 'ASM' || :l, 1);"
        "  i = 1;"
        "  while (i <= 833) do begin"
        "   insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO, SCRPERCE)"
        "    values (:l * 10000 + :i, :l, 'ASM' || :l, 'P' || :i, 'S', 2, 'V', :i, 5);"
        "   i = i + 1; end"
        "  if (l < 6) then insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
        "   values (:l * 10000 + 9999, :l, 'ASM' || :l, 'ASM' || (:l + 1), 'S', 1, 'V', 9999);"
        "  l = l + 1; end"
        " i = 1;"
        " while (i <= 833) do begin"
        "  insert into ITEM (ITEMCODE, DESCRIPT, COST) values ('P' || :i, 'Part ' || :i, 0.5); i = i + 1; end"
        " insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Make Jobs');"
        " insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME) values ('J1', 'MAKE', 'NEW', 'C', 'Bench');"
        " insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, TYPES, INOUT, PRIMOUT, QTY)"
        "  values (1, 'J1', 0, 'Stock', 'ASM1', 'Stock', 'Output', 'T', 10);"
        " i = 1;"
        " while (i <= 10) do begin"
        "  insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, ISOUTSIDE) values (:i, 'J1', lpad(:i, 3, '0'), 'Step', 'F');"
        "  i = i + 1; end"
        " i = 1;"
        " while (i <= 500) do begin"
        "  insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT, QTY, UNIT, STAGEID)"
        "   values (100 + :i, 'J1', :i, 'Stock', 'P' || :i, 'Part', 'Stock', 'Input', 3, 'EA', lpad(mod(:i, 10) + 1, 3, '0'));"
        "  i = i + 1; end"
        " end");
  }
  // A destructor's body runs before the members are destroyed, so the shared queries are released
  // while the databases in dbs still exist.
  ~Env() { core::TVyxQueryObj::ReleaseAllQueries(); }
};

// Built on the first call and kept until the program ends. The benchmarks call it ahead of their
// timed loops, so the seeding is not in their figures.
Env& TheEnv() {
  static Env env;
  return env;
}

// The parent-bill row of the top assembly, as the window's parent query gives it.
void TopBill(db::TQuery& parents) {
  parents.SetDatabase(&TheEnv().dbs.Company());
  // Joining BOMMNO to BOMLNO works only because the seed gives a bill's list and revision the same
  // number. The text is set but not opened: callers close and open the query for each build.
  parents.SQL.SetText("select L.PITEMCODE, M.METHOD, M.BOMMNO, M.COMPBATCH, 100 as RATIO_SUM from BOMLIST L"
                      " join BOMMASTER M on M.BOMMNO = L.BOMLNO where L.BOMLNO = 1");
}

// The report object is made once outside the loop, so only BuildLines is timed. The counter shows
// the size from the last iteration.
void BM_BomLinesBuilt(benchmark::State& state) {
  brulrpt::TBomReport report(TheEnv().dbs.Company());
  size_t lines = 0;
  for (auto _ : state) lines = report.BuildLines(1).size();
  state.counters["lines"] = static_cast<double>(lines);
}
BRUL_BENCHMARK(BM_BomLinesBuilt)->Unit(benchmark::kMillisecond);

// The line query of each of the six bills, every row read.
void BM_BomLineQueriesBare(benchmark::State& state) {
  db::TQuery q;
  q.SetDatabase(&TheEnv().dbs.Company());
  // The left joins keep the purchased parts, which have no BOMLIST row and so come back with null
  // bill columns. Matching METHOD to DEFAULTMETHOD ties a sub-assembly to its default revision, so
  // its line is not repeated for other methods.
  q.SQL.SetText("select D.BOMDNO, D.LINNO, D.CITEMCODE, D.INVTYPE, D.UOM, D.STAGEID, D.DESCTYPE, D.NOTES, D.INOUT,"
                " D.SCRPERCE, D.FIXORVAR, D.USAGE, L.DEFAULTMETHOD, L.BOM_TYPE, M.BOMMNO as C_BOMMNO, M.COMPBATCH,"
                " I.DESCRIPT as I_DESCRIPT, I.PICTURE, I.ITEM_PICDOCTYPE, I.ITEM_PICDOCSTOREID, I.COST as I_COST,"
                " I.SUPPLIER as I_SUPPLIER, I.MANUFACTURER, X.DESCRIPT as X_DESCRIPT, X.SUPPLIER as X_SUPPLIER,"
                " X.UNITCOST from BOMDEL D left join BOMLIST L on L.PITEMCODE = D.CITEMCODE"
                " left join BOMMASTER M on M.BOMLNO = L.BOMLNO and M.METHOD = L.DEFAULTMETHOD"
                " left join ITEM I on I.ITEMCODE = D.CITEMCODE left join DESCRIPT X on X.ID = D.CITEMCODE"
                " where D.BOMMNO = :BOMMNO order by D.LINNO, D.STAGEID");
  double sum = 0;
  for (auto _ : state) {
    // Bills 1 to 5 give 834 rows each and bill 6 gives 833. The query is closed before the
    // parameter changes, so that each Open runs for the new bill.
    for (int bill = 1; bill <= kLevels; ++bill) {
      q.Close();
      q.ParamByName("BOMMNO").SetAsFloat(bill);
      q.Open();
      // Each field is read as text and its length added up, so the cost of fetching and converting
      // the values is in the figure; the sum handed to DoNotOptimize keeps the compiler from
      // dropping the reads.
      for (; !q.Eof(); q.Next())
        for (int f = 0; f < q.FieldCount(); ++f) sum += static_cast<double>(q.Fields(f).AsString().size());
    }
  }
  benchmark::DoNotOptimize(sum);
}
BRUL_BENCHMARK(BM_BomLineQueriesBare)->Unit(benchmark::kMillisecond);

void BM_BomFirstPage(benchmark::State& state) {
  brulrpt::TBomReport report(TheEnv().dbs.Company());
  // The same options as in BM_BomPrintLines. The two benchmarks then differ only in Print and the
  // page made after it, and subtracting one figure from the other gives the cost of those steps.
  // Change the options in both or in neither.
  report.Options.Alternates = report.Options.References = false;
  report.Options.Suppliers = report.Options.Manufacturers = 0;
  db::TQuery parents;
  TopBill(parents);
  for (auto _ : state) {
    // Build is given a freshly opened query each time, so an iteration does not start from where
    // the last one left the cursor.
    parents.Close();
    parents.Open();
    report.Build(parents);
    report.Lines().Report.DeviceType = "Screen";
    report.Lines().Report.Print();
    report.Lines().Report.Preview()->MakePages(1);
  }
}
BRUL_BENCHMARK(BM_BomFirstPage)->Unit(benchmark::kMillisecond);

// The printed lines of the bill alone, without the report.
void BM_BomPrintLines(benchmark::State& state) {
  brulrpt::TBomReport report(TheEnv().dbs.Company());
  report.Options.Alternates = report.Options.References = false;
  report.Options.Suppliers = report.Options.Manufacturers = 0;
  db::TQuery parents;
  TopBill(parents);
  for (auto _ : state) {
    parents.Close();
    parents.Open();
    report.Build(parents);
  }
  // Read after the loop, so it is the line count of the last build alone and not a total over the
  // iterations.
  state.counters["printed"] = report.Lines().LineCount();
}
BRUL_BENCHMARK(BM_BomPrintLines)->Unit(benchmark::kMillisecond);

void BM_TravellerFirstPage(benchmark::State& state) {
  db::TDatabase& c = TheEnv().dbs.Company();
  brulrpt::TTravellerReport report(c);
  report.Options.LaborColl = true;
  db::TQuery jobs;
  jobs.SetDatabase(&c);
  // Beside the job's own columns the query supplies the title text, which for this job is ' Job
  // No: J1 ' with a blank at each end.
  jobs.SQL.SetText("select J.*, ' Job No: ' || J.JOBNO || ' ' as JOBNOFORTITLE from JOBS J where J.JOBNO = 'J1'");
  for (auto _ : state) {
    jobs.Close();
    jobs.Open();
    report.Build(jobs);
    report.Lines().Report.DeviceType = "Screen";
    report.Lines().Report.Print();
    report.Lines().Report.Preview()->MakePages(1);
  }
  // As in the bill benchmarks, the count belongs to the last build and is taken outside the timed
  // loop.
  state.counters["lines"] = report.Lines().LineCount();
}
BRUL_BENCHMARK(BM_TravellerFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace brulrpt_bench
