// The shipments view over 10,000 sales-order shipments of 30 lines each (300,000 shipped lines) in the last 30 days:
// "&Next" filling the category, item and descriptor lists of the line page, and the detail opened into the grid, each
// beside the raw engine running the same statements and reading every row.

#include <memory>
#include <string>

#include "areas/analysis/sales/shipments_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace shipments_dv_bench {

// Must match the date written in the shipment seed below, from which the shipping dates count
// back; change both together.
const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

// 200 customers, 2,000 items of 40 categories, 200 descriptors; every order's shipment carries 25 stock and 5
// descriptor lines.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('SO', 'Sales', 'Sales Orders')");
    // One loop fills three tables: each turn adds an item, and the first 200 turns also a customer
    // and a descriptor. MOD spreads the items over 40 categories and the descriptors over 10.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
        "IF (I < 200) THEN BEGIN INSERT INTO CUST (CUSTNAME, TRADINGNAME, TYPES) VALUES "
        "('C' || LPAD(:I, 4, '0'), 'Trading ' || :I, 'Retail'); "
        "INSERT INTO DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) VALUES ('D' || LPAD(:I, 4, '0'), 'Desc ' || :I, "
        "'DCAT' || MOD(:I, 10), 'Service'); END INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, "
        "CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM) VALUES ('P' || LPAD(:I, 5, '0'), 'P' || LPAD(:I, 5, '0'), "
        "'Product ' || :I, 'CAT' || MOD(:I, 40), 'P', 'Active', 'F', 'EA'); I = I + 1; END END");
    // U = I * 30 + N numbers the order line and its shipped line alike, and is unique over all
    // shipments. Shipment I = 7 goes out on 2026-12-24; its line N = 3 has U = 213 and item
    // P00213, while N = 26 has U = 236 and, being past the 25 stock lines, descriptor D0036.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE U INTEGER; DECLARE JOB VARCHAR(10); "
        "DECLARE SHIPPED TIMESTAMP; BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(10000)) +
        ") DO BEGIN JOB = 'S' || LPAD(:I, 6, '0'); "
        "SHIPPED = DATEADD(-MOD(:I, 30) DAY TO TIMESTAMP '2026-12-31'); "
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, SCUSTNAME, CUSTNAME, NEEDDATE, JOBS_SALES_ORDER_DATE, "
        "CRETDATE) VALUES (:JOB, 'Order ' || :I, 'SO', 'ORDERED', 'C' || LPAD(MOD(:I, 200), 4, '0'), "
        "'C' || LPAD(MOD(:I, 200), 4, '0'), DATEADD(-2 DAY TO :SHIPPED), DATEADD(-10 DAY TO :SHIPPED), "
        "DATEADD(-10 DAY TO :SHIPPED)); INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPDATE, SUBNO, "
        "SHIPNOKEY, SHIPPED, CUSTDELNAME) VALUES (:I, "
        ":JOB, 1, :SHIPPED, '0', :JOB || '-1', 'F', 'C' || LPAD(MOD(:I, 200), 4, '0')); "
        "N = 0; WHILE (N < 30) DO BEGIN U = :I * 30 + :N; "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, ACTQTY, UNITPRCE, "
        "REQDATE, JOBDETL_CREATEDATE) VALUES (:U, :JOB, :N, IIF(:N < 25, 'Stock', 'Descriptor'), "
        "IIF(:N < 25, 'Stock', 'Service'), IIF(:N < 25, 'P' || LPAD(MOD(:U, 2000), 5, '0'), 'D' || LPAD(MOD(:U, "
        "200), 4, '0')), 'Line', 5, 3, 2, :SHIPPED, DATEADD(-10 DAY TO :SHIPPED)); "
        "INSERT INTO SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, DESCRIPT, SHIPQTY, ACTQTY, QTY) "
        "VALUES (:U, :I, :JOB, :U, :N, IIF(:N < 25, 'P' || LPAD(MOD(:U, 2000), 5, '0'), 'D' || LPAD(MOD(:U, 200), 4, "
        "'0')), 'Line', 3, 3, 5); N = N + 1; END I = I + 1; END END");
    // Fixes the day the data views take as today, so that the seeded dates stay recent whatever
    // the clock says.
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// The environment comes first, so that the screen is made with the company seeded and the day
// fixed. The caller owns the screen.
std::unique_ptr<analysis::TfrmShipmentsDV> OpenScreen() {
  Environment();
  auto f = std::make_unique<analysis::TfrmShipmentsDV>(&ui::Application());
  f->rbDetail->SetChecked(true);
  f->chkDesc->SetChecked(true);
  return f;
}

// Filled by BM_ShipmentsLinePage after its loop and read by BM_RawShipmentsLinePage, which
// therefore has to run after it in the same process.
struct TLineLists {
  std::string categories, items, descriptors;
  core::TSqlParams params;
} lists;

// Builds the statement for the first page of a lookup from new criteria in "contains" mode, with
// no search text set here.
std::string ListSql(coreui::TFrmPopDrpSQLLookup& lookup) {
  std::unique_ptr<coreui::TLookupCriteria> c = lookup.CreateCriteria();
  c->Mode = coreui::TLookupCriteria::smContains;
  c->Page = 1;
  std::string sql;
  c->BuildSql(sql);
  return sql;
}

void BM_ShipmentsLinePage(benchmark::State& state) {
  auto f = OpenScreen();
  for (auto _ : state) {
    f->btnNext->Click();
    // Goes back so that the next pass can press Next again; this click is timed too.
    f->btnBack->Click();
  }
  state.counters["categories"] = f->ItemCat.chkList->Items().Count();
  state.counters["items"] = f->Item.chkList->Items().Count();
  state.counters["descriptors"] = f->Desc.chkList->Items().Count();
  lists.categories = f->ItemCategoriesSql(lists.params);
  lists.items = ListSql(*f->ItemLookup);
  lists.descriptors = ListSql(*f->DescLookup);
}
BRUL_BENCHMARK(BM_ShipmentsLinePage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawShipmentsLinePage(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const std::string* sql : {&lists.categories, &lists.items, &lists.descriptors}) {
      // Only the category statement takes parameters. It is told apart by its address in lists,
      // not by its text, so the loop has to hold pointers to the members themselves.
      std::unique_ptr<db::TQuery> q =
          core::OpenRoutineQuery(*sql, sql == &lists.categories ? lists.params : core::TSqlParams{});
      for (; !q->Eof(); q->Next()) ++rows;
    }
  }
  // The three lists of one pass together, to set against the sum of the three counters of
  // BM_ShipmentsLinePage.
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawShipmentsLinePage)->Unit(benchmark::kMillisecond)->Iterations(3);

// Carries the captured statement from BM_ShipmentsDetail to BM_RawShipmentsDetail, so the same
// order of running holds here.
bench_support::TCapturedView detail;

void BM_ShipmentsDetail(benchmark::State& state) {
  auto f = OpenScreen();
  // Pressed once ahead of the measured part, which leaves the filling of the line page out of the
  // detail's time.
  f->btnNext->Click();
  bench_support::OpenDataView(state, f->btnView, detail);
}
BRUL_BENCHMARK(BM_ShipmentsDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawShipmentsDetail(benchmark::State& state) {
  // The range runs from 2026-12-01 to 2026-12-31 and takes in every seeded shipment, the oldest
  // being of 2026-12-02. The two names must be those of the parameters in the captured statement.
  bench_support::RawDataView(state, detail.sql, "INVDATEFROM", base::IncDay(Today, -30), "INVDATETO", Today);
}
BRUL_BENCHMARK(BM_RawShipmentsDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace shipments_dv_bench
