// "Process Replace" over 5,000 routing sequences of current revisions: each run writes its batch row, a line per
// sequence, the new process's values and, with "Replace Tasks", two standard tasks in place of the old one, in one
// transaction; goal under 2 s on the embedded engine. Each run swaps the process back and forth, so every run
// replaces all 5,000. Beside it, the raw engine cost of one UPDATE of the same sequences.

#include "areas/bom/routing/stage_prcs_swap.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace process_swap_bench {

const int kSequences = bench_support::Scaled(5000);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('SAW', 'F', 'T')");
    for (const char* process : {"CUT", "FINE"})
      company.ExecuteImmediate(std::string("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, "
                                           "MACHINESID, SETUPHOURS, PARTSHOUR, UTILIZATION, BACKFLUSH, QTYDAYS, "
                                           "TRAVL_NOTES) VALUES ('SAW', '") +
                               process + "', 'Process " + process + "', 'M1', 1, 10, 1, 'T', 1, 'Notes of " + process +
                               "')");
    for (const char* process : {"CUT", "FINE"})
      for (auto [no, type] : {std::pair{"010", "MEASURE"}, {"020", "DEBURR"}})
        company.ExecuteImmediate(std::string("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKTYPE, TASKNO, "
                                             "DESCRIPT) VALUES ('SAW', '") +
                                 process + "', '" + type + "', '" + no + "', '" + type + "')");
    // One bill per sequence, each with its current revision and one task.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kSequences) +
        ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P' || :I, 'Product', 'EA', 'M'); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (:I, 'P' || :I, 'A', 'B'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, PITEMCODE) VALUES (100000 + :I, :I, 'A', 'C', "
        "'P' || :I); "
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE) VALUES (200000 + :I, "
        "100000 + :I, '010', 'SAW', 'CUT', 'F'); "
        "INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, DESCRIPT) VALUES (300000 + :I, 200000 + :I, '010', 'Old'); "
        "I = I + 1; END END");
    company.ExecuteImmediate("SET STATISTICS INDEX IX_BOMSTAGES_WORKCENTERNAME");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_ReplaceAProcessIn5000Sequences(benchmark::State& state) {
  Environment();
  ui::TOwned<bom::TFrmStagePrcsSwap> form(ui::Create<bom::TFrmStagePrcsSwap>(&ui::Application()));
  bool forward = true;
  for (auto _ : state) {
    bench_support::Pause(state);
    form->SetFromProcess("SAW", forward ? "CUT" : "FINE");
    form->SetToProcess("SAW", forward ? "FINE" : "CUT");
    form->CheckAll(true);
    if (form->dxWhrUsd.RecordCount() != kSequences) state.SkipWithError("not every sequence is listed");
    bench_support::Resume(state);
    form->ExecuteReplace();
    forward = !forward;
  }
  state.counters["sequences"] = kSequences;
}
BRUL_BENCHMARK(BM_ReplaceAProcessIn5000Sequences)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_RawStageUpdate(benchmark::State& state) {
  db::TDatabase& company = Environment().dbs.Company();
  for (auto _ : state) {
    company.StartTransaction();
    company.Execute("UPDATE BOMSTAGES SET DESCRIPT = ? WHERE WORKCENTERNAME = 'SAW'", {std::string("Raw")});
    bench_support::Pause(state);
    company.Rollback();
    bench_support::Resume(state);
  }
}
BRUL_BENCHMARK(BM_RawStageUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace process_swap_bench
