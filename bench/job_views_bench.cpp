// The closed job cost summary over 20,000 closed jobs with 500,000 labour entries and 500,000 material
// entries (collecting the work rows and opening the view), and the worker performance view over the same
// labour, each beside the raw engine running the statement the screen runs and reading every row.

#include <string>

#include "areas/analysis/operations/job_cost_summary_dv.h"
#include "areas/analysis/operations/labor_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace job_views_bench {

// Fixed to the day from which the seed counts its dates back, so the data and the views do not
// drift with the calendar.
const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

// Jobs J00000..J19999 finished over the last 2,000 days, each with a primary output, one stock input, one
// routing stage, 25 labour entries by 50 workers and 25 issues of its input.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('MAKE', 'Make', 'Make Jobs')");
    // Employee numbers run from 1 to 50 and products from P0 to P49, the ranges that the modulo
    // expressions of the next block draw on.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMTYPE) VALUES (:I, :I + 1, 'Last' || :I, "
        "'First' || :I, 'Direct'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS) VALUES ('P' || :I, "
        "'P' || :I, 'Product ' || :I, 'CAT', 'M', 'Active'); I = I + 1; END END");
    // Job 2003 is J02003, finished three days before 31 December 2026 and released ten days
    // earlier, making P3 at WC3, with labour by employees 4 to 28. The entries add up to the job's
    // own figures: 25 * 0.36 = 9 completed against an ACTQTY of 9, 25 * 0.04 = 1 setup hour as on
    // the stage, and 25 issues at 4 = 100, the EXTCOST of the input. Change one side and the other
    // has to follow.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN JOB = 'J' || LPAD(:I, 5, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, RELEDATE, FINIDATE, CUSTMADE) VALUES (:JOB, 'MAKE', 'CLOSED', "
        "DATEADD(-(MOD(:I, 2000) + 10) DAY TO TIMESTAMP '2026-12-31'), "
        "DATEADD(-MOD(:I, 2000) DAY TO TIMESTAMP '2026-12-31'), 'F'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE, REFID, DESCRIPT, QTY, ACTQTY, PRIMOUT) VALUES "
        "(:I * 2, :JOB, 'Output', 'Stock', 'P' || MOD(:I, 50), 'Product', 10, 9, 'T'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE, REFID, DESCRIPT, QTY, ACTQTY, EXTCOST, PRIMOUT) "
        "VALUES (:I * 2 + 1, :JOB, 'Input', 'Stock', 'STEEL', 'Steel', 25, 25, 100, 'F'); "
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, UTILIZATION, PARTSHOUR, SETUPHOURS) VALUES "
        "(:I, :JOB, '10', 'WC' || MOD(:I, 10), 1, 5, 1); "
        "N = 0; WHILE (N < 25) DO BEGIN "
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, LABORHOUR, LSETUPHOUR, COMPQTY, SCRAPQTY, EMPNO, WORKDATE, "
        "WORKCENTERNAME, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) VALUES (:I * 25 + :N, :I, :JOB, 0.4, 0.04, "
        "0.36, 0, MOD(:I + :N, 50) + 1, DATEADD(-MOD(:I, 2000) DAY TO TIMESTAMP '2026-12-31'), "
        "'WC' || MOD(:I, 10), 8, 1, 2, 1); "
        "INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) VALUES (:I * 25 + :N, :JOB, :I * 2 + 1, 1, 4); "
        "N = N + 1; END I = I + 1; END END");
    // Gives the date criteria of the views the same fixed day as the seed.
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

// The seed is costly, so it is made once, on the first call, and both screen benchmarks read the
// same rows.
Env& Environment() {
  static Env env;
  return env;
}

using Captured = bench_support::TCapturedView;

// Runs a captured statement with a date range wide enough for every seeded job: from 40 years
// before Today to one year after, while the oldest job finished 1,999 days before it.
void RawRead(benchmark::State& state, const Captured& captured) {
  bench_support::RawDataView(state, captured.sql, "DFrom", base::IncMonth(Today, -480), "DTo", base::IncMonth(Today, 12));
}

// Filled by the screen benchmarks and read by the raw ones. Each raw benchmark therefore has to be
// registered after its screen benchmark, as the library runs them in that order.
Captured costs, workers;

void BM_CostSummaryCollectAndView(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmJobCostSummaryDataView> f(
      ui::Create<analysis::TfrmJobCostSummaryDataView>(&ui::Application()));
  // The choices are made before the SQL is taken from the form, so that the statement and the view
  // opened below work from the same criteria.
  f->Date.rbAll->SetChecked(true);
  f->rbTotCost->SetChecked(true);
  // An empty session list, needed only as the argument for composing the statement.
  coreui::TDVSessionList none;
  const std::string collect = f->CollectSql(none);
  bench_support::OpenDataView(state, f->Buttons.btnView, costs);
  // Set after the view has run, because OpenDataView is handed costs as well. The raw benchmark
  // then runs the collecting statement and not the one that opens the view.
  costs.sql = collect;
}
BRUL_BENCHMARK(BM_CostSummaryCollectAndView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The collecting statement alone, read to its end.
void BM_RawCostSummaryCollect(benchmark::State& state) { RawRead(state, costs); }
BRUL_BENCHMARK(BM_RawCostSummaryCollect)->Unit(benchmark::kMillisecond)->Iterations(3);

// No statement is put in place of the captured one here, so the raw benchmark runs what
// OpenDataView left in workers.
void BM_WorkerPerformance(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmWorkerLaborHoursPerformanceDV> f(
      ui::Create<analysis::TfrmWorkerLaborHoursPerformanceDV>(&ui::Application()));
  f->Date.rbAll->SetChecked(true);
  bench_support::OpenDataView(state, f->Buttons.btnView, workers);
}
BRUL_BENCHMARK(BM_WorkerPerformance)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reads the same labour without the form or its grid; the gap to the benchmark above is what the
// screen adds.
void BM_RawWorkerPerformance(benchmark::State& state) { RawRead(state, workers); }
BRUL_BENCHMARK(BM_RawWorkerPerformance)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_views_bench
