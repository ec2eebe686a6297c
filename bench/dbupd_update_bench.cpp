// A company database of build 768 with 1,000,000 stock-history rows (their indexes not yet made) and 200,000
// ledger transactions of the old shape, brought to today's build by the shipped update script, as bruldbupd
// /SYNCCOMPANY does it (goal: under 5 minutes).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/sql_tags.h"
#include "apps/bruldbupd/tests/old_shape.h"
#include "apps/bruldbupd/tests/upgrade_test_host.h"
#include "bench/bench_main.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace dbupd_update_bench {

// Measures one whole run of the update script over a company that is built anew for it. OldCompany
// reshapes a temporary database to the old form and fills it by two server-side blocks. The
// benchmark then loads the script into a tag manager, gives it a host on that database and runs
// the update. Only UpdateDatabase is timed: building, row counts and teardown fall between Pause
// and Resume.
const int kHistory = bench_support::Scaled(1000000), kLedger = bench_support::Scaled(200000);

// The script with its generated tag of procedures and views lies in the build beside this program's folder.
std::string ShippedScript() {
  // Goes from the running program up to the build root: a program at build/bench/x gives
  // build/bench, then build. The link /proc/self/exe makes this independent of the working
  // directory, but exists on Linux only.
  const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  return (build / "apps/bruldbupd/DBUpdate.txt").string();
}

double Count(db::TDatabase& database, const std::string& table) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL = "SELECT COUNT(*) FROM " + table;
  q.Open();
  return q.Fields(0).AsFloat();
}

std::unique_ptr<testing_support::TempDatabases> OldCompany() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  dbupd_testing::Reshape(
      company,
      [] {
        auto shape = dbupd_testing::OldShapeTables();
        // These drops end the list of shape statements, which is handed over before the rows below
        // are inserted.
        for (const char* index : {"IX_ITEMH_ITEMCODE_ITEMLOC", "IX_ITEMH_ITEMH_JOBNO", "IX_ITEMH_ITEMLOC",
                                  "IX_ITEMH_UNIQFORREC"})
          shape.push_back(std::string("DROP INDEX ") + index);
        return shape;
      }(),
      "768");
  // Integer division and MOD spread the rows: I = 12 gives ITEM-12 at LOC5, reference PO1 and job
  // J12. Ten rows in a row share a UNIQFORREC, and two rows of three have no job.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kHistory) +
      ") DO BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE, UNIQFORREC, "
      "USERNAME, QTYONHAND, AVGCOST, ITEMH_JOBNO) VALUES (:I + 1, 'ITEM-' || MOD(:I, 5000), 'LOC' || MOD(:I, 7), "
      "'Receipt', DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2024-01-01 08:00:00'), 5, 2.5, 'PO' || (:I / 10), "
      ":I / 10, 'ANN', 100, 2.5, IIF(MOD(:I, 3) = 0, 'J' || MOD(:I, 900), NULL)); I = I + 1; END END");
  // Rows come in balancing pairs: I = 8 and 9 share INV-4, with 125.5 on 4000 and -125.5 on 1100.
  // Every fourth row has a LEDPOSTUID, here 2 for I = 8; the others hold NULL.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kLedger) +
      ") DO BEGIN INSERT INTO LEDGERTRANS (UNIID, TRDATE, SOURCE, REFNO, FULL_ACCOUNT, AMOUNT, GLSTATUS, LEDPOSTUID) "
      "VALUES (:I + 1, DATEADD(MOD(:I, 700) DAY TO TIMESTAMP '2024-01-01 00:00:00'), IIF(MOD(:I, 2) = 0, 'Invoice', "
      "'Receipt'), 'INV-' || (:I / 2), IIF(MOD(:I, 2) = 0, '4000', '1100'), IIF(MOD(:I, 2) = 0, 125.5, -125.5), "
      "'Open', IIF(MOD(:I, 4) = 0, :I / 4, NULL)); I = I + 1; END END");
  return dbs;
}

void BM_UpdateFromBuild768(benchmark::State& state) {
  const std::string script = ShippedScript();
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = OldCompany();
    dbupd::SetLogFolder(dbs->Folder());
    dbupd_testing::TTestHost host(dbs->Company(), dbs->CompanyPath());
    dbupd::TSQLTagMgr mgr;
    mgr.LoadFromFile(script);
    mgr.Host = &host;
    bench_support::Resume(state);
    const bool ok = mgr.UpdateDatabase(768, &dbs->Company());
    bench_support::Pause(state);
    // The counts guard against a fast run that lost data; they are reached only when the script
    // itself reported no error.
    if (!ok || mgr.ErrorCount != 0)
      state.SkipWithError("the update failed: see DBUpdLog.txt");
    else if (Count(dbs->Company(), "ITEMH") != kHistory || Count(dbs->Company(), "LEDGERTRANS") != kLedger)
      state.SkipWithError("rows lost in the update");
    // The log folder lies with the temporary databases, so logging is turned away from it before
    // they go.
    dbupd::SetLogFolder({});
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["rows"] = kHistory + kLedger;
}

BRUL_BENCHMARK(BM_UpdateFromBuild768)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace dbupd_update_bench
