// The foreign price-level view of "Selling Prices Data View" over 100,000 price rows of 20,000 items, and the
// quotes detail over 20,000 open quotes of 10 lines (200,000 quote lines), each through its criteria screen
// into the grid, beside the raw engine running the statement the screen runs and reading every row.

#include <memory>
#include <string>

#include "areas/analysis/sales/selling_prices_dv.h"
#include "areas/analysis/sales/so_quotes_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace quotes_prices_dv_bench {

// Measures two data views opened from their criteria forms, and the same SQL run without any
// screen. The shared database is seeded once on the server with currencies, a price level, items
// with five prices each, and quotes with ten lines each. Each screen benchmark sets its criteria
// and opens the view, leaving the statement in a namespace-level capture. The raw benchmark
// registered after it runs that captured text, so the screen one has to run first.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    // Clears the currencies already in the table, so that USD below is the only default and EUR
    // the only foreign one.
    c.ExecuteImmediate("DELETE FROM CURCODES");
    c.ExecuteImmediate(
        "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    c.ExecuteImmediate(
        "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 'N', 'T')");
    c.ExecuteImmediate(
        "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'EUR', 0.8, DATE '2026-01-01')");
    c.ExecuteImmediate(
        "INSERT INTO PRICECODE (UNIQNUM, PRICECODE, DESCRIPT, PERCENTBASE, ROUNDTO) VALUES (1, 'PL110', 'Plus ten', "
        "110, 0.25)");
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('SO', 'Sales', 'Sales Orders')");
    // One pass per item, with the first 200 passes also adding a customer, C0000 to C0199. Price
    // keys are I * 5 + N, so item 3 takes 15 to 19 and item 4 starts at 20 with no clash. Prices
    // climb by 1.37 from 10, reaching 15.48 at N = 4.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE CODE VARCHAR(30); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN CODE = 'P' || LPAD(:I, 5, '0'); "
        "IF (I < 200) THEN INSERT INTO CUST (CUSTNAME, TRADINGNAME, TYPES) VALUES ('C' || LPAD(:I, 4, '0'), "
        "'Trading ' || :I, 'Retail'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM, COST) "
        "VALUES (:CODE, :CODE, 'Product ' || :I, 'CAT' || MOD(:I, 40), 'P', 'Active', 'F', 'EA', 2); "
        "N = 0; WHILE (N < 5) DO BEGIN INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (:I * 5 + :N, "
        ":CODE, 10 + :N * 1.37); N = N + 1; END I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE JOB VARCHAR(10); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(20000)) + ") DO BEGIN JOB = 'Q' || LPAD(:I, 6, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME, CUSTNAME, NEEDDATE, "
        "JOBS_QUOTE_DATE) VALUES (:JOB, 'Quote ' || :I, 'SO', 'QUOTED', 'T', 'C' || LPAD(MOD(:I, 200), 4, '0'), "
        "'C' || LPAD(MOD(:I, 200), 4, '0'), DATEADD(MOD(:I, 300) DAY TO TIMESTAMP '2026-01-01'), "
        "DATEADD(MOD(:I, 300) DAY TO TIMESTAMP '2026-01-01')); "
        "N = 0; WHILE (N < 10) DO BEGIN "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, ACTQTY, UNITPRCE, "
        "EXTPRICE, TAX, EXTCOST, REQDATE) VALUES (:I * 10 + :N, :JOB, :N, 'Stock', 'Stock', 'P' || LPAD(MOD(:I + :N, "
            + std::to_string(bench_support::Scaled(20000)) +
        "), 5, '0'), 'Line', 5, 0, 3, 15, 1.5, 10, DATEADD(MOD(:I + :N, 300) DAY TO TIMESTAMP '2026-01-01')); "
        "N = N + 1; END I = I + 1; END END");
    // Fixes the data views' idea of today after the last seeded date, so results do not change
    // with the day the benchmark is run.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 12, 31); });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// Filled by the screen benchmarks and read by the raw ones. They live outside the functions
// because the text must outlast the form that produced it.
bench_support::TCapturedView prices, quotes;

void BM_ForeignPriceLevelView(benchmark::State& state) {
  Environment();
  // The unique_ptr keeps the criteria form alive while the view is opened and timed, and destroys
  // it when the benchmark returns.
  auto f = std::make_unique<analysis::TfrmSellingPricesDV>(&ui::Application());
  f->rbPriceLevel->SetChecked(true);
  // The level and the currency must be ones the seeding created, and must equal the values the raw
  // benchmark binds, or the two would read different rows.
  f->edtPriceLevel->SetText("PL110");
  f->chkShowForeign->SetChecked(true);
  f->edtCurrency->SetText("EUR");
  bench_support::OpenDataView(state, f->Buttons.btnView, prices);
}
BRUL_BENCHMARK(BM_ForeignPriceLevelView)->Unit(benchmark::kMillisecond)->Iterations(3);

// Does not call Environment itself: the database and the statement both come from the screen
// benchmark before it.
void BM_RawForeignPriceLevelView(benchmark::State& state) {
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = prices.sql;
    q.ParamByName("PRICECODE").SetAsString("PL110");
    q.ParamByName("CURRENCY").SetAsString("EUR");
    // Taken from the decimal settings, not written as a constant, so the statement rounds as the
    // company is set up.
    q.ParamByName("PRECISION").SetAsInteger(core::GetDecimalSettings().GetUnitPriceDecimals());
    q.Open();
    // A limit far above the row count makes the query read to its end, so the time covers the
    // whole result and FetchedCount gives its full size.
    q.FetchTo(INT32_MAX - 1);
    rows = q.FetchedCount();
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawForeignPriceLevelView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QuotesDetail(benchmark::State& state) {
  Environment();
  auto f = std::make_unique<analysis::TfrmSalesOrderQuotesDataView>(&ui::Application());
  // Asks for the view by quote line, which with ten lines a quote is the larger result.
  f->rbDetail->SetChecked(true);
  // All choices: no session lists, so the bare statement reads the same rows.
  for (coreui::TDVDateGroup* d : {&f->SODate, &f->RequiredDate}) d->rbAll->SetChecked(true);
  f->SOType.rbAll->SetChecked(true);
  f->Customer.rbAll->SetChecked(true);
  f->SONumber.rbAll->SetChecked(true);
  bench_support::OpenDataView(state, f->Buttons.btnView, quotes);
}
BRUL_BENCHMARK(BM_QuotesDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

// The captured text is run with empty parameter names and lists, whereas the price statement needs
// three values bound.
void BM_RawQuotesDetail(benchmark::State& state) { bench_support::RawDataView(state, quotes.sql, "", {}, "", {}); }
BRUL_BENCHMARK(BM_RawQuotesDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace quotes_prices_dv_bench
