// The bill-level upkeep (ITEM_MAXBOMLEVEL kept by the BOMDEL trigger) while 10,000 bills get their lines: each
// bill uses one sub-assembly and one bought item that every bill shares, one transaction. The same inserts with
// the upkeep switched off are the raw figure.

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace bom_level_upkeep_bench {

const int kBills = bench_support::Scaled(10000);

// Makes a company where bill k has item P plus six digits, list number 1000000 + k and revision
// number 2000000 + k. WriteLines computes the same codes and numbers itself, so a change to the
// numbering here has to be made there too. No BOMDEL line is written, since those inserts are what
// is timed.
std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  dbs->Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('RAW', 'Bought', 'EA', 'P'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('SUB', 'Sub-assembly', 'EA', 'M'); "
      "WHILE (K < " + std::to_string(kBills) + ") DO BEGIN "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P' || LPAD(:K, 6, '0'), 'Product', 'EA', 'M'); "
      "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (1000000 + :K, "
      "'P' || LPAD(:K, 6, '0'), 'A', 'B'); "
      "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, COMPBATCH, PITEMCODE) VALUES (2000000 + :K, 1000000 + :K, "
      "'A', 1, 'P' || LPAD(:K, 6, '0')); K = K + 1; END END");
  return dbs;
}

void WriteLines(benchmark::State& state, bool upkeep) {
  for (auto _ : state) {
    // The clock stands still while a new company is seeded, so each iteration starts from an empty
    // BOMDEL and the same line numbers can be used again.
    bench_support::Pause(state);
    auto dbs = Seed();
    db::TDatabase& c = dbs->Company();
    if (!upkeep) c.ExecuteImmediate("UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'F'");
    db::TQuery insert;
    insert.SetDatabase(&c);
    insert.SQL =
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM) VALUES "
        "(:BOMDNO, :BOMMNO, :PITEMCODE, :CITEMCODE, 'Input', 1, :LINNO, 'S', 'EA')";
    // Prepared before the clock resumes, so the loop pays for binding and executing but not for
    // parsing the statement.
    insert.Prepare();
    bench_support::Resume(state);
    c.StartTransaction();
    for (int k = 0; k < kBills; ++k) {
      // Pads to the six digits LPAD gives in the seed: k = 42 becomes P000042. The padding length
      // is unsigned, so k has to stay below 1,000,000.
      const std::string parent = "P" + std::string(6 - std::to_string(k).size(), '0') + std::to_string(k);
      for (int line = 0; line < 2; ++line) {
        // Two numbers per bill without overlap: k = 3 takes 3000006 for SUB and 3000007 for RAW.
        insert.ParamByName("BOMDNO").Value = 3000000.0 + 2 * k + line;
        insert.ParamByName("BOMMNO").Value = 2000000.0 + k;
        insert.ParamByName("PITEMCODE").Value = parent;
        insert.ParamByName("CITEMCODE").Value = std::string(line == 0 ? "SUB" : "RAW");
        insert.ParamByName("LINNO").Value = 10.0 * (line + 1);
        insert.ExecSQL();
      }
    }
    c.Commit();
    bench_support::Pause(state);
    // Checked with the clock stopped. RAW sits directly under top-level products and SUB has no
    // lines of its own, so the upkeep must leave RAW at level 1. With the upkeep off only the line
    // count is checked.
    if (bench_support::Count(c, "SELECT COUNT(*) FROM BOMDEL") != 2.0 * kBills ||
        (upkeep && bench_support::Count(c, "SELECT ITEM_MAXBOMLEVEL FROM ITEM WHERE ITEMCODE = 'RAW'") != 1))
      state.SkipWithError("the lines or their levels are not as written");
    // The query points at the company database, so it is closed before that database goes.
    insert.Close();
    dbs.reset();
    bench_support::Resume(state);
  }
  // A rate counter is divided by the elapsed time: 20,000 lines in 4 seconds show as 5,000.
  state.counters["lines/s"] =
      benchmark::Counter(2.0 * kBills * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WriteLinesWithUpkeep(benchmark::State& state) { WriteLines(state, true); }
void BM_WriteLinesWithoutUpkeep(benchmark::State& state) { WriteLines(state, false); }

// One iteration, because each needs a whole new company; real time, so that waiting for the disk
// counts as well.
BRUL_BENCHMARK(BM_WriteLinesWithoutUpkeep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BRUL_BENCHMARK(BM_WriteLinesWithUpkeep)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace bom_level_upkeep_bench
