// The Base Prices screen over 100,000 priced items: the screen opened with its
// whole list loaded, and a mass change of 10 % over every row, each next price
// written to its base-price row. Beside them, the engine reading the list.

#include <string>

#include "areas/items/master/base_prices.h"
#include "bench/bench_main.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "bench/company_bench_env.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace base_prices_bench {

// Scaled applies BRUL_BENCH_FACTOR and never gives less than 1, so a factor of 0.01 makes 1,000
// items here.
const int kItems = bench_support::Scaled(100000);

struct Env : bench_support::TCompanyEnv {
  // One EXECUTE BLOCK fills both tables inside the engine, with no round trip per row. K = 100
  // gives item IT-0000100 in CAT0 at cost 10.25 (100 mod 13 is 9), and price row 101 with CURPRICE
  // 3.99 (100 mod 97 is 3). Padding to seven digits keeps the text order of the codes equal to
  // their number order.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " +
        std::to_string(kItems) +
        ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, "
        "PRICE, COST) VALUES ('IT-' || LPAD(:K, 7, '0'), 'Stock item number "
        "' || :K, 'EA', 'CAT' || MOD(:K, 50), 0, MOD(:K, 13) + 1.25); "
        "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, NEXTPRICE, "
        "LASTPRICE, CHANGEDATE) VALUES (:K + 1, 'IT-' || LPAD(:K, 7, '0'), "
        "MOD(:K, 97) + 0.99, 0, 0, CURRENT_DATE); K = K + 1; END END") {}
};

// Built on the first call and then shared, so only a run that reaches one of these benchmarks pays
// for the seeding.
Env &Environment() {
  static Env env;
  return env;
}

void BM_BasePricesLoad(benchmark::State &state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    auto *form = ui::Create<items::TfrmBreakPrice>(&ui::Application());
    rows = form->memBase_.RecordCount();
    bench_support::Pause(state);
    form->Free();
    // Handles what is still queued once the form is freed, so that nothing of it runs into the
    // next opening.
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_BasePricesLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BasePricesMassChange(benchmark::State &state) {
  Environment();
  // Made once, ahead of the loop, so the measured passes hold the mass change and not the loading
  // of the list.
  auto *form = ui::Create<items::TfrmBreakPrice>(&ui::Application());
  testing_support::TScriptedDialogs dialogs;
  // Always keeps both answers in place for every pass, since each click brings the dialogs up
  // again.
  dialogs.ExpectAny("Please comfirm", ui::mrOk).Always();
  dialogs.ExpectAny("The Next Base prices have been calculated", ui::mrOk)
      .Always();
  testing_support::TModalScript modal;
  // Stands in for the user while the click below waits on the modal window: raise by 10 percent
  // from the current base price, then apply.
  modal.On<items::TfrmBasePriceMassChange>(
      [](items::TfrmBasePriceMassChange &d) {
        d.rbIncreasing->SetChecked(true);
        d.rbCurrentBase->SetChecked(true);
        d.cePercent->SetValue(10);
        d.btnApplyClick();
      });
  for (auto _ : state)
    form->btnMassChangeClick();
  state.counters["rows"] = form->memBase_.RecordCount();
  // The form goes while the scripted dialogs, which are locals of this function, still exist.
  form->Free();
  ui::Application().ProcessMessages();
}
BRUL_BENCHMARK(BM_BasePricesMassChange)->Unit(benchmark::kMillisecond)->Iterations(2);

// The engine alone: the list statement read to its end.
void BM_RawBasePriceList(benchmark::State &state) {
  // Called for its effect: the query below is given no database, so the company must have been set
  // up before it opens.
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = "select B.*, I.UOM, I.DESCRIPT, I.CATEGORY, I.COST from "
            "BREAKPRICE B, ITEM I where I.ITEMCODE = B.ITEMCODE order by "
            "itemcode";
    q.Open();
    int n = 0;
    for (; !q.Eof(); q.Next())
      ++n;
    benchmark::DoNotOptimize(n);
  }
}
BRUL_BENCHMARK(BM_RawBasePriceList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine alone: one UPDATE of the next price of every row, committed.
void BM_RawSetUpdate(benchmark::State &state) {
  db::TDatabase &company = Environment().dbs.Company();
  for (auto _ : state) {
    company.StartTransaction();
    // CURPRICE stays as it is, so a second pass writes the same next prices again instead of
    // raising them by a further 10 percent.
    company.ExecuteImmediate(
        "update BREAKPRICE set NEXTPRICE = CURPRICE * 1.1");
    company.Commit();
  }
}
BRUL_BENCHMARK(BM_RawSetUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace base_prices_bench
