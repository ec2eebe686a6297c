// Posting one stock count of 5,000 counted lines (5,000 items at one location, each a unit over or under
// its frozen quantity) through "&Post" of the Stock Counts screen: the error check of every line, then per
// line its re-read, its error flags again, the COUNT transaction and the flags written, in one transaction of
// the main connection.

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"
#include "testing/ui/ui_script.h"

namespace stock_count_post_bench {

const int Lines = bench_support::Scaled(5000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES ('MAIN', 'ACTIVE')");
  company.ExecuteImmediate(
      "INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, STSTATUS) VALUES (1, 1, DATEADD(-1 DAY TO "
      "CURRENT_TIMESTAMP), 'Bench count', 'New')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < " + std::to_string(Lines) +
      ") DO BEGIN CODE = 'ITEM-' || LPAD(:I, 5, '0'); INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, AVGCOST, "
      "QTYONHAND) VALUES (:CODE, 'Bench item', 'EA', 1.5, 10); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, "
      "TYPES, QTY, DAT_) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, 'MAIN', 'BEGBAL', 10, DATEADD(-3 DAY TO "
      "CURRENT_TIMESTAMP)); INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, "
      "COST, QTYCOUNT, QTYDIFF, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (GEN_ID(NEXTUNIID, "
      "1), 1, :CODE, 'Bench item', 'EA', 'MAIN', 10, 1.5, 10 + 1 - 2 * MOD(:I, 2), 1 - 2 * MOD(:I, 2), 0, 0, 0); "
      "I = I + 1; END END");
  return dbs;
}

void PostCount(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto run = std::make_unique<bench_support::TStockCountBenchRun>(Seed());
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("Post stock count no. 1", ui::mrYes);
    dialogs.ExpectAny("STOCK COUNT 1 POSTED.", ui::mrOk);
    inventory::TfrmStockCount* form = run->form.get();
    form->InitScreen(inventory::TfrmStockCount::smList, 0);
    bench_support::Resume(state);
    form->btnUpdateClick();
    bench_support::Pause(state);
    if (form->PostedLineCount() != Lines || form->ErrorLineCount() != 0 ||
        run->Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COUNT'") != Lines)
      state.SkipWithError("the count did not post every line");
    run.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(PostCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace stock_count_post_bench
