#pragma once
// Opening a data view through its criteria screen's "&View" button, the grid screen reading every row (full
// mode), and running the statement that view ran bare on the raw engine, every row read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/db/query.h"
#include "testing/ui/ui_script.h"

namespace bench_support {

struct TCapturedView {
  std::string sql;
  int rows = 0;
};

inline void OpenDataView(benchmark::State& state, ui::TButton* view, TCapturedView& captured) {
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmDataViewGridScreen>([&](coreui::TfrmDataViewGridScreen& f) {
    captured.sql = f.qryDataView_.SQL.Text();
    captured.rows = f.qryDataView_.RecordCount();
    f.btnClose->Click();
  });
  for (auto _ : state) view->Click();
  state.counters["rows"] = captured.rows;
}

// With dated, DATEFROM and DATETO are bound to from and the day after thru.
inline void RawReadDataView(benchmark::State& state, const TCapturedView& captured, bool dated,
                            base::TDateTime from = {}, base::TDateTime dayAfter = {}) {
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = captured.sql;
    if (dated) {
      q.ParamByName("DATEFROM").SetAsDateTime(from);
      q.ParamByName("DATETO").SetAsDateTime(dayAfter);
    }
    q.Open();
    q.FetchTo(INT32_MAX - 1);
    rows = q.FetchedCount();
  }
  state.counters["rows"] = rows;
}

}  // namespace bench_support
