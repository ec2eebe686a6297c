// Rewriting one GL account code everywhere (change of an account: chart row and assignments included) over a
// ledger of 1,000,000 GLFILE rows, 100,000 of them on that code; goal under 5 s on the embedded engine. Each
// run is rolled back so that the next finds the same rows. Beside it, the raw engine cost of the GLFILE
// update alone.

#include "areas/ledger/setup/gl_account_refs.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace gl_replace_bench {

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000000) DO BEGIN "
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
    state.PauseTiming();
    company.Rollback();
    state.ResumeTiming();
  }
}
BRUL_BENCHMARK(BM_ReplaceGLAccountOverAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawGLFileUpdate(benchmark::State& state) {
  db::TDatabase& company = Environment().dbs.Company();
  for (auto _ : state) {
    company.StartTransaction();
    company.Execute("update GLFILE set ACCOTNO = ? where ACCOTNO = ?", {std::string("4001"), std::string("4000")});
    state.PauseTiming();
    company.Rollback();
    state.ResumeTiming();
  }
}
BRUL_BENCHMARK(BM_RawGLFileUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace gl_replace_bench
