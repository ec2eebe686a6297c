// The batch cost roll-up over 10,000 bills six levels deep (each bill two manufactured components of the
// level below, a purchased one and a routing sequence), beside the engine reading the same rows; the roll-up
// again over 1,000 bills, for its cost against size (goal: ten times the bills in at most eleven times the time).

#include <algorithm>
#include <memory>
#include <string>

#include "areas/bom/rollup/bom_rollup.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace bom_rollup_bench {

constexpr int kLevels = 6;
const int kBills = bench_support::Scaled(10000, kLevels);

struct Env {
  testing_support::TempDatabases dbs;
  explicit Env(int bills) {
    const int perLevel = (bills + kLevels - 1) / kLevels;
    db::TDatabase& company = dbs.Company();
    company.Execute("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) VALUES (1, 30, 12)");
    company.Execute("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('WELD')");
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, COST) VALUES ('RAW', 'Raw', 'P', 2)");
    const std::string n = std::to_string(bills), per = std::to_string(perLevel);
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE C INTEGER; BEGIN "
        // The levels are known here; kept by the bill trigger, each line of the bought item used by every
        // bill would read all the lines using it before, 10,000 times over.
        "UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'F'; "
        "UPDATE ITEM SET ITEM_MAXBOMLEVEL = " + std::to_string(kLevels) + " WHERE ITEMCODE = 'RAW'; "
        "WHILE (K < " + n + ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, STDCOSTQTY, ITEM_MAXBOMLEVEL) VALUES ('M' || LPAD(:K, 6, '0'), "
        "'Made', 'M', 10, :K / " + per + "); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (1000000 + :K, 'M' || LPAD(:K, 6, '0'), 'A'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, COMPBATCH, PITEMCODE) VALUES (2000000 + :K, 1000000 + :K, "
        "'A', 2, 'M' || LPAD(:K, 6, '0')); "
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, SETUPHOURS, UTILIZATION, PARTSHOUR) VALUES "
        "(3000000 + :K, 2000000 + :K, '10', 'WELD', 1, 1, 4); "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, SCRPERCE) VALUES "
        "(4000000 + 3 * :K, 2000000 + :K, 'M' || LPAD(:K, 6, '0'), 'RAW', 'S', 'Input', 1, 3, 5); "
        "C = :K + " + per + "; IF (C < " + n + ") THEN "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
        "(4000001 + 3 * :K, 2000000 + :K, 'M' || LPAD(:K, 6, '0'), 'M' || LPAD(:C, 6, '0'), 'S', 'Input', 2, 1); "
        "C = :K + " + per + " + 1; IF (C < " + n + " AND MOD(:C, " + per + ") <> 0) THEN "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
        "(4000002 + 3 * :K, 2000000 + :K, 'M' || LPAD(:K, 6, '0'), 'M' || LPAD(:C, 6, '0'), 'S', 'Input', 3, 2); "
        "K = K + 1; END "
        "UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'T'; END");
    for (const char* index : {"IDX_PK_ITEM", "PK_BOMLIST", "IX_BOMLIST_PITEMCODE", "PK_BOMMASTER", "FK_BOMMASTER_BOMLNO",
                              "IX_BOMMASTER_METHOD", "PK_BOMDEL", "IX_BOMDEL_BOMMNO", "IX_BOMSTAGES_BOMMNO",
                              "IX_ITEMCOST_ITEMCODE"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
  }
};

// The company of `bills` bills, made anew when another size is asked for.
std::unique_ptr<Env> env;
int envBills = 0;

Env& Environment(int bills = kBills) {
  if (!env || envBills != bills) {
    env.reset();
    env = std::make_unique<Env>(bills);
    envBills = bills;
  }
  return *env;
}

void Rollup(benchmark::State& state, int bills) {
  Environment(bills);
  for (auto _ : state) bom::RunBatchRollup();
  db::TQuery q;
  q.SQL = "SELECT COUNT(*) FROM ITEMCOST";
  q.Open();
  state.counters["itemcost_rows"] = q.Fields(0).AsFloat();
  q.Close();
}

void BM_BatchRollup(benchmark::State& state) { Rollup(state, kBills); }
BRUL_BENCHMARK(BM_BatchRollup)->Unit(benchmark::kMillisecond);

// The engine alone reading the rows the roll-up reads: lines, sequences and items.
void BM_RawReadOfTheStructure(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    double sum = 0;
    for (const char* sql :
         {"SELECT BOMMNO, CITEMCODE, INVTYPE, INOUT, FIXORVAR, USAGE, SCRPERCE FROM BOMDEL",
          "SELECT BOMMNO, STAGE, WORKCENTERNAME, ISOUTSIDE, SETUPHOURS, UTILIZATION, PARTSHOUR, COST FROM BOMSTAGES",
          "SELECT ITEMCODE, MORP, COST, STDCOSTQTY FROM ITEM"}) {
      db::TQuery q;
      q.SQL = sql;
      q.Open();
      for (; !q.Eof(); q.Next()) sum += 1;
      q.Close();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BRUL_BENCHMARK(BM_RawReadOfTheStructure)->Unit(benchmark::kMillisecond);

// A tenth of the bills, run last so that the full company is made once.
void BM_BatchRollupTenth(benchmark::State& state) { Rollup(state, std::max(kLevels, kBills / 10)); }
BRUL_BENCHMARK(BM_BatchRollupTenth)->Unit(benchmark::kMillisecond);

BRUL_BENCH_AT_END([] { env.reset(); });

}  // namespace bom_rollup_bench
