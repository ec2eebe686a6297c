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

// Runs the statement bare and reads every row; fromParam and toParam, when named, get the two dates.
inline void RawDataView(benchmark::State& state, const std::string& sql, const std::string& fromParam,
                        base::TDateTime from, const std::string& toParam, base::TDateTime to) {
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = sql;
    if (!fromParam.empty()) q.ParamByName(fromParam).SetAsDateTime(from);
    if (!toParam.empty()) q.ParamByName(toParam).SetAsDateTime(to);
    q.Open();
    q.FetchTo(INT32_MAX - 1);
    rows = q.FetchedCount();
  }
  state.counters["rows"] = rows;
}

}  // namespace bench_support
