// The Stock Items screen opened over 100,000 items: the screen is created, its list built and its first
// page of cells formatted, as the first paint shows them. Beside it, the raw engine reading the same rows.

#include <string>

#include "areas/items/stockitems/stock_mang.h"
#include "bench/bench_main.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "bench/company_bench_env.h"
#include "testing/db_fixture.h"

namespace stock_list_bench {

const int kItems = bench_support::Scaled(100000);

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kItems) +
        ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, PRICE, QTYONHAND, COST, AVGCOST) VALUES "
        "('IT-' || LPAD(:K, 7, '0'), 'Stock item number ' || :K, 'EA', 'CAT' || MOD(:K, 50), MOD(:K, 97) + 0.5, "
        "MOD(:K, 7), 1.25, 1.5); K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_StockListFirstPage(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    auto* form = ui::Create<items::TfrmStockManager>(&ui::Application());
    form->Show();
    form->Paint();
    ui::TDBGrid* grid = form->DBGridItemList;
    const int shown = std::max(1, grid->VisibleRowCount());
    std::string text;
    for (int r = 0; r < shown && grid->RowExists(r); ++r) {
      for (ui::TGridColumn* column : grid->VisibleColumns()) text = grid->CellText(r, column);
      rows = r + 1;
    }
    benchmark::DoNotOptimize(text);
    bench_support::Pause(state);
    form->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_StockListFirstPage)->Unit(benchmark::kMillisecond);

// The engine alone: the list statement opened and its first 40 rows read.
void BM_RawStockListFirstRows(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL =
        "select itemcode, descript, uom, category, price, qtyonhand, morp, cost, avgcost, lastcost, createdate, "
        "itemstatus, location, locationr, supplier, manufacturer from ITEM I where I.ITEMSTATUS = 'Active' AND "
        "I.CUSTMADE = 'F' order by ITEMCODE";
    q.Open();
    benchmark::DoNotOptimize(q.FetchTo(39));
  }
}
BRUL_BENCHMARK(BM_RawStockListFirstRows)->Unit(benchmark::kMillisecond);

}  // namespace stock_list_bench
