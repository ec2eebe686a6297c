// The Descriptors screen over 100,000 descriptors: opened with its progress window and its whole Active
// list loaded and counted. Beside it, the engine reading the same list.

#include <string>

#include "areas/items/descriptors/descriptors.h"
#include "bench/bench_main.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "bench/company_bench_env.h"
#include "testing/db_fixture.h"

namespace descriptors_bench {

// Compares the cost of a full screen opening with that of its list statement alone. Both
// benchmarks use one company, seeded on the first call of Environment, which each makes ahead of
// its timed loop. The row counter each reports shows whether the two handled the same number of
// descriptors.
const int kDescriptors = bench_support::Scaled(100000);

// Zero-padding makes the text order of the IDs equal to their number order: K = 460 becomes
// DS-0000460, in CAT10 with Supplier 160. Every row has status 0, so the status filter of the bare
// query drops none.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kDescriptors) +
        ") DO BEGIN INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNIT, CATEGORY, SUPPLIER, DESCRIPT_STATUS) VALUES "
        "('DS-' || LPAD(:K, 7, '0'), 'Descriptor number ' || :K, 'LABOUR', 'HRS', 'CAT' || MOD(:K, 50), "
        "'Supplier ' || MOD(:K, 300), 0); K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_DescriptorsOpen(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    items::ShowDescriptorScreen({});
    items::TfrmDesc* screen = items::OpenDescriptorScreen();
    rows = screen->grdList->DataSet()->RecordCount();
    // Closing is kept out of the timing, and pending messages are run so that the next pass starts
    // from a closed screen.
    bench_support::Pause(state);
    screen->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_DescriptorsOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DescriptorsBareQuery(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    // A new query object on each pass makes preparing the statement part of the measured time.
    db::TQuery q;
    q.SetDatabase(&Environment().dbs.Company());
    q.SQL.SetText(
        "SELECT D.ID, D.DESCRIPT, D.TYPES, D.DESCRIPT_STATUS, D.CATEGORY, D.SUPPLIER FROM DESCRIPT D WHERE "
        "D.DESCRIPT_STATUS = 0 ORDER BY D.ID ASC");
    q.Open();
    rows = q.RecordCount();
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_DescriptorsBareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace descriptors_bench
