// Location Repair opened over 100,000 stock items without a location (both location columns null), each with
// one history row at a known location: the search for invalid locations and the list it fills.

#include <string>

#include "areas/items/locations/location_fix.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace location_repair_bench {

const int kItems = bench_support::Scaled(100000);

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
                    "INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS) VALUES ('MAIN', 'Main', 'ACTIVE'); "
                    "WHILE (K < " + std::to_string(kItems) + ") DO BEGIN "
                    "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('I' || LPAD(:K, 6, '0'), 'Item', 'EA', "
                    "'P'); "
                    "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (:K + 1, 'I' || LPAD(:K, 6, '0'), "
                    "'MAIN', 1); "
                    "K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_OpenLocationRepair(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    auto* screen = ui::Create<items::TFrmLocationFix>(&ui::Application());
    rows = screen->SearchWithProgress();
    bench_support::Pause(state);
    screen->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
  if (rows != 1) state.SkipWithError("the items without a location are not one row");
}
BRUL_BENCHMARK(BM_OpenLocationRepair)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace location_repair_bench
