// Rewriting one GL account code everywhere (change of an account: chart row and assignments included) over a
// ledger of 1,000,000 GLFILE rows, 100,000 of them on that code; goal under 5 s on the embedded engine. Each
// run is rolled back so that the next finds the same rows. Beside it, the raw engine cost of the GLFILE
// update alone. And the conversion's list mode: 500 of 1,000 accounts changed over 1,000,000 rows (500,000 of
// them rewritten), goal at least 20,000 rows rewritten a second.

#include "areas/ledger/setup/gl_account_refs.h"
#include "bench/bench_main.h"
#include <string>

#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace gl_replace_bench {

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(1000000)) +
        ") DO BEGIN "
        "INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT) VALUES "
        "(:I, IIF(MOD(:I, 10) = 0, '4000', 5000 + MOD(:I, 97)), 1, 0); I = I + 1; END END");
    dbs.Company().ExecuteImmediate(
        "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE, ACCT_CLASS) VALUES ('4000', 'Income', 'Sales')");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_ReplaceGLAccountOverAMillionRows(benchmark::State& state) {
  db::TDatabase& company = Environment().dbs.Company();
  for (auto _ : state) {
    company.StartTransaction();
    ledger::ReplaceGLAccount(true, true, "4001", "4000");
    bench_support::Pause(state);
    company.Rollback();
    bench_support::Resume(state);
  }
}
BRUL_BENCHMARK(BM_ReplaceGLAccountOverAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawGLFileUpdate(benchmark::State& state) {
  db::TDatabase& company = Environment().dbs.Company();
  for (auto _ : state) {
    company.StartTransaction();
    company.Execute("update GLFILE set ACCOTNO = ? where ACCOTNO = ?", {std::string("4001"), std::string("4000")});
    bench_support::Pause(state);
    company.Rollback();
    bench_support::Resume(state);
  }
}
BRUL_BENCHMARK(BM_RawGLFileUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ListEnv {
  testing_support::TempDatabases dbs;
  ledger::TGLChangeList changes;
  ListEnv() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(1000000)) +
        ") DO BEGIN "
        "INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT) VALUES "
        "(:I, 'A' || LPAD(MOD(:I, 1000), 4, '0'), 1, 0); I = I + 1; END END");
    dbs.Company().ExecuteImmediate("SET STATISTICS INDEX IX_GLFILE_ACCOTNO");
    // Every second account moves to a new code; a chain (A0000 to A0002, A0002 to A0004...) as a conversion
    // may hold.
    for (int a = 0; a < 1000; a += 2) {
      auto code = [](int n) {
        std::string digits = std::to_string(n);
        return "A" + std::string(4 - digits.size(), '0') + digits;
      };
      changes.Entries.push_back({code(a), a + 2 < 1000 ? code(a + 2) : "B0000"});
    }
  }
};

ListEnv& ListEnvironment() {
  static ListEnv env;
  return env;
}

void BM_ReplaceGLAccountListOf500(benchmark::State& state) {
  ListEnv& env = ListEnvironment();
  db::TDatabase& company = env.dbs.Company();
  // Each table's count restarts at its step; the by-value tables count rows rewritten (only GLFILE has rows).
  int64_t total = 0, current = 0;
  env.changes.OnCount = [&current](int64_t n) { current = n; };
  env.changes.OnStep = [&](const std::string&) {
    total += current;
    current = 0;
  };
  int64_t rewritten = 0;
  for (auto _ : state) {
    total = current = 0;
    company.StartTransaction();
    ledger::ReplaceGLAccount(false, false, "", "", true, &env.changes);
    bench_support::Pause(state);
    rewritten = total + current;
    company.Rollback();
    bench_support::Resume(state);
  }
  state.counters["rows"] = static_cast<double>(rewritten);
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rewritten) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BRUL_BENCHMARK(BM_ReplaceGLAccountListOf500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace gl_replace_bench
