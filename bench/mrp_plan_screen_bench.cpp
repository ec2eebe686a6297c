// The MRP plan screen on a PO level of 5,000 purchases: every item with a supplier line card and a current
// price, one line in ten with a fault (an inactive item); the screen continues the session and loads the
// level: the rows with their prices, supplier quantities and error codes (goal under 5 s).

#include <memory>
#include <string>

#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace mrp_plan_screen_bench {

const int kLines = bench_support::Scaled(5000);

// Holds the one open MRP session the screen continues, together with the connection and the
// current user it needs.
struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  Env() {
    // The keys form a chain: user 7 owns batch 1, batch 1 has level 900, and every plan line names
    // level 900. Items with K mod 10 = 0 are inactive, so 5,000 lines hold 500 faults: P-00020 is
    // inactive, P-00021 active. The exchange rate starts 30 days ago and the prices 5 days ago, so
    // both already apply today.
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE I VARCHAR(30); BEGIN "
        "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T'); "
        "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30); "
        "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('SUPA', 'Active', 'USD'); "
        "INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_USERID, MRPBATCH_START, MRPBATCH_CURRSTATUS) VALUES "
        "(1, 7, CURRENT_TIMESTAMP, 2); "
        "INSERT INTO MRPLEVEL (MRPLEVEL_ID, MRPLEVEL_BATCHID, MRPLEVEL_STATUS) VALUES (900, 1, 2); "
        "WHILE (K < " + std::to_string(kLines) + ") DO BEGIN I = 'P-' || LPAD(:K, 5, '0'); "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, UOM, SUPPLIER, ITEMSTATUS) VALUES (:I, 'Bought ' || :K, 'P', "
        "'EA', 'SUPA', IIF(MOD(:K, 10) = 0, 'Inactive', 'Active')); "
        "INSERT INTO XITEMCODES (UNUM, XTYPE, LINKCODE, CORSNAME, REFCODE, XQTY, UOM) VALUES (:K + 1, 'Supplier', :I, "
        "'SUPA', 'SA-' || :K, 2, 'BOX'); "
        "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE) VALUES (:K + 1, 'SUPA', :I, 1.25, CURRENT_DATE - 5); "
        "INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_PLANQTY, "
        "MRPPLAN_ACTQTY, MRPPLAN_POLINEDATE, MRPPLAN_USERPOLINEDATE, MRPPLAN_REQUIRED, MRPPLAN_SUPPLIER, "
        "MRPPLAN_GROUPNO) VALUES (:K + 1, 900, :I, 1, 4, 4, CURRENT_DATE, CURRENT_DATE, CURRENT_DATE, 'SUPA', 0); "
        "K = K + 1; END END");
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
    // Must equal the MRPBATCH_USERID seeded above and be set before a form is created.
    shell::TLoginUtils::SetCurrentUserNum(7);
  }
  // Resets the user number, which is state outside this Env, then drops settings and queries
  // before the connection; the databases go last, as a member.
  ~Env() {
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_MRPPlanScreenPOLevel(benchmark::State& state) {
  Environment();
  int rows = 0, faults = 0;
  for (auto _ : state) {
    auto* form = coreui::TVyxForm::CreateSingleInstance<mrp::TfrmMRPMain>();
    form->SetLaunchResult(mrp::lrContinue);
    // Read straight after SetLaunchResult with no messages processed in between, so it counts the
    // rows loaded by that call itself.
    rows = form->memPlan_.RecordCount();
    bench_support::Pause(state);
    // Reset each round, so the counter describes one load and not the sum of three.
    faults = 0;
    // Walks the whole plan while timing is paused. It adds the ERROR_IMGIDX values, so the total
    // equals the number of faulty lines only where each fault carries 1.
    for (form->memPlan_.First(); !form->memPlan_.Eof(); form->memPlan_.Next())
      faults += form->memPlan_.FieldByName("ERROR_IMGIDX").AsInteger();
    form->Free();
    // Handles what is waiting in the message queue before the clock restarts, so closing one form
    // is not charged to the next round.
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
  state.counters["faults"] = faults;
}
BRUL_BENCHMARK(BM_MRPPlanScreenPOLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace mrp_plan_screen_bench
