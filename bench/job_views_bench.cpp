// The closed job cost summary over 20,000 closed jobs with 500,000 labour entries and 500,000 material
// entries (collecting the work rows and opening the view), and the worker performance view over the same
// labour, each beside the raw engine running the statement the screen runs and reading every row.
#include <benchmark/benchmark.h>

#include <string>

#include "areas/analysis/operations/dv_criteria.h"
#include "areas/analysis/operations/job_cost_summary_dv.h"
#include "areas/analysis/operations/labor_dv.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

// Jobs J00000..J19999 finished over the last 2,000 days, each with a primary output, one stock input, one
// routing stage, 25 labour entries by 50 workers and 25 issues of its input.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('MAKE', 'Make', 'Make Jobs')");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMTYPE) VALUES (:I, :I + 1, 'Last' || :I, "
        "'First' || :I, 'Direct'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS) VALUES ('P' || :I, "
        "'P' || :I, 'Product ' || :I, 'CAT', 'M', 'Active'); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < 20000) DO BEGIN JOB = 'J' || LPAD(:I, 5, '0'); "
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
    analysis::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

struct Captured {
  std::string sql;
  int rows = 0;
};

template <class Screen>
void OpenView(benchmark::State& state, Screen& screen, Captured& captured) {
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmDataViewGridScreen>([&](coreui::TfrmDataViewGridScreen& f) {
    captured.rows = f.qryDataView_.RecordCount();
    f.btnClose->Click();
  });
  for (auto _ : state) screen.Buttons.btnView->Click();
  state.counters["rows"] = captured.rows;
}

void RawRead(benchmark::State& state, const Captured& captured, const char* from, const char* to) {
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = captured.sql;
    q.ParamByName(from).SetAsDateTime(base::IncMonth(Today, -480));
    q.ParamByName(to).SetAsDateTime(base::IncMonth(Today, 12));
    q.Open();
    q.FetchTo(INT32_MAX - 1);
    rows = q.FetchedCount();
  }
  state.counters["rows"] = rows;
}

Captured costs, workers;

void BM_CostSummaryCollectAndView(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmJobCostSummaryDataView> f(
      ui::Create<analysis::TfrmJobCostSummaryDataView>(&ui::Application()));
  f->Date.rbAll->SetChecked(true);
  f->rbTotCost->SetChecked(true);
  analysis::TDVSessionList none;
  costs.sql = f->CollectSql(none);
  OpenView(state, *f, costs);
}
BENCHMARK(BM_CostSummaryCollectAndView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The collecting statement alone, read to its end.
void BM_RawCostSummaryCollect(benchmark::State& state) { RawRead(state, costs, "DFrom", "DTo"); }
BENCHMARK(BM_RawCostSummaryCollect)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkerPerformance(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmWorkerLaborHoursPerformanceDV> f(
      ui::Create<analysis::TfrmWorkerLaborHoursPerformanceDV>(&ui::Application()));
  f->Date.rbAll->SetChecked(true);
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmDataViewGridScreen>([&](coreui::TfrmDataViewGridScreen& g) {
    workers.sql = g.qryDataView_.SQL.Text();
    workers.rows = g.qryDataView_.RecordCount();
    g.btnClose->Click();
  });
  for (auto _ : state) f->Buttons.btnView->Click();
  state.counters["rows"] = workers.rows;
}
BENCHMARK(BM_WorkerPerformance)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawWorkerPerformance(benchmark::State& state) { RawRead(state, workers, "DFrom", "DTo"); }
BENCHMARK(BM_RawWorkerPerformance)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
