// Payment processing opened over 50,000 open supplier invoices: the screen built and every invoice loaded as a
// work row (goal: under 1 s on the embedded engine).

#include <memory>
#include <string>

#include "areas/purchasing/payables/supp_exp_pay.h"
#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace supp_exp_pay_bench {

const int Invoices = bench_support::Scaled(50000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('ACME', 'Active')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Invoices) +
      ") DO BEGIN INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, NETT, TAX, TOTAL, "
      "APPROAMT, AMOUNTPAID, DISCPERCENT, DISCDAYS, TAXRATIO, REF) VALUES (:I + 1, 'ACME', 'INV' || :I, "
      "DATEADD(-MOD(:I, 300) DAY TO CURRENT_DATE), DATEADD(30 - MOD(:I, 300) DAY TO CURRENT_DATE), 100, 10, 110, "
      "110, MOD(:I, 3) * 10, 2, 10, 0.0909, 'Ref ' || :I); I = I + 1; END END");
  return dbs;
}

void Release() {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeLedgerSettings();
}

void OpenPaymentProcessing(benchmark::State& state) {
  auto dbs = Seed();
  Release();
  for (auto _ : state) {
    auto* form = new purchasing::TfrmSuppExpPay();
    if (form->memExpense.RecordCount() != Invoices) state.SkipWithError("not every invoice was listed");
    form->Release();
    ui::Application().ProcessMessages();
  }
  Release();
  state.counters["invoices/s"] = benchmark::Counter(
      static_cast<double>(Invoices) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(OpenPaymentProcessing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace supp_exp_pay_bench
