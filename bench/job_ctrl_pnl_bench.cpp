// The Released list of the job control panel over 10,000 released make jobs, each with its primary output, two
// input lines and three inside routing sequences: the first page of 50 (51 rows read to learn of a next page)
// with the four progress queries run for every row. Goal: under 1 s.

#include <memory>
#include <string>

#include "areas/jobs/control/job_ctrl_pnl.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace job_ctrl_pnl_bench {

// Times reloading the job control panel's first page of released jobs. The environment seeds the
// jobs and then opens the connection the panel works over; the benchmark selects the Released list
// and calls ReloadAll in each pass, checking that a full page came back. The environment is local
// to the benchmark, so seeding happens before the timed loop and teardown after it.
const int Jobs = bench_support::Scaled(10000);

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    // Detail numbers are I * 10 + K, with 0 for the output, and stage numbers are I * 5 + K. Job 7
    // thus has details 70 to 72 and stages 35 to 37, with 7 of 10 made and 1 of 5 issued on each
    // input. The first stage is closed and the others are next.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; DECLARE J VARCHAR(10); BEGIN WHILE (I < " +
        std::to_string(Jobs) +
        ") DO BEGIN J = 'J' || LPAD(:I, 6, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, STARDATE, ENDDATE) VALUES (:J, 'Bench', 'MAKE', "
        "'RELEASED', CURRENT_DATE, DATEADD(MOD(:I, 90) DAY TO CURRENT_DATE)); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, DESCRIPT, INOUT, QTY, ACTQTY, PRIMOUT) VALUES "
        "(:I * 10, :J, 0, 'OUT' || MOD(:I, 500), 'Output', 'Output', 10, MOD(:I, 11), 'T'); "
        "K = 1; WHILE (K < 3) DO BEGIN INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, INOUT, LINETYPE, QTY, "
        "ACTQTY, SUBCON_SERV_ELIGIBLE) VALUES (:I * 10 + :K, :J, :K, 'IN' || :K, 'Input', 'Stock', 5, MOD(:I, 6), "
        "IIF(:K = 2, 'T', 'F')); K = K + 1; END "
        "K = 0; WHILE (K < 3) DO BEGIN INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, SATAUS, UTILIZATION, "
        "PARTSHOUR, ORDERQTY, LABORHOUR) VALUES (:I * 5 + :K, :J, LPAD(:K * 10, 3, '0'), 'F', IIF(:K = 0, 'Closed', "
        "'Next'), 1, 5, 10, "
        "MOD(:I + :K, 3)); K = K + 1; END "
        "I = I + 1; END END");
    // Firebird does not refresh index selectivity as rows are inserted, so it is recomputed here;
    // otherwise the optimizer would plan from figures taken before the seed.
    for (const char* index : {"DJOBNUMBER", "JOBSTATUS", "JOBNOUNIQUE"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
};

void ReleasedFirstPage(benchmark::State& state) {
  Env env;
  ui::TOwned<jobs::TFrmJobCtrlPnl> panel(ui::Create<jobs::TFrmJobCtrlPnl>(nullptr));
  // The handler is removed before the selection changes, so that choosing Released cannot start a
  // load of its own outside the timed passes.
  panel->rgpAction->OnClick = {};
  panel->rgpAction->SetItemIndex(jobs::jcpReleased);
  for (auto _ : state) {
    panel->ReloadAll();
    // A full page with more to follow proves the paging path was measured; this needs at least 51
    // seeded jobs.
    if (panel->dxReleasedJobs.RecordCount() != 50 || !panel->HasNextPage) state.SkipWithError("not a full first page");
  }
  state.counters["jobs"] = Jobs;
  // The panel goes first, then the held queries, and env with its connection and databases last,
  // when the function returns.
  panel.reset();
  core::TVyxQueryObj::ReleaseAllQueries();
}
BRUL_BENCHMARK(ReleasedFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace job_ctrl_pnl_bench
