// Opening the PO lines summary over 100,000 purchase-order lines with 200,000 receipt rows and 100,000
// supplier-invoice rows, every row read into the grid, beside the raw engine running the view's own
// statement and reading every row.

#include <string>

#include "areas/analysis/operations/po_details_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace po_views_bench {

// Measures the PO lines summary screen and then the bare engine on the very SQL that the screen
// produced. Env seeds one shared database and pins the data views' current date to Today;
// BM_POLinesSummary opens the view and leaves its statement in details, and BM_RawPOLinesSummary
// runs that statement with its own date parameters. The date is fixed because the seed uses
// literal dates, so the rows in range do not depend on the day of the run.
const base::TDateTime Today = base::EncodeDate(2026, 12, 31);

// 50 suppliers, 5,000 items, 10,000 orders of 10 stock lines raised over the last 25 days; every line has
// two receipt rows and one invoice row.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 50) DO BEGIN "
        "INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, TYPES) VALUES ('SUPP' || :I, 'Supplier ' || :I, 'Local'); "
        "I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < "
            + std::to_string(bench_support::Scaled(5000)) + ") DO BEGIN "
        "CODE = 'I' || LPAD(:I, 5, '0'); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM) VALUES "
        "(:CODE, :CODE, 'Item ' || :I, 'CAT' || MOD(:I, 20), 'P', 'Active', 'F', 'EA'); I = I + 1; END END");
    // I = 1234 gives PO001234 for SUPP34, status 'Printed' (1234 mod 3 = 1), raised 9 days before
    // 31 December. Its lines are U = 12341 to 12350; the first uses item I02341 and has receipts
    // 24682 and 24683, whose 6 + 4 make up the 10 ordered. The MOD on U must use the same scaled
    // item count as the block above, or lines would point at items that do not exist.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE U INTEGER; DECLARE PO VARCHAR(20); "
        "BEGIN WHILE (I < " + std::to_string(bench_support::Scaled(10000)) +
        ") DO BEGIN PO = 'PO' || LPAD(:I, 6, '0'); "
        "INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, RAISDATE, SHIPMETHOD) VALUES (:PO, 'SUPP' || MOD(:I, 50), "
        "IIF(MOD(:I, 3) = 0, 'Opened', IIF(MOD(:I, 3) = 1, 'Printed', 'Closed')), "
        "DATEADD(-MOD(:I, 25) DAY TO TIMESTAMP '2026-12-31 09:00:00'), 'Road'); N = 0; "
        "WHILE (N < 10) DO BEGIN U = :I * 10 + :N + 1; "
        "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, UNIT, QTY, PRICE, EXTPRICE, GST, "
        "CLOSED, PODETL_DUEDATE, SUPPPARTNO, SUPPQTY, SUPPUM, FXPRICE, MANUFACTURER, MANUPARTNO) VALUES (:U, :PO, "
        ":N + 1, 'Stock', 'I' || LPAD(MOD(:U, " + std::to_string(bench_support::Scaled(5000)) +
        "), 5, '0'), 'Line', 'EA', 10, 1.25, 12.5, 1.25, "
        "IIF(MOD(:U, 4) = 0, 'T', 'F'), TIMESTAMP '2027-01-15 00:00:00', 'SP' || :U, 10, 'EA', 1.25, 'MFG' || "
        "MOD(:U, 30), 'MP' || :U); "
        "INSERT INTO PORECS (UNIQU_, UNIQFORREC, PORECEIPTNO, PONUM, QTYR, PRICE, LOCATION) VALUES (:U, :U * 2, "
        ":I, :PO, 6, 1.2, 'L1'); "
        "INSERT INTO PORECS (UNIQU_, UNIQFORREC, PORECEIPTNO, PONUM, QTYR, PRICE, LOCATION) VALUES (:U, :U * 2 + 1, "
        ":I, :PO, 4, 1.3, 'L1'); "
        "INSERT INTO SUPPINVDEL (UIID, LUNO, PONUM, INVQTY, UPRICE, TAX) VALUES (:U, :U, :PO, 10, 1.26, 1.26); "
        "N = N + 1; END I = I + 1; END END");
    // Ties the screens to the date that the seed counts back from and that the raw benchmark
    // computes its parameters from.
    coreui::SetDVTodayForTesting([] { return Today; });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// Shared by the two benchmarks: the raw one reads details.sql, so the screen benchmark has to run
// before it, which the order of registration provides.
bench_support::TCapturedView details;

void BM_POLinesSummary(benchmark::State& state) {
  Environment();
  ui::TOwned<analysis::TfrmPODetailsDV> f(ui::Create<analysis::TfrmPODetailsDV>(&ui::Application()));
  // The seed spreads the orders over these three statuses, so all three boxes are ticked to keep
  // every line in the view.
  for (ui::TCheckBox* b : {f->chkPOOpen, f->chkPOPrinted, f->chkPOClosed}) b->SetChecked(true);
  bench_support::OpenDataView(state, f->Buttons.btnView, details);
}
BRUL_BENCHMARK(BM_POLinesSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawPOLinesSummary(benchmark::State& state) {
  // The newest orders are raised at 09:00 on 31 December, so an upper bound at midnight of that
  // day would cut them off; the day after is passed instead.
  bench_support::RawDataView(state, details.sql, "DATEFROM", coreui::DVDefaultFromDate(Today, false), "DATETO",
                             base::IncDay(Today, 1));
}
BRUL_BENCHMARK(BM_RawPOLinesSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace po_views_bench
