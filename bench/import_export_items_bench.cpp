// The stock item import and the item export: 100,000 new items imported through the "Stock Items (New)" screen in
// one run, every row checked and written (goal under 60 s on the embedded engine); then the "Stock Items" export
// of those items previewed and written through the export screen to CSV and to an .xlsx book (goal under 10 s
// each).

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "areas/admin/export/export_screen.h"
#include "areas/admin/import/import_items.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "bench/import_run.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/os/launch.h"
#include "testing/db_fixture.h"
#include "testing/import_mapping.h"

namespace import_export_items_bench {

const int kItems = bench_support::Scaled(100000);

std::string ItemsCsv() {
  std::string text =
      "Item ID,Item Description,Stocking UM,Item Category,Mfg or Purch (M/P),Estimated Cost,Primary Location,"
      "Drawing No,Unit Weight,UPC Bar Code,Item Notes\r\n";
  text.reserve(static_cast<size_t>(kItems) * 120);
  for (int i = 0; i < kItems; ++i) {
    const std::string n = std::to_string(100000 + i);
    text += "PART" + n + ",\"Part " + n + ", steel\",EA,PARTS," + (i % 4 == 0 ? "M" : "P") + "," +
            std::to_string(1 + i % 97) + ".12345,MAIN,DWG-" + n + "," + std::to_string(i % 13) + ".5,0" + n +
            ",\"Keep dry\"\r\n";
  }
  return text;
}

// Answers Yes to every message and gives the save dialog the file named for the run.
using TAnswers = bench_support::TAnswerYesWithFile;

struct TRun {
  TAnswers answers;
  ui::IDialogs* previous = nullptr;
  std::string failure;
  core::TErrorBoxHandler previousBox;
  TRun() {
    previous = ui::InstallDialogs(&answers);
    previousBox = core::SetErrorBoxHandler([this](const std::string& m) { failure = m; });
    os::SetDocumentOpener({"true"});
  }
  ~TRun() {
    os::SetDocumentOpener({});
    core::SetErrorBoxHandler(previousBox);
    ui::InstallDialogs(previous);
  }
};

const std::string kSeed =
    "EXECUTE BLOCK AS BEGIN INSERT INTO ICATEG (CATEGORY) VALUES ('PARTS'); "
    "INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES ('MAIN', 'Main'); "
    "UPDATE SYSTEMDEF SET LOCATIONI = 'MAIN', LOCATIONR = 'MAIN'; END";

std::unique_ptr<testing_support::TempDatabases> FreshCompany() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  core::FreeDecimalSettings();
  dbs->Company().ExecuteImmediate(kSeed);
  return dbs;
}

void BM_ImportItems100k(benchmark::State& state) {
  bench_support::RunImportBench<admin::TfrmImportItemsInitial>(state, kSeed, ItemsCsv(), kItems, {},
                                                               "select count(*) from ITEM where BARCODE is not null");
}
BRUL_BENCHMARK(BM_ImportItems100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The export screen's "Stock Items" export of 100,000 items: the preview built from the database, then written.
void ExportItems(benchmark::State& state, bool excel) {
  TRun run;
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = FreshCompany();
    {
      auto importer = coreui::TfrmImportGUI::Create<admin::TfrmImportItemsInitial>();
      const std::string items = dbs->Folder() + "/items.csv";
      std::ofstream(items, std::ios::binary) << ItemsCsv();
      testing_support::OpenAndMapFile(*importer, items);
      importer->btnNextClick();
    }
    run.answers.File = dbs->Folder() + (excel ? "/StockItems.xlsx" : "/StockItems.csv");
    std::unique_ptr<admin::TfrmExport, ui::TComponentDeleter> form(ui::Create<admin::TfrmExport>(nullptr));
    for (ui::TTreeNode* node : form->tvExportList->AllNodes())
      if (node->Text() == "Stock Items" && node->Parent()) form->tvExportList->UserSelect(node);
    (excel ? form->rbExcel : form->rbCSV)->SetChecked(true);
    bench_support::Resume(state);
    form->btnNextClick();  // the preview
    form->btnNextClick();  // the file
    bench_support::Pause(state);
    if (!run.failure.empty()) state.SkipWithError(run.failure.c_str());
    state.counters["rows"] = form->Preview() ? form->Preview()->RecordCount() : 0;
    state.counters["MB"] = std::filesystem::exists(run.answers.File)
                               ? static_cast<double>(std::filesystem::file_size(run.answers.File)) / 1e6
                               : 0;
    form.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    dbs.reset();
    bench_support::Resume(state);
  }
}

void BM_ExportItemsCsv100k(benchmark::State& state) { ExportItems(state, false); }
BRUL_BENCHMARK(BM_ExportItemsCsv100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ExportItemsXlsx100k(benchmark::State& state) { ExportItems(state, true); }
BRUL_BENCHMARK(BM_ExportItemsXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace import_export_items_bench
