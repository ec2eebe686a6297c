// Opening a released job of 2,000 input lines on the Job Issues screen and showing its first page: the lines
// query, the line table, the availability of the first 49 lines (each builds its line's stock module) and the
// grid bound with its first rows drawn. Goal: under 300 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "areas/jobs/job_ln_issue_screen.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace {

constexpr int Lines = 2000;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID) VALUES ('A')");
  company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  company.ExecuteImmediate("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J1', 'MAKE', 'RELEASED')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE C VARCHAR(30); BEGIN WHILE (I < " + std::to_string(Lines) +
      ") DO BEGIN C = 'PART-' || LPAD(:I, 4, '0'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, LOCATION, LOCATIONR, UOM, QTYONHAND) VALUES (:C, 'Bench part', "
      "2, 'A', 'A', 'EA', 10); "
      "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), :C, 'A', "
      "'BEGBAL', CURRENT_TIMESTAMP, 10, 2); "
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT, "
      "SUBCON_SERV_ELIGIBLE) VALUES (GEN_ID(NEXTUNIID, 1), 'J1', (:I + 1) * 10, :C, 'Stock', 'Stock', 'Input', 8, 0, "
      "'EA', 'F'); I = I + 1; END END");
  return dbs;
}

void OpenJob(benchmark::State& state) {
  shell::TLoginUtils::SetCurrentUserName("BENCH");
  auto dbs = Seed();
  for (auto _ : state) {
    state.PauseTiming();
    core::FreeDecimalSettings();
    state.ResumeTiming();
    jobs::TFrmJobIssues::ShowIssues("J1");
    jobs::TFrmJobIssues& form = jobs::TFrmJobIssues::Instance();
    form.grdLines->SetBounds(0, 0, 800, 400);
    const auto rows = form.grdLines->VisibleRows();
    state.PauseTiming();
    if (form.dxLines.RecordCount() != Lines || rows.empty()) state.SkipWithError("the job did not open");
    jobs::TFrmJobIssues::FreeInstance();
    core::TVyxQueryObj::ReleaseAllQueries();
    state.ResumeTiming();
  }
  state.counters["lines"] = Lines;
}

}  // namespace

BENCHMARK(OpenJob)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
