// The picking manager over 5,000 open sales orders with 20,000 stock lines to pick (four each, over 500
// items, one line in eight partly picked and stock enough for about half of the demand): a whole load, the
// list pass alone over the allocation already run (goal under 1 s), and the material allocation apart.

#include <memory>
#include <string>

#include "areas/sales/picking/picking_manager.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace picking_manager_bench {

// Seeds items, orders and lines once, then runs one shared routine, Load, in three modes that
// differ only in which screen call is timed. Each benchmark creates its own screen over the same
// database, and creating it is not timed. The list pass depends on an allocation that has already
// run on that screen's allocator, so Load runs one before the clock starts.
constexpr int kLinesPerOrder = 4;
const int kOrders = bench_support::Scaled(5000), kItems = bench_support::Scaled(500);

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE L INTEGER; DECLARE J VARCHAR(10); BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
        "WHILE (K < " + std::to_string(kItems) + ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND) VALUES ('I' || LPAD(:K, 4, '0'), 'Item ' || :K, "
        "'EA', IIF(MOD(:K, 3) = 0, 'M', 'P'), 50 * IIF(MOD(:K, 2) = 0, 1, 0) + 30); K = K + 1; END "
        "K = 0; WHILE (K < " + std::to_string(kOrders) + ") DO BEGIN J = 'SO' || LPAD(:K, 5, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, JOBNAME) VALUES (:J, 'SO', "
        "IIF(MOD(:K, 7) = 0, 'INVOICED', 'ORDERED'), 'F', 'Customer ' || MOD(:K, 300), 'Customer ' || MOD(:K, 300), "
        "'Order ' || :K); "
        "L = 0; WHILE (L < " + std::to_string(kLinesPerOrder) + ") DO BEGIN "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, DESCRIPT, QTY, ACTQTY, REQDATE) "
        "VALUES (:K * 10 + :L + 1, :J, :L + 1, 'Stock', 'Input', 'I' || LPAD(MOD(:K * 7 + :L * 131, " +
        std::to_string(kItems) + "), 4, '0'), 'Line', 2 + MOD(:K + :L, 5), IIF(MOD(:K + :L, 8) = 0, 1, 0), "
        "CURRENT_DATE + MOD(:K, 60) - 20); L = L + 1; END "
        "K = K + 1; END END");
    // This connection opens the same company database, after the seed has been written to it.
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  // Cached settings and queries are released while the connection still exists. The temporary
  // databases go last, because members are destroyed after this body.
  ~Env() {
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

Env& Environment() {
  static Env env;
  return env;
}

enum class TPass { Whole, ListOnly, AllocationOnly };

void Load(benchmark::State& state, TPass pass) {
  Environment();
  auto* screen = ui::Create<sales::TfrmPickingManager>(&ui::Application());
  screen->chkNone->SetChecked(true);
  // BuildList works from the allocation's result, so it is prepared once here, outside the timing.
  if (pass == TPass::ListOnly) screen->Allocator().AllocateMaterials(nullptr);
  for (auto _ : state) {
    if (pass == TPass::Whole) screen->LoadList();
    else if (pass == TPass::ListOnly) screen->BuildList();
    else screen->Allocator().AllocateMaterials(nullptr);
  }
  // The allocation mode times neither LoadList nor BuildList, so its counts do not measure a list
  // pass.
  state.counters["orders"] = static_cast<double>(screen->Summaries().size());
  state.counters["rows"] = screen->dxMemMaster.RecordCount();
  screen->Free();
  ui::Application().ProcessMessages();
}

void BM_PickingManagerLoad(benchmark::State& state) { Load(state, TPass::Whole); }
void BM_PickingManagerListPass(benchmark::State& state) { Load(state, TPass::ListOnly); }
void BM_PickingManagerAllocation(benchmark::State& state) { Load(state, TPass::AllocationOnly); }
BRUL_BENCHMARK(BM_PickingManagerLoad)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(BM_PickingManagerListPass)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(BM_PickingManagerAllocation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace picking_manager_bench
