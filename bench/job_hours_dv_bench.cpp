// "Total Job Hours" in detail over 500,000 labour entries (20,000 jobs with a primary output and two routing
// stages, one of them backflushed, 25 entries each by 50 workers over the last 2,000 days), every date, both
// hours types, through its criteria screen into the grid, beside the raw engine running the statement the
// screen runs and reading every row.

#include <string>

#include "areas/analysis/operations/job_hours_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace job_hours_dv_bench {

// Times the detailed job hours view and then its statement alone. The first benchmark fills in the
// criteria form, opens the view through its button and leaves what was captured in a shared
// variable; the second takes the SQL from there, so it depends on the first having run in the same
// process. This fixed day is both the clock given to the view and the latest work date in the
// seed, which keeps the results the same whenever the benchmark runs.
const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    // Employee numbers run from 1 to 50 while the row ids start at 0; the labour entries below
    // refer to the numbers, hence their + 1.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMTYPE) VALUES (:I, :I + 1, 'Last' || :I, "
        "'First' || :I, 'Direct'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS) VALUES ('P' || :I, "
        "'P' || :I, 'Product ' || :I, 'CAT', 'M', 'Active'); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 10) DO BEGIN "
        "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT) VALUES ('WC' || :I, 'Centre ' || :I); I = I + 1; END END");
    // The entries' postings to stages, jobs and the ledger are not what the view reads.
    for (const char* t : {"TR_LABORENTRY_REMHRS", "TR_LABORENTRY_ACTUALS", "LABORENTRY_LEDGERTRANS"})
      c.ExecuteImmediate(std::string("ALTER TRIGGER ") + t + " INACTIVE");
    // Entries alternate between the job's two stages, 13 on stage 10 and 12 on stage 20. For I = 7
    // and N = 3 the entry is number 178, on stage row 15, by employee 11, dated ten days before
    // the end of 2026, at work centre WC8, which is also the centre of that stage. The entry's
    // stage, reference and centre must keep agreeing in this way if the formulas are changed.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN JOB = 'J' || LPAD(:I, 5, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES (:JOB, 'MAKE', 'STARTED'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE, REFID, DESCRIPT, QTY, ACTQTY, PRIMOUT, UNIT, "
        "BOMMETHOD) VALUES (:I, :JOB, 'Output', 'Stock', 'P' || MOD(:I, 50), 'Product', 10, 9, 'T', 'EA', 'A'); "
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, MACHINESID, PROCESS_ID, BACKFLUSH) VALUES "
        "(:I * 2, :JOB, '10', 'WC' || MOD(:I, 10), 'M' || MOD(:I, 7), 'CUT', 'F'); "
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, MACHINESID, PROCESS_ID, BACKFLUSH) VALUES "
        "(:I * 2 + 1, :JOB, '20', 'WC' || MOD(:I + 1, 10), 'M' || MOD(:I + 1, 7), 'PACK', 'T'); "
        "N = 0; WHILE (N < 25) DO BEGIN "
        "INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, LABORHOUR, LSETUPHOUR, COMPQTY, SCRAPQTY, EMPNO, "
        "WORKDATE, WORKCENTERNAME) VALUES (:I * 25 + :N, :I * 2 + MOD(:N, 2), :JOB, IIF(MOD(:N, 2) = 0, '10', "
        "'20'), 0.4, 0.04, 0.36, 0, MOD(:I + :N, 50) + 1, DATEADD(-MOD(:I + :N, 2000) DAY TO TIMESTAMP "
        "'2026-12-31'), 'WC' || MOD(:I + MOD(:N, 2), 10)); "
        "N = N + 1; END I = I + 1; END END");
    // The triggers come back on only after the last entry is in, so the bulk insert is spared
    // their work while the schema ends up as it began.
    for (const char* t : {"TR_LABORENTRY_REMHRS", "TR_LABORENTRY_ACTUALS", "LABORENTRY_LEDGERTRANS"})
      c.ExecuteImmediate(std::string("ALTER TRIGGER ") + t + " ACTIVE");
    // The view's idea of today is replaced, so that it does not depend on the machine's date.
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// This carries the captured statement from the screen benchmark to the raw one. Registration order
// makes the screen run first; filtering the run down to the raw benchmark would leave it without a
// statement.
bench_support::TCapturedView detail;

void BM_JobHoursDetail(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmJobProductionHoursDataView> f(
      ui::Create<analysis::TfrmJobProductionHoursDataView>(&ui::Application()));
  // All dates are chosen because the entries reach back up to 2,000 days, and a narrower range
  // would read fewer of them.
  f->Date.rbAll->SetChecked(true);
  bench_support::OpenDataView(state, f->Buttons.btnView, detail);
}
BRUL_BENCHMARK(BM_JobHoursDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawJobHoursDetail(benchmark::State& state) { bench_support::RawDataView(state, detail.sql, "", {}, "", {}); }
BRUL_BENCHMARK(BM_RawJobHoursDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_hours_dv_bench
