// Posting one issue batch of a released job through the job line issue screen: 200 stock lines, each taken
// from two locations (400 stock rows), with the costs read again, the running stock totals and the ledger
// check of every row, the batch written in one transaction and the lines reloaded. Goal: under 1 s.

#include <memory>
#include <string>

#include "areas/jobs/material/job_ln_issue.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "bench/job_lines_seed.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace job_issue_bench {

const int Lines = bench_support::Scaled(200);

std::unique_ptr<testing_support::TempDatabases> Seed() { return bench_support::SeedJobLines(Lines, true); }

// Four at the primary location and four at the other, on every line.
void Enter(jobs::TFrmJobLnIssue& form) {
  for (form.dxLines.First(); !form.dxLines.Eof(); form.dxLines.Next()) {
    jobs::TDmJbLnTrxn* module = form.GetLineModule();
    for (const char* location : {"A", "B"}) {
      module->dxItemInv.Locate("ITEMLOC", base::Variant(std::string(location)));
      module->SetLineQty(4);
      module->PostPendingEdit();
    }
  }
}

void IssueBatch(benchmark::State& state) {
  shell::TLoginUtils::SetCurrentUserName("BENCH");
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    ui::TOwned<jobs::TFrmJobLnIssue> form(ui::Create<jobs::TFrmJobLnIssue>(nullptr, jobs::TJobLnIssueVariant::JobIssues()));
    form->LoadJob("J1");
    Enter(*form);
    bench_support::Resume(state);
    const bool posted = form->PostEntries();
    bench_support::Pause(state);
    db::TQuery rows;
    rows.SetDatabase(&dbs->Company());
    rows.SQL = "SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'ISSUE'";
    rows.Open();
    if (!posted || rows.Fields(0).AsInteger() != 2 * Lines) state.SkipWithError("the batch was not posted whole");
    rows.Close();
    form.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines"] = Lines;
}
BRUL_BENCHMARK(IssueBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_issue_bench
