// The GL account lookup over a chart of 100,000 accounts, as a screen opens it: the lookup is created and
// shows its first page (the COUNT a full page asks for follows once the page is up), with the company's page
// size and with a page of 100. Beside them, the raw engine cost of the same first page. Counters: rows on the
// page and the statements the lookup sent.

#include <string>

#include "bench/bench_main.h"
#include "bench/lookup_bench_support.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/account_lookups.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace account_lookup_bench {

// GLSTRUCTURE: accounts 1000000 to 1099999, of the six account types in turn.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(100000)) +
        ") DO BEGIN "
        "INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE, ACCT_CLASS, ACCT_GROUP) VALUES "
        "(1000000 + :I, 'Account number ' || :I, DECODE(MOD(:I, 6), 0, 'Assets', 1, 'Liabilities', 2, 'Equity', "
        "3, 'Income', 4, 'Cost of Sales', 'Expenses'), 'Class ' || MOD(:I, 10), 'Group ' || MOD(:I, 100)); "
        "I = I + 1; END END");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void OpenFirstPage(benchmark::State& state, int pageSize, bool withTotal, const std::string& type) {
  Environment();
  bench_support::OpenFirstPage<coreui::TFrmPopDrpGLCodeLook>(state, pageSize, withTotal,
                                                            [&](coreui::TFrmPopDrpGLCodeLook& lookup) {
                                                              if (!type.empty()) lookup.SetAccountType(type);
                                                            });
}

void BM_GLLookupFirstPageShown(benchmark::State& state) { OpenFirstPage(state, 0, false, ""); }
BRUL_BENCHMARK(BM_GLLookupFirstPageShown)->Unit(benchmark::kMillisecond);

void BM_GLLookupFirstPageWithTotal(benchmark::State& state) { OpenFirstPage(state, 0, true, ""); }
BRUL_BENCHMARK(BM_GLLookupFirstPageWithTotal)->Unit(benchmark::kMillisecond);

void BM_GLLookupFirstPageOf100Shown(benchmark::State& state) { OpenFirstPage(state, 100, false, ""); }
BRUL_BENCHMARK(BM_GLLookupFirstPageOf100Shown)->Unit(benchmark::kMillisecond);

void BM_GLLookupExpensesFirstPageWithTotal(benchmark::State& state) { OpenFirstPage(state, 0, true, "E"); }
BRUL_BENCHMARK(BM_GLLookupExpensesFirstPageWithTotal)->Unit(benchmark::kMillisecond);

// The raw engine: the same first page of 20000 rows read to its end.
void BM_RawGLFirstPage(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = "SELECT FIRST 20000 SKIP 0 G.FULL_ACCOUNT, G.DESCRIPTION, G.ACCT_TYPE, G.ACCT_CLASS, G.ACCT_GROUP "
            "FROM GLSTRUCTURE G ORDER BY G.FULL_ACCOUNT";
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
  }
}
BRUL_BENCHMARK(BM_RawGLFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace account_lookup_bench
