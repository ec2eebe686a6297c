// Posting the Actual Hours of a released make job through the job labour screen: 50 sequences of one worker,
// each with its start and stop time, against a worker who has 10,000 labour entries posted already. The work
// date check, the overlap check among the rows and against the posted entries, the 50 costed entries in one
// transaction, the sequence statuses and the reload. Goal: under 0.5 s.

#include <memory>
#include <string>

#include "areas/jobs/labor/job_track_labor.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace job_labor_bench {

constexpr int Sequences = 50;
const int PostedEntries = bench_support::Scaled(10000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  for (const char* sql :
       {"INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 30)",
        "INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2100-12-31')",
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')",
        "INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('MILL')",
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, EMSTATUS) VALUES (1, 7, 'Smith', 'Active')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J1', 'Bench', 'MAKE', 'RELEASED')",
        "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('OLD', 'Old', 'MAKE', 'CLOSED')",
        "INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, ORDERQTY) VALUES "
        "(1, 'OLD', '10', 'MILL', 'F', 'F', 1)"})
    company.ExecuteImmediate(sql);
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Sequences) +
      ") DO BEGIN INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME, ISOUTSIDE, BACKFLUSH, ORDERQTY, "
      "UTILIZATION, PARTSHOUR, SATAUS) VALUES (100 + :I, 'J1', LPAD(:I * 10 + 10, 4, '0'), 'MILL', 'F', 'F', 100, 1, "
      "10, 'Next'); INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) VALUES (1000 + :I, 'J1', 100 + :I, "
      "'LABOR', 0); I = I + 1; END END");
  // Eight one-hour entries a day, back over the years before the work date.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D TIMESTAMP; BEGIN WHILE (I < " + std::to_string(PostedEntries) +
      ") DO BEGIN D = DATEADD(-(3 + I / 8) DAY TO CAST(CURRENT_DATE AS TIMESTAMP)); INSERT INTO LABORENTRY (UNIID, "
      "REFNO, JOBNO, STAGE, EMPNO, LABORHOUR, WORKDATE, LABR_START_TIME, LABR_STOP_TIME, LABR_PARTIAL_WORKER) VALUES "
      "(10000 + :I, 1, 'OLD', '10', 7, 1, :D, DATEADD((8 + MOD(:I, 8)) HOUR TO :D), DATEADD((9 + MOD(:I, 8)) HOUR TO "
      ":D), 'F'); I = I + 1; END END");
  return dbs;
}

// Ten minutes each, one after the other from 08:00.
void Enter(jobs::TfrmJobTrackLabor& form) {
  int slot = 0;
  for (form.dxActual.First(); !form.dxActual.Eof(); form.dxActual.Next(), ++slot) {
    form.dxActual.Edit();
    form.dxActual.FieldByName("NEW_STARTTIME").SetAsFloat((8 * 60 + slot * 10) / 1440.0);
    form.dxActual.FieldByName("NEW_ENDTIME").SetAsFloat((8 * 60 + slot * 10 + 10) / 1440.0);
    form.dxActual.FieldByName("NEW_HOURS").SetAsFloat(10 / 60.0);
    form.dxActual.FieldByName("NEW_COMPL").SetAsFloat(slot == 0 ? 1 : 0);
    form.dxActual.Post();
  }
}

void PostActualHours(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    ui::TOwned<jobs::TfrmJobTrackLabor> form(ui::Create<jobs::TfrmJobTrackLabor>(nullptr));
    form->LoadJobList();
    form->SelectJob("J1");
    form->SelectWorker(false, 7);
    form->dtpLaborWorkDate->SetDate(base::Date() - 1.0);
    Enter(*form);
    bench_support::Resume(state);
    form->btnLaborUpdateClick();
    bench_support::Pause(state);
    db::TQuery rows;
    rows.SetDatabase(&dbs->Company());
    rows.SQL = "SELECT COUNT(*) FROM LABORENTRY WHERE JOBNO = 'J1'";
    rows.Open();
    if (rows.Fields(0).AsInteger() != Sequences) state.SkipWithError("the entries were not posted whole");
    rows.Close();
    form.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["sequences"] = Sequences;
  state.counters["posted"] = PostedEntries;
}
BRUL_BENCHMARK(PostActualHours)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_labor_bench
