// Generating one stock count over 10,000 item-locations (5,000 items at two locations), 1,000 of them of items
// with a characteristic held in two combinations each, through TfrmStockCount::BuildStockCount on the second
// connection: per item its locations and characteristic test, per line two ZNUM2 numbers and the STDETAIL
// insert, per combination its set and value rows.

#include <memory>
#include <string>

#include "areas/inventory/counts/stock_count.h"
#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace stock_count_bench {

// Each iteration seeds a company database, opens the stock count form on it, generates one count
// and takes everything down again; the clock runs for the BuildStockCount call and little else.
// The database is not shared between passes because generating a count writes rows to it. A
// scripted dialog answers the closing message, since nobody is there to do so. The numbers of
// lines and characteristic sets are then compared with what the seed must give, so a run that did
// less work is reported as an error, not as a fast time.
const int Items = bench_support::Scaled(5000), CharItems = bench_support::Scaled(500);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES ('MAIN', 'ACTIVE')");
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES ('WH2', 'ACTIVE')");
  // The column carries the characteristic's name and must exist before the block below, which
  // inserts into it, is prepared.
  company.ExecuteImmediate("ALTER TABLE ITEMH ADD COLOR VARCHAR(40)");
  company.ExecuteImmediate("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
  // Items below CharItems get four ledger rows, red and blue at both locations: 4 + 6 at MAIN and
  // 3 + 7 at WH2. The others get a plain 10 at each. Either way a location holds 10 and the item
  // 20, which matches its QTYONHAND.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < " + std::to_string(Items) +
      ") DO BEGIN CODE = 'ITEM-' || LPAD(:I, 5, '0'); INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, AVGCOST, "
      "QTYONHAND) VALUES (:CODE, 'Bench item', 'EA', 1.23456, 20); IF (I < " +
      std::to_string(CharItems) +
      ") THEN BEGIN INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES (:CODE, 'COLOR', 'F'); "
      "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COLOR) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, "
      "'MAIN', 'BEGBAL', 4, 'RED'); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COLOR) VALUES "
      "(GEN_ID(NEXTUNIID, 1), :CODE, 'MAIN', 'BEGBAL', 6, 'BLUE'); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, "
      "ITEMLOC, TYPES, QTY, COLOR) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, 'WH2', 'BEGBAL', 3, 'RED'); INSERT INTO "
      "ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COLOR) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, 'WH2', "
      "'BEGBAL', 7, 'BLUE'); END ELSE BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES "
      "(GEN_ID(NEXTUNIID, 1), :CODE, 'MAIN', 'BEGBAL', 10); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, "
      "TYPES, QTY) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, 'WH2', 'BEGBAL', 10); END I = I + 1; END END");
  return dbs;
}

void GenerateCount(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    // The run takes over the seeded databases and owns the form, so the form pointer below is
    // valid until the reset.
    auto run = std::make_unique<bench_support::TStockCountBenchRun>(Seed());
    testing_support::TScriptedDialogs dialogs;
    // Has to be set up before the build starts, because the message comes up during the timed
    // call.
    dialogs.ExpectAny("Item/Location combinations were processed.", ui::mrOk);
    inventory::TfrmStockCount* form = run->form.get();
    inventory::TNewSCfromCycleCountRec all;
    // Without a where clause every seeded item is taken, which the expected counts below rely on.
    form->ItemSql = "SELECT I.ITEMCODE, I.DESCRIPT, I.UOM, I.AVGCOST FROM ITEM I ORDER BY I.ITEMCODE";
    form->LocationSql = inventory::TfrmStockCount::CycleCodeLocationSql(all);
    bench_support::Resume(state);
    const double stno = form->BuildStockCount("Bench count", 0);
    bench_support::Pause(state);
    // Two locations per item give 10,000 lines for 5,000 items. Two locations times two colours
    // give four sets per characteristic item, 2,000 for 500. A returned number of 0 counts as
    // failure.
    if (stno == 0 || form->ProcessedLines() != 2 * Items ||
        run->Count("SELECT COUNT(*) FROM STDETAIL_CHARSET") != 4 * CharItems)
      state.SkipWithError("the count does not hold every line and set");
    // Done while the clock is stopped, so closing the screen and removing the databases is not
    // measured.
    run.reset();
    bench_support::Resume(state);
  }
  // The total over all iterations is divided by the measured time, so the paused seeding does not
  // lower the rate.
  state.counters["lines/s"] =
      benchmark::Counter(2.0 * Items * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(GenerateCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace stock_count_bench
