// The order policy calculator opened on one item of a company whose stock ledger holds 500,000 rows of 1,000
// items over five years: the item's sales and usage summed by year, quarter and month over the summary's
// years and in the twelve 30-day buckets of its trend (goal under 0.5 s, as any screen's opening).

#include <memory>
#include <string>

#include "areas/mrp/settings/inv_sale_use.h"
#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"

namespace inv_sale_use_bench {

const int kRows = bench_support::Scaled(500000), kItems = bench_support::Scaled(1000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  const std::string items = std::to_string(kItems);
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + items +
      ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME) VALUES ('I' || LPAD(:I, 5, '0'), "
      "'Bench item', 'EA', 'P', 10); I = I + 1; END "
      "I = 0; WHILE (I < " +
      std::to_string(kRows) +
      ") DO BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, DAT_) VALUES (:I + 1, 'I' || "
      "LPAD(MOD(:I, " +
      items +
      "), 5, '0'), 'A', DECODE(MOD(:I, 3), 0, 'PICK', 1, 'ISSUE', 'RECEIPT'), IIF(MOD(:I, 3) = 2, 5, -1), "
      "DATEADD(-MOD(:I, 1825) DAY TO CURRENT_TIMESTAMP)); I = I + 1; END END");
  return dbs;
}

void OpenOnAnItem(benchmark::State& state) {
  auto run = std::make_unique<bench_support::TScreenBenchRun<mrp::TfrmInvSaleUse>>(Seed());
  mrp::TfrmInvSaleUse* form = run->form.get();
  form->edtYears->SetText("5");
  for (auto _ : state) form->Open("I00007", {});
  if (form->mdMonths.RecordCount() == 0) state.SkipWithError("the summary has no months");
  run.reset();
}

BRUL_BENCHMARK(OpenOnAnItem)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace inv_sale_use_bench
