// Material allocation and remaining job days over 10,000 open jobs (2,000 released make jobs, 6,000 new make
// jobs, 2,000 sales orders) with 100,000 stock input lines of 5,000 items and 50,000 routing sequences at 20
// work centres. The bare sides open the same queries and read every column the runs read, nothing else done.

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/mrp/mat_alloc.h"
#include "core/data/mrp/rem_job_days.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace mat_alloc_bench {

// The sizes are fixed here and do not pass through Scaled, so a run at a smaller factor still
// seeds all 10,000 jobs.
struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TSO', 'Sales Orders'); "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TMK', 'Make Jobs'); "
        "WHILE (I < 20) DO BEGIN "
        "  INSERT INTO WORKCENTER (WORKCENTERNAME, THOURSDAY, JHOURSDAY) VALUES ('WC' || :I, 8 + MOD(:I, 3) * 4, 8); "
        "  I = I + 1; END "
        "I = 0; WHILE (I < 5000) DO BEGIN "
        "  INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND) VALUES ('I' || LPAD(:I, 6, '0'), 'Part', MOD(:I, 40)); "
        "  I = I + 1; END "
        "I = 0; WHILE (I < 10000) DO BEGIN "
        "  INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE) VALUES ('J' || LPAD(:I, 6, '0'), "
        "    IIF(MOD(:I, 5) = 4, 'TSO', 'TMK'), "
        "    IIF(MOD(:I, 5) = 4, 'ORDERED', IIF(MOD(:I, 5) = 0, 'RELEASED', 'NEW')), "
        "    DATEADD(MOD(:I, 60) DAY TO CURRENT_DATE), DATEADD(MOD(:I, 60) + 5 DAY TO CURRENT_DATE), "
        "    DATEADD(70 DAY TO CURRENT_DATE)); "
        "  K = 0; WHILE (K < 10) DO BEGIN "
        "    INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, QTY, ACTQTY, REQDATE, LINETYPE, INOUT) VALUES "
        "      (:I * 10 + :K, 'J' || LPAD(:I, 6, '0'), :K, 'I' || LPAD(MOD(:I * 7 + :K * 131, 5000), 6, '0'), "
        "      1 + MOD(:I + :K, 6), MOD(:K, 4), DATEADD(MOD(:I + :K, 45) DAY TO CURRENT_DATE), 'Stock', 'Input'); "
        "    K = K + 1; END "
        "  K = 0; WHILE (K < 5) DO BEGIN "
        "    INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, SATAUS, SETUPHOURS, ORDERQTY, UTILIZATION, "
        "      PARTSHOUR, QTYDAYS, ISOUTSIDE) VALUES (:I * 5 + :K, 'J' || LPAD(:I, 6, '0'), LPAD(:K * 10, 3, '0'), "
        "      'WC' || MOD(:I + :K * 3, 20), "
        "      IIF(:K = 0, IIF(MOD(:I, 2) = 0, 'Started', 'Ready'), IIF(:K = 1, 'Ready', 'New')), "
        "      MOD(:I, 4), 10 + MOD(:I, 30), 1, 5, 1, 'F'); "
        "    K = K + 1; END "
        "  I = I + 1; END END");
    // The engine does not refresh index selectivity as rows are inserted, and its optimizer plans
    // joins by it. Without this step the plans could rest on the figures from before the bulk
    // load.
    for (const char* index : {"IDX_PK_ITEM", "DJOBNUMBER", "IX_JOBDETL_REFID", "JOBSTATUS", "JOBNOUNIQUE"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  // Settings, cached queries and the ibo connection go first; dbs, a member, is destroyed after
  // this body, so the databases outlast what was opened on them.
  ~Env() {
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

// A holder rather than a static Env, so that the hook at the end of the file can destroy the
// environment at a chosen moment. Calling Environment() after that reset would seed a new one.
std::unique_ptr<Env>& EnvHolder() {
  static std::unique_ptr<Env> env;
  return env;
}

Env& Environment() {
  if (!EnvHolder()) EnvHolder() = std::make_unique<Env>();
  return *EnvHolder();
}

// Adds up the text length of every field in every row. The sum means nothing in itself; it forces
// each column to be fetched and converted, and the callers hand it to DoNotOptimize so the reads
// are kept.
double ReadAll(db::TQuery& q) {
  double sum = 0;
  for (q.Open(); !q.Eof(); q.Next())
    for (int f = 0; f < q.FieldCount(); ++f) sum += q.Fields(f).AsString().size();
  q.Close();
  return sum;
}

void BM_MatAllocFullRun(benchmark::State& state) {
  Environment();
  // One object serves all iterations, so its construction is not timed and the jobs counter shows
  // what it holds after the last run.
  core::TMatAlloc alloc(false);
  for (auto _ : state) alloc.AllocateMaterials(nullptr);
  state.counters["jobs"] = alloc.Jobs.Count();
}
BRUL_BENCHMARK(BM_MatAllocFullRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MatAllocQueriesBare(benchmark::State& state) {
  Environment();
  // The texts come from the same module as the allocation instead of being copied here, so a
  // change to them there reaches this benchmark too.
  const core::TMatAllocSql sql = core::MatAllocSql(false, core::TMatAllocItems::Every);
  double sum = 0;
  for (auto _ : state)
    for (const std::string* text : {&sql.OnHand, &sql.Released, &sql.Demand}) {
      // A new query for each text in each round, so its set-up and preparation are part of the
      // bare figure.
      db::TQuery q;
      q.SetDatabase(&Environment().dbs.Company());
      q.SQL = *text;
      sum += ReadAll(q);
    }
  benchmark::DoNotOptimize(sum);
}
BRUL_BENCHMARK(BM_MatAllocQueriesBare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemJobDaysLoad(benchmark::State& state) {
  Environment();
  core::TRemJobDaysObj days;
  for (auto _ : state) days.Load();
  // J000000 is the first seeded job, a released make job. The lookup comes after the loop and so
  // is not in the load time.
  benchmark::DoNotOptimize(days.GetRemJobDays("J000000"));
}
BRUL_BENCHMARK(BM_RemJobDaysLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemJobDaysQueriesBare(benchmark::State& state) {
  Environment();
  // As with the allocation, the statements are fetched once before timing, and only running and
  // reading them is measured.
  const core::TRemJobDaysSql sql = core::RemJobDaysSql();
  double sum = 0;
  for (auto _ : state)
    for (const std::string* text : {&sql.Queue, &sql.Sequences}) {
      db::TQuery q;
      q.SetDatabase(&Environment().dbs.Company());
      q.SQL = *text;
      sum += ReadAll(q);
    }
  benchmark::DoNotOptimize(sum);
}
BRUL_BENCHMARK(BM_RemJobDaysQueriesBare)->Unit(benchmark::kMillisecond)->Iterations(3);

// Its attachments go before the engine's session.
BRUL_BENCH_AT_END([] { EnvHolder().reset(); });

}  // namespace mat_alloc_bench
