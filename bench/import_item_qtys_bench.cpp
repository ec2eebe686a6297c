// The "Initial Stock Qty" import: 10,000 lines of 5,000 items at two locations imported through the import
// screen in one run, every line checked against the items, locations, characteristics and the ledger and
// written as a beginning balance with the item's quantity and costs (goal under 10 s on the embedded engine).

#include <fstream>
#include <memory>
#include <string>

#include "areas/inventory/entry/import_item_qtys.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "testing/db_fixture.h"
#include "testing/import_mapping.h"

namespace import_item_qtys_bench {

const int kItems = bench_support::Scaled(5000);

std::string StockCsv() {
  std::string text = "Item ID,Location,Stock Qty,Inventory Cost\r\n";
  text.reserve(kItems * 2 * 32);
  for (int i = 0; i < kItems; ++i) {
    const std::string item = "PART" + std::to_string(100000 + i);
    text += item + ",MAIN," + std::to_string(1 + i % 50) + ",2.50\r\n";
    text += item + ",WH2," + std::to_string(1 + i % 7) + ".5,3.25\r\n";
  }
  return text;
}

void BM_ImportItemQtys10k(benchmark::State& state) {
  bench_support::TAnswerYes answers;
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  std::string failure;
  auto previousBox = core::SetErrorBoxHandler([&failure](const std::string& m) { failure = m; });
  const std::string csv = StockCsv();
  double lines = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = std::make_unique<testing_support::TempDatabases>();
    core::FreeDecimalSettings();
    dbs->Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
        "INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('MAIN', 'Main'); "
        "INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('WH2', 'Second'); "
        "WHILE (I < " + std::to_string(kItems) + ") DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('PART' || (100000 + :I), 'Part ' || :I); I = I + 1; END END");
    const std::string file = dbs->Folder() + "/stock.csv";
    std::ofstream(file, std::ios::binary) << csv;
    auto form = coreui::TfrmImportGUI::Create<inventory::TfrmImportItemQtys>();
    testing_support::OpenAndMapFile(*form, file);
    bench_support::Resume(state);
    form->btnNextClick();
    bench_support::Pause(state);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    if (form->ErrorList.ErrorCount() > 0) state.SkipWithError(form->ErrorList.GetItem(0).Message.c_str());
    {
      db::TQuery q;
      q.SetDatabase(&dbs->Company());
      q.SQL.SetText("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'BEGBAL'");
      q.Open();
      lines = q.Fields(0).AsFloat();
    }
    if (lines != kItems * 2) state.SkipWithError("not every line was imported");
    form.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines"] = lines;
  state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  core::SetErrorBoxHandler(previousBox);
  ui::InstallDialogs(previous);
}
BRUL_BENCHMARK(BM_ImportItemQtys10k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace import_item_qtys_bench
