// Posting the receipts of a released make job through the job receipts screen: 20 outputs, each split over
// five locations (100 stock lines), the suggested costs set, the batch written in one transaction, the
// progress indicators read again and the outputs reloaded. Goal: under 0.5 s.

#include <memory>
#include <string>

#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace job_receipts_bench {

// The check after posting expects their product, 20 * 5 = 100 stock rows.
constexpr int Outputs = 20, Locations = 5;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  for (int l = 0; l < Locations; ++l)
    company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID) VALUES ('L" + std::to_string(l) + "')");
  company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
  company.ExecuteImmediate("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J1', 'MAKE', 'RELEASED')");
  // The input is already issued in full, 100 of 100 at a cost of 2, so the job carries 200 of
  // material before its outputs are received.
  company.ExecuteImmediate(
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNITCOST, ACTCOST, "
      "UNIT, SUBCON_SERV_ELIGIBLE) VALUES (1, 'J1', 1, 'RAW', 'Stock', 'Stock', 'Input', 100, 100, 2, 2, 'EA', "
      "'F')");
  // Twenty outputs with a COSTRATIO of 5 add up to 100, and only the first is the primary one.
  // Each wants 10 and has received 0, which the entries of two units at five locations fill
  // exactly.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE C VARCHAR(30); BEGIN WHILE (I < " + std::to_string(Outputs) +
      ") DO BEGIN C = 'OUT-' || LPAD(:I, 3, '0'); "
      "INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, LOCATION, LOCATIONR, UOM, QTYONHAND) VALUES (:C, 'Bench output', "
      "0, 'L0', 'L0', 'EA', 0); "
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, PRIMOUT, "
      "UNIT) VALUES (100 + :I, 'J1', :I + 10, :C, 'Stock', 'Stock', 'Output', 10, 0, 5, CASE WHEN :I = 0 THEN 'T' "
      "ELSE 'F' END, 'EA'); I = I + 1; END END");
  return dbs;
}

// Two units at each of the five locations of every output.
void Enter(jobs::TFrmJobReceipts& form) {
  for (form.dxOutputs.First(); !form.dxOutputs.Eof(); form.dxOutputs.Next()) {
    // The editor is asked for again on each output, after the dataset has moved to it.
    jobs::TDmOutputTrxn* editor = form.CurrentEditor();
    for (int l = 0; l < Locations; ++l) {
      // A line the editor already holds is reused for L0, so an output that starts with one line
      // ends with five and not six. An output that starts empty gets all five appended.
      if (l > 0 || editor->GetLineCount() == 0) editor->AppendLine();
      else editor->dxItemInv.First();
      editor->SetLineLocation("L" + std::to_string(l));
      editor->SetLineQty(2);
      editor->PostPendingEdit();
    }
  }
}

// Posting changes the job, so each iteration seeds a new database and fills a new form. Both
// happen with the clock paused, and the time covers PostReceipts alone.
void ReceiveOutputs(benchmark::State& state) {
  shell::TLoginUtils::SetCurrentUserName("BENCH");
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    // These settings are held outside dbs, so they are freed at both ends of an iteration that
    // replaces the database.
    core::FreeDecimalSettings();
    jobs::TMJDefaultSettingsObj::FreeCurrent();
    ui::TOwned<jobs::TFrmJobReceipts> form(ui::Create<jobs::TFrmJobReceipts>(nullptr));
    form->LoadJob("J1");
    Enter(*form);
    bench_support::Resume(state);
    const bool posted = form->PostReceipts();
    bench_support::Pause(state);
    db::TQuery rows;
    rows.SetDatabase(&dbs->Company());
    rows.SQL = "SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'JOBREC'";
    rows.Open();
    // The database is new, so the JOBREC rows can only come from this posting. Fewer than 100
    // means a part of the batch is missing, and the result is then reported as an error and not as
    // a time.
    if (!posted || rows.Fields(0).AsInteger() != Outputs * Locations)
      state.SkipWithError("the receipts were not posted whole");
    rows.Close();
    // The form goes first, then the settings and shared queries, and the databases they worked on
    // last.
    form.reset();
    jobs::TMJDefaultSettingsObj::FreeCurrent();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["outputs"] = Outputs;
  state.counters["lines"] = Outputs * Locations;
}
// A fixed count stops the library from choosing its own number of iterations, each of which would
// seed again.
BRUL_BENCHMARK(ReceiveOutputs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace job_receipts_bench
