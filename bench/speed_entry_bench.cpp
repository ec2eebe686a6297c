// Speed entry on the embedded engine: 500 stock lines, priced for the order's customer (base prices, a
// customer price row for every tenth item), taxed and dated, posted into one sales order in one transaction.

#include <memory>
#include <string>
#include <vector>

#include "areas/jobs/job/garage_jr.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace speed_entry_bench {

// Posts a prepared list of entries into one order, then clears the order's lines off the clock, so
// that every pass starts from an order without lines. The entry codes are built in C++ and must
// match those the seed block builds in SQL. Env is a local of the benchmark here, so its
// connection and databases go when the function returns.
const int kLines = bench_support::Scaled(500);

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    // Every item has a base price of 9. Items whose number divides by ten also get a price of 7
    // for ACME, which makes 50 of 500. The keys use K + 1, so they start at 1 while the item codes
    // start at C00000.
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
        "INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('ACME', 'TRADE'); "
        "INSERT INTO JOBS (JOBNO, JOBSTATS, CUSTNAME, SCUSTNAME, CURRATE, NEEDDATE) VALUES ('S1', 'ORDERED', "
        "'ACME', 'ACME', 1, CURRENT_DATE + 30); "
        "INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) VALUES (1, 'S1', 1, 'Scheduled'); "
        "UPDATE SETUP SET SO_PROMISEDAYS = 3; "
        "WHILE (K < " + std::to_string(kLines) + ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST, ROL) VALUES ('C' || LPAD(:K, 5, '0'), 'Part ' || :K, "
        "'EA', 2, 5); "
        "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (:K + 1, 'C' || LPAD(:K, 5, '0'), 9); "
        "IF (MOD(:K, 10) = 0) THEN INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, FROMDATE) VALUES (:K + 1, "
        "'ACME', 'C' || LPAD(:K, 5, '0'), 7, '2000-01-01'); "
        "K = K + 1; END END");
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  ~Env() {
    // Shared queries go first, then the connection module, and the databases last, as dbs is
    // destroyed after this body.
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

void BM_SpeedEnter500Lines(benchmark::State& state) {
  Env env;
  std::vector<jobs::TSpeedEntry> entries;
  for (int k = 0; k < kLines; ++k) {
    std::string code = std::to_string(k);
    // Pads to five digits as LPAD does in the seed: k = 42 gives C00042. The number must not
    // exceed five digits, or the length passed to the string would wrap round. Quantities cycle
    // from 1 to 7.
    entries.push_back({"C" + std::string(5 - code.size(), '0') + code, "", 1.0 + k % 7});
  }
  for (auto _ : state) {
    // SkipWithError does not leave the loop body, so the clean-up below still runs and the loop
    // ends at its next check.
    if (!jobs::TGarageJr::Instance().PostSpeedEntryLines(0, "S1", entries)) state.SkipWithError("posting failed");
    bench_support::Pause(state);
    env.dbs.Company().ExecuteImmediate("DELETE FROM JOBDETL");
    bench_support::Resume(state);
  }
  state.counters["lines"] = kLines;
}
BRUL_BENCHMARK(BM_SpeedEnter500Lines)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace speed_entry_bench
