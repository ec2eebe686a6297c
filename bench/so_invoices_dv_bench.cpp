// The sales-order invoices detail over 5,000 printed invoices of 100 stock lines each (500,000 invoice lines),
// every group on All, opened through "&View" into the grid, beside the raw engine running the view's own
// statement and reading every row.

#include <memory>
#include <string>

#include "areas/analysis/sales/so_invoices_dv.h"
#include "bench/bench_main.h"
#include "bench/dv_view_support.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace so_invoices_dv_bench {

// 200 customers and 2,000 items of 40 categories; each order has one invoice whose lines are its order lines.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('SO', 'Sales', 'Sales Orders')");
    // One loop fills three tables, the IF tests stopping customers at 200 and categories at 40.
    // Codes are padded and categories are not: I = 45 gives customer C0045 and item P00045 in
    // category CAT5, as 45 mod 40 is 5.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
        "IF (I < 200) THEN INSERT INTO CUST (CUSTNAME, TRADINGNAME, TYPES) VALUES ('C' || LPAD(:I, 4, '0'), "
        "'Trading ' || :I, 'Retail'); "
        "IF (I < 40) THEN INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('CAT' || :I, 'Category ' || :I); "
        "INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, CUSTMADE, UOM) VALUES "
        "('P' || LPAD(:I, 5, '0'), 'P' || LPAD(:I, 5, '0'), 'Product ' || :I, 'CAT' || MOD(:I, 40), 'P', 'Active', "
        "'F', 'EA'); I = I + 1; END END");
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N INTEGER; DECLARE U INTEGER; DECLARE JOB VARCHAR(10); "
        "DECLARE CUST VARCHAR(50); BEGIN "
        "WHILE (I < " + std::to_string(bench_support::Scaled(5000)) +
        ") DO BEGIN JOB = 'S' || LPAD(:I, 6, '0'); CUST = 'C' || LPAD(MOD(:I, 200), 4, '0'); "
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, SCUSTNAME, CUSTNAME, UFIELD2) VALUES (:JOB, 'Order ' || "
        ":I, 'SO', 'INVOICED', :CUST, :CUST, NULL); "
        "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, SCUSTNAME, STATUS, INVUNINO, INVDATE, NETT, TAX, "
        "AMOUNT) VALUES (:I, :JOB, 1, '0', :CUST, :CUST, 'Printed', 'INV' || :I, DATEADD(-MOD(:I, 300) DAY TO DATE "
        "'2026-12-31'), 1000, 100, 1100); "
        "N = 0; WHILE (N < 100) DO BEGIN U = :I * 100 + :N; "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY) VALUES (:U, :JOB, :N, "
        "'Stock', 'Stock', 'P' || LPAD(MOD(:U, 2000), 5, '0'), 'Line', 5); "
        "INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, "
        "UNIT, QTY, UNITPRCE, OLDPRICE, DISCOUNTPRICE, UNITCOST, ACTCOST, EXTPRICE, EXTCOST, TAX) VALUES (:U, :JOB, "
        "1, '0', :U, :N, 'Stock', 'Stock', 'P' || LPAD(MOD(:U, 2000), 5, '0'), 'Line', 'EA', 5, 2, 2.2, 10, 1, 1, "
        "10, 5, 1); "
        "N = N + 1; END I = I + 1; END END");
    // Today is pinned to the newest invoice date, so whatever the view derives from it does not
    // shift with the day the benchmark is run.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 12, 31); });
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// Carries the statement from the screen benchmark to the raw one, so BM_InvoicesDetail has to run
// first; the registration order below sees to that.
bench_support::TCapturedView detail;

void BM_InvoicesDetail(benchmark::State& state) {
  Environment();
  // There is no loop here: the state goes to OpenDataView, and everything up to that call is done
  // once per run, ahead of it.
  auto f = std::make_unique<analysis::TfrmSalesOrderInvoicesDataView>(&ui::Application());
  f->InvDate.rbAll->SetChecked(true);
  f->rbDetail->SetChecked(true);
  // The date and detail choices are made before moving on, and the view button is handed over
  // last, so the screen goes through its own handlers as it would for a user.
  f->btnNext->Click();
  bench_support::OpenDataView(state, f->btnView, detail);
}
BRUL_BENCHMARK(BM_InvoicesDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawInvoicesDetail(benchmark::State& state) { bench_support::RawDataView(state, detail.sql, "", {}, "", {}); }
BRUL_BENCHMARK(BM_RawInvoicesDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace so_invoices_dv_bench
