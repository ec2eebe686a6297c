// The invoice of an order of 1,000 picked lines as the order form creates it: the "Invoice Selection" rows
// filled from the order's lines, then the order customer's invoice loaded with the row's totals and saved
// (goal: under 1 s on the embedded engine).

#include <memory>
#include <string>

#include "areas/sales/orderform/actual_invoice.h"
#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "bench/invoice_order_seed.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace order_invoice_bench {

const int Lines = bench_support::Scaled(1000);

// Half the lines name the order's customer as billing customer, half name none.
std::unique_ptr<testing_support::TempDatabases> Seed() {
  return bench_support::SeedInvoiceOrder(Lines, "IIF(MOD(:I, 2) = 0, 'Acme', NULL)");
}

using bench_support::Count;

void CreateOrderInvoice(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    bench_support::Resume(state);
    {
      sales::TfrmActualInvoice dialog;
      dialog.FormCreate("SO1");
      db::TMemData& row = dialog.dxMemActualInvoice_;
      row.First();
      core::TSalesInvoice invoice;
      invoice.LoadOrderInvoice("SO1", row.FieldByName("BILLCUST").AsString(), base::Date());
      invoice.Amount = core::RoundTo2Decimals(row.FieldByName("TOTAL").AsFloat());
      invoice.Tax = core::RoundTo2Decimals(row.FieldByName("TAX").AsFloat());
      invoice.Nett = core::RoundTo2Decimals(row.FieldByName("AMOUNT").AsFloat());
      invoice.Save();
    }
    bench_support::Pause(state);
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM INVDETL") != Lines) state.SkipWithError("lines are missing");
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(Lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(CreateOrderInvoice)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace order_invoice_bench
