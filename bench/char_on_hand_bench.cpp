// The on-hand query of one item by location and characteristic values, over a stock ledger of 1,000,000
// rows (1,000 items of 1,000 rows, two characteristics; 300 groups an item): built from the item's characteristics, opened and
// read to the end. Beside it, the same statement text run directly.

#include <string>

#include "areas/items/chars/char_definitions.h"
#include "areas/items/chars/char_sql_builders.h"
#include "bench/bench_main.h"
#include "core/data/sql/select_builder.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace char_on_hand_bench {

// The benchmarks ask for item IT-00500, and the seed numbers items from 0, so kItems has to be
// above 500 for that item to exist.
const int kItems = bench_support::Scaled(1000);
const int kRowsPerItem = bench_support::Scaled(1000);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    // The characteristics are created first because the ITEMUDF and ITEMH rows below refer to LOT
    // and COLOUR by name.
    for (const char* name : {"LOT", "COLOUR"}) {
      items::TCharRec rec;
      rec.Name = name;
      rec.Caption = name;
      items::CreateCharacteristic(rec);
    }
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kItems) +
        ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('IT-' || LPAD(:K, 5, '0'), 'Item ' || :K); "
        "INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('IT-' || LPAD(:K, 5, '0'), 'LOT', 'F'); "
        "INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('IT-' || LPAD(:K, 5, '0'), 'COLOUR', 'F'); "
        "K = K + 1; END END");
    // K mod kItems picks the item and J = K / kItems counts the rows within it. With 1,000 items,
    // K = 7500 is row 7 of IT-00500: LOC3, quantity 3, lot L7, colour C1. As 4, 25 and 3 share no
    // factor, an item runs through 4 * 25 * 3 = 300 combinations before one repeats, so it needs
    // at least 300 rows to show them all.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE J INTEGER; BEGIN WHILE (K < " +
        std::to_string(kItems * kRowsPerItem) +
        ") DO BEGIN J = :K / " + std::to_string(kItems) +
        "; INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, CHARQTY, LOT, COLOUR) VALUES "
        "(:K, 'IT-' || LPAD(MOD(:K, " + std::to_string(kItems) + "), 5, '0'), 'LOC' || MOD(:J, 4), 'STKADJ', "
        "MOD(:J, 5) + 1, 1, 'L' || MOD(:J, 25), 'C' || MOD(:J, 3)); K = K + 1; END END");
    // Run after the load, so that the optimizer plans with the index's selectivity over the full
    // ledger.
    company.ExecuteImmediate("SET STATISTICS INDEX IX_ITEMH_ITEMCODE_ITEMLOC");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// Takes an open query and reads from the current row to the end; an empty result gives 0.
int ReadAll(db::TQuery& q) {
  int rows = 0;
  for (; !q.Eof(); q.Next()) ++rows;
  return rows;
}

// Building the statement is inside the loop, so the figure covers the builder, the open and the
// read.
void BM_ItemOnHandByChars(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    core::TSelectBuilder builder;
    items::BuildItemOnHandSql("IT-00500", builder);
    auto q = items::OpenCharQuery(builder.GetSQL());
    rows = ReadAll(*q);
  }
  state.counters["groups"] = rows;
}
BRUL_BENCHMARK(BM_ItemOnHandByChars)->Unit(benchmark::kMillisecond);

// The same statement is built once before the loop, so the gap to BM_ItemOnHandByChars is the cost
// of building it and going through OpenCharQuery.
void BM_RawItemOnHandByChars(benchmark::State& state) {
  Environment();
  core::TSelectBuilder builder;
  items::BuildItemOnHandSql("IT-00500", builder);
  const std::string sql = builder.GetSQL();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    benchmark::DoNotOptimize(ReadAll(q));
  }
}
BRUL_BENCHMARK(BM_RawItemOnHandByChars)->Unit(benchmark::kMillisecond);

}  // namespace char_on_hand_bench
