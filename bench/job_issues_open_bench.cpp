// Opening a released job of 2,000 input lines on the Job Issues screen and showing its first page: the lines
// query, the line table, the availability of the first 49 lines (each builds its line's stock module) and the
// grid bound with its first rows drawn. Goal: under 300 ms.

#include <memory>
#include <string>

#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "bench/job_lines_seed.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace job_issues_open_bench {

const int Lines = bench_support::Scaled(2000);

std::unique_ptr<testing_support::TempDatabases> Seed() { return bench_support::SeedJobLines(Lines, false); }

void OpenJob(benchmark::State& state) {
  shell::TLoginUtils::SetCurrentUserName("BENCH");
  auto dbs = Seed();
  for (auto _ : state) {
    bench_support::Pause(state);
    core::FreeDecimalSettings();
    bench_support::Resume(state);
    jobs::TFrmJobIssues::ShowIssues("J1");
    jobs::TFrmJobIssues& form = jobs::TFrmJobIssues::Instance();
    form.grdLines->SetBounds(0, 0, 800, 400);
    const auto rows = form.grdLines->VisibleRows();
    bench_support::Pause(state);
    if (form.dxLines.RecordCount() != Lines || rows.empty()) state.SkipWithError("the job did not open");
    jobs::TFrmJobIssues::FreeInstance();
    core::TVyxQueryObj::ReleaseAllQueries();
    bench_support::Resume(state);
  }
  state.counters["lines"] = Lines;
}

BRUL_BENCHMARK(OpenJob)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace job_issues_open_bench
