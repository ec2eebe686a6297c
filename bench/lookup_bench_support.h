#pragma once
// Opening a lookup's first page as a screen does, for the lookup benchmarks: "shown" is the page on screen;
// "with total" also lets the message loop come round once, which counts the rows behind a full page.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "bench/bench_main.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace bench_support {

// The screen that owns the lookups while a benchmark runs.
struct Screen {
  ui::TForm* form;
  Screen() : form(ui::Create<ui::TForm>(&ui::Application())) { form->Show(); }
  ~Screen() {
    form->Free();
    ui::Application().ProcessMessages();
  }
};

// A page size of 0 keeps the company's. Counters: rows on the page and the statements the lookup sent.
template <class TLookup>
void OpenFirstPage(benchmark::State& state, int pageSize, bool withTotal,
                   const std::function<void(TLookup&)>& prepare = {}) {
  Screen screen;
  int rows = 0, sent = 0;
  for (auto _ : state) {
    auto* lookup = ui::Create<TLookup>(screen.form);
    int statements = 0;
    lookup->OnSql = [&](coreui::TFrmPopDrpSQLLookup&, const std::string&) { ++statements; };
    if (pageSize) lookup->PageSize = pageSize;
    if (prepare) prepare(*lookup);
    rows = lookup->SearchContains("");
    if (withTotal) {
      ui::Application().ProcessMessages();
      benchmark::DoNotOptimize(lookup->Criteria().RecordCount);
    }
    sent = statements;
    bench_support::Pause(state);
    lookup->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
  state.counters["statements"] = sent;
}

}  // namespace bench_support
