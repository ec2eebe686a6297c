// "Inventory Transactions Lot/Serial Data View" for 30 days over 2,000,000 stock history rows (2,000 items
// with four characteristics, a lot, a serial, an expiry date and a grade, over the last 730 days), the four
// default types and every characteristic, through its criteria screen into the grid, beside the raw engine
// running the statement the screen runs and reading every row.

#include <string>

#include "areas/analysis/operations/inventory_trxns_lot_ser_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace trxns_lot_ser_dv_bench {

const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    for (const char* ddl : {"ALTER TABLE ITEMH ADD LOTNO VARCHAR(40)", "ALTER TABLE ITEMH ADD SERIALNO VARCHAR(40)",
                            "ALTER TABLE ITEMH ADD EXPIRY TIMESTAMP", "ALTER TABLE ITEMH ADD GRADE VARCHAR(40)"})
      c.ExecuteImmediate(ddl);
    c.ExecuteImmediate(
        "INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS, CTYPE) VALUES ('LOTNO', 'Lot', 'F', 'A', 'Text')");
    c.ExecuteImmediate(
        "INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS, CTYPE) VALUES ('SERIALNO', 'Serial', 'T', 'A', "
        "'Text')");
    c.ExecuteImmediate(
        "INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS, CTYPE) VALUES ('EXPIRY', 'Expiry', 'F', 'A', "
        "'Date')");
    c.ExecuteImmediate(
        "INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS, CTYPE) VALUES ('GRADE', 'Grade', 'F', 'A', "
        "'Text')");
    // The set-up's rows post no ledger value: the view reads ITEMH alone.
    c.ExecuteImmediate("ALTER TRIGGER ITEMH_LEDGERTRANS INACTIVE");
    // Each item carries one characteristic; its rows cycle through the eleven transaction types.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < 2000) DO BEGIN "
        "CODE = 'P' || LPAD(:I, 4, '0'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM) VALUES "
        "(:CODE, :CODE, 'Product ' || :I, 'CAT' || MOD(:I, 20), 'P', 'Active', 'F', 'EA'); "
        "INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES (:CODE, DECODE(MOD(:I, 4), 0, 'LOTNO', 1, 'SERIALNO', 2, "
        "'EXPIRY', 'GRADE')); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE N INTEGER = 0; DECLARE I INTEGER; DECLARE K INTEGER; BEGIN "
        "WHILE (N < " + std::to_string(bench_support::Scaled(2000000)) + ") DO BEGIN I = MOD(N, 2000); K = MOD(I, 4); "
        "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, QTYONHAND, REFERENCE, LOTNO, "
        "SERIALNO, EXPIRY, GRADE) VALUES (:N, 'P' || LPAD(:I, 4, '0'), 'MAIN', DECODE(MOD(:N / 2000, 11), 0, "
        "'JOBREC', 1, 'POREC', 2, 'PICK', 3, 'ISSUE', 4, 'STKADJ', 5, 'COUNT', 6, 'BEGBAL', 7, 'TRANSFER', 8, "
        "'ALTER', 9, 'VALCHG', 'COSTCHG'), DATEADD(-MOD(:N / 2000, 730) DAY TO TIMESTAMP '2026-12-31 10:00'), 1, "
        "2.5, 10, 'Ref ' || :N, IIF(:K = 0, 'L' || MOD(:N, 97), NULL), IIF(:K = 1, 'S' || :N, NULL), IIF(:K = 2, "
        "TIMESTAMP '2027-06-30', NULL), IIF(:K = 3, 'G' || MOD(:N, 5), NULL)); N = N + 1; END END");
    c.ExecuteImmediate("ALTER TRIGGER ITEMH_LEDGERTRANS ACTIVE");
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

bench_support::TCapturedView view;

void BM_TrxnsLotSerView(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmInventoryTrxnsLotSerDV> f(
      ui::Create<analysis::TfrmInventoryTrxnsLotSerDV>(&ui::Application()));
  f->Date.edtFrom->SetDateTime(base::IncDay(Today, -29));
  f->Date.edtThru->SetDateTime(Today);
  f->btnNext->Click();
  bench_support::OpenDataView(state, f->btnNext, view);
}
BRUL_BENCHMARK(BM_TrxnsLotSerView)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawTrxnsLotSerView(benchmark::State& state) {
  bench_support::RawDataView(state, view.sql, "DATEFROM", base::IncDay(Today, -29), "DATETO", base::IncDay(Today, 1));
}
BRUL_BENCHMARK(BM_RawTrxnsLotSerView)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace trxns_lot_ser_dv_bench
