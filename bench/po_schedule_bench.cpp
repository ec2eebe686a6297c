// The PO schedule over 50,000 open PO lines (one item each, ten lines a PO, a sales-order line for one item in
// five) and the late supply's "Jobs" tab over 20,000 open sales-order lines (ten an order) of made items, each waiting for a make job that
// finishes after it is required: a page of the PO schedule opened (the allocation over every item included)
// and the tab loaded (its allocation included). Goal under 3 s each.

#include <memory>
#include <string>

#include "areas/mrp/schedule/late_supply.h"
#include "areas/mrp/schedule/po_schedule.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace po_schedule_bench {

// Measures two schedule loads against one large database that is seeded once and shared. Env fills
// the tables through the company connection and then opens a second connection through TdmVyx_IBO;
// Environment() builds it on first use, ahead of the timed loops. One benchmark opens and closes
// the PO schedule form in each iteration, the other reloads a single late-supply list, and both
// report the row count of their last iteration as a counter.
const int kPOLines = bench_support::Scaled(50000), kSOLines = bench_support::Scaled(20000);

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE I VARCHAR(30); DECLARE J VARCHAR(10); BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs'); "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME) VALUES ('S1', 'SO', 'ORDERED', 'ACME', 'ACME'); "
        "WHILE (K < " + std::to_string(kPOLines) + ") DO BEGIN I = 'P-' || LPAD(:K, 6, '0'); "
        "IF (MOD(:K, 10) = 0) THEN INSERT INTO PORDER (PONUM, STATUS, SUPPNAME) VALUES ('P' || (:K / 10), "
        "'Opened', 'STEELCO'); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND, MAKETOORDER) VALUES (:I, 'Bought ' || :K, "
        "'EA', 'P', 0, 'F'); "
        "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, QTYR, PODETL_EXPDATE, PODETL_REQDATE, "
        "PODETL_DUEDATE) VALUES (:K + 1, 'P' || (:K / 10), MOD(:K, 10) + 1, 'Stock', :I, 10, 0, CURRENT_DATE + MOD(:K, 30), "
        "CURRENT_DATE + 40, CURRENT_DATE + MOD(:K, 30)); "
        "IF (MOD(:K, 5) = 0) THEN INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY, ACTQTY, "
        "REQDATE) VALUES (:K + 1, 'S1', :K, 'Stock', 'Input', :I, 4, 0, CURRENT_DATE + 10); "
        "K = K + 1; END "
        "K = 0; WHILE (K < " + std::to_string(kSOLines) + ") DO BEGIN I = 'M-' || LPAD(:K, 6, '0'); "
        "J = 'J' || LPAD(:K, 6, '0'); "
        "IF (MOD(:K, 10) = 0) THEN INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME) VALUES "
        "('S' || (:K / 10 + 2), 'SO', 'ORDERED', 'ACME', 'ACME'); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND, MAKETOORDER) VALUES (:I, 'Made ' || :K, "
        "'EA', 'M', 0, 'F'); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY, ACTQTY, REQDATE, "
        "JOBDETL_EXPECTED_SHIP_DATE) VALUES (100000 + 2 * :K, 'S' || (:K / 10 + 2), MOD(:K, 10) + 1, 'Stock', 'Input', :I, 3, 0, "
        "CURRENT_DATE + MOD(:K, 20), CURRENT_DATE + MOD(:K, 20)); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE, JOBNAME, JOBS_JOBDAYS) "
        "VALUES (:J, 'MK', 'RELEASED', CURRENT_DATE - 5, CURRENT_DATE + MOD(:K, 20) + 1 + MOD(:K, 7), "
        "CURRENT_DATE + 30, 'Job ' || :K, 2); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, PRIMOUT, REFID, QTY, ACTQTY, REQDATE) "
        "VALUES (100001 + 2 * :K, :J, 1, 'Stock', 'Output', 'T', :I, 3, 0, CURRENT_DATE + 30); "
        "K = K + 1; END END");
    // Connected only after the seeding, to the same database file.
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  // Settings and queries are released before the connection is dropped. The databases go last,
  // because dbs is a member and outlives the destructor's body.
  ~Env() {
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

// A function-local static is built by whichever benchmark calls first and kept until the program
// ends, so the seeding is paid for once.
Env& Environment() {
  static Env env;
  return env;
}

void BM_POSchedulePage(benchmark::State& state) {
  Environment();
  int rows = 0;
  bool more = false;
  for (auto _ : state) {
    mrp::TfrmPOScheduling::ShowPOSchedule();
    mrp::TfrmPOScheduling* form = mrp::TfrmPOScheduling::Instance();
    rows = form->memPO_.RecordCount();
    more = form->Paging.MorePages;
    // Freeing the form and handling its messages are part of the measured time, and they leave the
    // next iteration to open a new form.
    form->Free();
    ui::Application().ProcessMessages();
  }
  state.counters["rows"] = rows;
  state.counters["more_pages"] = more;
}

void BM_LateJobSupplyTab(benchmark::State& state) {
  Environment();
  // Created once outside the loop, so only LoadList is timed, and later iterations refill a list
  // that already holds rows.
  mrp::TfrmSOScheduleLateJobSupply list;
  int rows = 0;
  for (auto _ : state) {
    list.LoadList();
    rows = list.memLines_.RecordCount();
  }
  state.counters["rows"] = rows;
}

BRUL_BENCHMARK(BM_POSchedulePage)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(BM_LateJobSupplyTab)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace po_schedule_bench
