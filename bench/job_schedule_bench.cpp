// The job schedule over 5,000 open make jobs (half released, half new), each making an item of its own from
// a shared stock component and routed through one work centre, with sales-order demand for one job in
// five: a page of 100 of the Released and of the New schedule loaded, with the supply allocation and, for
// the new jobs, the material allocation run first (goal under 2 s a load).

#include <memory>
#include <string>

#include "areas/mrp/schedule/job_schedule.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace job_schedule_bench {

const int kJobs = bench_support::Scaled(5000);

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE J VARCHAR(10); DECLARE I VARCHAR(30); BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs'); "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
        "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, THOURSDAY, JHOURSDAY) VALUES ('MILL', 'Mill', 8, 8); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND) VALUES ('STEEL', 'Steel', 'EA', 'P', 20000); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME) VALUES ('S1', 'SO', 'ORDERED', 'ACME'); "
        "WHILE (K < " + std::to_string(kJobs) + ") DO BEGIN J = 'J' || LPAD(:K, 5, '0'); I = 'W-' || :K; "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, QTYONHAND, MAKETOORDER) VALUES (:I, 'Made ' || :K, 'EA', "
        "'M', 0, 'F'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, STARDATE, ENDDATE, NEEDDATE, RELEDATE, JOBNAME, JOBS_JOBDAYS) "
        "VALUES (:J, 'MK', IIF(MOD(:K, 2) = 0, 'RELEASED', 'NEW'), CURRENT_DATE + MOD(:K, 40) - 20, "
        "CURRENT_DATE + MOD(:K, 40) - 15, CURRENT_DATE + MOD(:K, 30), CURRENT_DATE - 30, 'Job ' || :K, 2.5); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, PRIMOUT, REFID, QTY, ACTQTY, REQDATE) "
        "VALUES (3 * :K + 1, :J, 1, 'Stock', 'Output', 'T', :I, 10, 0, CURRENT_DATE + 5); "
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY, ACTQTY, REQDATE) "
        "VALUES (3 * :K + 2, :J, 2, 'Stock', 'Input', 'STEEL', 5, 0, CURRENT_DATE); "
        "IF (MOD(:K, 5) = 0) THEN INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY, ACTQTY, "
        "REQDATE) VALUES (3 * :K + 3, 'S1', :K, 'Stock', 'Input', :I, 4, 0, CURRENT_DATE + 10); "
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, PROCESS_ID, SATAUS, SETUPHOURS, ORDERQTY, "
        "UTILIZATION, PARTSHOUR, QTYDAYS, ISOUTSIDE, BACKFLUSH) VALUES (:K + 1, :J, '10', 'MILL', 'CUT', "
        "IIF(MOD(:K, 2) = 0, 'Ready', 'New'), 1, 10, 1, 1, 0, 'F', 'F'); "
        "K = K + 1; END END");
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  ~Env() {
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void Load(benchmark::State& state, bool released) {
  Environment();
  auto* form = coreui::TVyxForm::CreateSingleInstance<mrp::TfrmRescheduleJobs>();
  if (!released) {
    form->Loading = true;  // the radio's own reload is the one measured below
    form->rbNew->SetChecked(true);
    form->Loading = false;
  }
  int rows = 0;
  for (auto _ : state) {
    form->Refresh();
    rows = form->memJob_.RecordCount();
  }
  state.counters["rows"] = rows;
  state.counters["more_pages"] = form->MorePages;
  form->Free();
  ui::Application().ProcessMessages();
}

void BM_JobScheduleReleasedPage(benchmark::State& state) { Load(state, true); }
void BM_JobScheduleNewPage(benchmark::State& state) { Load(state, false); }
BRUL_BENCHMARK(BM_JobScheduleReleasedPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(BM_JobScheduleNewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_schedule_bench
