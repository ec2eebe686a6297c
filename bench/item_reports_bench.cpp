// The stock reports over a large ledger: the inventory transactions report of every item over 1,000,000 ITEMH
// rows, and the valuation of 100,000 items as at a day, each opened and read to its end as the report does.
// Beside them, the engine reading the same statements without the screens.

#include <string>

#include "areas/reports/forms/item_reports.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace item_reports_bench {

// Compares two stock report screens with plain SQL over the same ledger. The screen benchmarks set
// a form's criteria once, then let ReadReport open the report and walk its query to the end in
// each pass. The raw ones run a handwritten statement with matching date limits and count its
// rows. The environment is built on first use, before timing starts, and shared by all four, so
// none of them may change its data.
const int kItems = bench_support::Scaled(100000);
constexpr int kRowsPerItem = 10;  // 1,000,000 ledger rows

struct Env : bench_support::TCompanyEnv {
  // Ledger numbers are K * 100 + J, which leaves room for 100 rows an item; a larger kRowsPerItem
  // would make them collide. Item 3 gets 300 to 309, dated 1 to 10 January 2026. Numbers rise with
  // the dates and QTYONHAND is the running total of the single units received, and the valuation
  // below depends on both.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE J INTEGER; BEGIN WHILE (K < " +
                    std::to_string(kItems) +
                    ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, COST) VALUES "
                    "('IT-' || LPAD(:K, 7, '0'), 'Stock item ' || :K, 'EA', 'CAT' || MOD(:K, 50), 2); J = 0; "
                    "WHILE (J < " +
                    std::to_string(kRowsPerItem) +
                    ") DO BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, "
                    "QTYONHAND, AVGCOST, REVERSED, REFERENCE) VALUES (:K * 100 + :J, 'IT-' || LPAD(:K, 7, '0'), "
                    "'MAIN', 'POREC', DATEADD(:J DAY TO DATE '2026-01-01'), 1, 2, :J + 1, 2, 'F', 'PO' || :J); "
                    "J = J + 1; END K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

template <class Form, class Open>
int ReadReport(Form& form, db::TQuery& query, Open open) {
  // Opening happens inside the timed pass; First then puts the cursor at the start, wherever
  // opening left it, so that the count covers the whole result.
  open(form);
  int n = 0;
  for (query.First(); !query.Eof(); query.Next()) ++n;
  return n;
}

void BM_InventoryTransactions(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<reports::TfrmPartHistory>(&ui::Application());
  form->rbAll->SetChecked(true);
  // The last seeded row is from 10 January 2026, so this end date leaves nothing out.
  form->dtTo->SetDate(base::EncodeDate(2026, 12, 31));
  int rows = 0;
  for (auto _ : state) rows = ReadReport(*form, form->qryPart, [](reports::TfrmPartHistory& f) { f.OpenReport(); });
  state.counters["rows"] = rows;
  form->Free();
}
BRUL_BENCHMARK(BM_InventoryTransactions)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RawInventoryTransactions(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    // The limit is the day after the form's end date with a strict comparison, which takes in all
    // of 31 December whatever the time of day.
    q.SQL = "select ITEM.ITEMCODE, ITEM.DESCRIPT, ITEM.CATEGORY, ITEM.UOM, ITEMH.ITEMHUNO, ITEMH.DAT_, ITEMH.TYPES, ITEMH.REFERENCE, ITEMH.QTY, ITEMH.COST, "
            "ITEMH.ITEMLOC from ITEM join ITEMH on ITEMH.ITEMCODE = ITEM.ITEMCODE "
            "where ITEM.ITEMCODE >= '' and ITEM.CATEGORY >= '' and ITEMH.ITEMLOC >= '' "
            "and ITEMH.DAT_ < DATE '2027-01-01' order by ITEM.ITEMCODE, ITEMH.DAT_";
    q.Open();
    int n = 0;
    for (; !q.Eof(); q.Next()) ++n;
    // Handing over the count keeps the compiler from discarding the loop's result.
    benchmark::DoNotOptimize(n);
  }
}
BRUL_BENCHMARK(BM_RawInventoryTransactions)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InventoryValuation(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<reports::TfrmItemValueRpt>(&ui::Application());
  // Five of an item's ten rows fall on or before this day, so the valuation has to look back past
  // later movements instead of taking the newest row.
  form->AsatDate->SetDate(base::EncodeDate(2026, 1, 5));
  int rows = 0;
  for (auto _ : state)
    rows = ReadReport(*form, form->qryItemValue_, [](reports::TfrmItemValueRpt& f) { f.OpenReport(); });
  state.counters["rows"] = rows;
  form->Free();
}
BRUL_BENCHMARK(BM_InventoryValuation)->Unit(benchmark::kMillisecond)->Iterations(2);

// The engine alone: each item's last row up to the day by a plain correlated maximum.
void BM_RawInventoryValuation(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    // The highest ledger number before 6 January stands for the latest row, which holds because
    // the seed numbers rows in date order. For item 3 that is row 304 with 5 on hand. An item
    // without a row by that day would get a null maximum and drop out of the join.
    q.SQL = "select I.ITEMCODE, I.CATEGORY, H.QTYONHAND, H.AVGCOST, H.COST from ITEM I join ITEMH H "
            "on H.ITEMHUNO = (select max(H2.ITEMHUNO) from ITEMH H2 where H2.ITEMCODE = I.ITEMCODE "
            "and H2.DAT_ < DATE '2026-01-06') order by I.CATEGORY, I.ITEMCODE";
    q.Open();
    int n = 0;
    for (; !q.Eof(); q.Next()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BRUL_BENCHMARK(BM_RawInventoryValuation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace item_reports_bench
