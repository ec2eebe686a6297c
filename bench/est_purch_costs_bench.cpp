// The estimated purchase costs screen over 50,000 purchased items, each with a current price of its default
// supplier, a line card and purchase receipts: the list loaded through "&Load Items", and 10,000 new costs
// posted through "&Update". Beside them, the engine reading the list statement to its end.

#include <string>

#include "areas/mrp/settings/est_purch_costs.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace est_purch_costs_bench {

// Drives the costs form directly, without clicks, over one seeded company shared by the three
// benchmarks. Loading is timed by itself; posting is timed after an untimed load and an untimed
// round of edits on the form's in-memory items. The raw benchmark borrows the statement from a
// form, frees that form and then runs the statement on a plain query, so both sides read the same
// list.
const int kItems = bench_support::Scaled(50000), kPosted = bench_support::Scaled(10000);

// Each K makes one item with its price, line card and two receipts. For K = 3 that is PI-0000003
// of SUPB, average cost 3.123456, price 5.25 and line card quantity 4, with receipts 7 and 8 dated
// three days back. Receipt numbers 2K + 1 and 2K + 2 never collide between items. The currencies
// and suppliers are inserted before the loop, whose rows name those suppliers.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv(
            "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE C VARCHAR(30); BEGIN "
            "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T'); "
            "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30); "
            "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('EUR', 'N', 'E', 'T'); "
            "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (2, 'EUR', 0.9, CURRENT_DATE - 30); "
            "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('SUPA', 'Active', 'USD'); "
            "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('SUPB', 'Active', 'EUR'); "
            "WHILE (K < " +
            std::to_string(kItems) +
            ") DO BEGIN C = 'PI-' || LPAD(:K, 7, '0'); "
            "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, SUPPLIER, AVGCOST, LASTCOST, COST) VALUES "
            "(:C, 'Purchased item ' || :K, 'EA', 'CAT' || MOD(:K, 40), 'P', IIF(MOD(:K, 3) = 0, 'SUPB', 'SUPA'), "
            "MOD(:K, 17) + 0.123456, MOD(:K, 11), MOD(:K, 13) + 1.5); "
            "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (:K + 1, IIF(MOD(:K, 3) = 0, 'SUPB', "
            "'SUPA'), :C, MOD(:K, 19) + 2.25, CURRENT_DATE - 10); "
            "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, XQTY) VALUES (:K + 1, :C, 'Supplier', "
            "IIF(MOD(:K, 3) = 0, 'SUPB', 'SUPA'), 1 + MOD(:K, 4)); "
            "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_) VALUES (2 * :K + 1, :C, 'POREC', CURRENT_DATE - "
            "MOD(:K, 200)); "
            "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_) VALUES (2 * :K + 2, :C, 'POREC', CURRENT_DATE - "
            "MOD(:K, 90)); "
            "K = K + 1; END END") {}
};

// The company is built on the first call only, while the decimal settings are loaded on every
// call, after the company exists.
Env& Environment() {
  static Env env;
  core::LoadDecimalSettings();
  return env;
}

void BM_EstPurchCostsLoad(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<mrp::TfrmEstimatedPurchaseCosts>(&ui::Application());
  for (auto _ : state) form->LoadItems();
  state.counters["rows"] = form->ItemCount();
  // The form is freed and its pending messages are run before the next benchmark creates another
  // one.
  form->Free();
  ui::Application().ProcessMessages();
}
BRUL_BENCHMARK(BM_EstPurchCostsLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 new costs typed, then posted in one transaction (the reload after it not counted).
void BM_EstPurchCostsPost(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<mrp::TfrmEstimatedPurchaseCosts>(&ui::Application());
  // Answers the completion message with OK however often it comes, so that no pass waits for a
  // user.
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("ESTIMATED COST UPDATE IS COMPLETE", ui::mrOk).Always();
  int posted = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    form->LoadItems();
    int n = 0;
    // Stops at kPosted edits or at the end of the list, whichever comes first. The costs cycle
    // through seven values: 3.5 for n = 0, 9.5 for n = 6, then 3.5 again.
    for (form->mdItems.First(); !form->mdItems.Eof() && n < kPosted; form->mdItems.Next(), ++n) {
      form->mdItems.Edit();
      form->mdItems.FieldByName("NEWCOST").SetAsFloat(3.5 + n % 7);
      form->mdItems.Post();
    }
    // Read before posting, while the typed costs are still waiting; this is the figure reported as
    // "posted".
    posted = form->UnpostedCount();
    bench_support::Resume(state);
    form->PostChanges(false);
  }
  state.counters["posted"] = posted;
  form->Free();
  ui::Application().ProcessMessages();
}
BRUL_BENCHMARK(BM_EstPurchCostsPost)->Unit(benchmark::kMillisecond)->Iterations(2);

// The engine alone: the screen's list statement for all items, every row read.
void BM_RawEstPurchCostsList(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<mrp::TfrmEstimatedPurchaseCosts>(&ui::Application());
  // The text is copied into a local string, so the form can go before the timing starts.
  const std::string sql = form->BuildListSql();
  form->Free();
  ui::Application().ProcessMessages();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL.SetText(sql);
    q.ParamByName("COST_DECIMALS").SetAsInteger(4);
    q.Open();
    int n = 0;
    // Walking to the end makes the engine deliver every row; Open alone need not fetch them all.
    for (; !q.Eof(); q.Next()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BRUL_BENCHMARK(BM_RawEstPurchCostsList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace est_purch_costs_bench
