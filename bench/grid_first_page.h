#pragma once
// Reading a list grid's first page of cells, and its footer, as the first paint shows them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "platform/ui/grids/grid.h"

namespace bench_support {

inline int ReadFirstPage(ui::TDBGrid& grid) {
  const int shown = std::max(1, grid.VisibleRowCount());
  std::string text;
  int rows = 0;
  for (int r = 0; r < shown && grid.RowExists(r); ++r) {
    for (ui::TGridColumn* column : grid.VisibleColumns()) text = grid.CellText(r, column);
    rows = r + 1;
  }
  if (grid.ShowFooter)
    for (ui::TGridColumn* column : grid.VisibleColumns()) text = grid.FooterText(column);
  benchmark::DoNotOptimize(text);
  return rows;
}

}  // namespace bench_support
