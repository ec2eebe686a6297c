// The invoice of an order of 1,000 picked lines as the order form creates it: the "Invoice Selection" rows
// filled from the order's lines, then the order customer's invoice loaded with the row's totals and saved
// (goal: under 1 s on the embedded engine).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "areas/sales/orderform/actual_invoice.h"
#include "bench/count_rows.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace {

constexpr int Lines = 1000;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  for (const char* sql : {
           "INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 100000)",
           "INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2099-12-31')",
           "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')",
           "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('SO', 'Sales Orders', 'Actual Qty')",
           "INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('Acme', '30 days', 30, 'F')",
           "INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX) VALUES ('GST', 10, 'F')",
           "INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME, SCUSTNAME, FCURRENCY, CURRATE) VALUES ('SO1', 'SO', 'Acme', "
           "'Acme', 'USD', 1)",
           "INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPPED) VALUES (1, 'SO1', 'F')",
       })
    company.ExecuteImmediate(sql);
  // Half the lines name the order's customer as billing customer, half name none.
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Lines) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('ITEM-' || :I, 'Bench item'); "
                           "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, UNIT, QTY, "
                           "ACTQTY, INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, TAX, FXTAX, POTAX, TAXACTC, BILLCUST) "
                           "VALUES (1000 + :I, 'SO1', :I, 'Stock', 'Stock', 'ITEM-' || :I, 'Bench item', 'EA', 10, 4, "
                           "0, 2.5, 2.5, 1, 2.5, 2.5, 0, 'GST', IIF(MOD(:I, 2) = 0, 'Acme', NULL)); I = I + 1; END END");
  return dbs;
}

using bench_support::Count;

void CreateOrderInvoice(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dbs = Seed();
    core::FreeDecimalSettings();
    state.ResumeTiming();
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
    state.PauseTiming();
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM INVDETL") != Lines) state.SkipWithError("lines are missing");
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    state.ResumeTiming();
  }
  state.counters["lines/s"] =
      benchmark::Counter(Lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(CreateOrderInvoice)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
