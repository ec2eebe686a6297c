// The bill-of-material module over a large company: the bill list counted and its first page loaded over
// 100,000 bills, and one revision of 1,000 components loaded into memory.

#include <string>

#include "areas/bom/editor/dm_bom.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace bom_module_bench {

constexpr int kPageSize = 100;
const int kBills = bench_support::Scaled(100000), kComponents = bench_support::Scaled(1000);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kBills) +
        ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P' || LPAD(:K, 7, '0'), 'Product ' || :K, "
        "'EA', 'M'); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (1000000 + :K, "
        "'P' || LPAD(:K, 7, '0'), 'Bill ' || :K, 'A', 'B'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES "
        "(2000000 + :K, 1000000 + :K, 'A', 'C', 1, 'P' || LPAD(:K, 7, '0')); K = K + 1; END END");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kComponents) +
        ") DO BEGIN INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO, USAGE) "
        "VALUES (3000000 + :K, 2000000, 'P0000000', 'A', 'P' || LPAD(:K + 1, 7, '0'), 'Input', 10 * :K, 1); "
        "K = K + 1; END END");
    // A database in use has its index statistics kept up to date; without them the list sorts every bill.
    for (const char* index : {"IDX_PK_ITEM", "PK_BOMLIST", "IX_BOMLIST_PITEMCODE", "PK_BOMMASTER", "FK_BOMMASTER_BOMLNO",
                              "IX_BOMMASTER_METHOD", "PK_BOMDEL", "IX_BOMDEL_BOMMNO"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_BomListFirstPage(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    bom::TDmBom dm;
    dm.SetPageSize(kPageSize);
    dm.ActivateLevel(bom::TBomLevel::blBom);
    rows = dm.LoadedBoms();
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_BomListFirstPage)->Unit(benchmark::kMillisecond);

void BM_RevisionOfThousandComponents(benchmark::State& state) {
  Environment();
  bom::TDmBom dm;
  dm.SetPageSize(kPageSize);
  dm.OpenBoms();
  int rows = 0;
  for (auto _ : state) {
    dm.DeactivateLevel(bom::TBomLevel::blComponent);
    dm.ActivateLevel(bom::TBomLevel::blComponent);
    rows = dm.LevelRecordCount(bom::TBomLevel::blComponent);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RevisionOfThousandComponents)->Unit(benchmark::kMillisecond);

// The engine alone: the same count, and the same page statement opened and read.
void BM_RawBomListStatements(benchmark::State& state) {
  Environment();
  bom::TDmBom dm;
  dm.SetPageSize(kPageSize);
  const std::string count = dm.BuildBomCountSql(), list = dm.BuildBomListSql();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = state.range(0) == 0 ? count : list;
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
  }
}
BRUL_BENCHMARK(BM_RawBomListStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace bom_module_bench
