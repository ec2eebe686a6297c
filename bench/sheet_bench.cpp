// Spreadsheet files: a book of 100,000 rows of 10 columns (numbers, texts and a formula column) saved as
// .xlsx and loaded again. Goal: each under 2 s.

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/bench_main.h"
#include "platform/sheet/book.h"

namespace sheet_bench {

const int kRows = bench_support::Scaled(100000);
constexpr int kColumns = 10;

std::string BenchFile() { return (std::filesystem::temp_directory_path() / "brul_sheet_bench.xlsx").string(); }

// Row 0 holds the headings and rows 1 to kRows the data, so the last formula stands in row kRows.
void Fill(sheet::TBook& book) {
  sheet::TSheet& s = book.Sheet(0);
  book.BeginUpdate();
  for (int c = 0; c < kColumns; ++c) s.SetCellText(c, 0, "Column " + std::to_string(c + 1));
  s.ModifyStyles({0, 0, kColumns - 1, 0}, [](sheet::TCellStyle& st) { st.Background = 14; });
  for (int r = 1; r <= kRows; ++r) {
    const std::string row = std::to_string(r);
    s.SetCellText(0, r, "ITEM-" + row);
    s.SetCellText(1, r, "Description of line " + row);
    for (int c = 2; c < kColumns - 1; ++c) s.SetValue(c, r, sheet::TValue::Num(r * 0.25 + c));
    // Cell indexes count from 0 but formula rows from 1, hence r + 1: row r = 1 gets =C2*D2, which
    // is 2.25 * 3.25 = 7.3125.
    s.SetCellText(kColumns - 1, r, "=C" + std::to_string(r + 1) + "*D" + std::to_string(r + 1));
  }
  book.EndUpdate();
  // Drops the undo history of the filling, so that the book goes on to be saved without it.
  book.ClearHistory();
}

void BM_SaveXlsx(benchmark::State& state) {
  sheet::TBook book;
  Fill(book);
  for (auto _ : state) book.SaveToFile(BenchFile());
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(BenchFile())) / 1e6;
}
BRUL_BENCHMARK(BM_SaveXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

// Writes its own file, so it can run without BM_SaveXlsx; the inner block frees that book before
// the timing starts.
void BM_LoadXlsx(benchmark::State& state) {
  {
    sheet::TBook book;
    Fill(book);
    book.SaveToFile(BenchFile());
  }
  for (auto _ : state) {
    sheet::TBook book;
    book.LoadFromFile(BenchFile());
    benchmark::DoNotOptimize(book.Sheet(0).Value(kColumns - 1, kRows));
  }
  std::remove(BenchFile().c_str());
}
BRUL_BENCHMARK(BM_LoadXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FillAndRecalculate(benchmark::State& state) {
  for (auto _ : state) {
    sheet::TBook book;
    Fill(book);
    // Asking for the last formula's value makes the pass include its result.
    benchmark::DoNotOptimize(book.Sheet(0).Value(kColumns - 1, kRows));
  }
}
BRUL_BENCHMARK(BM_FillAndRecalculate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace sheet_bench
