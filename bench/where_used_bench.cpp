// The where-used inquiry of a purchased part that 2,000 bills use, in 334 chains six bills deep: the
// direct uses, the paths and the tree filled, beside the engine reading the rows of the explosion alone.

#include <chrono>
#include <string>

#include "areas/bom/usage/where_used_bom.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace where_used_bench {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kLevels = 6;
const int kBills = bench_support::Scaled(2000, kLevels), kChains = (kBills + kLevels - 1) / kLevels;

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS) VALUES ('RAW', 'Raw', 'EA', 'P', 'Active')");
    // Bill K sits at level K / chains + 1 of chain K mod chains; the first level uses RAW, every other
    // level the bill of its chain one level down.
    const std::string n = std::to_string(kBills), chains = std::to_string(kChains);
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE C VARCHAR(30); BEGIN WHILE (K < " + n +
        ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS) VALUES ('M' || LPAD(:K, 6, '0'), 'Made ' || :K, "
        "'EA', 'M', 'Active'); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (1000000 + :K, "
        "'M' || LPAD(:K, 6, '0'), 'Bill', 'A', 'B'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE) VALUES (2000000 + :K, "
        "1000000 + :K, 'A', 'C', 1, 'M' || LPAD(:K, 6, '0')); "
        "IF (K < " + chains + ") THEN C = 'RAW'; ELSE C = 'M' || LPAD(:K - " + chains + ", 6, '0'); "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, DESCRIPT) "
        "VALUES (3000000 + :K, 2000000 + :K, 'M' || LPAD(:K, 6, '0'), 'A', :C, 'S', 'Input', 10, 1, 'Line'); "
        "K = K + 1; END END");
    for (const char* index : {"IDX_PK_ITEM", "PK_BOMLIST", "IX_BOMLIST_PITEMCODE", "PK_BOMMASTER", "FK_BOMMASTER_BOMLNO",
                              "IX_BOMMASTER_METHOD", "PK_BOMDEL", "IX_BOMDEL_BOMMNO"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_WhereUsedThreeViews(benchmark::State& state) {
  Environment();
  ui::TOwned<bom::TFrmWhereUsedBom> form(ui::Create<bom::TFrmWhereUsedBom>(nullptr));
  form->SetIsItem(true);
  int rows = 0, paths = 0, nodes = 0, runs = 0;
  double directMs = 0, pathsMs = 0, treeMs = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    form->CloseQueries();
    form->FraWhereUsed->ClearTree();
    form->pgcWhereUsed->SetActivePage(form->tbsOneLevel);
    bench_support::Resume(state);
    auto t0 = Clock::now();
    form->SetComponent("RAW");
    auto t1 = Clock::now();
    directMs += Ms(t1 - t0);
    for (ui::TTabSheet* page : {form->tbsMultiLevel, form->tbsTreeView}) {
      form->pgcWhereUsed->SetActivePage(page);
      form->PageChanged();
      const auto t2 = Clock::now();
      (page == form->tbsTreeView ? treeMs : pathsMs) += Ms(t2 - t1);
      t1 = t2;
    }
    ++runs;
    rows = form->qryBomChildLevels.RecordCount();
    paths = form->dxMultiLevelView.RecordCount();
    nodes = form->FraWhereUsed->TreeView()->Count();
  }
  state.counters["explosion_rows"] = rows;
  state.counters["paths"] = paths;
  state.counters["tree_nodes"] = nodes;
  state.counters["direct_uses"] = form->dxOneLevel.RecordCount();
  if (auto* access = dynamic_cast<bom::TWhereUsedSqlAccess*>(form->FraWhereUsed->AccessObject())) {
    state.counters["tree_statements"] = static_cast<double>(access->StatementsRun()) / runs;
    state.counters["tree_sets_read_at_once"] = access->CachedSets();
  }
  // Where the time goes: the explosion with the direct uses, the paths, the tree.
  state.counters["direct_ms"] = directMs / runs;
  state.counters["paths_ms"] = pathsMs / runs;
  state.counters["tree_ms"] = treeMs / runs;
}
BRUL_BENCHMARK(BM_WhereUsedThreeViews)->Unit(benchmark::kMillisecond);

// The engine alone: the explosion read to its end, every column.
void BM_RawExplosion(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = "SELECT * FROM SP_BOM_CHILD_LEVEL('RAW', 1, 1)";
    q.Open();
    double sum = 0;
    for (; !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) sum += static_cast<double>(q.Fields(i).AsString().size());
    benchmark::DoNotOptimize(sum);
    q.Close();
  }
}
BRUL_BENCHMARK(BM_RawExplosion)->Unit(benchmark::kMillisecond);

// The engine alone: the bills of the 2,001 item codes on the paths, joined to the explosion as the tree's
// root reads them, read to the end.
void BM_RawBillsOfThePaths(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL =
        "SELECT BOMLIST.BOMLNO, BOMLIST.PITEMCODE FROM (SELECT DISTINCT CASE S.K WHEN 0 THEN BCL.PITEMCODE ELSE "
        "BCL.CITEMCODE END CODE FROM SP_BOM_CHILD_LEVEL('RAW', 1, NULL) BCL CROSS JOIN (SELECT 0 K FROM RDB$DATABASE "
        "UNION ALL SELECT 1 K FROM RDB$DATABASE) S) P JOIN BOMLIST ON (BOMLIST.PITEMCODE = P.CODE)";
    q.Open();
    int rows = 0;
    for (; !q.Eof(); q.Next()) ++rows;
    benchmark::DoNotOptimize(rows);
    q.Close();
  }
}
BRUL_BENCHMARK(BM_RawBillsOfThePaths)->Unit(benchmark::kMillisecond);

}  // namespace where_used_bench
