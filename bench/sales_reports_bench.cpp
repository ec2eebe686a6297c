// The sales reports over a large company: available to ship over 100,000 open stock lines of 5,000 items, and
// the open sales order summary over 20,000 orders of 3 lines and an invoice each. Beside each, the raw fetch of
// the same statements: opened and every row read, with nothing done with it.

#include <string>

#include "areas/analysis/sales/sales_order_summary.h"
#include "areas/analysis/sales/stock_ava_to_ship.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace sales_reports_bench {

// The seed puts 20 lines on each stock order and makes kStockLines / 20 of those orders, so
// kStockLines has to stay a multiple of 20 for each line to find its order.
const int kItems = bench_support::Scaled(5000), kStockLines = bench_support::Scaled(100000), kOrders = bench_support::Scaled(20000);

// One EXECUTE BLOCK seeds everything, with K started again at 0 for each loop. With 5,000 items,
// stock line K = 101 goes to order AS000005 and item IT00707, with 2 of its 5 done, due in 41
// days; ACTQTY is at most 2, so each line stays open. The order lines number on from the stock
// lines to keep JOBDETNO unique: with 100,000 stock lines, order K = 2 takes 100007 to 100009.
// Each such order holds 10 + 20 + 30 = 60 in lines against an invoice of 25.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv(
            "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
            "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
            "WHILE (K < " +
            std::to_string(kItems) +
            ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, QTYONHAND) VALUES ('IT' || LPAD(:K, 5, '0'), "
            "'Item ' || :K, MOD(:K, 50)); K = K + 1; END "
            "K = 0; WHILE (K < " +
            std::to_string(kStockLines / 20) +
            ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, NEEDDATE) VALUES ('AS' || "
            "LPAD(:K, 6, '0'), 'SO', 'Customer ' || MOD(:K, 300), 'ORDERED', CURRENT_DATE + 30); K = K + 1; END "
            "K = 0; WHILE (K < " +
            std::to_string(kStockLines) +
            ") DO BEGIN INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, TYPES, QTY, ACTQTY, REQDATE) "
            "VALUES (:K + 1, 'AS' || LPAD(:K / 20, 6, '0'), 'IT' || LPAD(MOD(:K * 7, " +
            std::to_string(kItems) +
            "), 5, '0'), 'Stock', 'Stock', 5, MOD(:K, 3), CURRENT_DATE + MOD(:K, 60)); K = K + 1; END "
            "K = 0; WHILE (K < " +
            std::to_string(kOrders) +
            ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, SCUSTNAME, JOBSTATS, CRETDATE, LOCATION) VALUES ('OS' "
            "|| LPAD(:K, 6, '0'), 'SO', 'Customer ' || MOD(:K, 300), 'NEW', CURRENT_DATE - MOD(:K, 365), "
            "'MAIN'); "
            "INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, TYPES, QTY, EXTPRICE) VALUES (" +
            std::to_string(kStockLines + 1) +
            " + :K * 3, 'OS' || LPAD(:K, 6, '0'), 'D', 'Descriptor', 'Descriptor', 1, 10); "
            "INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, TYPES, QTY, EXTPRICE) VALUES (" +
            std::to_string(kStockLines + 2) +
            " + :K * 3, 'OS' || LPAD(:K, 6, '0'), 'D', 'Descriptor', 'Descriptor', 1, 20); "
            "INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, LINETYPE, TYPES, QTY, EXTPRICE) VALUES (" +
            std::to_string(kStockLines + 3) +
            " + :K * 3, 'OS' || LPAD(:K, 6, '0'), 'D', 'Descriptor', 'Descriptor', 1, 30); "
            "INSERT INTO INVOICE (REFNO, JOBNO, NETT, INVDATE) VALUES (:K + 1, 'OS' || LPAD(:K, 6, '0'), 25, "
            "CURRENT_DATE - 1); K = K + 1; END END") {}
};

// Seeded at the first call and shared by the four benchmarks. Each calls it before its timed loop
// and before it makes its form, so the seeding is not measured.
Env& Environment() {
  static Env env;
  return env;
}

// Sets rows back to 0 at each call, so that after many passes the counter still shows the rows of
// one pass and not their sum.
void ReadAll(db::TQuery& q, benchmark::State& state, int& rows) {
  q.Open();
  rows = 0;
  for (; !q.Eof(); q.Next()) {
    // Each field is read, not just stepped over, and DoNotOptimize keeps the compiler from
    // dropping the unused values.
    for (int i = 0; i < q.FieldCount(); ++i) benchmark::DoNotOptimize(q.Fields(i).Value());
    ++rows;
  }
  q.Close();
  (void)state;
}

void BM_AvailableToShip(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<analysis::TfrmStockAvaToShipReport>(nullptr);
  int rows = 0;
  for (auto _ : state) {
    // Stands inside the timed loop: its cost counts, and each fill starts after a release instead
    // of on queries kept from the pass before.
    core::TVyxQueryObj::ReleaseAllQueries();
    form->FillRows();
    rows = form->dxMemShip.RecordCount();
  }
  state.counters["rows"] = rows;
  // The rate is reckoned on the seeded stock lines, not on the rows shown: 100,000 lines at half a
  // second a pass give 200,000 a second.
  state.counters["lines/s"] = benchmark::Counter(kStockLines, benchmark::Counter::kIsIterationInvariantRate);
  delete form;
}
BRUL_BENCHMARK(BM_AvailableToShip)->Unit(benchmark::kMillisecond);

void BM_RawAvailableToShipFetch(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<analysis::TfrmStockAvaToShipReport>(nullptr);
  form->BuildLineQuery();
  // Copied out because the form, which is needed only to build the statement, is deleted before
  // the timing starts.
  const std::string sql = form->qryJobReport.SQL.Text();
  delete form;
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = sql;
    ReadAll(q, state, rows);
  }
  state.counters["rows"] = rows;
  state.counters["lines/s"] = benchmark::Counter(kStockLines, benchmark::Counter::kIsIterationInvariantRate);
}
BRUL_BENCHMARK(BM_RawAvailableToShipFetch)->Unit(benchmark::kMillisecond);

void BM_OpenSalesOrderSummary(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<analysis::TfrmSalesOrderSummary>(nullptr);
  int rows = 0;
  for (auto _ : state) {
    // Today's date fits the seed, which counts from CURRENT_DATE: orders are up to 364 days old
    // and invoices are dated the day before.
    form->BuildReportData(base::Date());
    rows = form->memList.RecordCount();
  }
  state.counters["rows"] = rows;
  delete form;
}
BRUL_BENCHMARK(BM_OpenSalesOrderSummary)->Unit(benchmark::kMillisecond);

void BM_RawOpenSalesOrderSummaryFetch(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<analysis::TfrmSalesOrderSummary>(nullptr);
  // Both statements are taken as values while the form still lives, and applied to new queries in
  // each pass.
  const analysis::TReportSql orders = form->OrderSql(), invoices = form->InvoiceSql(base::Date());
  delete form;
  int rows = 0, invoiced = 0;
  for (auto _ : state) {
    db::TQuery q1, q2;
    orders.ApplyTo(q1);
    invoices.ApplyTo(q2);
    ReadAll(q1, state, rows);
    ReadAll(q2, state, invoiced);
  }
  // Counts the order rows only; the invoice rows are read and timed but not reported.
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawOpenSalesOrderSummaryFetch)->Unit(benchmark::kMillisecond);

}  // namespace sales_reports_bench
