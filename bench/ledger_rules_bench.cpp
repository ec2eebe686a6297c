// The two rules every posted row asks: the GL transaction-date rule (the database procedure, prepared once
// and bound per call) and the tax code of a sales line (a stock line under the tax group matrix, the
// longest road of the decision). 100,000 calls each; goal under 2 s each on the embedded engine. Beside them,
// the raw engine cost of the same statements.

#include <functional>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace ledger_rules_bench {

// Each benchmark's calls of the rule in one iteration.
const int kCalls = bench_support::Scaled(100000);

// The rows both rules read, seeded once and shared by the rule benchmarks and the raw loops, so
// both sides measure the same data.
struct Env {
  testing_support::TempDatabases dbs;
  base::TDateTime today;
  Env() {
    db::TDatabase& c = dbs.Company();
    // Kept for the whole run: the seeded ranges and the dates asked later all count from this one
    // value, so they stay in step even if the server's date changes meanwhile.
    today = core::GetServerDate();
    // The period reaches 400 days either side of today, while the benchmarks ask for dates at most
    // 199 days back, so each of them falls inside it.
    c.Execute("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values ('200701', '01', "
              "'2007', ?, ?)",
              {today - 400, today + 400});
    c.Execute("insert into FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) values (1, ?, 30)", {today - 300});
    // GST is the code the line, the item and the defaults carry; only the TAXTABLE row below leads
    // to MTX. An answer of MTX therefore shows that the matrix decided.
    c.Execute("insert into TAXACT (TAXACTC, NONTAX, TAXSHIP) values ('GST', 'F', 'F')");
    c.Execute("insert into TAXACT (TAXACTC, NONTAX, TAXSHIP) values ('MTX', 'F', 'F')");
    c.Execute("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (1, 'GST', 'STATE', 15, 1)");
    c.Execute("insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (2, 'MTX', 'STATE', 5, 1)");
    c.Execute("update SETUP set DEFJTAC = 'GST', DEFETAC = 'GST', NONTAXSHIPTAXCODE = 'GST'");
    // The matrix needs TAXMATRIX 'T' and a filled TAXGRP on both the customer and the item. ACME
    // gives CG, BOLT gives IG, and the pair CG and IG finds ACTCODE MTX. Clearing one flag or
    // group would end the longest road early.
    c.Execute("insert into CUST (CUSTNAME, TAXMATRIX, TAXGRP) values ('ACME', 'T', 'CG')");
    c.Execute("insert into ITEM (ITEMCODE, TAXCODE, TAXMATRIX, TAXGRP) values ('BOLT', 'GST', 'T', 'IG')");
    c.Execute("insert into TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) values (1, 'CG', 'IG', 'MTX')");
  }
};

// Built on the first call. Each benchmark calls it ahead of its timed loop, so the seeding is not
// measured.
Env& Environment() {
  static Env env;
  return env;
}

void BM_GlTrxnDateRule(benchmark::State& state) {
  Env& env = Environment();
  int allowed = 0;
  // The dates run backwards in a cycle: i = 0 asks for today, i = 199 for today - 199, i = 200 for
  // today again. A result of 0 counts as allowed.
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) allowed += core::IsGlTrxnDateValid(false, env.today - (i % 200)) == 0;
  if (allowed == 0) state.SkipWithError("no date allowed");
  state.counters["calls"] = kCalls;
}
BRUL_BENCHMARK(BM_GlTrxnDateRule)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SalesLineTaxDecision(benchmark::State& state) {
  Environment();
  core::TTaxInfo info;
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) core::TTaxObj::GetSalesLineTaxInfo("ACME", "GST", info, core::tlkStock, "BOLT");
  // info is overwritten by each call, so this looks at the last one; all calls pass the same
  // arguments.
  if (info.Code != "MTX") state.SkipWithError("the matrix code was not chosen");
  state.counters["calls"] = kCalls;
}
BRUL_BENCHMARK(BM_SalesLineTaxDecision)->Unit(benchmark::kMillisecond)->Iterations(1);

// The raw engine: the same statements, prepared once, bound, opened, read and closed per call.
void RawLoop(benchmark::State& state, const std::vector<std::string>& statements,
             const std::function<void(std::vector<db::TQuery>&, int)>& bind) {
  Environment();
  // The queries keep the order of the statements, and the bind callbacks rely on it when they
  // address q[0] and q[1].
  std::vector<db::TQuery> queries(statements.size());
  for (size_t i = 0; i < statements.size(); ++i) {
    queries[i].SQL = statements[i];
    queries[i].Prepare();
  }
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) {
      // Parameters are set while the queries are closed: the previous round closed each one after
      // reading at most its first field.
      bind(queries, i);
      for (db::TQuery& q : queries) {
        q.Open();
        if (!q.Eof()) benchmark::DoNotOptimize(q.Fields(0).AsString());
        q.Close();
      }
    }
  state.counters["calls"] = kCalls;
}

void BM_RawGlTrxnDateRule(benchmark::State& state) {
  const base::TDateTime today = Environment().today;
  RawLoop(state, {"select ERROR_CODE from SP_GL_TRXNDATE_VALID(:A_DATE)"},
          [today](std::vector<db::TQuery>& q, int i) { q[0].ParamByName("A_DATE").SetAsDate(today - (i % 200)); });
}
BRUL_BENCHMARK(BM_RawGlTrxnDateRule)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RawSalesLineStatements(benchmark::State& state) {
  // One call opens both statements. In the second, a customer or item without the flag or group
  // makes its subselect null, and a comparison with null matches no row.
  RawLoop(state,
          {"select CODETAXRATE, NONTAX, TAXSHIP from TAXACT where TAXACTC = :CODE",
           "select T.ACTCODE, A.CODETAXRATE, A.NONTAX, A.TAXSHIP, A.TAXACTC from TAXTABLE T left join TAXACT A on "
           "A.TAXACTC = T.ACTCODE where T.COMPGRP = (select C.TAXGRP from CUST C where C.CUSTNAME = :NAME and "
           "C.TAXMATRIX = 'T' and C.TAXGRP <> '') and T.ITEMGRP = (select L.TAXGRP from ITEM L where L.ITEMCODE = "
           ":LINECODE and L.TAXMATRIX = 'T' and L.TAXGRP <> '')"},
          [](std::vector<db::TQuery>& q, int) {
            q[0].ParamByName("CODE").SetAsString("GST");
            q[1].ParamByName("NAME").SetAsString("ACME");
            q[1].ParamByName("LINECODE").SetAsString("BOLT");
          });
}
BRUL_BENCHMARK(BM_RawSalesLineStatements)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace ledger_rules_bench
