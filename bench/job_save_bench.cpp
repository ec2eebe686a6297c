// A make job built and saved on the embedded engine: 500 input lines (450 of the bill, 50 of one phantom
// component) and 50 routing sequences, each with its cost rows, in one transaction of the second connection.

#include <memory>
#include <string>

#include "areas/jobs/job/make_job.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/bom_settings_obj.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"

namespace job_save_bench {

// The first 450 components go to the bill of PUMP and the last 50 to that of KIT, which is itself
// an input of PUMP.
constexpr int kInputs = 450, kPhantomInputs = 50, kStages = 50;

// dbs is declared before ibo, so the files outlast the second connection when the members are
// destroyed.
struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    db::TDatabase& company = dbs.Company();
    // Component K goes to bill 2 (PUMP) while K is below 450 and to bill 4 (KIT) from there on.
    // Its stage is K modulo 50: component 449 is on PUMP at S49, component 450 on KIT at S0. KIT
    // has line number 5, ahead of the components, which start at 10. The 50 stages belong to bill
    // 2 alone, so the lines of KIT name stages of the parent bill.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, TYPEPREFIX) VALUES ('MJ', 'Make Jobs', 'MK'); "
        "UPDATE SETUP SET AUTOJOB = 'T'; "
        "INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE) VALUES (1, 'STD', 'F'); "
        "INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('WELD'); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM) VALUES ('PUMP', 'Pump', 'EA'); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM) VALUES ('KIT', 'Kit', 'EA'); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (1, 'PUMP', 'STD', 'B'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (2, 1, 'STD', 'PUMP', 1); "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (3, 'KIT', 'STD', 'P'); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (4, 3, 'STD', 'KIT', 1); "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM) VALUES "
        "(5, 2, 'PUMP', 'KIT', 'Input', 1, 5, 'S', 'EA'); "
        "WHILE (K < " + std::to_string(kInputs + kPhantomInputs) + ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST) VALUES ('C' || LPAD(:K, 5, '0'), 'Part ' || :K, 'EA', 2); "
        "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM, STAGEID) "
        "VALUES (100 + :K, IIF(:K < " + std::to_string(kInputs) + ", 2, 4), IIF(:K < " + std::to_string(kInputs) +
        ", 'PUMP', 'KIT'), 'C' || LPAD(:K, 5, '0'), 'Input', 1, 10 + 10 * :K, 'S', 'EA', 'S' || MOD(:K, " +
        std::to_string(kStages) + ")); K = K + 1; END "
        "K = 0; WHILE (K < " + std::to_string(kStages) + ") DO BEGIN "
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, SETUPHOURS, UTILIZATION, "
        "PARTSHOUR, ISOUTSIDE) VALUES (10000 + :K, 2, 'S' || :K, 'Stage ' || :K, 'WELD', 1, 1, 5, 'F'); "
        "K = K + 1; END END");
    // The second connection opens the same database by its path, after the seed has run.
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
  }
  // The shared settings and queries are released while the connection still exists. The connection
  // is dropped next, and dbs goes last as a member.
  ~Env() {
    core::FreeBomSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

// One database serves all 20 iterations, so each saves one more job beside the earlier ones. The
// seed runs before the loop and is not timed.
void BM_BuildAndSaveJob(benchmark::State& state) {
  Env env;
  int lines = 0;
  for (auto _ : state) {
    // A new job object each time, so making it, building the lines and saving are all in the
    // measured time. No job number is set here; the seed turns AUTOJOB on.
    jobs::TMakeJob job;
    jobs::TJobInfoRec rec;
    jobs::TMakeJob::InitJobInfo(rec);
    rec.JobType = "MJ";
    rec.ItemCode = "PUMP";
    rec.Quantity = 10;
    job.BuildFromJobInfo(rec);
    job.SaveJob();
    lines = static_cast<int>(job.InputsList().size());
  }
  // Nothing is compared in this benchmark, so this counter is what shows that the build was whole:
  // 450 + 50 = 500 when the components of KIT stand in place of its own line.
  state.counters["input lines"] = lines;
}
BRUL_BENCHMARK(BM_BuildAndSaveJob)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace job_save_bench
