// "Item Sources Data View" over 200,000 supplier sources (50,000 items from four suppliers each, two in the home
// currency and two in a foreign one), every source with a current price and every foreign supplier with a
// current rate, all suppliers shown, through its criteria screen into the grid, beside the raw engine running
// the statement the screen runs and reading every row.

#include <memory>
#include <string>

#include "areas/analysis/operations/item_sources_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace item_sources_dv_bench {

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("DELETE FROM CURCODES");
    c.ExecuteImmediate(
        "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
    c.ExecuteImmediate(
        "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 'N', 'T')");
    c.ExecuteImmediate(
        "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'EUR', 0.8, CURRENT_DATE - 100)");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE S INTEGER = 0; BEGIN WHILE (S < 4) DO BEGIN "
        "INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) VALUES ('SUPP' || :S, 'Trading ' || :S, "
        "IIF(:S < 2, 'USD', 'EUR')); S = S + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE S INTEGER; DECLARE CODE VARCHAR(30); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(50000)) + ") DO BEGIN CODE = 'P' || LPAD(:I, 5, '0'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM, SUPPLIER) "
        "VALUES (:CODE, :CODE, 'Product ' || :I, 'CAT' || MOD(:I, 40), 'P', 'Active', 'F', 'EA', 'SUPP' || MOD(:I, "
        "4)); S = 0; WHILE (S < 4) DO BEGIN "
        "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT, UOM, XQTY) VALUES (:I * 4 + :S, "
        ":CODE, 'Supplier', 'SUPP' || :S, 'SP-' || :I, 'Their ' || :I, 'BX', 12); "
        "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA) VALUES (:I * 4 + :S, 'SUPP' || :S, "
        ":CODE, 3.5 + :S, CURRENT_DATE - 30, 'F'); S = S + 1; END I = I + 1; END END");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

bench_support::TCapturedView sources;

void BM_ItemSourcesView(benchmark::State& state) {
  Environment();
  auto f = std::make_unique<analysis::TfrmItemSourcesDV>(&ui::Application());
  f->chkDefaultSuppOnly->SetChecked(false);
  bench_support::OpenDataView(state, f->Buttons.btnView, sources);
}
BRUL_BENCHMARK(BM_ItemSourcesView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawItemSourcesView(benchmark::State& state) { bench_support::RawDataView(state, sources.sql, "", {}, "", {}); }
BRUL_BENCHMARK(BM_RawItemSourcesView)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace item_sources_dv_bench
