#pragma once
// One import screen run on a fresh company per iteration: the company seeded by one statement, the file
// written and mapped by caption outside the timing, then only the run itself timed; every dialog answered Yes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/imports/import_gui.h"
#include "testing/db_fixture.h"
#include "testing/import_mapping.h"

namespace bench_support {

// `prepare` sets what the screen's show routine would (the home currency of a party import); `countSql`, when
// given, counts what the run wrote (the counter "written").
template <class TImport>
void RunImportBench(benchmark::State& state, const std::string& seed, const std::string& csv, int rows,
                    const std::function<void(TImport&)>& prepare = {}, const std::string& countSql = {}) {
  TAnswerYes answers;
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  std::string failure;
  auto previousBox = core::SetErrorBoxHandler([&failure](const std::string& m) { failure = m; });
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = std::make_unique<testing_support::TempDatabases>();
    core::FreeDecimalSettings();
    if (!seed.empty()) dbs->Company().ExecuteImmediate(seed);
    const std::string file = dbs->Folder() + "/rows.csv";
    std::ofstream(file, std::ios::binary) << csv;
    auto form = coreui::TfrmImportGUI::Create<TImport>();
    if (prepare) prepare(*form);
    testing_support::OpenAndMapFile(*form, file);
    bench_support::Resume(state);
    form->btnNextClick();
    bench_support::Pause(state);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    if (form->ErrorList.ErrorCount() > 0) state.SkipWithError(form->ErrorList.GetItem(0).Message.c_str());
    if (!countSql.empty()) {
      db::TQuery q;
      q.SQL = countSql;
      q.Open();
      state.counters["written"] = q.Fields(0).AsFloat();
    }
    form.reset();
    core::TVyxQueryObj::ReleaseAllQueries();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
  state.counters["rows/s"] = benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate);
  core::SetErrorBoxHandler(previousBox);
  ui::InstallDialogs(previous);
}

}  // namespace bench_support
