// The open sales order summary over 20,000 open orders of 10 lines each (the order totals procedure run per
// row) and the detail over their 200,000 lines, each through its criteria screen into the grid, beside the
// raw engine running the statement the screen runs and reading every row.

#include <string>

#include "areas/analysis/sales/so_open_bookings_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace so_views_bench {

// Pairs each run through the criteria screen with a raw run of the statement captured from it.
// OpenView picks the header or detail choice on a new screen and hands its view button to the
// shared helper, together with the summary or detail capture to fill. The raw functions read their
// SQL from those captures and do not call Environment themselves, so each must run after its
// screen partner, as the registration order has it. The database is seeded once, on the first call
// of OpenView.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('SO', 'Sales', 'Sales Orders')");
    // Customers and items share one counter but not one format: I = 7 gives customer C0007 and
    // item P7, and the order lines below have to spell them the same way.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200) DO BEGIN "
        "INSERT INTO CUST (CUSTNAME, TRADINGNAME, TYPES) VALUES ('C' || LPAD(:I, 4, '0'), 'Trading ' || :I, "
        "'Retail'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS) VALUES ('P' || :I, "
        "'P' || :I, 'Product ' || :I, 'CAT', 'P', 'Active'); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN JOB = 'S' || LPAD(:I, 6, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, SCUSTNAME, CUSTNAME, NEEDDATE, JOBS_SALES_ORDER_DATE) "
        "VALUES (:JOB, 'Order ' || :I, 'SO', IIF(MOD(:I, 2) = 0, 'ORDERED', 'INVOICED'), 'C' || LPAD(MOD(:I, 200), 4, "
        "'0'), 'C' || LPAD(MOD(:I, 200), 4, '0'), DATEADD(MOD(:I, 300) DAY TO TIMESTAMP '2026-01-01'), "
        "DATEADD(MOD(:I, 300) DAY TO TIMESTAMP '2025-12-01')); "
        "N = 0; WHILE (N < 10) DO BEGIN "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, QTY, ACTQTY, UNITPRCE, EXTPRICE, "
        "TAX, EXTCOST, REQDATE) VALUES (:I * 10 + :N, :JOB, :N, 'Stock', 'P' || MOD(:I + :N, 200), 'Line', 5, "
        "MOD(:N, 6), 3, 15, 1.5, 10, DATEADD(MOD(:I + :N, 300) DAY TO TIMESTAMP '2026-01-01')); "
        "N = N + 1; END I = I + 1; END END");
    // A fixed date later than every seeded one, the last need date being 2026-10-27, keeps the
    // result the same whatever day it runs.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 12, 31); });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// These live outside the benchmarks because each is written by one function and read by a later
// one.
bench_support::TCapturedView summary, detail;

void OpenView(benchmark::State& state, bool detailView, bench_support::TCapturedView& captured) {
  Environment();
  // Made once per call, before the state is handed on, so creating the screen is not repeated by
  // iterations.
  ui::TOwned<analysis::TfrmSalesOrderOpenDataView> f(
      ui::Create<analysis::TfrmSalesOrderOpenDataView>(&ui::Application()));
  (detailView ? f->rbDetail : f->rbHeader)->SetChecked(true);
  bench_support::OpenDataView(state, f->Buttons.btnView, captured);
}

void BM_OpenOrderSummary(benchmark::State& state) { OpenView(state, false, summary); }
BRUL_BENCHMARK(BM_OpenOrderSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawOpenOrderSummary(benchmark::State& state) {
  bench_support::RawDataView(state, summary.sql, {}, {}, {}, {});
}
BRUL_BENCHMARK(BM_RawOpenOrderSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenOrderDetail(benchmark::State& state) { OpenView(state, true, detail); }
BRUL_BENCHMARK(BM_OpenOrderDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawOpenOrderDetail(benchmark::State& state) { bench_support::RawDataView(state, detail.sql, {}, {}, {}, {}); }
BRUL_BENCHMARK(BM_RawOpenOrderDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace so_views_bench
