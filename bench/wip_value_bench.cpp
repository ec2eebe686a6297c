// The WIP table over 10,000 released make jobs with 500,000 labour entries and 500,000 material entries, beside
// the raw engine running the report's two statements and reading every row.

#include <string>

#include "areas/analysis/operations/wip_value.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace wip_value_bench {

// Jobs W00000..W09999, each with a stock input, a descriptor input and an output line; 50 labour entries and
// 50 line entries (30 stock, 15 other, 5 output) per job.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('MAKE', 'Make', 'Make Jobs')");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(10000)) + ") DO BEGIN JOB = 'W' || LPAD(:I, 5, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES (:JOB, 'MAKE', IIF(MOD(:I, 2) = 0, 'RELEASED', "
        "'FINISHED')); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE) VALUES (:I * 3, :JOB, 'Input', 'Stock'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE) VALUES (:I * 3 + 1, :JOB, 'Input', 'Descriptor'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, LINETYPE) VALUES (:I * 3 + 2, :JOB, 'Output', 'Stock'); "
        "N = 0; WHILE (N < 50) DO BEGIN "
        "INSERT INTO LABORENTRY (UNIID, JOBNO, LABORCOST, SETUPCOST, FIXOHCOST, VAROHCOST) VALUES "
        "(:I * 50 + :N, :JOB, 8, 1, 2, 1); "
        "INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST) VALUES (:I * 50 + :N, :JOB, "
        ":I * 3 + IIF(:N < 30, 0, IIF(:N < 45, 1, 2)), 1, 4); "
        "N = N + 1; END I = I + 1; END END");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

const std::string& Status() {
  static const std::string status = analysis::WIPStatusWhere("A");
  return status;
}

void BM_BuildWIPTable(benchmark::State& state) {
  Environment();
  db::TMemData table("tblWIPValue");
  for (auto _ : state) {
    analysis::BuildWIPRows(table, Status(), "", "");
    benchmark::DoNotOptimize(table.RecordCount());
  }
}
BRUL_BENCHMARK(BM_BuildWIPTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two statements alone, every row read.
void BM_RawWIPStatements(benchmark::State& state) {
  db::TDatabase& c = Environment().dbs.Company();
  const analysis::TWIPStatements sql = analysis::WIPStatements(Status(), "", "");
  for (auto _ : state) {
    int64_t rows = 0;
    for (const std::string* text : {&sql.Labor, &sql.Detail}) {
      db::TQuery q("qryRaw");
      q.SetDatabase(&c);
      q.SQL = *text;
      q.Open();
      for (; !q.Eof(); q.Next()) ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
}
BRUL_BENCHMARK(BM_RawWIPStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace wip_value_bench
