// Opening the stock views over 20,000 items and 2,000,000 stock history rows: stock on hand with all and
// with the basic fields, and the transactions detail over 30 days, each beside the raw engine running the
// view's own statement and reading every row.

#include <string>

#include "areas/analysis/operations/inventory_oh_dv.h"
#include "areas/analysis/operations/inventory_trxns_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace stock_views_bench {

const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

// Items I00000..I19999 in 20 categories, each with 100 receipts of one unit over 10 locations, one every
// four days back from today; so 30 days hold about 7.5 % of the rows.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 20) DO BEGIN "
        "INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('CAT' || :I, 'Category ' || :I); "
        "IF (I < 10) THEN INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('LOC' || :I, 'Location ' || :I); "
        "I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < "
            + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN "
        "CODE = 'I' || LPAD(:I, 5, '0'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, QTYONHAND, CUSTMADE, "
        "PRICE, COST, AVGCOST, LASTCOST, UOM) VALUES (:CODE, :CODE, 'Item ' || :I, 'CAT' || MOD(:I, 20), "
        "IIF(MOD(:I, 2) = 0, 'M', 'P'), 'Active', 100, 'F', 10, 5, 5, 5, 'EA'); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; BEGIN WHILE (I < "
            + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN N = 0; "
        "WHILE (N < 100) DO BEGIN "
        "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, QTYONHAND) VALUES "
        "(:I * 100 + :N, 'I' || LPAD(:I, 5, '0'), 'LOC' || MOD(:N, 10), 'POREC', "
        "DATEADD(-(MOD(:I, 4) + 4 * :N) DAY TO TIMESTAMP '2026-12-31 10:00:00'), 1, 5, :N + 1); "
        "N = N + 1; END I = I + 1; END END");
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

using bench_support::TCapturedView;
TCapturedView allFields, basicFields, trxns;

void OpenView(benchmark::State& state, ui::TButton* view, TCapturedView& captured) {
  bench_support::OpenDataView(state, view, captured);
}
void RawRead(benchmark::State& state, const TCapturedView& captured, bool dated) {
  bench_support::RawDataView(state, captured.sql, dated ? "DATEFROM" : "", coreui::DVDefaultFromDate(Today, false),
                             dated ? "DATETO" : "", base::IncDay(Today, 1));
}

void BM_StockOnHandAllFields(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmInventoryOHDataView> f(ui::Create<analysis::TfrmInventoryOHDataView>(&ui::Application()));
  f->rbAllColumns->SetChecked(true);
  OpenView(state, f->Buttons.btnView, allFields);
}
BRUL_BENCHMARK(BM_StockOnHandAllFields)->Unit(benchmark::kMillisecond);

void BM_RawStockOnHandAllFields(benchmark::State& state) { RawRead(state, allFields, false); }
BRUL_BENCHMARK(BM_RawStockOnHandAllFields)->Unit(benchmark::kMillisecond);

void BM_StockOnHandBasicFields(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmInventoryOHDataView> f(ui::Create<analysis::TfrmInventoryOHDataView>(&ui::Application()));
  f->rbBasicColumns->SetChecked(true);
  OpenView(state, f->Buttons.btnView, basicFields);
}
BRUL_BENCHMARK(BM_StockOnHandBasicFields)->Unit(benchmark::kMillisecond);

void BM_RawStockOnHandBasicFields(benchmark::State& state) { RawRead(state, basicFields, false); }
BRUL_BENCHMARK(BM_RawStockOnHandBasicFields)->Unit(benchmark::kMillisecond);

void BM_TransactionsDetail30Days(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmInventoryTrxnsDV> f(ui::Create<analysis::TfrmInventoryTrxnsDV>(&ui::Application()));
  f->rbTransTypeAll->SetChecked(true);
  OpenView(state, f->Buttons.btnView, trxns);
}
BRUL_BENCHMARK(BM_TransactionsDetail30Days)->Unit(benchmark::kMillisecond);

void BM_RawTransactionsDetail30Days(benchmark::State& state) { RawRead(state, trxns, true); }
BRUL_BENCHMARK(BM_RawTransactionsDetail30Days)->Unit(benchmark::kMillisecond);

}  // namespace stock_views_bench
