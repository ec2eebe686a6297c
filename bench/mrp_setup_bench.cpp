// The MRP Settings screen over 50,000 active made items: opened with the list loaded (the planning period of
// every row comes from SP_PLANNING_PERIODX) beside the same SELECT read bare; and 1,000 changed rows posted
// and saved in one transaction.

#include <string>

#include "areas/mrp/settings/mrp_settings.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace mrp_setup_bench {

// Seeds one company database on first use and shares it between opening the settings form, reading
// its list through a bare query, and editing and saving rows. The bare read takes its SQL from the
// form itself, so both sides run the same statement. Saving changes the shared rows, and it is
// registered last, after the two reading benchmarks.
const int kItems = bench_support::Scaled(50000), kChanged = bench_support::Scaled(1000);

// Item K gets values that cycle at different lengths: K = 23 has LEADTIME 3, JOBDAYS 3,
// ITEM_ORDERPOLICY 3 and PROJ_SALES 23. LPAD cuts longer text, so codes stay unique only up to
// 1,000,000 items.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kItems) +
                    ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, LEADTIME, JOBDAYS, "
                    "ITEM_ORDERPOLICY, PROJ_SALES, ROL) VALUES ('M-' || LPAD(:K, 6, '0'), 'Made item ' || :K, 'EA', "
                    "'M', MOD(:K, 20), MOD(:K, 7) + 1, MOD(:K, 4), MOD(:K, 50), 10); K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

// The start values are set on the class before the form is created. The caller must free the form.
mrp::TfrmMRPSetup* OpenScreen() {
  mrp::TfrmMRPSetup::SetStart(1, "");
  return ui::Create<mrp::TfrmMRPSetup>(&ui::Application());
}

void BM_MRPSettingsLoad(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    mrp::TfrmMRPSetup* form = OpenScreen();
    rows = form->mdSettings.RecordCount();
    bench_support::Pause(state);
    form->Free();
    // Messages still queued are handled while the clock is stopped, so they do not count towards
    // the next opening.
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_MRPSettingsLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine alone: the screen's list statement, every column of every row read.
void BM_RawMRPSettingsList(benchmark::State& state) {
  Environment();
  // The form is needed only for its SQL and is gone before timing starts.
  mrp::TfrmMRPSetup* form = OpenScreen();
  const std::string sql = form->BuildListSql();
  form->Free();
  ui::Application().ProcessMessages();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    size_t bytes = 0;
    for (; !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) bytes += q.Fields(i).AsString().size();
    benchmark::DoNotOptimize(bytes);
  }
}
BRUL_BENCHMARK(BM_RawMRPSettingsList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MRPSettingsSave(benchmark::State& state) {
  Environment();
  mrp::TfrmMRPSetup* form = OpenScreen();
  double round = 0;
  for (auto _ : state) {
    // JOBDAYS is set to 2.5 in the first pass and 3 in the second. The seed holds whole numbers
    // from 1 to 7, so each pass gives every row a new value, although STDCOSTQTY is 5 both times.
    round += 0.5;
    form->mdSettings.First();
    for (int i = 0; i < kChanged; ++i) {
      form->mdSettings.Edit();
      form->mdSettings.FieldByName("JOBDAYS").SetAsFloat(2 + round);
      form->mdSettings.FieldByName("STDCOSTQTY").SetAsFloat(5);
      if (!form->PostRowInEdit()) state.SkipWithError("refused");
      form->mdSettings.Next();
    }
    if (!form->SaveChanges(false)) state.SkipWithError("not saved");
  }
  state.counters["items"] = kChanged;
  form->Free();
  ui::Application().ProcessMessages();
}
BRUL_BENCHMARK(BM_MRPSettingsSave)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace mrp_setup_bench
