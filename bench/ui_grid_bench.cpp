// A grid over a query of 1,000,000 rows: opening on the first page, paging, and jumping to the last row.
// The counters report how many rows the dataset had fetched, which is what the grid's on-demand reading
// is about: the first page must not read the query to its end.

#include <string>

#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/grids/grid.h"
#include "bench/thousand_numbers.h"
#include "testing/db_fixture.h"

namespace ui_grid_bench {

// A million rows without storing them: a thousand-row table joined with itself.
const char* MillionSql =
    "SELECT A.I * 1000 + B.I AS ID, 'ITEM-' || (A.I * 1000 + B.I) AS CODE, B.I * 0.5 AS QTY, "
    "CAST(A.I AS NUMERIC(18,4)) AS COST FROM N A CROSS JOIN N B";

struct Env {
  testing_support::TempDatabases dbs;
  Env() { bench_support::CreateThousandNumbers(dbs.Company()); }
};

Env& Environment() {
  static Env env;
  return env;
}

struct GridOverQuery {
  db::TQuery query;
  db::TDataSource source{&query};
  ui::TDBGrid grid;
  GridOverQuery() {
    Environment();
    query.SQL = MillionSql;
    grid.SetHeight(20 + 18 * 30);  // thirty rows a page
    grid.SetDataSource(&source);
    query.Open();
  }
  // What a renderer asks for when it paints the window: every cell of the visible rows.
  size_t Paint() {
    size_t chars = 0;
    for (int row : grid.VisibleRows())
      for (int c = 0; c < grid.ColumnCount(); ++c) chars += grid.DrawCell(row, grid.Columns(c)).Text.size();
    return chars;
  }
};

void BM_OpenAndShowFirstPage(benchmark::State& state) {
  int fetched = 0;
  for (auto _ : state) {
    GridOverQuery g;
    benchmark::DoNotOptimize(g.Paint());
    fetched = g.query.RowsRead();
  }
  state.counters["rows_fetched"] = fetched;
}
BRUL_BENCHMARK(BM_OpenAndShowFirstPage)->Unit(benchmark::kMillisecond);

void BM_PageDownTenPages(benchmark::State& state) {
  int fetched = 0;
  for (auto _ : state) {
    GridOverQuery g;
    for (int i = 0; i < 10; ++i) {
      g.grid.UserKey(ui::vk::Next);
      benchmark::DoNotOptimize(g.Paint());
    }
    fetched = g.query.RowsRead();
  }
  state.counters["rows_fetched"] = fetched;
}
BRUL_BENCHMARK(BM_PageDownTenPages)->Unit(benchmark::kMillisecond);

void BM_JumpToLastRow(benchmark::State& state) {
  int fetched = 0, focused = 0;
  for (auto _ : state) {
    GridOverQuery g;
    g.Paint();
    g.grid.UserKey(ui::vk::End, ui::ssCtrl);  // TDataSet::Last; the grid follows the dataset
    benchmark::DoNotOptimize(g.Paint());
    fetched = g.query.RowsRead();
    focused = g.grid.FocusedRow();
  }
  state.counters["rows_fetched"] = fetched;
  state.counters["focused_row"] = focused;
}
BRUL_BENCHMARK(BM_JumpToLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The raw engine cost of the same first page: open the statement and read thirty rows.
void BM_RawFirstPage(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = MillionSql;
    q.Open();
    benchmark::DoNotOptimize(q.FetchTo(29));
  }
}
BRUL_BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace ui_grid_bench
