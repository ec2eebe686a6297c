// Pages of 30 customer item prices over 200,000 rows (2,000 items, 100
// customers): the list as the Pricing - Customer / Item screen loads it, with
// a search text, without one, a later page of one customer, and the check of
// a new price against the others of its customer and item.

#include <string>

#include "areas/sales/prices/cust_prices.h"
#include "bench/bench_main.h"
#include "platform/db/query.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"

namespace cust_prices_bench {

// Fills a company with items and customer prices, then times the list provider, the check of a new
// price and the bare search statement against them. LoadPages carries the four list benchmarks,
// which differ only in criteria and page number. The timed code only reads, so the benchmarks can
// share one environment and their order does not matter.
const int kItems = bench_support::Scaled(2000);
const int kPrices = bench_support::Scaled(200000);

// Price K belongs to customer K mod 100 and item K / 100, so at factor 1 each customer has one
// price for each item. K = 4242 gives Customer 042 and IT-00042 a price of 42.5 from 42 days ago,
// with no end date because 4242 divides by 3. Other end dates run from 300 days back to 599 ahead,
// so some prices have expired.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv(
            "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kItems) +
            ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('IT-' || LPAD(:K, 5, '0'), "
            "'Stock item number ' || :K); K = K + 1; END K = 0; WHILE (K < " + std::to_string(kPrices) +
            ") DO BEGIN INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE, "
            "TODATE, NOTE) VALUES (:K + 1, 'Customer ' || LPAD(MOD(:K, 100), 3, '0'), 'IT-' || "
            "LPAD(MOD(:K / 100, " + std::to_string(kItems) + "), 5, '0'), MOD(:K, 50) + 0.5, 0, 'F', "
            "DATEADD(DAY, -MOD(:K, 700), CURRENT_DATE), IIF(MOD(:K, 3) = 0, NULL, DATEADD(DAY, MOD(:K, 900) "
            "- 300, CURRENT_DATE)), 'note ' || MOD(:K, 1000)); K = K + 1; END END") {
    // Index selectivity as a restored database has it; the template's is that of empty tables.
    dbs.Company().ExecuteImmediate("SET STATISTICS INDEX IX_CUSTITEM_AITEM");
    dbs.Company().ExecuteImmediate("SET STATISTICS INDEX IX_CUSTITEM_ACUST");
    dbs.Company().ExecuteImmediate("SET STATISTICS INDEX IDX_PK_ITEM");
  }
};

Env &Environment() {
  static Env env;
  return env;
}

// The provider is made once and loads the same page again in each pass; the counters show what the
// last load left.
void LoadPages(benchmark::State &state, const sales::TCustItemListCriteria &criteria, int page) {
  Environment();
  sales::TCustItemListProvider list;
  list.SetPageNumber(page);
  int rows = 0;
  for (auto _ : state) {
    list.Load(criteria);
    rows = list.GetDataSet().RecordCount();
  }
  state.counters["rows"] = rows;
  state.counters["more"] = list.HasMorePages() ? 1 : 0;
}

void BM_CustItemPageSearch(benchmark::State &state) {
  // At factor 1 the text fits items 12, 120 to 129 and 1200 to 1299, which is 111 items and so
  // 11,100 prices before any test of dates.
  LoadPages(state, {"", "", "item number 12", false, ""}, 1);
}
BRUL_BENCHMARK(BM_CustItemPageSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CustItemPageSearchCustomer(benchmark::State &state) {
  // The text fits one customer's name, and so 2,000 prices at factor 1.
  LoadPages(state, {"", "", "customer 042", true, ""}, 1);
}
BRUL_BENCHMARK(BM_CustItemPageSearchCustomer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CustItemPageNoSearch(benchmark::State &state) { LoadPages(state, {"", "", "", false, ""}, 1); }
BRUL_BENCHMARK(BM_CustItemPageNoSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CustItemPageByCustomer(benchmark::State &state) {
  // With 30 prices to a page, page 10 is rows 271 to 300, so a company made at a small factor may
  // have too few prices to reach it.
  LoadPages(state, {"Customer 042", "", "", true, ""}, 10);
}
BRUL_BENCHMARK(BM_CustItemPageByCustomer)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CustItemValidate(benchmark::State &state) {
  Environment();
  sales::TCustItemObjProvider obj;
  obj.New();
  // This customer and item already have a price at factor 1, so the check has a row to compare
  // with. The object is filled once and stays unsaved, which gives each pass the same work.
  obj.FirstKeyField().SetAsString("Customer 042");
  obj.SecondKeyField().SetAsString("IT-00042");
  obj.FixedPriceField().SetAsFloat(1);
  obj.UseFormulaField().SetAsString("F");
  int errors = 0;
  for (auto _ : state) errors = obj.Validate()->GetCount();
  state.counters["errors"] = errors;
}
BRUL_BENCHMARK(BM_CustItemValidate)->Unit(benchmark::kMillisecond)->Iterations(20);

// The engine alone: the statement of the first search page, every column read.
void BM_RawPageSearch(benchmark::State &state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    // Asks for 31 rows, one more than a page shows. The patterns begin with a wildcard and the
    // columns are put through UPPER, so plain indexes on them cannot narrow the search.
    q.SQL.SetText(
        "select first 31 skip 0 ci.ID, ci.ACUST CUSTNAME, ci.AITEM ITEMID, ci.FIXPRICE FIXEDPRICE, ci.PERBASE "
        "PERCENTBASE, COALESCE(ci.USEFORMULA, 'F') USEFORMULA, ci.PFORMULA FORMULA, ci.FROMDATE, ci.TODATE, "
        "ci.NOTE, i.DESCRIPT from CUSTITEM ci join ITEM i on i.itemcode = ci.aitem where ((UPPER(ci.ACUST) like "
        "'%' || :SEARCH || '%') or (UPPER(ci.AITEM) like '%' || :SEARCH || '%') or (UPPER(i.DESCRIPT) like '%' "
        "|| :SEARCH || '%') or (UPPER(ci.NOTE) like '%' || :SEARCH || '%')) and (ci.TODATE IS NULL OR ci.TODATE "
        ">= (select ONLY_DATE from SP_DATE_ONLY(null))) order by ACUST ASC,AITEM ASC,FROMDATE DESC");
    // The statement puts only the columns in capitals, so the text has to be given in capitals or
    // it would match nothing.
    q.ParamByName("SEARCH").SetAsString("ITEM NUMBER 12");
    q.Open();
    // Set back in each pass, so that the counter shows the rows of one pass and not the sum of all
    // 20.
    rows = 0;
    for (; !q.Eof(); q.Next()) {
      for (int f = 0; f < q.FieldCount(); ++f) benchmark::DoNotOptimize(q.Fields(f).AsString());
      ++rows;
    }
    q.Close();
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawPageSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace cust_prices_bench
