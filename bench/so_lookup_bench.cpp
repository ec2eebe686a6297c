// The sales-order lookup over 1,000,000 orders of 1,000 customers, as the new-order dialog opens it: the lookup
// is created and shows its first page of 500 with the statuses a pop-up ticks, alone and restricted to one
// customer. Counters: rows on the page and the statements the lookup sent.

#include <string>

#include "bench/bench_main.h"
#include "bench/lookup_bench_support.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/so_lookups.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace so_lookup_bench {

// JOBS: orders SO0000000 to SO0999999 of the types SO and SO2, the statuses in turn (a quote every tenth).
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    auto& db = dbs.Company();
    db.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    db.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO2', 'Sales Orders')");
    db.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
        "INSERT INTO CUST (CUSTNAME) VALUES ('CUSTOMER ' || LPAD(:I, 4, '0')); I = I + 1; END END");
    db.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(1000000)) +
        ") DO BEGIN "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME, CUSTNAME, PONUMBER, JOBNAME) VALUES "
        "('SO' || LPAD(:I, 7, '0'), IIF(MOD(:I, 2) = 0, 'SO', 'SO2'), DECODE(MOD(:I, 4), 0, 'ORDERED', 1, "
        "'INVOICED', 2, 'FINISHED', 'CLOSED'), IIF(MOD(:I, 10) = 0, 'T', 'F'), 'CUSTOMER ' || LPAD(MOD(:I, 1000), 4, "
        "'0'), 'CUSTOMER ' || LPAD(MOD(:I, 1000), 4, '0'), 'PO' || :I, 'Order ' || :I); I = I + 1; END END");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void OpenFirstPage(benchmark::State& state, const std::string& customer) {
  Environment();
  bench_support::OpenFirstPage<coreui::TFrmPopDrpSOLook>(state, 0, false, [&](coreui::TFrmPopDrpSOLook& lookup) {
    lookup.chkOrdered->SetChecked(true);
    lookup.chkInvoiced->SetChecked(true);
    lookup.chkFinished->SetChecked(true);
    if (!customer.empty()) {
      lookup.SetCustomer(customer);
      lookup.SetCustomerFilter(true);
    }
  });
}

void BM_SOLookupFirstPageShown(benchmark::State& state) { OpenFirstPage(state, ""); }
BRUL_BENCHMARK(BM_SOLookupFirstPageShown)->Unit(benchmark::kMillisecond);

void BM_SOLookupOneCustomerFirstPageShown(benchmark::State& state) { OpenFirstPage(state, "CUSTOMER 0421"); }
BRUL_BENCHMARK(BM_SOLookupOneCustomerFirstPageShown)->Unit(benchmark::kMillisecond);

}  // namespace so_lookup_bench
